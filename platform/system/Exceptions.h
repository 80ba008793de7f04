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
};

// A refused edit of data (read-only field, required value missing, invalid input to a field).
class EDBEditError : public EDatabaseError
{
public:
    using EDatabaseError::EDatabaseError;
};
