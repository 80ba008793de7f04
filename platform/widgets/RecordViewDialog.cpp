/*
 * Builds a modal form with one editor per listed field over a record given as callbacks, and holds
 * on to that record's dataset row while the dialog runs. createControls binds each field, picks
 * and sizes its editor and chains the tab order; exec then fits the size, focuses the first editor
 * and starts the watch. While watched, field changes note the typed values. A state change or
 * scroll that leaves the row hides the page until a queued call restores the row or closes the
 * dialog with a warning. accept and reject end the watch before posting or cancelling.
 */
#include "platform/widgets/RecordViewDialog.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/system/ErrorHandling.h"
#include "platform/system/Exceptions.h"
#include "platform/widgets/DataSourceBinding.h"
#include "platform/widgets/DbCheckBox.h"
#include "platform/widgets/DbCodeCombo.h"
#include "platform/widgets/DbDateEdit.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbLookupCombo.h"
#include "platform/widgets/DbMemo.h"
#include "platform/widgets/DbTimeEdit.h"
#include "platform/widgets/DialogButtons.h"
#include "platform/widgets/FieldBinding.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/TypedControls.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Date and DateTime share the date editor, and any kind not listed, text included, gets a text
// edit.
RecordViewField::Editor editorForKind(FieldBinding::Kind kind)
{
    switch (kind) {
    case FieldBinding::Kind::Memo:
        return RecordViewField::Editor::Memo;
    case FieldBinding::Kind::Boolean:
        return RecordViewField::Editor::CheckBox;
    case FieldBinding::Kind::Date:
    case FieldBinding::Kind::DateTime:
        return RecordViewField::Editor::Date;
    case FieldBinding::Kind::Time:
        return RecordViewField::Editor::Time;
    default:
        return RecordViewField::Editor::Text;
    }
}

// The field's display width when the entry names none.
int displayWidthOf(const FieldBinding *binding)
{
    // Only a data-source binding with a field has a display width; any other binding gives 0,
    // which leaves the editor without a minimum width.
    const auto *bound = qobject_cast<const DataSourceBinding *>(binding);
    return bound && bound->field() ? bound->field()->displayWidth() : 0;
}

bool isBlank(const QVariant &value)
{
    // A null value, or a string of only whitespace such as "  ", is blank; a number 0 or a false
    // flag is not.
    return value.isNull()
           || (value.metaType() == QMetaType::fromType<QString>() && value.toString().trimmed().isEmpty());
}

} // namespace

RecordViewDialog::RecordViewDialog(Record record, const QList<RecordViewField> &fields, QWidget *form)
    : QDialog(form)
    , m_record(std::move(record))
    , m_fields(fields)
    , m_form(new QFormLayout)
{
    setObjectName(QStringLiteral("RecordViewDialog"));
    setModal(true);
    if (form)
        setFont(form->window()->font());

    auto *page = new QWidget;
    page->setLayout(m_form);
    auto *scroll = new QScrollArea(this);
    m_scroll = scroll;
    // Tab goes from editor to editor, never to the area around them.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    giveStandardButtonsMnemonics(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &RecordViewDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &RecordViewDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scroll);
    layout->addWidget(buttons);
}

RecordViewDialog::Record RecordViewDialog::recordOf(DataSource *source)
{
    // Every callback asks the guarded source again, so it follows the source's current dataset and
    // sees none once the source is destroyed.
    const QPointer<DataSource> guardedSource(source);
    const auto dataset = [guardedSource]() -> Dataset * { return guardedSource ? guardedSource->dataset() : nullptr; };
    Record record;
    record.bindField = [source](const QString &name) { return bindField(source, name); };
    // Only an edit in progress with changes counts as modified; post and cancel likewise do
    // nothing unless the dataset is editing.
    record.isModified = [dataset] { return dataset() && dataset()->isEditing() && dataset()->isModified(); };
    record.post = [dataset] {
        if (dataset() && dataset()->isEditing())
            dataset()->post();
    };
    record.cancel = [dataset] {
        if (dataset() && dataset()->isEditing())
            dataset()->cancel();
    };
    record.dataset = dataset;
    return record;
}

void RecordViewDialog::setFields(const QList<RecordViewField> &fields)
{
    m_fields = fields;
    removeControls();
}

void RecordViewDialog::removeControls()
{
    // removeRow deletes each row's label and editor, so the name lookups are cleared with them.
    while (m_form->rowCount() > 0)
        m_form->removeRow(0);
    m_editors.clear();
    m_bindings.clear();
    m_created = false;
}

QWidget *RecordViewDialog::createEditor(const RecordViewField &field, FieldBinding *binding)
{
    const auto bound = [binding](auto *control) {
        control->setBinding(binding);
        return control;
    };
    const RecordViewField::Editor kind =
        field.editor == RecordViewField::Editor::ByType ? editorForKind(binding->kind()) : field.editor;
    switch (kind) {
    case RecordViewField::Editor::Memo:
        return bound(new DbMemo(this));
    case RecordViewField::Editor::CheckBox:
        return bound(new DbCheckBox(this));
    case RecordViewField::Editor::Date:
        return bound(new DbDateEdit(this));
    case RecordViewField::Editor::Time:
        return bound(new DbTimeEdit(this));
    case RecordViewField::Editor::CodeList: {
        auto *combo = new DbCodeCombo(this);
        for (const auto &[shown, code] : field.codes)
            combo->addCode(shown, code);
        return bound(combo);
    }
    case RecordViewField::Editor::List:
    case RecordViewField::Editor::Lookup: {
        auto *combo = new DbLookupCombo(this);
        // List shows and stores the same key field; Lookup stores the key and shows the display
        // field. Without a list model the combo gets no lookup dataset.
        const bool list = kind == RecordViewField::Editor::List;
        if (field.listModel)
            combo->setLookupDataset(field.listModel, field.listKeyField,
                                    list ? field.listKeyField : field.listDisplayField);
        return bound(combo);
    }
    default: {
        auto *edit = new DbEdit(this);
        edit->setUpperCase(field.upperCase);
        return bound(edit);
    }
    }
}

void RecordViewDialog::createControls()
{
    if (m_created)
        return;
    m_created = true;
    const int averageChar = fontMetrics().averageCharWidth();
    for (const RecordViewField &field : std::as_const(m_fields)) {
        FieldBinding *binding = m_record.bindField(field.fieldName);
        binding->setControlReadOnly(field.readOnly);
        QWidget *control = createEditor(field, binding);
        control->setObjectName(field.fieldName);
        // The width is in characters plus two characters of margin: width 10 with an average
        // character of 7 px gives a minimum of 84 px. Check boxes keep their own width.
        const int width = field.width > 0 ? field.width : displayWidthOf(binding);
        if (width > 0 && !qobject_cast<DbCheckBox *>(control))
            control->setMinimumWidth(width * averageChar + 2 * averageChar);
        auto *label = new QLabel(field.caption.isEmpty() ? binding->displayLabel() : field.caption, this);
        label->setBuddy(control);
        m_form->addRow(label, control);
        // Both lookups are keyed in lower case, so editor("Name") and editor("NAME") find the same
        // control; a repeated field name keeps the later one.
        m_editors.insert(field.fieldName.toLower(), control);
        m_bindings.insert(field.fieldName.toLower(), binding);
        emit afterCreateControl(this, binding, control);
    }
    // The editors are made after the buttons: Tab takes them first, in the field list's order.
    QWidget *previous = nullptr;
    for (const RecordViewField &field : std::as_const(m_fields)) {
        QWidget *control = editor(field.fieldName);
        if (previous)
            setTabOrder(previous, control);
        previous = control;
    }
    // The buttons follow the last editor; with no fields, or no box named "buttons", their default
    // order stays.
    if (const auto *buttons = findChild<QDialogButtonBox *>(QStringLiteral("buttons")); previous && buttons) {
        for (QAbstractButton *button : buttons->buttons()) {
            setTabOrder(previous, button);
            previous = button;
        }
    }
}

QWidget *RecordViewDialog::editor(const QString &fieldName) const
{
    return m_editors.value(fieldName.toLower());
}

QString RecordViewDialog::caption(const QString &fieldName) const
{
    const auto *label = qobject_cast<QLabel *>(m_form->labelForField(editor(fieldName)));
    return label ? label->text() : QString();
}

int RecordViewDialog::exec()
{
    // Controls must exist before the size is fitted and the focus set; the watch ends once the
    // modal loop returns, whatever the result.
    createControls();
    fitToFields();
    focusFirstEditor();
    watchRecord();
    const int result = QDialog::exec();
    stopWatching();
    return result;
}

// Typing starts in the first editor rather than on the scroll area that holds them.
void RecordViewDialog::focusFirstEditor()
{
    for (const RecordViewField &field : std::as_const(m_fields)) {
        QWidget *control = editor(field.fieldName);
        // Disabled editors and those Tab cannot reach are passed over; when none qualifies the
        // focus stays where it is.
        if (control && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus)) {
            control->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// Opens as large as its editors need, within the screen; the rest scrolls.
void RecordViewDialog::fitToFields()
{
    const QWidget *page = m_form->parentWidget();
    // Room for a scroll bar, should the screen be too small after all.
    const int frame = 2 * m_scroll->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The dialog's hint with the scroll area's hint swapped for the whole page's: the size at
    // which nothing needs to scroll.
    QSize wanted = sizeHint() - m_scroll->sizeHint() + page->sizeHint() + QSize(frame, frame);
    if (const QScreen *shown = screen())
        wanted = wanted.boundedTo(shown->availableGeometry().size() * 9 / 10);
    resize(wanted.expandedTo(size()));
}

void RecordViewDialog::watchRecord()
{
    Dataset *dataset = m_record.dataset ? m_record.dataset() : nullptr;
    // Without an active dataset nothing is watched, so rowLeft and keepOwnRow do nothing in this
    // run.
    if (!dataset || !dataset->isActive())
        return;
    m_watching = true;
    m_dataset = dataset;
    // A row the dialog adds is in insert, or comes with the first edit of an empty set.
    m_adds = dataset->state() == Dataset::State::Insert || dataset->isEmpty();
    m_row = m_adds ? Dataset::Bookmark() : dataset->bookmark();
    m_typed.clear();
    if (dataset->isEditing())
        noteTypedValues(); // what the caller gave a new row
    connect(dataset, &Dataset::fieldChanged, this, [this] {
        // The dialog's own writes during a restore are not noted, and changes made while the
        // dataset sits on another row never replace the typed list.
        if (!m_restoring && m_dataset->isEditing() && onOwnRow())
            noteTypedValues();
    });
    connect(dataset, &Dataset::stateChanged, this, &RecordViewDialog::rowLeft);
    connect(dataset, &Dataset::scrolled, this, &RecordViewDialog::rowLeft);
}

void RecordViewDialog::stopWatching()
{
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_watching = false;
    m_dataset = nullptr;
    // Painting may still be off from rowLeft, e.g. when the dialog closes before the queued
    // keepOwnRow runs.
    m_form->parentWidget()->setUpdatesEnabled(true);
}

bool RecordViewDialog::onOwnRow() const
{
    if (!m_dataset || !m_dataset->isActive())
        return false;
    if (m_adds)
        return m_dataset->state() == Dataset::State::Insert || (m_dataset->isEmpty() && m_typed.isEmpty());
    // While editing an existing row, a row in insert is some other new row.
    if (m_dataset->state() == Dataset::State::Insert)
        return false;
    const Dataset::Bookmark row = m_dataset->bookmark();
    // Compares keys when the bookmark has one, else row ids.
    const bool sameRow = m_row.key.isEmpty() ? row.rowId == m_row.rowId : row.key == m_row.key;
    // An edit cancelled behind the dialog took the typed values with it.
    return sameRow && (m_dataset->isEditing() || m_typed.isEmpty());
}

void RecordViewDialog::noteTypedValues()
{
    m_typed.clear();
    for (const Field *field : m_dataset->fields()) {
        if (field->isData() && field->isModified())
            m_typed.append({field->name(), field->value()});
    }
}

// The dataset left the dialog's row (or was put on another): the editors show that row now, so
// nothing is painted until the dialog is back on its own row, which it does once the code that
// moved the dataset has returned.
void RecordViewDialog::rowLeft()
{
    // Ignored when not watching, during the dialog's own restore, and for changes that leave it on
    // its row.
    if (!m_watching || m_restoring || onOwnRow())
        return;
    m_form->parentWidget()->setUpdatesEnabled(false);
    // Queued so the restore runs after the code that moved the dataset has returned; a later
    // queued call finds the dialog back on its row, or no longer watching, and only turns painting
    // on or returns.
    QMetaObject::invokeMethod(
        this, [this] { keepOwnRow(); }, Qt::QueuedConnection);
}

bool RecordViewDialog::keepOwnRow()
{
    // Without a watch there is no row to keep, and accept goes on.
    if (!m_watching)
        return true;
    if (!onOwnRow()) {
        // Said with the refusal: the box of the error that moved the dataset may still show.
        QString reason;
        try {
            // Set only for the restore and reset even when it throws, so the fieldChanged handler
            // and rowLeft leave the dialog's own writes alone; that also keeps m_typed from being
            // rebuilt while restoreOwnRow loops over it.
            const QScopedValueRollback restoring(m_restoring, true);
            restoreOwnRow();
        } catch (const EAbort &) {
        } catch (const std::exception &error) {
            reason = textToShow(error);
            qWarning("%s: the record was not taken up again: %s", qPrintable(windowTitle()),
                     qPrintable(errorLogText(error)));
        } catch (...) {
            handleCurrentException();
        }
        // Checked again: a restore that returned without throwing, such as a failed gotoBookmark,
        // also leaves the dialog off its row.
        if (!onOwnRow()) {
            guarded([this] {
                if (m_dataset && m_dataset->isEditing())
                    m_dataset->cancel();
            });
            stopWatching();
            MessageBoxes::warning(this, windowTitle(),
                                  reason.isEmpty() ? tr("Nothing was saved.")
                                                   : tr("Nothing was saved.\n\n%1").arg(reason));
            // QDialog::reject rather than reject(), so no question about cancelling changes is
            // asked.
            QDialog::reject();
            return false;
        }
    }
    m_form->parentWidget()->setUpdatesEnabled(true);
    return true;
}

void RecordViewDialog::restoreOwnRow()
{
    if (!m_dataset || !m_dataset->isActive())
        return;
    Dataset &dataset = *m_dataset;
    // Another row in edit is never the dialog's to save.
    if (dataset.isEditing())
        dataset.cancel();
    if (m_adds) {
        dataset.append();
    } else {
        // A row that cannot be found again returns quietly, and keepOwnRow then closes the dialog.
        if (!dataset.gotoBookmark(m_row))
            return;
        if (!m_typed.isEmpty())
            dataset.edit(); // read anew and locked on the connection in use now
    }
    try {
        // Each value is set by field name; the first that throws cancels the new or edited row and
        // passes the error on to keepOwnRow.
        for (const auto &[name, value] : std::as_const(m_typed))
            dataset.fieldByName(name).setValue(value);
    } catch (...) {
        dataset.cancel();
        throw;
    }
}

void RecordViewDialog::accept()
{
    // Back on the dialog's own row before anything is written.
    if (!keepOwnRow())
        return;
    // Editors write on leaving them: take what each still holds first; a refused value keeps
    // the dialog open with the focus on it, and nothing is posted.
    if (!TypedControls::commitPending(this))
        return;
    if (!requiredFieldsGiven())
        return;
    bool posted = false;
    // If the post fails, posted stays false and the dialog stays open with its edits.
    guarded([&] {
        m_record.post();
        posted = true;
    });
    if (posted) {
        // Watching stops only after the post, so a keepOwnRow queued by the post's own state
        // change finds no watch and does nothing.
        stopWatching();
        QDialog::accept();
    }
}

bool RecordViewDialog::requiredFieldsGiven()
{
    for (const RecordViewField &field : std::as_const(m_fields)) {
        const FieldBinding *binding = m_bindings.value(field.fieldName.toLower());
        // Optional fields, fields whose binding is gone and filled values are passed over; a
        // required field holding "  " stops here.
        if (!field.required || !binding || !isBlank(binding->value()))
            continue;
        MessageBoxes::warning(this, windowTitle(), tr("%1 must have a value.").arg(caption(field.fieldName)));
        if (QWidget *control = editor(field.fieldName))
            control->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void RecordViewDialog::reject()
{
    if (m_record.isModified() && !MessageBoxes::question(this, windowTitle(), tr("Cancel changes to this record?")))
        return;
    // The watch ends before the cancel, so the cancel's state change is not taken as leaving the
    // row.
    stopWatching();
    guarded([&] { m_record.cancel(); });
    QDialog::reject();
}
