#pragma once

#include "platform/dataset/Currency.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// What the reports read from the program's other forms when they print: the main window's
// agency, user, county, state and geography captions, the document form's process type, report
// type and total due, the levy form's report type and total interest, and the clock. The
// program's own (TamorFormsReportContext, in main/) reads the live forms; tests pass a fake.
class TamorReportContext
{
public:
    virtual ~TamorReportContext() = default;

    // The main window's.
    virtual QString agencyName() const = 0;
    virtual QString userName() const = 0;
    virtual QString county() const = 0;
    virtual QString state() const = 0;
    // The area and its three sub-areas.
    virtual QStringList geographyCaptions() const = 0;

    // The document form's: its process-type text, the kind of return it prints ("None",
    // "Purge", ...) and the caption of its total-due label.
    virtual QString processTypeText() const = 0;
    virtual QString documentReportType() const = 0;
    virtual QString totalDueCaption() const = 0;

    // The levy form's: "LevyRtn" or "SaleRtn", and the total interest it calculates.
    virtual QString levyReportType() const = 0;
    virtual Currency totalInterest() = 0;

    virtual QDateTime now() const = 0;
};

// How the program makes the reports form's context. Main sets it as it composes the program:
// the program's context reads the live main window and record forms, which sit above the reports.
using TamorReportContextMaker = std::function<std::unique_ptr<TamorReportContext>()>;
void setProgramReportContext(TamorReportContextMaker make);
// The program's context; raises Exception while none is set.
std::unique_ptr<TamorReportContext> programReportContext();
