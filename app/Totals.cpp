#include "app/Totals.h"

#include "app/JsonSummaryReport.h"

#include <QLocale>

TRequestTotals ComputeTotals(const TJsonSummaryReport& Report)
{
    TRequestTotals Totals;
    for (const auto& Item : Report.Summary) {
        if (!Item->Include)
            continue;
        Totals.RepairCount += Item->Repair ? 1 : 0;
        Totals.ReplaceCount += Item->Replace ? 1 : 0;
        if (Item->Fund) {
            ++Totals.FundCount;
            Totals.FundSum += Item->FundAmt;
        }
        if (Item->Credit) {
            ++Totals.CreditCount;
            Totals.CreditSum += Item->CreditAmt;
        }
    }
    return Totals;
}

void SettleRequestChoices(TJsonSummaryReportListItem& Item)
{
    bool* const Choices[] = {&Item.Repair, &Item.Replace, &Item.Fund, &Item.Credit};
    int Last = -1;
    for (int Choice = 0; Choice < 4; ++Choice)
        if (*Choices[Choice])
            Last = Choice;
    if (Last < 0)
        return;
    // "Repair or Replace" and "Replace" clear both amounts when set, and "Fund: $" clears its
    // own when "Credit: $" takes its place.
    if (Item.Repair || Item.Replace) {
        Item.FundAmt = 0;
        Item.CreditAmt = 0;
    } else if (Last == 3 && Item.Fund)
        Item.FundAmt = 0;
    for (int Choice = 0; Choice < 4; ++Choice)
        *Choices[Choice] = Choice == Last;
}

namespace {
// The amounts are US dollars (the panels say "Fund: $"), so they read as en_US writes dollars
// whatever the desktop's locale: a request in pounds or euros would ask the seller for the wrong
// currency.
QLocale MoneyLocale()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}
} // namespace

QString FormatMoneyWhole(qint64 Amount)
{
    return MoneyLocale().toCurrencyString(static_cast<qlonglong>(Amount));
}

QString FormatMoney(qint64 Amount)
{
    return MoneyLocale().toCurrencyString(static_cast<double>(Amount));
}

QString RepairRequestsText(int Count)
{
    return Count == 1 ? QStringLiteral("1 Repair or Replace request")
                      : QStringLiteral("%1 Repair or Replace requests").arg(Count);
}

QString ReplaceRequestsText(int Count)
{
    return Count == 1 ? QStringLiteral("1 Replace request")
                      : QStringLiteral("%1 Replace requests").arg(Count);
}

QString FundRequestsText(int Count, qint64 Sum)
{
    return Count == 1 ? QStringLiteral("1 Fund request: %1").arg(FormatMoneyWhole(Sum))
                      : QStringLiteral("%1 Fund requests: %2").arg(Count).arg(FormatMoneyWhole(Sum));
}

QString CreditRequestsText(int Count, qint64 Sum)
{
    return Count == 1 ? QStringLiteral("1 Credit request: %1").arg(FormatMoneyWhole(Sum))
                      : QStringLiteral("%1 Credit requests: %2").arg(Count).arg(FormatMoneyWhole(Sum));
}
