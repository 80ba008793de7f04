#include "framework/search/fraDAVSearch.h"

#include "framework/search/KvSearchLib.h"
#include "framework/search/KvSoundex.h"
#include "platform/crash/ErrorHandling.h"
#include "platform/dataset/Dataset.h"
#include "platform/system/Exceptions.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabBar>

namespace {

SearchMessagePresenter &messagePresenter()
{
    static SearchMessagePresenter presenter;
    return presenter;
}

void showMessage(SearchMessageKind kind, const QString &text)
{
    if (messagePresenter()) {
        messagePresenter()(kind, text);
        return;
    }
    QMessageBox box(kind == SearchMessageKind::Error ? QMessageBox::Critical : QMessageBox::Warning,
                    QApplication::applicationName(), text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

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

} // namespace

SearchMessagePresenter SetSearchMessagePresenter(SearchMessagePresenter presenter)
{
    SearchMessagePresenter previous = std::move(messagePresenter());
    messagePresenter() = std::move(presenter);
    return previous;
}

TfraDAVSearch::TfraDAVSearch(QWidget *owner)
    : QWidget(owner)
    , ui(std::make_unique<Ui::TfraDAVSearch>())
    , FFilterList(std::make_unique<TFilterList>())
{
    ui->setupUi(this);
    // A saved search can turn soundex on: SQLite connections opened from now on have it.
    RegisterSqliteSoundex();
    addAction(ui->actApply);
    addAction(ui->actSave);
    addAction(ui->actClearAll);
    connect(ui->actApply, &QAction::triggered, this, [this] { guarded([this] { actApplyExecute(); }); });
    connect(ui->actSave, &QAction::triggered, this, [this] { guarded([this] { actSaveExecute(); }); });
    connect(ui->actClearAll, &QAction::triggered, this, [this] { guarded([this] { actClearAllExecute(); }); });
    connect(ui->btnApply, &QPushButton::clicked, ui->actApply, &QAction::trigger);
    connect(ui->btnSave, &QPushButton::clicked, ui->actSave, &QAction::trigger);
    connect(ui->btnClearAll, &QPushButton::clicked, ui->actClearAll, &QAction::trigger);
    connect(ui->ckAdvancedSearchEnabled, &QCheckBox::clicked, this,
            [this] { guarded([this] { ckAdvancedSearchEnabledClick(); }); });
    connect(ui->pcSearch, &QTabWidget::currentChanged, this, [this] {
        if (!FChangingPage)
            guarded([this] { pcSearchChange(); });
    });
    ui->pcSearch->tabBar()->installEventFilter(this);
    // The advanced page stays last and hidden until advanced search is on.
    ui->pcSearch->setTabVisible(ui->pcSearch->indexOf(ui->tsAdvancedSearch), false);
}

TfraDAVSearch::~TfraDAVSearch() = default;

int TfraDAVSearch::AddSearchPage(QWidget *page, const QString &caption)
{
    FChangingPage = true;
    const int index = ui->pcSearch->insertTab(ui->pcSearch->indexOf(ui->tsAdvancedSearch), page, caption);
    // The advanced page is numbered after the frame's own pages (1 to 5, then 6).
    if (SearchPageCount() < 9) {
        ui->pcSearch->setTabText(ui->pcSearch->indexOf(ui->tsAdvancedSearch),
                                 QStringLiteral("Advanced (&%1)").arg(SearchPageCount() + 1));
    }
    // The hidden advanced page is never the one shown.
    if (!FAdvancedSearchEnabled)
        ui->pcSearch->setCurrentIndex(0);
    FChangingPage = false;
    return index;
}

int TfraDAVSearch::SearchPageCount() const
{
    return ui->pcSearch->count() - 1;
}

void TfraDAVSearch::SetShortcutArea(QWidget *area)
{
    area->addActions({ui->actApply, ui->actSave, ui->actClearAll});
}

void TfraDAVSearch::SetActivePage(int index)
{
    FChangingPage = true;
    ui->pcSearch->setCurrentIndex(index);
    FChangingPage = false;
}

void TfraDAVSearch::InitializeDataset(Dataset *)
{
}

// ---- searching

void TfraDAVSearch::ExecuteSearch()
{
    FFilterList->UpdateAllFromControls();
    if (!SearchInputReadable())
        return;
    if (FAdvancedSearchEnabled) {
        SetActivePage(ui->pcSearch->indexOf(ui->tsAdvancedSearch));
        ShowSearchSummary();
        QApplication::processEvents();
    }
    {
        const WaitCursor cursor;
        try {
            FFilterList->ApplyFilter();
        } catch (...) {
            // The grid shows nothing: say so, in the ordinary colour.
            ui->lblResultCount->setPalette(palette());
            ui->lblResultCount->setText(QStringLiteral("0"));
            throw;
        }
        FFilterList->UpdateAllControls();
        FFilterList->SetModified(false);
        ui->lblResultCount->clear();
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
    showMessage(SearchMessageKind::Error, filter->InputError() + QStringLiteral(".\n\nCorrect it or clear it, then search again."));
    filter->FocusInputError();
    return false;
}

void TfraDAVSearch::UpdateResultCountDisplay(bool showWarning)
{
    QPalette colours = ui->lblResultCount->palette();
    colours.setColor(QPalette::WindowText, palette().color(QPalette::WindowText));
    const int count = DataSet() && DataSet()->isActive() ? DataSet()->recordCount() : 0;
    ui->lblResultCount->setText(QString::number(count));
    const int limit = FFilterList->ResultsLimit();
    if (limit > 0 && count >= limit) {
        colours.setColor(QPalette::WindowText, Qt::red);
        ui->lblResultCount->setPalette(colours);
        if (showWarning) {
            showMessage(SearchMessageKind::Warning,
                        QStringLiteral("Requested search was limited to the first %1 matches.").arg(limit)
                            + QStringLiteral("\r\n\t     Please be more specific."));
        }
        return;
    }
    ui->lblResultCount->setPalette(colours);
}

void TfraDAVSearch::ClearSearchResults()
{
    FFilterList->OpenEmptyDataSet();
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
    // Leaving the field being edited runs its exit handling before the search.
    ui->btnApply->setFocus();
    QApplication::processEvents();
    PrepareSearch();
    ExecuteSearch();
}

void TfraDAVSearch::actSaveExecute()
{
    if (FAdvancedSearchEnabled) {
        SetActivePage(ui->pcSearch->indexOf(ui->tsAdvancedSearch));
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
    for (int page = 0; page < ui->pcSearch->count(); ++page)
        FFilterList->SetGroupsEnabledToDefault({page});
    FFilterList->UpdateAllControls();
    ShowSearchSummary();
    FocusFirstSearchField();
}

void TfraDAVSearch::FocusFirstSearchField()
{
    QWidget *page = ui->pcSearch->currentWidget();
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
    ui->ckAdvancedSearchEnabled->setChecked(value);
    if (!value) {
        for (int i = 0; i < FFilterList->Count(); ++i) {
            TFilter *filter = FFilterList->Items(i);
            if (filter->FilterType() == ftFilter && !filter->Mask())
                filter->ResetValue();
        }
    }
    FChangingPage = true;
    ui->pcSearch->setTabVisible(ui->pcSearch->indexOf(ui->tsAdvancedSearch), value);
    FChangingPage = false;
    ShowSearchSummary();
}

void TfraDAVSearch::ckAdvancedSearchEnabledClick()
{
    SetAdvancedSearchEnabled(ui->ckAdvancedSearchEnabled->isChecked());
}

void TfraDAVSearch::ShowSearchSummary()
{
    const QString summary = FFilterList->Summary();
    ui->mmSummary->setPlainText(QString(summary).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    ui->mmSummary->setToolTip(summary);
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
    const int page = ui->pcSearch->currentIndex();
    if (!FFilterList->GetGroupsEnabled({page}))
        FFilterList->SetGroupsEnabledToDefault({page});
    FFilterList->UpdateAllControls();
    if (ui->pcSearch->currentWidget() == ui->tsAdvancedSearch)
        ShowSearchSummary();
    FocusFirstSearchField();
}

// ---- the search string

QString TfraDAVSearch::SearchHeading() const
{
    QString caption = ui->pcSearch->tabText(ui->pcSearch->currentIndex()).remove(QLatin1Char('&'));
    caption.chop(4);
    return caption.toUpper() + QStringLiteral(" SEARCH");
}

QString TfraDAVSearch::SearchString()
{
    PrepareSearch();
    FFilterList->UpdateAllFromControls();
    const QString state = QString::number(ui->pcSearch->currentIndex()) + (FAdvancedSearchEnabled ? u'1' : u'0')
                          + FFilterList->StateStr();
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
        showMessage(SearchMessageKind::Warning, QStringLiteral("The saved search could not be opened."));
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
    if (page >= ui->pcSearch->count())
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
    if (watched != ui->pcSearch->tabBar() || event->type() != QEvent::Shortcut || FHandlingPageKey)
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
        ui->actApply->trigger();
        return;
    }
    QWidget::keyPressEvent(event);
}
