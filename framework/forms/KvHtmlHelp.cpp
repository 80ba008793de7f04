/*
 * Opens an application's help file through a replaceable viewer. A CHM file that lies on a network
 * file system is first copied into a per-user private temporary folder, and the copy is opened.
 * One help object is kept in g_help by the initialisation functions, and ApplicationHelpCommand
 * hands each help request to its ApplicationOnHelp, which maps the command and calls
 * OpenHTMLHelpFile. Each copy is remembered in slTempFiles with its viewer window handle and
 * reused while the copy exists; when the help object is destroyed its window is closed and the
 * copy deleted.
 */
#include "framework/forms/KvHtmlHelp.h"

#include "platform/system/MountTable.h"
#include "platform/widgets/MessageBoxes.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 CopyBlockSize = 4096;

// Owns the installed help object; replacing or resetting it runs the destructor, which closes the
// viewers and deletes the copies of the previous object.
std::unique_ptr<TKvHtmlHelp> g_help;
QString g_applicationHelpFile;

QString privateTempFolder()
{
    // The user's id in the name gives each user a folder of their own, e.g. uid 1000 gives
    // "<temp>/tamorix-help-1000".
    return QDir::tempPath() + QStringLiteral("/tamorix-help-%1").arg(getuid());
}

void showHelpError(const QString &message)
{
    MessageBoxes::error(nullptr, QApplication::applicationName(), message);
}

// A shared temporary area lets anyone create the folder first: copies go only into a real folder
// of this user that nobody else may write to.
bool isPrivateFolder(const QString &path)
{
    struct stat info
    { };
    // lstat does not follow a symbolic link, so a link to a folder fails S_ISDIR and is refused as
    // well.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid()
           && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool hasExtension(const QString &fileName, const QLatin1String &upperExtension)
{
    // Compared in upper case, so "guide.chm" and "GUIDE.CHM" both match ".CHM".
    return fileName.toUpper().endsWith(upperExtension);
}

} // namespace

quintptr DesktopHelpViewer::open(QWidget *, const QString &fileName, int, quintptr)
{
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(fileName))) {
        showHelpError(QStringLiteral("No program on this computer is set up to show the help file %1.")
                          .arg(QDir::toNativeSeparators(fileName)));
    }
    // The desktop gives no handle for the viewer's window, so close() has nothing to act on later.
    return 0;
}

void DesktopHelpViewer::close(quintptr) { }

TKvTempHelpInfo::TKvTempHelpInfo(const QString &tempHelpFileName, quintptr helpWindowHandle)
    : TempFileName(tempHelpFileName)
    , HelpWindowHandle(helpWindowHandle)
{
}

TKvHtmlHelp::TKvHtmlHelp()
    : TKvHtmlHelp(Environment{std::make_unique<DesktopHelpViewer>(),
                              [](const QString &path) { return MountTable::current().isOnNetworkFileSystem(path); },
                              privateTempFolder()})
{
}

TKvHtmlHelp::TKvHtmlHelp(Environment environment)
    : m_env(std::move(environment))
{
}

TKvHtmlHelp::~TKvHtmlHelp()
{
    // Every window is closed before any copy is deleted, so no copy is removed while a viewer
    // still shows it.
    for (const Entry &entry : slTempFiles)
        m_env.viewer->close(entry.info->HelpWindowHandle);
    for (const Entry &entry : slTempFiles)
        QFile::remove(entry.info->TempFileName);
}

bool TKvHtmlHelp::ApplicationOnHelp(int command, quintptr data, bool &callHelp)
{
    const QString helpFile = ApplicationHelpFile();
    if (hasExtension(helpFile, QLatin1String(".HLP"))) {
        callHelp = true;
        return true;
    }
    callHelp = false;
    // HELP_CONTEXT shows a topic; any other command, such as HELP_CONTENTS, shows the table of
    // contents.
    const int htmlCommand = command == HELP_CONTEXT ? HH_DISPLAY_TOPIC : HH_DISPLAY_TOC;
    OpenHTMLHelpFile(QApplication::activeWindow(), helpFile, htmlCommand, data);
    return true;
}

void TKvHtmlHelp::OpenHTMLHelpFile(QWidget *owner, const QString &helpFileName, int command, quintptr data)
{
    // The absolute path is the key of slTempFiles, so a relative name and an absolute name of one
    // file share one copy.
    const QString name = QFileInfo(helpFileName).absoluteFilePath();
    if (!QFileInfo(name).isFile()) {
        const QFileInfo file(name);
        showHelpError(QStringLiteral("The help file %1 is not installed in the help folder %2.")
                          .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath())));
        return;
    }

    auto entry = findEntry(name);
    if (entry != slTempFiles.end()) {
        // A copy removed from outside drops its entry, and the file is copied again below.
        if (QFileInfo::exists(entry->info->TempFileName)) {
            entry->info->HelpWindowHandle = m_env.viewer->open(owner, entry->info->TempFileName, command, data);
            return;
        }
        slTempFiles.erase(entry);
    }

    if (shouldCopy(name)) {
        QDir().mkpath(m_env.tempFolder);
        // mkpath leaves an existing folder as it is; the permissions narrow it to the owner, and
        // isPrivateFolder below still checks the result before any copy is made.
        QFile::setPermissions(m_env.tempFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString copy = freeCopyName(name);
        // When the folder is not private or the copy fails, control falls through and the original
        // is opened in place.
        if (isPrivateFolder(m_env.tempFolder) && CopyHelpFile(name, copy) == 0) {
            const quintptr handle = m_env.viewer->open(owner, copy, command, data);
            slTempFiles.push_back({name, std::make_unique<TKvTempHelpInfo>(copy, handle)});
            return;
        }
    }
    // Opened in place, with no owner and without an entry, so the destructor neither closes nor
    // deletes anything for it.
    m_env.viewer->open(nullptr, name, command, data);
}

QString TKvHtmlHelp::tempFileFor(const QString &helpFileName) const
{
    const QString name = QFileInfo(helpFileName).absoluteFilePath();
    for (const Entry &entry : slTempFiles) {
        if (entry.helpFileName == name)
            return entry.info->TempFileName;
    }
    return QString();
}

// Compares the exact string, so callers pass the absolute path, as OpenHTMLHelpFile does.
std::vector<TKvHtmlHelp::Entry>::iterator TKvHtmlHelp::findEntry(const QString &helpFileName)
{
    return std::find_if(slTempFiles.begin(), slTempFiles.end(),
                        [&](const Entry &entry) { return entry.helpFileName == helpFileName; });
}

bool TKvHtmlHelp::shouldCopy(const QString &helpFileName) const
{
    // Only CHM files are copied; any other file, or a CHM file on a local disk, is opened where it
    // lies.
    return hasExtension(helpFileName, QLatin1String(".CHM")) && m_env.isOnNetworkFileSystem(helpFileName);
}

// The file's own name in the temporary folder; when taken, the name with its extension replaced
// by 0, 1, 2 ... and ".CHM".
QString TKvHtmlHelp::freeCopyName(const QString &helpFileName) const
{
    const QFileInfo info(helpFileName);
    const QString folder = m_env.tempFolder + QLatin1Char('/');
    QString candidate = folder + info.fileName();
    // E.g. when "Guide.chm" is taken, the candidates are "Guide0.CHM", "Guide1.CHM" and so on,
    // until one does not exist.
    for (int counter = 0; QFileInfo::exists(candidate); ++counter)
        candidate = folder + info.completeBaseName() + QString::number(counter) + QStringLiteral(".CHM");
    return candidate;
}

int TKvHtmlHelp::CopyHelpFile(const QString &source, const QString &destination)
{
    const QFileInfo sourceInfo(source);
    QFile in(source);
    if (!sourceInfo.exists() || !in.open(QIODevice::ReadOnly))
        return 1;
    // Writing under a side name leaves the destination untouched until the copy is complete.
    const QString partial = destination + QStringLiteral(".part");
    QFile::remove(partial); // a leftover, or a link planted to have another file overwritten
    QFile out(partial);
    // NewOnly fails when the name exists again after the removal above, instead of writing through
    // it.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return 2;

    auto fail = [&](int result) {
        out.close();
        QFile::remove(partial);
        return result;
    };

    // E.g. a 10000-byte source is read as 4096, 4096 and 1808 bytes; an empty block then ends the
    // loop, with copied equal to the size.
    qint64 copied = 0;
    QByteArray block;
    while (true) {
        block = in.read(CopyBlockSize);
        // An empty block is the end of the file unless the device reports an error.
        if (block.isEmpty() && in.error() != QFileDevice::NoError)
            return fail(3);
        if (block.isEmpty())
            break;
        if (out.write(block) != block.size())
            return fail(4);
        copied += block.size();
    }
    if (copied != sourceInfo.size() || !out.flush())
        return fail(4);
    if (!sourceInfo.lastModified().isValid()
        || !out.setFileTime(sourceInfo.lastModified(), QFileDevice::FileModificationTime))
        return fail(5);
    out.close();
    out.setPermissions(sourceInfo.permissions() | QFile::WriteOwner | QFile::ReadOwner);
    // The old destination is removed first, so the rename does not fail on an existing name.
    QFile::remove(destination);
    if (!QFile::rename(partial, destination)) {
        QFile::remove(partial);
        return 2;
    }
    return 0;
}

void SetApplicationHelpFile(const QString &fileName)
{
    g_applicationHelpFile = fileName;
}

QString ApplicationHelpFile()
{
    return g_applicationHelpFile;
}

bool ApplicationHelpCommand(int command, quintptr data)
{
    if (!g_help)
        return false;
    bool callHelp = false;
    g_help->ApplicationOnHelp(command, data, callHelp);
    // When callHelp is true, the request is left to a default handler, so it is reported as not
    // handled.
    return !callHelp;
}

void KvHtmlHelpInitialization()
{
    // A second call keeps the object that is already installed.
    if (!g_help)
        g_help = std::make_unique<TKvHtmlHelp>();
}

void KvHtmlHelpInitialization(std::unique_ptr<TKvHtmlHelp> help)
{
    g_help = std::move(help);
}

void KvHtmlHelpFinalization()
{
    g_help.reset();
}

TKvHtmlHelp *KvHtmlHelpInstance()
{
    return g_help.get();
}
