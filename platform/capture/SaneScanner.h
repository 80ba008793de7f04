#pragma once

#include "platform/capture/Scanner.h"

#include <QLibrary>
#include <memory>

// The scanners that SANE offers. The library is loaded when the object is made (the program
// runs without it: isInstalled() is then false), and SANE is started then (sane_init, which reads
// the back ends' configuration, dll.conf, from SANE_CONFIG_DIR or the system's folder) and ended
// when it is destroyed (sane_exit). SANE is global to the process: one SaneScanner at a time, and
// its sources are closed before it goes. A scan that does not complete is cancelled no sooner
// than half a second after it started, and a frame's last byte is read 50 ms after the rest:
// back ends that end their reader thread abruptly could otherwise catch it holding the C
// library's memory lock.
class SaneScanner : public Scanner
{
public:
    // The library by name and major version ("sane", 1: libsane.so.1).
    explicit SaneScanner(const QString &libraryName = QStringLiteral("sane"));
    ~SaneScanner() override;
    SaneScanner(const SaneScanner &) = delete;
    SaneScanner &operator=(const SaneScanner &) = delete;

    bool isInstalled() const override;
    QList<ScannerDevice> devices() override;
    std::unique_ptr<ScannerSource> open(const QString &name) override;

    // SANE's entry points, resolved from the library.
    struct Api;

private:
    void checkStarted() const;

    QLibrary m_library;
    std::unique_ptr<Api> m_api; // null when the library or one of its entry points is missing
    int m_initStatus = 0;
};
