#pragma once

#include <QString>
#include <functional>

// The ordinary error box: the message with an OK button, titled "Tamorix", over the active
// window. Tests install a presenter that records instead of showing a modal box.
void showErrorBox(const QString &message);

using ErrorBoxPresenter = std::function<void(const QString &title, const QString &message)>;
// Replaces how the box is shown; returns the previous presenter. An empty one restores the box.
ErrorBoxPresenter setErrorBoxPresenter(ErrorBoxPresenter presenter);
