/*
 * Lets the user pick one process type from a dataset, by default the module's
 * qryTamorProcessTypes, and answers its UniqueKey and CategoryCode. SelectProcessType builds the
 * dialog through constructForm; FormCreate opens the dataset and binds the lookup combo to it. The
 * getters read the dataset's current row. The dialog starts on the type with category NON, is
 * skipped when only one type is listed, and warns on an empty list. The destructor closes the
 * dataset again.
 */
#include "courtprocess/records/fmTypeProcess.h"

#include "courtprocess/data/dmTamor.h"
#include "framework/app/ApplicationForms.h"
#include "framework/data/KvMSAccess.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/widgets/MessageBoxes.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

const QString NoProcessTypesMessage =
    QStringLiteral("No process types are available for the categories you may create.");

} // namespace

TfrmTypeProcess::TfrmTypeProcess(QWidget *parent)
    : TfrmTypeProcess(*dtmTamor->qryTamorProcessTypes, parent)
{
}

TfrmTypeProcess::TfrmTypeProcess(Dataset &processTypes, QWidget *parent)
    : TNoxThemeForm(parent)
    , m_processTypes(processTypes)
{
    setupUi(this);
    wdlcProcessType->installEventFilter(this);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmTypeProcess::~TfrmTypeProcess()
{
    // Closes the dataset opened in FormCreate, including after SelectProcessType's early returns,
    // since the dialog is held in a unique_ptr there.
    m_processTypes.close();
}

void TfrmTypeProcess::FormCreate()
{
    m_processTypes.open();
    auto *list = new DatasetModel(&m_processTypes, wdlcProcessType);
    // Keys the combo by UniqueKey and shows ProcessDescription in a single column of width 50.
    wdlcProcessType->setLookupDataset(list, QStringLiteral("UniqueKey"), QStringLiteral("ProcessDescription"),
                                      {{QStringLiteral("ProcessDescription"), QString(), 50}});
    ShowCurrentProcessType();
}

void TfrmTypeProcess::ShowCurrentProcessType()
{
    // With no rows the combo gets a null key and shows nothing; otherwise it shows the dataset's
    // current row.
    wdlcProcessType->setKey(m_processTypes.isEmpty() ? QVariant() : QVariant(GetProcessTypeFKey()));
}

bool TfrmTypeProcess::CheckForSingleProcessType() const
{
    return m_processTypes.recordCount() == 1;
}

QString TfrmTypeProcess::GetProcessTypeFKey() const
{
    return m_processTypes.fieldByName(QStringLiteral("UniqueKey")).asString();
}

QString TfrmTypeProcess::GetCategoryCode() const
{
    return m_processTypes.fieldByName(QStringLiteral("CategoryCode")).asString();
}

// Up and Down open the list instead of stepping through it unseen.
bool TfrmTypeProcess::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == wdlcProcessType && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            wdlcProcessType->showPopup();
            return true;
        }
    }
    return TNoxThemeForm::eventFilter(watched, event);
}

bool SelectProcessType(QString &ProcessTypeFKey, QString &CategoryCode)
{
    return SelectProcessType(*dtmTamor->qryTamorProcessTypes, ProcessTypeFKey, CategoryCode);
}

bool SelectProcessType(Dataset &processTypes, QString &ProcessTypeFKey, QString &CategoryCode)
{
    // Cleared first so every false return leaves both out-parameters empty.
    ProcessTypeFKey.clear();
    CategoryCode.clear();
    const std::unique_ptr<TfrmTypeProcess> dialog =
        constructForm<TfrmTypeProcess>(processTypes, applicationForms().MainForm());
    // A list that could not be read was reported by the creation handler.
    if (!processTypes.isActive())
        return false;
    if (processTypes.isEmpty()) {
        MessageBoxes::warning(nullptr, QApplication::applicationName(), NoProcessTypesMessage);
        return false;
    }
    // Starts on category NON when that type is listed; the locate's result is not checked.
    processTypes.locate(QStringLiteral("CategoryCode"), QStringLiteral("NON"), Dataset::LocateOption::CaseInsensitive);
    dialog->ShowCurrentProcessType();
    // With exactly one type the dialog is never shown, and that type is answered as if OK had been
    // pressed.
    if (!dialog->CheckForSingleProcessType() && dialog->exec() != QDialog::Accepted)
        return false;
    ProcessTypeFKey = dialog->GetProcessTypeFKey();
    CategoryCode = dialog->GetCategoryCode();
    return true;
}
