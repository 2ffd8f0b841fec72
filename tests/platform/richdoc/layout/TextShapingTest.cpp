// Text as scripts need it: shaped runs with the system's fallback fonts,
// kerning and ligatures, CJK line breaks, symbol fonts, and bad text that must
// neither crash nor blow up.
#include "tests/platform/richdoc/LayoutTestUtil.h"

#include "platform/richdoc/layout/RDLayoutBidi.h"
#include "platform/richdoc/layout/RDLayoutFonts.h"
#include "platform/richdoc/layout/RDLayoutShape.h"

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QPainterPath>
#include <gtest/gtest.h>
#include <set>

using namespace LayoutTest;

namespace {

QByteArray Fixture(const char* Name)
{
    QFile F(QStringLiteral(BRIVONE_TEST_DATA "/layout/") + QLatin1String(Name));
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

// What the text fragments of a layout draw.
struct TShown
{
    int Glyphs = 0;
    int Missing = 0;
    QString Text;
};

TShown Shown(const TCustomRDData& Doc, const TRDDocLayout& L)
{
    TShown S;
    for (const TRDLayoutFrag& F : L.Frags) {
        if (F.Kind != TRDFragKind::Text)
            continue;
        const QString& Text = Doc.GetItemText(F.ItemNo);
        S.Text += Text.mid(F.StartOffs - 1, F.EndOffs - F.StartOffs);
        for (TRDShapedWalk W(Text, F.ShapeFrom, F.StartOffs - 1, F.EndOffs - 1, L.TextLook(F.StyleNo));
             W.Next();)
            for (const TRDShapedGlyph* G = W.GlyphsBegin(); G != W.GlyphsEnd(); ++G) {
                ++S.Glyphs;
                S.Missing += G->Glyph == 0;
            }
    }
    return S;
}

class TextShapingTest : public ::testing::Test
{
protected:
    std::unique_ptr<TRDStyle> Style = MakeStyle();
    TRichDocRDData Doc{Style.get()};

    // A text style of Family at 12 pt, added to the collection.
    int AddFont(const QString& Family)
    {
        TFontInfo* F = Style->TextStyles.Add();
        F->FontName = Family;
        F->SizeDouble = 24;
        return Style->TextStyles.Count() - 1;
    }
    std::shared_ptr<const TRDShapedChunk> ShapeIn(const QString& Family, const QString& Text)
    {
        TRDFontKey Key;
        Key.Family = Family;
        Key.PixelSize = 16;
        return RDShapeChunk(*RDGetLayoutFont(Key), Text);
    }
};

TEST_F(TextShapingTest, FixturesShowEveryCharacterTheSystemHasAFontFor)
{
    for (const char* Name : {"japanese-sjis.rtf", "hebrew.rtf", "arabic.rtf", "arabic-italic.rtf",
                             "ligatures-kerning.rtf", "wingdings-bullets.rtf"}) {
        SCOPED_TRACE(Name);
        TRichDocRDData D(Style.get());
        ASSERT_TRUE(ReadRtf(D, Fixture(Name)));
        const TRDDocLayout L = Format(D, 300);
        const TShown S = Shown(D, L);
        EXPECT_GT(S.Glyphs, 10);
        EXPECT_EQ(S.Missing, 0) << S.Text.toStdString();
    }
}

TEST_F(TextShapingTest, ShiftJisTextInAMissingMinchoFontWrapsWithoutSpaces)
{
    ASSERT_TRUE(ReadRtf(Doc, Fixture("japanese-sjis.rtf")));
    const TRDDocLayout L = Format(Doc, 150);
    ASSERT_GT(L.Lines.size(), 2u);
    EXPECT_TRUE(Shown(Doc, L).Text.startsWith(QStringLiteral("日本語の報告書")));
    TRDLayoutGeometry G(Doc, L);
    for (size_t I = 0; I < L.Lines.size(); ++I) {
        const TRDLayoutLine& Line = L.Lines[I];
        EXPECT_LE(G.PosToX(int(I), Line.EndPos), 150.01);
        // Every full line is filled to within a character of the width.
        if (I + 1 < L.Lines.size()) {
            EXPECT_GT(G.PosToX(int(I), Line.EndPos), 150 - 20);
        }
    }
}

TEST_F(TextShapingTest, KerningAndLigaturesAsTheFontHasThem)
{
    const QString Family = QStringLiteral("DejaVu Sans");
    // "AV" is kerned: narrower than its letters apart.
    auto Width = [](const TRDShapedChunk& C) {
        float W = 0;
        for (float A : C.Adv)
            W += A;
        return W;
    };
    const auto AV = ShapeIn(Family, QStringLiteral("AV"));
    const float Apart =
        Width(*ShapeIn(Family, QStringLiteral("A"))) + Width(*ShapeIn(Family, QStringLiteral("V")));
    EXPECT_LT(Width(*AV), Apart - 0.3f);
    // "fi" is one glyph whose width the caret shares between both letters.
    const auto Fi = ShapeIn(Family, QStringLiteral("fi"));
    ASSERT_EQ(Fi->Glyphs.size(), 1u);
    EXPECT_EQ(Fi->Glyphs[0].Unit, 0);
    EXPECT_GT(Fi->Adv[0], 0);
    EXPECT_GT(Fi->Adv[1], 0);
    EXPECT_EQ(Fi->Stop[1], 1);
}

TEST_F(TextShapingTest, CombiningMarksStayOnTheirBase)
{
    const auto C = ShapeIn(QStringLiteral("DejaVu Sans"), QStringLiteral("e\u0301x"));
    ASSERT_EQ(C->Adv.size(), 3u);
    EXPECT_EQ(C->Stop[1], 0);
    EXPECT_EQ(C->Adv[1], 0);
    // Every glyph of "é" belongs to the base's cluster.
    int OnBase = 0;
    for (const TRDShapedGlyph& G : C->Glyphs)
        OnBase += G.Unit == 0;
    EXPECT_GE(OnBase, 1);
    for (const TRDShapedGlyph& G : C->Glyphs)
        EXPECT_NE(G.Unit, 1);
}

TEST_F(TextShapingTest, FallbackFaceIsTheSystemsChoiceForTheScript)
{
    // Liberation Sans has no Japanese: the glyphs come from another font.
    const auto C = ShapeIn(QStringLiteral("Liberation Sans"), QStringLiteral("a日本"));
    EXPECT_EQ(C->MissingGlyphs, 0);
    ASSERT_EQ(C->Glyphs.size(), 3u);
    EXPECT_NE(C->Glyphs[0].Font, C->Glyphs[1].Font);
    EXPECT_NE(RDShapeFont(C->Glyphs[1].Font).familyName(), QStringLiteral("Liberation Sans"));
}

// Every script of a finding shows in a face that has it (scripts/setup installs one for each).
TEST_F(TextShapingTest, FallbackFindsAFaceForEveryScript)
{
    const char16_t* Words[] = {u"नमस्ते", u"สวัสดี",  u"ܫܠܡܐ", u"నమస్కారం", u"ನಮಸ್ಕಾರ",
                               u"ދިވެހި",  u"مرحبا", u"שלום", u"日本語"};
    for (const char16_t* Word : Words) {
        const QString Text = QString::fromUtf16(Word);
        SCOPED_TRACE(Text.toStdString());
        for (const QString& Family : {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Serif")})
            EXPECT_EQ(ShapeIn(Family, Text)->MissingGlyphs, 0) << Family.toStdString();
    }
}

// Qt 6.4 refuses every face for Thaana (it wants the script in a face's substitution table, and
// Noto Sans Thaana only positions its marks) and hands back a placeholder face that draws boxes.
// The word shows in the system's Thaana face, each fili centred over its letter.
TEST_F(TextShapingTest, ThaanaShowsInTheSystemsThaanaFaceWithItsMarksOverTheirLetters)
{
    if (!QFontDatabase::families().contains(QStringLiteral("Noto Sans Thaana")))
        GTEST_SKIP() << "no Thaana face on this machine";
    const char16_t* Words[] = {u"ދިވެހި", u"މާލެ", u"ބަސް"};
    for (const char16_t* Word : Words)
        for (const QString& Family : {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Serif")}) {
            const QString Text = QString::fromUtf16(Word);
            SCOPED_TRACE(Text.toStdString() + " in " + Family.toStdString());
            const auto C = ShapeIn(Family, Text);
            EXPECT_EQ(C->MissingGlyphs, 0);
            ASSERT_EQ(C->Glyphs.size(), size_t(Text.size()));
            // One glyph for each letter and each fili, in the text's order.
            const TRDShapedGlyph* Base = nullptr;
            for (int I = 0; I < Text.size(); ++I) {
                const TRDShapedGlyph& G = C->Glyphs[size_t(I)];
                const QRawFont& Face = RDShapeFont(G.Font);
                // The placeholder face has no style (and asking its family crashes Qt).
                ASSERT_FALSE(Face.styleName().isEmpty());
                EXPECT_EQ(Face.familyName(), QStringLiteral("Noto Sans Thaana"));
                const QRectF Box = Face.boundingRect(G.Glyph).translated(G.Dx, G.Dy);
                EXPECT_FALSE(Box.isEmpty());
                if (!Text.at(I).isMark()) {
                    Base = &G;
                    continue;
                }
                ASSERT_NE(Base, nullptr);
                EXPECT_EQ(G.Unit, Base->Unit);
                const QRectF BaseBox =
                    RDShapeFont(Base->Font).boundingRect(Base->Glyph).translated(Base->Dx, 0);
                EXPECT_NEAR(Box.center().x(), BaseBox.center().x(), 0.01);
            }
            // Each letter with its fili is one stop with the letter's advance; the fili takes none.
            for (int I = 0; I < Text.size(); ++I) {
                EXPECT_EQ(C->Stop[size_t(I)], Text.at(I).isMark() ? 0 : 1) << I;
                if (Text.at(I).isMark())
                    EXPECT_EQ(C->Adv[size_t(I)], 0) << I;
                else
                    EXPECT_GT(C->Adv[size_t(I)], 3) << I;
            }
        }
}

// A character no face has (U+0378 is unassigned) shows as a box in every face, also in one whose
// own missing glyph draws nothing (Liberation Serif, the twin of Times New Roman).
TEST_F(TextShapingTest, ACharacterNoFaceHasShowsABox)
{
    for (const QString& Family : {QStringLiteral("Liberation Serif"), QStringLiteral("Liberation Sans"),
                                  QStringLiteral("DejaVu Sans")}) {
        const auto C = ShapeIn(Family, QStringLiteral("a\u0378b"));
        EXPECT_EQ(C->MissingGlyphs, 1) << Family.toStdString();
        for (const TRDShapedGlyph& G : C->Glyphs)
            if (G.Unit == 1) {
                EXPECT_EQ(G.Glyph, 0u);
                EXPECT_FALSE(RDShapeFont(G.Font).pathForGlyph(0).isEmpty()) << Family.toStdString();
            }
    }
}

// Text a face shows upright shows in italic too, upright where no face has it slanted (the
// Arabic of DejaVu Sans has no oblique), never as missing glyphs.
TEST_F(TextShapingTest, ItalicTextInAScriptWithOnlyUprightFacesShows)
{
    for (const QString& Text : {QStringLiteral("\u0628\u064A\u062A \u0627\u0644\u0633\u0642\u0641"),
                                QStringLiteral("\u05E2\u05D1\u05E8\u05D9\u05EA"), QStringLiteral("roof")})
        for (const bool Bold : {false, true}) {
            TRDFontKey Key;
            Key.Family = QStringLiteral("Liberation Serif");
            Key.PixelSize = 16;
            Key.Bold = Bold;
            if (RDShapeChunk(*RDGetLayoutFont(Key), Text)->MissingGlyphs > 0)
                continue; // no face on this machine has the script at all
            Key.Italic = true;
            EXPECT_EQ(RDShapeChunk(*RDGetLayoutFont(Key), Text)->MissingGlyphs, 0)
                << Text.toStdString() << (Bold ? " bold" : "");
        }
}

TEST_F(TextShapingTest, SymbolFontsTheSystemLacksShowUnicodeEquals)
{
    struct TCase
    {
        TRDSymbolFontKind Kind;
        char32_t Code;
        char32_t Shown;
    };
    const TCase Cases[] = {
        {TRDSymbolFontKind::rdsfkWingdings, 0xF0FC, 0x2714},
        {TRDSymbolFontKind::rdsfkWingdings, 0xF06C, 0x25CF},
        {TRDSymbolFontKind::rdsfkWingdings, 0xA7, 0x25AA},
        {TRDSymbolFontKind::rdsfkSymbol, 0xF061, 0x03B1},
        {TRDSymbolFontKind::rdsfkWebdings, 0xF061, 0x2713},
        {TRDSymbolFontKind::rdsfkWingdings, 0x4E2D, 0x4E2D},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(RDSymbolDisplayChar(C.Kind, C.Code), C.Shown) << unsigned(C.Code);

    ASSERT_TRUE(ReadRtf(Doc, Fixture("wingdings-bullets.rtf")));
    const TRDDocLayout L = Format(Doc, 400);
    int Markers = 0;
    for (const TRDLayoutFrag& F : L.Frags)
        if (F.Kind == TRDFragKind::Marker) {
            ++Markers;
            EXPECT_GT(F.Rect.width(), 4);
        }
    EXPECT_EQ(Markers, 3);
    // The check mark in running text draws as a real glyph.
    EXPECT_EQ(Shown(Doc, L).Missing, 0);
}

TEST_F(TextShapingTest, BadTextNeitherCrashesNorBlowsUp)
{
    const int Font = AddFont(QStringLiteral("Liberation Sans"));
    const int LongName = AddFont(QString(10000, u'x'));
    QString Marks = QStringLiteral("a");
    Marks += QString(100000, QChar(0x0301));
    QString Bidi;
    for (int I = 0; I < 1000; ++I)
        Bidi += QChar(I % 2 ? 0x202B : 0x202A);
    Bidi += QStringLiteral("abc \u05d0\u05d1");
    for (int I = 0; I < 1000; ++I)
        Bidi += QChar(0x202C);
    const QString Surrogates =
        QStringLiteral("x") + QChar(0xD800) + u'y' + QChar(0xDC00) + u'z' + QChar(0xD800);
    QString NoSpaces;
    for (int I = 0; I < 200000; ++I)
        NoSpaces += QChar(u'a' + I % 26);
    const QString Texts[] = {Marks, Bidi, Surrogates, NoSpaces};
    for (const QString& T : Texts)
        Doc.AddNL(T, Font, 0);
    Doc.AddNL(QStringLiteral("a long font name"), LongName, 0);
    const TRDDocLayout L = Format(Doc, 300);
    ASSERT_EQ(L.Paras.size(), 5u);
    // Every unit is on a line, and lines never run past the width but for a
    // single cluster that is wider.
    int Shown = 0;
    for (const TRDLayoutLine& Line : L.Lines)
        Shown += Line.EndPos - Line.StartPos;
    int Total = 0;
    for (const TRDLayoutPara& P : L.Paras)
        Total += P.TextLength;
    EXPECT_EQ(Shown, Total);
    QImage Img = Render(Doc, L, 300, 200);
    EXPECT_FALSE(InkBox(Img).isNull());
}

// Right-to-left paragraphs and runs: visual order, alignment, caret.
class BidiLayoutTest : public TextShapingTest
{
protected:
    // The text fragments of line 0, left to right, as "text/rtl".
    QStringList VisualRuns(const TCustomRDData& D, const TRDDocLayout& L) const
    {
        QStringList Out;
        const TRDLayoutLine& Line = L.Lines[0];
        for (int I = 0; I < Line.FragCount; ++I) {
            const TRDLayoutFrag& F = L.Frags[Line.FirstFrag + I];
            if (F.Kind == TRDFragKind::Text)
                Out << D.GetItemText(F.ItemNo).mid(F.StartOffs - 1, F.EndOffs - F.StartOffs).trimmed() +
                           (F.Rtl ? QStringLiteral("/rtl") : QString());
        }
        return Out;
    }
};

TEST_F(BidiLayoutTest, RightToLeftParagraphsOrderAndAlignFromTheRight)
{
    struct TCase
    {
        const char* File;
        QString Before, After; // the right-to-left text around the English word
    };
    const TCase Cases[] = {
        {"hebrew.rtf", QStringLiteral("בדיקת הגג מצאה נזילה ליד ה-"), QStringLiteral("ויש לתקן אותה.")},
        {"arabic.rtf", QStringLiteral("وجد الفحص تسربا قرب"), QStringLiteral("ويجب إصلاحه.")},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.File);
        TRichDocRDData D(Style.get());
        ASSERT_TRUE(ReadRtf(D, Fixture(C.File)));
        const TRDDocLayout L = Format(D, 600);
        ASSERT_EQ(L.Lines.size(), 1u);
        // The paragraph's end is at the left, its start at the right.
        EXPECT_EQ(VisualRuns(D, L), QStringList({C.After + QStringLiteral("/rtl"), QStringLiteral("chimney"),
                                                 C.Before + QStringLiteral("/rtl")}));
        const TRDLayoutLine& Line = L.Lines[0];
        const TRDLayoutFrag& Last = L.Frags[Line.FirstFrag + Line.FragCount - 1];
        EXPECT_NEAR(Last.Rect.right(), 600, 0.5);
        // The caret: the first position at the right edge, moving left through
        // the Hebrew/Arabic, right through the English word.
        TRDLayoutGeometry G(D, L);
        // The English word, marked left to right, is an item of its own.
        QString ParaText;
        for (int I = 0; I < D.ItemCount(); ++I)
            ParaText += D.GetItemText(I);
        const int Word = int(ParaText.indexOf(QStringLiteral("chimney")));
        ASSERT_GT(Word, 0);
        EXPECT_NEAR(G.PosToX(0, 0), 600, 0.5);
        EXPECT_GT(G.PosToX(0, 1), G.PosToX(0, 3));
        EXPECT_LT(G.PosToX(0, Word + 1), G.PosToX(0, Word + 4));
        for (int P : {2, 5, Word + 2, Word + 5, Line.EndPos - 3}) {
            SCOPED_TRACE(P);
            EXPECT_EQ(G.XToPos(0, G.PosToX(0, P)), P);
        }
        EXPECT_EQ(Shown(D, L).Missing, 0);
    }
}

TEST_F(BidiLayoutTest, RightToLeftRunsInALeftToRightParagraphAreReversed)
{
    const int Font = AddFont(QStringLiteral("DejaVu Sans"));
    const QString Hebrew = QStringLiteral("אבג דהו");
    Doc.AddNL(QStringLiteral("See ") + Hebrew + QStringLiteral(" here, 12."), Font, 0);
    const TRDDocLayout L = Format(Doc, 600);
    EXPECT_EQ(VisualRuns(Doc, L), QStringList({QStringLiteral("See"), Hebrew + QStringLiteral("/rtl"),
                                               QStringLiteral("here, 12.")}));
    EXPECT_NEAR(L.Lines[0].Left, 0, 0.01);
    TRDLayoutGeometry G(Doc, L);
    // "א" is the Hebrew run's rightmost letter, "ו" its leftmost.
    EXPECT_GT(G.PosToX(0, 5), G.PosToX(0, 9));
}

// The arrow keys' steps and the selection's rectangles follow the screen through a mixed line.
TEST_F(BidiLayoutTest, CaretStepsAndSelectionSpansFollowTheScreen)
{
    const int Font = AddFont(QStringLiteral("DejaVu Sans"));
    const QString Hebrew = QStringLiteral("אבג דהו");
    Doc.AddNL(QStringLiteral("See ") + Hebrew + QStringLiteral(" here."), Font, 0);
    const TRDDocLayout L = Format(Doc, 600);
    const TRDLayoutGeometry G(Doc, L);
    ASSERT_TRUE(G.LineHasRtl(0));
    // Stepping right from the line's left end visits every caret place once, left to right,
    // and ends at the line's right end; stepping left comes back the same way.
    std::vector<int> Rightwards{0};
    for (int Guard = 0; Guard < 40; ++Guard) {
        const int Next = G.VisualNeighbour(0, Rightwards.back(), false);
        if (Next < 0)
            break;
        EXPECT_GT(G.PosToX(0, Next), G.PosToX(0, Rightwards.back()) + 0.01);
        Rightwards.push_back(Next);
    }
    const int End = L.Lines[0].EndPos;
    EXPECT_EQ(Rightwards.back(), End);
    // Through the Hebrew run the positions go down as the caret goes right.
    const auto Alef = std::find(Rightwards.begin(), Rightwards.end(), 5);
    ASSERT_NE(Alef, Rightwards.end());
    ASSERT_NE(Alef, Rightwards.begin());
    EXPECT_EQ(*(Alef - 1), 6);
    std::set<int> Visited(Rightwards.begin(), Rightwards.end());
    for (int P : {0, 2, 4, 6, 8, 10, 13, End})
        EXPECT_TRUE(Visited.count(P)) << P;
    std::vector<int> Leftwards{End};
    while (Leftwards.size() < 40) {
        const int Next = G.VisualNeighbour(0, Leftwards.back(), true);
        if (Next < 0)
            break;
        Leftwards.push_back(Next);
    }
    EXPECT_EQ(Leftwards.back(), 0);
    // The two ends of the Hebrew run are drawn at one place: each way passes it once.
    EXPECT_EQ(Leftwards.size(), Rightwards.size());
    // "See " and the first Hebrew letter: two rectangles, the letter at the Hebrew run's right end.
    std::vector<std::pair<qreal, qreal>> Spans;
    G.RangeSpans(0, 0, 5, Spans);
    ASSERT_EQ(Spans.size(), 2u);
    EXPECT_NEAR(Spans[0].first, 0, 0.01);
    EXPECT_NEAR(Spans[1].first, G.PosToX(0, 5), 0.5);
    EXPECT_LT(Spans[0].second, Spans[1].first - 10);
    // Plain text is one rectangle.
    G.RangeSpans(0, 0, 3, Spans);
    EXPECT_EQ(Spans.size(), 1u);
}

TEST(BidiLevelsTest, ImplicitLevelsAndVisualOrder)
{
    struct TCase
    {
        QString Text;
        int Base;
        QString Visual; // the line in visual order
    };
    const TCase Cases[] = {
        {QStringLiteral("ab אב cd"), 0, QStringLiteral("ab בא cd")},
        {QStringLiteral("אב cd גד"), 1, QStringLiteral("דג cd בא")},
        {QStringLiteral("אב 12 גד"), 0, QStringLiteral("דג 12 בא")},
        {QStringLiteral("אב "), 0, QStringLiteral("בא ")},
        {QStringLiteral("plain"), 0, QStringLiteral("plain")},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Text.toStdString());
        std::vector<uint8_t> Levels;
        RDBidiLevels(C.Text, C.Base, Levels);
        std::vector<int> Order;
        std::vector<uint8_t> LineLevels;
        RDBidiVisualOrder(C.Text, Levels, C.Base, 0, int(C.Text.size()), Order, LineLevels);
        QString Visual;
        for (int I : Order)
            Visual += C.Text.at(I);
        EXPECT_EQ(Visual, C.Visual);
    }
    EXPECT_EQ(RDBidiFirstStrongLevel(QStringLiteral("12 אב ab")), 1);
    EXPECT_EQ(RDBidiFirstStrongLevel(QStringLiteral("12 ab אב")), 0);
    EXPECT_EQ(RDBidiFirstStrongLevel(QStringLiteral("123")), 0);
}

} // namespace

// A text with more distinct words than the shape cache usually keeps (a finding with thousands of
// numbered notes): a second pass finds every word shaped by the first, so that laying it out again
// costs no shaping.
TEST_F(TextShapingTest, ATextWithMoreWordsThanTheCacheKeepsIsShapedOnce)
{
    RDClearShapeCache();
    constexpr int KWords = 60000;
    QString Text;
    for (int I = 0; I < KWords; ++I)
        Text += QStringLiteral("w%1 ").arg(I);
    Doc.AddNL(Text, 0, 0);
    const TRDDocLayout First = Format(Doc, 400);
    ASSERT_FALSE(First.Frags.empty());
    const TRDTextLook& Look = First.TextLook(0);
    ASSERT_TRUE(Look.Font);
    const auto Before = RDShapeChunk(*Look.Font, QStringLiteral("w0 "));
    EXPECT_GE(RDCachedShapeCount(), KWords);
    Format(Doc, 400);
    EXPECT_EQ(RDShapeChunk(*Look.Font, QStringLiteral("w0 ")), Before);

    // Shapes that no later pass uses go once enough new ones have been made.
    TRichDocRDData Small(Style.get());
    for (int Round = 0; Round < 4; ++Round) {
        QString Other;
        for (int I = 0; I < KWords / 2; ++I)
            Other += QStringLiteral("r%1x%2 ").arg(Round).arg(I);
        Small.Clear();
        Small.AddNL(Other, 0, 0);
        Format(Small, 400);
    }
    EXPECT_LT(RDCachedShapeCount(), KWords + KWords / 2);
    RDClearShapeCache();
}

// Shapes no pass uses any more go a few at a time as new ones are made, never all at once: a
// layout that fills the cache must not stop for as long as freeing all of it takes.
TEST_F(TextShapingTest, OldShapesGoAFewAtATime)
{
    RDClearShapeCache();
    constexpr int KWords = 60000;
    QString Text;
    for (int I = 0; I < KWords; ++I)
        Text += QStringLiteral("o%1 ").arg(I);
    Doc.AddNL(Text, 0, 0);
    const TRDDocLayout Old = Format(Doc, 400);
    ASSERT_FALSE(Old.Frags.empty());
    TRDLayoutFont* Font = Old.TextLook(0).Font;
    ASSERT_TRUE(Font);
    {
        const TRDShapePass Later;
    }
    const TRDShapePass Now; // two passes on: the text's shapes are old
    int Before = RDCachedShapeCount();
    int MostDropped = 0;
    for (int I = 0; I < KWords / 2; ++I) {
        RDShapeChunk(*Font, QStringLiteral("n%1 ").arg(I));
        const int After = RDCachedShapeCount();
        MostDropped = std::max(MostDropped, Before + 1 - After);
        Before = After;
    }
    EXPECT_LE(MostDropped, 2);
    EXPECT_LT(RDCachedShapeCount(), KWords);
    RDClearShapeCache();
}
