#pragma once

#include "courtprocess/reports/WordingContext.h"
#include "framework/forms/utThemeSupport.h"
#include "platform/report/CurrentRowPipeline.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/report/PrinterOutput.h"
#include "platform/report/ReportOutput.h"
#include "ui_fmTamorReports.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class Report;
class TamorReportContext;
class TdtmMastCfg;
class TdtmTamor;
class TextMeasurer;

// The container of the module's printed forms and reports. It is never shown: callers write the
// report's SQL into the data module's scratch queries, set the fields below and call Print with
// the report's name and device. Each report is registered as a builder that makes a fresh
// layout for every print, so nothing one print changes reaches the next; the form sets the
// report's copies (SetupReportCopies) and hands the pages to the preview or the printer.
class TfrmTamorReports : public TNoxThemeForm, public Ui::TfrmTamorReports
{
    Q_OBJECT

public:
    // Makes the layout of one print; reads the pipelines, the context and the fields below.
    using ReportBuilder = std::function<std::unique_ptr<Report>(TfrmTamorReports &reports)>;
    // Where a print goes; the form's own shows the preview or asks the printer.
    using OutputFactory = std::function<std::unique_ptr<ReportOutput>(ReportOutput::Device device)>;

    // Over the program's data modules (created by the start-up steps before this form) and the
    // program's context (programReportContext), which reads its forms.
    explicit TfrmTamorReports(QWidget *parent = nullptr);
    TfrmTamorReports(TdtmTamor &tamor, TdtmMastCfg &mastCfg, std::unique_ptr<TamorReportContext> context,
                     QWidget *parent = nullptr);
    ~TfrmTamorReports() override;

    // The reports whose copies come from TEMPLATES.REPORT_COPIES; the others print one.
    static const QStringList &CopiedReports();
    // Reads REPORT_COPIES of the TEMPLATES row (empty, or below 1, counts as 1) for the copied
    // reports; the next print of each takes it.
    void SetupReportCopies();
    int ReportCopies(const QString &reportName) const;

    void RegisterReport(const QString &reportName, ReportBuilder builder);
    bool HasReport(const QString &reportName) const;
    // Builds and generates the report and sends it to device "Screen" (the preview, maximized at
    // whole-page zoom) or "Printer" (a print dialog preset with the copies; Cancel prints
    // nothing). Nothing is caught: a field the caller's SQL lacks ends the print with its name.
    void Print(const QString &reportName, const QString &device);
    // The same with a variant of the layout ("freebie" for the document list's freebie
    // summary), which the builder reads through LayoutOption() while this print runs.
    void Print(const QString &reportName, const QString &device, const QString &layoutOption);
    const QString &LayoutOption() const { return m_layoutOption; }

    TamorReportContext &context() const { return *m_context; }
    // The module data module the pipelines read.
    TdtmTamor &tamor() const { return m_tamor; }
    // The category of the document the document form shows (tblDocView's current row); empty
    // while no document is open.
    QString DocumentCategory() const;
    // An agency value of the master configuration ("BOSS": the agency head's name).
    QString AgencyInfo(const QString &key) const;
    // The wording's sources as they are now: the TEMPLATES row, the service types in "Type"
    // order, the configuration choices, the geography captions, the document's fines, the total
    // due, today and the short date format.
    WordingContext CreateWordingContext();

    // Tests replace where prints go, the print dialog and the text measurer.
    void setOutputFactory(OutputFactory factory) { m_outputFactory = std::move(factory); }
    void setPrintDialog(PrinterOutput::PrintDialog dialog) { m_printDialog = std::move(dialog); }
    void setMeasurer(std::unique_ptr<TextMeasurer> measurer);

    // The service categories the combined worksheet and return lists; written by the document
    // form before it prints that report.
    const QStringList &Categories() const { return FCategories; }
    void SetCategories(const QStringList &categories) { FCategories = categories; }

    // The captions callers set before a print (report titles, date ranges), by the label's name;
    // the report's builder puts them on its labels. An unset caption is empty.
    void SetCaption(const QString &label, const QString &text) { m_captions.insert(label, text); }
    QString Caption(const QString &label) const { return m_captions.value(label); }

    // Written by the callers before they print.
    QString StartDate;
    QString EndDate;
    QString xsReportType;

    // The pipelines of the reports.
    const std::unique_ptr<DatasetPipeline> pipeTamor;
    const std::unique_ptr<DatasetPipeline> pipeTamor2;
    const std::unique_ptr<DatasetPipeline> pipeTamor3;
    const std::unique_ptr<DatasetPipeline> pipeTamor4;
    const std::unique_ptr<DatasetPipeline> pipeTamor5;
    const std::unique_ptr<DatasetPipeline> pipeQuery6;
    const std::unique_ptr<CurrentRowPipeline> ppCFGLOGO; // user name "CFGLOGO"
    const std::unique_ptr<DatasetPipeline> pipeGetExecutionFinancialHistory;
    // The levy form's current rows: the levy, its additional deposit and its payment.
    const std::unique_ptr<CurrentRowPipeline> ppLevy;
    const std::unique_ptr<CurrentRowPipeline> ppLevyDep;
    const std::unique_ptr<CurrentRowPipeline> ppLevyPay;
    // The end of the levy's last interest period (tblLevyInt's last row); invalid without one.
    QDate LastInterestPeriodEnd() const;

private:
    std::unique_ptr<ReportOutput> createOutput(ReportOutput::Device device) const;
    QList<ServiceTypeRow> serviceTypesInTypeOrder() const;
    QList<ReportFine> documentFines() const;
    QString choiceDescription(const QString &choiceId) const;

    TdtmTamor &m_tamor;
    TdtmMastCfg &m_mastCfg;
    std::unique_ptr<TamorReportContext> m_context;
    std::unique_ptr<CurrentRowPipeline> m_templates;
    std::unique_ptr<TextMeasurer> m_measurer;
    QHash<QString, ReportBuilder> m_builders;
    QHash<QString, int> m_copies;
    OutputFactory m_outputFactory;
    PrinterOutput::PrintDialog m_printDialog;
    QStringList FCategories;
    QHash<QString, QString> m_captions;
    QString m_layoutOption;
};

extern TfrmTamorReports *frmTamorReports;
