#pragma once

#include "platform/system/Exceptions.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <optional>

// A scanner's failure, with the back end's own text.
class ScannerError : public Exception
{
public:
    using Exception::Exception;
};

// A scanner the system offers: the name the back end opens it by ("test:0"), its maker and model.
struct ScannerDevice
{
    QString name;
    QString vendor;
    QString model;
    bool operator==(const ScannerDevice &) const = default;
};

// An option of an opened scanner as the user may set it before a scan: its current value (a text,
// a number or a flag) and the values it takes, listed, or the range of numbers it takes.
struct ScannerOption
{
    QString name;
    QString title;
    QVariant value;
    QVariantList choices; // empty for a range or a flag
    double minimum = 0;
    double maximum = 0;
};

// An opened scanner; closed when destroyed.
class ScannerSource
{
public:
    virtual ~ScannerSource() = default;

    // The option by its name while it is active; none when the scanner has no such option.
    virtual std::optional<ScannerOption> option(const QString &name) = 0;
    // Raises ScannerError when the scanner refuses the value.
    virtual void setOption(const QString &name, const QVariant &value) = 0;
    // Reads one page, however many the scanner could deliver; blocks, so it may run on a worker
    // thread. A null image when the scan was cancelled; ScannerError when it fails.
    virtual QImage scanPage() = 0;
    // Stops the scan in progress; may be called from any thread.
    virtual void cancel() = 0;
};

// The scanners of the system.
class Scanner
{
public:
    virtual ~Scanner() = default;

    // False when the scanning library is missing; nothing else works then.
    virtual bool isInstalled() const = 0;
    // Raises ScannerError when the back end cannot list them.
    virtual QList<ScannerDevice> devices() = 0;
    // Raises ScannerError when the device cannot be opened.
    virtual std::unique_ptr<ScannerSource> open(const QString &name) = 0;
};
