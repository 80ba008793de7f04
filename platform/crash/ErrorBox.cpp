/*
 * Shows messages in a box titled "Tamorix" through MessageBoxes; the exception overload puts the
 * caller's lead before the error's display text.
 */
#include "platform/crash/ErrorBox.h"

#include "platform/system/Exceptions.h"
#include "platform/widgets/MessageBoxes.h"

void showErrorBox(const QString &message)
{
    MessageBoxes::error(nullptr, QStringLiteral("Tamorix"), message);
}

void showErrorBox(const std::exception &error, const QString &lead)
{
    showErrorBox(lead + textToShow(error));
}
