#pragma once

#include "platform/dataset/Currency.h"

#include <QDate>
#include <QString>

// The execution form's decisions that need no window: the user's edit right, the fee chooser
// and fee receipts, and the judgement-date alert.

namespace ExecutionFormRules {

// Only full access ("FA") to executions edits a writ, adds and deletes its levies; any other
// level only views.
bool EditAccess(const QString &execAccess);

// The fee chooser's entry for the stored fees: 0 "Certification Fee" when that fee is above
// zero, else 1 "Record & Index Fee" when that one is, else -1 (no entry).
int FeeTypeIndex(const Currency &certificationFee, const Currency &docketFee);

// A fee receipt is drawn for a fee above zero, while the writ has no receipt number and the
// module numbers receipts (TEMPLATES.AutoReceipt). A number once given is never replaced.
bool FeeReceiptDue(const Currency &fee, const QString &feeReceipt, bool autoReceipt);

// The alert label's text: four spaces, the configured days, " Days Since Judgement Date" and
// four spaces, while the alert is on, the writ has a judgement date at least that many days
// before today and its status is "NOT SATISFIED"; empty (the label hidden) otherwise.
QString JudgementAlertText(bool alertOn, int days, const QDate &judgementDate, const QString &status,
                           const QDate &today);

} // namespace ExecutionFormRules
