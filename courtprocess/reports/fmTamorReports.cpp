/*
 * Builds and prints the module's reports from builders registered by name. The constructor binds
 * one pipeline to each report dataset and lets the four report groups register their builders.
 * Print then looks up the builder, makes a fresh Report, gives it the report's copy count and the
 * context's clock, and runs it through the engine into an output made for the device.
 * SetupReportCopies fills the copy table from the TEMPLATES row; until it runs, ReportCopies gives
 * 1 for every report. CreateWordingContext gathers the template row, service types, choice
 * descriptions, fines and context values that the builders word their text with.
 */
#include "courtprocess/reports/fmTamorReports.h"

#include "courtprocess/data/dmTamor.h"
#include "courtprocess/reports/DocumentReports.h"
#include "courtprocess/reports/ExecutionReports.h"
#include "courtprocess/reports/ManagementReports.h"
#include "courtprocess/reports/TamorLedgers.h"
#include "courtprocess/reports/TamorReportContext.h"
#include "framework/data/KvMSAccess.h"
#include "framework/reference/dmMastCfg.h"
#include "platform/report/CurrentRowPipeline.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/report/FontMeasurer.h"
#include "platform/report/PreviewOutput.h"
#include "platform/report/Report.h"
#include "platform/report/ReportEngine.h"
#include "platform/system/Exceptions.h"
#include "platform/system/FormatSettings.h"

#include <QApplication>
#include <QScopeGuard>
#include <algorithm>

// The shared instance; it starts null.
TfrmTamorReports *frmTamorReports = nullptr;

namespace {

// The match is exact and case-sensitive, so "screen" or "printer " throws like any other unknown
// name.
ReportOutput::Device deviceNamed(const QString &device)
{
    if (device == QLatin1String("Screen"))
        return ReportOutput::Device::Screen;
    if (device == QLatin1String("Printer"))
        return ReportOutput::Device::Printer;
    throw Exception(QStringLiteral("Unknown report device '%1': use \"Screen\" or \"Printer\".").arg(device));
}

// A data module the start-up steps create before this form.
template<typename Module>
Module &created(Module *module, const char *name)
{
    // A null module pointer becomes an Exception naming the module, so the default constructor
    // stops with a message and no pipeline is bound to a missing dataset.
    if (!module)
        throw Exception(
            QStringLiteral("The reports need the data module %1, which does not exist.").arg(QLatin1String(name)));
    return *module;
}

// Callers use this before they read, so a dataset that is already open is not reopened.
void openIfClosed(Dataset &dataset)
{
    if (!dataset.isActive())
        dataset.open();
}

} // namespace

// Both created calls finish before the delegated constructor runs, so a missing module throws
// before any member is built.
TfrmTamorReports::TfrmTamorReports(QWidget *parent)
    : TfrmTamorReports(created(dtmTamor, "dtmTamor"), created(dtmMastCfg, "dtmMastCfg"), programReportContext(), parent)
{
}

TfrmTamorReports::TfrmTamorReports(TdtmTamor &tamor, TdtmMastCfg &mastCfg, std::unique_ptr<TamorReportContext> context,
                                   QWidget *parent)
    : TNoxThemeForm(parent)
    , pipeTamor(std::make_unique<DatasetPipeline>(QStringLiteral("pipeTamor"), tamor.qryTamor))
    , pipeTamor2(std::make_unique<DatasetPipeline>(QStringLiteral("pipeTamor2"), tamor.qryTamor2))
    , pipeTamor3(std::make_unique<DatasetPipeline>(QStringLiteral("pipeTamor3"), tamor.qryTamor3))
    , pipeTamor4(std::make_unique<DatasetPipeline>(QStringLiteral("pipeTamor4"), tamor.qryTamor4))
    , pipeTamor5(std::make_unique<DatasetPipeline>(QStringLiteral("pipeTamor5"), tamor.qryTamor5))
    , pipeQuery6(std::make_unique<DatasetPipeline>(QStringLiteral("pipeQuery6"), tamor.qryTamor6))
    , ppCFGLOGO(std::make_unique<CurrentRowPipeline>(QStringLiteral("CFGLOGO"), mastCfg.tblCFGLOGO))
    , pipeGetExecutionFinancialHistory(std::make_unique<DatasetPipeline>(
          QStringLiteral("pipeGetExecutionFinancialHistory"), tamor.spGetExecutionFinancialHistory))
    , ppLevy(std::make_unique<CurrentRowPipeline>(QStringLiteral("tblLevy"), tamor.tblLevy))
    , ppLevyDep(std::make_unique<CurrentRowPipeline>(QStringLiteral("tblLevyDep"), tamor.tblLevyDep))
    , ppLevyPay(std::make_unique<CurrentRowPipeline>(QStringLiteral("tblLevyPay"), tamor.tblLevyPay))
    , m_tamor(tamor)
    , m_mastCfg(mastCfg)
    , m_context(std::move(context))
    , m_templates(std::make_unique<CurrentRowPipeline>(QStringLiteral("TEMPLATES"), tamor.tblTemplates))
    , m_measurer(std::make_unique<FontMeasurer>())
{
    setupUi(this);
    // Only duplicate names make the order matter here: RegisterReport inserts into a QHash, so the
    // last builder given for a name is the one kept.
    RegisterDocumentReports(*this);
    RegisterExecutionReports(*this);
    TamorLedgers::RegisterLedgerReports(*this);
    ManagementReports::RegisterManagementReports(*this);
}

TfrmTamorReports::~TfrmTamorReports() = default;

const QStringList &TfrmTamorReports::CopiedReports()
{
    // A function-local static, built on the first call and shared by every instance.
    static const QStringList reports{
        QStringLiteral("rptDocReceipt"),    QStringLiteral("rptDocWkSht"),     QStringLiteral("rptDocRtnSvc"),
        QStringLiteral("rptDocCombo"),      QStringLiteral("rptExecReceipt"),  QStringLiteral("rptExecRtnSvc"),
        QStringLiteral("rptLevyReceipt"),   QStringLiteral("rptLevyWkSht"),    QStringLiteral("rptSaleRtnSvc"),
        QStringLiteral("rptAccountLedger"), QStringLiteral("rptSaleNotice"),   QStringLiteral("rptAgents"),
        QStringLiteral("rptProcessCounts"), QStringLiteral("rptUnserved"),     QStringLiteral("rptExecutionDesc"),
        QStringLiteral("rptLevyDesc"),      QStringLiteral("rptGeoArea"),      QStringLiteral("rptLedger"),
        QStringLiteral("rptDOR"),           QStringLiteral("rptDocumentDesc"),
    };
    return reports;
}

void TfrmTamorReports::SetupReportCopies()
{
    TKvMSTable &templates = *m_tamor.tblTemplates;
    openIfClosed(templates);
    templates.first();
    int copies = 1;
    if (!templates.isEmpty()) {
        const Field &stored = templates.fieldByName(QStringLiteral("REPORT_COPIES"));
        if (!stored.asString().trimmed().isEmpty())
            copies = stored.asInteger();
    }
    // A stored 0 (or less) would print nothing and report success.
    copies = qMax(1, copies);
    for (const QString &report : CopiedReports())
        m_copies.insert(report, copies);
}

int TfrmTamorReports::ReportCopies(const QString &reportName) const
{
    return m_copies.value(reportName, 1);
}

void TfrmTamorReports::RegisterReport(const QString &reportName, ReportBuilder builder)
{
    m_builders.insert(reportName, std::move(builder));
}

bool TfrmTamorReports::HasReport(const QString &reportName) const
{
    return m_builders.contains(reportName);
}

void TfrmTamorReports::Print(const QString &reportName, const QString &device)
{
    Print(reportName, device, QString());
}

void TfrmTamorReports::Print(const QString &reportName, const QString &device, const QString &layoutOption)
{
    // The option holds for this print only, however it ends.
    m_layoutOption = layoutOption;
    const auto clearOption = qScopeGuard([this] { m_layoutOption.clear(); });
    // The checks run in order: name, device, then build. An unknown name or device throws before
    // any builder runs, so a bad call makes no report.
    const auto builder = m_builders.constFind(reportName);
    if (builder == m_builders.constEnd())
        throw Exception(QStringLiteral("The report '%1' does not exist.").arg(reportName));
    const ReportOutput::Device target = deviceNamed(device);
    const std::unique_ptr<Report> report = (*builder)(*this);
    report->setCopies(ReportCopies(reportName));
    // The lambda asks the context each time the report reads its clock; no time is fixed here.
    report->setClock([this] { return m_context->now(); });
    // The output is created only after the build succeeds, so a builder that throws opens no
    // preview and no printer.
    const std::unique_ptr<ReportOutput> output = createOutput(target);
    ReportEngine::print(*report, *m_measurer, *output);
}

std::unique_ptr<ReportOutput> TfrmTamorReports::createOutput(ReportOutput::Device device) const
{
    // A factory that has been set takes both devices. Otherwise the active window, which
    // QApplication returns as null when no window of the application is active, becomes the
    // output's parent, and every device other than Screen goes to the printer with m_printDialog.
    if (m_outputFactory)
        return m_outputFactory(device);
    QWidget *parent = QApplication::activeWindow();
    if (device == ReportOutput::Device::Screen)
        return std::make_unique<PreviewOutput>(parent);
    auto printer = std::make_unique<PrinterOutput>(parent, true);
    printer->setPrintDialog(m_printDialog);
    return printer;
}

QString TfrmTamorReports::DocumentCategory() const
{
    const Dataset &document = *m_tamor.tblDocView;
    if (!document.isActive() || document.isEmpty())
        return QString();
    return document.fieldByName(QStringLiteral("Category")).asString();
}

QDate TfrmTamorReports::LastInterestPeriodEnd() const
{
    const DatasetPipeline periods(QStringLiteral("tblLevyInt"), m_tamor.tblLevyInt);
    if (periods.rowCount() == 0)
        return QDate();
    const QVariant end = periods.value(periods.rowCount() - 1, QStringLiteral("DateTo"));
    return end.isNull() ? QDate() : end.toDate();
}

QString TfrmTamorReports::AgencyInfo(const QString &key) const
{
    return m_mastCfg.GetAgencyInfo(key);
}

void TfrmTamorReports::setMeasurer(std::unique_ptr<TextMeasurer> measurer)
{
    m_measurer = std::move(measurer);
}

WordingContext TfrmTamorReports::CreateWordingContext()
{
    openIfClosed(*m_tamor.tblTemplates);
    m_tamor.tblTemplates->first();
    WordingContext wording{ReportRecord(*m_templates)};
    wording.serviceTypes = serviceTypesInTypeOrder();
    // The lambda captures this, so the wording must not outlive the form, and each lookup scans
    // tblCfgChoices again.
    wording.choiceDescription = [this](const QString &choiceId) { return choiceDescription(choiceId); };
    wording.geographyCaptions = m_context->geographyCaptions();
    wording.county = m_context->county();
    wording.state = m_context->state();
    wording.fines = documentFines();
    wording.totalDueCaption = m_context->totalDueCaption();
    wording.today = m_context->now().date();
    wording.shortDateFormat = FormatSettings::shortDateFormat();
    return wording;
}

// Read where they are held, so forms bound to the table keep their row and order.
QList<ServiceTypeRow> TfrmTamorReports::serviceTypesInTypeOrder() const
{
    openIfClosed(*m_tamor.tblSvcTypes);
    const DatasetPipeline rows(QStringLiteral("tblSvcTypes"), m_tamor.tblSvcTypes);
    QList<ServiceTypeRow> types;
    // Rows are read by index through the pipeline, field by field in ServiceTypeRow's order.
    for (int row = 0; row < rows.rowCount(); ++row) {
        const auto text = [&](const char *field) { return rows.value(row, QLatin1String(field)).toString(); };
        const auto flag = [&](const char *field) { return rows.value(row, QLatin1String(field)).toBool(); };
        types << ServiceTypeRow{text("Category"),  text("Type"),          flag("PrintCategory"),
                                flag("PrintType"), text("RtnSvcWording"), text("ComboWording")};
    }
    // The database's order: letter case aside.
    std::stable_sort(types.begin(), types.end(), [](const ServiceTypeRow &a, const ServiceTypeRow &b) {
        // Stable, so types that are equal apart from case keep the table's order; for example,
        // rows "b", "A", "a" become "A", "a", "b".
        return a.type.compare(b.type, Qt::CaseInsensitive) < 0;
    });
    return types;
}

QList<ReportFine> TfrmTamorReports::documentFines() const
{
    QList<ReportFine> fines;
    const DatasetPipeline rows(QStringLiteral("qryReceiptFee"), m_tamor.qryReceiptFee);
    for (int row = 0; row < rows.rowCount(); ++row) {
        fines << ReportFine{rows.value(row, QStringLiteral("Type")).toString(),
                            rows.value(row, QStringLiteral("Amount")).value<Currency>()};
    }
    return fines;
}

// Looked up in every group: a levy type is stored as its ChoiceID alone.
QString TfrmTamorReports::choiceDescription(const QString &choiceId) const
{
    if (choiceId.isEmpty())
        return QString();
    openIfClosed(*m_mastCfg.tblCfgChoices);
    const DatasetPipeline rows(QStringLiteral("tblCfgChoices"), m_mastCfg.tblCfgChoices);
    rows.checkField(QStringLiteral("ChoiceID"));
    rows.checkField(QStringLiteral("LongDescr"));
    // Every call is a linear scan that returns the first match. Stored IDs are trimmed but the
    // argument is not, and the comparison is case-sensitive, so " A1" never matches; when nothing
    // matches, the result is empty.
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (rows.value(row, QStringLiteral("ChoiceID")).toString().trimmed() == choiceId)
            return rows.value(row, QStringLiteral("LongDescr")).toString();
    }
    return QString();
}
