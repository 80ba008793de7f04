#pragma once

#include "platform/dataset/Dataset.h"

#include <QObject>
#include <QPointer>

// Binds data-aware controls to a dataset: tells them when the state, the current row or a
// field changes, and puts the dataset into edit when the user first changes a bound control.
class DataSource : public QObject
{
    Q_OBJECT

public:
    explicit DataSource(QObject *parent = nullptr);
    DataSource(Dataset *dataset, QObject *parent);

    Dataset *dataset() const { return m_dataset; }
    void setDataset(Dataset *dataset);
    // The first change in a bound control starts an edit (on by default).
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool autoEdit) { m_autoEdit = autoEdit; }
    // A disabled source tells its controls nothing.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    Dataset::State state() const;

    // Called by a bound control when the user starts to change its value. With autoEdit on,
    // puts the dataset into edit inside guarded(), so a refused edit (a record lock held by
    // another user, a read-only dataset) shows the ordinary error box. True when the dataset
    // is editing or inserting afterwards: the control takes the key; false: it swallows it.
    bool beginUserEdit();

signals:
    void stateChanged(Dataset::State state);
    // The current row or all rows changed: controls re-read their values.
    void dataChanged();
    // One field of the current row changed.
    void fieldChanged(Field *field);
    // The dataset is about to post (Dataset::updatingRecord).
    void updatingRecord(QString *refusal);

private:
    QPointer<Dataset> m_dataset;
    bool m_autoEdit = true;
    bool m_enabled = true;
};
