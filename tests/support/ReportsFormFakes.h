#pragma once

#include "courtprocess/main/TamorFormsReportContext.h"
#include "courtprocess/reports/TamorReportContext.h"
#include "courtprocess/reports/fmTamorReports.h"
#include "framework/data/KvMSAccess.h"
#include "framework/forms/utThemeSupport.h"
#include "framework/reference/dmMastCfg.h"
#include "platform/report/FixedPitchMeasurer.h"
#include "platform/report/RecordingOutput.h"

#include <QList>
#include <memory>

// What the forms would say when a report prints, set by the test.
class FakeReportContext : public TamorReportContext
{
public:
    QString agencyName() const override { return agency; }
    QString userName() const override { return user; }
    QString county() const override { return countyName; }
    QString state() const override { return stateName; }
    QStringList geographyCaptions() const override { return captions; }
    QString processTypeText() const override { return processType; }
    QString documentReportType() const override { return documentType; }
    QString totalDueCaption() const override { return totalDue; }
    QString levyReportType() const override { return levyType; }
    Currency totalInterest() override { return interest; }
    QDateTime now() const override { return clock; }

    QString agency = QStringLiteral("HILL COUNTY SHERIFF'S OFFICE");
    QString user = QStringLiteral("CLERK");
    QString countyName = QStringLiteral("POLK");
    QString stateName = QStringLiteral("FL");
    QStringList captions{"ZONE", "DIST", "BEAT", "SECTOR"};
    QString processType;
    QString documentType;
    QString totalDue = QStringLiteral("$35.00");
    QString levyType;
    Currency interest;
    QDateTime clock{QDate(2015, 3, 5), QTime(9, 5)};
};

// Records a print into a list that outlives the output, which the reports form frees after
// each print.
class ForwardingOutput : public ReportOutput
{
public:
    ForwardingOutput(Device device, QList<RecordingOutput::Print> &prints)
        : m_recording(device)
        , m_prints(prints)
    {
    }
    Device device() const override { return m_recording.device(); }
    void output(const RenderedReport &report) override
    {
        m_recording.output(report);
        m_prints << m_recording.prints();
    }

private:
    RecordingOutput m_recording;
    QList<RecordingOutput::Print> &m_prints;
};

// The master configuration as the main window opens it for the reports form: the agency's logo
// table open.
inline std::unique_ptr<TdtmMastCfg> openMastCfgForReports()
{
    auto mastCfg = std::make_unique<TdtmMastCfg>();
    mastCfg->AfterConstruction();
    mastCfg->tblCFGLOGO->open();
    return mastCfg;
}

// Records the form's prints into prints, each on the device the form asks for.
inline void recordPrints(TfrmTamorReports &reports, QList<RecordingOutput::Print> &prints)
{
    reports.setOutputFactory([&prints](ReportOutput::Device device) {
        return std::unique_ptr<ReportOutput>(std::make_unique<ForwardingOutput>(device, prints));
    });
}
