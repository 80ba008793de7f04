#pragma once

#include "platform/widgets/DataControl.h"

#include <QPlainTextEdit>

// A multi-line text, bound to a (memo) field or unbound. Tab and Shift+Tab move the focus, as
// in the other controls; they never change the text.
class DbMemo : public QPlainTextEdit, public DataControl
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(QString dataSource READ dataSource WRITE setDataSource)

public:
    explicit DbMemo(QWidget *parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString &text) { setPlainText(text); }

signals:
    // Leaving the control, after its value is in the field (whether or not it changed).
    void exited();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh() override;

    bool m_refreshing = false;
};
