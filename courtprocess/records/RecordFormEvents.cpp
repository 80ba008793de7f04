#include "courtprocess/records/RecordFormEvents.h"

#include "framework/app/ApplicationForms.h"
#include "platform/system/ErrorHandling.h"
#include "platform/widgets/TypedControls.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLayout>
#include <QRect>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QWidget>

void RecordFormSize::note(const QWidget &form)
{
    if (!m_kept.isValid() || form.size() != m_applied.expandedTo(form.minimumSize()))
        m_kept = form.size();
}

void RecordFormSize::apply(QWidget &form)
{
    // Panels shown or hidden ask their layouts for room through posted requests: settle them now,
    // so the room they need is known before the form is sized.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (QLayout *layout = form.layout())
        layout->activate();
    form.resize(m_kept.expandedTo(form.minimumSize()));
    m_applied = form.size();
}

void ShowRecordForm(QWidget *Form, RecordFormSize &Size, const QShowEvent *Event, const std::function<void()> &Show,
                    const std::function<void()> &Failed)
{
    if (Event->spontaneous())
        return;
    Size.note(*Form);
    try {
        Show();
    } catch (...) {
        Failed();
        handleCurrentException();
    }
    Size.apply(*Form);
    // Placed by its inside, as the main window's centre is: the same place each showing, whether
    // or not the window system has framed the form yet.
    if (const QWidget *main = applicationForms().MainForm(); main && main != Form && main->isVisible()) {
        QRect placed(QPoint(), Form->size());
        placed.moveCenter(main->geometry().center());
        Form->setGeometry(placed);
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
