#pragma once

#include "platform/widgets/MessageBoxes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Records the message boxes shown while it lives, instead of showing modal boxes, and answers
// the questions with `answer`. Given a kind, it records only boxes of that kind and hands the
// others to the presenter it replaced.
class MessageBoxRecorder
{
public:
    explicit MessageBoxRecorder(std::optional<MessageBoxes::Kind> only = std::nullopt)
        : m_only(only)
        , m_previous(MessageBoxes::setPresenter([this](const MessageBoxes::Box &box) { return record(box); }))
    {
    }
    ~MessageBoxRecorder() { MessageBoxes::setPresenter(std::move(m_previous)); }
    MessageBoxRecorder(const MessageBoxRecorder &) = delete;
    MessageBoxRecorder &operator=(const MessageBoxRecorder &) = delete;

    int count(MessageBoxes::Kind kind) const { return int(kinds.count(kind)); }
    // The texts of the boxes of that kind, in order.
    QStringList messagesOf(MessageBoxes::Kind kind) const
    {
        QStringList texts;
        for (qsizetype i = 0; i < kinds.size(); ++i) {
            if (kinds[i] == kind)
                texts << messages[i];
        }
        return texts;
    }
    void clear()
    {
        kinds.clear();
        titles.clear();
        messages.clear();
        shown.clear();
    }

    QList<MessageBoxes::Kind> kinds;
    QStringList titles;
    QStringList messages;
    QStringList shown; // "<kind>: <text>": information, warning, error, question
    bool answer = false;

private:
    bool record(const MessageBoxes::Box &box)
    {
        if (m_only && box.kind != *m_only)
            return m_previous(box);
        static const char *const kindNames[] = {"information", "warning", "error", "question"};
        kinds.append(box.kind);
        titles.append(box.title);
        messages.append(box.text);
        shown.append(QString::fromLatin1(kindNames[int(box.kind)]) + QStringLiteral(": ") + box.text);
        return box.kind == MessageBoxes::Kind::Question && answer;
    }

    std::optional<MessageBoxes::Kind> m_only;
    MessageBoxes::Presenter m_previous;
};

// The ordinary error boxes alone.
class ErrorBoxRecorder : public MessageBoxRecorder
{
public:
    ErrorBoxRecorder()
        : MessageBoxRecorder(MessageBoxes::Kind::Error)
    {
    }
};

// The information boxes alone.
class InformationBoxRecorder : public MessageBoxRecorder
{
public:
    InformationBoxRecorder()
        : MessageBoxRecorder(MessageBoxes::Kind::Information)
    {
    }
};
