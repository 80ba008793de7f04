#pragma once

#include "framework/app/ApplicationForms.h"
#include "framework/forms/utThemeSupport.h"

#include <QApplication>
#include <QMetaObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "ui_fmSplash.h"

// One creation step for TfrmSplash::InitializeObjects: a caption and the object to create
// into a variable, through the application's creation call or as a plain owned object.
class TKvCreationItem
{
public:
    template<typename T>
    TKvCreationItem(T *&objectRef, const QString &caption, bool appCreate)
        : FCaption(caption)
        , FObjectRef(&objectRef)
        , FObjectClass(&T::staticMetaObject)
        , FAppCreate(appCreate)
        , m_create([&objectRef](ApplicationForms &forms, bool viaCreateForm) {
            if (viaCreateForm)
                forms.CreateForm(objectRef);
            else
                forms.Construct(objectRef);
        })
    {
    }

    QString Caption() const { return FCaption; }
    const void *ObjectRef() const { return FObjectRef; }
    const QMetaObject *ObjectClass() const { return FObjectClass; }
    bool AppCreate() const { return FAppCreate; }

    void create(ApplicationForms &forms) const { m_create(forms, FAppCreate); }

private:
    QString FCaption;
    const void *FObjectRef;
    const QMetaObject *FObjectClass;
    bool FAppCreate;
    std::function<void(ApplicationForms &, bool)> m_create;
};

// The start-up splash: the suite's picture, the program group, module and version, the step
// caption and a progress bar. Shown before the main window exists, owned by nothing.
class TfrmSplash : public TNoxStartupForm, public Ui::TfrmSplash
{
    Q_OBJECT

public:
    explicit TfrmSplash(QWidget *parent = nullptr);

    void FormCreate() override;

    // One step out of iMax: the caption "Initializing [<trimmed caption>]..." and the bar at
    // the whole percentage of steps taken; then pending events are processed so the splash is
    // painted while the next object is created.
    void PrimaryStepIt(int iMax, const QString &sCaption);
    void PrimaryStepIt(const QString &sCaption);

    int MaxSteps() const { return FMaxSteps; }
    void setMaxSteps(int value) { FMaxSteps = value; }
    int PrimaryStepCount() const { return xiPrimaryStepCnt; }

    QString ModuleName() const { return FModuleName; }
    void setModuleName(const QString &value);
    QString ProgramGroup() const { return FProgramGroup; }
    void setProgramGroup(const QString &value);
    QString FileName() const { return FFileName; }
    // The module whose version record the splash shows: fills the program group (its file
    // description), the module name (its product name) and the version, unless the
    // application-information object names them.
    void setFileName(const QString &value);

    // Runs creation steps in list order, with a splash of the given class when showSplash.
    // An empty list does nothing. The splash is freed and the cursor restored also when a step
    // fails; the error then propagates.
    template<typename SplashClass = TfrmSplash>
    static void InitializeObjects(const std::vector<TKvCreationItem> &creationItems, bool showSplash,
                                  ApplicationForms &forms = applicationForms());

private:
    static void runCreationItems(const std::vector<TKvCreationItem> &creationItems, TfrmSplash *splash,
                                 ApplicationForms &forms);

    int xiPrimaryStepCnt = 0;
    int FMaxSteps = 10;
    QString FModuleName;
    QString FProgramGroup;
    QString FFileName;
};

template<typename SplashClass>
void TfrmSplash::InitializeObjects(const std::vector<TKvCreationItem> &creationItems, bool showSplash,
                                   ApplicationForms &forms)
{
    if (creationItems.empty())
        return;
    std::unique_ptr<SplashClass> splash;
    if (showSplash) {
        splash = constructForm<SplashClass>();
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    struct CursorRestore
    {
        bool active;
        ~CursorRestore()
        {
            if (active)
                QApplication::restoreOverrideCursor();
        }
    } cursorRestore{showSplash};
    if (splash) {
        splash->show();
        splash->pbarPrimary->setVisible(true);
        splash->lblPrimaryCaption->setVisible(true);
        splash->setMaxSteps(static_cast<int>(creationItems.size()) + 1);
    }
    runCreationItems(creationItems, splash.get(), forms);
}
