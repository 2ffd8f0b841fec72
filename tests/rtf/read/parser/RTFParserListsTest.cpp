// The parser's paragraph numbering and list tables: \pn groups, list levels,
// overrides and the paragraphs' references.
#include <QBuffer>
#include <gtest/gtest.h>

#include "rtf/read/parser/RDRTFListProperties.h"
#include "rtf/read/parser/RDRTFReader.h"

namespace {

// Reads Rtf; Check sees the reader after each paragraph's first text.
struct TParsed
{
    // Each entry is a copy made with Assign at the paragraph's first text. It keeps the marker
    // values of that moment and is owned here, apart from the reader.
    std::vector<std::unique_ptr<TRDRTFMarkerProperties>> Markers; // per paragraph with \pn
    std::vector<std::pair<int64_t, int32_t>> Refs;                // \ls override index, \ilvl
};

// Installs an OnNewText handler, then reads Rtf through a QBuffer over the local copy, so the
// buffer's byte array lives for the whole read. With Out null the handler returns at once and
// nothing is recorded.
void Parse(TRDRTFReader& Reader, QByteArray Rtf, TParsed* Out = nullptr)
{
    QBuffer Buffer(&Rtf);
    Buffer.open(QIODevice::ReadOnly);
    Reader.OnNewText = [&Reader, Out](TCustomRDMSWordReader*, const TRDAnsiString&, TRDRTFPosition Pos) {
        // Only the run that opens a paragraph is looked at. Each paragraph therefore adds one Refs
        // entry however many runs it has, and one Markers entry only if it carries marker
        // properties.
        if (!Out || Pos != rtf_ts_NewPara)
            return;
        const TRDRTFParaProperties& P = Reader.CurParaProps();
        if (const TRDRTFMarkerProperties* M = P.MarkerPropsOrNull()) {
            auto Copy = std::make_unique<TRDRTFMarkerProperties>();
            Copy->Assign(*M);
            Out->Markers.push_back(std::move(Copy));
        }
        Out->Refs.emplace_back(P.FListOverrideIndex, P.FListLevel);
    };
    Reader.ReadFromStream(&Buffer);
}

// Font 1 and colour entry 1 (red, FFFF0000) are the ones the cases below point at; colour entry 0
// is the empty first entry.
const char* const KHeader =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Symbol;}}{\\colortbl;\\red255\\green0\\blue0;}";

} // namespace

TEST(RTFParserLists, OldStyleMarkerProperties)
{
    struct TCase
    {
        const char* Pn;
        int Level;
        TRDRTFParaListType Type;
        int FontSize;
        QString Before, After;
        bool Hanging;
    };
    // \pnlvlblt is read as level 11 and \pnlvlbody as level 10. Font sizes are half-points halved
    // with a tie going to the even number: \pnfs21 gives 10 and \pnfs23 gives 12.
    const TCase Cases[] = {
        {"\\pnlvlblt\\pnf1{\\pntxtb \\'b7}", 11, rtf_pn_Default, 12, QStringLiteral("\u00b7"), {}, false},
        {"\\pnlvl3\\pndec\\pnfs21{\\pntxta .}", 3, rtf_pn_Decimal, 10, {}, QStringLiteral("."), false},
        {"\\pnlvl2\\pnucrm\\pnfs23\\pnhang{\\pntxtb (}{\\pntxta )}", 2, rtf_pn_UpperRoman, 12,
         QStringLiteral("("), QStringLiteral(")"), true},
        {"\\pnlvlbody\\pnlcltr", 10, rtf_pn_LowerLetter, 12, {}, {}, false},
    };
    for (const TCase& C : Cases) {
        TRDRTFReader Reader;
        TParsed Out;
        Parse(Reader, QByteArray(KHeader) + "\\pard{\\*\\pn" + C.Pn + "} item\\par}", &Out);
        ASSERT_EQ(Out.Markers.size(), 1u) << C.Pn;
        const TRDRTFMarkerProperties& M = *Out.Markers[0];
        EXPECT_EQ(M.FLevel, C.Level) << C.Pn;
        EXPECT_EQ(M.FListType, C.Type) << C.Pn;
        EXPECT_EQ(M.FTextBefore, C.Before) << C.Pn;
        EXPECT_EQ(M.FTextAfter, C.After) << C.Pn;
        EXPECT_EQ(M.FHanging, C.Hanging) << C.Pn;
        // A case's FontSize is compared only when its words hold \pnfs, so the 12 in the other
        // rows is never checked.
        if (QByteArray(C.Pn).contains("pnfs")) {
            EXPECT_EQ(M.FFontSize, C.FontSize) << C.Pn;
        }
    }
}

TEST(RTFParserLists, MarkerColourOutsideTheTableStaysButIsDefined)
{
    TRDRTFReader Reader;
    TParsed Out;
    Parse(Reader,
          QByteArray(KHeader) +
              "\\pard{\\*\\pn\\pnlvl1\\pncf99} a\\par\\pard{\\*\\pn\\pnlvl1\\pncf1} b\\par}",
          &Out);
    ASSERT_EQ(Out.Markers.size(), 2u);
    // \pncf99 points past the two-entry colour table, so the colour counts as defined yet stays
    // black, while \pncf1 takes red.
    EXPECT_TRUE(Out.Markers[0]->FDefinedProperties.Contains(rtfmp_Color));
    EXPECT_EQ(Out.Markers[0]->FColor, TAlphaColors::Black);
    EXPECT_EQ(Out.Markers[1]->FColor, 0xFFFF0000u);
}

TEST(RTFParserLists, ListTableLevelsAndOverrides)
{
    TRDRTFReader Reader;
    TParsed Out;
    // Adjacent string literals join, so "\\fi-" and "360" form the single word \fi-360.
    // \levelnfc255 is expected to give decimal and \leveljc2 right alignment.
    Parse(Reader,
          QByteArray(KHeader) +
              "{\\*\\listtable{\\list\\listtemplateid5{\\listname Roof;}"
              "{\\listlevel\\levelnfc255\\leveljc2\\levelstartat3\\levelnorestart1\\levellegal1"
              "{\\leveltext\\'03\\'00.x-;}{\\levelnumbers\\'01\\'05\\'07;}\\f1\\fs21\\b\\cf1\\fi-"
              "360\\li720\\tx720}"
              "{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}}\\listid42}}"
              "{\\*\\listoverridetable{\\listoverride\\listid42\\listoverridecount1"
              "{\\lfolevel\\listoverridestartat\\levelstartat7}\\ls4}}"
              "\\pard\\ls4\\ilvl1 a\\par\\pard\\ls9 b\\par}",
          &Out);
    ASSERT_EQ(Reader.ListTable().Count(), 1);
    TRDRTFList97& List = Reader.ListTable()[0];
    EXPECT_EQ(List.FId, 42);
    EXPECT_EQ(List.FName, QByteArray("Roof"));
    ASSERT_EQ(List.Count(), 2);
    TRDRTFListLevel97& L0 = *List.Get(0);
    EXPECT_EQ(L0.FListType, rtf_pn_Decimal);
    EXPECT_EQ(L0.FAlignment, rtf_al_Right);
    EXPECT_EQ(L0.FStart, 3);
    EXPECT_TRUE(L0.FNoRestart);
    EXPECT_TRUE(L0.FLegal);
    // The length character 3 keeps three characters: the closing ";" is dropped.
    EXPECT_EQ(L0.FText, QString::fromUtf16(u"\u0003\u0000.x", 4));
    // The numbers are cut by the same rule.
    EXPECT_EQ(L0.FNumbers, QByteArray("\x01\x05", 2));
    // \fs21 becomes 10 by the same tie-to-even halving as \pnfs.
    EXPECT_EQ(L0.FFontSize, 10);
    EXPECT_TRUE(L0.FFontStyle.Contains(fsBold));
    EXPECT_EQ(L0.FColor, 0xFFFF0000u);
    EXPECT_EQ(L0.FFontIndex, 1);
    EXPECT_EQ(L0.FFirstIndentTw, -360);
    EXPECT_EQ(L0.FLeftIndentTw, 720);
    EXPECT_EQ(L0.FTabPosTw, 720);
    TRDRTFListLevel97& L1 = *List.Get(1);
    EXPECT_EQ(L1.FListType, rtf_pn_Bullet);
    EXPECT_EQ(L1.FText, QString::fromUtf16(u"\u0001\u2022", 2));

    ASSERT_EQ(Reader.ListOverrideTable().Count(), 1);
    TRDRTFListOverride97& O = Reader.ListOverrideTable()[0];
    // \listid42 is resolved to the list's position in the list table, 0, while \ls4 is kept as the
    // override's number.
    EXPECT_EQ(O.FListIndex, 0);
    EXPECT_EQ(O.FNumber, 4);
    EXPECT_EQ(O.FOverrideCount, 1);
    ASSERT_EQ(O.Count(), 1);
    // \listoverridestartat inside \lfolevel sets FUseStart, and the \levelstartat7 that follows
    // gives the override's start of 7.
    EXPECT_TRUE(O[0].FUseStart);
    EXPECT_EQ(O[0].FStart, 7);

    // \ls 4 is the first override; \ls 9 names none.
    ASSERT_EQ(Out.Refs.size(), 2u);
    EXPECT_EQ(Out.Refs[0], (std::pair<int64_t, int32_t>(0, 1)));
    EXPECT_EQ(Out.Refs[1].first, -1);
}

TEST(RTFParserLists, ListWordsOutsideTheirGroupsAreIgnored)
{
    // A level outside a list, an override level outside an override and a
    // level text outside a level: the body text is untouched.
    TRDRTFReader Reader;
    // Collects every run the reader reports, whatever its position, so any text leaking out of the
    // list groups would show in Text.
    QString Text;
    Reader.OnNewText = [&Text](TCustomRDMSWordReader*, const TRDAnsiString& T, TRDRTFPosition) {
        Text += QString::fromLatin1(T);
    };
    QByteArray Rtf = QByteArray(KHeader) + "{\\listlevel x}{\\lfolevel y}{\\leveltext z}{\\list w}body\\par}";
    QBuffer Buffer(&Rtf);
    Buffer.open(QIODevice::ReadOnly);
    EXPECT_TRUE(Reader.ReadFromStream(&Buffer));
    EXPECT_EQ(Text, QStringLiteral("body"));
    // The stray \list group adds no list either.
    EXPECT_EQ(Reader.ListTable().Count(), 0);
}
