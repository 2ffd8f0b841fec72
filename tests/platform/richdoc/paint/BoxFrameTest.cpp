// A text box's frame is drawn in its line style: two lines for a double line, three for a triple,
// a thick and a thin one where the style says so.
#include "tests/platform/richdoc/LayoutTestUtil.h"

#include <gtest/gtest.h>

using namespace LayoutTest;

namespace {

QByteArray FramedBoxRtf(int LineStyle)
{
    // Six points: eight pixels for the lines and gaps together.
    return QByteArray(
               "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\pard\\f0\\fs20 "
               "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright3000\\shpbottom1500"
               "{\\sp{\\sn shapeType}{\\sv 202}}{\\sp{\\sn fLine}{\\sv 1}}{\\sp{\\sn lineWidth}{\\sv 76200}}"
               "{\\sp{\\sn lineStyle}{\\sv ") +
           QByteArray::number(LineStyle) + "}}{\\shptxt \\pard\\f0\\fs20 Box\\par}}}\\par}";
}

// The widths of the dark runs met going into the box from its left edge, halfway down, over the
// frame's width and a little more.
std::vector<int> InkRuns(const QImage& Img, const QRectF& Box, int Span)
{
    std::vector<int> Runs;
    const int Y = int(Box.center().y());
    bool InInk = false;
    for (int X = int(Box.left()); X < int(Box.left()) + Span; ++X) {
        const bool Ink = qGray(Img.pixel(X, Y)) < 128;
        if (Ink && !InInk)
            Runs.push_back(0);
        if (Ink)
            ++Runs.back();
        InInk = Ink;
    }
    return Runs;
}

TEST(BoxFrame, DrawnInItsLineStyle)
{
    const struct
    {
        int LineStyle;
        const char* Name;
        size_t Lines;
        int ThickerLine; // -1: all alike; else the index of the one line twice as thick
    } Cases[] = {
        {0, "single", 1, -1},    {1, "double", 2, -1},    {4, "triple", 3, -1},
        {2, "thick-thin", 2, 0}, {3, "thin-thick", 2, 1},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TRichDocRDData Doc;
        ASSERT_TRUE(ReadRtf(Doc, FramedBoxRtf(C.LineStyle)));
        const TRDDocLayout L = Format(Doc, 600);
        const TRDLayoutFrag* Box = nullptr;
        for (const TRDLayoutFrag& F : L.Frags)
            if (F.Kind == TRDFragKind::Box)
                Box = &F;
        ASSERT_TRUE(Box);
        const QImage Img = Render(Doc, L, 600, int(L.Height) + 10);
        const std::vector<int> Runs = InkRuns(Img, Box->ContentRect, 14);
        ASSERT_EQ(Runs.size(), C.Lines);
        if (C.Lines == 1) {
            EXPECT_GE(Runs[0], 7);
            EXPECT_LE(Runs[0], 9);
            continue;
        }
        const auto [Thin, Thick] = std::minmax_element(Runs.begin(), Runs.end());
        if (C.ThickerLine < 0) {
            EXPECT_LE(*Thick - *Thin, 1);
        } else {
            EXPECT_EQ(Thick - Runs.begin(), C.ThickerLine);
            EXPECT_GE(*Thick, 2 * *Thin - 1);
        }
    }
}

} // namespace
