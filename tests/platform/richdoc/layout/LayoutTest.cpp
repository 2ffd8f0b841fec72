/*
 * Checks the rich-document layout engine. The fixture builds a document on a shared style from
 * MakeStyle, and each test adds paragraphs and items, calls Format at a given width, then inspects
 * the lines, fragments and paragraph boxes, either directly or through TRDLayoutGeometry. A line's
 * fragments are the FragCount entries of Frags starting at FirstFrag. Text offsets are 1-based
 * within an item, while line positions are 0-based within a paragraph. The last two tests draw the
 * layout into an image and count pixels to check colour, background and underline.
 */
#include "tests/platform/richdoc/LayoutTestUtil.h"

#include <gtest/gtest.h>

using namespace LayoutTest;

namespace {

class LayoutTest : public ::testing::Test
{
protected:
    // Style is declared before Doc, so it is built first and destroyed last; Doc is given only its
    // raw pointer, so this order must stay.
    std::unique_ptr<TRDStyle> Style = MakeStyle();
    TRichDocRDData Doc{Style.get()};

    // Builds a uniformly filled W by H raster graphic for the picture tests.
    static std::unique_ptr<TRDGraphicFM> Picture(int W, int H, QColor Color = Qt::blue)
    {
        QImage Img(W, H, QImage::Format_RGB32);
        Img.fill(Color);
        return TRDRasterGraphicFM::CreateFromBitmap(Img);
    }
    // The characters a layout shows, line by line, rebuilt from its fragments.
    QString ShownText(const TRDDocLayout& L) const
    {
        QString S;
        for (const TRDLayoutLine& Line : L.Lines) {
            for (int I = 0; I < Line.FragCount; ++I) {
                const TRDLayoutFrag& F = L.Frags[Line.FirstFrag + I];
                // StartOffs is 1-based and EndOffs exclusive, so StartOffs - 1 is the QString
                // index and the difference is the length. Tabs show as a tab character, and any
                // other kind (picture, marker, rule) shows as '*'.
                if (F.Kind == TRDFragKind::Text)
                    S += Doc.GetItemText(F.ItemNo).mid(F.StartOffs - 1, F.EndOffs - F.StartOffs);
                else if (F.Kind == TRDFragKind::Tab)
                    S += u'\t';
                else
                    S += u'*';
            }
            // '|' closes every line, so "a|b |" means two lines, "a" and "b ".
            S += u'|';
        }
        return S;
    }
};

// A paragraph long enough to wrap at the narrower widths tried below.
const QString KLongText = QStringLiteral(
    "The roof covering shows missing and damaged shingles near the chimney. A qualified roofing "
    "contractor should evaluate the whole roof and repair as needed, including the flashing.");

// The title is in paragraph style 1, which centres it: its x of 81.0 is (200 - 38) / 2. The second
// line's range [0,14) covers "Plain red end.", and each fragment's x is the previous x plus its
// width, e.g. 33.3 + 19.2 = 52.5.
TEST_F(LayoutTest, SmallDocumentSnapshot)
{
    Doc.AddNL(QStringLiteral("Title"), 1, 1);
    Doc.AddNL(QStringLiteral("Plain "), 0, 0);
    Doc.Add(QStringLiteral("red"), 2);
    Doc.Add(QStringLiteral(" end."), 0);
    const TRDDocLayout L = Format(Doc, 200);
    EXPECT_EQ(
        Dump(L).toStdString(),
        "line p0 y0.0 h20.8 [0,5) | 0:0:1-6 x81.0 w38.0\n"
        "line p1 y20.8 h14.9 [0,14) | 0:1:1-7 x0.0 w33.3 | 0:2:1-4 x33.3 w19.2 | 0:3:1-6 x52.5 w29.6\n");
    EXPECT_DOUBLE_EQ(L.Height, L.Lines.back().Top + L.Lines.back().Height);
}

TEST_F(LayoutTest, WrapsAtWordsWithinTheWidthForEveryWidth)
{
    Doc.AddNL(KLongText, 0, 0);
    // Widths ranging from narrow to wide, each checked on its own.
    for (qreal Width : {80.0, 123.0, 200.0, 333.0, 1000.0}) {
        SCOPED_TRACE(Width);
        const TRDDocLayout L = Format(Doc, Width);
        QString Joined;
        int Expected = 0;
        for (const TRDLayoutLine& Line : L.Lines) {
            // Lines must tile the paragraph: each starts where the previous one ended, and the
            // first starts at 0.
            EXPECT_EQ(Line.StartPos, Expected);
            Expected = Line.EndPos;
            const TRDLayoutFrag& Last = L.Frags[Line.FirstFrag + Line.FragCount - 1];
            // Shown is the text of the line's last fragment; its length minus its trimmed length
            // counts the spaces removed, so the position checked is where the last visible
            // character ends.
            const QString Shown = KLongText.mid(Last.StartOffs - 1, Last.EndOffs - Last.StartOffs);
            // Trailing spaces may hang past the edge; the visible text may not.
            TRDLayoutGeometry G(Doc, L);
            const int LineNo = int(&Line - L.Lines.data());
            EXPECT_LE(
                G.PosToX(LineNo, Line.EndPos - (int(Shown.size()) - int(QString(Shown).trimmed().size()))),
                Width + 0.01);
            // Joining every line's range must give back the paragraph exactly, so no character is
            // lost or repeated at a break.
            Joined += KLongText.mid(Line.StartPos, Line.EndPos - Line.StartPos);
            // A line ends after a space or at the end: never inside a word.
            if (Line.EndPos < KLongText.size()) {
                EXPECT_EQ(KLongText.at(Line.EndPos - 1), u' ');
            }
        }
        EXPECT_EQ(Joined, KLongText);
    }
}

TEST_F(LayoutTest, BreaksAWordLongerThanTheLine)
{
    // A 34-letter word with no space cannot break at a space, so it must be cut into pieces no
    // wider than 60.
    Doc.AddNL(QStringLiteral("Supercalifragilisticexpialidocious"), 0, 0);
    const TRDDocLayout L = Format(Doc, 60);
    ASSERT_GT(L.Lines.size(), 2u);
    for (const TRDLayoutLine& Line : L.Lines) {
        EXPECT_GT(Line.EndPos, Line.StartPos);
        EXPECT_LE(L.Frags[Line.FirstFrag].Rect.width(), 60.01);
    }
    // The last line ends at 34, the word's length, so every letter is placed.
    EXPECT_EQ(L.Lines.back().EndPos, 34);
}

TEST_F(LayoutTest, ZeroWidthStillMakesProgress)
{
    Doc.AddNL(QStringLiteral("ab cd"), 0, 0);
    // At width 0 nothing fits, yet each line still takes at least one character, so layout ends;
    // "b " keeps its space because trailing spaces may hang past the edge.
    const TRDDocLayout L = Format(Doc, 0);
    EXPECT_EQ(ShownText(L), "a|b |c|d|");
}

TEST_F(LayoutTest, AlignmentsPlaceTheLine)
{
    struct Case
    {
        int ParaNo;
        const char* Name;
    };
    // Paragraph styles 0, 1 and 2 are left, centre and right. Free is the room left on the 300-px
    // line, and the fragment starts at 0, at Free / 2 or at Free.
    for (Case C : {Case{0, "left"}, Case{1, "centre"}, Case{2, "right"}}) {
        SCOPED_TRACE(C.Name);
        // Each case uses its own document, sharing the fixture's style.
        TRichDocRDData D(Style.get());
        D.AddNL(QStringLiteral("Short line"), 0, C.ParaNo);
        const TRDDocLayout L = Format(D, 300);
        const TRDLayoutFrag& F = L.Frags[0];
        const qreal Free = 300 - F.Rect.width();
        const qreal Expected = C.ParaNo == 0 ? 0 : C.ParaNo == 1 ? Free / 2 : Free;
        EXPECT_NEAR(F.Rect.left(), Expected, 0.01);
    }
}

TEST_F(LayoutTest, JustifyFillsAllButTheLastLine)
{
    // Paragraph style 3 justifies, stretching every line but the last to the 250 width.
    Doc.AddNL(KLongText, 0, 3);
    const TRDDocLayout L = Format(Doc, 250);
    ASSERT_GE(L.Lines.size(), 3u);
    TRDLayoutGeometry G(Doc, L);
    for (size_t I = 0; I + 1 < L.Lines.size(); ++I) {
        const TRDLayoutLine& Line = L.Lines[I];
        // The last visible character ends at the right edge.
        EXPECT_NEAR(G.PosToX(int(I), Line.EndPos - 1), 250, 0.05) << I;
    }
    const TRDLayoutLine& Last = L.Lines.back();
    // The last line keeps natural spacing and so stops short of the edge.
    EXPECT_LT(G.PosToX(int(L.Lines.size()) - 1, Last.EndPos), 249);
}

TEST_F(LayoutTest, HiddenTextTakesNoSpace)
{
    Doc.AddNL(QStringLiteral("Shown"), 0, 0);
    // Text style 4 hides its text.
    Doc.Add(QStringLiteral(" hidden words"), 4);
    Doc.Add(QStringLiteral(" again"), 0);
    const TRDDocLayout L = Format(Doc, 400);
    EXPECT_EQ(ShownText(L), "Shown again|");
    // The hidden item adds no positions to the paragraph, so " again" becomes fragment 1 and
    // starts where "Shown" ends.
    EXPECT_EQ(L.ItemLen[1], 0);
    EXPECT_NEAR(L.Frags[1].Rect.left(), L.Frags[0].Rect.right(), 0.01);
}

TEST_F(LayoutTest, TabsStopAtStopsHangingIndentAndDefaults)
{
    // Paragraph style 4: left indent 40, first line -40, right tab at 200.
    Doc.AddNL(QStringLiteral("1."), 0, 4);
    Doc.AddTab(0, -1);
    Doc.Add(QStringLiteral("Item"), 0);
    Doc.AddTab(0, -1);
    Doc.Add(QStringLiteral("$150"), 0);
    Doc.AddTab(0, -1);
    Doc.Add(QStringLiteral("x"), 0);
    const TRDDocLayout L = Format(Doc, 400);
    ASSERT_EQ(L.Lines.size(), 1u);
    const auto& F = L.Frags;
    // Seven fragments: "1.", tab, "Item", tab, "$150", tab, "x".
    ASSERT_EQ(F.size(), 7u);
    EXPECT_EQ(F[1].Kind, TRDFragKind::Tab);
    EXPECT_NEAR(F[2].Rect.left(), 40, 0.01);   // the hanging indent
    EXPECT_NEAR(F[4].Rect.right(), 200, 0.01); // right-aligned at the stop
    // The tab before the right stop carries the '.' leader that fills its gap.
    EXPECT_EQ(F[3].Leader, u'.');
    // 240 is the next multiple of 48 after 200, where "$150" ends.
    EXPECT_NEAR(F[6].Rect.left(), 240, 0.01); // next default stop (48 px grid)
}

TEST_F(LayoutTest, LineSpacingTypes)
{
    const qreal Single = Format(Doc, 100).Height; // empty document: 0
    EXPECT_EQ(Single, 0);
    struct Case
    {
        TRDLineSpacingType Type;
        int Value;
        qreal Factor; // expected height = Natural * Factor + Add
        qreal Add;
        qreal Fixed; // or a fixed height when > 0
    };
    TRichDocRDData Plain(Style.get());
    Plain.AddNL(QStringLiteral("x"), 0, 0);
    // Natural is the reference height of one "x" line in the fixture's style.
    const qreal Natural = Format(Plain, 100).Lines[0].Height;
    // Reading the rows: 150 percent gives 1.5 times Natural, 0 percent acts like 100,
    // space-between adds 10 px, an at-least of 40 raises the line to 40 while 5 leaves it natural,
    // and exact forces 30.
    const Case Cases[] = {
        {rdlsPercent, 100, 1, 0, 0},
        {rdlsPercent, 150, 1.5, 0, 0},
        {rdlsPercent, 0, 1, 0, 0},
        {rdlsSpaceBetween, 10, 1, 10, 0},
        {rdlsLineHeightAtLeast, 40, 0, 0, 40},
        {rdlsLineHeightAtLeast, 5, 1, 0, 0},
        {rdlsLineHeightExact, 30, 0, 0, 30},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << int(C.Type) << " " << C.Value);
        // A fresh style with text style 0 and one new paragraph style, so only the spacing fields
        // differ from the plain case.
        TRDStyle S;
        S.TextStyles.Clear();
        S.TextStyles.AddCopy(*Style->TextStyles[0]);
        S.ParaStyles.Clear();
        TParaInfo* P = S.ParaStyles.Add();
        P->LineSpacingType = C.Type;
        P->LineSpacing = C.Value;
        TRichDocRDData D(&S);
        D.AddNL(QStringLiteral("x"), 0, 0);
        const qreal H = Format(D, 100).Lines[0].Height;
        EXPECT_NEAR(H, C.Fixed > 0 ? C.Fixed : Natural * C.Factor + C.Add, 0.01);
    }
}

TEST_F(LayoutTest, SpaceAroundParagraphsAndTheirFlags)
{
    Doc.AddNL(QStringLiteral("one"), 0, 0);
    Doc.AddNL(QStringLiteral("two"), 0, 5); // 6 px before and after, a 1 px border
    Doc.AddNL(QStringLiteral("three"), 0, 0);
    // Paragraph 2 is flagged to start a new page; layout records the flag but still stacks the
    // paragraph directly below paragraph 1.
    Doc.SetPageBreakBefore(2, true);
    const TRDDocLayout L = Format(Doc, 200);
    ASSERT_EQ(L.Paras.size(), 3u);
    // The 6 px before paragraph 1 separates it from paragraph 0, and its 1-px top border lies
    // inside its box, pushing its first line down by 1.
    EXPECT_NEAR(L.Paras[1].Top, L.Paras[0].Bottom + 6, 0.01);
    EXPECT_NEAR(L.Lines[1].Top, L.Paras[1].Top + 1, 0.01); // below the top border
    EXPECT_NEAR(L.Paras[2].Top, L.Paras[1].Bottom + 6, 0.01);
    EXPECT_TRUE(L.Paras[2].PageBreakBefore);
    EXPECT_FALSE(L.Paras[1].PageBreakBefore);
}

TEST_F(LayoutTest, LineBreakInsideAParagraph)
{
    // The newline inside a single paragraph is a line break, giving two lines but one paragraph.
    Doc.AddTextNL(QStringLiteral("first\nsecond"), 0, 0, 0, /*AsSingleParagraph=*/true);
    const TRDDocLayout L = Format(Doc, 400);
    EXPECT_EQ(L.Paras.size(), 1u);
    EXPECT_EQ(ShownText(L), "first|second|");
}

TEST_F(LayoutTest, PicturesSitOnTheBaselineAtTheirSize)
{
    Doc.AddNL(QStringLiteral("see "), 0, 0);
    Doc.AddPicture(QStringLiteral("p"), Picture(80, 60), -1);
    // The second picture is 800 by 600, but its explicit 30 by 20 size is what the layout uses.
    Doc.AddPicture(QStringLiteral("q"), Picture(800, 600), -1, rdvaBaseline, QString(), 30, 20);
    const TRDDocLayout L = Format(Doc, 400);
    ASSERT_EQ(L.Lines.size(), 1u);
    const TRDLayoutFrag& P = L.Frags[1];
    EXPECT_EQ(P.Kind, TRDFragKind::Picture);
    EXPECT_EQ(P.ContentRect.size(), QSizeF(80, 60));
    EXPECT_NEAR(P.ContentRect.bottom(), L.Lines[0].Baseline, 0.01);
    EXPECT_EQ(L.Frags[2].ContentRect.size(), QSizeF(30, 20));
    EXPECT_TRUE(L.Lines[0].Unbreakable);
    // The 60-px picture makes the line at least that tall.
    EXPECT_GE(L.Lines[0].Height, 60);
}

TEST_F(LayoutTest, APictureOnTheBaselineCanBeShifted)
{
    Doc.AddNL(QStringLiteral("x"), 0, 0);
    auto* Up = Doc.AddPicture(QStringLiteral("p"), Picture(20, 40), -1);
    // Without VShiftAbs, VShift is a percentage of the picture's height: 50 percent of 40 px lifts
    // the picture by 20.
    Up->VShift = 50; // half its height up
    auto* Down = Doc.AddPicture(QStringLiteral("q"), Picture(20, 40), -1);
    Down->VShift = 10;
    // With VShiftAbs the final value is in pixels, so -10 puts the picture's bottom 10 px below
    // the baseline; the earlier 10 is overwritten.
    Down->VShiftAbs = true;
    Down->VShift = -10; // ten pixels down
    const TRDDocLayout L = Format(Doc, 400);
    const qreal Base = L.Lines[0].Baseline;
    EXPECT_NEAR(L.Frags[1].ContentRect.bottom(), Base - 20, 0.01);
    EXPECT_NEAR(L.Frags[2].ContentRect.bottom(), Base + 10, 0.01);
    // The line grows downward to hold the lowered picture.
    EXPECT_GE(L.Lines[0].Top + L.Lines[0].Height, Base + 10 - 0.01);
}

TEST_F(LayoutTest, APictureWiderThanTheTextShrinksInProportion)
{
    Doc.AddNL(QString(), 0, 0);
    // Scaled from 1000 by 500 to the 250 width, the picture keeps its 2:1 ratio, giving a height
    // of 125.
    Doc.AddPicture(QStringLiteral("p"), Picture(1000, 500), -1);
    const TRDDocLayout L = Format(Doc, 250);
    const TRDLayoutFrag& P = L.Frags.back();
    EXPECT_NEAR(P.ContentRect.width(), 250, 0.01);
    EXPECT_NEAR(P.ContentRect.height(), 125, 0.01);
}

TEST_F(LayoutTest, ARuleFillsItsOwnLine)
{
    Doc.AddNL(QStringLiteral("above"), 0, 0);
    // Break style 3 gives a horizontal rule on its own line, spanning the full 222 width between
    // the two paragraphs.
    Doc.AddBreak(3);
    Doc.AddNL(QStringLiteral("below"), 0, 0);
    const TRDDocLayout L = Format(Doc, 222);
    ASSERT_EQ(L.Lines.size(), 3u);
    EXPECT_EQ(L.Frags[1].Kind, TRDFragKind::HLine);
    EXPECT_NEAR(L.Frags[1].Rect.width(), 222, 0.01);
}

TEST_F(LayoutTest, EmptyParagraphHasTheHeightOfItsStyle)
{
    Doc.AddNL(QString(), 1, 0);
    const TRDDocLayout L = Format(Doc, 100);
    ASSERT_EQ(L.Lines.size(), 1u);
    EXPECT_GT(L.Lines[0].Height, 20);   // 14 pt bold
    ASSERT_EQ(L.Lines[0].FragCount, 1); // a place for the caret
}

TEST_F(LayoutTest, StyleNumbersPastTheEndAreHarmless)
{
    // Style numbers 999 and -5 fall back to style 0 instead of indexing out of range.
    Doc.AddNL(QStringLiteral("odd style"), 999, 999);
    Doc.AddTab(-5, -1);
    const TRDDocLayout L = Format(Doc, 100);
    EXPECT_EQ(L.Lines.size(), 1u);
    EXPECT_EQ(L.Frags[0].StyleNo, 0);
}

TEST_F(LayoutTest, GeometryRoundTripsPositionsAndItems)
{
    Doc.AddNL(QStringLiteral("ab"), 0, 0);
    Doc.Add(QStringLiteral("cd"), 2);
    Doc.AddTab(0, -1);
    Doc.AddNL(QStringLiteral("ef"), 0, 0);
    const TRDDocLayout L = Format(Doc, 400);
    TRDLayoutGeometry G(Doc, L);
    struct Case
    {
        int Item, Offs, Para, Pos;
    };
    // Each case is Item, Offs, Para, Pos. Offset 3, at the end of "ab", is position 2; offset 2 in
    // "cd" is position 3; the tab's offsets 0 and 1 are positions 4 and 5; the end of "ef" is
    // position 2 of paragraph 1.
    for (Case C : {Case{0, 1, 0, 0}, Case{0, 3, 0, 2}, Case{1, 2, 0, 3}, Case{2, 0, 0, 4}, Case{2, 1, 0, 5},
                   Case{3, 3, 1, 2}}) {
        EXPECT_EQ(G.ItemToPos(C.Item, C.Offs), (TRDLayoutPos{C.Para, C.Pos}));
    }
    int Item, Offs;
    // Position 2 is both the end of item 0 and the start of item 1. By default the earlier item is
    // chosen; PreferNext picks item 1 at offset 1.
    G.PosToItem({0, 2}, Item, Offs);
    EXPECT_EQ(Item, 0);
    EXPECT_EQ(Offs, 3);
    G.PosToItem({0, 2}, Item, Offs, /*PreferNext=*/true);
    EXPECT_EQ(Item, 1);
    EXPECT_EQ(Offs, 1);
    // x grows with the position, and the point of a position finds it again.
    qreal Prev = -1;
    for (int P = 0; P <= 5; ++P) {
        const qreal X = G.PosToX(0, P);
        EXPECT_GT(X, Prev);
        Prev = X;
        // X + 0.1 lies just right of the boundary and must map back to the same position.
        EXPECT_EQ(G.XToPos(0, X + 0.1), P);
    }
}

// ------------------------------------------------------------------ drawing

TEST_F(LayoutTest, DrawsTextInTheDefaultColourWhenTheStyleHasNone)
{
    TRDStyle S;
    S.TextStyles.Clear();
    // Colour 0 leaves the text style without a colour, so the text must be drawn in the canvas's
    // red default.
    S.TextStyles.AddCopy(*Style->TextStyles[0])->Color = 0;
    TRichDocRDData D(&S);
    D.AddNL(QStringLiteral("IIIIIIII"), 0, 0);
    const TRDDocLayout L = Format(D, 200);
    QImage Img(200, 30, QImage::Format_ARGB32);
    Img.fill(Qt::white);
    QPainter P(&Img);
    TRDFMXCanvas C(&P, TAlphaColors::Red);
    TRDPainter::Draw(D, L, C, QPointF(0, 0), QRectF(0, 0, 200, 30));
    P.end();
    // Counts strongly red pixels and any other dark pixel; text drawn in black would show up as
    // Other.
    int Red = 0, Other = 0;
    for (int Y = 0; Y < 30; ++Y)
        for (int X = 0; X < 200; ++X) {
            const QRgb Px = Img.pixel(X, Y);
            if (qRed(Px) > 200 && qGreen(Px) < 60)
                ++Red;
            else if (qGray(Px) < 128)
                ++Other;
        }
    EXPECT_GT(Red, 20);
    EXPECT_EQ(Other, 0);
}

TEST_F(LayoutTest, DrawsBackgroundUnderlineAndInkWhereTheLayoutSays)
{
    Doc.AddNL(QStringLiteral("plain "), 0, 0);
    // Text style 3 puts a yellow background behind "marked", and style 2 underlines " under" in
    // red.
    Doc.Add(QStringLiteral("marked"), 3);
    Doc.Add(QStringLiteral(" under"), 2);
    const TRDDocLayout L = Format(Doc, 300);
    const QImage Img = Render(Doc, L, 300, 30);
    const TRDLayoutFrag& Marked = L.Frags[1];
    const TRDLayoutFrag& Under = L.Frags[2];
    // Yellow fills the marked word's box.
    const QRgb Bg = Img.pixel(int(Marked.Rect.left()) + 2, int(Marked.ContentRect.top()) + 1);
    EXPECT_EQ(QColor(Bg), QColor(Qt::yellow));
    // The underline is a red row just below the baseline, under the whole word.
    const int Y0 = int(Under.Baseline);
    bool Found = false;
    for (int Y = Y0; Y <= Y0 + 3 && !Found; ++Y) {
        int Reds = 0;
        // The span skips 6 px at the left, past the leading space, and 1 px at the right.
        for (int X = int(Under.Rect.left()) + 6; X < int(Under.Rect.right()) - 1; ++X)
            Reds += qRed(Img.pixel(X, Y)) > 180 && qGreen(Img.pixel(X, Y)) < 120;
        // A row passes if at most a few pixels of that span lack red.
        Found = Reds >= int(Under.Rect.width()) - 9;
    }
    EXPECT_TRUE(Found);
    // The first word's ink lies within its fragment.
    const QRect Ink = InkBox(Img, QRect(0, 0, int(L.Frags[0].Rect.right()) + 1, 30));
    EXPECT_GE(Ink.left(), 0);
    // The ink may reach the fragment's right edge, rounded up, but not beyond it.
    EXPECT_LE(Ink.right(), int(std::ceil(L.Frags[0].Rect.right())));
    EXPECT_LE(Ink.bottom(), int(std::ceil(L.Lines[0].Top + L.Lines[0].Height)));
}

} // namespace
