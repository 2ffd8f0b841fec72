// Field items in the layout: a printed page number takes the room of the
// widest one its document shows, so that "VIII" does not run into the text
// after it; on screen it takes the room of the number it shows.
#include <gtest/gtest.h>

#include "tests/platform/richdoc/LayoutTestUtil.h"
#include "platform/richdoc/model/RDFieldItems.h"

using namespace LayoutTest;

namespace {

qreal LabelWidth(const TCustomRDData& Doc, int PrintPageCount)
{
    TRDDocLayout L;
    TRDLayoutOptions O;
    O.Width = 400;
    O.PrintPageCount = PrintPageCount;
    TRDLayoutEngine::Format(Doc, O, L);
    for (const TRDLayoutFrag& F : L.Frags)
        if (F.Kind == TRDFragKind::Label)
            return F.Rect.width();
    return -1;
}

TEST(FieldItemsLayout, PrintedPageNumbersTakeTheRoomOfTheWidest)
{
    std::unique_ptr<TRDStyle> Style = MakeStyle();
    struct
    {
        bool Count;
        TRDPageNumberType Type;
        int Pages;
    } const KCases[] = {{false, rdpntUpperRoman, 8}, {false, rdpntDecimal, 120}, {true, rdpntDecimal, 120}};
    for (const auto& C : KCases) {
        TRichDocRDData Doc(Style.get());
        Doc.AddNL(QStringLiteral("page "), 0, 0);
        std::unique_ptr<TCustomRDItemInfo> Item;
        if (C.Count)
            Item = TRDPageCountItemInfo::CreateEx(&Doc, C.Type, 0);
        else
            Item = TRDPageNumberItemInfo::CreateEx(&Doc, C.Type, 0);
        Item->SetSameAsPrev(true);
        Doc.InsertItem(Doc.ItemCount(), QString(), std::move(Item));
        const qreal Screen = LabelWidth(Doc, 0);
        ASSERT_GT(Screen, 0) << C.Pages;
        // "VIII" and "120" against "I" and "1".
        EXPECT_GT(LabelWidth(Doc, C.Pages), 2.5 * Screen) << C.Pages;
        EXPECT_EQ(LabelWidth(Doc, 1), Screen) << C.Pages;
    }
}

} // namespace
