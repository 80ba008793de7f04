#pragma once

#include "courtprocess/reports/ReportRecord.h"
#include "platform/dataset/Currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// One row of the service types (SVCTYPES) with its return-of-service wording.
struct ServiceTypeRow
{
    QString category;
    QString type;
    bool printCategory = false;
    bool printType = false;
    QString rtnSvcWording;
    QString comboWording;
};

// One child-support fine of the document (a row of ReceiptFee).
struct ReportFine
{
    QString type;
    Currency amount;
};

// What the report wording reads besides the paper's own row, taken when a print starts.
struct WordingContext
{
    explicit WordingContext(const ReportRecord &templates)
        : templates(templates)
    {
    }

    // The one TEMPLATES row.
    ReportRecord templates;
    // In "Type" order.
    QList<ServiceTypeRow> serviceTypes;
    // The long description of the configuration choice with that ChoiceID; empty when none.
    std::function<QString(const QString &choiceId)> choiceDescription;
    // The captions of the geography area and its three sub-areas.
    QStringList geographyCaptions;
    // The agency's county and state as every paper prints them (the main window's).
    QString county;
    QString state;
    // The document's child-support fines, in their order.
    QList<ReportFine> fines;
    // The document form's total-due caption.
    QString totalDueCaption;
    QDate today;
    // In display-mask letters ("M/d/yyyy").
    QString shortDateFormat;
};
