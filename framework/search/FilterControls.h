#pragma once

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;
class DbDateEdit;
class DbLookupCombo;

// What a search filter needs of its controls. Filters only talk to these, so their logic runs
// without widgets; the frames wrap their widgets with the make... functions below.

class FilterCheckBox
{
public:
    virtual ~FilterCheckBox() = default;
    virtual bool isChecked() const = 0;
    // Runs the box's click handling, as a user's click does.
    virtual void setChecked(bool checked) = 0;
    // Sets the state without running any handler.
    virtual void setCheckedSilently(bool checked) = 0;
};

class FilterEdit
{
public:
    enum class Kind { Edit, LookupCombo, ComboBox };

    virtual ~FilterEdit() = default;
    virtual Kind kind() const = 0;
    // The text shown.
    virtual QString text() const = 0;
    virtual void setText(const QString &text) = 0;
    // A lookup combo's key or a combo box's value; the text for a plain edit.
    virtual QString value() const = 0;
    virtual void setValue(const QString &value) = 0;
    virtual void setEnabled(bool enabled) = 0;
    // The most letters the control takes; 0 when it sets no limit of its own.
    virtual int maxLength() const { return 0; }
    // Typed or pasted text beyond this many letters is cut.
    virtual void setMaxLength(int) { }
};

class FilterDatePicker
{
public:
    virtual ~FilterDatePicker() = default;
    // The date shown, null when empty; text typed and not read yet is read first. Raises
    // EConvertError for text that is no date (the picker keeps it, marked).
    virtual QDateTime date() const = 0;
    virtual void setDate(const QDateTime &date) = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual void setFocus() = 0;
};

std::unique_ptr<FilterCheckBox> makeFilterCheckBox(QCheckBox *box);
std::unique_ptr<FilterEdit> makeFilterEdit(QLineEdit *edit);
std::unique_ptr<FilterEdit> makeFilterEdit(DbLookupCombo *combo);
std::unique_ptr<FilterEdit> makeFilterEdit(QComboBox *combo);
std::unique_ptr<FilterDatePicker> makeFilterDatePicker(DbDateEdit *picker);
