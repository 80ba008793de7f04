#include "platform/widgets/MessageBoxes.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <utility>

namespace {

QMessageBox::Icon iconOf(MessageBoxes::Kind kind)
{
    switch (kind) {
    case MessageBoxes::Kind::Information:
        return QMessageBox::Information;
    case MessageBoxes::Kind::Warning:
        return QMessageBox::Warning;
    case MessageBoxes::Kind::Error:
        return QMessageBox::Critical;
    case MessageBoxes::Kind::Question:
        break;
    }
    return QMessageBox::Question;
}

// The answer Enter gives shows: the default button in the platform's default look, with the
// focus drawn on it from the start (styles draw the focus only once the keyboard has moved it,
// and showing the box counts as no such move).
class MarkedDefaultBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void changeEvent(QEvent *event) override
    {
        QMessageBox::changeEvent(event);
        if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
            setAttribute(Qt::WA_KeyboardFocusChange);
            update();
        }
    }
};

bool showMessageBox(const MessageBoxes::Box &box)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false; // no widgets to show it with
    QWidget *parent = box.parent ? box.parent : QApplication::activeWindow();
    const bool question = box.kind == MessageBoxes::Kind::Question;
    MarkedDefaultBox message(iconOf(box.kind), box.title, box.text,
                             question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent);
    for (const auto &[button, text] :
         {std::pair{QMessageBox::Ok, "&OK"}, std::pair{QMessageBox::Yes, "&Yes"}, std::pair{QMessageBox::No, "&No"}}) {
        if (QAbstractButton *shown = message.button(button))
            shown->setText(QString::fromLatin1(text));
    }
    message.setDefaultButton(!question ? QMessageBox::Ok : box.defaultYes ? QMessageBox::Yes : QMessageBox::No);
    return message.exec() == QMessageBox::Yes;
}

MessageBoxes::Presenter &currentPresenter()
{
    static MessageBoxes::Presenter current = showMessageBox;
    return current;
}

} // namespace

void MessageBoxes::information(QWidget *parent, const QString &title, const QString &text)
{
    present({Kind::Information, parent, title, text});
}

void MessageBoxes::warning(QWidget *parent, const QString &title, const QString &text)
{
    present({Kind::Warning, parent, title, text});
}

void MessageBoxes::error(QWidget *parent, const QString &title, const QString &text)
{
    present({Kind::Error, parent, title, text});
}

bool MessageBoxes::question(QWidget *parent, const QString &title, const QString &text, bool defaultYes)
{
    return present({Kind::Question, parent, title, text, defaultYes});
}

MessageBoxes::Presenter MessageBoxes::setPresenter(Presenter presenter)
{
    Presenter previous = std::move(currentPresenter());
    currentPresenter() = presenter ? std::move(presenter) : Presenter(showMessageBox);
    return previous;
}

bool MessageBoxes::present(const Box &box)
{
    // A copy: the presenter may replace itself while it runs.
    const Presenter presenter = currentPresenter();
    return presenter(box);
}
