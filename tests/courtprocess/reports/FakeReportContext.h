/*
 * Stands in for the context the management reports read at print time, answering each query from a
 * public field that a test may overwrite before printing. The process, document and levy type
 * texts start empty, and the interest starts as a default Currency.
 */
#pragma once

#include "courtprocess/reports/TamorReportContext.h"

// What the forms would say at print time.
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
    // A fixed moment, 5 March 2015 at 9:05, so every printed-by line reads the same on every run.
    QDateTime now() const override { return QDateTime(QDate(2015, 3, 5), QTime(9, 5)); }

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
};
