#pragma once

#include "platform/widgets/DataControl.h"
#include "platform/widgets/TypedSearch.h"

#include <QComboBox>

// A drop-down list that shows texts and stores codes ("Served" shown, "S" stored). A stored code
// that is not in the list is shown as it is rather than lost; no code shows the entry of the
// empty code ("None"), where the list has one. The closed list takes keys as desktop lists do:
// typed text goes to the first entry that starts with it, Home and End to the first and last;
// Enter goes on to the window (a dialog's default button).
class DbCodeCombo : public QComboBox, public DataControl
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(QString dataSource READ dataSource WRITE setDataSource)

public:
    explicit DbCodeCombo(QWidget *parent = nullptr);

    void addCode(const QString &shownText, const QString &code);
    void clearCodes();

    // The stored code of the choice shown; empty for none.
    QString code() const { return m_code; }
    void setCode(const QString &code);

    void showPopup() override;

signals:
    void codeChanged(const QString &code);
    // Leaving the control, after its value is in the field (whether or not it changed).
    void exited();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void refresh() override;
    void showCode(const QString &code);
    void onActivated(int index);

    QString m_code;
    TypedSearch m_typedSearch;
};
