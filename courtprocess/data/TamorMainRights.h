#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

class Dataset;

// Where the user's access codes come from: "FA" full, "LA" limited, "XX" none, by rights key.
class AccessLevelSource
{
public:
    virtual ~AccessLevelSource() = default;
    virtual QString accessLevel(const QString &suite, const QString &module, const QString &section) const = 0;
};

// The user's rights in the court-process module and what they allow on the main window.
// Holds no widgets, so the window's decisions are tested without one.
class TamorMainRights
{
public:
    static const QString Suite; // "DAV_TAMOR"
    static const QString Module; // "TAMOR"

    // Reads the eight rights keys in their order: ENF, NON, CRI, DVI, COM, EXE, OTH, ASSIGN.
    static TamorMainRights read(const AccessLevelSource &source);

    QString xsEnfAccess;
    QString xsNonAccess;
    QString xsCrimAccess;
    QString xsDviAccess;
    QString xsChildAccess;
    QString xsExecAccess;
    QString xsAdmAccess;
    QString xsAssignAccess;

    // The user's code for a category ("CLD", "CRI", "DVI", "ENF", "NON" or "EXEC") is "FA";
    // false for any other text.
    bool HasFullAccess(const QString &category) const;
    // Categories the user may work with, in the order CLD, CRI, DVI, ENF, NON.
    QStringList availableCategories() const;
    // None of the seven module codes grants anything (the assignment key does not count).
    bool hasNoRights() const;
    // All six record codes are exactly "LA": the user may neither add nor delete.
    bool recordsViewOnly() const;
    // The condition excluding the document categories coded "XX"; empty when none is.
    QString accessFilter() const;
    // The number of document categories the user may see.
    int accessNo() const;

    bool documentsTabVisible() const { return accessNo() > 0; }
    bool executionsTabVisible() const { return xsExecAccess != QLatin1String("XX"); }
    bool writsOfExecutionEntryEnabled() const { return executionsTabVisible(); }
    bool configurationEnabled() const { return xsAdmAccess != QLatin1String("XX"); }
    // Add and Delete on the documents tab: some document code differs from "LA".
    bool documentsEditable() const;
    // Add and Delete on the executions tab.
    bool executionsEditable() const { return xsExecAccess == QLatin1String("FA"); }
    // Captions of the report entries the user's rights disable. Without execution rights every
    // execution and levy report is disabled; the activity report stays.
    QStringList disabledReports() const;
};

// The status filters, the FILTERS macro texts and the caption of the main window.
namespace TamorMainFilters {
extern const QString ServedFilter; // "R.Status <> 'SERVED'"
extern const QString SatFilter; // "D.Status <> 'SATISFIED'"

// The FILTERS macro of the documents list with the status filter on or off.
QString documentsFilters(const QString &accessFilter, bool statusFilterOn);
// The FILTERS macro of the executions list; executions are never filtered by category.
QString executionsFilters(bool statusFilterOn);
QString filterOption(bool statusFilterOn);
// "TAMORIX [Sort: <label>]  [Filter: ON|OFF]"
QString caption(const QString &sortOption, const QString &filterOption);
} // namespace TamorMainFilters

// How the first show ends early.
namespace TamorMainStart {
extern const QString NotLinkedMessage;
extern const QString NoRightsMessage;

enum class Outcome { Continue, QuitSilently, QuitNotLinked, QuitNoRights };

// After the login: an empty name means the user cancelled.
Outcome afterLogin(const QString &user);
// After the personnel number was read: empty or "NO LINK" ends the program.
Outcome afterPerNo(const QString &perNo);
Outcome afterRights(const TamorMainRights &rights);
} // namespace TamorMainStart

// The employee list of the officer report option: visible people of the agency's units, or of
// every unit when the templates say so. Unit names are bound, never pasted into the text.
struct OfficerListQuery
{
    QString sql;
    QVariantList unitValues; // bound to :Unit1, :Unit2, ... in order

    static OfficerListQuery build(bool useAllUnits, const QStringList &unitNames);
    // Closes the list, gives it this statement and its unit values, and opens it.
    void open(Dataset &list) const;
};
