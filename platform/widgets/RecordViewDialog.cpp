#include "platform/widgets/RecordViewDialog.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/system/ErrorHandling.h"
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
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace {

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
    const auto *bound = qobject_cast<const DataSourceBinding *>(binding);
    return bound && bound->field() ? bound->field()->displayWidth() : 0;
}

bool isBlank(const QVariant &value)
{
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
    const QPointer<DataSource> guardedSource(source);
    const auto dataset = [guardedSource]() -> Dataset * { return guardedSource ? guardedSource->dataset() : nullptr; };
    Record record;
    record.bindField = [source](const QString &name) { return bindField(source, name); };
    record.isModified = [dataset] { return dataset() && dataset()->isEditing() && dataset()->isModified(); };
    record.post = [dataset] {
        if (dataset() && dataset()->isEditing())
            dataset()->post();
    };
    record.cancel = [dataset] {
        if (dataset() && dataset()->isEditing())
            dataset()->cancel();
    };
    return record;
}

void RecordViewDialog::setFields(const QList<RecordViewField> &fields)
{
    m_fields = fields;
    removeControls();
}

void RecordViewDialog::removeControls()
{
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
        const int width = field.width > 0 ? field.width : displayWidthOf(binding);
        if (width > 0 && !qobject_cast<DbCheckBox *>(control))
            control->setMinimumWidth(width * averageChar + 2 * averageChar);
        auto *label = new QLabel(field.caption.isEmpty() ? binding->displayLabel() : field.caption, this);
        label->setBuddy(control);
        m_form->addRow(label, control);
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
    createControls();
    fitToFields();
    focusFirstEditor();
    return QDialog::exec();
}

// Typing starts in the first editor rather than on the scroll area that holds them.
void RecordViewDialog::focusFirstEditor()
{
    for (const RecordViewField &field : std::as_const(m_fields)) {
        QWidget *control = editor(field.fieldName);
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
    QSize wanted = sizeHint() - m_scroll->sizeHint() + page->sizeHint() + QSize(frame, frame);
    if (const QScreen *shown = screen())
        wanted = wanted.boundedTo(shown->availableGeometry().size() * 9 / 10);
    resize(wanted.expandedTo(size()));
}

void RecordViewDialog::accept()
{
    // Editors write on leaving them: take what each still holds first; a refused value keeps
    // the dialog open with the focus on it, and nothing is posted.
    if (!TypedControls::commitPending(this))
        return;
    if (!requiredFieldsGiven())
        return;
    bool posted = false;
    guarded([&] {
        m_record.post();
        posted = true;
    });
    if (posted)
        QDialog::accept();
}

bool RecordViewDialog::requiredFieldsGiven()
{
    for (const RecordViewField &field : std::as_const(m_fields)) {
        const FieldBinding *binding = m_bindings.value(field.fieldName.toLower());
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
    guarded([&] { m_record.cancel(); });
    QDialog::reject();
}
