#pragma once

#include "platform/dataset/Currency.h"

#include <QString>
#include <QVariant>

class ReportPipeline;

// An exact running sum: money stays Currency and whole numbers 64-bit (overflow raises
// EConvertError); a float makes the sum a float, except beside money, where it is taken at four
// decimals. Nulls are skipped; text must read as a number (EConvertError otherwise).
class ExactSum
{
public:
    void add(const QVariant &value);
    // Currency, qint64 or double; a whole 0 when nothing was added.
    QVariant result() const;
    // The values added (nulls not counted).
    int count() const { return m_count; }

private:
    enum class Kind { Whole, Float, Money };

    void addWhole(qint64 value);
    void addFloat(double value);
    void addMoney(Currency value);

    Kind m_kind = Kind::Whole;
    qint64 m_whole = 0;
    double m_float = 0;
    Currency m_money;
    int m_count = 0;
};

// Totals over every row of a pipeline, for handlers that compute them before printing; neither
// moves the pipeline.
QVariant sumOf(const ReportPipeline &pipeline, const QString &field);
// The number of different values (by their text; nulls not counted).
int countDistinct(const ReportPipeline &pipeline, const QString &field);
