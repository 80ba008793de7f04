#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

// The lock-holder helper program (tests/framework/data/helper) as a second process on its own
// connection: send() writes one command and returns its reply line.
class LockHolderProcess
{
public:
    explicit LockHolderProcess(const QString &connectionString)
    {
        m_process.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/test_framework_data_helper"));
        m_process.setArguments({connectionString});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        m_started = m_process.waitForStarted(10000);
        m_ready = m_started && readLine() == QLatin1String("READY");
    }
    ~LockHolderProcess()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.write("quit\n");
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    bool isReady() const { return m_ready; }
    qint64 pid() const { return m_process.processId(); }

    // Writes a command without waiting for its reply. Handed to the pipe at once: QProcess
    // would otherwise keep it until this process's next wait, so that commands written to
    // several helpers in a row would reach them one after another.
    void write(const QString &command)
    {
        m_process.write((command + QLatin1Char('\n')).toUtf8());
        m_process.waitForBytesWritten(10000);
    }
    // The next reply line ("" when none came within 20 s).
    QString readLine()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(20000))
                return {};
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    QString send(const QString &command)
    {
        write(command);
        return readLine();
    }

    // SIGKILL, and wait until the process is gone.
    void killHard()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
    }

    // The message of a "REFUSED <message>" or "ERROR <message>" reply.
    static QString message(const QString &reply)
    {
        return QUrl::fromPercentEncoding(reply.section(QLatin1Char(' '), 1).toUtf8());
    }

private:
    QProcess m_process;
    bool m_started = false;
    bool m_ready = false;
};
