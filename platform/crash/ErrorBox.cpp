#include "platform/crash/ErrorBox.h"

#include "platform/widgets/MessageBoxes.h"

void showErrorBox(const QString &message)
{
    MessageBoxes::error(nullptr, QStringLiteral("Tamorix"), message);
}
