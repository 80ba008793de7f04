/*
 * Records information boxes in titles and messages while it lives: the constructor installs a
 * presenter that captures this and keeps the one it replaced, which the destructor puts back.
 */
#pragma once

#include "platform/widgets/InformationBox.h"

#include <QString>
#include <QStringList>

// Records the information boxes shown while it lives, instead of showing modal boxes.
class InformationBoxRecorder
{
public:
    InformationBoxRecorder()
        : m_previous(setInformationBoxPresenter([this](const QString &title, const QString &message) {
            titles.append(title);
            messages.append(message);
        }))
    {
    }
    ~InformationBoxRecorder() { setInformationBoxPresenter(std::move(m_previous)); }
    // No copies, because the installed presenter captures this.
    InformationBoxRecorder(const InformationBoxRecorder &) = delete;
    InformationBoxRecorder &operator=(const InformationBoxRecorder &) = delete;

    QStringList titles;
    QStringList messages;

private:
    InformationBoxPresenter m_previous;
};
