#include "framework/search/fraDAVSearch.h"

#include "framework/search/KvSearchLib.h"
#include "platform/dataset/Dataset.h"
#include "platform/system/ErrorHandling.h"
#include "platform/system/Exceptions.h"
#include "platform/widgets/MessageBoxes.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTabBar>

namespace {

// The SQL-wait cursor for the life of a search, restored whatever happens.
class WaitCursor
{
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

const TKvFilterTypes kFilters{ftFilter};

// Gives a widget its own palette unless it has that one already: working the palette out
// against the parent's again costs more than a one-row search.
void setOwnPalette(QWidget *widget, const QPalette &colours)
{
    const QPalette current = widget->palette();
    if (current.resolveMask() != colours.resolveMask() || current != colours)
        widget->setPalette(colours);
}

} // namespace

TfraDAVSearch::TfraDAVSearch(QWidget *owner)
    : QWidget(owner)
    , FFilterList(std::make_unique<TFilterList>())
{
    setupUi(this);
    addAction(actApply);
    addAction(actSave);
    addAction(actClearAll);
    connect(actApply, &QAction::triggered, this, [this] { guarded([this] { actApplyExecute(); }); });
    connect(actSave, &QAction::triggered, this, [this] { guarded([this] { actSaveExecute(); }); });
    connect(actClearAll, &QAction::triggered, this, [this] { guarded([this] { actClearAllExecute(); }); });
    connect(btnApply, &QPushButton::clicked, actApply, &QAction::trigger);
    connect(btnSave, &QPushButton::clicked, actSave, &QAction::trigger);
    connect(btnClearAll, &QPushButton::clicked, actClearAll, &QAction::trigger);
    connect(ckAdvancedSearchEnabled, &QCheckBox::clicked, this,
            [this] { guarded([this] { ckAdvancedSearchEnabledClick(); }); });
    connect(pcSearch, &QTabWidget::currentChanged, this, [this] {
        if (!FChangingPage)
            guarded([this] { pcSearchChange(); });
    });
    pcSearch->tabBar()->installEventFilter(this);
    // The advanced page stays last and hidden until advanced search is on.
    pcSearch->setTabVisible(pcSearch->indexOf(tsAdvancedSearch), false);
}

TfraDAVSearch::~TfraDAVSearch() = default;

int TfraDAVSearch::AddSearchPage(QWidget *page, const QString &caption)
{
    FChangingPage = true;
    const int index = pcSearch->insertTab(pcSearch->indexOf(tsAdvancedSearch), page, caption);
    // The advanced page is numbered after the frame's own pages (1 to 5, then 6).
    if (SearchPageCount() < 9) {
        pcSearch->setTabText(pcSearch->indexOf(tsAdvancedSearch),
                             QStringLiteral("Advanced (&%1)").arg(SearchPageCount() + 1));
    }
    // The hidden advanced page is never the one shown.
    if (!FAdvancedSearchEnabled)
        pcSearch->setCurrentIndex(0);
    FChangingPage = false;
    return index;
}

int TfraDAVSearch::SearchPageCount() const
{
    return pcSearch->count() - 1;
}

void TfraDAVSearch::SetDataSet(Dataset *dataSet)
{
    if (Dataset *previous = DataSet())
        disconnect(previous, nullptr, this, nullptr);
    FFilterList->SetDataSet(dataSet);
    if (!dataSet)
        return;
    // A delete, a refresh after a record form or a new record changes the rows without a search;
    // a search closes and opens the list and shows its count once, when done.
    const auto recount = [this] {
        if (!FSearching)
            UpdateResultCountDisplay(false);
    };
    connect(dataSet, &Dataset::reset, this, recount);
    connect(dataSet, &Dataset::rowInserted, this, recount);
    connect(dataSet, &Dataset::rowRemoved, this, recount);
    connect(dataSet, &Dataset::stateChanged, this, recount);
}

void TfraDAVSearch::SetShortcutArea(QWidget *area)
{
    area->addActions({actApply, actSave, actClearAll});
}

void TfraDAVSearch::SetActivePage(int index)
{
    FChangingPage = true;
    pcSearch->setCurrentIndex(index);
    FChangingPage = false;
}

void TfraDAVSearch::InitializeDataset(Dataset *) { }

// ---- searching

void TfraDAVSearch::ExecuteSearch()
{
    FFilterList->UpdateAllFromControls();
    if (!SearchInputReadable())
        return;
    if (FAdvancedSearchEnabled) {
        SetActivePage(pcSearch->indexOf(tsAdvancedSearch));
        ShowSearchSummary();
        QApplication::processEvents();
    }
    {
        const WaitCursor cursor;
        {
            const QScopedValueRollback searching(FSearching, true);
            try {
                FFilterList->ApplyFilter();
            } catch (...) {
                // The grid shows nothing: say so, in the ordinary colour.
                lblResultCount->setPalette(palette());
                lblResultCount->setText(QStringLiteral("0"));
                throw;
            }
            FFilterList->UpdateAllControls();
            FFilterList->SetModified(false);
        }
        UpdateResultCountDisplay(true);
    }
    DoSearchComplete();
}

// A field holding text that is no value (a date that does not exist) stops the search: the text
// stays in the field and the message names it, instead of a search without that condition.
bool TfraDAVSearch::SearchInputReadable()
{
    TFilter *filter = FFilterList->FilterWithInputError();
    if (!filter)
        return true;
    MessageBoxes::error(nullptr, QApplication::applicationName(),
                        filter->InputError() + QStringLiteral(".\n\nCorrect it or clear it, then search again."));
    filter->FocusInputError();
    return false;
}

void TfraDAVSearch::UpdateResultCountDisplay(bool showWarning)
{
    QPalette colours = lblResultCount->palette();
    colours.setColor(QPalette::WindowText, palette().color(QPalette::WindowText));
    const int count = DataSet() && DataSet()->isActive() ? DataSet()->recordCount() : 0;
    lblResultCount->setText(QString::number(count));
    const int limit = FFilterList->ResultsLimit();
    if (limit > 0 && count >= limit) {
        colours.setColor(QPalette::WindowText, Qt::red);
        setOwnPalette(lblResultCount, colours);
        if (showWarning) {
            MessageBoxes::warning(nullptr, QApplication::applicationName(),
                                  QStringLiteral("Requested search was limited to the first %1 matches.").arg(limit)
                                      + QStringLiteral("\r\n\t     Please be more specific."));
        }
        return;
    }
    setOwnPalette(lblResultCount, colours);
}

void TfraDAVSearch::ClearSearchResults()
{
    {
        const QScopedValueRollback searching(FSearching, true);
        FFilterList->OpenEmptyDataSet();
    }
    UpdateResultCountDisplay(false);
}

void TfraDAVSearch::DoSearchComplete()
{
    if (OnSearchComplete)
        OnSearchComplete(this);
}

// ---- actions

void TfraDAVSearch::actApplyExecute()
{
    // Leaving the field being edited runs its exit handling before the search; where the focus
    // stays (on the button already, or in a window not active) there is nothing to finish.
    const QWidget *editing = QApplication::focusWidget();
    btnApply->setFocus();
    if (QApplication::focusWidget() != editing)
        QApplication::processEvents();
    PrepareSearch();
    ExecuteSearch();
}

void TfraDAVSearch::actSaveExecute()
{
    if (FAdvancedSearchEnabled) {
        SetActivePage(pcSearch->indexOf(tsAdvancedSearch));
        ShowSearchSummary();
    }
    const QString state = SearchString();
    if (!SearchInputReadable())
        return;
    if (OnSaveSearch)
        OnSaveSearch(state, sSearchSummary);
}

void TfraDAVSearch::actClearAllExecute()
{
    ClearAll();
}

void TfraDAVSearch::ClearAll()
{
    FFilterList->ResetAllValues(kFilters);
    FFilterList->SetAllEnabledCheckBoxToDefault(true);
    for (int page = 0; page < pcSearch->count(); ++page)
        FFilterList->SetGroupsEnabledToDefault({page});
    FFilterList->UpdateAllControls();
    ShowSearchSummary();
    FocusFirstSearchField();
}

void TfraDAVSearch::FocusFirstSearchField()
{
    QWidget *page = pcSearch->currentWidget();
    if (!page)
        return;
    for (QWidget *w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (!page->isAncestorOf(w))
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(page)) {
            w->setFocus();
            return;
        }
    }
}

void TfraDAVSearch::SetAdvancedSearchEnabled(bool value)
{
    FAdvancedSearchEnabled = value;
    ckAdvancedSearchEnabled->setChecked(value);
    if (!value) {
        for (int i = 0; i < FFilterList->Count(); ++i) {
            TFilter *filter = FFilterList->Items(i);
            if (filter->FilterType() == ftFilter && !filter->Mask())
                filter->ResetValue();
        }
    }
    FChangingPage = true;
    pcSearch->setTabVisible(pcSearch->indexOf(tsAdvancedSearch), value);
    FChangingPage = false;
    ShowSearchSummary();
}

void TfraDAVSearch::ckAdvancedSearchEnabledClick()
{
    SetAdvancedSearchEnabled(ckAdvancedSearchEnabled->isChecked());
}

void TfraDAVSearch::ShowSearchSummary()
{
    const QString summary = FFilterList->Summary();
    mmSummary->setPlainText(QString(summary).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    mmSummary->setToolTip(summary);
}

void TfraDAVSearch::pcSearchChange()
{
    FFilterList->UpdateAllFromControls();
    if (!FAdvancedSearchEnabled) {
        // A basic search never mixes the fields of two pages.
        FFilterList->SetEnabled(false);
        FFilterList->SetAllEnabledCheckBoxToDefault(true);
        for (int i = 0; i < FFilterList->Count(); ++i) {
            TFilter *filter = FFilterList->Items(i);
            if (filter->FilterType() == ftFilter && !filter->Mask())
                filter->ResetValue();
        }
    }
    const int page = pcSearch->currentIndex();
    if (!FFilterList->GetGroupsEnabled({page}))
        FFilterList->SetGroupsEnabledToDefault({page});
    FFilterList->UpdateAllControls();
    if (pcSearch->currentWidget() == tsAdvancedSearch)
        ShowSearchSummary();
    FocusFirstSearchField();
}

// ---- the search string

QString TfraDAVSearch::SearchHeading() const
{
    QString caption = pcSearch->tabText(pcSearch->currentIndex()).remove(QLatin1Char('&'));
    caption.chop(4);
    return caption.toUpper() + QStringLiteral(" SEARCH");
}

QString TfraDAVSearch::SearchString()
{
    PrepareSearch();
    FFilterList->UpdateAllFromControls();
    const QString state =
        QString::number(pcSearch->currentIndex()) + (FAdvancedSearchEnabled ? u'1' : u'0') + FFilterList->StateStr();
    const QString summary = FFilterList->Summary();
    qsizetype longest = 0;
    for (const QString &line : summary.split(QStringLiteral("\r\n")))
        longest = qMax(longest, line.size());
    sSearchSummary = SearchHeading() + QStringLiteral("\r\n") + QString(longest, QLatin1Char('='))
                     + QStringLiteral("\r\n") + summary;
    return state;
}

void TfraDAVSearch::SetSearchString(const QString &value)
{
    try {
        ApplySearchString(value);
    } catch (const EConvertError &) {
        // A saved search that cannot be read opens nothing: the bar is left cleared.
        SetAdvancedSearchEnabled(false);
        SetActivePage(0);
        pcSearchChange();
        ClearAll();
        MessageBoxes::warning(nullptr, QApplication::applicationName(),
                              QStringLiteral("The saved search could not be opened."));
        return;
    }
    ExecuteSearch();
}

void TfraDAVSearch::ApplySearchString(const QString &value)
{
    ClearAll();
    if (value.isEmpty() || !value.at(0).isDigit() || value.at(0).unicode() > '9')
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(value.left(1)));
    int page = value.at(0).digitValue();
    if (page >= pcSearch->count())
        page = 0;
    SetActivePage(page);
    SetAdvancedSearchEnabled(StateFlagToBool(value.mid(1, 1)));
    pcSearchChange();
    FFilterList->SetAllEnabledCheckBoxToDefault(false);
    FFilterList->SetStateStr(value);
    FFilterList->UpdateAllControls();
    ShowSearchSummary();
    QApplication::processEvents();
}

// ---- handlers for the concrete frames' controls

void TfraDAVSearch::DatePickerCloseUp()
{
    FFilterList->UpdateAllFromControls();
    FFilterList->UpdateAllControls();
}

void TfraDAVSearch::EditExit()
{
    FFilterList->UpdateAllFromControls();
}

void TfraDAVSearch::LookupComboCloseup()
{
    FFilterList->UpdateAllFromControls();
}

void TfraDAVSearch::CheckBoxClick()
{
    FFilterList->UpdateAllFromControls();
    FFilterList->UpdateAllControls();
}

void TfraDAVSearch::ReportNumberEditExit(QLineEdit *edit)
{
    NormalizeReportNumberEdit(edit);
}

// A page's key (Alt+1 ...) goes to its first field also when the page is already showing.
bool TfraDAVSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != pcSearch->tabBar() || event->type() != QEvent::Shortcut || FHandlingPageKey)
        return QWidget::eventFilter(watched, event);
    FHandlingPageKey = true;
    QCoreApplication::sendEvent(watched, event);
    FHandlingPageKey = false;
    guarded([this] { FocusFirstSearchField(); });
    return true;
}

void TfraDAVSearch::keyPressEvent(QKeyEvent *event)
{
    // The Search button is the default button while the focus is inside the bar.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        actApply->trigger();
        return;
    }
    QWidget::keyPressEvent(event);
}
