#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <exception>

class QWidget;

// The program that failed. Taken in the failing process; a crash helper reads it from the
// crash file, since it describes another process image.
struct ApplicationFacts
{
    QDateTime startDate;
    QString name;
    QString version;
    QString parameters;
    QString compilationDate;
    QString programPath;
    qint64 pid = 0;

    static ApplicationFacts current();
    // "name=value" lines, one a fact, and back.
    QString toText() const;
    static ApplicationFacts fromText(const QString &text);
};

// What went wrong: an exception, a fatal signal or a freeze.
struct ExceptionInfo
{
    QDateTime date;
    QString type;
    QString message;
    QString shownMessage; // what the user is shown when it differs from the message (an engine's text)
    quintptr address = 0;
    QString module;
    QStringList stack;
    QString cpuText; // registers and code bytes, for signals

    // The message line the user is shown; the message itself goes into the report's details.
    QString textToShow() const { return shownMessage.isEmpty() ? message : shownMessage; }
    // Same type, message and top frame: the same error.
    QString duplicateKey() const;
};

// Describes an exception caught by the program. The stack is the one of the throw, when the
// object was thrown on this thread.
ExceptionInfo describeException(const std::exception &error);
ExceptionInfo describeUnknownException();
// The stack of the calling thread, skipping `skip` innermost frames.
QStringList currentStack(int skip = 0);
// The shared object that holds a code address.
QString moduleOfAddress(quintptr address);

// The active window and its focused control.
struct ActiveControls
{
    QString formClass;
    QString formText;
    QString controlClass;
    QString controlText;

    static ActiveControls current();
};

// A password-mode line edit: its text is never captured.
bool isPasswordEdit(const QWidget *widget);
// The text a control shows, masked for password edits.
QString capturedControlText(const QWidget *widget);

// Everything that goes into one report's text.
struct ReportInput
{
    ApplicationFacts application;
    ExceptionInfo exception;
    ActiveControls active;
    QStringList customFields;
    QString configurationError;
    QString reproduceText;
    QString processSnapshot; // modules of the failed process (/proc/<pid>/maps text), when known
};

QString buildReportText(const ReportInput &input, unsigned sections);
