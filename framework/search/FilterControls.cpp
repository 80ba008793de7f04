/*
 * Wraps Qt and database widgets in the filter interfaces, so filters read and write their controls
 * without knowing the widget types. Each adapter holds its widget in a QPointer. Once the widget
 * is destroyed, reads give empty text, false or a null date, and writes do nothing. The adapter
 * classes live only in this file; the make functions hand them out as owning pointers to the
 * interfaces.
 */
#include "framework/search/FilterControls.h"

#include "platform/system/Exceptions.h"
#include "platform/widgets/DbDateEdit.h"
#include "platform/widgets/DbLookupCombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <algorithm>

namespace {

// QLineEdit's default maximum length, which stands for no limit of the edit's own.
const int kLineEditDefaultMaxLength = 32767;

// A limit still at QLineEdit's default counts as none and reads 0, as FilterEdit::maxLength
// promises. A null edit also reads 0.
int declaredMaxLength(const QLineEdit *edit)
{
    return edit && edit->maxLength() < kLineEditDefaultMaxLength ? edit->maxLength() : 0;
}

// Zero or negative lengths are ignored, so a filter without a limit leaves the edit's own limit as
// it is.
void limitLength(QLineEdit *edit, int length)
{
    if (edit && length > 0)
        edit->setMaxLength(length);
}

class CheckBoxAdapter : public FilterCheckBox
{
public:
    explicit CheckBoxAdapter(QCheckBox *box)
        : m_box(box)
    {
    }
    bool isChecked() const override { return m_box && m_box->isChecked(); }
    void setChecked(bool checked) override
    {
        if (m_box)
            m_box->setChecked(checked);
    }
    // QSignalBlocker silences the box only within this scope, so slots connected to its state
    // changes do not run for this change.
    void setCheckedSilently(bool checked) override
    {
        if (!m_box)
            return;
        const QSignalBlocker blocker(m_box);
        m_box->setChecked(checked);
    }

private:
    QPointer<QCheckBox> m_box;
};

// Pasted lines end up in a one-line edit with their line breaks, which the quoting drops:
// "SMITH" and "JOHN" would be searched as "SMITHJOHN". Breaks and tabs read as one space.
QString asOneLine(const QString &text)
{
    // The plain scan skips the regular expression for the usual single-line text. "A\r\nB" becomes
    // "A B".
    const auto isBreak = [](QChar c) { return c == u'\r' || c == u'\n' || c == u'\t'; };
    if (std::none_of(text.cbegin(), text.cend(), isBreak))
        return text;
    // Static, so the pattern is compiled once. A whole run such as "\r\n\t" becomes a single
    // space.
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n\\t]+"));
    return QString(text).replace(breaks, QStringLiteral(" "));
}

class LineEditAdapter : public FilterEdit
{
public:
    explicit LineEditAdapter(QLineEdit *edit)
        : m_edit(edit)
    {
    }
    Kind kind() const override { return Kind::Edit; }
    // value() reads through here too, so no filter sees a line break or tab in a plain edit's
    // text.
    QString text() const override { return m_edit ? asOneLine(m_edit->text()) : QString(); }
    void setText(const QString &text) override
    {
        // The controls are shown their values after every search: text already shown stays.
        if (m_edit && m_edit->text() != text)
            m_edit->setText(text);
    }
    QString value() const override { return text(); }
    void setValue(const QString &value) override { setText(value); }
    void setEnabled(bool enabled) override
    {
        if (m_edit)
            m_edit->setEnabled(enabled);
    }
    int maxLength() const override { return declaredMaxLength(m_edit); }
    void setMaxLength(int length) override { limitLength(m_edit, length); }

private:
    QPointer<QLineEdit> m_edit;
};

class LookupComboAdapter : public FilterEdit
{
public:
    explicit LookupComboAdapter(DbLookupCombo *combo)
        : m_combo(combo)
    {
    }
    Kind kind() const override { return Kind::LookupCombo; }
    QString text() const override { return m_combo ? m_combo->currentText() : QString(); }
    void setText(const QString &text) override
    {
        if (m_combo)
            m_combo->setEditText(text);
    }
    // The key may differ from the shown text; the filter's condition uses the key, and the summary
    // may use the text.
    QString value() const override { return m_combo ? m_combo->key().toString() : QString(); }
    void setValue(const QString &value) override
    {
        // An empty value sets a null key rather than a key holding an empty string.
        if (m_combo)
            m_combo->setKey(value.isEmpty() ? QVariant() : QVariant(value));
    }
    void setEnabled(bool enabled) override
    {
        if (m_combo)
            m_combo->setEnabled(enabled);
    }
    int maxLength() const override { return m_combo ? declaredMaxLength(m_combo->lineEdit()) : 0; }
    void setMaxLength(int length) override
    {
        if (m_combo)
            limitLength(m_combo->lineEdit(), length);
    }

private:
    QPointer<DbLookupCombo> m_combo;
};

class ComboBoxAdapter : public FilterEdit
{
public:
    explicit ComboBoxAdapter(QComboBox *combo)
        : m_combo(combo)
    {
    }
    Kind kind() const override { return Kind::ComboBox; }
    QString text() const override { return m_combo ? m_combo->currentText() : QString(); }
    // For a plain combo box, text and value are the same thing, so both setters go through
    // setValue.
    void setText(const QString &text) override { setValue(text); }
    QString value() const override { return text(); }
    void setValue(const QString &value) override
    {
        if (!m_combo)
            return;
        // A non-editable combo can only show its items. findText gives -1 for text not in the
        // list, and index -1 leaves nothing selected.
        if (m_combo->isEditable())
            m_combo->setEditText(value);
        else
            m_combo->setCurrentIndex(m_combo->findText(value));
    }
    void setEnabled(bool enabled) override
    {
        if (m_combo)
            m_combo->setEnabled(enabled);
    }
    // A non-editable QComboBox has no line edit, so declaredMaxLength gets null and reads 0, and
    // setMaxLength does nothing.
    int maxLength() const override { return m_combo ? declaredMaxLength(m_combo->lineEdit()) : 0; }
    void setMaxLength(int length) override
    {
        if (m_combo)
            limitLength(m_combo->lineEdit(), length);
    }

private:
    QPointer<QComboBox> m_combo;
};

class DateEditAdapter : public FilterDatePicker
{
public:
    explicit DateEditAdapter(DbDateEdit *picker)
        : m_picker(picker)
    {
    }
    QDateTime date() const override
    {
        // Order matters: pending text is committed first, and validity is checked only after that.
        // A picker whose text is no date throws, while an empty picker gives a null QDateTime.
        if (!m_picker)
            return {};
        // The frame may read before the picker's own focus-out handling has read the text.
        if (m_picker->isModified() || m_picker->hasInvalidText())
            m_picker->commitText();
        if (m_picker->hasInvalidText())
            throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(m_picker->text()));
        const QDate date = m_picker->date();
        // The picker holds only a date, so the result carries 00:00 as its time.
        return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
    }
    void setDate(const QDateTime &date) override
    {
        if (!m_picker)
            return;
        // As for the edits: a picker already showing the date, as read, stays as it is.
        const QDate shown = date.isValid() ? date.date() : QDate();
        // Modified or invalid text is always overwritten, even when the date the picker holds
        // already matches.
        if (m_picker->date() == shown && !m_picker->isModified() && !m_picker->hasInvalidText())
            return;
        if (date.isValid())
            m_picker->setDate(date.date());
        else
            m_picker->clear();
    }
    void setEnabled(bool enabled) override
    {
        if (m_picker)
            m_picker->setEnabled(enabled);
    }
    void setFocus() override
    {
        if (m_picker)
            m_picker->setFocus(Qt::OtherFocusReason);
    }

private:
    QPointer<DbDateEdit> m_picker;
};

} // namespace

// Each make function wraps the widget without taking ownership of it. A null widget gives an
// adapter that does nothing.
std::unique_ptr<FilterCheckBox> makeFilterCheckBox(QCheckBox *box)
{
    return std::make_unique<CheckBoxAdapter>(box);
}

std::unique_ptr<FilterEdit> makeFilterEdit(QLineEdit *edit)
{
    return std::make_unique<LineEditAdapter>(edit);
}

std::unique_ptr<FilterEdit> makeFilterEdit(DbLookupCombo *combo)
{
    return std::make_unique<LookupComboAdapter>(combo);
}

std::unique_ptr<FilterEdit> makeFilterEdit(QComboBox *combo)
{
    return std::make_unique<ComboBoxAdapter>(combo);
}

std::unique_ptr<FilterDatePicker> makeFilterDatePicker(DbDateEdit *picker)
{
    return std::make_unique<DateEditAdapter>(picker);
}
