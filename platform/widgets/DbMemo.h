#pragma once

#include "platform/widgets/ControlLink.h"

#include <QPlainTextEdit>

// A multi-line text, bound to a (memo) field or unbound. Tab and Shift+Tab move the focus, as
// in the other controls; they never change the text.
class DbMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit DbMemo(QWidget *parent = nullptr);

    void setBinding(FieldBinding *binding);
    FieldBinding *binding() const { return m_link.binding(); }

    QString text() const { return toPlainText(); }
    void setText(const QString &text) { setPlainText(text); }

signals:
    // Leaving the control, after its value is in the field (whether or not it changed).
    void exited();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void refresh();

    ControlLink m_link;
    bool m_refreshing = false;
};
