#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <functional>

class TdtmTamor;
class TfrmTamorReports;
class TKvMSQuery;
struct ReportDateRange;

// The entries of the main window's "Reports" menu: each asks for its options where it has a
// mode, writes and opens the scratch queries of the module data module (every value bound, a
// date range covering its last day whole), sets the report's captions on the reports form and
// prints the report to the screen. Cancel in the option dialog prints nothing.
class TamorReportMenu
{
public:
    enum class Entry {
        ActivityReport,
        Agents,
        AssignedTo,
        DocumentsByCategory,
        DocumentsByClerk,
        DocumentsByDateReceived,
        DocumentsByStatus,
        DorBilling,
        ExecutionsByClerk,
        ExecutionsByDateReceived,
        ExecutionsByServiceDate,
        ExecutionsByStatus,
        ExecutionFinancial,
        ExecutionsPastDue,
        FreebieDocuments,
        IndigentFeeStatus,
        LeviesByClerk,
        LeviesByDateReceived,
        LeviesByStatus,
        ProcessTypeCounts,
        ServedBy,
        UnservedPapers,
        GeoArea,
    };
    // The entry's caption in the menu; the geography entry's is the main window's.
    static QString caption(Entry entry);
    // The option dialog's mode ("Date", "Officer", "Clerk", "RecStatus", "ExecStatus"); empty
    // for the entries that ask nothing.
    static QString dialogMode(Entry entry);

    // Shows the option dialog in a mode; the outs are the dialog's date texts and option text.
    using OptionDialog = std::function<bool(const QString &mode, QString &from, QString &to, QString &option)>;

    // Over the report-option dialog of the module's lists.
    TamorReportMenu(TdtmTamor &tamor, TfrmTamorReports &reports);
    TamorReportMenu(TdtmTamor &tamor, TfrmTamorReports &reports, OptionDialog dialog);

    // Today, for the past-due cutoff (the system's unless replaced by tests).
    std::function<QDate()> Today;
    // The captions of the geography area and its first sub-area, for the geography title.
    QString geoAreaCaption;
    QString geoSub1Caption;

    void Run(Entry entry);

    // "BY " + the area caption + ", " + the sub-area caption, each upper-cased and trimmed.
    static QString GeoAreaTitle(const QString &areaCaption, const QString &subAreaCaption);

private:
    // The options the dialog gave; false on Cancel.
    bool AskOptions(const QString &mode);
    ReportDateRange Range() const;
    // Writes the SQL into the scratch query, binds the values by name and opens it.
    void OpenScratch(TKvMSQuery &query, const QString &sql, const QVariantHash &values) const;
    QVariantHash RangeValues() const;

    void ActivityReport();
    void Agents();
    void DocumentList(Entry entry);
    void DorBilling();
    void ExecutionList(Entry entry);
    void ExecutionFinancial();
    void ExecutionsPastDue();
    void LevyList(Entry entry);
    void ProcessTypeCounts();
    void UnservedPapers();
    void GeoArea();

    TdtmTamor &m_tamor;
    TfrmTamorReports &m_reports;
    OptionDialog m_dialog;
    QString m_from;
    QString m_to;
    QString m_option;
};
