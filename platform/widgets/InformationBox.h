#pragma once

#include <QString>
#include <functional>

// An information box: the message with an OK button, titled "Information", over the active
// window. Tests install a presenter that records instead of showing a modal box.
void showInformationBox(const QString &message);

using InformationBoxPresenter = std::function<void(const QString &title, const QString &message)>;
// Replaces how the box is shown; returns the previous presenter. An empty one restores the box.
InformationBoxPresenter setInformationBoxPresenter(InformationBoxPresenter presenter);
