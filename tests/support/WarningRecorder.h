/*
 * Captures Qt log messages into one static list while an instance lives, by installing a recording
 * handler on construction and restoring the earlier handler on destruction.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Records the warnings (and other log messages) written while it lives.
class WarningRecorder
{
public:
    WarningRecorder()
    {
        // All instances share this list, so a new recorder also empties an outer one's messages.
        s_messages.clear();
        // The lambda must capture nothing to convert to a QtMessageHandler, which is why the list
        // is static.
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &text) { s_messages << text; });
    }
    ~WarningRecorder() { qInstallMessageHandler(m_previous); }
    WarningRecorder(const WarningRecorder &) = delete;
    WarningRecorder &operator=(const WarningRecorder &) = delete;

    static QStringList messages() { return s_messages; }

private:
    static inline QStringList s_messages;
    QtMessageHandler m_previous = nullptr;
};
