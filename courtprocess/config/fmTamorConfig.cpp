/*
 * A tabbed configuration dialog over the data module's lookup tables (agents, fine and expense
 * types, courts, counties, personnel units, service types, document and execution statuses) and
 * its TEMPLATES row. The constructor gives each grid a dataset model and column set, binds the
 * template controls and wires every button, menu entry and double-click to a handler run through
 * guarded(). Changing tab posts what the page being left edits, and a failed post returns the user
 * to that page. Closing posts everything and rebuilds the officer lookup query when the unit
 * settings changed. Adding a service type or status posts through a record dialog, then deletes
 * the new row if it repeats an existing one.
 */
#include "courtprocess/config/fmTamorConfig.h"

#include "courtprocess/data/TamorMainRights.h"
#include "courtprocess/data/dmTamor.h"
#include "courtprocess/records/fmTamorAttorneyRecord.h"
#include "framework/data/KvDBLib.h"
#include "framework/data/KvMSAccess.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/system/ErrorHandling.h"
#include "platform/system/Exceptions.h"
#include "platform/widgets/DataSourceBinding.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/RecordViewDialog.h"

#include <QActionGroup>
#include <QApplication>
#include <QHeaderView>
#include <QScopeGuard>
#include <QScreen>
#include <QTabBar>
#include <QShowEvent>

namespace {

// The field by which RemoveRepeat and KeepOneDefaultStatus find a row again. It is read before a
// dialog or loop moves the cursor, so the same row can be located afterwards.
const QString Key = QStringLiteral("UniqueKey");
// The agents' opening order. AttorneyID comes last, so agents with the same last and first names
// keep a fixed order.
const QString AgentOrder = QStringLiteral("LName, FMName, AttorneyID");

// The values double as pcTabs indices: FormShow and pcTabsChange pass them to setCurrentIndex, and
// FormClose loops from AgentsPage to WritsOfExecutionPage. A new page must therefore be inserted
// in tab order.
enum Page {
    AgentsPage,
    ChildSupportPage,
    CountiesCourtsPage,
    DomesticViolencePage,
    EnforceablePage,
    FeesFinesPage,
    PersonnelUnitsPage,
    ReportOptionsPage,
    ReturnOfServicePage,
    ServiceTypesPage,
    StatusCodesPage,
    WritsOfExecutionPage,
};

// Texts compare as the database compares them: without regard to case or outer blanks.
bool sameText(const QString &a, const QString &b)
{
    // For example, " Served" and "SERVED " compare equal.
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// Reads the current row's field, trimmed; a blank-only value comes back empty.
QString text(const Dataset &row, const char *field)
{
    return row.fieldByName(QLatin1String(field)).asString().trimmed();
}

// Posts only a dataset that is editing, so a browsing dataset is left untouched and calling this
// twice does no harm.
void postPending(Dataset &dataset)
{
    if (dataset.isEditing())
        dataset.post();
}

// Builds one record-dialog field; upper-casing is off unless asked for.
RecordViewField viewField(const char *name, const char *caption, int width, bool upperCase = false)
{
    RecordViewField field(name);
    field.caption = QString::fromLatin1(caption);
    field.width = width;
    field.upperCase = upperCase;
    return field;
}

// What a list's dialog refuses to post empty.
const TfrmTamorConfig::Required NameRequired{"Name", "You must enter a name!"};
const TfrmTamorConfig::Required CodeRequired{"Code", "You must enter a code!"};

// Each field list is a function-local static, built on first use and returned by reference, so
// every dialog of a kind shares one list.
const QList<RecordViewField> &feeTypeFields()
{
    static const QList<RecordViewField> fields{viewField("Name", "Fee Name", 25, true)};
    return fields;
}

const QList<RecordViewField> &courtFields()
{
    static const QList<RecordViewField> fields{viewField("Name", "Name", 40, true)};
    return fields;
}

const QList<RecordViewField> &countyFields()
{
    static const QList<RecordViewField> fields{viewField("Name", "County Name", 40, true)};
    return fields;
}

const QList<RecordViewField> &documentStatusFields()
{
    static const QList<RecordViewField> fields{viewField("Name", "Name", 40, true), viewField("Active", "Active", 5),
                                               viewField("DEFAULTSTATUS", "Default", 5)};
    return fields;
}

const QList<RecordViewField> &executionStatusFields()
{
    static const QList<RecordViewField> fields{viewField("Name", "Name", 40, true), viewField("Active", "Active", 5)};
    return fields;
}

const QList<RecordViewField> &serviceTypeFields()
{
    static const QList<RecordViewField> fields{
        viewField("Code", "Code", 2, true),
        viewField("Category", "Category", 15, true),
        viewField("PrintCategory", "Print Category on Return", 5),
        viewField("Type", "Type", 40, true),
        viewField("PrintType", "Print Type on Return", 5),
        viewField("RtnSvcWording", "Service Return Wording", 100),
        viewField("ComboWording", "Integrated Return Wording", 100),
    };
    return fields;
}

// A row's text in a field, read without moving to the row.
QString rowText(const Dataset &list, int row, const char *field)
{
    // Goes by row index and field index instead of moving the cursor, so the row being checked and
    // the dataset's current row stay put.
    return list.rowValue(row, list.fieldByName(QLatin1String(field)).index()).toString().trimmed();
}

// A status name repeated by another status of its list.
QString statusRepeat(const Dataset &list, int added, int other)
{
    // Returns an empty string when the names differ; "Served" against "SERVED" gives "The status
    // code Served already exists.".
    const QString name = rowText(list, added, "Name");
    return sameText(name, rowText(list, other, "Name")) ? QStringLiteral("The status code %1 already exists.").arg(name)
                                                        : QString();
}

// A service type's code is the key the subjects join on, and "Category;Type" the key the return
// of service looks its wording up by: neither may be given twice.
QString serviceTypeRepeat(const Dataset &list, int added, int other)
{
    // The code is tested first. A row repeating both the code and the category and type is
    // reported by its code only.
    const QString code = rowText(list, added, "Code");
    if (sameText(code, rowText(list, other, "Code")))
        return QStringLiteral("The service type %1 already exists.").arg(code);
    const QString category = rowText(list, added, "Category");
    const QString type = rowText(list, added, "Type");
    // Both parts must match: the same category with a different type passes.
    if (sameText(category, rowText(list, other, "Category")) && sameText(type, rowText(list, other, "Type")))
        return QStringLiteral("The service type %1;%2 already exists.").arg(category, type);
    return QString();
}

} // namespace

// agencyUnits may be null. In that case the agency grid gets no model and btnAddUnitClick returns
// early. setupUi must run first, because SetupGrids and ConnectHandlers reach its widgets.
TfrmTamorConfig::TfrmTamorConfig(TdtmTamor &module, Dataset *agencyUnits, QWidget *parent)
    : TNoxThemeForm(parent)
    , m_module(module)
    , m_agencyUnits(agencyUnits)
{
    setupUi(this);
    // Alt+C is the File menu's Close; the button's own mnemonic would make the key ambiguous.
    btnClose->setShortcut(QKeySequence());
    // The menu actions are added to the form so their shortcuts work while no menu is open.
    addActions({miClose, miAgentsPage, miChildSupportPage, miCountiesCourtsPage, miDomesticViolencePage,
                miEnforceablePage, miFeesFinesPage, miPersonnelUnitsPage, miReportOptionsPage, miReturnOfServicePage,
                miServiceTypesPage, miStatusCodesPage, miWritsOfExecutionPage});
    // ExclusiveOptional lets at most one sort entry be checked and lets the checked one be
    // cleared; FormShow and the merge clear them all.
    auto *sortGroup = new QActionGroup(this);
    sortGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction *entry : pmAgentSort->actions())
        sortGroup->addAction(entry);
    SetupGrids();
    bindDataControls(this, {m_module.dsTemplates});
    ConnectHandlers();
}

TfrmTamorConfig::~TfrmTamorConfig() = default;

// Every page's tab shows, as far as the screen allows.
void TfrmTamorConfig::FormCreate()
{
    // Wants the tab bar's preferred width plus two tab-bar heights of margin. For example, a
    // 900-pixel bar 24 pixels high wants 948, capped at 800 on an 800-pixel-wide screen.
    int wanted = pcTabs->tabBar()->sizeHint().width() + 2 * pcTabs->tabBar()->height();
    if (const QScreen *shown = screen())
        wanted = qMin(wanted, shown->availableGeometry().width());
    // Only widens the form, never narrows it.
    if (width() < wanted)
        resize(wanted, height());
}

void TfrmTamorConfig::SetupGrids()
{
    // The grid gets the model's raw pointer, and GridColumns gets it too, before the unique_ptr
    // moves into m_models. Moving a unique_ptr leaves its object where it is, so the pointers stay
    // valid as long as the form does.
    const auto show = [this](DbGrid *grid, Dataset *dataset, QList<GridColumns::Column> columns) {
        auto model = std::make_unique<DatasetModel>(dataset);
        grid->setDatasetModel(model.get());
        m_columns.push_back(std::make_unique<GridColumns>(grid, model.get(), std::move(columns)));
        m_models.push_back(std::move(model));
    };
    // clang-format off
    show(dbgrAttorneys, m_module.tblAttorneys,
         {{"Enabled", 7, "Enabled"}, {"ATTORNEYID", 12, "Agent ID"}, {"FirmName", 33, "Firm Name"},
          {"LName", 22, "Last Name"}, {"FMName", 20, "First, Middle Name"}, {"Status", 5, "Status"}});
    show(dbgrCourts, m_module.tblCourts, {{"Name", 40, "Court Name"}});
    show(dbgrCounties, m_module.tblCounties, {{"Name", 40, "County Name"}});
    show(dbgrCLDFees, m_module.tblCLDFees, {{"NAME", 25, "Fee Name"}});
    show(dbgrLevyFees, m_module.tblLevyFees, {{"NAME", 25, "Fee Name"}});
    show(dbgrUnits, m_module.tblEmpMastUnits, {{"Name", 30, "Unit Name"}});
    // With no agency units given, dbgrAgencyUnits is left without a model.
    if (m_agencyUnits)
        show(dbgrAgencyUnits, m_agencyUnits, {{"ORG_UNIT", 30, "Unit Name"}});
    show(dbgrSvcTypes, m_module.tblSvcTypes,
         {{"CODE", 6, "Code"}, {"Category", 17, "Service Category"}, {"TYPE", 40, "Service Type"},
          {"PrintCategory", 5, "Print Category"}, {"PrintType", 5, "Print Type"}});
    show(dbgrRecStatus, m_module.tblRecStatus, {{"Name", 24, "Name"}, {"Active", 5, "Active"}});
    show(dbgrExecStatus, m_module.tblExecStatus, {{"Name", 24, "Name"}, {"Active", 5, "Active"}});
    // clang-format on

    // Enabled agents are drawn bold.
    Dataset *agents = m_module.tblAttorneys;
    // The styler reads by row index, so painting leaves the agents' current row unchanged. It
    // looks Enabled up on each call, so a table without that field draws plain rows.
    dbgrAttorneys->setRowStyler([agents, this](int row) {
        DbGrid::RowStyle style;
        const Field *enabled = agents->findField(QStringLiteral("Enabled"));
        if (enabled && agents->rowValue(row, enabled->index()).toInt() != 0) {
            QFont bold = dbgrAttorneys->font();
            bold.setBold(true);
            style.font = bold;
        }
        return style;
    });
    // Applies to every DbGrid child, including dbgrAgencyUnits when it got no model.
    for (DbGrid *grid : findChildren<DbGrid *>()) {
        grid->horizontalHeader()->setSectionsMovable(false);
        grid->verticalHeader()->hide();
    }
}

// Every button handler runs inside guarded(), as the double-click and menu handlers wired below
// do.
void TfrmTamorConfig::ConnectButton(QAbstractButton *button, void (TfrmTamorConfig::*handler)())
{
    connect(button, &QAbstractButton::clicked, this,
            [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
}

void TfrmTamorConfig::ConnectHandlers()
{
    // The new index goes to pcTabsChange, which posts the page being left before accepting it.
    connect(pcTabs, &QTabWidget::currentChanged, this, [this](int index) { pcTabsChange(index); });
    const QList<QAction *> pages{miAgentsPage,           miChildSupportPage,  miCountiesCourtsPage,
                                 miDomesticViolencePage, miEnforceablePage,   miFeesFinesPage,
                                 miPersonnelUnitsPage,   miReportOptionsPage, miReturnOfServicePage,
                                 miServiceTypesPage,     miStatusCodesPage,   miWritsOfExecutionPage};
    // An action's position in pages is the tab index it selects, so this list must keep the Page
    // order.
    for (int index = 0; index < pages.size(); ++index)
        connect(pages[index], &QAction::triggered, this, [this, index] { pcTabs->setCurrentIndex(index); });
    connect(miClose, &QAction::triggered, this, &QWidget::close);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    // Scrolling, a changed row and a reset each relabel the enable button to match the current
    // agent.
    connect(m_module.tblAttorneys, &Dataset::scrolled, this, [this] { UpdateEnableCaption(); });
    connect(m_module.tblAttorneys, &Dataset::rowChanged, this, [this] { UpdateEnableCaption(); });
    connect(m_module.tblAttorneys, &Dataset::reset, this, [this] { UpdateEnableCaption(); });
    connect(dbgrAttorneys, &QAbstractItemView::doubleClicked, this,
            [this] { guarded([this] { btnEditAgentClick(); }); });
    // The click point arrives in viewport coordinates and is mapped to the screen for the popup.
    connect(dbgrAttorneys, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &point) { pmAgentSort->popup(dbgrAttorneys->viewport()->mapToGlobal(point)); });
    connect(pmAgentSort, &QMenu::triggered, this,
            [this](QAction *entry) { guarded([this, entry] { SortAgents(entry); }); });
    ConnectButton(btnEditAgent, &TfrmTamorConfig::btnEditAgentClick);
    ConnectButton(btnAddAgent, &TfrmTamorConfig::btnAddAgentClick);
    ConnectButton(btnEnableAgent, &TfrmTamorConfig::btnEnableAgentClick);
    ConnectButton(btnDeleteAgent, &TfrmTamorConfig::btnDeleteAgentClick);
    ConnectButton(btnAgentMerge, &TfrmTamorConfig::btnAgentMergeClick);

    ConnectButton(btnEditFineType, &TfrmTamorConfig::btnEditFineTypeClick);
    ConnectButton(btnAddFineType, &TfrmTamorConfig::btnAddFineTypeClick);
    ConnectButton(btnDeleteFineType, &TfrmTamorConfig::btnDeleteFineTypeClick);
    ConnectButton(btnEditExpenseType, &TfrmTamorConfig::btnEditExpenseTypeClick);
    ConnectButton(btnAddExpenseType, &TfrmTamorConfig::btnAddExpenseTypeClick);
    ConnectButton(btnDeleteExpenseType, &TfrmTamorConfig::btnDeleteExpenseTypeClick);
    ConnectButton(btnEditCourt, &TfrmTamorConfig::btnEditCourtClick);
    ConnectButton(btnAddCourt, &TfrmTamorConfig::btnAddCourtClick);
    ConnectButton(btnDeleteCourt, &TfrmTamorConfig::btnDeleteCourtClick);
    ConnectButton(btnEditCounty, &TfrmTamorConfig::btnEditCountyClick);
    ConnectButton(btnAddCounty, &TfrmTamorConfig::btnAddCountyClick);
    ConnectButton(btnDeleteCounty, &TfrmTamorConfig::btnDeleteCountyClick);

    // A checkbox wired as a button. clicked is emitted after the check state has changed, so the
    // handler reads the new state.
    ConnectButton(chkUseAllUnits, &TfrmTamorConfig::chkUseAllUnitsClick);
    ConnectButton(btnAddUnit, &TfrmTamorConfig::btnAddUnitClick);
    ConnectButton(btnRemoveUnit, &TfrmTamorConfig::btnRemoveUnitClick);
    // A double-click on an agency unit adds it; a double-click on a chosen unit removes it.
    connect(dbgrAgencyUnits, &QAbstractItemView::doubleClicked, this,
            [this] { guarded([this] { btnAddUnitClick(); }); });
    connect(dbgrUnits, &QAbstractItemView::doubleClicked, this, [this] { guarded([this] { btnRemoveUnitClick(); }); });

    ConnectButton(btnEditSvcType, &TfrmTamorConfig::btnEditSvcTypeClick);
    ConnectButton(btnAddSvcType, &TfrmTamorConfig::btnAddSvcTypeClick);
    ConnectButton(btnDeleteSvcType, &TfrmTamorConfig::btnDeleteSvcTypeClick);

    ConnectButton(btnAddDocStatus, &TfrmTamorConfig::btnAddDocStatusClick);
    ConnectButton(btnEditDocStatus, &TfrmTamorConfig::btnEditDocStatusClick);
    ConnectButton(btnDeleteDocStatus, &TfrmTamorConfig::btnDeleteDocStatusClick);
    ConnectButton(btnEditExecStatus, &TfrmTamorConfig::btnEditExecStatusClick);
    ConnectButton(btnAddExecStatus, &TfrmTamorConfig::btnAddExecStatusClick);
    ConnectButton(btnDeleteExecStatus, &TfrmTamorConfig::btnDeleteExecStatusClick);

    // Runs on every click of the box, not only when it loses focus.
    ConnectButton(chkShowExecPastDueRpt, &TfrmTamorConfig::chkShowExecPastDueRptExit);
}

// ---------------------------------------------------------------- showing and closing

void TfrmTamorConfig::showEvent(QShowEvent *event)
{
    // Shows from the window system, such as restoring a minimised window, skip the reset; only a
    // show from the program reopens the form on the Agents page.
    TNoxThemeForm::showEvent(event);
    if (!event->spontaneous())
        guarded([this] { FormShow(); });
}

void TfrmTamorConfig::FormShow()
{
    // The flag stops pcTabsChange from posting the previously shown page while the form resets
    // itself.
    m_returningToPage = true;
    pcTabs->setCurrentIndex(AgentsPage);
    m_returningToPage = false;
    m_page = AgentsPage;
    for (QAction *entry : pmAgentSort->actions())
        entry->setChecked(false);
    // Resetting the order drops any sort chosen during the last visit; refresh then rereads the
    // agents.
    SetTableOrder(*m_module.tblAttorneys, AgentOrder);
    m_module.tblAttorneys->refresh();
    for (TKvMSTable *list : {m_module.tblCLDFees, m_module.tblLevyFees, m_module.tblCourts, m_module.tblCounties,
                             m_module.tblEmpMastUnits, m_module.tblRecStatus, m_module.tblExecStatus})
        SetTableOrder(*list, QStringLiteral("Name"));
    SetTableOrder(*m_module.tblSvcTypes, QStringLiteral("Category, Type"));
    // Moved to the first row after the order is set, so the grid and the enable caption start at
    // the top.
    m_module.tblAttorneys->first();
    UpdateEnableCaption();
    for (QWidget *unitControl : {static_cast<QWidget *>(dbgrUnits), static_cast<QWidget *>(dbgrAgencyUnits),
                                 static_cast<QWidget *>(btnAddUnit), static_cast<QWidget *>(btnRemoveUnit)})
        unitControl->setEnabled(true);
    // Unit changes are counted from this show on; done() reads the flag.
    FChangedUnits = false;
    dbgrAttorneys->setFocus();
}

void TfrmTamorConfig::done(int result)
{
    // posted stays false when FormClose throws inside guarded(). The dialog then stays open with
    // the failing row still in edit, and neither the officer list nor the base done() runs.
    bool posted = false;
    guarded([&] {
        FormClose();
        posted = true;
    });
    if (!posted)
        return;
    // The officer lookup is rebuilt only when a unit control was used during this visit.
    if (FChangedUnits)
        guarded([this] { RebuildOfficerList(); });
    FChangedUnits = false;
    TNoxThemeForm::done(result);
}

// Whatever the form still holds is posted: the TEMPLATES row first, then the lists.
void TfrmTamorConfig::FormClose()
{
    // Templates first, then every page's datasets. TEMPLATES appears on several pages, but a
    // second postPending on a posted row does nothing.
    postPending(*m_module.tblTemplates);
    for (int page = AgentsPage; page <= WritsOfExecutionPage; ++page) {
        for (Dataset *dataset : PageDatasets(page))
            postPending(*dataset);
    }
    // Posted separately because PageDatasets has no case for the personnel-units page.
    postPending(*m_module.tblEmpMastUnits);
}

void TfrmTamorConfig::RebuildOfficerList()
{
    // The query is built from the stored UseAllUnits flag and the module's unit names, then opened
    // into qryEmpMastLookup.
    OfficerListQuery::build(m_module.TemplatesFlag(QStringLiteral("UseAllUnits")), m_module.UnitNames())
        .open(*m_module.qryEmpMastLookup);
}

QList<Dataset *> TfrmTamorConfig::PageDatasets(int page) const
{
    // ChildSupportPage, PersonnelUnitsPage and WritsOfExecutionPage fall to default, so leaving
    // them posts nothing here.
    switch (page) {
    case AgentsPage:
        return {m_module.tblAttorneys};
    case CountiesCourtsPage:
        return {m_module.tblCourts, m_module.tblCounties};
    case DomesticViolencePage:
    case EnforceablePage:
    case ReportOptionsPage:
    case ReturnOfServicePage:
        return {m_module.tblTemplates};
    case FeesFinesPage:
        return {m_module.tblTemplates, m_module.tblCLDFees, m_module.tblLevyFees};
    case ServiceTypesPage:
        return {m_module.tblSvcTypes};
    case StatusCodesPage:
        return {m_module.tblRecStatus, m_module.tblExecStatus};
    default:
        return {};
    }
}

// Leaving a page posts what it edits; a post that fails keeps the user on the page, the row
// still in edit.
void TfrmTamorConfig::pcTabsChange(int index)
{
    // Set while the form changes the tab itself, either on show or when going back after a failed
    // post.
    if (m_returningToPage)
        return;
    bool posted = false;
    guarded([&] {
        for (Dataset *dataset : PageDatasets(m_page))
            postPending(*dataset);
        posted = true;
    });
    // The requested index is dropped and the tab returns to m_page without posting again.
    if (!posted) {
        m_returningToPage = true;
        pcTabs->setCurrentIndex(m_page);
        m_returningToPage = false;
        return;
    }
    // m_page moves only after every dataset of the old page posted.
    m_page = index;
}

// ---------------------------------------------------------------- agents

void TfrmTamorConfig::UpdateEnableCaption()
{
    Dataset *agents = m_module.tblAttorneys;
    // With no agent to read, the caption keeps its last text.
    if (!agents->isActive() || agents->isEmpty())
        return;
    btnEnableAgent->setText(agents->fieldByName(QStringLiteral("Enabled")).asBoolean()
                                ? QStringLiteral("Disable Agent")
                                : QStringLiteral("Enable Agent"));
}

void TfrmTamorConfig::SortAgents(QAction *entry)
{
    // Any entry other than the name and firm entries sorts by Status.
    const QString order = entry == miSortAgentName  ? QStringLiteral("LName, FMName")
                          : entry == miSortFirmName ? QStringLiteral("FirmName")
                                                    : QStringLiteral("Status");
    SetTableOrder(*m_module.tblAttorneys, order);
}

void TfrmTamorConfig::btnEditAgentClick()
{
    TKvMSTable *agents = m_module.tblAttorneys;
    if (!agents->isActive() || agents->isEmpty())
        return;
    // Opens the agent's record dialog by AttorneyID; refreshRecord then rereads the row so the
    // grid shows what the dialog saved.
    TfrmTamorAttorneyRecord::_Execute(this, agents->fieldByName(QStringLiteral("AttorneyID")).asString(), true);
    agents->refreshRecord();
}

void TfrmTamorConfig::btnAddAgentClick()
{
    // An empty number or the text "ERROR" means no number could be had; nothing is appended then.
    const QString number = m_module.GetNextTamorNo(QStringLiteral("ATTORNEY"));
    if (number.isEmpty() || number == QLatin1String("ERROR")) {
        MessageBoxes::warning(this, QApplication::applicationName(),
                              QStringLiteral("Error getting next attorney number."));
        return;
    }
    TKvMSTable *agents = m_module.tblAttorneys;
    // The new row is posted with its number, status P and Enabled before the record dialog opens,
    // so the dialog opens on a stored agent. A failing field write or post cancels the append and
    // rethrows.
    agents->append();
    try {
        agents->fieldByName(QStringLiteral("AttorneyID")).setAsString(number);
        agents->fieldByName(QStringLiteral("Status")).setAsString(QStringLiteral("P"));
        agents->fieldByName(QStringLiteral("Enabled")).setAsBoolean(true);
        agents->post();
    } catch (...) {
        agents->cancel();
        throw;
    }
    TfrmTamorAttorneyRecord::_Execute(this, number, true);
    agents->refreshRecord();
}

void TfrmTamorConfig::btnEnableAgentClick()
{
    TKvMSTable *agents = m_module.tblAttorneys;
    if (!agents->isActive() || agents->isEmpty())
        return;
    const bool enabled = agents->fieldByName(QStringLiteral("Enabled")).asBoolean();
    const QString question =
        enabled ? QStringLiteral("Disable Current Agent Record?") : QStringLiteral("Enable Current Agent Record?");
    if (!MessageBoxes::question(this, QStringLiteral("Confirm"), question))
        return;
    // The flag is read again after edit() and flipped, rather than reusing the value the question
    // was built from.
    agents->edit();
    Field &flag = agents->fieldByName(QStringLiteral("Enabled"));
    flag.setAsBoolean(!flag.asBoolean());
    agents->post();
}

void TfrmTamorConfig::btnDeleteAgentClick()
{
    TKvMSTable *agents = m_module.tblAttorneys;
    if (!agents->isActive() || agents->isEmpty())
        return;
    // Two confirmations are needed before anything is deleted.
    if (!MessageBoxes::question(this, QStringLiteral("Confirm"),
                                QStringLiteral("Delete Agent? This will remove the Agent from any papers they are on. "
                                               "You may want to just archive them.")))
        return;
    if (!MessageBoxes::question(this, QStringLiteral("Confirm"),
                                QStringLiteral("Delete Agent? Are you Sure?  Remember, this will remove the Agent from "
                                               "any papers they are on. You may want to just archive them.")))
        return;
    try {
        m_module.DeleteCurrentAttorney();
    } catch (...) {
        // Nothing was deleted: the list shows the agent as it is.
        try {
            agents->refresh();
        } catch (const std::exception &error) {
            // A failing reread is only logged, so the delete's own exception is the one rethrown.
            qWarning("Reading the agents again after a failed delete failed: %s", error.what());
        }
        throw;
    }
}

void TfrmTamorConfig::btnAgentMergeClick()
{
    if (!MessageBoxes::question(this, QStringLiteral("Confirm"), QStringLiteral("Merge Agents?")))
        return;
    // The merge leaves the list in the order the form opens with.
    for (QAction *entry : pmAgentSort->actions())
        entry->setChecked(false);
    try {
        m_module.MergeDuplicateAttorneys();
    } catch (...) {
        try {
            m_module.tblAttorneys->refresh();
        } catch (const std::exception &error) {
            // As with delete, only the merge's exception propagates.
            qWarning("Reading the agents again after a failed merge failed: %s", error.what());
        }
        throw;
    }
    // Back to the first row, because the merge may have removed the row the cursor was on.
    m_module.tblAttorneys->first();
    MessageBoxes::information(this, QStringLiteral("Information"), QStringLiteral("Agent Merge complete."));
}

// ---------------------------------------------------------------- code lists

// The dialog refuses to post a row whose required field is empty and stays open until it is
// given or the dialog is cancelled.
bool TfrmTamorConfig::RunRecordView(DataSource *source, const QString &caption, const QList<RecordViewField> &fields,
                                    const Required &required)
{
    // Replaces the record's post with a wrapper holding the original post by value. A blank
    // required field shows the message and throws EAbort, so nothing is posted. Returns true only
    // when the dialog is accepted.
    RecordViewDialog::Record record = RecordViewDialog::recordOf(source);
    record.post = [this, list = source->dataset(), required, post = record.post] {
        // text() trims, so a name of only blanks counts as empty.
        if (text(*list, required.field).isEmpty()) {
            MessageBoxes::warning(this, QApplication::applicationName(), QLatin1String(required.message));
            throw EAbort();
        }
        post();
    };
    RecordViewDialog dialog(std::move(record), fields, this);
    dialog.setWindowTitle(caption);
    hookRecordView(&dialog);
    return dialog.exec() == QDialog::Accepted;
}

// Leaves the appended row unposted, with only its Code set, for the record dialog that follows to
// fill.
void TfrmTamorConfig::AddCodeRow(TKvMSTable &list, const QString &code)
{
    list.append();
    list.fieldByName(QStringLiteral("Code")).setAsString(code);
}

void TfrmTamorConfig::EditCodeRow(DataSource *source, const QString &caption, const QList<RecordViewField> &fields)
{
    Dataset *list = source->dataset();
    // An empty or closed list has nothing to edit, so no dialog opens.
    if (!list->isActive() || list->isEmpty())
        return;
    RunRecordView(source, caption, fields, NameRequired);
}

void TfrmTamorConfig::DeleteAfterQuestion(TKvMSTable &list, const QString &question)
{
    if (!list.isActive() || list.isEmpty())
        return;
    // Deletes the current row, and only after a yes.
    if (MessageBoxes::question(this, QStringLiteral("Confirm"), question))
        list.deleteRecord();
}

// Finds the added row by the key read before its dialog. recNo counts from 1 and rowValue from 0,
// so a new row at recNo 3 is row 2. With no repeat the list is refreshed and false returned. A
// repeat is warned about, deleted and refreshed, and true is returned.
bool TfrmTamorConfig::RemoveRepeat(TKvMSTable &list, const QString &newKey, const RepeatTest &repeats)
{
    if (!list.locate(Key, newKey))
        return false; // cancelled: the row is gone
    const int added = list.recNo() - 1;
    QString warning;
    // Checks the added row against each other row and stops at the first message.
    for (int row = 0; row < list.recordCount() && warning.isEmpty(); ++row) {
        if (row != added)
            warning = repeats(list, added, row);
    }
    if (warning.isEmpty()) {
        list.refresh();
        return false;
    }
    MessageBoxes::warning(this, QApplication::applicationName(), warning);
    list.deleteRecord();
    list.refresh();
    return true;
}

void TfrmTamorConfig::btnEditFineTypeClick()
{
    EditCodeRow(m_module.dsCLDFees, QStringLiteral("Edit Fine Type"), feeTypeFields());
}

void TfrmTamorConfig::btnAddFineTypeClick()
{
    // Each list's add gives its new row its own code before the dialog opens; a fine type's is
    // "1".
    AddCodeRow(*m_module.tblCLDFees, QStringLiteral("1"));
    RunRecordView(m_module.dsCLDFees, QStringLiteral("Add Fine Type"), feeTypeFields(), NameRequired);
}

void TfrmTamorConfig::btnDeleteFineTypeClick()
{
    DeleteAfterQuestion(*m_module.tblCLDFees, QStringLiteral("Delete Fine Type?"));
}

void TfrmTamorConfig::btnEditExpenseTypeClick()
{
    EditCodeRow(m_module.dsLevyFees, QStringLiteral("Edit Expense Type"), feeTypeFields());
}

void TfrmTamorConfig::btnAddExpenseTypeClick()
{
    AddCodeRow(*m_module.tblLevyFees, QStringLiteral("2"));
    RunRecordView(m_module.dsLevyFees, QStringLiteral("Add Expense Type"), feeTypeFields(), NameRequired);
}

void TfrmTamorConfig::btnDeleteExpenseTypeClick()
{
    DeleteAfterQuestion(*m_module.tblLevyFees, QStringLiteral("Delete Levy Expense Type?"));
}

void TfrmTamorConfig::btnEditCourtClick()
{
    EditCodeRow(m_module.dsCourts, QStringLiteral("Courts"), courtFields());
}

void TfrmTamorConfig::btnAddCourtClick()
{
    AddCodeRow(*m_module.tblCourts, QStringLiteral("C"));
    RunRecordView(m_module.dsCourts, QStringLiteral("Courts"), courtFields(), NameRequired);
}

void TfrmTamorConfig::btnDeleteCourtClick()
{
    DeleteAfterQuestion(*m_module.tblCourts, QStringLiteral("Delete Court?"));
}

void TfrmTamorConfig::btnEditCountyClick()
{
    EditCodeRow(m_module.dsCounties, QStringLiteral("Counties"), countyFields());
}

void TfrmTamorConfig::btnAddCountyClick()
{
    AddCodeRow(*m_module.tblCounties, QStringLiteral("Y"));
    RunRecordView(m_module.dsCounties, QStringLiteral("Counties"), countyFields(), NameRequired);
}

void TfrmTamorConfig::btnDeleteCountyClick()
{
    DeleteAfterQuestion(*m_module.tblCounties, QStringLiteral("Delete County?"));
}

// ---------------------------------------------------------------- personnel units

void TfrmTamorConfig::chkUseAllUnitsClick()
{
    // Any click counts as a change, even one that restores the earlier state.
    FChangedUnits = true;
    // A checked box means all units are used, so the controls for choosing units are disabled.
    const bool chosen = !chkUseAllUnits->isChecked();
    for (QWidget *unitControl : {static_cast<QWidget *>(dbgrUnits), static_cast<QWidget *>(dbgrAgencyUnits),
                                 static_cast<QWidget *>(btnAddUnit), static_cast<QWidget *>(btnRemoveUnit)})
        unitControl->setEnabled(chosen);
}

void TfrmTamorConfig::btnAddUnitClick()
{
    // Set before the early return, so a click with no agency unit still rebuilds the officer list
    // on close.
    FChangedUnits = true;
    if (!m_agencyUnits || !m_agencyUnits->isActive() || m_agencyUnits->isEmpty())
        return;
    TKvMSTable &units = *m_module.tblEmpMastUnits;
    // The unit is stored with code U and the current agency unit's name. A failing write or post
    // cancels the append and rethrows.
    AddCodeRow(units, QStringLiteral("U"));
    try {
        units.fieldByName(QStringLiteral("Name")).setAsString(text(*m_agencyUnits, "ORG_UNIT"));
        units.post();
    } catch (...) {
        units.cancel();
        throw;
    }
    // The reread puts the new unit into its Name order.
    units.refresh();
}

void TfrmTamorConfig::btnRemoveUnitClick()
{
    FChangedUnits = true;
    TKvMSTable &units = *m_module.tblEmpMastUnits;
    if (!units.isActive() || units.isEmpty())
        return;
    // The question names the current unit, read before the delete.
    DeleteAfterQuestion(units, QStringLiteral("Remove unit: %1 from list?").arg(text(units, "Name")));
}

// ---------------------------------------------------------------- service types

void TfrmTamorConfig::btnEditSvcTypeClick()
{
    TKvMSTable &types = *m_module.tblSvcTypes;
    if (!types.isActive() || types.isEmpty())
        return;
    RunRecordView(m_module.dsSvcTypes, QStringLiteral("Service Types"), serviceTypeFields(), CodeRequired);
}

void TfrmTamorConfig::btnAddSvcTypeClick()
{
    TKvMSTable &types = *m_module.tblSvcTypes;
    types.append();
    // The key is read right after append and before the dialog, so RemoveRepeat can find this row
    // after it is posted.
    const QString key = types.fieldByName(Key).asString();
    // Repeats are checked only after an accepted dialog.
    if (RunRecordView(m_module.dsSvcTypes, QStringLiteral("Service Types"), serviceTypeFields(), CodeRequired))
        RemoveRepeat(types, key, serviceTypeRepeat);
}

void TfrmTamorConfig::btnDeleteSvcTypeClick()
{
    TKvMSTable &types = *m_module.tblSvcTypes;
    if (!types.isActive() || types.isEmpty())
        return;
    const QString category = text(types, "Category");
    // These two categories cannot be deleted. The comparison ignores case and outer blanks, so
    // "child support " is refused too.
    if (sameText(category, QStringLiteral("NOT FOUND")) || sameText(category, QStringLiteral("CHILD SUPPORT"))) {
        MessageBoxes::information(this, QStringLiteral("Information"),
                                  QStringLiteral("Cannot delete this service type."));
        return;
    }
    DeleteAfterQuestion(types, QStringLiteral("Delete this service type?"));
}

// ---------------------------------------------------------------- status codes

void TfrmTamorConfig::btnAddDocStatusClick()
{
    TKvMSTable &statuses = *m_module.tblRecStatus;
    AddCodeRow(statuses, QStringLiteral("R"));
    // A new status starts as neither default nor active; the dialog can set both.
    statuses.fieldByName(QStringLiteral("DEFAULTSTATUS")).setAsBoolean(false);
    statuses.fieldByName(QStringLiteral("Active")).setAsBoolean(false);
    const QString key = statuses.fieldByName(Key).asString();
    const bool accepted = RunRecordView(m_module.dsRecStatus, QStringLiteral("Document Status Codes"),
                                        documentStatusFields(), NameRequired);
    // A repeat goes before its default could take the original's.
    if (accepted && RemoveRepeat(statuses, key, statusRepeat))
        return;
    // Also runs after a cancelled dialog. It does nothing then unless the current posted row is a
    // default.
    KeepOneDefaultStatus();
}

void TfrmTamorConfig::btnEditDocStatusClick()
{
    TKvMSTable &statuses = *m_module.tblRecStatus;
    if (!statuses.isActive() || statuses.isEmpty())
        return;
    RunRecordView(m_module.dsRecStatus, QStringLiteral("Document Status Codes"), documentStatusFields(), NameRequired);
    // Marking a status default in the dialog clears the flag on every other status.
    KeepOneDefaultStatus();
}

// The current status, when it is the default, is the only one: new documents take it.
void TfrmTamorConfig::KeepOneDefaultStatus()
{
    TKvMSTable &statuses = *m_module.tblRecStatus;
    // Returns unless the current row is posted and marked default. A row still in edit means its
    // dialog did not post.
    if (!statuses.isActive() || statuses.isEmpty() || statuses.isEditing()
        || !statuses.fieldByName(QStringLiteral("DEFAULTSTATUS")).asBoolean())
        return;
    const QString key = statuses.fieldByName(Key).asString();
    // Controls are disabled so the grid does not follow the walk. The guard returns to the
    // original row and re-enables the controls even when a post throws.
    statuses.disableControls();
    const auto restore = qScopeGuard([&statuses, &key] {
        statuses.locate(Key, key);
        statuses.enableControls();
    });
    // For example, with A and B both default and B current, A is edited to false and B is kept.
    for (statuses.first(); !statuses.eof(); statuses.next()) {
        Field &isDefault = statuses.fieldByName(QStringLiteral("DEFAULTSTATUS"));
        if (statuses.fieldByName(Key).asString() == key || !isDefault.asBoolean())
            continue;
        statuses.edit();
        isDefault.setAsBoolean(false);
        statuses.post();
    }
}

void TfrmTamorConfig::btnDeleteDocStatusClick()
{
    // SERVED and NOT SERVED cannot be deleted.
    DeleteStatus(*m_module.tblRecStatus, {QStringLiteral("SERVED"), QStringLiteral("NOT SERVED")},
                 QStringLiteral("document"));
}

void TfrmTamorConfig::btnAddExecStatusClick()
{
    TKvMSTable &statuses = *m_module.tblExecStatus;
    AddCodeRow(statuses, QStringLiteral("E"));
    const QString key = statuses.fieldByName(Key).asString();
    if (RunRecordView(m_module.dsExecStatus, QStringLiteral("Execution Status Codes"), executionStatusFields(),
                      NameRequired))
        RemoveRepeat(statuses, key, statusRepeat);
}

void TfrmTamorConfig::btnEditExecStatusClick()
{
    EditCodeRow(m_module.dsExecStatus, QStringLiteral("Execution Status Codes"), executionStatusFields());
}

void TfrmTamorConfig::btnDeleteExecStatusClick()
{
    DeleteStatus(*m_module.tblExecStatus, {QStringLiteral("SATISFIED"), QStringLiteral("NOT SATISFIED")},
                 QStringLiteral("execution"));
}

// The statuses the program itself sets cannot be deleted.
void TfrmTamorConfig::DeleteStatus(TKvMSTable &statuses, const QStringList &fixed, const QString &kind)
{
    if (!statuses.isActive() || statuses.isEmpty())
        return;
    // The name is trimmed and compared without regard to case, so "served" is refused as well.
    const QString name = text(statuses, "Name");
    for (const QString &own : fixed) {
        if (sameText(name, own)) {
            MessageBoxes::warning(this, QApplication::applicationName(),
                                  QStringLiteral("Cannot delete status code '%1'.").arg(name));
            return;
        }
    }
    // kind and name fill the question, for example "Delete execution status code 'PENDING'?".
    DeleteAfterQuestion(statuses, QStringLiteral("Delete %1 status code '%2'?").arg(kind, name));
}

void TfrmTamorConfig::chkShowExecPastDueRptExit()
{
    // m_pastDueEntry is optional. When set, it receives the ShowExecPastDueRpt flag as stored in
    // the templates row.
    if (m_pastDueEntry)
        m_pastDueEntry(m_module.TemplatesFlag(QStringLiteral("ShowExecPastDueRpt")));
}
