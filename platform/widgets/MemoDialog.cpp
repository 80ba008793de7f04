/*
 * Wraps one plain-text editor with OK and Cancel buttons in a dialog; edit() builds one on the
 * stack, runs it modally and hands back only an accepted, changed text.
 */
#include "platform/widgets/MemoDialog.h"

#include "platform/widgets/DialogButtons.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

MemoDialog::MemoDialog(QWidget *parent)
    : QDialog(parent)
    , m_editor(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("MemoDialog"));
    m_editor->setObjectName(QStringLiteral("memo"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    giveStandardButtonsMnemonics(buttons);
    buttons->setObjectName(QStringLiteral("buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_editor);
    layout->addWidget(buttons);
    // Takes the font of the parent's top-level window, so the memo matches the form it opens over.
    if (parent)
        setFont(parent->window()->font());
    resize(480, 320);
}

QString MemoDialog::text() const
{
    return m_editor->toPlainText();
}

void MemoDialog::setText(const QString &text)
{
    m_editor->setPlainText(text);
}

void MemoDialog::setReadOnly(bool readOnly)
{
    m_editor->setReadOnly(readOnly);
}

bool MemoDialog::edit(QWidget *parent, const QString &caption, QString &text, bool readOnly)
{
    MemoDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setText(text);
    dialog.setReadOnly(readOnly);
    // Cancel, read-only use and unchanged text all leave text untouched and return false;
    // accepting "abc" changed to "abd" writes "abd" and returns true.
    if (dialog.exec() != QDialog::Accepted || readOnly || dialog.text() == text)
        return false;
    text = dialog.text();
    return true;
}
