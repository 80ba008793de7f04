#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

// Shows a help file. The desktop's associated viewer in the program; a fake in tests.
class HelpViewer
{
public:
    virtual ~HelpViewer() = default;
    // Opens the file; returns a handle of the viewer's window, 0 when the viewer cannot be reached.
    virtual quintptr open(QWidget *owner, const QString &fileName, int command, quintptr data) = 0;
    // Closes a window opened by open(); a handle of 0 is ignored.
    virtual void close(quintptr windowHandle) = 0;
};

// Opens the file with the desktop's associated program (an error box says so when there is none).
// The viewer runs as a process of its own that the program cannot reach, so its windows are left
// open at exit.
class DesktopHelpViewer : public HelpViewer
{
public:
    quintptr open(QWidget *owner, const QString &fileName, int command, quintptr data) override;
    void close(quintptr windowHandle) override;
};

// One help file copied out of a network location.
class TKvTempHelpInfo
{
public:
    TKvTempHelpInfo(const QString &tempHelpFileName, quintptr helpWindowHandle);

    QString TempFileName;
    quintptr HelpWindowHandle = 0;
};

// Commands of the application's help request and of the viewer.
enum KvHelpCommand : int {
    HELP_CONTEXT = 1,
    HELP_CONTENTS = 3,
};
enum KvHtmlHelpCommand : int {
    HH_DISPLAY_TOPIC = 0,
    HH_DISPLAY_TOC = 1,
};

// Takes over the application's help requests and opens the module's help file. A help file on a
// network file system is opened from a private temporary copy, reused while it exists and deleted,
// with its viewer window closed where that can be reached, when the object is destroyed.
class TKvHtmlHelp
{
public:
    struct Environment
    {
        std::unique_ptr<HelpViewer> viewer;
        std::function<bool(const QString &path)> isOnNetworkFileSystem;
        QString tempFolder; // where copies go; created private (0700) when missing
    };

    TKvHtmlHelp(); // the desktop viewer, the mount table, the user's private temporary folder
    explicit TKvHtmlHelp(Environment environment);
    ~TKvHtmlHelp();
    TKvHtmlHelp(const TKvHtmlHelp &) = delete;
    TKvHtmlHelp &operator=(const TKvHtmlHelp &) = delete;

    // The application's help event: ".HLP" files are left to the default handler (callHelp true);
    // every other file is opened here. Always returns true.
    bool ApplicationOnHelp(int command, quintptr data, bool &callHelp);
    void OpenHTMLHelpFile(QWidget *owner, const QString &helpFileName, int command, quintptr data);

    // The copy in use for a help file ("" when it is opened in place).
    QString tempFileFor(const QString &helpFileName) const;

    // Copies a file completely or not at all: written under a temporary name, checked against
    // the source's size, given the source's date and permissions, then renamed into place.
    // 0 on success; 1 source unreadable, 2 destination not created, 3 read error, 4 write error
    // or short copy, 5 date not set.
    static int CopyHelpFile(const QString &source, const QString &destination);

private:
    struct Entry
    {
        QString helpFileName;
        std::unique_ptr<TKvTempHelpInfo> info;
    };

    std::vector<Entry>::iterator findEntry(const QString &helpFileName);
    QString freeCopyName(const QString &helpFileName) const;
    bool shouldCopy(const QString &helpFileName) const;

    Environment m_env;
    std::vector<Entry> slTempFiles;
};

// The application's help file and help request. The main window sets the file from the INI
// file's help path and sends HELP_CONTENTS from its Help menu.
void SetApplicationHelpFile(const QString &fileName);
QString ApplicationHelpFile();
// Sends a help request to the installed help object, with the active window as owner. Returns
// false when none is installed or the request was left to a default handler, which Linux lacks.
bool ApplicationHelpCommand(int command, quintptr data);

// The module's initialisation and finalisation: create the help object and install it as the
// application's help handler; uninstall and free it (closing its viewers, deleting its copies).
void KvHtmlHelpInitialization();
void KvHtmlHelpInitialization(std::unique_ptr<TKvHtmlHelp> help); // with a help object of the caller's
void KvHtmlHelpFinalization();
TKvHtmlHelp *KvHtmlHelpInstance();
