// Character, paragraph, section and document control words: each word with
// its default and an explicit parameter, and the properties it leaves.
#include "RTFParserDescribe.h"
#include "RTFParserRecorder.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// The header every case reads first: fonts 0 and 3 (default 3), colours
// 0 black (empty entry), 1 red, 2 black defined, 3 green, and a style sheet.
const QByteArray KHead = "{\\rtf1\\ansi\\deff3{\\fonttbl{\\f0 A;}{\\f3\\fcharset204 B;}}"
                         "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue0;\\red0\\green255\\blue0;}"
                         "{\\stylesheet{\\s0 Normal;}{\\s1 heading 1;}{\\*\\cs10 Emphasis;}}";

// Holds the Describe texts of the reader's character, paragraph and section properties as they
// were at the last text callback, plus the recorder's log.
struct TCapture
{
    std::string Char;
    std::string Para;
    std::string Sect;
    std::string Log;
    TRDRTFReader* Reader = nullptr;
};

// Reads Head + Words + "x}" and describes the properties of the last run.
TCapture ReadWords(const QByteArray& Words, const std::function<void(TRDRTFReader&)>& Setup = {})
{
    TCapture Result;
    // Runs after every text callback and overwrites the three texts, so what is kept is the state
    // at the final "x" run.
    auto Capture = [&Result](TRDRTFReader& Reader) {
        Result.Char = Describe(Reader.CurCharProps());
        Result.Para = Describe(Reader.CurParaProps());
        Result.Sect = Describe(Reader.CurSectProps());
    };
    // The space after Words ends the last control word, so "x" is read as text and not as part of
    // a word or its parameter; without it \b would become \bx.
    Result.Log =
        RTFRead(KHead + Words + " x}", true, [&](TRDRTFReader& Reader, TRTFRecorder& Rec) {
            // Replaces the default quiet list, so the style-sheet event is also kept out of the
            // log.
            Rec.Quiet = {"endparsing", "progress", "stylesheet"};
            // Each wrapper keeps the recorder's previous handler by value and calls it first, so
            // the log line is written before the properties are captured. Setup runs only after
            // both handlers are wrapped.
            auto Text = Reader.OnNewText;
            Reader.OnNewText = [&, Text](TCustomRDMSWordReader* S, const TRDAnsiString& T, TRDRTFPosition P) {
                Text(S, T, P);
                Capture(Reader);
            };
            auto UText = Reader.OnNewUnicodeText;
            Reader.OnNewUnicodeText = [&, UText](TCustomRDMSWordReader* S, const QString& T,
                                                 TRDRTFPosition P) {
                UText(S, T, P);
                Capture(Reader);
            };
            if (Setup)
                Setup(Reader);
        }).Log;
    return Result;
}

struct TWordCase
{
    const char* Name;
    QByteArray Words;
    std::string Expected;
};

// Lets gtest show a case by its name instead of dumping the struct's bytes in test names and
// failure messages.
void PrintTo(const TWordCase& Case, std::ostream* Os)
{
    *Os << Case.Name;
}

class RTFParserCharWords : public ::testing::TestWithParam<TWordCase>
{};

TEST_P(RTFParserCharWords, LeaveCharacterProperties)
{
    const TCapture C = ReadWords(GetParam().Words);
    // On failure the whole description is printed after MissingWords' result.
    EXPECT_EQ(MissingWords(C.Char, GetParam().Expected), "") << C.Char;
}

// \b-1 still turns bold on, and \dn with the lowest int gives the largest int because the negated
// value does not fit. Font and style values are positions in their tables, not RTF numbers: the
// unknown \f7 falls back to \deff3, the second font entry, hence font=1, and \cs10 is the third
// style entry, hence style=2. Border widths use 635 per twip: the default 10 twips give 6350 and
// \brdrw30 gives 19050. \highlight7 gives FFFFFF00 though the table ends at entry 3, so by default
// the index bypasses the colour table.
const TWordCase KCharCases[] = {
    {"Defaults", "",
     "bold=0 ul=0 color=FF000000 back=00000000 size=24 scalex=100 skip=1 font=-1 style=-1 lang=0"},
    {"BoldDefault", "\\b", "bold=1"},
    {"BoldOff", "\\b\\b0", "bold=0"},
    {"BoldNegativeIsOn", "\\b-1", "bold=1"},
    {"Italic", "\\i", "italic=1"},
    {"Strike", "\\strike\\strike0\\strike", "strike=1"},
    {"Underline", "\\ul", "ul=1 ultype=0"},
    {"UnderlineNone", "\\ul\\ulnone", "ul=0 ultype=0"},
    {"UnderlineDouble", "\\uldb", "ul=1 ultype=2"},
    {"UnderlineKinds", "\\ulthdashdd", "ul=1 ultype=12"},
    {"DottedOffKeepsKind", "\\uldb\\uld0", "ul=0 ultype=2"},
    {"UnderlineKindOutOfRangeKept", "\\uldb\\uld99", "ul=1 ultype=2"},
    {"ThenNormalUnderline", "\\uldb\\ul", "ul=1 ultype=0"},
    {"UnderlineColor", "\\ulc1", "ulcolor=FFFF0000"},
    {"AllCaps", "\\caps", "caps=1"},
    {"RightToLeft", "\\rtlch", "bidi=2"},
    {"LeftToRight", "\\rtlch\\ltrch", "bidi=1"},
    {"Protect", "\\protect", "protect=1"},
    {"Unprotect", "\\protect\\unprotect", "protect=0"},
    {"ScaleDefault", "\\charscalex", "scalex=100"},
    {"Scale", "\\charscalex150", "scalex=150"},
    {"Spacing", "\\expndtw-20", "spacing=-20"},
    {"Superscript", "\\super", "script=2"},
    {"Subscript", "\\sub", "script=1"},
    {"NoSuperSub", "\\super\\nosupersub", "script=0"},
    {"UpDefault", "\\up", "vshift=6"},
    {"Down", "\\dn4", "vshift=-4"},
    {"DownSaturates", "\\dn-2147483648", "vshift=2147483647"},
    {"FontSize", "\\fs20", "size=20"},
    {"FontSizeDefault", "\\fs20\\fs", "size=24"},
    {"TextColor", "\\cf1", "color=FFFF0000"},
    {"TextColorOutOfTable", "\\cf1\\cf9", "color=FFFF0000"},
    {"BackColor", "\\chcbpat3", "back=FF00FF00"},
    {"BackColorBlackIsNone", "\\chcbpat1\\chcbpat2", "back=00000000"},
    {"Highlight", "\\highlight7", "back=FFFFFF00 hl=1"},
    {"HighlightOff", "\\highlight7\\highlight0", "back=00000000 hl=0"},
    {"HighlightBeatsShading", "\\highlight7\\chcbpat1", "back=FFFFFF00"},
    {"HighlightUnknownIndex", "\\highlight17", "back=00000000 hl=1"},
    {"Language", "\\lang1033", "lang=1033"},
    {"DefaultLanguageOnPlain", "\\deflang1031\\lang1033\\plain", "lang=1031"},
    {"Font", "\\f0", "font=0"},
    {"UnknownFontIsDefaultFont", "\\f0\\f7", "font=1"},
    {"PlainGivesDefaultFont", "\\f0\\b\\plain", "font=1 bold=0"},
    {"PlainKeepsSkipCount", "\\uc2\\plain", "skip=2"},
    {"Hidden", "\\v", "hidden=1"},
    {"HiddenOff", "\\v\\v0", "hidden=0"},
    {"CharacterStyle", "\\cs10", "style=2"},
    {"UnknownCharacterStyle", "\\cs77", "style=-1"},
    {"CharacterBorder", "\\chbrdr\\brdrs", "cbtype=1 cbwidth=6350"},
    {"CharacterBorderValues", "\\chbrdr\\brdrdb\\brdrw30\\brdrcf1\\brsp40",
     "cbtype=4 cbwidth=19050 cbcolor=FFFF0000 cbspace=40"},
};

INSTANTIATE_TEST_SUITE_P(Words, RTFParserCharWords, ::testing::ValuesIn(KCharCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// rtf_hl_ColorTable takes the highlight index as a colour-table entry. Entry 1 gives red, and
// entry 2, the defined black, counts as no background as it does for \chcbpat. rtf_hl_Ignore
// records hl=1 but leaves the background empty.
TEST(RTFParserCharacter, HighlightFromColourTable)
{
    auto FromTable = [](TRDRTFReader& Reader) { Reader.ConvertHighlight = rtf_hl_ColorTable; };
    EXPECT_EQ(MissingWords(ReadWords("\\highlight1", FromTable).Char, "back=FFFF0000 hl=1"), "");
    EXPECT_EQ(MissingWords(ReadWords("\\highlight2", FromTable).Char, "back=00000000 hl=1"), "");
    // 0 switches the highlight off instead of taking colour entry 0.
    EXPECT_EQ(MissingWords(ReadWords("\\highlight1\\highlight0", FromTable).Char, "back=00000000 hl=0"), "");
    auto Ignore = [](TRDRTFReader& Reader) { Reader.ConvertHighlight = rtf_hl_Ignore; };
    EXPECT_EQ(MissingWords(ReadWords("\\highlight1", Ignore).Char, "back=00000000 hl=1"), "");
}

TEST(RTFParserCharacter, WordsFlushTextFirst)
{
    // Text before a character style or a character border keeps its own
    // formatting.
    const TRTFReadResult Styled = RTFRead(KHead + "abc{\\cs10 def}}");
    EXPECT_EQ(Styled.Log, "stylesheet | text \"abc\" para | text \"def\" cont");
    const TRTFReadResult Bordered = RTFRead(KHead + "abc\\chbrdr\\brdrs def}");
    EXPECT_EQ(Bordered.Log, "stylesheet | text \"abc\" para | text \"def\" cont");
}

// Hidden text that is kept starts its paragraph itself, after the paragraph's list words; hidden
// text that is dropped takes nothing with it.
TEST(RTFParserCharacter, HiddenTextAndThePendingParagraphStart)
{
    const TRTFReadResult Kept = RTFRead("{\\rtf1 a\\par\\v secret\\v0 b}");
    EXPECT_EQ(Kept.Log, "text \"a\" para | text \"secret\" para | text \"b\" cont");
    // With SkipHiddenText set, "secret" is dropped and "b" is reported as continuing the paragraph
    // that "a" opened.
    const TRTFReadResult Skipped =
        RTFRead("{\\rtf1 a\\v secret\\v0 b}", true,
                [](TRDRTFReader& Reader, TRTFRecorder&) { Reader.SkipHiddenText = true; });
    EXPECT_EQ(Skipped.Log, "text \"a\" para | text \"b\" cont");
}

class RTFParserParaWords : public ::testing::TestWithParam<TWordCase>
{};

TEST_P(RTFParserParaWords, LeaveParagraphProperties)
{
    const TCapture C = ReadWords(GetParam().Words);
    EXPECT_EQ(MissingWords(C.Para, GetParam().Expected), "") << C.Para;
}

// \slmult keeps only the low byte of its parameter, so 256 gives 0. \outlinelevel is stored as the
// parameter plus one, 0 giving 1; a value at the int maximum stays there, and with no parameter
// the level goes back to 0. Shading mixes the pattern colour with white by ten-thousandths: 5000
// over the default black gives 7F per channel, FF7F7F7F, and over green from \cfpat3 gives
// FF7FFF7F. Values above 10000 count as full, and the shading is then left at 0.
const TWordCase KParaCases[] = {
    {"Defaults", "",
     "li=0 fi=0 sl=240 slmult=1 align=0 outline=0 style=-1 color=00000000 woc=0 markertab=-1000"},
    {"Indents", "\\li720\\ri360\\fi-360\\sb120\\sa240", "li=720 ri=360 fi=-360 sb=120 sa=240"},
    {"LineSpacing", "\\sl360\\slmult1", "sl=360 slmult=1"},
    {"ExactLineSpacing", "\\sl-240", "sl=-240 slmult=0"},
    {"MultipleByLowByte", "\\slmult256", "slmult=0"},
    {"Centered", "\\qc", "align=2"},
    {"Justified", "\\qj", "align=3"},
    {"Distributed", "\\qd", "align=4"},
    {"Right", "\\qr", "align=1"},
    {"RightToLeft", "\\rtlpar", "bidi=2"},
    {"OutlineLevel", "\\outlinelevel0", "outline=1"},
    {"OutlineLevelDefault", "\\outlinelevel3\\outlinelevel", "outline=0"},
    {"OutlineLevelSaturates", "\\outlinelevel2147483647", "outline=2147483647"},
    {"PardResets", "\\outlinelevel3\\qc\\li5\\pard", "outline=0 align=0 li=0"},
    {"PageBreakBefore", "\\pagebb0", "pagebb=1"},
    {"Keep", "\\keep\\keepn", "keep=1 keepn=1"},
    {"WidowControlOn", "\\widctlpar", "woc=1"},
    {"WidowControlOff", "\\nowidctlpar", "woc=2"},
    {"Background", "\\cbpat1", "color=FFFF0000"},
    {"BackgroundBlackIsNone", "\\cbpat2", "color=00000000"},
    {"BackgroundOutOfTable", "\\cbpat1\\cbpat9", "color=FFFF0000"},
    {"ShadingOnWhite", "\\shading5000", "color=FF7F7F7F shading=0"},
    {"ShadingWithPattern", "\\cfpat3\\shading5000", "color=FF7FFF7F shading=0"},
    {"ShadingAboveFullIsFull", "\\cbpat1\\shading20000", "color=FF000000 shading=0"},
    {"NoShadingKeepsColour", "\\cbpat1\\shading0", "color=FFFF0000"},
    {"BottomBorder", "\\brdrb\\brdrs", "borderB=1/6350/FF000000/0 hasborder=1"},
    {"BorderWidth", "\\brdrb\\brdrs\\brdrw30", "borderB=1/19050/FF000000/0"},
    {"BorderWidthSaturates", "\\brdrb\\brdrs\\brdrw2147483647", "borderB=1/2147483647/FF000000/0"},
    {"BorderColourAndSpace", "\\brdrl\\brdrs\\brdrcf1\\brsp20", "borderL=1/6350/FFFF0000/20"},
    {"BorderColourOutOfTable", "\\brdrl\\brdrs\\brdrcf9", "borderL=1/6350/FF000000/0"},
    {"Box", "\\box\\brdrdb",
     "borderL=4/6350/FF000000/0 borderT=4/6350/FF000000/0 borderR=4/6350/FF000000/0 "
     "borderB=4/6350/FF000000/0"},
    {"BoxValues", "\\box\\brdrs\\brdrw10\\brsp5", "borderL=1/6350/FF000000/5 borderB=1/6350/FF000000/5"},
    {"SecondKindForSameSide", "\\brdrt\\brdrs\\brdrdb",
     "borderL=4/6350/FF000000/0 borderT=4/6350/FF000000/0 borderR=4/6350/FF000000/0 "
     "borderB=4/6350/FF000000/0"},
    {"NoneBorderIsNoBorder", "\\brdrb\\brdrnone", "borderB=0/0/FF000000/0 hasborder=0"},
    {"Tabs", "\\tqc\\tx720\\tx1440", "tabs=720:2:0,1440:0:0"},
    {"TabLeaders", "\\tldot\\tx500\\tlth\\tqdec\\tx900", "tabs=500:0:1,900:3:4"},
    {"ListTab", "\\tqr\\tx2000\\jclisttab\\tx720", "tabs=2000:1:0 markertab=720"},
    {"FirstListTabWins", "\\jclisttab\\tx300\\jclisttab\\tx600", "tabs= markertab=300"},
    {"TabWordsAfterFinalize", "\\tx720 a\\b\\tqr\\tx1440", "tabs=720:0:0,1440:1:0"},
    {"ParagraphStyle", "\\s1", "style=1 outline=1"},
    {"UnknownParagraphStyle", "\\s1\\s9", "style=-1"},
};

INSTANTIATE_TEST_SUITE_P(Words, RTFParserParaWords, ::testing::ValuesIn(KParaCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// \page reports its own event between the two runs, and \spltpgpar before it sets pagebreakpara on
// the paragraph.
TEST(RTFParserParagraph, PageBreak)
{
    EXPECT_EQ(RTFRead("{\\rtf1 a\\page b}").Log, "text \"a\" para | pagebreak | text \"b\" cont");
    EXPECT_EQ(MissingWords(ReadWords("\\page").Para, "pagebreakpara=0"), "");
    EXPECT_EQ(MissingWords(ReadWords("\\spltpgpar\\page").Para, "pagebreakpara=1"), "");
}

// The third tab, added with no values, is dropped, and the list tab goes to the marker tab
// position. A second Finalize finds the tabs ready and leaves them unchanged.
TEST(RTFParserParagraph, FinalizeTwiceLeavesTabs)
{
    TRDRTFParaProperties P;
    P.Tabs().AddNew().FPositionTW = 2000;
    P.Tabs().Last().FAlign = rtf_tab_Right;
    P.Tabs().AddNew().FPositionTW = 720;
    P.Tabs().Last().FIsListTab = true;
    P.Tabs().AddNew();
    P.Finalize();
    const std::string Once = Describe(P);
    P.Finalize();
    EXPECT_EQ(Describe(P), Once);
    EXPECT_EQ(MissingWords(Once, "tabs=2000:1:0 markertab=720 tabsready=1"), "");
}

class RTFParserSectionWords : public ::testing::TestWithParam<TWordCase>
{};

TEST_P(RTFParserSectionWords, LeaveSectionProperties)
{
    const TCapture C = ReadWords(GetParam().Words);
    EXPECT_EQ(MissingWords(C.Sect, GetParam().Expected), "") << C.Sect;
}

// \titlepg turns on whatever its parameter, \sectd brings back the defaults, and \cols with no
// parameter gives one column.
const TWordCase KSectionCases[] = {
    {"Defaults", "", "cols=1 sbk=4 pgnx=720 pgny=720 pgntype=1 headery=720 footery=720 titlepg=0"},
    {"Columns", "\\cols2", "cols=2"},
    {"ColumnsDefault", "\\cols3\\cols", "cols=1"},
    {"BreakOdd", "\\sbkodd", "sbk=3"},
    {"BreakNone", "\\sbknone", "sbk=0"},
    {"PageNumberPlace", "\\pgnx100\\pgny200", "pgnx=100 pgny=200"},
    {"PageNumberRoman", "\\pgnucrm", "pgntype=6"},
    {"PageNumberDash", "\\pgnid", "pgntype=2"},
    {"HeaderFooterDistance", "\\headery300\\footery400", "headery=300 footery=400"},
    {"HeaderDistanceDefault", "\\headery300\\headery", "headery=720"},
    {"TitlePageWhateverParameter", "\\titlepg0", "titlepg=1"},
    {"SectdResets", "\\cols2\\titlepg\\sectd", "cols=1 titlepg=0"},
};

INSTANTIATE_TEST_SUITE_P(Words, RTFParserSectionWords, ::testing::ValuesIn(KSectionCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Uses a bare reader with no handlers and RTF without the shared header; the space before "x" ends
// the last word. WidowControl, when given, receives the reader's widow and orphan setting.
std::string DocAfter(const QByteArray& Words, bool* WidowControl = nullptr)
{
    TRDRTFReader Reader;
    QByteArray Rtf = "{\\rtf1" + Words + " x}";
    QBuffer Buffer(&Rtf);
    Buffer.open(QIODevice::ReadOnly);
    EXPECT_TRUE(Reader.ReadFromStream(&Buffer));
    if (WidowControl)
        *WidowControl = Reader.WidowOrphanControl();
    return Describe(Reader.DocProps());
}

// \viewzk5 is out of range and keeps the earlier 1, while \viewzk257 gives 1, its low byte. Widow
// control is off by default, and \widowctrl turns it on even with parameter 0.
TEST(RTFParserDocument, Words)
{
    const struct
    {
        QByteArray Words;
        std::string Expected;
    } Cases[] = {
        {"", "paperw=12240 paperh=15840 margl=1800 margr=1800 margt=1440 margb=1440 pgnstart=1 viewscale=100 "
             "zoom=0 "
             "ftn=0 aftn=3"},
        {"\\paperw11906\\paperh16838", "paperw=11906 paperh=16838"},
        {"\\paperw100\\paperw\\paperh100\\paperh", "paperw=12240 paperh=15840"},
        {"\\margl1000\\margr1100\\margt900\\margb800", "margl=1000 margr=1100 margt=900 margb=800"},
        {"\\margl1000\\margl", "margl=1800"},
        {"\\pgnstart3\\facingp\\margmirror\\landscape", "pgnstart=3 facing=1 mirror=1 landscape=1"},
        {"\\viewscale150\\viewzk2", "viewscale=150 zoom=2"},
        {"\\viewzk1\\viewzk5", "zoom=1"},
        {"\\viewzk257", "zoom=1"},
        {"\\sftnrstpg", "ftnrestart=1"},
        {"\\sftnrstpg\\sftnrstcont", "ftnrestart=0"},
        {"\\sftnnauc\\saftnnrlc", "ftn=2 aftn=3"},
        {"\\sftnnruc\\saftnnar", "ftn=4 aftn=0"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(MissingWords(DocAfter(Case.Words), Case.Expected), "") << Case.Words.constData();
    bool Widow = true;
    DocAfter("", &Widow);
    EXPECT_FALSE(Widow);
    DocAfter("\\widowctrl0", &Widow);
    EXPECT_TRUE(Widow);
}

// \ftnalt does nothing in body text, but inside \footnote it marks the note as an endnote. \chftn
// reports a note character event and splits the runs; with OnNote cleared the word is dropped and
// the text stays one run.
TEST(RTFParserNotes, NoteWords)
{
    EXPECT_EQ(RTFRead("{\\rtf1 a\\ftnalt b}").Log, "text \"ab\" para");
    EXPECT_EQ(RTFRead("{\\rtf1 a{\\footnote\\ftnalt b}}").Log,
              "text \"a\" para | note start cont | note endnote para | text \"b\" para | note end cont");
    EXPECT_EQ(RTFRead("{\\rtf1 a\\chftn b}").Log, "text \"a\" para | note char cont | text \"b\" cont");
    EXPECT_EQ(RTFRead("{\\rtf1 a\\chftn b}", true,
                      [](TRDRTFReader& Reader, TRTFRecorder&) { Reader.OnNote = nullptr; })
                  .Log,
              "text \"ab\" para");
}

} // namespace
