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
