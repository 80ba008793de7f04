/*
 * Drives scanners through the SANE C interface. The interface is loaded at run time from a shared
 * library with QLibrary, so the program still runs where SANE is missing, and Api holds the
 * resolved entry points. SaneScanner initialises SANE once, lists the devices and opens a handle
 * wrapped in SaneSource. SaneSource reads and sets options by name and scans a page by repeating
 * start, get parameters and read for each frame until the last one, joining the frames in a
 * ScanFrameAssembler. cancel() may come from another thread: m_cancelled is atomic, and a mutex
 * makes sane_cancel run once per scan, not sooner than SettleMilliseconds after the start when the
 * scan did not complete. Failures throw ScannerError; a cancelled scan returns a null image.
 */
#include "platform/capture/SaneScanner.h"

#include "platform/capture/ScanFrameAssembler.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>
#include <atomic>
#include <mutex>
#include <sane/sane.h>

// Each pointer has the signature of the SANE function that loadApi resolves into it.
struct SaneScanner::Api
{
    SANE_Status (*init)(SANE_Int *, SANE_Auth_Callback) = nullptr;
    void (*exit)() = nullptr;
    SANE_Status (*getDevices)(const SANE_Device ***, SANE_Bool) = nullptr;
    SANE_Status (*open)(SANE_String_Const, SANE_Handle *) = nullptr;
    void (*close)(SANE_Handle) = nullptr;
    const SANE_Option_Descriptor *(*getOptionDescriptor)(SANE_Handle, SANE_Int) = nullptr;
    SANE_Status (*controlOption)(SANE_Handle, SANE_Int, SANE_Action, void *, SANE_Int *) = nullptr;
    SANE_Status (*getParameters)(SANE_Handle, SANE_Parameters *) = nullptr;
    SANE_Status (*start)(SANE_Handle) = nullptr;
    SANE_Status (*read)(SANE_Handle, SANE_Byte *, SANE_Int, SANE_Int *) = nullptr;
    void (*cancel)(SANE_Handle) = nullptr;
    SANE_String_Const (*strstatus)(SANE_Status) = nullptr;

    // SANE's status texts are read in the local 8-bit encoding.
    QString statusText(SANE_Status status) const { return QString::fromLocal8Bit(strstatus(status)); }
};

namespace {

// How long a scan that did not complete runs before it is cancelled, and how long the last byte
// of a frame waits after the others.
constexpr qint64 SettleMilliseconds = 500;
constexpr unsigned long TailSettleMilliseconds = 50;

template<typename Function>
bool resolve(QLibrary &library, const char *symbol, Function &function)
{
    // QLibrary::resolve gives an untyped function pointer; the cast gives it the member's
    // signature.
    function = reinterpret_cast<Function>(library.resolve(symbol));
    return function != nullptr;
}

std::unique_ptr<SaneScanner::Api> loadApi(QLibrary &library)
{
    // A library that does not load leaves no Api, so isInstalled() is false.
    if (!library.load())
        return nullptr;
    auto api = std::make_unique<SaneScanner::Api>();
    // The && chain stops at the first missing symbol, and the whole table is then dropped, so a
    // partly resolved Api is never used.
    const bool complete = resolve(library, "sane_init", api->init) && resolve(library, "sane_exit", api->exit)
                          && resolve(library, "sane_get_devices", api->getDevices)
                          && resolve(library, "sane_open", api->open) && resolve(library, "sane_close", api->close)
                          && resolve(library, "sane_get_option_descriptor", api->getOptionDescriptor)
                          && resolve(library, "sane_control_option", api->controlOption)
                          && resolve(library, "sane_get_parameters", api->getParameters)
                          && resolve(library, "sane_start", api->start) && resolve(library, "sane_read", api->read)
                          && resolve(library, "sane_cancel", api->cancel)
                          && resolve(library, "sane_strstatus", api->strstatus);
    return complete ? std::move(api) : nullptr;
}

// Three-pass scanners deliver Red, Green and Blue as separate frames of one page; single-pass ones
// deliver Gray or RGB.
ScanFrameAssembler::Frame frameOf(const SANE_Parameters &parameters)
{
    ScanFrameAssembler::Format format;
    switch (parameters.format) {
    case SANE_FRAME_GRAY:
        format = ScanFrameAssembler::Format::Gray;
        break;
    case SANE_FRAME_RGB:
        format = ScanFrameAssembler::Format::RGB;
        break;
    case SANE_FRAME_RED:
        format = ScanFrameAssembler::Format::Red;
        break;
    case SANE_FRAME_GREEN:
        format = ScanFrameAssembler::Format::Green;
        break;
    case SANE_FRAME_BLUE:
        format = ScanFrameAssembler::Format::Blue;
        break;
    default:
        throw ScannerError(
            QStringLiteral("The scanner delivers frames of an unknown kind (%1).").arg(parameters.format));
    }
    // lines may be -1 when the height is not known in advance; readFrame then reads to the end of
    // the frame without a size.
    return {format, parameters.bytes_per_line, parameters.pixels_per_line, parameters.lines, parameters.depth};
}

QVariant wordValue(SANE_Value_Type type, SANE_Word word)
{
    switch (type) {
    case SANE_TYPE_BOOL:
        // Fixed values are 16.16: a word of 98304 becomes 1.5.
        return QVariant(word != SANE_FALSE);
    case SANE_TYPE_FIXED:
        return QVariant(SANE_UNFIX(word));
    default:
        return QVariant(int(word));
    }
}

// An opened device; every call but cancel() on one thread at a time.
class SaneSource : public ScannerSource
{
public:
    // m_api refers into the SaneScanner's Api, so a source must not outlive the scanner that
    // opened it. The handle is closed by the destructor.
    SaneSource(const SaneScanner::Api &api, SANE_Handle handle, QString name)
        : m_api(api)
        , m_handle(handle)
        , m_name(std::move(name))
    {
    }
    ~SaneSource() override { m_api.close(m_handle); }

    std::optional<ScannerOption> option(const QString &name) override
    {
        // Unknown and inactive options alike give no option.
        const int index = indexOf(name);
        if (index < 0)
            return std::nullopt;
        const SANE_Option_Descriptor *descriptor = m_api.getOptionDescriptor(m_handle, index);
        ScannerOption option;
        option.name = name;
        option.title = QString::fromUtf8(descriptor->title);
        option.value = currentValue(index, *descriptor);
        switch (descriptor->constraint_type) {
        case SANE_CONSTRAINT_STRING_LIST:
            // The string list ends with a null pointer.
            for (const SANE_String_Const *item = descriptor->constraint.string_list; *item; ++item)
                option.choices.append(QString::fromUtf8(*item));
            break;
        case SANE_CONSTRAINT_WORD_LIST:
            // word_list[0] holds the count: {3, 75, 150, 300} gives the choices 75, 150 and 300.
            for (SANE_Int i = 1; i <= descriptor->constraint.word_list[0]; ++i)
                option.choices.append(wordValue(descriptor->type, descriptor->constraint.word_list[i]));
            break;
        case SANE_CONSTRAINT_RANGE:
            // Only the bounds of a range are kept, as doubles.
            option.minimum = wordValue(descriptor->type, descriptor->constraint.range->min).toDouble();
            option.maximum = wordValue(descriptor->type, descriptor->constraint.range->max).toDouble();
            break;
        default:
            break;
        }
        return option;
    }

    void setOption(const QString &name, const QVariant &value) override
    {
        const int index = indexOf(name);
        const SANE_Option_Descriptor *descriptor = index < 0 ? nullptr : m_api.getOptionDescriptor(m_handle, index);
        if (!descriptor || !SANE_OPTION_IS_SETTABLE(descriptor->cap))
            throw ScannerError(QStringLiteral("The scanner \"%1\" has no option \"%2\" to set.").arg(m_name, name));
        SANE_Status status;
        SANE_Int info = 0;
        if (descriptor->type == SANE_TYPE_STRING) {
            QByteArray text = value.toString().toUtf8();
            // size counts the terminating zero: a size of 8 takes at most 7 bytes. The resize pads
            // the rest with zeros.
            if (text.size() >= descriptor->size)
                throw ScannerError(
                    QStringLiteral("The value \"%1\" is too long for the option \"%2\".").arg(value.toString(), name));
            text.resize(descriptor->size, '\0');
            status = m_api.controlOption(m_handle, index, SANE_ACTION_SET_VALUE, text.data(), &info);
        } else if (descriptor->size == sizeof(SANE_Word) && descriptor->type != SANE_TYPE_BUTTON
                   && descriptor->type != SANE_TYPE_GROUP) {
            // 300.0 for a fixed option becomes 300 × 65536.
            SANE_Word word = descriptor->type == SANE_TYPE_FIXED  ? SANE_FIX(value.toDouble())
                             : descriptor->type == SANE_TYPE_BOOL ? (value.toBool() ? SANE_TRUE : SANE_FALSE)
                                                                  : SANE_Word(value.toInt());
            status = m_api.controlOption(m_handle, index, SANE_ACTION_SET_VALUE, &word, &info);
        } else {
            throw ScannerError(QStringLiteral("The option \"%1\" does not take a single value.").arg(name));
        }
        if (status != SANE_STATUS_GOOD)
            throw ScannerError(QStringLiteral("The scanner \"%1\" refused %2 = \"%3\": %4.")
                                   .arg(m_name, name, value.toString(), m_api.statusText(status)));
    }

    QImage scanPage() override
    {
        // Each scan starts uncancelled, so a cancel of an earlier scan does not stop this one.
        m_cancelled = false;
        // However the scan ends, the scanner stops: one page per scan, also from a feeder.
        bool complete = false;
        // The guard runs on every return and on a throw. complete is set only after the last
        // frame, so any other exit counts as an incomplete scan.
        const auto stop = qScopeGuard([&] { endScan(complete); });

        ScanFrameAssembler assembler;
        for (;;) {
            // started() records the start even when sane_start failed, so the guard still calls
            // sane_cancel for it.
            if (m_cancelled || !started(m_api.start(m_handle)))
                return {};
            SANE_Parameters parameters{};
            if (!check(m_api.getParameters(m_handle, &parameters)))
                return {};
            assembler.beginFrame(frameOf(parameters));
            if (!readFrame(assembler, parameters))
                return {};
            // A three-pass scan goes round this loop three times; parameters.last_frame is set
            // only on the blue frame.
            if (parameters.last_frame)
                break;
        }
        complete = true;
        return assembler.image();
    }

    void cancel() override
    {
        // The flag is set before the lock is taken, so the scanning thread's next check already
        // sees the cancel.
        m_cancelled = true;
        endScan(false);
    }

private:
    bool started(SANE_Status status)
    {
        {
            // The start time is set under the same mutex that endScan reads it under.
            const std::lock_guard lock(m_scanMutex);
            m_scanning = true;
            m_started.start();
        }
        return check(status);
    }

    // sane_cancel, once a scan, from whichever thread comes first. Back ends on SANE's thread
    // helper end their reader thread in it by asynchronous cancellation: a reader stopped inside
    // malloc, as it is in its first moments, leaves the allocator locked and sane_cancel waiting
    // for ever. So a scan that did not complete is cancelled no sooner than SettleMilliseconds
    // after its start.
    void endScan(bool complete)
    {
        // Whichever of cancel() and the scope guard takes the lock first calls sane_cancel; the
        // other finds m_scanning false and returns.
        const std::lock_guard lock(m_scanMutex);
        if (!m_scanning)
            return;
        if (!complete) {
            // Cancelled 120 ms after the start, it sleeps 380 ms; after 700 ms it does not wait.
            // The sleep holds the lock, so the other caller waits as well.
            const qint64 early = SettleMilliseconds - m_started.elapsed();
            if (early > 0)
                QThread::msleep(static_cast<unsigned long>(early));
        }
        m_api.cancel(m_handle);
        m_scanning = false;
    }

    // False when the scan was cancelled; raises on every other failure.
    bool check(SANE_Status status) const
    {
        // Once cancel() has run, any status, even a good one, ends the scan quietly.
        if (status == SANE_STATUS_CANCELLED || m_cancelled)
            return false;
        if (status != SANE_STATUS_GOOD)
            throw ScannerError(QStringLiteral("The scanner \"%1\" failed: %2.").arg(m_name, m_api.statusText(status)));
        return true;
    }

    // A frame of known size has its last byte read on its own, TailSettleMilliseconds after the
    // rest: back ends that end their reader thread as the last byte is read (see endScan) then
    // find it past its last write and the free that follows.
    bool readFrame(ScanFrameAssembler &assembler, const SANE_Parameters &parameters) const
    {
        // 1000 lines of 2400 bytes give 2,400,000 bytes. An unknown height gives -1, so rest stays
        // negative and no byte is held back.
        const qint64 size = parameters.lines > 0 ? qint64(parameters.lines) * parameters.bytes_per_line : -1;
        qint64 received = 0;
        QByteArray buffer(65536, Qt::Uninitialized);
        for (;;) {
            qint64 wanted = buffer.size();
            const qint64 rest = size - received;
            // With 100 bytes left, 99 are asked for; the last byte comes alone, after the pause.
            if (rest > 1)
                wanted = qMin(wanted, rest - 1);
            else if (rest == 1)
                QThread::msleep(TailSettleMilliseconds);
            SANE_Int length = 0;
            const SANE_Status status =
                m_api.read(m_handle, reinterpret_cast<SANE_Byte *>(buffer.data()), SANE_Int(wanted), &length);
            // EOF ends the frame; a cancel that came meanwhile still makes the scan fail.
            if (status == SANE_STATUS_EOF)
                return !m_cancelled;
            if (!check(status))
                return false;
            assembler.append(QByteArrayView(buffer.constData(), length));
            received += length;
        }
    }

    int indexOf(const QString &name) const
    {
        SANE_Int count = 0;
        // Option 0 holds the number of options, so names are searched from index 1.
        if (m_api.controlOption(m_handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
            return -1;
        const QByteArray wanted = name.toUtf8();
        for (SANE_Int index = 1; index < count; ++index) {
            const SANE_Option_Descriptor *descriptor = m_api.getOptionDescriptor(m_handle, index);
            // The first option with the name decides: when it is inactive, the name counts as not
            // found.
            if (descriptor && descriptor->name && wanted == descriptor->name)
                return SANE_OPTION_IS_ACTIVE(descriptor->cap) ? index : -1;
        }
        return -1;
    }

    QVariant currentValue(int index, const SANE_Option_Descriptor &descriptor) const
    {
        // The buffer is zero-filled and at least one word long, so a word read always has room and
        // a string read stays terminated.
        QByteArray value(qMax<SANE_Int>(descriptor.size, sizeof(SANE_Word)), '\0');
        if (descriptor.type == SANE_TYPE_BUTTON || descriptor.type == SANE_TYPE_GROUP
            || m_api.controlOption(m_handle, index, SANE_ACTION_GET_VALUE, value.data(), nullptr) != SANE_STATUS_GOOD)
            return {};
        if (descriptor.type == SANE_TYPE_STRING)
            return QString::fromUtf8(value.constData());
        // A word option is read from its first word; for an array of words, only the first element
        // is returned.
        return wordValue(descriptor.type, *reinterpret_cast<const SANE_Word *>(value.constData()));
    }

    const SaneScanner::Api &m_api;
    SANE_Handle m_handle;
    QString m_name;
    std::atomic_bool m_cancelled = false;
    std::mutex m_scanMutex;
    bool m_scanning = false; // sane_start called, sane_cancel not yet
    QElapsedTimer m_started;
};

} // namespace

SaneScanner::SaneScanner(const QString &libraryName)
    : m_library(libraryName, 1)
    , m_api(loadApi(m_library))
{
    if (m_api) {
        SANE_Int version = 0;
        // The status is kept so that checkStarted can report why SANE did not start; exit() is
        // called only after a good init.
        m_initStatus = m_api->init(&version, nullptr);
    }
}

// The library stays loaded: back ends that SANE loaded may have left handlers behind.
SaneScanner::~SaneScanner()
{
    if (m_api && m_initStatus == SANE_STATUS_GOOD)
        m_api->exit();
}

bool SaneScanner::isInstalled() const
{
    return m_api != nullptr;
}

void SaneScanner::checkStarted() const
{
    // Each call that talks to SANE goes through this check first.
    if (!m_api)
        throw ScannerError(QStringLiteral("SANE is not installed."));
    if (m_initStatus != SANE_STATUS_GOOD)
        throw ScannerError(
            QStringLiteral("SANE could not start: %1.").arg(m_api->statusText(SANE_Status(m_initStatus))));
}

QList<ScannerDevice> SaneScanner::devices()
{
    checkStarted();
    const SANE_Device **list = nullptr;
    // SANE_FALSE asks for network scanners as well as local ones.
    const SANE_Status status = m_api->getDevices(&list, SANE_FALSE);
    if (status != SANE_STATUS_GOOD)
        throw ScannerError(QStringLiteral("SANE could not list the scanners: %1.").arg(m_api->statusText(status)));
    QList<ScannerDevice> found;
    // The list belongs to SANE and ends with a null entry; an empty list gives no devices.
    for (; list && *list; ++list)
        found.append(
            {QString::fromUtf8((*list)->name), QString::fromUtf8((*list)->vendor), QString::fromUtf8((*list)->model)});
    return found;
}

std::unique_ptr<ScannerSource> SaneScanner::open(const QString &name)
{
    checkStarted();
    SANE_Handle handle = nullptr;
    const SANE_Status status = m_api->open(name.toUtf8().constData(), &handle);
    if (status != SANE_STATUS_GOOD)
        throw ScannerError(
            QStringLiteral("The scanner \"%1\" could not be opened: %2.").arg(name, m_api->statusText(status)));
    // The source keeps a reference to *m_api, so this scanner must outlive it.
    return std::make_unique<SaneSource>(*m_api, handle, name);
}
