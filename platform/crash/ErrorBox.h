#pragma once

#include <QString>

// The ordinary error box: the message with an OK button, titled "Tamorix", over the active
// window, shown through MessageBoxes (where tests record it).
void showErrorBox(const QString &message);
