#pragma once

#include "framework/search/FilterControls.h"
#include "platform/system/Exceptions.h"

// Controls for filters without widgets; tests keep raw pointers to what the filters own.

struct FakeCheckBox : FilterCheckBox
{
    bool checked = false;
    // Counts only setChecked calls; setCheckedSilently changes the state without adding to the
    // count.
    int clicks = 0;
    bool isChecked() const override { return checked; }
    void setChecked(bool value) override
    {
        checked = value;
        ++clicks;
    }
    void setCheckedSilently(bool value) override { checked = value; }
};

struct FakeEdit : FilterEdit
{
    explicit FakeEdit(Kind k = Kind::Edit)
        : editKind(k)
    {
    }
    Kind editKind;
    QString shown;
    QString key;
    bool enabled = true;
    Kind kind() const override { return editKind; }
    QString text() const override { return shown; }
    void setText(const QString &t) override { shown = t; }
    // A plain edit's value is its text, while a lookup combo keeps its key apart from the text it
    // shows.
    QString value() const override { return editKind == Kind::Edit ? shown : key; }
    void setValue(const QString &v) override
    {
        if (editKind == Kind::Edit)
            shown = v;
        else
            key = v;
    }
    void setEnabled(bool e) override { enabled = e; }
    int limit = 0;
    int maxLength() const override { return limit; }
    void setMaxLength(int length) override { limit = length; }
};

struct FakeDatePicker : FilterDatePicker
{
    QDateTime shown;
    bool invalid = false;
    bool enabled = true;
    bool focused = false;
    QDateTime date() const override
    {
        // Setting invalid mimics picker text that cannot be read as a date, so reading it throws
        // the same exception type a failed conversion does.
        if (invalid)
            throw EConvertError(QStringLiteral("'31/31/2015' is not a valid date"));
        return shown;
    }
    void setDate(const QDateTime &d) override
    {
        shown = d;
        // A date written by the filter replaces the unreadable text, which ends the error state.
        invalid = false;
    }
    void setEnabled(bool e) override { enabled = e; }
    void setFocus() override { focused = true; }
};

template<typename T>
T *attach(std::unique_ptr<T> &&control, T **out)
{
    *out = control.get();
    // The pointer is stored before release, because release empties the unique_ptr; the caller
    // must give the returned pointer a new owner.
    return control.release();
}
