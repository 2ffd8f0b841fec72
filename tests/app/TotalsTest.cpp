#include "app/JsonSummaryReport.h"
#include "app/Totals.h"
#include "QtPrinters.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {
struct TItem
{
    bool Include;
    bool Repair, Replace, Fund, Credit;
    int FundAmt, CreditAmt;
};

TJsonSummaryReport Report(std::initializer_list<TItem> Items)
{
    TJsonSummaryReport report;
    for (const TItem& i : Items) {
        auto item = std::make_unique<TJsonSummaryReportListItem>();
        item->Include = i.Include;
        item->Repair = i.Repair;
        item->Replace = i.Replace;
        item->Fund = i.Fund;
        item->Credit = i.Credit;
        item->FundAmt = i.FundAmt;
        item->CreditAmt = i.CreditAmt;
        report.Summary.push_back(std::move(item));
    }
    return report;
}

QStringList Texts(const TJsonSummaryReport& Report)
{
    const TRequestTotals t = ComputeTotals(Report);
    return {RepairRequestsText(t.RepairCount), ReplaceRequestsText(t.ReplaceCount),
            FundRequestsText(t.FundCount, t.FundSum), CreditRequestsText(t.CreditCount, t.CreditSum)};
}
} // namespace

TEST(TotalsTest, TextsInUnitedStatesEnglish)
{
    struct TCase
    {
        const char* Name;
        TJsonSummaryReport Report;
        QStringList Expected;
    };
    TCase cases[] = {
        {"nothing included",
         Report({{false, true, false, false, false, 0, 0}}),
         {"0 Repair or Replace requests", "0 Replace requests", "0 Fund requests: $0",
          "0 Credit requests: $0"}},
        {"one of each",
         Report({{true, true, false, false, false, 0, 0},
                 {true, false, true, false, false, 0, 0},
                 {true, false, false, true, false, 1500, 0},
                 {true, false, false, false, true, 0, 250}}),
         {"1 Repair or Replace request", "1 Replace request", "1 Fund request: $1,500",
          "1 Credit request: $250"}},
        {"sums",
         Report({{true, false, false, true, false, 1500, 0},
                 {true, false, false, true, false, 250, 0},
                 {false, false, false, true, false, 9999, 0}}),
         {"0 Repair or Replace requests", "0 Replace requests", "2 Fund requests: $1,750",
          "0 Credit requests: $0"}},
        // Amounts count only with their flag; a sum past 32 bits stays exact.
        {"large sums",
         Report({{true, false, false, false, true, 2000000000, 2000000000},
                 {true, false, false, false, true, 0, 2000000000}}),
         {"0 Repair or Replace requests", "0 Replace requests", "0 Fund requests: $0",
          "2 Credit requests: $4,000,000,000"}},
        {"negative",
         Report({{true, false, false, false, true, 0, -300}}),
         {"0 Repair or Replace requests", "0 Replace requests", "0 Fund requests: $0",
          "1 Credit request: ($300)"}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Texts(c.Report), c.Expected) << c.Name;
}

TEST(TotalsTest, MoneyWithDecimalsForPrint)
{
    EXPECT_EQ(FormatMoney(1500), u"$1,500.00"_qs);
    EXPECT_EQ(FormatMoneyWhole(0), u"$0"_qs);
}
