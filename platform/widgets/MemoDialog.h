#pragma once

#include <QDialog>

class QPlainTextEdit;

// A modal dialog that shows or edits one memo text.
class MemoDialog : public QDialog
{
    Q_OBJECT

public:
    explicit MemoDialog(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    void setReadOnly(bool readOnly);
    QPlainTextEdit *editor() const { return m_editor; }

    // Shows the dialog over `text`; true (with the new text) when accepted with a change.
    static bool edit(QWidget *parent, const QString &caption, QString &text, bool readOnly = false);

private:
    QPlainTextEdit *m_editor;
};
