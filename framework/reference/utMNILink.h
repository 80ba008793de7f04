#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QLibrary;

// What the record forms ask of the master indexes: each call shows the index's own window and
// returns the number the user chose there (ZKSOID or ZKSOBID), or "" when the user chose none.
// Forms receive it, so their tests give them a fake.
class IMasterIndexLink
{
public:
    virtual ~IMasterIndexLink() = default;

    // number: the current index number ("" for a new link); caller: the calling module's text.
    // freeLibrary: unload the library after the call (the program keeps it loaded).
    virtual QString LinkMasterNameIndex(const QString &number, const QString &userName, const QString &caller,
                                        bool freeLibrary = false) = 0;
    virtual QString LinkMasterBusinessIndex(const QString &number, const QString &userName, const QString &caller,
                                            bool freeLibrary = false) = 0;
};

// The suite's two link libraries, "NameIndexLink.so" and "BusinessIndexLink.so", loaded from the
// library folder on first use and kept loaded. Before each call the library is handed the
// window to parent its own to. A call made while another into the same library runs (from an
// event handled meanwhile) returns "" at once. A missing file, a file that does not load and a
// missing export raise Exception naming them.
class TMasterIndexLibraries : public IMasterIndexLink
{
public:
    using FolderSource = std::function<QString()>;
    using WindowHandleSource = std::function<std::uintptr_t()>;

    // folder: the library folder, ending in "/" (GetLinkLibraryFolder by default); windowHandle:
    // the handle passed to SetAppHandle (OpeningWindowHandle by default).
    explicit TMasterIndexLibraries(FolderSource folder = {}, WindowHandleSource windowHandle = {});
    ~TMasterIndexLibraries() override;
    TMasterIndexLibraries(const TMasterIndexLibraries &) = delete;
    TMasterIndexLibraries &operator=(const TMasterIndexLibraries &) = delete;

    QString LinkMasterNameIndex(const QString &number, const QString &userName, const QString &caller,
                                bool freeLibrary = false) override;
    QString LinkMasterBusinessIndex(const QString &number, const QString &userName, const QString &caller,
                                    bool freeLibrary = false) override;

    // The longest number read back from a library's buffer.
    static constexpr int MaxNumberLength = 24;

private:
    struct LinkLibrary
    {
        const char *fileName;
        const char *linkExport;
        std::unique_ptr<QLibrary> library;
        bool busy = false;
    };

    QString link(LinkLibrary &library, const QString &number, const QString &userName, const QString &caller,
                 bool freeLibrary);
    QLibrary &loaded(LinkLibrary &library);

    FolderSource m_folder;
    WindowHandleSource m_windowHandle;
    LinkLibrary m_nameIndex;
    LinkLibrary m_businessIndex;
};

// The native handle of the window the index window opens over (the active one, else the main
// window) when it has one, else 0.
std::uintptr_t OpeningWindowHandle();

// The program's libraries (one set per process).
IMasterIndexLink &MasterIndexLink();

// MasterIndexLink()'s calls.
QString LinkMasterNameIndex(const QString &number, const QString &userName, const QString &caller,
                            bool freeLibrary = false);
QString LinkMasterBusinessIndex(const QString &number, const QString &userName, const QString &caller,
                                bool freeLibrary = false);
