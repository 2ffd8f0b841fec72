// A highlight lies behind everything its text style marks: plain text, field
// results and note marks alike.
#include "tests/platform/richdoc/LayoutTestUtil.h"

#include "platform/richdoc/model/RDFieldItems.h"
#include "platform/richdoc/model/RDNoteItem.h"

#include <functional>
#include <gtest/gtest.h>

using namespace LayoutTest;

namespace {

// Both field items below are created with this style, so the only yellow in the image is the
// highlight of their own text style.
constexpr int KYellow = 3; // the highlighted text style of MakeStyle

// Each case builds a different field item through a factory that takes the document the item will
// belong to. The rest of the check is shared by all cases.
TEST(HighlightTest, DrawnBehindFieldResultsAndNoteMarks)
{
    using TMake = std::function<std::unique_ptr<TCustomRDItemInfo>(TCustomRDData*)>;
    const struct
    {
        const char* Name;
        TMake Make;
    } Cases[] = {
        {"page number",
         [](TCustomRDData* D) { return TRDPageNumberItemInfo::CreateEx(D, rdpntDecimal, KYellow); }},
        {"footnote mark",
         [](TCustomRDData* D) { return TRDFootnoteItemInfo::CreateEx(D, KYellow, 1, false); }},
    };
    std::unique_ptr<TRDStyle> Style = MakeStyle();
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TRichDocRDData Doc(Style.get());
        Doc.AddNL(QStringLiteral("see "), 0, 0);
        std::unique_ptr<TCustomRDItemInfo> Item = C.Make(&Doc);
        Item->SetSameAsPrev(true);
        Doc.InsertItem(Doc.ItemCount(), QString(), std::move(Item));
        const TRDDocLayout L = Format(Doc, 400);
        // Item 0 is the plain text "see ", so only the field's label fragment can match here.
        const TRDLayoutFrag* Label = nullptr;
        for (const TRDLayoutFrag& F : L.Frags)
            if (F.Kind == TRDFragKind::Label && F.ItemNo == 1)
                Label = &F;
        ASSERT_NE(Label, nullptr);
        const QImage Img = Render(Doc, L, 420, int(L.Lines[0].Height) + 4);
        int Yellow = 0;
        // Intersecting with the image's rect keeps the pixel loop inside the rendered image even
        // where the label's aligned rect reaches past it.
        const QRect R = Label->Rect.toAlignedRect() & Img.rect();
        for (int Y = R.top(); Y <= R.bottom(); ++Y)
            for (int X = R.left(); X <= R.right(); ++X)
                Yellow += Img.pixel(X, Y) == qRgb(255, 255, 0);
        // The glyphs cover part of the label box, so requiring more than a quarter of its pixels
        // to be pure yellow shows the highlight lies behind the whole label.
        EXPECT_GT(Yellow, R.width() * R.height() / 4);
    }
}

} // namespace
