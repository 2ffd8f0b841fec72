/*
 * Checks the grouping choices built from the findings' chapter and qualifier keys, and the order
 * of findings each choice gives. MakeGroupEntries turns the keys into a list of entries: a none
 * entry, a chapters heading with the distinct chapters, and a qualifiers heading with the distinct
 * qualifiers. OrderOfFindings takes the same keys, those entries and one selected entry, and
 * returns finding indexes. Names are matched through SameGroupText, which folds case for ASCII
 * letters only. The parameterised suite runs one fixed set of five findings through each kind of
 * selection.
 */
#include "app/Grouping.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {
// Keeps the order given. Each pair is chapter then qualifier, read as UTF-8.
std::vector<TFindingKeys> Keys(std::initializer_list<std::pair<const char*, const char*>> Pairs)
{
    std::vector<TFindingKeys> Keys;
    for (const auto& [Chapter, Qualifier] : Pairs)
        Keys.push_back({QString::fromUtf8(Chapter), QString::fromUtf8(Qualifier)});
    return Keys;
}

// Keeps only text and kind, so a whole entry list can be compared in one EXPECT_EQ.
std::vector<std::pair<QString, int>> Flatten(const std::vector<TGroupEntry>& Entries)
{
    std::vector<std::pair<QString, int>> Flat;
    for (const TGroupEntry& Entry : Entries)
        Flat.emplace_back(Entry.Text, Entry.Kind);
    return Flat;
}
} // namespace

TEST(GroupingTest, SameGroupTextFoldsAsciiLettersOnly)
{
    EXPECT_TRUE(SameGroupText(u"Roof", u"rOOF"));
    EXPECT_TRUE(SameGroupText(u"", u""));
    EXPECT_FALSE(SameGroupText(u"Roof", u"Roofs"));
    // Letters outside ASCII compare by code unit.
    EXPECT_FALSE(SameGroupText(u"\u00C9lectricit\u00E9", u"\u00E9lectricit\u00E9"));
    // Both sides share the same non-ASCII first letter, so only ASCII letters differ in case and
    // the names match.
    EXPECT_TRUE(SameGroupText(u"\u00C9LECTRIC", u"\u00C9lectric"));
}

TEST(GroupingTest, EntriesHoldHeadingsAndDistinctChaptersAndQualifiersInListOrder)
{
    const auto FindingKeys =
        Keys({{"Roof", "Safety"}, {"Plumbing", "Repair"}, {"roof", "safety"}, {"", "Monitor"}});
    // The third finding's roof/safety matches the first by ASCII case folding, so it adds no entry
    // and the first spelling seen is kept. The empty chapter is an entry of its own.
    const std::vector<std::pair<QString, int>> Expected = {
        {u"- None (group as received) -"_qs, gkNone},
        {u"--- Chapters ---"_qs, gkChaptersHeading},
        {u"Roof"_qs, gkChapter},
        {u"Plumbing"_qs, gkChapter},
        {u""_qs, gkChapter},
        {u"--- Qualifiers ---"_qs, gkQualifiersHeading},
        {u"Safety"_qs, gkQualifier},
        {u"Repair"_qs, gkQualifier},
        {u"Monitor"_qs, gkQualifier},
    };
    EXPECT_EQ(Flatten(MakeGroupEntries(FindingKeys)), Expected);
}

// A qualifier equal to a chapter or to a heading keeps its own entry, so its findings show.
TEST(GroupingTest, EntriesAreDistinctWithinTheirKindOnly)
{
    const auto FindingKeys =
        Keys({{"Electrical", "Electrical"}, {"--- Qualifiers ---", "- None (group as received) -"}});
    const auto Entries = MakeGroupEntries(FindingKeys);
    // Seven entries: none, chapters heading, two chapters, qualifiers heading and two qualifiers.
    // Equal texts are not merged across kinds, nor with the heading texts.
    ASSERT_EQ(Entries.size(), 7u);
    EXPECT_EQ(Entries[2].Text, u"Electrical"_qs);
    EXPECT_EQ(Entries[2].Kind, gkChapter);
    EXPECT_EQ(Entries[3].Text, u"--- Qualifiers ---"_qs);
    EXPECT_EQ(Entries[3].Kind, gkChapter);
    EXPECT_EQ(Entries[5].Text, u"Electrical"_qs);
    EXPECT_EQ(Entries[5].Kind, gkQualifier);
    EXPECT_EQ(Entries[6].Kind, gkQualifier);
    // Selecting either heading groups by that kind. Here every chapter and qualifier is distinct
    // and in list order, so the findings keep the order 0, 1.
    EXPECT_EQ(OrderOfFindings(FindingKeys, Entries, {u"--- Qualifiers ---"_qs, gkQualifiersHeading}),
              (std::vector<int>{0, 1}));
    EXPECT_EQ(OrderOfFindings(FindingKeys, Entries, {u"--- Chapters ---"_qs, gkChaptersHeading}),
              (std::vector<int>{0, 1}));
}

struct TOrderCase
{
    const char* Name;
    TGroupSelection Selection;
    std::vector<int> Expected;
};

class OrderOfFindingsTest : public ::testing::TestWithParam<TOrderCase>
{};

TEST_P(OrderOfFindingsTest, FollowsTheSelection)
{
    // Findings 0 and 2 have chapters that differ only in case, as do the qualifiers of findings 1
    // and 4.
    const auto FindingKeys = Keys({{"Roof", "Safety"},       // 0
                                   {"Plumbing", "Repair"},   // 1
                                   {"roof", "Monitor"},      // 2
                                   {"Electrical", "Safety"}, // 3
                                   {"Plumbing", "repair"}}); // 4
    const auto Entries = MakeGroupEntries(FindingKeys);
    EXPECT_EQ(OrderOfFindings(FindingKeys, Entries, GetParam().Selection), GetParam().Expected)
        << GetParam().Name;
}

// An empty selection keeps the received order. Grouping by chapters puts each chapter's findings
// together, in the order chapters were first seen: Roof (0, 2), Plumbing (1, 4), Electrical (3).
// Selecting one chapter or qualifier moves its findings first and groups the rest by that kind,
// and the selection's case does not matter. By qualifiers the order is Safety (0, 3), Repair (1,
// 4), Monitor (2). A chapter selection that matches no entry gives the plain chapter grouping.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OrderOfFindingsTest,
    ::testing::Values(
        TOrderCase{"as received", {}, {0, 1, 2, 3, 4}},
        TOrderCase{"chapters", {u"--- Chapters ---"_qs, gkChaptersHeading}, {0, 2, 1, 4, 3}},
        TOrderCase{"one chapter first", {u"Electrical"_qs, gkChapter}, {3, 0, 2, 1, 4}},
        TOrderCase{"chapter in other case", {u"PLUMBING"_qs, gkChapter}, {1, 4, 0, 2, 3}},
        TOrderCase{"qualifiers", {u"--- Qualifiers ---"_qs, gkQualifiersHeading}, {0, 3, 1, 4, 2}},
        TOrderCase{"one qualifier first", {u"Monitor"_qs, gkQualifier}, {2, 0, 3, 1, 4}},
        TOrderCase{"an old selection that matches nothing", {u"Attic"_qs, gkChapter}, {0, 2, 1, 4, 3}}));
