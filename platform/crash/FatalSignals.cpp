/*
 * install() prepares everything the signal handler will use: an open crash file, a probe pipe, the
 * paths and an alternate stack. The handler then only writes to descriptors that are already open.
 * On a captured signal, handleFatalSignal appends the Signal, Registers, Stack, Context, Maps and
 * End sections. It then execs /proc/self/exe with the helper switch and the file path.
 * std::terminate appends a Terminate section and aborts, and the resulting SIGABRT goes through
 * the same handler. readCrashFile splits the finished file back into sections by their bracketed
 * header lines.
 */
#include "platform/crash/FatalSignals.h"

#include <QFile>
#include <QStringList>

#include <atomic>
#include <csignal>
#include <cstring>
#include <cxxabi.h>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <typeinfo>
#include <ucontext.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr int CapturedSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr size_t PathCapacity = 4096;
constexpr size_t ContextCapacity = 8192;

// Everything the handler needs, prepared before any crash.
int g_fd = -1;
int g_probePipe[2] = {-1, -1}; // reads code bytes without faulting: write() returns EFAULT instead
char g_filePath[PathCapacity];
char g_programPath[PathCapacity];
// Two buffers: setContext fills the one that is not current and then flips g_currentContext, so
// the handler never reads a half-copied text.
char g_contexts[2][ContextCapacity];
std::atomic<int> g_currentContext{0};
// Set by the first handler call; any later fault re-raises straight away.
std::atomic<bool> g_handling{false};
std::terminate_handler g_previousTerminate = nullptr;
// A separate stack, so the handler can still run when a stack overflow caused the SIGSEGV.
alignas(16) char g_alternateStack[64 * 1024];

// Loops over partial writes; an error or a zero-length write abandons the rest, since a crashing
// handler has nothing better to do.
void writeText(const char *text)
{
    size_t left = strlen(text);
    while (left > 0) {
        const ssize_t written = write(g_fd, text, left);
        if (written <= 0)
            return;
        text += written;
        left -= size_t(written);
    }
}

// Formats by hand rather than with printf, which a signal handler may not call. Digits are
// collected low nibble first and then reversed, e.g. 0x1a2 yields 2, a, 1 and prints "0x1a2"; 16
// digits cover 64 bits and leave room for the terminator.
void writeHex(unsigned long value)
{
    char buffer[19] = "0x";
    char digits[16];
    int count = 0;
    do {
        digits[count++] = "0123456789abcdef"[value & 0xf];
        value >>= 4;
    } while (value && count < 16);
    for (int i = 0; i < count; ++i)
        buffer[2 + i] = digits[count - 1 - i];
    buffer[2 + count] = '\0';
    writeText(buffer);
}

void writeDecimal(long value)
{
    char buffer[24];
    int position = 23;
    buffer[position] = '\0';
    const bool negative = value < 0;
    using Unsigned = unsigned long;
    // Negating in unsigned arithmetic also covers LONG_MIN, whose magnitude does not fit in long;
    // digits are then written backwards from the buffer's end.
    Unsigned magnitude = negative ? 0ul - Unsigned(value) : Unsigned(value);
    do {
        buffer[--position] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (negative)
        buffer[--position] = '-';
    writeText(buffer + position);
}

const char *signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

const char *signalMessage(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "Access violation (invalid memory reference)";
    case SIGBUS:
        return "Bus error (bad memory access)";
    case SIGILL:
        return "Illegal instruction";
    case SIGFPE:
        return "Arithmetic error";
    case SIGABRT:
        return "Abnormal termination";
    default:
        return "Fatal signal";
    }
}

// Yields 0 on other architectures, which also turns off the code-byte probe in writeRegisters.
unsigned long instructionPointer(const ucontext_t *context)
{
#if defined(__x86_64__)
    return (unsigned long)context->uc_mcontext.gregs[REG_RIP];
#elif defined(__aarch64__)
    return (unsigned long)context->uc_mcontext.pc;
#else
    (void)context;
    return 0;
#endif
}

void writeRegisters(const ucontext_t *context)
{
    writeText("[Registers]\n");
#if defined(__x86_64__)
    static const struct
    {
        const char *name;
        int index;
    } registers[] = {
        {"RAX", REG_RAX}, {"RBX", REG_RBX}, {"RCX", REG_RCX}, {"RDX", REG_RDX}, {"RSI", REG_RSI}, {"RDI", REG_RDI},
        {"RBP", REG_RBP}, {"RSP", REG_RSP}, {"R8", REG_R8},   {"R9", REG_R9},   {"R10", REG_R10}, {"R11", REG_R11},
        {"R12", REG_R12}, {"R13", REG_R13}, {"R14", REG_R14}, {"R15", REG_R15}, {"RIP", REG_RIP}, {"EFL", REG_EFL},
    };
    for (const auto &reg : registers) {
        writeText(reg.name);
        writeText(": ");
        writeHex((unsigned long)context->uc_mcontext.gregs[reg.index]);
        writeText("\n");
    }
#elif defined(__aarch64__)
    for (int i = 0; i < 31; ++i) {
        writeText("X");
        writeDecimal(i);
        writeText(": ");
        writeHex(context->uc_mcontext.regs[i]);
        writeText("\n");
    }
    writeText("SP: ");
    writeHex(context->uc_mcontext.sp);
    writeText("\nPC: ");
    writeHex(context->uc_mcontext.pc);
    writeText("\n");
#else
    (void)context;
#endif
    // The code bytes at the failing instruction, when that memory can be read.
    const unsigned long pc = instructionPointer(context);
    unsigned char bytes[16];
    // Writing from the instruction address into the pipe makes the kernel read that memory, so an
    // unmapped address fails with EFAULT instead of faulting again. The matching read empties the
    // pipe once more; a pc of 0 skips the probe.
    if (pc && write(g_probePipe[1], reinterpret_cast<const void *>(pc), sizeof bytes) == ssize_t(sizeof bytes)
        && read(g_probePipe[0], bytes, sizeof bytes) == ssize_t(sizeof bytes)) {
        writeText("Code bytes:");
        for (unsigned char byte : bytes) {
            const char text[4] = {' ', "0123456789abcdef"[byte >> 4], "0123456789abcdef"[byte & 0xf], '\0'};
            writeText(text);
        }
        writeText("\n");
    }
}

// Streams a file into the crash file using open, read and write only, and stops at the first short
// write.
void copyFile(const char *path)
{
    const int source = open(path, O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return;
    char buffer[4096];
    ssize_t count;
    while ((count = read(source, buffer, sizeof buffer)) > 0) {
        if (write(g_fd, buffer, size_t(count)) != count)
            break;
    }
    close(source);
}

void handleFatalSignal(int signal, siginfo_t *info, void *rawContext)
{
    // A second fault while handling goes to the default action (set by SA_RESETHAND).
    if (g_handling.exchange(true) || g_fd < 0) {
        // SA_RESETHAND has already restored the default action, so this raised signal ends the
        // process at the latest once the handler returns.
        raise(signal);
        return;
    }
    const auto *context = static_cast<const ucontext_t *>(rawContext);
    writeText("[Signal]\nSignal=");
    writeDecimal(signal);
    writeText("\nName=");
    writeText(signalName(signal));
    writeText("\nMessage=");
    writeText(signalMessage(signal));
    writeText("\nAddress=");
    writeHex(instructionPointer(context));
    writeText("\nFaultAddress=");
    // For memory faults this is the address that was accessed, which can differ from the
    // instruction address above.
    writeHex((unsigned long)info->si_addr);
    writeText("\n");
    writeRegisters(context);

    writeText("[Stack]\n");
    void *frames[64];
    // At most 64 frames; backtrace_symbols_fd writes straight to the descriptor instead of
    // allocating strings like backtrace_symbols.
    const int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, g_fd);

    writeText("[Context]\n");
    // Reads whichever buffer setContext published last.
    writeText(g_contexts[g_currentContext.load()]);
    writeText("\n[Maps]\n");
    copyFile("/proc/self/maps");
    writeText("[End]\n");
    // Puts the report on disk before the process image is replaced.
    fsync(g_fd);

    char helperSwitch[] = "--crash-helper";
    char *const arguments[] = {g_programPath, helperSwitch, g_filePath, nullptr};
    // Replaces the crashed process: the helper gets the program path, the switch and the
    // crash-file path, which helperFileArgument finds. The crash file is opened with O_CLOEXEC, so
    // its descriptor does not pass to the helper.
    execve("/proc/self/exe", arguments, environ);
    // The helper could not start: the default action ends the process.
    raise(signal);
}

void handleTerminate()
{
    if (g_fd >= 0) {
        writeText("[Terminate]\n");
        // Null when terminate was called without an active exception.
        if (const std::type_info *type = abi::__cxa_current_exception_type()) {
            writeText("Type=");
            int status = 0;
            // __cxa_demangle allocates the readable name; when status is not 0, the mangled name
            // is written instead.
            char *readable = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
            writeText(status == 0 && readable ? readable : type->name());
            free(readable);
            writeText("\n");
            try {
                // Rethrowing is the only way to reach what(); exceptions that are not
                // std::exception add no Message line.
                std::rethrow_exception(std::current_exception());
            } catch (const std::exception &error) {
                writeText("Message=");
                writeText(error.what());
                writeText("\n");
            } catch (...) {
            }
        } else {
            writeText("Type=std::terminate\n");
        }
    }
    // abort raises SIGABRT, which the installed signal handler then records and turns into a
    // helper launch.
    abort();
}

// Cuts paths longer than PathCapacity - 1 bytes so the buffer always ends in a terminator.
void copyPath(char *target, const QByteArray &path)
{
    const size_t length = qMin(size_t(path.size()), PathCapacity - 1);
    memcpy(target, path.constData(), length);
    target[length] = '\0';
}

void closeFiles()
{
    if (g_fd >= 0)
        close(g_fd);
    g_fd = -1;
    for (int &end : g_probePipe) {
        if (end >= 0)
            close(end);
        end = -1;
    }
}

} // namespace

namespace FatalSignals {

void install(const QString &crashFilePath, const QByteArray &header)
{
    // Undoes an earlier install first, which also deletes its crash file.
    uninstall();
    const QByteArray path = QFile::encodeName(crashFilePath);
    // A file planted under the name (a link to another file, say) is replaced, never written through.
    unlink(path.constData());
    // O_EXCL with O_NOFOLLOW fails if anything reappears under the name after the unlink; on
    // failure nothing is installed and isInstalled() stays false.
    g_fd = open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_APPEND | O_CLOEXEC, 0600);
    if (g_fd < 0)
        return;
    // Non-blocking, so a probe write can never block inside the handler.
    if (pipe2(g_probePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        closeFiles();
        return;
    }
    copyPath(g_filePath, path);
    // Resolved now, because the handler cannot call Qt; the path becomes the helper's argv[0].
    copyPath(g_programPath, QFile::encodeName(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))));
    writeText("[Application]\n");
    writeText(header.constData());
    writeText("\n");
    // Both context buffers start empty, so a crash before any setContext writes an empty Context
    // section.
    g_contexts[0][0] = g_contexts[1][0] = '\0';

    // backtrace() loads its unwinder on first use; do that now, not inside the handler.
    void *frames[2];
    backtrace(frames, 2);

    stack_t alternate{};
    alternate.ss_sp = g_alternateStack;
    alternate.ss_size = sizeof g_alternateStack;
    sigaltstack(&alternate, nullptr);

    struct sigaction action
    { };
    action.sa_sigaction = handleFatalSignal;
    // SA_RESETHAND restores the default action on entry, so a fault inside the handler, or its
    // final raise, is fatal instead of recursing.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : CapturedSignals)
        sigaction(signal, &action, nullptr);
    // Keeps the previous terminate handler for uninstall to restore.
    g_previousTerminate = std::set_terminate(handleTerminate);
}

void uninstall()
{
    if (g_fd < 0)
        return;
    for (int signal : CapturedSignals)
        ::signal(signal, SIG_DFL);
    std::set_terminate(g_previousTerminate);
    closeFiles();
    // Capture that is uninstalled leaves no crash file behind.
    unlink(g_filePath);
    g_filePath[0] = '\0';
}

bool isInstalled()
{
    return g_fd >= 0;
}

QString crashFilePath()
{
    return g_fd >= 0 ? QFile::decodeName(g_filePath) : QString();
}

void setContext(const QByteArray &text)
{
    // Writes into the spare buffer and only then publishes it with the atomic store, so a crash in
    // the middle of the copy still reads the previous complete text; text beyond 8191 bytes is cut
    // off.
    const int next = 1 - g_currentContext.load();
    const size_t length = qMin(size_t(text.size()), ContextCapacity - 1);
    memcpy(g_contexts[next], text.constData(), length);
    g_contexts[next][length] = '\0';
    g_currentContext.store(next);
}

QString helperFileArgument(int argc, char **argv)
{
    // Scans from argv[1] and needs a value after the switch, so a switch given as the last
    // argument yields an empty string.
    for (int i = 1; i + 1 < argc; ++i) {
        if (strcmp(argv[i], HelperSwitch) == 0)
            return QFile::decodeName(argv[i + 1]);
    }
    return {};
}

QMap<QString, QString> readCrashFile(const QString &path)
{
    QFile file(path);
    QMap<QString, QString> sections;
    if (!file.open(QIODevice::ReadOnly))
        return sections;
    QString current;
    const QStringList lines = QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // A header is a whole line in brackets with no space: "[Stack]" opens section Stack, while
        // a bracketed line that contains a space stays text.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')) && !line.contains(QLatin1Char(' '))) {
            current = line.mid(1, line.size() - 2);
            continue;
        }
        // Lines before the first header are dropped; every kept line gets its newline back, and a
        // repeated section name appends to the earlier text.
        if (!current.isEmpty())
            sections[current] += line + QLatin1Char('\n');
    }
    return sections;
}

} // namespace FatalSignals
