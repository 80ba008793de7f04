#pragma once

#include "courtprocess/data/ExecutionPrintQueries.h"
#include "courtprocess/data/TamorModuleFixture.h"
#include "courtprocess/reports/TamorReportContext.h"
#include "courtprocess/reports/fmTamorReports.h"
#include "framework/forms/utThemeSupport.h"
#include "framework/reference/dmMastCfg.h"
#include "platform/report/FixedPitchMeasurer.h"
#include "support/ReportsFormFakes.h"

// The reports form over the module's data module and the master configuration of a suite with
// the demo agency (its logo included), on both engines; the form reads a fake context (or, live,
// the program's forms) and measures text at a fixed pitch.
class ReportsFormTest : public TamorModuleTest
{
protected:
    void SetUp() override
    {
        TamorModuleTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        suite->create(sampleSteps());
    }

    // The suite's sample rows: the demo agency.
    virtual QList<DemoSampleStep> sampleSteps() const { return agencySampleSteps(); }

    void TearDown() override
    {
        frmTamorReports = nullptr;
        reports.reset();
        mastCfg.reset();
        module.reset();
        dmMastCfgFinalization();
        TamorModuleTest::TearDown();
    }

    // The data modules as start-up creates them (the module data module unless a test made it
    // already), the agency tables open as the main window opens them, and the form over them;
    // prints are recorded unless a test wants the devices.
    void createForm(bool recording = true)
    {
        auto fake = std::make_unique<FakeReportContext>();
        context = fake.get();
        construct(std::move(fake));
        if (recording)
            recordPrints(*reports, prints);
    }
    // The form as start-up makes it, reading the live forms, and the program's reports form; its
    // prints recorded.
    void createLiveForm()
    {
        construct(std::make_unique<TamorFormsReportContext>());
        recordPrints(*reports, prints);
        frmTamorReports = reports.get();
    }

    // The papers of a writ and one of its levies (the levy and sale returns both), each with what
    // opens its rows as the record forms do before they print it.
    QList<std::pair<QString, std::function<void()>>> executionPapers(const QString &receiptNo, const QString &levyNo)
    {
        return {
            {QStringLiteral("rptExecReceipt"),
             [=, this] { ExecutionPrintQueries::OpenExecutionReceipt(*module, receiptNo); }},
            {QStringLiteral("rptExecRtnSvc"),
             [=, this] { ExecutionPrintQueries::OpenExecutionReturn(*module, receiptNo); }},
            {QStringLiteral("rptLevyReceipt"),
             [=, this] {
                 reports->xsReportType = QStringLiteral("Payment");
                 ExecutionPrintQueries::OpenLevyReceipt(*module, levyNo);
             }},
            {QStringLiteral("rptLevyWkSht"), [=, this] { ExecutionPrintQueries::OpenLevyWorksheet(*module, levyNo); }},
            {QStringLiteral("rptSaleRtnSvc"),
             [=, this] {
                 context->levyType = QStringLiteral("LevyRtn");
                 ExecutionPrintQueries::OpenLevyReturn(*module, levyNo);
             }},
            {QStringLiteral("rptSaleRtnSvc"),
             [=, this] {
                 context->levyType = QStringLiteral("SaleRtn");
                 ExecutionPrintQueries::OpenLevyReturn(*module, levyNo);
             }},
            {QStringLiteral("rptSaleNotice"), [=, this] { ExecutionPrintQueries::OpenSaleNotice(*module, levyNo); }},
            {QStringLiteral("rptNoticeOfLevy"),
             [=, this] { ExecutionPrintQueries::OpenNoticeOfLevy(*module, levyNo); }},
            {QStringLiteral("rptReleaseOfLevy"),
             [=, this] { ExecutionPrintQueries::OpenReleaseOfLevy(*module, levyNo); }}};
    }

    std::unique_ptr<TdtmTamor> module;
    std::unique_ptr<TdtmMastCfg> mastCfg;
    std::unique_ptr<TfrmTamorReports> reports;
    FakeReportContext *context = nullptr;
    QList<RecordingOutput::Print> prints;

private:
    void construct(std::unique_ptr<TamorReportContext> context)
    {
        if (!module)
            module = createModule();
        mastCfg = openMastCfgForReports();
        reports = constructForm<TfrmTamorReports>(*module, *mastCfg, std::move(context));
        reports->setMeasurer(std::make_unique<FixedPitchMeasurer>());
    }
};
