// Lists written as a list table, a list override table and list references,
// and read back unchanged.
#include "ReadRtfAsEditors.h"
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cstring>

#include "RTFWriteTestUtil.h"
#include "platform/richdoc/model/RDMarkerItem.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"
#include "rtf/write/RDRTFWriteLists.h"

namespace {

bool ReadRtf(const QByteArray& Rtf, TRichDocRDData& Doc)
{
    // Every test here reads through the same path that the editors use.
    return ReadRtfAsEditors(Rtf, Doc);
}

std::string Write(TCustomRDData& Doc)
{
    // Seeding with 42 before each save makes the random list ids repeat. Two writes of equal
    // documents then give equal bytes, which the round-trip tests compare directly.
    RDSeedListIds(42);
    TSaveResult R = SaveDoc(Doc);
    // A failed save is recorded as a test failure, but the text is still returned so the caller's
    // comparisons run and print.
    EXPECT_TRUE(R.Ok);
    return R.Rtf;
}

// Markers as "level:text" with their paragraph's text, one per paragraph.
QStringList ListView(TCustomRDData& Doc)
{
    RDCalcMarkers(Doc);
    QStringList Out;
    QString Line;
    for (int I = 0; I < Doc.ItemCount(); ++I) {
        // A paragraph start flushes the line built so far. Item 0 is skipped so the output does
        // not begin with an empty line. Items that are neither markers nor text add nothing. A
        // level-1 marker "1.a)" followed by "sub a" gives "[1:1.a)] sub a".
        if (I > 0 && Doc.IsParaStart(I)) {
            Out << Line;
            Line.clear();
        }
        if (auto* M = dynamic_cast<const TRDMarkerItemInfo*>(Doc.GetItem(I)))
            Line += QStringLiteral("[%1:%2] ").arg(M->Level).arg(M->DisplayString);
        else if (Doc.GetItem(I)->IsText())
            Line += Doc.GetItemText(I);
    }
    Out << Line;
    return Out;
}

// The list levels that the markers of Doc show, as text.
QStringList LevelView(TCustomRDData& Doc)
{
    QStringList Out;
    const TRDStyle* S = Doc.GetRDStyle();
    for (int I = 0; I < Doc.ItemCount(); ++I) {
        auto* M = dynamic_cast<const TRDMarkerItemInfo*>(Doc.GetItem(I));
        if (!M)
            continue;
        // A marker whose level cannot be resolved gives "none". Any other marker prints its
        // level's type, format strings, indents, start, font and its paragraph's indents, so two
        // reads can be compared level by level.
        const TRDListLevel* L = M->GetLevelInfo(S);
        if (!L) {
            Out << QStringLiteral("none");
            continue;
        }
        // The paragraph style comes from the marker's own paragraph, so list indents and paragraph
        // indents are checked together.
        const TParaInfo* P = S->ParaStyles[Doc.GetItemPara(I)];
        Out << QStringLiteral("type %1 fmt '%2' w '%3' li %4 fi %5 mi %6 start %7 font %8 %9 para %10 %11")
                   .arg(L->ListType)
                   .arg(QString::fromLatin1(L->FormatString), L->FormatStringW)
                   .arg(L->LeftIndent)
                   .arg(L->FirstIndent)
                   .arg(L->MarkerIndent)
                   .arg(L->StartFrom)
                   .arg(L->Font.Name)
                   .arg(L->Font.Size)
                   .arg(P->LeftIndent)
                   .arg(P->FirstIndent);
    }
    return Out;
}

// Two lists: id 11 is simple with one level, and id 22 has two levels. Override ls1 refers to list
// 11, and ls2 and ls3 both refer to list 22, with ls3 restarting level 0 at 5. The body uses ls1
// twice, then an unlisted paragraph, then ls2 on levels 0 and 1, then ls3.
const QByteArray KWordLists =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f2\\fnil\\fcharset2 "
    "Symbol;}}"
    "{\\*\\listtable"
    "{\\list\\listtemplateid100\\listsimple1{\\listlevel\\levelnfc23\\leveljc0\\levelfollow0\\levelstartat1"
    "{\\leveltext\\'01\\'b7;}{\\levelnumbers;}\\f2\\fi-360\\li720\\jclisttab\\tx720}\\listid11}"
    "{\\list\\listtemplateid200{\\listlevel\\levelnfc0\\leveljc0\\levelstartat1"
    "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720\\jclisttab\\tx720}"
    "{\\listlevel\\levelnfc4\\leveljc0\\levelstartat1{\\leveltext\\'04\\'00.\\'01);}{\\levelnumbers\\'01\\'"
    "03;}"
    "\\fi-360\\li1440\\jclisttab\\tx1440}\\listid22}}"
    "{\\*\\listoverridetable{\\listoverride\\listid11\\listoverridecount0\\ls1}"
    "{\\listoverride\\listid22\\listoverridecount0\\ls2}"
    "{\\listoverride\\listid22\\listoverridecount1{\\lfolevel\\listoverridestartat\\levelstartat5}\\ls3}}"
    "\\pard\\ls1\\fi-360\\li720\\tx720\\f0\\fs22 Roof\\par "
    "\\pard\\ls1\\fi-360\\li720\\tx720 Gutters\\par "
    "\\pard Between\\par "
    "\\pard\\ls2\\fi-360\\li720 one\\par "
    "\\pard\\ls2\\ilvl1\\fi-360\\li1440 sub a\\par "
    "\\pard\\ls2\\ilvl1\\fi-360\\li1440 sub b\\par "
    "\\pard\\ls2\\fi-360\\li720 two\\par "
    "\\pard\\ls3\\fi-360\\li720 five\\par "
    "\\pard\\ls3\\fi-360\\li720 six\\par "
    "\\pard After}";

} // namespace

TEST(ListsWrite, RoundTripKeepsBulletsNumbersLevelsAndIndents)
{
    TRichDocRDData A;
    ASSERT_TRUE(ReadRtf(KWordLists, A));
    // "two" is "2." because the level-0 count of ls2 continues past the two level-1 items. "five"
    // and "six" start at 5 through ls3's override.
    const QStringList Expected = {
        "[0:\u00b7] Roof", "[0:\u00b7] Gutters", "Between",     "[0:1.] one", "[1:1.a)] sub a",
        "[1:1.b)] sub b",  "[0:2.] two",         "[0:5.] five", "[0:6.] six", "After"};
    ASSERT_EQ(ListView(A), Expected);
    const std::string First = Write(A);

    TRichDocRDData B;
    ASSERT_TRUE(ReadRtf(QByteArray::fromStdString(First), B));
    EXPECT_EQ(ListView(B), Expected) << First;
    EXPECT_EQ(LevelView(B), LevelView(A));
    // Writing what was read back gives the same bytes as the first write, so one round brings the
    // output to a fixed point.
    EXPECT_EQ(Write(B), First);
}

TEST(ListsWrite, ListTableAndOverrides)
{
    TRichDocRDData A;
    ASSERT_TRUE(ReadRtf(KWordLists, A));
    const std::string Rtf = Write(A);
    // The bullet list: one level, no start; the numbered list: nine levels.
    EXPECT_NE(Rtf.find("\\listsimple1\r\n{\\listlevel\\levelnfc23\\leveljc0\\li720\\fi-360\\jclisttab\\tx720"
                       "{\\leveltext\\'01\\u183 \\'b7;}{\\levelnumbers;}"),
              std::string::npos)
        << Rtf;
    EXPECT_NE(Rtf.find("{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}"), std::string::npos);
    EXPECT_NE(Rtf.find("{\\leveltext\\'04\\'00.\\'01);}{\\levelnumbers\\'01\\'03;}"), std::string::npos);
    // The search starts at the first list template after \listsimple1, which is the numbered list,
    // and ends at that list's \listid. The source gives this list two levels, but nine are
    // expected in the output.
    const auto ListStart = Rtf.find("{\\list\\listtemplateid", Rtf.find("\\listsimple1"));
    const auto ListEnd = Rtf.find("\\listid", ListStart);
    int Levels = 0;
    for (auto P = Rtf.find("{\\listlevel", ListStart); P < ListEnd; P = Rtf.find("{\\listlevel", P + 1))
        ++Levels;
    EXPECT_EQ(Levels, 9);
    // One override per list, and one for the list that restarts at 5.
    EXPECT_NE(Rtf.find("\\listoverridecount0\\ls1}"), std::string::npos);
    EXPECT_NE(Rtf.find("\\listoverridecount0\\ls2}"), std::string::npos);
    EXPECT_NE(Rtf.find("\\listoverridecount1{\\lfolevel\\listoverridestartat\\levelstartat5}\\ls3}"),
              std::string::npos);
    // Numbered paragraphs carry their marker text in a \listtext group.
    EXPECT_NE(Rtf.find("{\\listtext\\pard\\plain"), std::string::npos);
    EXPECT_NE(Rtf.find("\\ls3\\ilvl0 "), std::string::npos);
    // Exactly the three overrides of the source are written; none is added.
    EXPECT_EQ(Rtf.find("\\ls4"), std::string::npos);
}

TEST(ListsWrite, IdsComeFromTheSeededGenerator)
{
    TRichDocRDData A;
    ASSERT_TRUE(ReadRtf(KWordLists, A));
    const std::string Seeded = Write(A);
    // The same seed repeats the same bytes. Another seed changes them, so the written ids depend
    // on the seeded generator and are not taken from the source's 11 and 22.
    EXPECT_EQ(Write(A), Seeded);
    RDSeedListIds(7);
    TSaveResult Other = SaveDoc(A);
    ASSERT_TRUE(Other.Ok);
    EXPECT_NE(Other.Rtf, Seeded);
}

TEST(ListsWrite, NoListStylesNoListTable)
{
    TRichDocRDData A;
    ASSERT_TRUE(ReadRtf("{\\rtf1\\ansi plain text}", A));
    const std::string Rtf = Write(A);
    EXPECT_EQ(Rtf.find("listtable"), std::string::npos);
    EXPECT_EQ(Rtf.find("listoverridetable"), std::string::npos);
}

// The realistic lists' findings with lists: written and read back, their
// markers and texts are the same.
TEST(ListsWrite, CorpusFindingsRoundTrip)
{
    const QStringList Files = {QStringLiteral(BRIVONE_CORPUS_DIR "/pandoc/list_simple.rtf"),
                               QStringLiteral(BRIVONE_CORPUS_DIR "/pandoc/list_complex.rtf"),
                               QStringLiteral(BRIVONE_CORPUS_DIR "/pandoc/list_legacy.rtf"),
                               QStringLiteral(BRIVONE_CORPUS_DIR "/pandoc/list_multiparagraph.rtf")};
    std::vector<QByteArray> Texts;
    for (const QString& F : Files) {
        QFile File(F);
        ASSERT_TRUE(File.open(QIODevice::ReadOnly)) << F.toStdString();
        Texts.push_back(File.readAll());
    }
    QDir Lists(QStringLiteral(BRIVONE_CORPUS_DIR "/lists"));
    // Every .tzmo file of the lists corpus is used, plus one example file named by a path relative
    // to the test data.
    QStringList Tzmo = Lists.entryList({QStringLiteral("*.tzmo")});
    Tzmo << QStringLiteral(BRIVONE_TEST_DATA "/../../examples/RepairRequest - 24 Harbor View Lane.tzmo");
    for (const QString& Name : Tzmo) {
        // A name that begins with "/" is already a full path, as the appended example is. Corpus
        // names are resolved inside the lists directory. A file that cannot be opened is skipped.
        QFile File(Name.startsWith(u'/') ? Name : Lists.filePath(Name));
        if (!File.open(QIODevice::ReadOnly))
            continue;
        QByteArray Bytes = File.readAll();
        if (Bytes.startsWith("\xEF\xBB\xBF"))
            Bytes.remove(0, 3);
        const QJsonDocument Json = QJsonDocument::fromJson(Bytes);
        const QJsonArray Findings = Json.object().value(QStringLiteral("Summary")).toArray();
        for (const QJsonValue& V : Findings) {
            // Each finding's LinkedText holds RTF. Only texts that use list overrides (\ls) or the
            // older \pn numbering are kept.
            const QString Rtf = V.toObject().value(QStringLiteral("LinkedText")).toString();
            if (Rtf.contains(QStringLiteral("\\ls")) || Rtf.contains(QStringLiteral("\\pn")))
                Texts.push_back(Rtf.toUtf8());
        }
    }
    int WithMarkers = 0;
    for (const QByteArray& Text : Texts) {
        TRichDocRDData A;
        ASSERT_TRUE(ReadRtf(Text, A));
        const QStringList View = ListView(A);
        // Every marker adds a "[" to the view. Requiring at least ten such texts keeps the test
        // from passing on texts that read without any list.
        if (View.join(u'\n').contains(u'['))
            ++WithMarkers;
        const std::string First = Write(A);
        TRichDocRDData B;
        ASSERT_TRUE(ReadRtf(QByteArray::fromStdString(First), B));
        EXPECT_EQ(ListView(B), View);
        EXPECT_EQ(LevelView(B), LevelView(A));
        EXPECT_EQ(Write(B), First);
    }
    EXPECT_GE(WithMarkers, 10);
}

namespace {

// A numbered list style of one decimal level "%s." and a bullet list style.
void AddListStyles(TRDStyle& S)
{
    TRDListInfo* Numbered = S.ListStyles.Add();
    Numbered->Levels.emplace_back();
    Numbered->Levels.back().ListType = rdlstDecimal;
    Numbered->Levels.back().FormatString = "%0:s.";
    TRDListInfo* Bullets = S.ListStyles.Add();
    Bullets->Levels.emplace_back();
    Bullets->Levels.back().ListType = rdlstBullet;
    Bullets->Levels.back().FormatString = "-";
}

void AddListPara(TCustomRDData& Doc, int ListNo, int StartFrom, bool Reset, const char* Text)
{
    // Each call makes one paragraph: a level-0 marker of list ListNo, then Text in style 0. With
    // Reset, the marker restarts its list at StartFrom, which is why "b" below shows 5 and "c"
    // continues at 6.
    std::unique_ptr<TRDMarkerItemInfo> M = RDCreateMarkerItem(&Doc, ListNo, 0, StartFrom, Reset);
    M->ParaNo = 0;
    Doc.AddItem(QString(), std::move(M));
    Doc.Add(QString::fromLatin1(Text), 0);
}

} // namespace

// Markers that restart their numbering get overrides of their own, in
// document order; the others share their list's first override.
TEST(ListsWrite, RestartingMarkersHaveTheirOwnOverrides)
{
    TTestDoc Doc;
    AddListStyles(Doc.Style());
    AddListPara(Doc, 0, 1, false, "a");
    AddListPara(Doc, 0, 5, true, "b");
    AddListPara(Doc, 0, 1, false, "c");
    AddListPara(Doc, 0, 10, true, "d");
    AddListPara(Doc, 1, 3, true, "e");
    EXPECT_EQ(ListView(Doc), (QStringList{"[0:1.] a", "[0:5.] b", "[0:6.] c", "[0:10.] d", "[0:-] e"}));
    const std::string Rtf = Write(Doc);
    // Overrides are expected in document order. ls1 is shared by list 0's markers that do not
    // restart, ls2 and ls3 restart at 5 and 10, and ls4 belongs to the bullet list. The bullet
    // list's only marker takes ls4 without a start entry, even though it asks to restart at 3.
    const char* const Overrides = "{\\listoverride\\listid%\\listoverridecount0\\ls1}\r\n"
                                  "{\\listoverride\\listid%\\listoverridecount1{"
                                  "\\lfolevel\\listoverridestartat\\levelstartat5}\\ls2}\r\n"
                                  "{\\listoverride\\listid%\\listoverridecount1{"
                                  "\\lfolevel\\listoverridestartat\\levelstartat10}\\ls3}\r\n"
                                  "{\\listoverride\\listid%\\listoverridecount0\\ls4}\r\n";
    // The ids are random: compare with them taken out.
    const std::string Table =
        QString::fromStdString(Rtf.substr(Rtf.find("{\\listoverride\\")))
            .replace(QRegularExpression(QStringLiteral("\\\\listid\\d+")), QStringLiteral("\\listid%"))
            .toStdString();
    EXPECT_EQ(Table.substr(0, std::strlen(Overrides)), Overrides);
    std::vector<std::string> Refs;
    // Every marker's \listtext group ends with "\tab}" followed by its \ls and \ilvl words up to a
    // space. The offset 5 skips "\tab}", so "\tab}\ls2\ilvl0 b" yields "\ls2\ilvl0". "c" goes back
    // to ls1.
    for (auto P = Rtf.find("\\tab}\\ls"); P != std::string::npos; P = Rtf.find("\\tab}\\ls", P + 1))
        Refs.push_back(Rtf.substr(P + 5, Rtf.find(' ', P) - P - 5));
    EXPECT_EQ(Refs, (std::vector<std::string>{"\\ls1\\ilvl0", "\\ls2\\ilvl0", "\\ls1\\ilvl0", "\\ls3\\ilvl0",
                                              "\\ls4\\ilvl0"}));

    TRichDocRDData Back;
    ASSERT_TRUE(ReadRtf(QByteArray::fromStdString(Rtf), Back));
    EXPECT_EQ(ListView(Back), ListView(Doc));
}

TEST(ListsWrite, MarkersWithoutAListWriteNothing)
{
    TTestDoc Doc;
    AddListStyles(Doc.Style());
    // List 7 does not exist. Its marker is expected to be dropped from the output while its
    // paragraph text stays, as the read-back view shows.
    AddListPara(Doc, 7, 1, false, "no such list");
    AddListPara(Doc, 0, 1, false, "ok");
    const std::string Rtf = Write(Doc);
    EXPECT_EQ(Rtf.find("{\\listtext"), Rtf.rfind("{\\listtext")) << "one marker written";
    TRichDocRDData Back;
    ASSERT_TRUE(ReadRtf(QByteArray::fromStdString(Rtf), Back));
    EXPECT_EQ(ListView(Back), (QStringList{"no such list", "[0:1.] ok"}));
}

// A list inside a table cell is read into the cell and written back there.
TEST(ListsWrite, ListInATableCellRoundTrips)
{
    // Appends a one-cell row holding two ls2 paragraphs just before the final "After" paragraph.
    const QByteArray Rtf =
        QByteArray(KWordLists)
            .replace("\\pard After}", "\\trowd\\cellx4000\\pard\\intbl\\ls2\\fi-360\\li720 in cell\\par"
                                      "\\pard\\intbl\\ls2\\fi-360\\li720 second\\cell\\row\\pard After}");
    TRichDocRDData A;
    ASSERT_TRUE(ReadRtf(Rtf, A));
    const std::string First = Write(A);
    EXPECT_NE(First.find("\\intbl"), std::string::npos);
    TRichDocRDData B;
    ASSERT_TRUE(ReadRtf(QByteArray::fromStdString(First), B));
    EXPECT_EQ(Write(B), First);
    const auto Count = [](const std::string& S, const char* What) {
        int N = 0;
        for (auto P = S.find(What); P != std::string::npos; P = S.find(What, P + 1))
            ++N;
        return N;
    };
    // The eight list paragraphs of the body and the two of the cell, which count on from the
    // body's paragraphs of the same list.
    EXPECT_EQ(Count(First, "{\\listtext"), 10) << First;
    // "five" and "six" are 5 and 6 through ls3, which overrides the same list 22 as ls2. The
    // cell's first paragraph therefore continues at 7.
    EXPECT_NE(First.find("7.\\tab}\\ls2\\ilvl0 \\plain \\f1\\fs22 in cell"), std::string::npos) << First;
}
