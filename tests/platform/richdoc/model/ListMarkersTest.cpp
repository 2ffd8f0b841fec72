// Marker numbering: counters per list and level, restarts, and the texts of
// the numbering types.
#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/model/RDMarkerItem.h"

#include <gtest/gtest.h>

namespace {

TRDListLevel Level(TRDListType Type, const char* Format, int Start = 1)
{
    TRDListLevel L;
    L.ListType = Type;
    L.FormatString = Format;
    L.StartFrom = Start;
    return L;
}

QString TextOf(const TRDListLevel& L, int Counter)
{
    TRDListInfo List;
    List.Levels.push_back(L);
    const int Counters[9] = {Counter};
    return RDMarkerText(List, 0, Counters);
}

} // namespace

TEST(ListMarkers, NumberingTypes)
{
    struct TCase
    {
        TRDListType Type;
        const char* Format;
        int Counter;
        const char* Expected;
    };
    constexpr TCase Cases[] = {
        {rdlstDecimal, "%s.", 12, "12."},
        {rdlstDecimal, "(%0:s)", 3, "(3)"},
        {rdlstDecimalLeadingZero, "%0:s", 7, "07"},
        {rdlstLowerAlpha, "%0:s)", 28, "bb)"},
        {rdlstUpperAlpha, "%0:s.", 26, "Z."},
        {rdlstLowerRoman, "%0:s.", 1994, "mcmxciv."},
        {rdlstUpperRoman, "%0:s", 4000, "4000"},
        {rdlstBullet, "o", 5, "o"},
        {rdlstDecimal, "100%%", 1, "100%"},
        // A huge start value counts in numbers, not in millions of letters.
        {rdlstLowerAlpha, "%0:s", 2000000000, "2000000000"},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(TextOf(Level(C.Type, C.Format), C.Counter), QString::fromLatin1(C.Expected)) << C.Format;
}

TEST(ListMarkers, CountersPerListAndLevel)
{
    TRDStyle Style;
    TRDListInfo* Outline = Style.ListStyles.Add();
    Outline->Levels = {Level(rdlstDecimal, "%0:s."), Level(rdlstLowerAlpha, "%0:s.%1:s")};
    TRDListInfo* Other = Style.ListStyles.Add();
    Other->Levels = {Level(rdlstUpperRoman, "%0:s.", 3)};
    TRichDocRDData Doc(&Style);
    struct TPara
    {
        int ListNo, Level, Start;
        bool Reset;
    };
    const TPara Paras[] = {{0, 0, 1, false}, {0, 1, 1, false}, {1, 0, 1, false}, {0, 1, 1, false},
                           {0, 0, 1, false}, {0, 1, 1, false}, {0, 0, 9, true},  {5, 0, 1, false}};
    for (const TPara& P : Paras) {
        auto M = RDCreateMarkerItem(&Doc, P.ListNo, P.Level, P.Start, P.Reset);
        M->ParaNo = 0;
        Doc.AddItem(QString(), std::move(M));
        Doc.Add(QStringLiteral("x"), 0);
    }
    RDCalcMarkers(Doc);
    QStringList Shown;
    for (int i = 0; i < Doc.ItemCount(); ++i)
        if (auto* M = dynamic_cast<const TRDMarkerItemInfo*>(Doc.GetItem(i)))
            Shown << M->DisplayString;
    // Another list between does not break the count; a level restarts under a
    // new parent; a marker of a missing list shows nothing.
    EXPECT_EQ(Shown, (QStringList{"1.", "1.a", "III.", "1.b", "2.", "2.a", "9.", ""}));
    // A copy of a marker is a marker.
    auto Copy = RDCreateItemByStyleNo(&Doc, rdsoListMarker);
    ASSERT_NE(dynamic_cast<TRDMarkerItemInfo*>(Copy.get()), nullptr);
}
