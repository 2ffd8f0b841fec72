// Image-list pictures and controls stand in the line at their picture's size and show it.
#include "tests/platform/richdoc/LayoutTestUtil.h"

#include "platform/gui/ImageList.h"
#include "platform/richdoc/model/RDControlItem.h"
#include "platform/richdoc/model/RDImageListItems.h"
#include "platform/richdoc/model/RDMarkerItem.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace LayoutTest;

namespace {

// Appends Item to paragraph 0, continuing the previous item, then a " next" text item. After "Roof
// " the objects therefore land at item numbers 1, 3, 5 and 7.
void AddInLine(TRichDocRDData& Doc, std::unique_ptr<TCustomRDItemInfo> Item)
{
    Item->ParaNo = 0;
    Item->SetSameAsPrev(true);
    Doc.AddItem(QString(), std::move(Item));
    Doc.Add(QStringLiteral(" next"), 0);
}

// Returns the object fragment laid out for ItemNo, or null if the layout has none.
const TRDLayoutFrag* ObjectFrag(const TRDDocLayout& L, int ItemNo)
{
    for (const TRDLayoutFrag& F : L.Frags)
        if (F.Kind == TRDFragKind::Object && F.ItemNo == ItemNo)
            return &F;
    return nullptr;
}

} // namespace

TEST(ObjectItemsLayout, ImageListPictureAndControlShowTheirPictures)
{
    QImage Green(16, 16, QImage::Format_ARGB32);
    Green.fill(Qt::green);
    TImageList Images;
    // Index + 1 below names an image this list does not hold.
    const int Index = Images.AddDestination(Images.AddSource(Green), QRect(0, 0, 16, 16));
    QLabel Label(QStringLiteral(" "));
    Label.setStyleSheet(QStringLiteral("background: blue"));
    Label.resize(30, 12);

    auto Style = MakeStyle();
    TRichDocRDData Doc(Style.get());
    Doc.AddNL(QStringLiteral("Roof "), 0, 0);
    AddInLine(Doc, RDCreateBulletItem(&Doc, &Images, Index));
    AddInLine(Doc, RDCreateControlItem(&Doc, &Label));
    auto Sized = RDCreateBulletItem(&Doc, &Images, Index);
    // An explicit image size of 8 by 4 overrides the picture's 16 by 16.
    Sized->ImageWidth = 8;
    Sized->ImageHeight = 4;
    AddInLine(Doc, std::move(Sized));
    AddInLine(Doc, RDCreateBulletItem(&Doc, &Images, Index + 1));

    const TRDDocLayout L = Format(Doc, 600);
    struct TCase
    {
        int ItemNo;
        QSizeF Size;
        QColor Color;
    };
    // The control takes the label's 30 by 12 size and shows its blue background.
    const TCase Cases[] = {{1, {16, 16}, Qt::green}, {3, {30, 12}, Qt::blue}, {5, {8, 4}, Qt::green}};
    const QImage Img = Render(Doc, L, 600, int(L.Height) + 4);
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.ItemNo);
        const TRDLayoutFrag* F = ObjectFrag(L, C.ItemNo);
        ASSERT_NE(F, nullptr);
        EXPECT_EQ(F->ContentRect.size(), C.Size);
        // Each object's bottom rests on the baseline.
        EXPECT_NEAR(F->ContentRect.bottom(), F->Baseline, 0.5);
        EXPECT_EQ(Img.pixelColor(F->ContentRect.center().toPoint()), C.Color);
    }
    // An index the list does not have shows nothing and takes no room.
    const TRDLayoutFrag* Missing = ObjectFrag(L, 7);
    ASSERT_NE(Missing, nullptr);
    EXPECT_EQ(Missing->ContentRect.width(), 0);
}

TEST(ObjectItemsLayout, ImageListMarkerShowsItsImage)
{
    QImage Green(16, 10, QImage::Format_ARGB32);
    Green.fill(Qt::green);
    TImageList Images;
    Images.AddDestination(Images.AddSource(Green), QRect(0, 0, 16, 10));
    auto Style = MakeStyle();
    TRDListLevel& Level = Style->ListStyles.Add()->Levels.emplace_back();
    Level.ListType = rdlstImageList;
    Level.ImageList = &Images;
    // MarkerIndent 4 puts the marker image's left edge at x 4.
    Level.MarkerIndent = 4;
    TRichDocRDData Doc(Style.get());
    auto Marker = RDCreateMarkerItem(&Doc, 0, 0, 1, false);
    Marker->ParaNo = 0;
    Doc.AddItem(QString(), std::move(Marker));
    Doc.Add(QStringLiteral("Gutter"), 0);
    const TRDDocLayout L = Format(Doc, 400);
    const TRDLayoutFrag* F = nullptr;
    for (const TRDLayoutFrag& Frag : L.Frags)
        if (Frag.Kind == TRDFragKind::Marker)
            F = &Frag;
    ASSERT_NE(F, nullptr);
    EXPECT_EQ(F->ContentRect.width(), 16);
    EXPECT_NEAR(F->ContentRect.left(), 4, 0.5);
    const QImage Img = Render(Doc, L, 400, int(L.Height) + 4);
    // x 12 lies inside the 16-px image that starts at 4, and 5 px above the baseline is within its
    // 10-px height.
    EXPECT_EQ(Img.pixelColor(QPoint(12, int(F->Baseline) - 5)), QColor(Qt::green));
}
