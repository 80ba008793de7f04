#include "courtprocess/records/RecordFormEvents.h"

#include "framework/app/ApplicationForms.h"
#include "platform/system/ErrorHandling.h"
#include "platform/widgets/TypedControls.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QWidget>

void ShowRecordForm(QWidget *Form, const QShowEvent *Event, const std::function<void()> &Show,
                    const std::function<void()> &Failed)
{
    if (Event->spontaneous())
        return;
    if (const QWidget *main = applicationForms().MainForm(); main && main != Form && main->isVisible())
        Form->move(main->geometry().center() - Form->rect().center());
    try {
        Show();
    } catch (...) {
        Failed();
        handleCurrentException();
    }
}

void CloseRecordForm(QCloseEvent *Event, const std::function<bool()> &MayClose)
{
    bool mayClose = false;
    guarded([&] { mayClose = MayClose(); });
    if (mayClose)
        Event->accept();
    else
        Event->ignore();
}

bool KeepPageWithRefusedValue(QTabWidget *Pages, int Previous)
{
    QWidget *page = Pages->widget(Previous);
    if (!page || Previous == Pages->currentIndex() || !TypedControls::writePending(page))
        return false;
    {
        const QSignalBlocker quiet(Pages);
        Pages->setCurrentIndex(Previous);
    }
    TypedControls::commitPending(page);
    return true;
}
