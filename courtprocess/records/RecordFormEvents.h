#pragma once

#include <QSize>
#include <functional>

class QCloseEvent;
class QShowEvent;
class QTabWidget;
class QWidget;

// How the record forms show and close.

// The size a record form shows at, kept by the form from one showing to the next: its designed
// size, or the one the clerk gave it since. Panels that one showing adds (a category's) may need
// more room: the form grows for that showing only.
class RecordFormSize
{
public:
    // Before the form's show handler: a size the form took since it was last placed, other than
    // the growth its panels asked for, is the clerk's and is kept from now on.
    void note(const QWidget &form);
    // After it: the form's layout settled at once, the form at the kept size or the room its
    // panels need.
    void apply(QWidget &form);

private:
    QSize m_kept;
    QSize m_applied;
};

// The show of a record form (a spontaneous one does nothing): Show runs under the error
// handling; when it raises, Failed leaves what Show did not reach read-only before the error is
// shown. Then the form takes its kept size and is centred on the main window when that shows.
void ShowRecordForm(QWidget *Form, RecordFormSize &Size, const QShowEvent *Event, const std::function<void()> &Show,
                    const std::function<void()> &Failed);

// The close of a form: accepted when MayClose answers true; a false answer or an error (a post
// refused for a lock or a bad value) keeps the form open with what was typed. Not the dialog's
// own close handling: that would reject, and the forms' reject() closes.
void CloseRecordForm(QCloseEvent *Event, const std::function<bool()> &MayClose);

// A page change that would leave behind a value its field refuses (a date that is none, money
// that is no amount) is undone: the page that holds it shows again, the value's message is shown
// and the focus is put on it. True when the change was undone; the caller then does nothing more.
bool KeepPageWithRefusedValue(QTabWidget *Pages, int Previous);
