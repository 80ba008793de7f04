/*
 * A dialog that asks for a From/To date range and, depending on the mode string in Report, one
 * choice from a lookup list. ShowReportOptions sets the mode and runs the dialog repeatedly until
 * the user cancels or ValidateOptions passes, then hands back the edits' texts. Each show runs
 * FormShow, which labels and binds the list for the mode. Each hide runs FormHide, which makes
 * every control visible again for the next mode. The quick-range buttons fill both dates from the
 * Today callable.
 */
#include "courtprocess/reports/fmReportOptions.h"

#include "courtprocess/data/dmTamor.h"
#include "courtprocess/reports/ReportDateRange.h"
#include "framework/app/ApplicationForms.h"
#include "framework/data/KvMSAccess.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/system/ErrorHandling.h"
#include "platform/widgets/MessageBoxes.h"

#include <QApplication>

namespace {

const QString DateFormat = QStringLiteral("mm/dd/yyyy");

} // namespace

TReportOptionLists TReportOptionLists::of(TdtmTamor &dtmTamor)
{
    // The data module's four lookups, in the order the struct declares them.
    return {dtmTamor.qryEmpMastLookup, dtmTamor.qryUsers, dtmTamor.tblRecStatus, dtmTamor.tblExecStatus};
}

TfrmReportOptions::TfrmReportOptions(QWidget *parent)
    : TfrmReportOptions(TReportOptionLists::of(*dtmTamor), parent)
{
}

TfrmReportOptions::TfrmReportOptions(const TReportOptionLists &lists, QWidget *parent)
    : TNoxThemeForm(parent)
    , Today([] { return QDate::currentDate(); })
    , m_lists(lists)
{
    setupUi(this);
    for (DbDateEdit *edit : {dbdtDateFrom, dbdtDateTo})
        edit->setDisplayFormat(DateFormat);
    const std::pair<QPushButton *, QuickDateRange::Kind> quickRanges[] = {
        {btnToday, QuickDateRange::Kind::Today},         {btnYesterday, QuickDateRange::Kind::Yesterday},
        {btnThisWeek, QuickDateRange::Kind::ThisWeek},   {btnLastWeek, QuickDateRange::Kind::LastWeek},
        {btnThisMonth, QuickDateRange::Kind::ThisMonth}, {btnLastMonth, QuickDateRange::Kind::LastMonth},
    };
    for (const auto &[button, kind] : quickRanges) {
        // The lambda captures a plain copy, so each button keeps its own kind after the loop ends.
        const QuickDateRange::Kind range = kind;
        connect(button, &QPushButton::clicked, this,
                [this, range] { guarded([this, range] { QuickRangeClick(range); }); });
    }
    connect(bbOptionsOkay, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbOptionsCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmReportOptions::~TfrmReportOptions() = default;

void TfrmReportOptions::showEvent(QShowEvent *event)
{
    guarded([this] { FormShow(); });
    TNoxThemeForm::showEvent(event);
}

void TfrmReportOptions::hideEvent(QHideEvent *event)
{
    guarded([this] { FormHide(); });
    TNoxThemeForm::hideEvent(event);
}

void TfrmReportOptions::FormShow()
{
    // This is reset on every show because "Date" mode clears it. A mode that matches no branch
    // leaves the option mandatory, with whatever OptionErrorMessage already holds.
    IsOptionMandatory = true;
    if (Report == QLatin1String("Officer")) {
        OptionErrorMessage = QStringLiteral("Please select a name");
        lblOption->setText(QStringLiteral("Name:"));
        BindOptionList(m_lists.officers, QStringLiteral("PerNo"), QStringLiteral("Name"), 40);
    } else if (Report == QLatin1String("Clerk")) {
        OptionErrorMessage = QStringLiteral("Please select a clerk name");
        lblOption->setText(QStringLiteral("Clerk Name:"));
        BindOptionList(m_lists.clerks, QStringLiteral("PerNo"), QStringLiteral("UserName"), 40);
    } else if (Report == QLatin1String("Date")) {
        // These controls stay hidden until FormHide shows them again.
        lblOption->setVisible(false);
        dbcbReportOptions->setVisible(false);
        IsOptionMandatory = false;
    } else if (Report == QLatin1String("RecStatus")) {
        OptionErrorMessage = QStringLiteral("Please select a status");
        lblOption->setText(QStringLiteral("Status:"));
        BindOptionList(m_lists.documentStatuses, QStringLiteral("Name"), QStringLiteral("Name"), 15);
    } else if (Report == QLatin1String("ExecStatus")) {
        OptionErrorMessage = QStringLiteral("Please select a status");
        lblOption->setText(QStringLiteral("Status:"));
        BindOptionList(m_lists.executionStatuses, QStringLiteral("Name"), QStringLiteral("Name"), 15);
    }
}

// The list keeps the user's choice from one show to the next: its key stays while the list is
// bound again.
void TfrmReportOptions::BindOptionList(Dataset *list, const QString &keyField, const QString &shownField, int width)
{
    // With a null list, the combo keeps whatever it was bound to before.
    if (!list)
        return;
    if (!list->isActive())
        list->open();
    DatasetModel *previous = nullptr;
    // A new model is made only when the dataset changes. Reusing the model on a later show keeps
    // the selected key. The old model is released through deleteLater, and only after the combo
    // has been bound to the new one.
    if (!m_optionModel || m_optionModel->dataset() != list) {
        previous = m_optionModel;
        m_optionModel = new DatasetModel(list, dbcbReportOptions);
    }
    // The previous mode's columns are cleared before the lookup supplies its single column.
    dbcbReportOptions->setColumns({});
    dbcbReportOptions->setLookupDataset(m_optionModel, keyField, shownField,
                                        {{shownField, QStringLiteral("Name"), width}});
    if (previous)
        previous->deleteLater();
}

void TfrmReportOptions::FormHide()
{
    lblDateFrom->setText(QStringLiteral("From:"));
    for (QWidget *control : std::initializer_list<QWidget *>{lblDateFrom, dbdtDateFrom, lblDateTo, dbdtDateTo,
                                                             lblOption, dbcbReportOptions})
        control->setVisible(true);
}

bool TfrmReportOptions::ValidateOptions()
{
    // Messages accumulate: a missing option plus a missing date gives "Please select a name and
    // date range to continue."
    bool valid = true;
    QString message;
    if (IsOptionMandatory && dbcbReportOptions->currentText().isEmpty()) {
        message = OptionErrorMessage;
        valid = false;
    }
    if (dbdtDateFrom->text().isEmpty() || dbdtDateTo->text().isEmpty()) {
        message = valid ? QStringLiteral("Please select a date range") : message + QStringLiteral(" and date range");
        valid = false;
    }
    // Text kept as typed that is no date would reach the report as it stands.
    for (const DbDateEdit *edit : {dbdtDateFrom, dbdtDateTo}) {
        // This runs only after the earlier checks pass, and only the first bad edit is reported,
        // From before To.
        if (valid && edit->hasInvalidText()) {
            message = QStringLiteral("'%1' is not a valid date.\n\nPlease correct it").arg(edit->text().trimmed());
            valid = false;
        }
    }
    if (!valid) {
        MessageBoxes::information(this, QApplication::applicationName(), message + QStringLiteral(" to continue."));
        return false;
    }
    // A reversed range selects nothing: a report of it would print empty totals as if true.
    const QDate from = ReportOptionDate(dbdtDateFrom->text());
    const QDate to = ReportOptionDate(dbdtDateTo->text());
    if (from.isValid() && to.isValid() && from > to) {
        MessageBoxes::information(this, QApplication::applicationName(),
                                  QStringLiteral("The From date must not be after the To date."));
        return false;
    }
    return true;
}

void TfrmReportOptions::SetDateRange(const QuickDateRange &range)
{
    dbdtDateFrom->setDate(range.from.date());
    dbdtDateTo->setDate(range.to.date());
}

void TfrmReportOptions::QuickRangeClick(QuickDateRange::Kind kind)
{
    SetDateRange(QuickDateRange::of(kind, Today()));
}

bool ShowReportOptions(const QString &mode, QString &DateFrom, QString &DateTo, QString &Option)
{
    return ShowReportOptions(TReportOptionLists::of(*dtmTamor), mode, DateFrom, DateTo, Option);
}

bool ShowReportOptions(const TReportOptionLists &lists, const QString &mode, QString &DateFrom, QString &DateTo,
                       QString &Option)
{
    const std::unique_ptr<TfrmReportOptions> dialog =
        constructForm<TfrmReportOptions>(lists, applicationForms().MainForm());
    dialog->Report = mode;
    // After each exec, the typed text is committed so that the returned strings hold what the user
    // entered.
    int result = QDialog::Rejected;
    // A failed validation shows the dialog again, which reruns FormHide and FormShow. The output
    // strings are written on cancel too, so callers must check the return value.
    do {
        result = dialog->exec();
        for (DbDateEdit *edit : {dialog->dbdtDateFrom, dialog->dbdtDateTo})
            edit->commitText();
        DateFrom = dialog->dbdtDateFrom->text();
        DateTo = dialog->dbdtDateTo->text();
        Option = dialog->dbcbReportOptions->currentText();
    } while (result == QDialog::Accepted && !dialog->ValidateOptions());
    return result == QDialog::Accepted;
}
