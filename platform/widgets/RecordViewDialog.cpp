#include "platform/widgets/RecordViewDialog.h"

#include "platform/crash/ErrorHandling.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/DataSourceBinding.h"
#include "platform/widgets/DbCheckBox.h"
#include "platform/widgets/DbDateEdit.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbMemo.h"
#include "platform/widgets/DbTimeEdit.h"
#include "platform/widgets/FieldBinding.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

RecordViewDialog::RecordViewDialog(Record record, const QStringList &fieldNames, QWidget *form)
    : QDialog(form)
    , m_record(std::move(record))
    , m_fieldNames(fieldNames)
    , m_form(new QFormLayout)
{
    setObjectName(QStringLiteral("RecordViewDialog"));
    setModal(true);
    if (form)
        setFont(form->window()->font());
    m_confirmCancel = [this] {
        return QMessageBox::question(this, windowTitle(), tr("Cancel changes to this record?"),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               == QMessageBox::Yes;
    };

    auto *page = new QWidget;
    page->setLayout(m_form);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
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

QWidget *RecordViewDialog::createEditor(FieldBinding *binding)
{
    const auto bound = [binding](auto *control) {
        control->setBinding(binding);
        return control;
    };
    switch (binding->kind()) {
    case FieldBinding::Kind::Memo:
        return bound(new DbMemo(this));
    case FieldBinding::Kind::Boolean:
        return bound(new DbCheckBox(this));
    case FieldBinding::Kind::Date:
        return bound(new DbDateEdit(this));
    case FieldBinding::Kind::Time:
        return bound(new DbTimeEdit(this));
    default:
        return bound(new DbEdit(this));
    }
}

void RecordViewDialog::createControls()
{
    if (m_created)
        return;
    m_created = true;
    for (const QString &name : std::as_const(m_fieldNames)) {
        FieldBinding *binding = m_record.bindField(name);
        QWidget *control = createEditor(binding);
        control->setObjectName(name);
        auto *label = new QLabel(binding->displayLabel(), this);
        label->setBuddy(control);
        m_form->addRow(label, control);
        m_editors.insert(name.toLower(), control);
        emit controlCreated(label);
        emit controlCreated(control);
    }
}

QWidget *RecordViewDialog::editor(const QString &fieldName) const
{
    return m_editors.value(fieldName.toLower());
}

int RecordViewDialog::exec()
{
    createControls();
    return QDialog::exec();
}

void RecordViewDialog::accept()
{
    // Editors write on leaving them: take the focused one's text first.
    if (QWidget *focused = focusWidget()) {
        if (auto *edit = qobject_cast<DbEdit *>(focused))
            edit->commitText();
        if (auto *date = qobject_cast<DbDateEdit *>(focused); date && !date->commitText())
            return;
        if (auto *time = qobject_cast<DbTimeEdit *>(focused); time && !time->commitText())
            return;
    }
    bool posted = false;
    guarded([&] {
        m_record.post();
        posted = true;
    });
    if (posted)
        QDialog::accept();
}

void RecordViewDialog::reject()
{
    if (m_record.isModified() && !m_confirmCancel())
        return;
    guarded([&] { m_record.cancel(); });
    QDialog::reject();
}
