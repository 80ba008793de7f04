#include "platform/crash/ErrorBox.h"

#include <QApplication>
#include <QMessageBox>

namespace {

void showMessageBox(const QString &title, const QString &message)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return; // no widgets to show it with; standard error has the line
    QMessageBox::critical(QApplication::activeWindow(), title, message, QMessageBox::Ok);
}

ErrorBoxPresenter &presenter()
{
    static ErrorBoxPresenter current = showMessageBox;
    return current;
}

} // namespace

void showErrorBox(const QString &message)
{
    presenter()(QStringLiteral("Tamorix"), message);
}

ErrorBoxPresenter setErrorBoxPresenter(ErrorBoxPresenter replacement)
{
    ErrorBoxPresenter previous = std::move(presenter());
    presenter() = replacement ? std::move(replacement) : ErrorBoxPresenter(showMessageBox);
    return previous;
}
