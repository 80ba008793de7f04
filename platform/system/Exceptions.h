#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The program's one exception hierarchy. Every error the program raises derives from
// Exception; the crash reporter skips classes by their exact dynamic type.
class Exception : public std::exception
{
public:
    explicit Exception(const QString &message);
    ~Exception() override;

    const QString &message() const { return m_message; }
    void setMessage(const QString &message);
    // What a person is shown: the message, unless it is a text of the database engine.
    virtual QString userText() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

// Silently stops the operation in progress (a before-event that refuses it, a cancelled step).
// Error handlers neither show nor report it.
class EAbort : public Exception
{
public:
    EAbort();
};

// A value could not be converted (text to number, out of range).
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

// Any failure of the database or of the dataset layer; keeps the server's text.
class EDatabaseError : public Exception
{
public:
    using Exception::Exception;

    // A failure the database engine reported: message() keeps the engine's text (statement, names,
    // values) for the log and the error report; people are shown `plainText` instead.
    static EDatabaseError fromEngine(const QString &engineText, const QString &plainText = engineFailureText());
    // "The database could not carry out this step. ..."
    static QString engineFailureText();

    bool hasEngineText() const { return !m_plainText.isEmpty(); }
    QString userText() const override;

private:
    QString m_plainText; // empty when the message itself is fit to show
};

// The text to show a person for any error (what() for errors not of this program). An engine's
// text it leaves out is written to the log, so the details are kept.
QString textToShow(const std::exception &error);

// A refused edit of data (read-only field, required value missing, invalid input to a field).
class EDBEditError : public EDatabaseError
{
public:
    using EDatabaseError::EDatabaseError;
};

// The database cannot be reached any more: the server ended the connection (a restart, an
// administrator, the network, an idle time-out) or the data folder is gone. The program connects
// again at the next action; the message says so plainly.
class EConnectionLost : public EDatabaseError
{
public:
    // "The connection to the database was lost; please try again."
    static QString retryText();
    // "The connection to the database was lost; your last change was not saved."
    static QString changeLostText();

    explicit EConnectionLost(const QString &message = retryText());
};

// The database stayed busy (another connection holds its write lock) longer than a statement
// waits: "Another user is saving; try again in a moment." The work in hand is kept, to try again.
class EDatabaseBusy : public EDatabaseError
{
public:
    EDatabaseBusy();
};

// Something outside the program that it needs is missing or refuses (a file, a device, a
// program for a file type, a link library): an expected condition, shown in the ordinary error
// box with what the user can do, never reported as a fault.
class EEnvironmentError : public Exception
{
public:
    using Exception::Exception;
};
