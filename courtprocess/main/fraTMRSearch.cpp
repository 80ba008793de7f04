/*
 * Holds what the document and execution search bars share and builds the set of datasets each bar
 * works on. A derived bar's constructor builds its form, calls TakeSearchPages, fills its look-ups
 * and ends with InitializeSearch. That call orders and opens the employee table, wires the number
 * edit, builds the filters and runs a search with only the never-matching filter on. It then
 * leaves only the numbers page's filters enabled. The Add*Filter helpers give each filter its
 * title, page group and control, and connect look-ups and date pickers to the base frame's change
 * handlers.
 */
#include "courtprocess/main/fraTMRSearch.h"

#include "courtprocess/data/dmTamor.h"
#include "framework/data/KvMSAccess.h"
#include "framework/data/KvDBLib.h"
#include "framework/search/KvSearchLib.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/dataset/TableDataset.h"
#include "platform/system/ErrorHandling.h"
#include "platform/system/Exceptions.h"
#include "platform/widgets/DbDateEdit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>

namespace {

// Matched exactly against a key column; InitializeSearch runs a search with this filter alone to
// open the list empty.
const QString kNeverMatch = QStringLiteral("THIS WILL NEVER MATCH");

} // namespace

TTMRSearchSources TTMRSearchSources::Documents(TdtmTamor &dtmTamor, TableDataset *tblEmpMast)
{
    TTMRSearchSources sources;
    sources.GridQuery = dtmTamor.tblDocMain;
    sources.EmpMast = tblEmpMast;
    sources.AgentNameSearch = dtmTamor.qryAgentNameSearch;
    sources.FirmNameSearch = dtmTamor.qryFirmNameSearch;
    sources.StatusTypes = dtmTamor.qryDocStatusTypes;
    sources.ProcessTypes = dtmTamor.qryProcessTypes;
    return sources;
}

// Executions leave ProcessTypes unset, and ProcTypes stays null in both sets; SetLookupList
// returns early for a null list.
TTMRSearchSources TTMRSearchSources::Executions(TdtmTamor &dtmTamor, TableDataset *tblEmpMast)
{
    TTMRSearchSources sources;
    sources.GridQuery = dtmTamor.tblExecMain;
    sources.EmpMast = tblEmpMast;
    sources.AgentNameSearch = dtmTamor.qryAgentNameSearch;
    sources.FirmNameSearch = dtmTamor.qryFirmNameSearch;
    sources.StatusTypes = dtmTamor.qryExecStatusTypes;
    return sources;
}

TfraTMRSearch::TfraTMRSearch(const TTMRSearchSources &sources, QWidget *owner)
    : TfraDAVSearch(owner)
    , FSources(sources)
{
    // Checked up front: the frame's dataset is the grid query, and InitializeSearch dereferences
    // EmpMast.
    if (!FSources.GridQuery || !FSources.EmpMast)
        throw Exception(QStringLiteral("A record search bar needs its grid query and the employee table."));
    SetDataSet(FSources.GridQuery);
    const struct
    {
        QPushButton *button;
        QString caption;
    } buttons[] = {
        {btnApply, QStringLiteral("Search")},
        {btnSave, QStringLiteral("Save Search")},
        {btnClearAll, QStringLiteral("Clear")},
    };
    for (const auto &b : buttons) {
        b.button->setText(b.caption);
        b.button->setToolTip(b.caption);
    }
}

TfraTMRSearch::~TfraTMRSearch()
{
    // Hiding the frame while it is destroyed moves the focus out of the number edit: its exit
    // handling must not run on a half-destroyed frame.
    if (FNumberEdit) {
        FNumberEdit->removeEventFilter(this);
        disconnect(FNumberEdit, nullptr, this, nullptr);
    }
}

void TfraTMRSearch::TakeSearchPages(QTabWidget *pages)
{
    // Always index 0: removing a tab shifts the rest down, so the pages arrive in their original
    // order. removeTab leaves the page widget alive for AddSearchPage.
    while (pages->count() > 0) {
        QWidget *page = pages->widget(0);
        const QString caption = pages->tabText(0);
        pages->removeTab(0);
        AddSearchPage(page, caption);
    }
    pages->hide();
}

void TfraTMRSearch::InitializeSearch(QLineEdit *numberEdit)
{
    // The order is set on the shared table, so it holds for every employee look-up over it. The
    // table is opened here in case no look-up has opened it yet.
    SetTableOrder(*FSources.EmpMast, QStringLiteral("LNAME, FNAME, MNAME"));
    if (!FSources.EmpMast->isActive())
        FSources.EmpMast->open();

    FNumberEdit = numberEdit;
    numberEdit->installEventFilter(this);
    // Exit handling runs on editingFinished and reaches the derived bar's TmrNumberEditExit
    // override.
    connect(numberEdit, &QLineEdit::editingFinished, this,
            [this, numberEdit] { guarded([this, numberEdit] { TmrNumberEditExit(numberEdit); }); });

    // BuildFilterList must have called AddNeverMatchingFilter; otherwise FNeverMatchFilter is
    // still null below.
    BuildFilterList(FilterList());
    FilterList()->UpdateAllControls();

    // The list opens empty: a first search with the never-matching key alone.
    {
        // Blocked for the same reason as in SearchForTMRNumber.
        const QSignalBlocker blocker(pcSearch);
        pcSearch->setCurrentIndex(0);
    }
    // All filters off and only the never-matching key on, so the grid query opens with no rows.
    // That filter is switched off again before any user search.
    FilterList()->SetEnabled(false);
    FNeverMatchFilter->SetEnabled(true);
    ExecuteSearch();
    FNeverMatchFilter->SetEnabled(false);

    // Afterwards only group 0, the numbers page, is on.
    FilterList()->SetGroupsEnabled({0}, true);
    FilterList()->UpdateAllControls();

    // Opened after the first search; a null source is skipped.
    for (Dataset *list : {FSources.FirmNameSearch, FSources.AgentNameSearch}) {
        if (list && !list->isActive())
            list->open();
    }
}

bool TfraTMRSearch::SearchForTMRNumber(const QString &ANumber)
{
    // Example: for '1234', the numbers page's values are cleared and every other page's filters
    // are turned off. '1234' goes into the number filter, and UpdateAllControls shows it in the
    // edit. AddTextFilter made the filter not exact-match, so several rows can come back.
    FilterList()->SetEnabled(false);
    FilterList()->ResetGroupsValues({0});
    FilterList()->SetGroupsEnabled({0}, true);
    FTmrNumberFilter->SetFieldString(ANumber);
    FilterList()->UpdateAllControls();
    {
        // Showing the numbers page must not run the page change, which clears other pages' values.
        const QSignalBlocker blocker(pcSearch);
        pcSearch->setCurrentIndex(0);
    }
    ExecuteSearch();
    // False both when the search left the dataset closed and when it found nothing.
    return DataSet()->isActive() && !DataSet()->isEmpty();
}

void TfraTMRSearch::TmrNumberEditEnter(QLineEdit *edit)
{
    PrepareReportNumberEdit(edit, QStringLiteral("TMR"));
}

// The number edit's prefix and selection are set however the edit is entered, after the edit's
// own entry handling: entered by Tab the edit selects all of its text (the first digit typed
// would erase the prefix), and a click puts the caret where it lands.
bool TfraTMRSearch::eventFilter(QObject *watched, QEvent *event)
{
    // While the event is being re-sent below, FNumberEditHandling passes it on to the edit's own
    // handling instead of recursing here.
    if (watched != FNumberEdit || FNumberEditHandling)
        return TfraDAVSearch::eventFilter(watched, event);
    const bool entered = event->type() == QEvent::FocusIn;
    const bool clickEnded = event->type() == QEvent::MouseButtonRelease && FNumberEditClicked;
    if (!entered && !clickEnded)
        return TfraDAVSearch::eventFilter(watched, event);

    // A mouse focus-in sets FNumberEditClicked, and the release ending that click clears it and
    // runs the entry handling again.
    FNumberEditClicked = entered && static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason;
    FNumberEditHandling = true;
    // The edit handles the event first, so its own focus or mouse handling cannot undo the prefix
    // and selection set afterwards.
    QCoreApplication::sendEvent(watched, event);
    FNumberEditHandling = false;
    // A click that selected text by dragging keeps that selection.
    if (entered || !FNumberEdit->hasSelectedText())
        guarded([this] { TmrNumberEditEnter(FNumberEdit); });
    // True because sendEvent has already delivered the event; passing it on would deliver it
    // twice.
    return true;
}

// ---- filters

TStringFilter *TfraTMRSearch::AddTextFilter(TBaseFilterList *list, const QString &fieldName, const QString &title,
                                            QLineEdit *edit, int group)
{
    auto *filter = list->Add(std::make_unique<TStringFilter>(fieldName, QString()));
    // Every text filter starts with an empty value and is not exact-match.
    filter->SetExactMatch(false);
    filter->SetFieldTitle(title);
    filter->SetGroupIndex(group);
    filter->SetCustomEdit(makeFilterEdit(edit));
    return filter;
}

TStringFilter *TfraTMRSearch::AddLookupFilter(TBaseFilterList *list, const QString &fieldName, const QString &title,
                                              DbLookupCombo *combo, int group)
{
    auto *filter = list->Add(std::make_unique<TStringFilter>(fieldName, QString()));
    // A chosen key stands for one record: key 12 must not find 123 as well.
    filter->SetExactMatch(combo->listOnly());
    filter->SetFieldTitle(title);
    filter->SetGroupIndex(group);
    filter->SetCustomEdit(makeFilterEdit(combo));
    filter->SetUseLookupValue(true);
    // Any key change reaches the base frame's LookupComboCloseup.
    connect(combo, &DbLookupCombo::keyChanged, this, [this] { guarded([this] { LookupComboCloseup(); }); });
    return filter;
}

TDateRangeFilter *TfraTMRSearch::AddDateFilter(TBaseFilterList *list, const QString &fieldName, const QString &title,
                                               DbDateEdit *from, DbDateEdit *to, int group)
{
    auto *filter = list->Add(std::make_unique<TDateRangeFilter>(fieldName));
    // The empty default range is applied by ResetValue, so the filter starts on it.
    filter->SetDefaultDateRange(TDateRange{});
    filter->ResetValue();
    filter->SetFieldTitle(title);
    filter->SetGroupIndex(group);
    filter->SetFromDatePicker(makeFilterDatePicker(from));
    filter->SetToDatePicker(makeFilterDatePicker(to));
    // Both signals are connected, so a date picked from the calendar and one typed and left both
    // reach DatePickerCloseUp.
    for (DbDateEdit *picker : {from, to}) {
        connect(picker, &DbDateEdit::dateChanged, this, [this] { guarded([this] { DatePickerCloseUp(); }); });
        connect(picker, &QLineEdit::editingFinished, this, [this] { guarded([this] { DatePickerCloseUp(); }); });
    }
    return filter;
}

void TfraTMRSearch::AddNeverMatchingFilter(TBaseFilterList *list, const QString &fieldName)
{
    auto *filter = list->Add(std::make_unique<TStringFilter>(fieldName, kNeverMatch));
    filter->SetExactMatch(true);
    filter->SetFieldString(kNeverMatch);
    // Group -1 belongs to no page, so calls over page groups such as SetGroupsEnabled({0}) and
    // ResetGroupsValues({0}) do not touch it; only InitializeSearch switches it on.
    filter->SetGroupIndex(-1);
    FNeverMatchFilter = filter;
}

// The agent, firm and status lists both bars offer, with their columns.
void TfraTMRSearch::SetAgentFirmAndStatusLists(DbLookupCombo *agent, DbLookupCombo *firm, DbLookupCombo *status)
{
    SetLookupList(agent, Sources().AgentNameSearch, QStringLiteral("ATTORNEYID"), QStringLiteral("AgentName"),
                  {{QStringLiteral("AgentName"), QString(), 40},
                   {QStringLiteral("FIRMNAME"), QString(), 40},
                   {QStringLiteral("CITY"), QString(), 20}});
    SetLookupList(firm, Sources().FirmNameSearch, QStringLiteral("FIRMNAME"), QStringLiteral("FIRMNAME"),
                  {{QStringLiteral("FIRMNAME"), QString(), 40}});
    // Wide enough for the longest status on one line ("NON-EXECUTED").
    SetLookupList(status, Sources().StatusTypes, QStringLiteral("NAME"), QStringLiteral("NAME"),
                  {{QStringLiteral("NAME"), QString(), 20}});
}

void TfraTMRSearch::SetLookupList(DbLookupCombo *combo, Dataset *list, const QString &keyField,
                                  const QString &displayField, const QList<DbLookupCombo::FieldColumn> &columns)
{
    // A null list leaves the combo without a list and raises no error.
    if (!list)
        return;
    if (!list->isActive())
        list->open();
    // Parented to the combo, so the model is destroyed with it; the dataset itself is not owned
    // here.
    auto *model = new DatasetModel(list, combo);
    combo->setLookupDataset(model, keyField, displayField, columns);
}
