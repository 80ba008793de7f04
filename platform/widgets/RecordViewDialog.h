#pragma once

#include "platform/dataset/Dataset.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <functional>

class DataSource;
class DatasetModel;
class FieldBinding;
class QFormLayout;
class QScrollArea;

// One field of a record-view dialog: its editor and how it shows. Unset properties come from
// the field (its display label, its display width, its type's editor).
struct RecordViewField
{
    enum class Editor {
        ByType, // memo, check box, date picker for dates and date-times, time, else a text edit
        Text,
        Memo,
        Date,
        Time,
        CheckBox,
        List, // a drop-down list of the values of a field of a dataset; the value is stored
        CodeList, // a drop-down list of shown texts that stores codes ("BUSINESS" stores "B")
        Lookup, // a lookup combo: shows a dataset's display field, stores its key field
    };

    RecordViewField(const QString &name)
        : fieldName(name)
    {
    }
    RecordViewField(const char *name)
        : fieldName(QString::fromUtf8(name))
    {
    }

    QString fieldName;
    Editor editor = Editor::ByType;
    QString caption; // the field's display label when empty
    int width = 0; // in characters; the field's display width when 0
    bool readOnly = false;
    bool upperCase = false;
    bool required = false; // OK refuses an empty value: "<caption> must have a value."
    QList<QPair<QString, QString>> codes; // CodeList: shown text, stored code
    QPointer<DatasetModel> listModel; // List and Lookup
    QString listKeyField; // List: the listed (and stored) field; Lookup: the key
    QString listDisplayField; // Lookup: the shown field
};

// A modal dialog that shows the current record's fields, one editor per entry of its field
// list in that order, without navigator; it opens with the focus in the first. OK posts the
// record; Cancel, Escape and closing the window cancel it, after a confirmation when the record
// has changes. It takes the font of the form it is shown over. afterCreateControl(dialog,
// field binding, control) announces each editor as it is created (forms hook it, see
// TNoxThemeForm).
//
// Opened on a new row it adds that row; opened on a row it edits that row, by its key. When the
// dataset leaves that row by anything but the dialog's own post or cancel (a lost connection
// cancels an edit in progress), the dialog never shows or writes another row: it puts the values
// typed so far back onto a new row, or onto its row again (read anew and locked), so OK saves
// them on the new connection; where that cannot be done it says nothing was saved and closes.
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
        // The dataset whose row the dialog adds or edits; none for a record of another kind.
        std::function<Dataset *()> dataset;
    };

    // The record of a data source's dataset: its fields bound through the source, its post and
    // cancel.
    static Record recordOf(DataSource *source);

    RecordViewDialog(Record record, const QList<RecordViewField> &fields, QWidget *form);

    const QList<RecordViewField> &fields() const { return m_fields; }
    // Replaces the field list; takes effect when the controls are built next.
    void setFields(const QList<RecordViewField> &fields);

    // Builds the labels and editors (done by exec() when not done before).
    void createControls();
    QWidget *editor(const QString &fieldName) const;
    QString caption(const QString &fieldName) const;

    // Asked before a cancel that loses changes; a question box unless replaced.

    int exec() override;

public slots:
    void accept() override;
    void reject() override;

signals:
    void afterCreateControl(QWidget *dialog, QObject *field, QWidget *control);

private:
    QWidget *createEditor(const RecordViewField &field, FieldBinding *binding);
    void removeControls();
    void fitToFields();
    // Warns of the first required field without a value and focuses its editor.
    bool requiredFieldsGiven();
    void focusFirstEditor();

    // Following the dataset's row while the dialog is open (see the class comment).
    void watchRecord();
    void stopWatching();
    bool onOwnRow() const;
    void noteTypedValues();
    void rowLeft();
    // Back on its own row, with the typed values; false when the dialog closed instead.
    bool keepOwnRow();
    void restoreOwnRow();

    Record m_record;
    QList<RecordViewField> m_fields;
    QFormLayout *m_form;
    QScrollArea *m_scroll = nullptr;
    QHash<QString, QWidget *> m_editors;
    QHash<QString, QPointer<FieldBinding>> m_bindings;
    bool m_created = false;

    bool m_watching = false;
    QPointer<Dataset> m_dataset;
    bool m_adds = false;
    Dataset::Bookmark m_row; // the edited row, by its key
    QList<QPair<QString, QVariant>> m_typed; // the row's changed fields and their values
    bool m_restoring = false;
};
