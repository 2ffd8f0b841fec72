// Lists read into list styles and list marker items: Word 97 list tables,
// old-style paragraph numbering, marker completion, and the corpus lists.
#include "BuilderTestUtil.h"

#include "platform/richdoc/model/RDMarkerItem.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace buildertest;

namespace {

// Word's way of writing a bulleted and a numbered list.
const char* const KListTables =
    "{\\*\\listtable"
    "{\\list\\listtemplateid100\\listsimple1{\\listlevel\\levelnfc23\\leveljc0\\levelfollow0\\levelstartat1"
    "{\\leveltext\\'01\\'b7;}{\\levelnumbers;}\\f2\\fi-360\\li720\\jclisttab\\tx720}\\listid11}"
    "{\\list\\listtemplateid200{\\listlevel\\levelnfc0\\leveljc0\\levelstartat1"
    "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720\\jclisttab\\tx720}"
    "{\\listlevel\\levelnfc4\\leveljc0\\levelstartat1{\\leveltext\\'02\\'01);}{\\levelnumbers\\'01;}"
    "\\fi-360\\li1440\\jclisttab\\tx1440}\\listid22}}"
    "{\\*\\listoverridetable{\\listoverride\\listid11\\listoverridecount0\\ls1}"
    "{\\listoverride\\listid22\\listoverridecount0\\ls2}"
    "{\\listoverride\\listid22\\listoverridecount1{\\lfolevel\\listoverridestartat\\levelstartat5}\\ls3}}";

// The list tables come before Body, so every \ls in Body names an override that is already
// defined: \ls1 is the one-level bullet list, \ls2 the two-level numbered list, and \ls3 the same
// numbered list with its first level starting at 5.
QByteArray ListDoc(const char* Body)
{
    return Rtf((QByteArray(KListTables) + Body).constData());
}

// Pairs a marker with its item index, so that a test can look at the paragraph around it
// (IsParaStart, GetItemPara). The pointer points into the document and is only good while the
// document holds that item.
struct TMarkerView
{
    int ItemNo;
    const TRDMarkerItemInfo* Marker;
};

// Walks the items in document order and keeps each one whose dynamic_cast to a marker succeeds;
// gives an empty vector when the document has no marker.
std::vector<TMarkerView> Markers(const TCustomRDData& Doc)
{
    std::vector<TMarkerView> Out;
    for (int I = 0; I < Doc.ItemCount(); ++I)
        if (auto* M = dynamic_cast<const TRDMarkerItemInfo*>(Doc.GetItem(I)))
            Out.push_back({I, M});
    return Out;
}

// RDCalcMarkers runs before the strings are gathered, so each DisplayString reflects the numbering
// of the whole document as it stands. The texts come back in document order.
QStringList MarkerTexts(TCustomRDData& Doc)
{
    RDCalcMarkers(Doc);
    QStringList Out;
    for (const TMarkerView& V : Markers(Doc))
        Out << V.Marker->DisplayString;
    return Out;
}

} // namespace

// Two \ls1 paragraphs and one plain paragraph: only the two list paragraphs get markers, both at
// level 0 of one list style.
TEST(BuilderLists, Word97BulletsBecomeMarkersOfOneListStyle)
{
    TRichDocRDData Doc;
    ASSERT_TRUE(Read(Doc, ListDoc("\\pard{\\listtext\\f2\\'b7\\tab}\\ls1\\fi-360\\li720\\tx720 Roof\\par "
                                  "\\pard{\\listtext\\f2\\'b7\\tab}\\ls1\\fi-360\\li720\\tx720 Gutters\\par "
                                  "\\pard After the list\\par")));
    EXPECT_EQ(DocText(Doc), QStringLiteral("Roof\nGutters\nAfter the list"));
    const auto Ms = Markers(Doc);
    ASSERT_EQ(Ms.size(), 2u);
    for (const TMarkerView& V : Ms) {
        // The marker opens its paragraph and the next item does not, so the text follows in the
        // same paragraph as the marker.
        EXPECT_TRUE(Doc.IsParaStart(V.ItemNo));
        EXPECT_FALSE(Doc.IsParaStart(V.ItemNo + 1));
        EXPECT_EQ(V.Marker->Level, 0);
    }
    EXPECT_EQ(Ms[0].Marker->ListNo, Ms[1].Marker->ListNo);
    const TRDStyle* Style = Doc.GetRDStyle();
    const TRDListLevel* L = Ms[0].Marker->GetLevelInfo(Style);
    ASSERT_NE(L, nullptr);
    // The Symbol bullet is shown as a Unicode bullet.
    EXPECT_EQ(L->ListType, rdlstUnicodeBullet);
    EXPECT_EQ(L->FormatStringW, QString(QChar(0x2022)));
    EXPECT_EQ(L->LeftIndent, Style->TwipsToUnits(720));
    EXPECT_EQ(L->MarkerIndent, Style->TwipsToUnits(360));
    EXPECT_EQ(L->FirstIndent, 0);
    // The paragraph's text starts at the level's indent: the marker hangs.
    const TParaInfo* P = Style->ParaStyles[Doc.GetItemPara(Ms[0].ItemNo)];
    EXPECT_EQ(P->LeftIndent, Style->TwipsToUnits(720));
    EXPECT_EQ(P->FirstIndent, 0);
    EXPECT_EQ(Doc.GetItemPara(Ms[0].ItemNo), Doc.GetItemPara(Ms[0].ItemNo + 1));
    EXPECT_EQ(MarkerTexts(Doc), (QStringList{QString(QChar(0x2022)), QString(QChar(0x2022))}));
}

// \ls2 uses list 22, a decimal first level and a lettered second level; \ls3 overrides that list
// so that its first level starts at 5.
TEST(BuilderLists, Word97NumberingCountsLevelsAndStartOverrides)
{
    TRichDocRDData Doc;
    ASSERT_TRUE(Read(Doc, ListDoc("\\pard\\ls2\\fi-360\\li720 one\\par "
                                  "\\pard\\ls2\\ilvl1\\fi-360\\li1440 sub a\\par "
                                  "\\pard\\ls2\\ilvl1\\fi-360\\li1440 sub b\\par "
                                  "\\pard\\ls2\\fi-360\\li720 two\\par "
                                  "\\pard\\ls2\\ilvl1\\fi-360\\li1440 sub again\\par "
                                  "\\pard\\ls3\\fi-360\\li720 five\\par "
                                  "\\pard\\ls3\\fi-360\\li720 six\\par")));
    // Traced: "one" is 1.; its two sub items are a) and b); "two" is 2.; the sub item under it
    // restarts at a); the \ls3 paragraphs count from the override's 5, giving 5. and 6.
    EXPECT_EQ(MarkerTexts(Doc), (QStringList{"1.", "a)", "b)", "2.", "a)", "5.", "6."}));
    const auto Ms = Markers(Doc);
    ASSERT_EQ(Ms.size(), 7u);
    EXPECT_EQ(Ms[1].Marker->Level, 1);
    // Only the first paragraph of the override carries Reset with StartFrom 5; the next one just
    // continues the count.
    EXPECT_TRUE(Ms[5].Marker->Reset);
    EXPECT_EQ(Ms[5].Marker->StartFrom, 5);
    EXPECT_FALSE(Ms[6].Marker->Reset);
    const TRDListLevel* L = Ms[0].Marker->GetLevelInfo(Doc.GetRDStyle());
    ASSERT_NE(L, nullptr);
    EXPECT_EQ(L->ListType, rdlstDecimal);
    // The level text of the first level becomes "%s.", where the number takes the place of %s.
    EXPECT_EQ(L->FormatString, QByteArray("%s."));
}

// The marker takes the paragraph's character formatting. \fs28 counts half points, so the marker's
// size is 28 / 2 = 14 points.
TEST(BuilderLists, MarkerTakesBoldAndSizeOfTheParagraphMark)
{
    TRichDocRDData Doc;
    ASSERT_TRUE(Read(Doc, ListDoc("\\pard\\ls2\\fi-360\\li720\\b\\fs28 bold item\\par")));
    const auto Ms = Markers(Doc);
    ASSERT_EQ(Ms.size(), 1u);
    const TRDListLevel* L = Ms[0].Marker->GetLevelInfo(Doc.GetRDStyle());
    ASSERT_NE(L, nullptr);
    EXPECT_TRUE(L->Font.Style.Contains(fsBold));
    EXPECT_EQ(L->Font.Size, 14.0f);
}

// Both documents share one TRDStyle. The first read adds one list style for the bullets and one
// for the numbers. The second read finds equal styles and adds none, yet B still numbers from 1.
TEST(BuilderLists, EqualListsOfLaterReadsUseTheSameListStyle)
{
    TRDStyle Shared;
    TRichDocRDData A(&Shared), B(&Shared);
    const QByteArray Text = ListDoc("\\pard\\ls1\\fi-360\\li720 x\\par\\pard\\ls2\\fi-360\\li720 y\\par");
    ASSERT_TRUE(Read(A, Text));
    const int Count = Shared.ListStyles.Count();
    EXPECT_EQ(Count, 2);
    ASSERT_TRUE(Read(B, Text));
    EXPECT_EQ(Shared.ListStyles.Count(), Count);
    EXPECT_EQ(MarkerTexts(B), (QStringList{QString(QChar(0x2022)), "1."}));
}

// Old-style \pn groups: \pnlvlblt with the \'b7 of font 2 gives bullets shown as U+2022.
// \pnlvl3\pndec with \pntxta gives decimal numbers followed by ".". Equal groups on consecutive
// paragraphs continue one count.
TEST(BuilderLists, OldStyleNumberingAndBullets)
{
    TRichDocRDData Doc;
    ASSERT_TRUE(Read(
        Doc,
        Rtf("\\pard{\\pntext\\f2\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent360{\\pntxtb\\'b7}}"
            "\\fi-360\\li720 bullet one\\par "
            "\\pard{\\pntext\\f2\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent360{\\pntxtb\\'b7}}"
            "\\fi-360\\li720 bullet two\\par "
            "\\pard{\\*\\pn\\pnlvl3\\pndec\\pnstart1\\pnindent360{\\pntxta .}}\\fi-360\\li720 first\\par "
            "\\pard{\\*\\pn\\pnlvl3\\pndec\\pnstart1\\pnindent360{\\pntxta .}}\\fi-360\\li720 second\\par "
            "\\pard plain\\par")));
    EXPECT_EQ(DocText(Doc), QStringLiteral("bullet one\nbullet two\nfirst\nsecond\nplain"));
    EXPECT_EQ(MarkerTexts(Doc), (QStringList{QString(QChar(0x2022)), QString(QChar(0x2022)), "1.", "2."}));
    const auto Ms = Markers(Doc);
    const TRDListLevel* L = Ms[2].Marker->GetLevelInfo(Doc.GetRDStyle());
    ASSERT_NE(L, nullptr);
    // As with Word 97 lists, \li720 gives the level's left indent, and \fi-360 sets the marker 360
    // twips to the left of it.
    EXPECT_EQ(L->LeftIndent, Doc.GetRDStyle()->TwipsToUnits(720));
    EXPECT_EQ(L->MarkerIndent, Doc.GetRDStyle()->TwipsToUnits(360));
}

// Lists are kept only where list styles may be added; a read that flattens
// them says so, so that its text is never written back.
TEST(BuilderLists, NoMarkersUnlessStylesMayBeAdded)
{
    TRichDocRDData Doc;
    // rdrsUseClosest keeps the read from adding paragraph styles. The list paragraph then gets no
    // marker, but its text stays and the read is flagged rdrtfdcList.
    Props(Doc).SetParaStyleMode(rdrsUseClosest);
    ASSERT_TRUE(Read(Doc, ListDoc("\\pard\\ls2\\fi-360\\li720 one\\par")));
    EXPECT_TRUE(Markers(Doc).empty());
    EXPECT_EQ(DocText(Doc), QStringLiteral("one"));
    EXPECT_TRUE(Props(Doc).DroppedContent().Contains(rdrtfdcList));

    // With the default properties, a Word 97 list and an old-style \pn paragraph each get a
    // marker, and nothing is flagged as dropped.
    TRichDocRDData Kept;
    ASSERT_TRUE(Read(Kept, ListDoc("\\pard\\ls2\\fi-360\\li720 one\\par"
                                   "\\pard{\\*\\pn\\pnlvlblt{\\pntxtb x}}\\fi-360\\li720 two\\par")));
    EXPECT_EQ(Markers(Kept).size(), 2u);
    EXPECT_TRUE(Props(Kept).DroppedContent().IsEmpty());
}

TEST(BuilderLists, BrokenListReferencesKeepTheText)
{
    // An unknown \ls, a level beyond nine and a list table without fonts.
    TRichDocRDData Doc;
    // \ls9 has no override, so "a" gets no marker. \ilvl40 lies beyond the nine levels, and "c"
    // counts at level 0 on its own, so both markers read "1.".
    ASSERT_TRUE(Read(
        Doc, QByteArray("{\\rtf1\\ansi{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}"
                        "\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}"
                        "\\pard\\ls9 a\\par\\pard\\ls1\\ilvl40 b\\par\\pard\\ls1 c\\par}")));
    EXPECT_EQ(DocText(Doc), QStringLiteral("a\nb\nc"));
    // The level beyond nine is the ninth, which shows the first level's number.
    EXPECT_EQ(MarkerTexts(Doc), (QStringList{"1.", "1."}));
}

// The corpus's word-processor lists: the markers show what the word
// processor shows (the references' list items, in order).
TEST(BuilderLists, CorpusListsShowTheirNumbers)
{
    const QString Bullet(QChar(0x2022));
    struct TCase
    {
        const char* File;
        QStringList Markers;
    };
    const TCase Cases[] = {
        {"list_simple.rtf", {Bullet, Bullet, QString(QChar(0x2043)), Bullet}},
        {"list_legacy.rtf", {"1.", "2.", "3.", Bullet, Bullet, Bullet}},
        {"list_complex.rtf",
         {"1.", "2.", "a.", "b.", "i.", "ii.", "A.", "B.", "I.", "II.", "o", "o", "7.", "8."}},
        {"list_multiparagraph.rtf", {Bullet, Bullet, Bullet}}};
    // Each corpus file is read into a fresh document and compared with the marker strings the word
    // processor shows for it, in order.
    for (const TCase& C : Cases) {
        TRichDocRDData Doc;
        ASSERT_TRUE(Read(Doc, FileBytes(QStringLiteral(BRIVONE_CORPUS_DIR "/pandoc/") + C.File))) << C.File;
        EXPECT_EQ(MarkerTexts(Doc), C.Markers) << C.File;
    }
}

// The program reads every finding into one shared style collection, again on
// every rebuild: the second reading of the same findings adds no list style.
TEST(BuilderLists, RereadingFindingsAddsNoListStyles)
{
    const QStringList Files = {
        QStringLiteral(BRIVONE_TEST_DATA "/../../examples/RepairRequest - 24 Harbor View Lane.tzmo"),
        QStringLiteral(BRIVONE_CORPUS_DIR "/lists/RepairRequest - 12 Elm Street.tzmo")};
    QStringList Texts;
    for (const QString& F : Files) {
        QByteArray Bytes = FileBytes(F);
        ASSERT_FALSE(Bytes.isEmpty()) << F.toStdString();
        // A leading UTF-8 byte order mark is removed before the bytes are parsed as JSON.
        if (Bytes.startsWith("\xEF\xBB\xBF"))
            Bytes.remove(0, 3);
        // Each entry of the "Summary" array gives its "LinkedText" string; every such string is
        // read as one text below.
        const QJsonArray Findings =
            QJsonDocument::fromJson(Bytes).object().value(QStringLiteral("Summary")).toArray();
        for (const QJsonValue& V : Findings)
            Texts << V.toObject().value(QStringLiteral("LinkedText")).toString();
    }
    for (const char* Name :
         {"list_simple.rtf", "list_complex.rtf", "list_legacy.rtf", "list_multiparagraph.rtf"})
        Texts << QString::fromUtf8(FileBytes(QStringLiteral(BRIVONE_CORPUS_DIR "/pandoc/") + Name));
    TRDStyle Shared;
    // Each text goes into a fresh document, and all of them share the one Shared style collection.
    // Symbol font conversion is off for these reads.
    auto ReadAll = [&] {
        for (const QString& T : Texts) {
            TRichDocRDData Doc(&Shared);
            Props(Doc).SetConvertSymbolFonts(false);
            ASSERT_TRUE(Read(Doc, T.toUtf8()));
        }
    };
    ReadAll();
    const int Lists = Shared.ListStyles.Count();
    const int Paras = Shared.ParaStyles.Count();
    EXPECT_GT(Lists, 0);
    // The second pass reads the same texts again. The list and paragraph style counts must match
    // those of the first pass, so equal styles are found and none are added.
    ReadAll();
    EXPECT_EQ(Shared.ListStyles.Count(), Lists);
    EXPECT_EQ(Shared.ParaStyles.Count(), Paras);
}

// Appending a second text (as the print composes findings) numbers its lists
// afresh; only an insertion (a paste) continues an equal numbered list, when
// numbered lists may be reused.
TEST(BuilderLists, AppendedNumberedListsNumberAfresh)
{
    // Two \ls2 paragraphs and a closing "end" paragraph; the same text is used for both the
    // appending and the inserting loops.
    const QByteArray Text =
        ListDoc("\\pard\\ls2\\fi-360\\li720 one\\par\\pard\\ls2\\fi-360\\li720 two\\par\\pard end");
    for (bool Reuse : {true, false}) {
        TRichDocRDData Doc;
        Props(Doc).SetCanReuseNumberedLists(Reuse);
        ASSERT_TRUE(Read(Doc, Text));
        // A second Read appends the text to the document. Its list restarts at 1. whether or not
        // numbered lists may be reused.
        ASSERT_TRUE(Read(Doc, Text));
        EXPECT_EQ(MarkerTexts(Doc), QStringList({"1.", "2.", "1.", "2."})) << Reuse;
    }
    for (bool Reuse : {true, false}) {
        TRichDocRDData Doc;
        Props(Doc).SetCanReuseNumberedLists(Reuse);
        ASSERT_TRUE(Read(Doc, Text));
        QBuffer Buffer;
        Buffer.setData(Text);
        Buffer.open(QIODevice::ReadOnly);
        // Inserting at ItemCount places the pasted text at the end. With Reuse the pasted list
        // continues the equal list before it (3., 4.); without Reuse it restarts at 1.
        int Index = Doc.ItemCount();
        ASSERT_TRUE(Props(Doc).InsertFromStreamEd(Buffer, &Doc, Index, rdlfRTF));
        EXPECT_EQ(MarkerTexts(Doc),
                  Reuse ? QStringList({"1.", "2.", "3.", "4."}) : QStringList({"1.", "2.", "1.", "2."}))
            << Reuse;
    }
}
