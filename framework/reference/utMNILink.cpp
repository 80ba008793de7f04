/*
 * Loads the two master index link libraries when first needed and calls into them. link marks the
 * library busy and loads it through loaded. It hands the library the opening window's handle
 * through SetAppHandle, then calls the link export with the texts as UTF-8 and a zeroed buffer,
 * and reads the chosen number back. A scope guard clears the busy flag and, when asked, unloads
 * the library, both when the call returns and when it throws. The free functions go through one
 * instance for the whole process.
 */
#include "framework/reference/utMNILink.h"

#include "framework/app/ApplicationForms.h"
#include "framework/reference/utLibPath.h"
#include "platform/system/Exceptions.h"

#include <QFileInfo>
#include <QLibrary>
#include <QScopeGuard>
#include <QWidget>
#include <cstring>
#include <vector>

namespace {

using SetAppHandleProc = void (*)(std::uintptr_t);
using LinkedProc = void (*)(const char *number, const char *userName, const char *caller, char *buffer);

// Far more than the 25 bytes a library may fill: one that writes past them cannot reach the heap.
constexpr std::size_t kBufferSize = 4096;

// Looks up an export by name. A missing one raises EEnvironmentError naming the export and the
// file, so callers never get a null function.
QFunctionPointer resolved(QLibrary &library, const char *exportName, const char *fileName)
{
    const QFunctionPointer function = library.resolve(exportName);
    if (!function)
        throw EEnvironmentError(QStringLiteral("%1 not found in %2. Ask your administrator to install it again.")
                                    .arg(QLatin1String(exportName), QLatin1String(fileName)));
    return function;
}

} // namespace

// Empty sources fall back to the program's own folder and window; tests pass their own. Each
// library starts unloaded and not busy.
TMasterIndexLibraries::TMasterIndexLibraries(FolderSource folder, WindowHandleSource windowHandle)
    : m_folder(folder ? std::move(folder) : FolderSource(GetLinkLibraryFolder))
    , m_windowHandle(windowHandle ? std::move(windowHandle) : WindowHandleSource(OpeningWindowHandle))
    , m_nameIndex{"NameIndexLink.so", "MasterNameIndex_Linked", nullptr}
    , m_businessIndex{"BusinessIndexLink.so", "MasterBusinessIndex_Linked", nullptr}
{
}

// The libraries stay loaded until the process ends: their windows' classes may outlive a call.
TMasterIndexLibraries::~TMasterIndexLibraries() = default;

QString TMasterIndexLibraries::LinkMasterNameIndex(const QString &number, const QString &userName,
                                                   const QString &caller, bool freeLibrary)
{
    return link(m_nameIndex, number, userName, caller, freeLibrary);
}

QString TMasterIndexLibraries::LinkMasterBusinessIndex(const QString &number, const QString &userName,
                                                       const QString &caller, bool freeLibrary)
{
    return link(m_businessIndex, number, userName, caller, freeLibrary);
}

// The busy check comes before any loading, so a reentrant call into the same library neither loads
// nor calls it again. The other library can still be used meanwhile.
QString TMasterIndexLibraries::link(LinkLibrary &library, const QString &number, const QString &userName,
                                    const QString &caller, bool freeLibrary)
{
    if (library.busy)
        return QString();
    library.busy = true;
    // Runs on every exit, including throws from loading or resolving, so the busy flag is always
    // cleared. With freeLibrary the library is unloaded and forgotten, and the next call loads it
    // again.
    const auto done = qScopeGuard([&library, freeLibrary] {
        if (freeLibrary && library.library) {
            library.library->unload();
            library.library.reset();
        }
        library.busy = false;
    });

    QLibrary &loadedLibrary = loaded(library);
    // Zero-filled, so the text read back ends at the first byte the library leaves at zero.
    std::vector<char> buffer(kBufferSize, '\0');
    const auto setAppHandle =
        reinterpret_cast<SetAppHandleProc>(resolved(loadedLibrary, "SetAppHandle", library.fileName));
    // Resolved and called before every link call, not only after loading, so the library gets the
    // window that is open now, or 0 when none has a handle.
    setAppHandle(m_windowHandle());
    const auto linked = reinterpret_cast<LinkedProc>(resolved(loadedLibrary, library.linkExport, library.fileName));
    // The temporary UTF-8 arrays live until the end of this full expression, so their pointers
    // stay valid for the whole call.
    linked(number.toUtf8().constData(), userName.toUtf8().constData(), caller.toUtf8().constData(), buffer.data());
    // strnlen stops at MaxNumberLength: a buffer holding 30 digits with no zero among its first 24
    // bytes gives the first 24.
    return QString::fromUtf8(buffer.data(), qsizetype(strnlen(buffer.data(), MaxNumberLength)));
}

// Returns the loaded library when there is one. Otherwise it first checks that the file exists, so
// the message says "not found" rather than reporting a load error. The QLibrary is kept only after
// load succeeds, so a failed attempt caches nothing and the next call tries again.
QLibrary &TMasterIndexLibraries::loaded(LinkLibrary &library)
{
    if (library.library)
        return *library.library;
    const QString path = m_folder() + QLatin1String(library.fileName);
    if (!QFileInfo(path).isFile())
        throw EEnvironmentError(QStringLiteral("%1 not found. Ask your administrator to install it.").arg(path));
    auto candidate = std::make_unique<QLibrary>(path);
    if (!candidate->load())
        throw EEnvironmentError(
            QStringLiteral("Error loading %1. Ask your administrator to install it again.").arg(path));
    library.library = std::move(candidate);
    return *library.library;
}

std::uintptr_t OpeningWindowHandle()
{
    const QWidget *window = applicationForms().OpeningWindow();
    // WA_WState_Created tells whether the native window exists; checking it first keeps winId from
    // creating one for a window that has none.
    if (!window || !window->testAttribute(Qt::WA_WState_Created))
        return 0;
    return std::uintptr_t(window->winId());
}

IMasterIndexLink &MasterIndexLink()
{
    // A function-local static is built on the first call, with initialization the language makes
    // thread-safe. It lives until the process ends, which keeps the libraries loaded.
    static TMasterIndexLibraries libraries;
    return libraries;
}

// Both free functions forward to the one instance for the whole process.
QString LinkMasterNameIndex(const QString &number, const QString &userName, const QString &caller, bool freeLibrary)
{
    return MasterIndexLink().LinkMasterNameIndex(number, userName, caller, freeLibrary);
}

QString LinkMasterBusinessIndex(const QString &number, const QString &userName, const QString &caller, bool freeLibrary)
{
    return MasterIndexLink().LinkMasterBusinessIndex(number, userName, caller, freeLibrary);
}
