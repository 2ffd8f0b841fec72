// Brackets in right-to-left text show their mirror image, whichever run holds
// them, so "(120 מעלות)" reads with its brackets facing the words.
#include "tests/platform/richdoc/LayoutTestUtil.h"

#include <gtest/gtest.h>

using namespace LayoutTest;

namespace {

// The first (or last) dark column of a row of the image, within Box.
int InkX(const QImage& Img, const QRect& Box, int Y, bool FromLeft)
{
    for (int I = 0; I < Box.width(); ++I) {
        const int X = FromLeft ? Box.left() + I : Box.right() - I;
        if (qGray(Img.pixel(X, Y)) < 160)
            return X;
    }
    return -1;
}

// Brackets face inwards at both ends of the ink: a "(" on the left has its
// middle left of its top, a ")" on the right has its middle right of its top.
void ExpectBracketsFaceInwards(const QImage& Img)
{
    const QRect Box = InkBox(Img);
    ASSERT_FALSE(Box.isNull());
    const int Top = Box.top() + 1, Mid = Box.center().y();
    EXPECT_LT(InkX(Img, Box, Mid, true), InkX(Img, Box, Top, true)) << "left bracket faces left";
    EXPECT_GT(InkX(Img, Box, Mid, false), InkX(Img, Box, Top, false)) << "right bracket faces right";
}

struct TCase
{
    const char* Name;
    bool Rtl;
    std::vector<const char16_t*> Runs; // one item each, in one paragraph
    bool Superscript;
};

TEST(BidiMirrorTest, BracketsResolvedRightToLeftAreMirrored)
{
    const TCase Cases[] = {
        {"left to right", false, {u"(120)"}, false},
        {"one run", true, {u"(120 מעלות)"}, false},
        {"bracket a run of its own", true, {u"(", u"120 מעלות", u")"}, false},
        {"superscript", true, {u"(1)"}, true},
        {"superscript after words", true, {u"מעלות ", u"(1)"}, true},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        std::unique_ptr<TRDStyle> Style = MakeStyle();
        TFontInfo* Big = Style->TextStyles.Add();
        Big->FontName = QStringLiteral("DejaVu Sans");
        Big->SizeDouble = 72;
        const int Plain = Style->TextStyles.Count() - 1;
        const int Super = Plain + 1;
        TFontInfo* Sup = Style->TextStyles.Add();
        Sup->FontName = QStringLiteral("DejaVu Sans");
        Sup->SizeDouble = 72;
        Sup->SubSuperScriptType = rdsssSuperScript;
        TParaInfo* P = Style->ParaStyles.Add();
        P->BiDiMode = C.Rtl ? rdbdRightToLeft : rdbdLeftToRight;
        const int Para = Style->ParaStyles.Count() - 1;
        TRichDocRDData Doc(Style.get());
        for (size_t I = 0; I < C.Runs.size(); ++I) {
            const bool Last = I + 1 == C.Runs.size();
            Doc.AddNL(QString::fromUtf16(C.Runs[I]), C.Superscript && Last ? Super : Plain,
                      I == 0 ? Para : -1);
        }
        const TRDDocLayout L = Format(Doc, 600);
        ExpectBracketsFaceInwards(Render(Doc, L, 620, 120));
    }
}

// A right-aligned right-to-left heading ends at the panel's right edge: its
// trailing spaces stand at its left, not past the edge.
TEST(BidiMirrorTest, RightAlignedRightToLeftHeadingIsNotClipped)
{
    std::unique_ptr<TRDStyle> Style = MakeStyle();
    TParaInfo* P = Style->ParaStyles.Add();
    P->BiDiMode = rdbdRightToLeft;
    P->Alignment = rdaRight;
    const int Para = Style->ParaStyles.Count() - 1;
    for (const char16_t* Text : {u"ממצאי הבדיקה", u"ממצאי הבדיקה  ", u"נתונים כלליים על הבית והגג "}) {
        SCOPED_TRACE(QString::fromUtf16(Text).toStdString());
        TRichDocRDData Doc(Style.get());
        Doc.AddNL(QString::fromUtf16(Text), 1, Para);
        const qreal Width = 300;
        const TRDDocLayout L = Format(Doc, Width);
        for (const TRDLayoutFrag& F : L.Frags)
            EXPECT_LE(F.Rect.right(), Width + 0.01);
        const QImage Img = Render(Doc, L, 400, int(L.Lines.back().Top + L.Lines.back().Height) + 2);
        const QRect Ink = InkBox(Img);
        ASSERT_FALSE(Ink.isNull());
        EXPECT_LE(Ink.right(), int(Width));
        // Right aligned: the ink reaches close to the edge.
        EXPECT_GE(Ink.right(), int(Width) - 4);
    }
}

} // namespace
