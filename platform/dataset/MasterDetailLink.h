#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <functional>

class Dataset;

// Watches a master dataset for the events that change which detail rows belong to it: a
// scroll to another row, an open, close or refresh, and a posted change of the link fields.
// Calls `follow` when the master's link values differ from the ones last followed, and always
// after the master was opened or refreshed (not after it narrowed or reordered its rows).
class MasterDetailLink : public QObject
{
    Q_OBJECT

public:
    MasterDetailLink(Dataset *master, QStringList masterFields, std::function<void()> follow);

    Dataset *master() const { return m_master; }
    const QStringList &masterFields() const { return m_masterFields; }
    // The master's link values of its current row; nulls when it has none or is closed.
    QVariantList masterValues() const;
    // Marks the values as followed.
    void followed(const QVariantList &values)
    {
        m_followed = values;
        m_hasFollowed = true;
    }

private:
    void masterMoved(bool force);

    QPointer<Dataset> m_master;
    QStringList m_masterFields;
    std::function<void()> m_follow;
    QVariantList m_followed;
    bool m_hasFollowed = false;
};
