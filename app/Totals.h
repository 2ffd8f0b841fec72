#pragma once

// The four totals of the included requests and their texts.

#include <QString>
#include <QtGlobal>

class TJsonSummaryReport;
class TJsonSummaryReportListItem;

struct TRequestTotals
{
    int RepairCount = 0;
    int ReplaceCount = 0;
    int FundCount = 0;
    int CreditCount = 0;
    qint64 FundSum = 0; // whole currency units; 64 bits hold any sum of 32-bit amounts
    qint64 CreditSum = 0;
};

// Leaves a finding with the request its panel's four choices would show for it: one choice at
// most, the last one set in the panel's order, and the amounts of choices it clears at 0. A list
// written by another program may set several; settled once as it opens, the totals never change
// when a panel is first made for the finding.
void SettleRequestChoices(TJsonSummaryReportListItem& Item);

// Counts the included findings of the whole list by request and sums their amounts.
TRequestTotals ComputeTotals(const TJsonSummaryReport& Report);

// US dollars without decimals as en_US writes them, whatever the user's locale: symbol, grouping,
// negative form.
QString FormatMoneyWhole(qint64 Amount);
// US dollars with cents ("$1,500.00").
QString FormatMoney(qint64 Amount);

QString RepairRequestsText(int Count);
QString ReplaceRequestsText(int Count);
QString FundRequestsText(int Count, qint64 Sum);
QString CreditRequestsText(int Count, qint64 Sum);
