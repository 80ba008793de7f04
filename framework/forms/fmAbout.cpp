/*
 * Builds the about box and its second page of loaded modules. AboutTexts turns a TAboutFacts
 * record into every text the page shows without touching any widget. FormShow gathers those facts
 * from the version records, the command line, the suite INI locator and the memos' designed texts,
 * then writes the results back. The File Versions page is filled from m_moduleSnapshot on each
 * click and kept sorted by iSortColumn and bSortDescending; column clicks change these, and the
 * header arrows show them. ShowAbout points frmAbout at the form only while the form runs modally.
 */
#include "framework/forms/fmAbout.h"

#include "framework/config/TollvikCfg.h"
#include "framework/forms/KvApplicationInfo.h"
#include "platform/system/ErrorHandling.h"
#include "platform/system/SystemInfo.h"
#include "platform/widgets/TitleHeader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QTreeWidgetItem>
#include <algorithm>
#include <memory>

// Points at the form only while ShowAbout runs; null otherwise.
TfrmAbout *frmAbout = nullptr;

// Q_INIT_RESOURCE cannot be used inside a namespace, so this helper stays outside the anonymous
// one.
static void initAboutResources()
{
    Q_INIT_RESOURCE(fmSplash); // the suite's picture
}

namespace {

QString fileNameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

// The full name in the letter case the file system stores; the name as given when it cannot tell.
QString expandedFileName(const QString &path)
{
    // canonicalFilePath is empty when the file does not exist, hence the fallback.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

// The program the process runs, from its first command-line argument.
QString runningProgramPath()
{
    const QStringList arguments = QCoreApplication::arguments();
    // Without arguments, the process's own program path is used instead.
    return arguments.isEmpty() ? GetProgramFilePath() : expandedFileName(arguments.first());
}

} // namespace

TAboutTexts AboutTexts(const TAboutFacts &facts)
{
    TAboutTexts texts;
    const TKvApplicationInfo *info = facts.applicationInfo;
    const QString groupName = info ? info->LongGroupName() : QString();
    const QString longName = info ? info->LongName() : QString();
    // Each name prefers the application information and falls back to the version record when that
    // information is absent or empty.
    texts.programGroup = groupName.isEmpty() ? facts.version.productName() : groupName;
    texts.moduleName = longName.isEmpty() ? facts.version.fileDescription() : longName;
    texts.caption = QStringLiteral("About ") + texts.moduleName;
    // E.g. "/opt/suite/main" at file version "5.2" gives "main 5.2".
    texts.versionNo = fileNameOf(facts.fileName) + QLatin1Char(' ') + facts.version.fileVersion();
    texts.configFile = facts.locateSuiteIni();
    const QString method = facts.version.value(QStringLiteral("DataAccessMethod"));
    // A version record without DataAccessMethod is shown as "SQL Server".
    texts.dbAccessTypes = method.isEmpty() ? QStringLiteral("SQL Server") : method;
    texts.notice = facts.notice.trimmed();
    // Line breaks are removed, not replaced by spaces, so "Test\r\nonly" becomes "Testonly".
    texts.warning = QString(facts.warning).remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).trimmed();

    // Another program that loaded the module described.
    const QString running = fileNameOf(facts.runningProgram);
    // Only file names are compared, with case ignored: "MAIN" running "main" shows no parent, and
    // a different program whose version record cannot be read shows none either.
    if (running.compare(fileNameOf(facts.fileName), Qt::CaseInsensitive) != 0 && facts.runningVersion.isValid()) {
        texts.showParentApp = true;
        texts.parentAppInfo = running + QLatin1Char(' ') + facts.runningVersion.fileVersion();
    }
    return texts;
}

QString ModuleFileVersion(const QString &fullPath)
{
    const VersionInfo record = VersionInfo::forFile(fullPath);
    // A file without a readable version record falls back to the version carried in its
    // shared-object name.
    return record.isValid() ? record.fileVersion() : VersionInfo::sharedObjectVersion(fullPath);
}

// m_moduleSnapshot starts as loadedModulePaths, and setModuleSnapshot can replace it.
TfrmAbout::TfrmAbout(QWidget *parent)
    : TNoxThemeForm(parent)
    , m_moduleSnapshot(loadedModulePaths)
{
    // The resource must be registered before setupUi loads the picture from it.
    initAboutResources();
    setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(668, 360);
    // The grids' title row: the sorted column shows the same arrow as in every grid.
    auto *titles = new TitleHeader(lvFileVersions);
    lvFileVersions->setHeader(titles);
    titles->setSectionsClickable(true); // the view turns clicks off without its own sorting
    titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titles->setStretchLastSection(true);
    lvFileVersions->setColumnWidth(0, 150);
    lvFileVersions->setColumnWidth(1, 100);
    lvFileVersions->setColumnWidth(2, 385);

    connect(btnFileVersions, &QPushButton::clicked, this, [this] { guarded([this] { btnFileVersionsClick(); }); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnOk2, &QPushButton::clicked, this, [this] { guarded([this] { btnOk2Click(); }); });
    connect(titles, &TitleHeader::titleClicked, this,
            [this](int column) { guarded([this, column] { lvFileVersionsColumnClick(column); }); });
}

void TfrmAbout::FormCreate()
{
    // The module described defaults to the running executable, in its stored letter case;
    // SetFilename can change it before FormShow.
    FFilename = expandedFileName(GetProgramFilePath());
    showPage(tsAbout);
    // Each creation starts sorted ascending by the first column.
    iSortColumn = 0;
    bSortDescending = false;
}

void TfrmAbout::FormShow()
{
    TAboutFacts facts;
    facts.applicationInfo = ApplicationInfo;
    facts.fileName = FFilename;
    facts.version = VersionInfo::forFile(FFilename);
    facts.runningProgram = runningProgramPath();
    facts.runningVersion = VersionInfo::forFile(facts.runningProgram);
    // Wrapped in a lambda so the locator, which may raise, runs inside AboutTexts.
    facts.locateSuiteIni = [] { return TTollvikIni::LocateSuiteIni(); };
    // The memos' designed texts are read here, cleaned by AboutTexts and written back below.
    facts.notice = MemoNotice->toPlainText();
    facts.warning = MemoWARN->toPlainText();
    const TAboutTexts texts = AboutTexts(facts);

    setWindowTitle(texts.caption);
    lblPROGRAM_GROUP->setText(texts.programGroup);
    lblMODULE_NAME->setText(texts.moduleName);
    lblVERSION_NO->setText(texts.versionNo);
    lblConfigFile->setText(texts.configFile);
    lblDBAccessTypes->setText(texts.dbAccessTypes);
    MemoNotice->setPlainText(texts.notice);
    MemoWARN->setPlainText(texts.warning);
    MemoWARN->setAlignment(Qt::AlignHCenter);
    lblParentAppInfo->setText(texts.parentAppInfo);
    pnlParentAppInfo->setVisible(texts.showParentApp);
}

void TfrmAbout::FormActivate()
{
    repaint();
}

bool TfrmAbout::event(QEvent *event)
{
    // The base class handles the event first and its result is returned unchanged; activation only
    // adds a repaint.
    const bool handled = TNoxThemeForm::event(event);
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return handled;
}

void TfrmAbout::showEvent(QShowEvent *event)
{
    TNoxThemeForm::showEvent(event);
    // Centred on the available area of the screen the box is on, which leaves out panels and
    // docks.
    if (const QScreen *shown = screen())
        move(shown->availableGeometry().center() - rect().center());
}

void TfrmAbout::keyPressEvent(QKeyEvent *event)
{
    // Only an unmodified Escape on the File Versions page is taken here; every other key,
    // including Escape on the About page, goes to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier
        && pcAbout->currentWidget() == tsFileVersions) {
        btnOk2->click();
        return;
    }
    TNoxThemeForm::keyPressEvent(event);
}

void TfrmAbout::btnFileVersionsClick()
{
    // Taken anew on each click, so the list shows the modules loaded at that moment; an empty
    // snapshot leaves the About page showing.
    const QStringList modules = m_moduleSnapshot();
    if (modules.isEmpty()) {
        showPage(tsAbout);
        return;
    }
    lvFileVersions->clear();
    QList<QTreeWidgetItem *> items;
    for (const QString &path : modules)
        items.append(new QTreeWidgetItem(QStringList{fileNameOf(path), ModuleFileVersion(path), path}));
    lvFileVersions->addTopLevelItems(items);
    // New rows are sorted by the column and direction chosen earlier.
    sortFileVersions();
    showPage(tsFileVersions);
}

void TfrmAbout::btnOk2Click()
{
    showPage(tsAbout);
}

void TfrmAbout::lvFileVersionsColumnClick(int column)
{
    // Clicking the sorted column reverses it, and another column starts ascending. E.g. from
    // column 0 ascending, a click on 0 gives descending, then a click on 2 gives column 2
    // ascending.
    if (column == iSortColumn) {
        bSortDescending = !bSortDescending;
    } else {
        iSortColumn = column;
        bSortDescending = false;
    }
    sortFileVersions();
}

int TfrmAbout::lvFileVersionsCompare(const QTreeWidgetItem *Item1, const QTreeWidgetItem *Item2) const
{
    // Negating the result reverses the order for descending sorts.
    const int result = Item1->text(iSortColumn).compare(Item2->text(iSortColumn), Qt::CaseInsensitive);
    return bSortDescending ? -result : result;
}

void TfrmAbout::sortFileVersions()
{
    // Remembered so the same row is current again once the items are put back.
    QTreeWidgetItem *current = lvFileVersions->currentItem();
    QList<QTreeWidgetItem *> items = lvFileVersions->invisibleRootItem()->takeChildren();
    // stable_sort keeps rows with equal keys in their previous order, so sorting by version after
    // sorting by name keeps the names in order within one version.
    std::stable_sort(items.begin(), items.end(), [this](const QTreeWidgetItem *left, const QTreeWidgetItem *right) {
        return lvFileVersionsCompare(left, right) < 0;
    });
    lvFileVersions->addTopLevelItems(items);
    if (current)
        lvFileVersions->setCurrentItem(current);
    // The constructor installed a TitleHeader, so this cast holds.
    auto *titles = static_cast<TitleHeader *>(lvFileVersions->header());
    titles->clearArrows();
    titles->setArrow(iSortColumn, bSortDescending ? TitleHeader::Arrow::Descending : TitleHeader::Arrow::Ascending);
}

// Each page's OK answers Enter while the page shows.
void TfrmAbout::showPage(QWidget *page)
{
    pcAbout->setCurrentWidget(page);
    QPushButton *ok = page == tsFileVersions ? btnOk2 : btnOK;
    ok->setDefault(true);
    if (page == tsFileVersions)
        lvFileVersions->setFocus();
    else
        btnOK->setFocus();
}

void ShowAbout()
{
    const std::unique_ptr<TfrmAbout> form = constructForm<TfrmAbout>();
    frmAbout = form.get();
    // Declared after form, so it runs before the form is freed, whether ShowAbout returns normally
    // or by an exception.
    const auto clearGlobal = qScopeGuard([] { frmAbout = nullptr; });
    form->FormShow();
    form->exec();
}
