#include "platform/widgets/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

namespace {

bool showMessageBox(const MessageBoxes::Box &box)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false; // no widgets to show it with
    QWidget *parent = box.parent ? box.parent : QApplication::activeWindow();
    switch (box.kind) {
    case MessageBoxes::Kind::Information:
        QMessageBox::information(parent, box.title, box.text, QMessageBox::Ok);
        return false;
    case MessageBoxes::Kind::Warning:
        QMessageBox::warning(parent, box.title, box.text, QMessageBox::Ok);
        return false;
    case MessageBoxes::Kind::Error:
        QMessageBox::critical(parent, box.title, box.text, QMessageBox::Ok);
        return false;
    case MessageBoxes::Kind::Question:
        return QMessageBox::question(parent, box.title, box.text, QMessageBox::Yes | QMessageBox::No,
                                     box.defaultYes ? QMessageBox::Yes : QMessageBox::No)
               == QMessageBox::Yes;
    }
    return false;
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
