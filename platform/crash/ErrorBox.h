#pragma once

#include <QString>
#include <exception>

// The ordinary error box: the message with an OK button, titled "Tamorix", over the active
// window, shown through MessageBoxes (where tests record it).
void showErrorBox(const QString &message);
// The same box for an error the program handles itself: `lead` (what failed, may be empty)
// followed by the error's text to show; an engine's own text goes to the log only.
void showErrorBox(const std::exception &error, const QString &lead = {});
