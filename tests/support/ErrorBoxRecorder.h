#pragma once

#include "platform/crash/ErrorBox.h"

#include <QString>
#include <QStringList>

// Records the ordinary error boxes shown while it lives, instead of showing modal boxes.
class ErrorBoxRecorder
{
public:
    ErrorBoxRecorder()
        : m_previous(setErrorBoxPresenter([this](const QString &title, const QString &message) {
            titles.append(title);
            messages.append(message);
        }))
    {
    }
    ~ErrorBoxRecorder() { setErrorBoxPresenter(std::move(m_previous)); }
    ErrorBoxRecorder(const ErrorBoxRecorder &) = delete;
    ErrorBoxRecorder &operator=(const ErrorBoxRecorder &) = delete;

    QStringList titles;
    QStringList messages;

private:
    ErrorBoxPresenter m_previous;
};
