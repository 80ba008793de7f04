/*
 * Routes each information box through one replaceable presenter, held in a function-local static
 * that starts as a modal OK box over the active window.
 */
#include "platform/widgets/InformationBox.h"

#include <QApplication>
#include <QMessageBox>

namespace {

void showMessageBox(const QString &title, const QString &message)
{
    QMessageBox::information(QApplication::activeWindow(), title, message, QMessageBox::Ok);
}

InformationBoxPresenter &presenter()
{
    static InformationBoxPresenter current = showMessageBox;
    return current;
}

} // namespace

void showInformationBox(const QString &message)
{
    presenter()(QStringLiteral("Information"), message);
}

InformationBoxPresenter setInformationBoxPresenter(InformationBoxPresenter replacement)
{
    InformationBoxPresenter previous = std::move(presenter());
    // An empty replacement restores the box, so the presenter is never left empty.
    presenter() = replacement ? std::move(replacement) : InformationBoxPresenter(showMessageBox);
    return previous;
}
