#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Capture of fatal signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) and std::terminate.
// The handler runs on an alternate stack and uses only async-signal-safe calls: it appends the
// signal, registers, code bytes, stack, the last context snapshot and the memory map to a file
// opened beforehand, then re-executes the program as `<program> --crash-helper <file>`, which
// shows the crash dialog and sends the report.
namespace FatalSignals {

inline constexpr const char *HelperSwitch = "--crash-helper";

// Opens (truncates) the crash file, writes the header and installs the handlers. Installing
// again moves capture to the new file.
void install(const QString &crashFilePath, const QByteArray &header);
// Restores the default handlers, closes and deletes the crash file.
void uninstall();
bool isInstalled();
QString crashFilePath();

// The text written with a crash as its "[Context]" section (active window, custom fields).
// Called from the user-interface thread whenever that changes; safe against a crash meanwhile.
void setContext(const QByteArray &text);

// The crash file named after the helper switch, or empty when the program runs normally.
QString helperFileArgument(int argc, char **argv);

// A crash file read back: section name -> text ("Application", "Signal", "Registers",
// "Stack", "Context", "Maps", "Terminate").
QMap<QString, QString> readCrashFile(const QString &path);

} // namespace FatalSignals
