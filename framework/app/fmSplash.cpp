/*
 * Builds the frameless start-up splash, fills its labels from the program file's version record or
 * the application-information object, and advances its progress bar one step at a time.
 * InitializeObjects creates the splash, sets its step total to the item count plus one and hands
 * it to runCreationItems. runCreationItems steps the splash before each item is created.
 */
#include "framework/app/fmSplash.h"

#include "framework/forms/KvApplicationInfo.h"
#include "platform/system/SystemInfo.h"
#include "platform/system/VersionInfo.h"

#include <QCoreApplication>
#include <QScreen>

static void initSplashResources()
{
    Q_INIT_RESOURCE(fmSplash);
}

TfrmSplash::TfrmSplash(QWidget *parent)
    : TNoxStartupForm(parent)
{
    initSplashResources();
    setupUi(this);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(531, 310);
    // Centres the window's rect on the available area of its screen; without a screen it stays
    // where it was placed.
    if (const QScreen *shown = screen()) // centred on the screen
        move(shown->availableGeometry().center() - rect().center());
}

void TfrmSplash::FormCreate()
{
    pbarPrimary->setValue(0);
    setFileName(GetProgramFilePath());
    FMaxSteps = 10;
    xiPrimaryStepCnt = 0;
}

void TfrmSplash::PrimaryStepIt(int iMax, const QString &sCaption)
{
    // The group, module and version labels become visible only when the first step is taken.
    if (xiPrimaryStepCnt == 0) {
        lblPROGRAM_GROUP->setVisible(true);
        lblMODULE_NAME->setVisible(true);
        lblVERSION_NO->setVisible(true);
        repaint();
    }
    ++xiPrimaryStepCnt;
    lblPrimaryCaption->setText(QStringLiteral("Initializing [") + sCaption.trimmed() + QStringLiteral("]..."));
    lblPrimaryCaption->repaint();
    // Integer division truncates: step 1 of 3 gives 33 and step 2 gives 66. The cap keeps step
    // counts beyond iMax at 100, and the 64-bit product cannot overflow.
    if (iMax > 0) // whole percent, truncated; never past the bar's end
        pbarPrimary->setValue(static_cast<int>(std::min<qint64>(qint64(xiPrimaryStepCnt) * 100 / iMax, 100)));
    // Processing events here lets the caption and bar change appear before the next, possibly
    // long, creation starts.
    QCoreApplication::processEvents();
}

void TfrmSplash::PrimaryStepIt(const QString &sCaption)
{
    PrimaryStepIt(FMaxSteps, sCaption);
}

void TfrmSplash::setModuleName(const QString &value)
{
    FModuleName = value;
    lblMODULE_NAME->setText(value);
}

void TfrmSplash::setProgramGroup(const QString &value)
{
    FProgramGroup = value;
    lblPROGRAM_GROUP->setText(value);
}

void TfrmSplash::setFileName(const QString &value)
{
    FFileName = value;
    const VersionInfo version = VersionInfo::forFile(value);
    // Without an application-information object both names are empty, so the version record
    // supplies them.
    const QString groupName = ApplicationInfo ? ApplicationInfo->LongGroupName() : QString();
    const QString longName = ApplicationInfo ? ApplicationInfo->LongName() : QString();
    setModuleName(groupName.isEmpty() ? version.productName() : groupName);
    setProgramGroup(longName.isEmpty() ? version.fileDescription() : longName);
    lblVERSION_NO->setText(QStringLiteral("Version ") + version.fileVersion());
}

void TfrmSplash::runCreationItems(const std::vector<TKvCreationItem> &creationItems, TfrmSplash *splash,
                                  ApplicationForms &forms)
{
    for (const TKvCreationItem &item : creationItems) {
        if (splash)
            splash->PrimaryStepIt(item.Caption());
        item.create(forms);
    }
    // The list is never empty here because InitializeObjects returns early on it. This extra step
    // is the one counted by MaxSteps = size + 1, so with 3 items the bar reads 25, 50, 75 and ends
    // at 100 before the splash hides.
    if (splash) {
        splash->PrimaryStepIt(creationItems.back().Caption());
        splash->hide();
    }
}
