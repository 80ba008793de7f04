#pragma once

#include <QDialog>
#include <QHash>
#include <QStringList>
#include <functional>

class DataSource;
class FieldBinding;
class QFormLayout;

// A modal dialog that shows the current record's fields, one editor per field of its list,
// without navigator. OK posts the record; Cancel, Escape and closing the window cancel it,
// after a confirmation when the record has changes. It takes the font of the form it is shown
// over. Forms that relay their controls' events connect to controlCreated before it is shown.
class RecordViewDialog : public QDialog
{
    Q_OBJECT

public:
    // What the dialog needs from the dataset.
    struct Record
    {
        std::function<FieldBinding *(const QString &fieldName)> bindField; // a new binding each call
        std::function<bool()> isModified;
        std::function<void()> post;
        std::function<void()> cancel;
    };

    // The record of a data source's dataset: its fields bound through the source, its post and
    // cancel.
    static Record recordOf(DataSource *source);

    RecordViewDialog(Record record, const QStringList &fieldNames, QWidget *form);

    // Builds the labels and editors (done by exec() when not done before).
    void createControls();
    QWidget *editor(const QString &fieldName) const;

    // Asked before a cancel that loses changes; a question box unless replaced.
    void setConfirmCancel(std::function<bool()> confirm) { m_confirmCancel = std::move(confirm); }

    int exec() override;

public slots:
    void accept() override;
    void reject() override;

signals:
    void controlCreated(QWidget *control);

private:
    QWidget *createEditor(FieldBinding *binding);

    Record m_record;
    QStringList m_fieldNames;
    QFormLayout *m_form;
    QHash<QString, QWidget *> m_editors;
    std::function<bool()> m_confirmCancel;
    bool m_created = false;
};
