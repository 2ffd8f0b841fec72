/*
 * Checks that a summary report's included findings are tallied into counts and dollar sums per
 * request kind, and that those tallies become the expected text. Report turns compact TItem rows
 * into a TJsonSummaryReport, and Texts runs ComputeTotals on it and feeds the counts and sums to
 * the four text functions in a fixed order, so each case compares all four lines at once. The
 * locale test changes the process-wide default locale and puts the earlier one back through a
 * scope guard.
 */
#include "app/JsonSummaryReport.h"
#include "app/Totals.h"
#include "QtPrinters.h"

#include <QLocale>
#include <QScopeGuard>
#include <QStringList>

#include <gtest/gtest.h>

namespace {
// Aggregate initializers in the cases fill the fields in this order: Include, the four kind flags,
// then the two amounts.
struct TItem
{
    bool Include;
    bool Repair, Replace, Fund, Credit;
    int FundAmt, CreditAmt;
};

// Each item is heap-allocated and its unique_ptr is moved into Summary, so the returned report
// owns every item.
TJsonSummaryReport Report(std::initializer_list<TItem> Items)
{
    TJsonSummaryReport Report;
    for (const TItem& I : Items) {
        auto Item = std::make_unique<TJsonSummaryReportListItem>();
        Item->Include = I.Include;
        Item->Repair = I.Repair;
        Item->Replace = I.Replace;
        Item->Fund = I.Fund;
        Item->Credit = I.Credit;
        Item->FundAmt = I.FundAmt;
        Item->CreditAmt = I.CreditAmt;
        Report.Summary.push_back(std::move(Item));
    }
    return Report;
}

QStringList Texts(const TJsonSummaryReport& Report)
{
    // The list below is always Repair, Replace, Fund, Credit, matching the order of each case's
    // Expected list.
    const TRequestTotals T = ComputeTotals(Report);
    return {RepairRequestsText(T.RepairCount), ReplaceRequestsText(T.ReplaceCount),
            FundRequestsText(T.FundCount, T.FundSum), CreditRequestsText(T.CreditCount, T.CreditSum)};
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
    // Worked cases: "nothing included" has Repair set but Include false, so every count is 0 and
    // the text stays plural; in "sums" the 9999 row is excluded, giving 1500 + 250 = 1750; in
    // "large sums" the Fund amount is ignored and 2,000,000,000 twice gives 4,000,000,000; a
    // negative credit shows in parentheses.
    TCase Cases[] = {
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
    for (const TCase& C : Cases)
        EXPECT_EQ(Texts(C.Report), C.Expected) << C.Name;
}

TEST(TotalsTest, MoneyWithDecimalsForPrint)
{
    // FormatMoney keeps two decimals, while FormatMoneyWhole shows whole dollars, as the request
    // texts do.
    EXPECT_EQ(FormatMoney(1500), u"$1,500.00"_qs);
    EXPECT_EQ(FormatMoneyWhole(0), u"$0"_qs);
}

// The amounts are dollars: every locale, one without a currency included, gives them as en_US does.
TEST(TotalsTest, MoneyIsDollarsUnderEveryLocale)
{
    // A default-constructed QLocale copies the current default, so the guard can restore it when
    // the test ends.
    const QLocale Before;
    const auto Restore = qScopeGuard([&] { QLocale::setDefault(Before); });
    const QLocale Locales[] = {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedKingdom),
                               QLocale(QLocale::German, QLocale::Germany),
                               QLocale(QLocale::French, QLocale::France),
                               QLocale(QLocale::Japanese, QLocale::Japan)};
    for (const QLocale& Locale : Locales) {
        // setDefault changes the default locale for the whole process; the expected texts stay the
        // same because the money is formatted as US dollars regardless.
        QLocale::setDefault(Locale);
        EXPECT_EQ(FundRequestsText(3, 2250), u"3 Fund requests: $2,250"_qs) << Locale.name().toStdString();
        EXPECT_EQ(CreditRequestsText(1, -300), u"1 Credit request: ($300)"_qs) << Locale.name().toStdString();
        EXPECT_EQ(FormatMoney(1850), u"$1,850.00"_qs) << Locale.name().toStdString();
    }
}
