/*
 * Lists ATTORNEYS rows in a read-only grid and answers the chosen agent's record id. The query's
 * Where macro comes from the two filter groups through AgentsWhere, and its OrderBy macro comes
 * from the find page. Each change closes the query, rewrites a macro and reopens at the row key
 * held before, falling back to the first row. Typing in a find edit runs a partial,
 * case-insensitive locate on that page's column. A miss sets FFindMissed, clears the grid
 * selection and disables Assign until a row is shown again. List keys in the find edits move the
 * dataset row directly. TakeAnswer reads the id only when the dialog was closed through Assign on
 * a shown row, then closes the query.
 */
#include "courtprocess/records/fmTamorSelectAgent.h"

#include "courtprocess/data/dmTamor.h"
#include "courtprocess/records/ScopedForm.h"
#include "framework/data/DataSetLink.h"
#include "framework/data/KvSQLDatabase.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlDialect.h"
#include "platform/system/ErrorHandling.h"
#include "platform/widgets/MessageBoxes.h"

#include <QHeaderView>
#include <algorithm>
#include <array>
#include <utility>
#include <QKeyEvent>

TfrmTamorSelectAgent *frmTamorSelectAgent = nullptr;

namespace {

// AgentKey brings the list back to the same row after a reopen; AgentId is the value answered to
// the caller.
const QString AgentKey = QStringLiteral("UNIQUEKEY");
const QString AgentId = QStringLiteral("ATTORNEYID");
// How many rows Page Up and Page Down move when pressed in a find edit.
constexpr int PageRows = 10;

// What each find page searches and how it orders the list, its first three columns first.
struct FindPage
{
    const char *orderBy;
    const char *searched;
    std::array<const char *, 3> firstColumns;
};

// Indexed by find page: entry i goes with tab i of PageControlFind and with FFindEdits[i]. Each
// orderBy leads with the column its page searches; AttorneyName is LNAME and FMNAME joined by the
// query.
const std::array<FindPage, 3> FindPages{{
    {"LNAME, FMNAME, TITLE, FIRMNAME", "AttorneyName", {"AttorneyName", "FIRMNAME", "ATTORNEYID"}},
    {"FIRMNAME, LNAME, FMNAME, TITLE", "FIRMNAME", {"FIRMNAME", "AttorneyName", "ATTORNEYID"}},
    {"ATTORNEYID", "ATTORNEYID", {"ATTORNEYID", "AttorneyName", "FIRMNAME"}},
}};

// Widths in characters.
const QList<GridColumns::Column> &agentColumns()
{
    // The grid's starting layout. Record ID sits fifth until a find page moves it into the front
    // three.
    static const QList<GridColumns::Column> columns{
        {"AttorneyName", 28, "Attorney Name"},
        {"FIRMNAME", 28, "Firm Name"},
        {"STREET", 20, "Street"},
        {"STATUS", 1, "S"},
        {"ATTORNEYID", 9, "Record ID"},
        {"Enabled", 7, "Enabled"},
        {"CITY", 16, "City"},
        {"STATE", 5, "State"},
        {"ZIP", 10, "Zip Code"},
        {"PHONE", 14, "Phone"},
    };
    return columns;
}

// The page's first columns in its order, then the others as they were.
QList<GridColumns::Column> withFirst(QList<GridColumns::Column> columns, const FindPage &page)
{
    // Example for page 2 over the starting layout: ATTORNEYID, AttorneyName, FIRMNAME, then
    // STREET, STATUS, Enabled, CITY, STATE, ZIP, PHONE. Names match in any case, and a name not in
    // the list is skipped. Erasing from the by-value copy keeps each column only once.
    QList<GridColumns::Column> ordered;
    for (const char *name : page.firstColumns) {
        const auto found = std::find_if(columns.begin(), columns.end(), [name](const GridColumns::Column &column) {
            return column.fieldName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
        });
        if (found != columns.end()) {
            ordered << *found;
            columns.erase(found);
        }
    }
    return ordered + columns;
}

} // namespace

TfrmTamorSelectAgent::TfrmTamorSelectAgent(QWidget *AOwner)
    : QDialog(AOwner)
    , qryAgents(new Dataset(this))
{
    setupUi(this);
    qryAgents->setObjectName(QStringLiteral("qryAgents"));
    LinkDataSet(*qryAgents, *dtmTamor->dbTamor);
    ConnectDataSet(*qryAgents);
    qryAgents->setReadOnly(true);
    // AttorneyName is built in SQL so it can be ordered and searched like a column; COALESCE keeps
    // a null part from making the whole name null. &Where and &OrderBy are macros filled in before
    // the query opens.
    qryAgents->setSql(QStringLiteral("SELECT COALESCE(LNAME,'') || ', ' || COALESCE(FMNAME,'') AS AttorneyName, *\n"
                                     "FROM ATTORNEYS\nWHERE &Where\nORDER BY &OrderBy"));
    // Initial condition only; _Execute calls RequeryAgents, which replaces it from the filter
    // buttons.
    qryAgents->setMacro(QStringLiteral("Where"), QStringLiteral("(Enabled = 1)"));
    qryAgents->setMacro(QStringLiteral("OrderBy"), QString::fromLatin1(FindPages[0].orderBy));

    // The button ids are the enum values, so checkedId() converts straight to the filters.
    bgStatus->setId(rbStatusPermanent, StatusPermanent);
    bgStatus->setId(rbStatusTemporary, StatusTemporary);
    bgStatus->setId(rbStatusAll, StatusAll);
    bgEnabled->setId(rbEnabledEnabled, EnabledOnly);
    bgEnabled->setId(rbEnabledDisabled, DisabledOnly);
    bgEnabled->setId(rbEnabledAll, EnabledAll);
    // In the same order as FindPages and the tabs; Find and the Enter message index this list by
    // the current tab.
    FFindEdits = {edtFindLastName, edtFindFirmName, edtFindRecordID};
    SetupGrid();
    ConnectHandlers();
}

TfrmTamorSelectAgent::~TfrmTamorSelectAgent() = default;

void TfrmTamorSelectAgent::SetupGrid()
{
    FAgentsModel = std::make_unique<DatasetModel>(qryAgents);
    grdAgents->setDatasetModel(FAgentsModel.get());
    FColumns = std::make_unique<GridColumns>(grdAgents, FAgentsModel.get(), agentColumns());
    grdAgents->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdAgents->setSelectionMode(QAbstractItemView::SingleSelection);
    grdAgents->setTabKeyNavigation(false);
    grdAgents->horizontalHeader()->setSectionsMovable(false);
    grdAgents->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A row the grid shows again (chosen with the mouse or the keys, or found) is the answer.
    connect(grdAgents->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                // Clearing FFindMissed here is how choosing a row with the mouse or keys after a
                // missed find enables Assign again.
                if (current.isValid() && FFindMissed) {
                    FFindMissed = false;
                    UpdateAssignEnabled();
                }
            });
}

void TfrmTamorSelectAgent::ConnectHandlers()
{
    for (QLineEdit *edit : std::as_const(FFindEdits))
        edit->installEventFilter(this);
    connect(btnFind, &QPushButton::clicked, this, [this] { guarded([this] { Find(); }); });
    connect(btnAssign, &QPushButton::clicked, this, [this] { guarded([this] { Assign(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(grdAgents, &QAbstractItemView::doubleClicked, this, [this] { guarded([this] { Assign(); }); });
    connect(PageControlFind, &QTabWidget::currentChanged, this,
            [this](int page) { guarded([this, page] { SetAgentOrder(page); }); });
    for (QButtonGroup *filter : {bgStatus, bgEnabled}) {
        connect(filter, &QButtonGroup::idToggled, this, [this](int, bool checked) {
            // idToggled also fires for the button being turned off; acting only on checked
            // requeries once per change.
            if (checked)
                guarded([this] { RequeryAgents(); });
        });
    }
}

// ---------------------------------------------------------------- the call

bool TfrmTamorSelectAgent::_Execute(QWidget *oAOwner, QString &sAttorneyID)
{
    ScopedForm<TfrmTamorSelectAgent> form(frmTamorSelectAgent, oAOwner);
    // Reset on each call so the answer from an earlier run is not reused.
    form->FAssigned = false;
    try {
        // Opens the list under the current filter buttons before the caller's agent is located.
        form->RequeryAgents();
        const QString wanted = sAttorneyID.trimmed();
        if (wanted.isEmpty() || !form->qryAgents->locate(AgentId, wanted, Dataset::LocateOption::CaseInsensitive))
            form->qryAgents->first();
        form->setWindowTitle(QStringLiteral("Select Agent to Assign"));
        form->exec();
    } catch (...) {
        // On an error the list is still closed and sAttorneyID set before the error propagates.
        form->TakeAnswer(sAttorneyID);
        throw;
    }
    return form->TakeAnswer(sAttorneyID);
}

bool TfrmTamorSelectAgent::TakeAnswer(QString &sAttorneyID)
{
    // Both conditions are needed: FAssigned means the dialog closed through Assign, and
    // HasChosenRow means a row was shown at that moment.
    const bool assigned = FAssigned && HasChosenRow();
    sAttorneyID = assigned ? qryAgents->fieldByName(AgentId).asString() : QString();
    qryAgents->close();
    return assigned;
}

void TfrmTamorSelectAgent::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    UpdateAssignEnabled();
    update();
    edtFindLastName->setFocus();
}

// ---------------------------------------------------------------- the list

QString TfrmTamorSelectAgent::AgentsWhere(const SqlDialect &dialect, StatusFilter status, EnabledFilter enabled)
{
    // Example: StatusPermanent with EnabledOnly gives (COALESCE(STATUS,'T') = 'P') AND
    // (COALESCE(Enabled,0) = 1), with the codes quoted by the dialect. Both All filters give
    // (1=1), so the Where macro is never empty.
    QStringList parts;
    if (status != StatusAll) {
        const QString code = status == StatusPermanent ? QStringLiteral("P") : QStringLiteral("T");
        parts << QStringLiteral("(COALESCE(STATUS,") + dialect.quoteString(QStringLiteral("T")) + QStringLiteral(") = ")
                     + dialect.quoteString(code) + QStringLiteral(")");
    }
    if (enabled != EnabledAll)
        parts << (enabled == EnabledOnly ? QStringLiteral("(COALESCE(Enabled,0) = 1)")
                                         : QStringLiteral("(COALESCE(Enabled,0) = 0)"));
    return parts.isEmpty() ? QStringLiteral("(1=1)") : parts.join(QStringLiteral(" AND "));
}

TfrmTamorSelectAgent::StatusFilter TfrmTamorSelectAgent::statusFilter() const
{
    return StatusFilter(bgStatus->checkedId());
}

TfrmTamorSelectAgent::EnabledFilter TfrmTamorSelectAgent::enabledFilter() const
{
    return EnabledFilter(bgEnabled->checkedId());
}

void TfrmTamorSelectAgent::RequeryAgents()
{
    // The key is read before the close, while the current row can still be read.
    const QVariant key = CurrentKey();
    qryAgents->close();
    qryAgents->setMacro(QStringLiteral("Where"),
                        AgentsWhere(qryAgents->connection()->dialect(), statusFilter(), enabledFilter()));
    ReopenAt(key);
}

void TfrmTamorSelectAgent::SetAgentOrder(int page)
{
    // An empty or closed list keeps its old order and columns even though the tab has changed; the
    // bounds check also guards the FindPages index.
    if (page < 0 || page >= int(FindPages.size()) || !HasCurrentRow())
        return;
    const QVariant key = CurrentKey();
    qryAgents->close();
    qryAgents->setMacro(QStringLiteral("OrderBy"), QString::fromLatin1(FindPages[size_t(page)].orderBy));
    // Starts from the grid's current columns, so columns past the first three stay in the order
    // earlier pages left them.
    FColumns->setColumns(withFirst(FColumns->columns(), FindPages[size_t(page)]));
    ReopenAt(key);
}

void TfrmTamorSelectAgent::ReopenAt(const QVariant &uniqueKey)
{
    // Saved before open because reopening may change the grid's current row, and the SetupGrid
    // handler clears the flag on any valid one; ShowFindMissed restores it.
    const bool missed = FFindMissed;
    qryAgents->open();
    if (uniqueKey.isNull() || !qryAgents->locate(AgentKey, uniqueKey))
        qryAgents->first();
    ShowFindMissed(missed);
}

QVariant TfrmTamorSelectAgent::CurrentKey() const
{
    return HasCurrentRow() ? qryAgents->fieldByName(AgentKey).value() : QVariant();
}

bool TfrmTamorSelectAgent::HasCurrentRow() const
{
    return qryAgents->isActive() && !qryAgents->isEmpty();
}

bool TfrmTamorSelectAgent::HasChosenRow() const
{
    return HasCurrentRow() && !FFindMissed;
}

void TfrmTamorSelectAgent::ShowFindMissed(bool missed)
{
    // A miss only counts while the list has rows; otherwise the flag clears.
    FFindMissed = missed && HasCurrentRow();
    if (FFindMissed) {
        grdAgents->selectionModel()->clear();
    } else if (HasCurrentRow() && !grdAgents->currentIndex().isValid()) {
        // Puts the grid's current cell back on the dataset row in the column shown first, or
        // column 0 when the header returns -1. recNo is 1-based and model rows are 0-based.
        const int column = qMax(grdAgents->horizontalHeader()->logicalIndex(0), 0);
        grdAgents->setCurrentIndex(FAgentsModel->index(qryAgents->recNo() - 1, column));
    }
    UpdateAssignEnabled();
}

void TfrmTamorSelectAgent::UpdateAssignEnabled()
{
    btnAssign->setEnabled(HasChosenRow());
}

// ---------------------------------------------------------------- finding and choosing

void TfrmTamorSelectAgent::Find()
{
    const int page = PageControlFind->currentIndex();
    if (page < 0 || page >= int(FindPages.size()) || !HasCurrentRow())
        return;
    // An empty find text counts as found and leaves the row where it is.
    const QString text = FFindEdits.at(page)->text().trimmed();
    const bool found = text.isEmpty()
                       || qryAgents->locate(QString::fromLatin1(FindPages[size_t(page)].searched), text,
                                            Dataset::LocateOption::CaseInsensitive | Dataset::LocateOption::PartialKey);
    ShowFindMissed(!found);
}

void TfrmTamorSelectAgent::Assign()
{
    // Double-click and Enter bypass the button. Checking its enabled state stops them from
    // assigning after a missed find.
    if (!btnAssign->isEnabled())
        return;
    FAssigned = true;
    accept();
}

void TfrmTamorSelectAgent::MoveToRow(int recNo)
{
    if (!HasCurrentRow())
        return;
    // Clamped to 1..recordCount: Page Up from row 4 goes to row 1, and Down on the last row stays
    // put. Moving clears a miss.
    qryAgents->setRecNo(qBound(1, recNo, qryAgents->recordCount()));
    ShowFindMissed(false);
}

bool TfrmTamorSelectAgent::eventFilter(QObject *watched, QEvent *event)
{
    // Only key events in the find edits are handled here; everything else goes to the default
    // filter.
    if (!FFindEdits.contains(watched) || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<const QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // The list's keys act once, when let go; their presses go nowhere else. A key let go here
        // whose press went elsewhere (the Enter that closed a message box or opened this dialog)
        // does nothing.
        if (key->isAutoRepeat())
            return true;
        // std::exchange clears the pending key on every release, so releasing a different list key
        // also discards the earlier press.
        if (event->type() == QEvent::KeyPress)
            FListKeyPressed = key->key();
        else if (std::exchange(FListKeyPressed, 0) == key->key())
            guarded([this, key] { ListKeyReleased(key); });
        return true;
    default:
        // Any other key released, such as typed text or Backspace, runs Find again with the edit's
        // new text; the event still reaches the edit.
        if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat())
            guarded([this] { Find(); });
        return QDialog::eventFilter(watched, event);
    }
}

void TfrmTamorSelectAgent::ListKeyReleased(const QKeyEvent *event)
{
    // 0 when the list is closed; MoveToRow then returns without moving.
    const int current = qryAgents->isActive() ? qryAgents->recNo() : 0;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // After a miss, Enter reports the text instead of assigning. With a row shown it goes
        // through Assign, which still checks the button.
        if (FFindMissed)
            MessageBoxes::information(this, QStringLiteral("Information"),
                                      QStringLiteral("No agent begins with \"%1\".")
                                          .arg(FFindEdits.at(PageControlFind->currentIndex())->text().trimmed()));
        else
            Assign();
        break;
    case Qt::Key_PageUp:
        // From row 15, Page Up goes to row 5 and Page Down to row 25, both clamped by MoveToRow.
        MoveToRow(current - PageRows);
        break;
    case Qt::Key_PageDown:
        MoveToRow(current + PageRows);
        break;
    case Qt::Key_Up:
        MoveToRow(current - 1);
        break;
    case Qt::Key_Down:
        MoveToRow(current + 1);
        break;
    default:
        break;
    }
}
