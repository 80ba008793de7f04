#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

// Drives the modal dialogs of type Dialog that the code under test shows: each time one is
// found showing, the next step runs on it, in order. A step that leaves the dialog open is
// followed by the next step on the same dialog; one that closes it leaves the next step for
// the dialog's next show. Construct it before the call that shows the dialogs; steps left over
// are reported by pending(). When no dialog shows within 20 seconds the modal window in the way
// is closed and the test fails.
//
//     ModalDialogSteps<TfrmTypeProcess> steps{[](TfrmTypeProcess *dialog) { dialog->btnOK->click(); }};
//     EXPECT_TRUE(SelectProcessType(key, category));
//     EXPECT_EQ(steps.pending(), 0);
template<class Dialog>
class ModalDialogSteps
{
public:
    using Step = std::function<void(Dialog *)>;

    ModalDialogSteps(std::initializer_list<Step> steps)
        : m_steps(steps)
    {
        m_waiting.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(20);
    }

    int pending() const { return int(m_steps.size()); }

private:
    void poll()
    {
        if (m_steps.empty()) {
            m_timer.stop();
            return;
        }
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            if (m_waiting.elapsed() > 20000) {
                m_timer.stop();
                ADD_FAILURE() << "no " << Dialog::staticMetaObject.className() << " was shown";
                if (QWidget *other = QApplication::activeModalWidget())
                    other->close();
            }
            return;
        }
        // A busy machine may not have activated the dialog yet; without activation no focus
        // events reach its editors, so a step that leaves a field would not be seen leaving it.
        if (!dialog->isActiveWindow())
            QApplication::setActiveWindow(dialog);
        const Step step = m_steps.front();
        m_steps.pop_front();
        step(dialog);
        m_waiting.restart();
    }

    std::deque<Step> m_steps;
    QTimer m_timer;
    QElapsedTimer m_waiting;
};

// Runs the body against the dialog form points to once its modal loop runs (the test then makes
// the call that shows it), then closes the dialog when it is still open. Fails the test when
// the dialog is not the modal window by then.
//
//     whileShown<TfrmTamorSelectAgent>(frmTamorSelectAgent, [](TfrmTamorSelectAgent &dialog) { ... });
//     QTest::mouseClick(frame->btnAgentAssign, Qt::LeftButton);
template<typename Dialog>
void whileShown(Dialog *&form, std::function<void(Dialog &)> body)
{
    QTimer::singleShot(0, [&form, body] {
        Dialog *dialog = form;
        if (!dialog || QApplication::activeModalWidget() != dialog) {
            ADD_FAILURE() << "the dialog is not shown";
            return;
        }
        body(*dialog);
        if (form == dialog && dialog->isVisible())
            dialog->reject();
    });
}
