/*
 * Checks the exact RTF the writer gives for small documents built with TTestDoc. It covers the
 * body for runs, paragraphs, breaks, tabs, hidden and code text; the colour and font tables; the
 * page background; bookmarks and hyperlink fields; failures and file output; document parameters,
 * selections and horizontal lines; and one golden file. Most tests call SaveDoc and compare BodyOf
 * its text against strings built from KDefaultPara and KDefaultRun, which a paragraph and a run of
 * style 0 write. Tests needing a device or a control save through RDSaveRTFToDevice or
 * TCustomRichDoc.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>

#include "RTFWriteTestUtil.h"
#include "platform/richdoc/edit/CustomRichDoc.h"

namespace {

// The trailing space ends the last control word, so the text that follows is not taken as part of
// it.
const char* const KDefaultPara = "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 ";
const char* const KDefaultRun = "\\plain \\f0\\fs20 ";

// Makes the first piece a std::string, so that + can join the C strings in the expectations.
std::string Str(const std::string& A)
{
    return A;
}

TEST(RDRTFSave, OneEmptyTextItemIsACompleteDocument)
{
    TTestDoc Doc;
    Doc.AddNL(QString(), 0, 0);
    const TSaveResult R = SaveDoc(Doc);
    EXPECT_TRUE(R.Ok);
    // A single empty item still writes a full paragraph: line end, paragraph and run starts, and
    // the closing \par}.
    EXPECT_EQ(R.Rtf, Str(KMinimalHeader) + "\r\n" + KDefaultPara + KDefaultRun + "\\par}");
}

// An empty document still gives a valid RTF document, so that writing it back
// into a list and reading it again never fails.
TEST(RDRTFSave, EmptyDocumentIsAMinimalDocument)
{
    TTestDoc Doc;
    const TSaveResult R = SaveDoc(Doc);
    EXPECT_TRUE(R.Ok);
    // With no items the header is closed at once, with no paragraph.
    EXPECT_EQ(R.Rtf, Str(KMinimalHeader) + "}");
}

TEST(RDRTFSave, TwoParagraphsWithStyleChanges)
{
    TTestDoc Doc;
    const int Bold = Doc.AddTextStyle([](TFontInfo& F) { F.Style.Include(fsBold); });
    Doc.AddNL(QStringLiteral("Hello"), 0, 0);
    Doc.Add(QStringLiteral(" world"), Bold);
    Doc.AddNL(QStringLiteral("x"), 0, 0);
    const TSaveResult R = SaveDoc(Doc);
    ASSERT_TRUE(R.Ok);
    // The bold run writes a full \plain start, and its space ends the words before the text "
    // world", hence two spaces. After \par the paragraph style is unchanged, so only a run start
    // is written, because the text style went back to 0.
    EXPECT_EQ(BodyOf(R.Rtf), Str("\r\n") + KDefaultPara + KDefaultRun + "Hello" +
                                 "\\plain \\f0\\b\\fs20  world" + "\r\n\\par " + KDefaultRun + "x" +
                                 "\\par}");
}

TEST(RDRTFSave, SameStyleWritesOneCharacterStart)
{
    TTestDoc Doc;
    Doc.AddNL(QStringLiteral("a"), 0, 0);
    Doc.Add(QStringLiteral("b"), 0);
    // Both items share text and paragraph style, so one run start covers "ab".
    EXPECT_EQ(BodyOf(SaveDoc(Doc).Rtf), Str("\r\n") + KDefaultPara + KDefaultRun + "ab\\par}");
}

TEST(RDRTFSave, SuperscriptStandsInAGroup)
{
    TTestDoc Doc;
    const int Sup = Doc.AddTextStyle([](TFontInfo& F) { F.SubSuperScriptType = rdsssSuperScript; });
    Doc.AddNL(QStringLiteral("x"), 0, 0);
    Doc.Add(QStringLiteral("2"), Sup);
    Doc.Add(QStringLiteral("y"), 0);
    // The superscript run is closed in braces, so "y" goes on in the outer default run without a
    // new start.
    EXPECT_EQ(BodyOf(SaveDoc(Doc).Rtf),
              Str("\r\n") + KDefaultPara + KDefaultRun + "x{\\plain \\f0\\super\\fs20 2}y\\par}");
}

TEST(RDRTFSave, LineBreakAndPageBreak)
{
    TTestDoc Doc;
    Doc.AddNL(QStringLiteral("a"), 0, 0);
    // Paragraph style -1 with SetBR keeps "b" in the first paragraph, after \line.
    Doc.AddNL(QStringLiteral("b"), 0, -1)->SetBR(true);
    // A page break before writes \page after the \par that ends the previous paragraph.
    Doc.AddNL(QStringLiteral("c"), 0, 0)->SetPageBreakBefore(true);
    EXPECT_EQ(BodyOf(SaveDoc(Doc).Rtf),
              Str("\r\n") + KDefaultPara + KDefaultRun + "a" + "\r\n\\line b" + "\r\n\\par \\page c\\par}");
}

TEST(RDRTFSave, ParagraphStyleChangeWritesPard)
{
    TTestDoc Doc;
    const int Centered = Doc.AddParaStyle([](TParaInfo& P) { P.Alignment = rdaCenter; });
    Doc.AddNL(QStringLiteral("a"), 0, Centered);
    Doc.AddNL(QStringLiteral("b"), 0, 0);
    // A change of paragraph style writes a whole \pard group. Going back to style 0 writes
    // KDefaultPara again, but no run start, since the text style is unchanged.
    EXPECT_EQ(BodyOf(SaveDoc(Doc).Rtf), Str("\r\n\\pard\\fi0\\li0\\qc\\ri0\\sb0\\sa0\\itap0 ") + KDefaultRun +
                                            "a\r\n\\par " + KDefaultPara + "b\\par}");
}

// Line ends inside a text item would come back as paragraph breaks.
TEST(RDRTFSave, LineEndsInsideTextAreLineBreaks)
{
    TTestDoc Doc;
    // Both \r\n and \n become \line, with \r\n counting as one break.
    Doc.AddNL(QStringLiteral("a\r\nb\nc"), 0, 0);
    EXPECT_EQ(BodyOf(SaveDoc(Doc).Rtf), Str("\r\n") + KDefaultPara + KDefaultRun + "a\\line b\\line c\\par}");
}

TEST(RDRTFSave, CodeStyles)
{
    TTestDoc Doc;
    const int Rtf = Doc.AddTextStyle([](TFontInfo& F) { F.Options.Include(rdteoRTFCode); });
    const int Html = Doc.AddTextStyle([](TFontInfo& F) { F.Options.Include(rdteoHTMLCode); });
    Doc.AddNL(QStringLiteral("{\\b x}"), Rtf, 0);
    Doc.Add(QStringLiteral("<b>"), Html);
    // Text with the RTF code option is copied as it stands, and the item with the HTML code option
    // writes nothing.
    EXPECT_EQ(BodyOf(SaveDoc(Doc).Rtf), Str("\r\n") + KDefaultPara + "\\plain \\f0\\fs20 {\\b x}\\par}");
}

TEST(RDRTFSave, StyleNumberPastTheCollectionFallsBackToStyleZero)
{
    TTestDoc Doc;
    // Style 57 and paragraph 9 lie past the collections, and the output is as for style 0 and
    // paragraph 0.
    Doc.AddNL(QStringLiteral("a"), 0, 0)->StyleNo = 57;
    Doc.GetItem(0)->ParaNo = 9;
    const TSaveResult R = SaveDoc(Doc);
    ASSERT_TRUE(R.Ok);
    EXPECT_EQ(BodyOf(R.Rtf), Str("\r\n") + KDefaultPara + KDefaultRun + "a\\par}");
}

// One space ends the words: a second would come back as text.
TEST(RDRTFSave, HiddenParentHidesEveryRun)
{
    TTestDoc Doc;
    Doc.AddNL(QStringLiteral("a"), 0, 0);
    // The third SaveDoc argument hides every run: \v follows the size word.
    EXPECT_EQ(BodyOf(SaveDoc(Doc, TAlphaColorNull, true).Rtf),
              Str("\r\n") + KDefaultPara + "\\plain \\f0\\fs20\\v a\\par}");
}

TEST(RDRTFSave, TabItem)
{
    TTestDoc Doc;
    Doc.AddNL(QStringLiteral("a"), 0, 0);
    // The tab item writes \tab and a space that ends the word before "b".
    Doc.AddTab(0, -1);
    Doc.Add(QStringLiteral("b"), 0);
    EXPECT_EQ(BodyOf(SaveDoc(Doc).Rtf), Str("\r\n") + KDefaultPara + KDefaultRun + "a\\tab b\\par}");
}

// ---------------------------------------------------------------- colours

TEST(RDRTFSave, ColourTableAndColourWords)
{
    TTestDoc Doc;
    const int Red = Doc.AddTextStyle([](TFontInfo& F) { F.Color = TAlphaColors::Red; });
    const int None = Doc.AddTextStyle([](TFontInfo& F) { F.Color = TAlphaColorNull; });
    const int Marked = Doc.AddTextStyle([](TFontInfo& F) { F.BackColor = TAlphaColors::Yellow; });
    const int BlackMark = Doc.AddTextStyle([](TFontInfo& F) {
        F.BackColor = TAlphaColors::Black;
        F.Color = TAlphaColors::White;
    });
    Doc.AddNL(QStringLiteral("r"), Red, 0);
    Doc.Add(QStringLiteral("n"), None);
    Doc.Add(QStringLiteral("y"), Marked);
    Doc.Add(QStringLiteral("b"), BlackMark);
    const std::string Rtf = SaveDoc(Doc).Rtf;
    // Black is the automatic colour 0; black as a shading needs its own entry.
    EXPECT_NE(Rtf.find("{\\colortbl;\\red255\\green0\\blue0;\\red255\\green255\\blue0;"
                       "\\red255\\green255\\blue255;\\red0\\green0\\blue0;}"),
              std::string::npos)
        << Rtf;
    // Red is entry 1 and yellow shading \chcbpat2. The black shading uses entry 4, and its white
    // text \cf3.
    EXPECT_NE(Rtf.find("\\fs20\\cf1 r"), std::string::npos);
    EXPECT_NE(Rtf.find("\\plain \\f0\\fs20 n"), std::string::npos); // "None": no colour word
    EXPECT_NE(Rtf.find("\\fs20\\chcbpat2 y"), std::string::npos);
    EXPECT_NE(Rtf.find("\\fs20\\chcbpat4\\cf3 b"), std::string::npos);
    // The null colour must not show up as a negative \cf index.
    EXPECT_EQ(Rtf.find("\\cf-"), std::string::npos);
}

TEST(RDRTFSave, PageBackground)
{
    struct TCase
    {
        TAlphaColor Color;
        const char* Fill;
    };
    // The fill value is the colour packed with red in the low byte, so red is 255 and blue
    // 16711680. White and null write no background and leave the colour table empty.
    for (const TCase& C :
         {TCase{TAlphaColors::Red, "{\\sv 255}"}, TCase{TAlphaColors::Blue, "{\\sv 16711680}"},
          TCase{TAlphaColors::White, nullptr}, TCase{TAlphaColorNull, nullptr}}) {
        TTestDoc Doc;
        Doc.AddNL(QStringLiteral("a"), 0, 0);
        const std::string Rtf = SaveDoc(Doc, C.Color).Rtf;
        if (!C.Fill) {
            EXPECT_EQ(Rtf.find("\\viewbksp1"), std::string::npos);
            EXPECT_NE(Rtf.find("{\\colortbl;}"), std::string::npos);
            continue;
        }
        EXPECT_NE(Rtf.find(std::string("{\\sp{\\sn fillColor}") + C.Fill), std::string::npos) << Rtf;
        EXPECT_NE(Rtf.find("\\viewbksp1{\\*\\background {\\shp"), std::string::npos);
    }
}

TEST(RDRTFSave, FontTable)
{
    TTestDoc Doc;
    const int Times = Doc.AddTextStyle([](TFontInfo& F) { F.FontName = QStringLiteral("Times New Roman"); });
    // "ARIAL" is the default font's name in other case and gets no entry of its own. The same name
    // with charset 204 does get one, as \f2.
    Doc.AddTextStyle([](TFontInfo& F) { F.FontName = QStringLiteral("ARIAL"); });
    Doc.AddTextStyle([](TFontInfo& F) { F.Charset = 204; });
    Doc.AddTextStyle([](TFontInfo& F) { F.FontName = QStringLiteral("Caf\u00e9 {x}"); });
    Doc.AddNL(QStringLiteral("t"), Times, 0);
    const std::string Rtf = SaveDoc(Doc).Rtf;
    EXPECT_NE(Rtf.find("{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil Times New Roman;}"
                       "{\\f2\\fnil\\fcharset204 Arial;}{\\f3\\fnil Caf\\uc1\\u233 \\'e9 \\{x\\}\\uc0 ;}}"),
              std::string::npos)
        << Rtf;
    EXPECT_NE(Rtf.find("\\plain \\f1\\fs20 t"), std::string::npos);
}

// ---------------------------------------------------------------- bookmarks and links

TEST(RDRTFSave, Bookmarks)
{
    TTestDoc Doc;
    Doc.AddNL(QStringLiteral("a"), 0, 0);
    // The name gets a bmk prefix and its space becomes an underscore. Start and end are written
    // together before the run start.
    Doc.SetCheckpoint(0, QStringLiteral("1st mark"));
    const std::string Rtf = SaveDoc(Doc).Rtf;
    EXPECT_NE(Rtf.find(Str("\r\n") + KDefaultPara + "{\\*\\bkmkstart bmk1st_mark}{\\*\\bkmkend bmk1st_mark}" +
                       KDefaultRun + "a"),
              std::string::npos)
        << Rtf;
}

// Each test starts with one text style for jumps, blue and underlined. AddLink starts the first
// paragraph or appends to it, and stores the target in Tag.
class THyperlinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Link = Doc.AddTextStyle([](TFontInfo& F) {
            F.Jump = true;
            F.Color = TAlphaColors::Blue;
            F.Style.Include(fsUnderline);
        });
    }
    void AddLink(const QString& Text, const QString& Target)
    {
        TCustomRDItemInfo* Item = Doc.ItemCount() == 0 ? Doc.AddNL(Text, Link, 0) : Doc.Add(Text, Link);
        Item->Tag = Target;
    }
    TTestDoc Doc;
    int Link = 0;
};

TEST_F(THyperlinkTest, ConsecutiveItemsShareOneField)
{
    AddLink(QStringLiteral("a"), QStringLiteral("http://x.org/"));
    AddLink(QStringLiteral("b"), QStringLiteral("http://x.org/"));
    AddLink(QStringLiteral("c"), QStringLiteral("http://y.org/"));
    Doc.Add(QStringLiteral("d"), 0);
    // Consecutive items with the same target share one field, and a new target closes it and opens
    // another. The plain item after the fields writes a run start again.
    const std::string Run = "\\plain \\f0\\ul\\fs20\\cf1 ";
    EXPECT_EQ(BodyOf(SaveDoc(Doc).Rtf),
              Str("\r\n") + KDefaultPara + "{\\field{\\*\\fldinst HYPERLINK \"http://x.org/\"}{\\fldrslt " +
                  Run + "ab}}{\\field{\\*\\fldinst HYPERLINK \"http://y.org/\"}{\\fldrslt " + Run + "c}}" +
                  KDefaultRun + "d\\par}");
}

TEST_F(THyperlinkTest, TargetsAndBookmarks)
{
    struct TCase
    {
        const char16_t* Target;
        const char* Instruction;
    };
    // A leading # gives a \l switch with no file, and a file plus # gives both, with the
    // bookmark's space as an underscore. URLs are percent-encoded: space %20, + %2B, % %25, and
    // non-ASCII as its UTF-8 bytes. Each backslash of a path becomes four in the RTF: doubled for
    // the field and doubled again for RTF.
    const TCase Cases[] = {
        {u"#Intro", "HYPERLINK  \\\\l \"Intro\"}"},
        {u"doc.rtf#my mark", "HYPERLINK \"doc.rtf\"  \\\\l \"my_mark\"}"},
        {u"http://x.org/a b", "HYPERLINK \"http://x.org/a%20b\"}"},
        {u"http://x.org/?q=a+b&r=50%", "HYPERLINK \"http://x.org/?q=a%2Bb&r=50%25\"}"},
        {u"http://x.org/caf\u00e9", "HYPERLINK \"http://x.org/caf%C3%A9\"}"},
        {u"C:\\dir\\f.txt", "HYPERLINK \"C:\\\\\\\\dir\\\\\\\\f.txt\"}"},
    };
    for (const TCase& C : Cases) {
        TTestDoc D;
        // The fixture's document is cleared for each case and reuses the Link style index from
        // SetUp.
        Doc.Clear();
        AddLink(QStringLiteral("a"), QString::fromUtf16(C.Target));
        const std::string Rtf = SaveDoc(Doc).Rtf;
        EXPECT_NE(Rtf.find(std::string("{\\field{\\*\\fldinst ") + C.Instruction + "{\\fldrslt "),
                  std::string::npos)
            << Rtf;
    }
}

TEST_F(THyperlinkTest, EmptyTargetOpensNoField)
{
    AddLink(QStringLiteral("a"), QString());
    EXPECT_EQ(SaveDoc(Doc).Rtf.find("\\field"), std::string::npos);
}

TEST_F(THyperlinkTest, LinkClosesBeforeParagraph)
{
    AddLink(QStringLiteral("a"), QStringLiteral("http://x.org/"));
    Doc.AddNL(QStringLiteral("b"), Link, 0)->Tag = QStringLiteral("http://x.org/");
    const std::string Body = BodyOf(SaveDoc(Doc).Rtf);
    // The field closes with }} before \par, and the next paragraph opens a new field even for the
    // same target.
    EXPECT_NE(Body.find("a\r\n}}\\par {\\field"), std::string::npos) << Body;
}

// ---------------------------------------------------------------- failures

// An item whose writer fails, as a stream or a broken object would.
class TFailingItem : public TRDNonTextItemInfo
{
public:
    // Appends text and then throws, so the tests can check that a failing item leaves nothing
    // behind.
    TFailingItem() { StyleNo = -99; }
    void SaveRTF(QByteArray& Stream, TCustomRDData*, int, int, TRDRTFSavingData&, TRDRTFDocType,
                 bool) override
    {
        Stream.append("partial");
        throw ERichDocError(QStringLiteral("disk full"));
    }
};

TEST(RDRTFSave, FailureLeavesTheStreamAsItWas)
{
    TTestDoc Doc;
    Doc.AddNL(QStringLiteral("a"), 0, 0);
    Doc.AddItem(QString(), std::make_unique<TFailingItem>());
    TRDRTFSavingData SavingData;
    QByteArray Out("kept");
    // The stream already holds "kept". After the failure it must still hold only that, with no
    // partial item text and no RTF tables left in SavingData.
    EXPECT_FALSE(Doc.SaveRTFToStream(Out, false, 0, TAlphaColorNull, nullptr, SavingData, rdrtfdtMain, true,
                                     false, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(Out, "kept");
    EXPECT_FALSE(SavingData.RTFTables);

    QBuffer Device;
    Device.open(QIODevice::WriteOnly);
    // The device path must also write nothing when an item fails.
    EXPECT_FALSE(RDSaveRTFToDevice(Doc, Device, false, TAlphaColorNull, nullptr));
    EXPECT_TRUE(Device.data().isEmpty());
}

TEST(RDRTFSave, FileThatCannotBeCreatedRaises)
{
    TTestDoc Doc;
    Doc.AddNL(QStringLiteral("a"), 0, 0);
    // A file that cannot be opened raises ERichDocError instead of returning false.
    EXPECT_THROW(Doc.SaveRTF(QStringLiteral("/nonexistent-dir/x.rtf"), false, 0, nullptr), ERichDocError);
}

TEST(RDRTFSave, SaveToFile)
{
    TTestDoc Doc;
    Doc.AddNL(QStringLiteral("a"), 0, 0);
    const QString Name = QDir::tempPath() + QStringLiteral("/brivone-writer-test.rtf");
    ASSERT_TRUE(Doc.SaveRTF(Name, false, 0, nullptr));
    QFile F(Name);
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    // The file holds exactly the bytes SaveDoc gives for the same document.
    EXPECT_EQ(F.readAll().toStdString(), SaveDoc(Doc).Rtf);
    F.remove();
}

// An item writer asks for \pagebb; the paragraphs after it must not keep it.
class TPageBreakItem : public TRDNonTextItemInfo
{
public:
    TPageBreakItem() { StyleNo = -98; }
    void SaveRTF(QByteArray&, TCustomRDData*, int, int, TRDRTFSavingData& SavingData, TRDRTFDocType,
                 bool) override
    {
        // The flag asks for \pagebb on the next paragraph written.
        SavingData.SavePageBreakBeforePara = true;
    }
};

TEST(RDRTFSave, PageBreakBeforeParaIsWrittenOnce)
{
    TTestDoc Doc;
    const int Right = Doc.AddParaStyle([](TParaInfo& P) { P.Alignment = rdaRight; });
    Doc.AddNL(QStringLiteral("a"), 0, 0);
    // SetSameAsPrev keeps the item in paragraph "a", so the flag falls on paragraph "b".
    Doc.AddItem(QString(), std::make_unique<TPageBreakItem>())->SetSameAsPrev(true);
    Doc.AddNL(QStringLiteral("b"), 0, Right);
    Doc.AddNL(QStringLiteral("c"), 0, Right);
    const std::string Body = BodyOf(SaveDoc(Doc).Rtf);
    const std::string RightPara = "\\pard\\fi0\\li0\\qr\\ri0\\sb0\\sa0\\itap0";
    // Paragraph "b" carries \pagebb. Paragraph "c" has the same style, but writes its \pard again
    // without the flag and repeats no run start.
    EXPECT_NE(
        Body.find("\r\n\\par " + RightPara + "\\pagebb " + KDefaultRun + "b\r\n\\par " + RightPara + " c"),
        std::string::npos)
        << Body;
}

TEST(RDRTFSave, DocumentParameters)
{
    TTestDoc Doc;
    Doc.GetRootProperties()->RTFOptions.Include(rdrtfSaveDocParameters);
    Doc.AddNL(QStringLiteral("a"), 0, 0);
    // With rdrtfSaveDocParameters, the default page size and margins are written before the font
    // table.
    EXPECT_NE(SaveDoc(Doc).Rtf.find(
                  "\\notvatxbx\\paperw11906\\paperh16838\\margl1800\\margr1800\\margt1440\\margb1440\r\n{"
                  "\\fonttbl"),
              std::string::npos);
    TRDDocParameters* P = Doc.GetDocParameters(true);
    P->Units = rduCentimeters;
    // Centimetres are converted at 2.54 per inch: 21.59 cm is 8.5 inches, or 12240 twips; 2.54 cm
    // is 1440 and 1.905 cm is 1080.
    P->PageWidth = 21.59;
    P->PageHeight = 27.94;
    P->LeftMargin = P->RightMargin = P->TopMargin = P->BottomMargin = 2.54;
    P->HeaderY = 1.905;
    P->Author = QStringLiteral("Jo");
    P->Title = QStringLiteral("R\u00e9sum\u00e9");
    QByteArray Out;
    P->SaveToRTF(Out, false);
    EXPECT_EQ(Out.toStdString(),
              "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\\headery1080"
              "\\viewscale100\\viewzk0{\\info{\\author Jo}{\\upr{\\title R\\'e9sum\\'e9}"
              "{\\*\\ud{\\title R\\u233 sum\\u233 }}}}\r\n");
}

} // namespace

namespace {

// An excluded finding's editor is shown on grey; its text must not turn grey
// in the saved list.
TEST(RDRTFSave, ControlColourIsNotWrittenAsPageBackground)
{
    TCustomRichDoc Edit;
    Edit.SetRTFOptions(KAppRTFOptions);
    // A light grey control colour. The saved text still has an empty colour table and no
    // \viewbksp1.
    Edit.SetColor(0xFFD3D3D3);
    Edit.RDData()->AddNL(QStringLiteral("a"), 0, 0);
    QBuffer Device;
    Device.open(QIODevice::WriteOnly);
    ASSERT_TRUE(Edit.SaveRTFToStream(Device, false));
    const std::string Rtf = Device.data().toStdString();
    EXPECT_EQ(Rtf.find("\\viewbksp1"), std::string::npos);
    EXPECT_NE(Rtf.find("{\\colortbl;}"), std::string::npos);
    // The text ends right after the item's text and its closing \par}.
    EXPECT_EQ(Rtf.substr(Rtf.size() - 6), "a\\par}");
}

} // namespace

namespace {

std::string SaveSelection(TTestDoc& Doc, int StartNo, int StartOffs, int EndNo, int EndOffs)
{
    // Offsets count from 1, before the first character. In "Hello world", 7 is before "world" and
    // 12 is after the end.
    Doc.SetSelectionBounds(StartNo, StartOffs, EndNo, EndOffs);
    QBuffer Device;
    Device.open(QIODevice::WriteOnly);
    // The true argument saves only the selected part.
    EXPECT_TRUE(RDSaveRTFToDevice(Doc, Device, true, TAlphaColorNull, nullptr));
    return BodyOf(Device.data().toStdString());
}

TEST(RDRTFSave, Selections)
{
    TTestDoc Doc;
    Doc.AddNL(QStringLiteral("Hello world"), 0, 0);
    Doc.AddNL(QStringLiteral("second"), 0, 0);
    const std::string Start = std::string("\r\n") + KDefaultPara + KDefaultRun;
    // Across a paragraph end, not reaching the end of the document: no final \par.
    EXPECT_EQ(SaveSelection(Doc, 0, 7, 1, 4), Start + "world\r\n\\par sec}");
    // Ending at the start of a paragraph ends the last one written.
    EXPECT_EQ(SaveSelection(Doc, 0, 1, 1, 1), Start + "Hello world\\par}");
    // Backwards selection, to the very end.
    EXPECT_EQ(SaveSelection(Doc, 1, 7, 1, 3), Start + "cond\\par}");
    // Starting at the end of an item skips it.
    EXPECT_EQ(SaveSelection(Doc, 0, 12, 1, 7), Start + "second\\par}");
}

} // namespace

namespace {

// A line resets the paragraph formatting with its \pard: the next paragraph
// of the same style writes its formatting again.
TEST(RDRTFSave, HorizontalLine)
{
    TTestDoc Doc;
    const int Centered = Doc.AddParaStyle([](TParaInfo& P) { P.Alignment = rdaCenter; });
    Doc.AddNL(QStringLiteral("a"), 0, Centered);
    // The two-pixel red line writes \brdrw30 and \brdrcf1, and red is the only colour table entry.
    Doc.AddBreak(2, rdbsLine, TAlphaColors::Red)->ParaNo = Centered;
    // The hidden one-pixel break is wrapped in {\v ...} and writes colour 0 and \brdrw15.
    Doc.AddBreak(1)->Hidden = true;
    // Item 2 is the hidden break. It gets the centred style too, and the next paragraph still
    // rewrites the centred \pard.
    Doc.GetItem(2)->ParaNo = Centered;
    Doc.AddNL(QStringLiteral("b"), 0, Centered);
    const std::string Rtf = SaveDoc(Doc).Rtf;
    EXPECT_NE(Rtf.find("{\\colortbl;\\red255\\green0\\blue0;}"), std::string::npos) << Rtf;
    const std::string CenteredPara = "\\pard\\fi0\\li0\\qc\\ri0\\sb0\\sa0\\itap0 ";
    EXPECT_EQ(BodyOf(Rtf), Str("\r\n") + CenteredPara + KDefaultRun + "a" +
                               "\r\n\\par \\pard\\plain\\fs6\\brdrb\\brdrs\\brdrw30\\brdrcf1\\par\\pard" +
                               "\r\n\\par " + CenteredPara +
                               "{\\v \\pard\\plain\\fs6\\brdrb\\brdrs\\brdrw15\\brdrcf0\\par\\pard}" +
                               "\r\n\\par " + CenteredPara + "\\plain \\f0\\fs20 b\\par}");
}

} // namespace

namespace {

// A finding's text as the editors hold it after the buyer marked it: the
// program's styles, a highlight, a text colour and an underline.
TEST(RDRTFSave, GoldenMarkedFinding)
{
    TTestDoc Doc;
    TRDStyle& S = Doc.Style();
    // Text style 0 itself is changed, so every run in style 0 writes this font at 22 half points.
    TFontInfo* Normal = S.TextStyles[0];
    Normal->FontName = QStringLiteral("Liberation Sans");
    Normal->SizeDouble = 22;
    const int Heading = Doc.AddTextStyle([](TFontInfo& F) {
        F.SizeDouble = 32;
        F.Style.Include(fsBold);
        F.Color = TAlphaColors::Navy;
    });
    const int Highlight = Doc.AddTextStyle([](TFontInfo& F) { F.BackColor = TAlphaColors::Yellow; });
    const int RedText = Doc.AddTextStyle([](TFontInfo& F) { F.Color = TAlphaColors::Red; });
    const int Underlined = Doc.AddTextStyle([](TFontInfo& F) { F.Style.Include(fsUnderline); });
    const int Centered = Doc.AddParaStyle([](TParaInfo& P) { P.Alignment = rdaCenter; });
    Doc.AddNL(QStringLiteral("Roof Covering"), Heading, Centered);
    Doc.AddNL(QStringLiteral("The asphalt shingles show "), 0, 0);
    Doc.Add(QStringLiteral("granule loss and curling"), Highlight);
    Doc.Add(QString::fromUtf16(u" at the south slope \u2013 "), 0);
    Doc.Add(QStringLiteral("recommend evaluation by a licensed roofer"), RedText);
    Doc.Add(QStringLiteral("."), 0);
    Doc.AddNL(QString::fromUtf16(u"Estimated remaining life: 2\u20133 years {see note}."), Underlined, 0);
    Doc.AddTab(0, -1);
    Doc.Add(QStringLiteral("Photo 4"), 0);
    const TSaveResult R = SaveDoc(Doc);
    ASSERT_TRUE(R.Ok);
    QFile Golden(QStringLiteral(BRIVONE_TEST_DATA "/rtf/write/marked_finding.rtf"));
    // BRIVONE_UPDATE_GOLDEN rewrites the file after a deliberate change of the output.
    if (qEnvironmentVariableIsSet("BRIVONE_UPDATE_GOLDEN") && Golden.open(QIODevice::WriteOnly))
        Golden.write(QByteArray::fromStdString(R.Rtf)), Golden.close();
    ASSERT_TRUE(Golden.open(QIODevice::ReadOnly));
    // The save must match the stored file byte for byte.
    EXPECT_EQ(R.Rtf, Golden.readAll().toStdString());
}

} // namespace
