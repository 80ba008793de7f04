#pragma once

#include "framework/forms/utThemeSupport.h"
#include "platform/system/VersionInfo.h"

#include <QString>
#include <QStringList>
#include <functional>

#include "ui_fmAbout.h"

class QTreeWidgetItem;
class TKvApplicationInfo;

// What the About page is worked out from.
struct TAboutFacts
{
    const TKvApplicationInfo *applicationInfo = nullptr; // may be null
    // The module described and its version record.
    QString fileName;
    VersionInfo version;
    // The program the process runs and its version record.
    QString runningProgram;
    VersionInfo runningVersion;
    // Raises when there is no INI file.
    std::function<QString()> locateSuiteIni;
    QString notice;
    QString warning;
};

// The About page's texts.
struct TAboutTexts
{
    QString caption;
    QString programGroup;
    QString moduleName;
    QString versionNo;
    QString configFile;
    QString dbAccessTypes;
    QString notice;
    QString warning;
    bool showParentApp = false;
    QString parentAppInfo;
};

// The application information's names where set, else the version record's; the INI locator's
// error propagates. The warning loses its line breaks; both texts are trimmed. The parent
// application shows only when the running program is another file (letter case ignored) whose
// version can be read.
TAboutTexts AboutTexts(const TAboutFacts &facts);

// The version shown for a loaded module: the program's record for the program, else the
// version its shared-object name carries (empty when none).
QString ModuleFileVersion(const QString &fullPath);

// The about box: program group, module, version, the suite INI file in use and the data access
// method; a second page lists every module loaded in the process with its version.
class TfrmAbout : public TNoxThemeForm, public Ui::TfrmAbout
{
    Q_OBJECT

public:
    explicit TfrmAbout(QWidget *parent = nullptr);

    void FormCreate() override;
    // Fills the About page. Runs before the box appears (ShowAbout), so an error here (no suite
    // INI file) reaches the caller instead of an empty box.
    void FormShow();
    void FormActivate();

    QString Filename() const { return FFilename; }
    void SetFilename(const QString &value) { FFilename = value; }
    int SortColumn() const { return iSortColumn; }
    bool SortDescending() const { return bSortDescending; }

    // Where the list of loaded modules comes from (loadedModulePaths); tests replace it. An empty
    // list means no snapshot could be taken.
    void setModuleSnapshot(std::function<QStringList()> snapshot) { m_moduleSnapshot = std::move(snapshot); }

    // Below zero when Item1 comes first in the current order.
    int lvFileVersionsCompare(const QTreeWidgetItem *Item1, const QTreeWidgetItem *Item2) const;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Escape on the File Versions page goes back to the About page (its OK is the cancel
    // button there); on the About page it closes the box.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void btnFileVersionsClick();
    void btnOk2Click();
    void lvFileVersionsColumnClick(int column);
    void sortFileVersions();
    void showPage(QWidget *page);

    QString FFilename;
    int iSortColumn = 0;
    bool bSortDescending = false;
    std::function<QStringList()> m_moduleSnapshot;
};

// Shows the about box modally in frmAbout and frees it; frmAbout is null again on every path.
void ShowAbout();

extern TfrmAbout *frmAbout;
