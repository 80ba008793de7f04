#pragma once

#include <functional>

class QCloseEvent;
class QShowEvent;
class QTabWidget;
class QWidget;

// How the record forms show and close.

// The show of a record form (a spontaneous one does nothing): the form is centred on the main
// window when that shows, then Show runs under the error handling; when it raises, Failed leaves
// what Show did not reach read-only before the error is shown.
void ShowRecordForm(QWidget *Form, const QShowEvent *Event, const std::function<void()> &Show,
                    const std::function<void()> &Failed);

// The close of a form: accepted when MayClose answers true; a false answer or an error (a post
// refused for a lock or a bad value) keeps the form open with what was typed. Not the dialog's
// own close handling: that would reject, and the forms' reject() closes.
void CloseRecordForm(QCloseEvent *Event, const std::function<bool()> &MayClose);

// A page change that would leave behind a value its field refuses (a date that is none, money
// that is no amount) is undone: the page that holds it shows again, the value's message is shown
// and the focus is put on it. True when the change was undone; the caller then does nothing more.
bool KeepPageWithRefusedValue(QTabWidget *Pages, int Previous);
