#pragma once

#include "platform/widgets/DataControl.h"

#include <QLineEdit>

// A one-line edit, bound to a field or unbound. Upper-case edits turn what is typed into
// capitals; a text field's edit takes no more characters than the field holds and no control
// characters (keepTypedTextFitting). A field with a display mask shows its plain editing text
// while the edit has the focus and the masked text otherwise; a value longer than the box shows
// its start while the user is not in it. A number or date typed is written when the edit is left
// (or before a post), a date in the short date format or as "yyyy-MM-dd"; money is rounded to the
// cent as it is written. Text the field refuses stays as typed and the focus stays in the edit,
// after a message naming its caption. exited() follows every leaving, after the value is written.
class DbEdit : public QLineEdit, public DataControl
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(QString dataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(bool upperCase READ upperCase WRITE setUpperCase)
    Q_PROPERTY(bool moneyText READ moneyText WRITE setMoneyText)

public:
    explicit DbEdit(QWidget *parent = nullptr);

    // The most characters the edit takes: its text field's width, counted as the column counts
    // them (0: no limit of the field's; a maximum length set on the edit counts UTF-16 units).
    int characterLimit() const;

    bool upperCase() const { return m_upperCase; }
    void setUpperCase(bool upperCase);

    // An amount kept in a text column: only money text is taken, stored rounded to the cent
    // ("12.35"), and written when the edit is left, as a money field is.
    bool moneyText() const { return m_moneyText; }
    void setMoneyText(bool moneyText);

    // Writes a typed number or date into its field now (as leaving the edit does); false when
    // the field refused it (the reason has been shown and the focus is in the edit).
    bool commitText();
    // The same without showing anything: false when the field refused the typed text.
    bool writeTypedText();

signals:
    void exited();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh() override;
    void onTextEdited();
    bool writesAsTyped() const;
    // The typed text as the field's value; EConvertError saying why when it is none.
    QVariant typedValue() const;
    // Writes the typed text; why it was refused, or empty.
    QString writePending();

    bool m_upperCase = false;
    bool m_moneyText = false;
    bool m_pending = false; // typed text not yet written
};
