/*
 * Holds the execution form's stateless checks: the edit right from the access level, which fee the
 * chooser shows, whether a receipt is due, and the text of the judgement alert label.
 */
#include "courtprocess/records/ExecutionFormRules.h"

namespace ExecutionFormRules {

bool EditAccess(const QString &execAccess)
{
    return execAccess == QLatin1String("FA");
}

int FeeTypeIndex(const Currency &certificationFee, const Currency &docketFee)
{
    // The certification fee wins when both fees are above zero, so fees of 10 and 5 give 0.
    if (certificationFee > Currency())
        return 0;
    if (docketFee > Currency())
        return 1;
    return -1;
}

bool FeeReceiptDue(const Currency &fee, const QString &feeReceipt, bool autoReceipt)
{
    return autoReceipt && fee > Currency() && feeReceipt.trimmed().isEmpty();
}

QString JudgementAlertText(bool alertOn, int days, const QDate &judgementDate, const QString &status,
                           const QDate &today)
{
    // daysTo counts from the judgement date to today: with days set to 30, a judgement 30 days
    // back alerts and one 29 days back does not. The status is trimmed and compared ignoring case.
    if (!alertOn || !judgementDate.isValid() || judgementDate.daysTo(today) < days
        || status.trimmed().compare(QLatin1String("NOT SATISFIED"), Qt::CaseInsensitive) != 0)
        return QString();
    const QString margin(4, QLatin1Char(' '));
    return margin + QString::number(days) + QStringLiteral(" Days Since Judgement Date") + margin;
}

} // namespace ExecutionFormRules
