// Destinations: which groups are read, skipped or handed to their events.
#include "RTFParserRecorder.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// One parameterized case: its name, the RTF bytes to read and the expected event log.
struct TDestCase
{
    const char* Name;
    QByteArray Rtf;
    std::string Log;
};

// Lets gtest print just the case name when a case fails, instead of a byte dump of the struct.
void PrintTo(const TDestCase& Case, std::ostream* Os)
{
    *Os << Case.Name;
}

class RTFParserDest : public ::testing::TestWithParam<TDestCase>
{};

// Reads each case with RTFRead's defaults and compares the whole log, so an extra or missing event
// fails the case.
TEST_P(RTFParserDest, EventLog)
{
    const TRTFReadResult Result = RTFRead(GetParam().Rtf);
    EXPECT_EQ(Result.Code, rtf_ec_OK);
    EXPECT_EQ(Result.Log, GetParam().Log);
}

// Each log lists the events in order, separated by " | ". Text around a skipped group joins into
// one event: FootnoteInFootnoteSkipped reads b, drops the inner note and gives bc. Text read
// before a bookmark or field is reported before that event, as BookmarkFlushesText shows.
const TDestCase KDestCases[] = {
    {"SkippedDestinations", "{\\rtf1 a{\\comment c}{\\*\\generator g}{\\pntext 1.}{\\listtext 2.}b}",
     "text \"ab\" para"},
    {"Bookmark", "{\\rtf1{\\*\\bkmkstart bm\\'e91}a}", "bookmark \"bm\\u00E91\" | text \"a\" para"},
    {"BookmarkFlushesText", "{\\rtf1 x{\\*\\bkmkstart b}y}",
     "text \"x\" para | bookmark \"b\" | text \"y\" cont"},
    {"SecondHeaderSkipped", "{\\rtf1{\\header h1}{\\header h2}{\\headerr h3}x}",
     "hf 1 start | text \"h1\" para | hf 1 end | text \"x\" para"},
    {"HeaderKinds", "{\\rtf1{\\footerf f}{\\headerl l}x}",
     "hf 6 start | text \"f\" para | hf 6 end | hf 3 start | text \"l\" para | hf 3 end | text \"x\" para"},
    {"Footnote", "{\\rtf1 a{\\footnote b}c}",
     "text \"a\" para | note start cont | text \"b\" para | note end cont | text \"c\" cont"},
    {"FootnoteInFootnoteSkipped", "{\\rtf1 a{\\footnote b{\\footnote x}c}d}",
     "text \"a\" para | note start cont | text \"bc\" para | note end cont | text \"d\" cont"},
    {"FootnoteInHeaderSkipped", "{\\rtf1{\\header h{\\footnote x}}}",
     "hf 1 start | text \"h\" para | hf 1 end"},
    {"AuthorOutsideInfoSkipped", "{\\rtf1{\\author A}x}", "text \"x\" para"},
    {"ListNameOutsideListIsText", "{\\rtf1{\\listname n}x}", "text \"n\" para | text \"x\" cont"},
    {"UprReadsOnlyUnicodeAlternative", "{\\rtf1{\\upr{a}{\\*\\ud{b}}}c}",
     "text \"b\" para | text \"c\" cont"},
    {"UdOutsideUprSkipped", "{\\rtf1{\\*\\ud u}x}", "text \"x\" para"},
    {"StyleSheetWithHandler", "{\\rtf1{\\stylesheet{\\s0 Normal;}}x}", "stylesheet | text \"x\" para"},
    // The field is offered first; left to be inserted, its result is read as text.
    {"FieldResultIsText", "{\\rtf1{\\field{\\*\\fldinst{HYPERLINK \"u\"}}{\\fldrslt{pandoc}}}}",
     "field \"HYPERLINK \"u\"\" \"\" first | text \"pandoc\" para"},
    {"FieldFlushesText", "{\\rtf1 a{\\field{\\*\\fldinst X}{\\fldrslt b}}}",
     "text \"a\" para | field \"X\" \"\" first | text \"b\" cont"},
    {"InstructionOutsideFieldSkipped", "{\\rtf1 a{\\*\\fldinst PAGE}b}", "text \"ab\" para"},
    {"PicturesSkippedForNow", "{\\rtf1 a{\\pict\\pngblip 89504e47}b}", "text \"ab\" para"},
    {"NonShapePictureGroupIsRead", "{\\rtf1 {\\*\\shppict{\\pict 00}}{\\nonshppict x}}", "text \"x\" para"},
    {"ObjectResultIsText", "{\\rtf1{\\object\\objemb{\\*\\objdata 0102}{\\result r}}}", "text \"r\" para"},
    {"ListTablesSkipped", "{\\rtf1{\\*\\listtable{\\list{\\listlevel{\\leveltext \\'01\\u-3913 ?;}}}}x}",
     "text \"x\" para"},
    {"HtmlTagSkippedWithoutDeEncapsulation", "{\\rtf1\\fromhtml1 {\\*\\htmltag <p>}x}", "text \"x\" para"},
    {"NestedTablePropsAreRead", "{\\rtf1{\\*\\nesttableprops x}}", "text \"x\" para"},
};

// Tests are named after Name, so each Name must be a valid gtest name.
INSTANTIATE_TEST_SUITE_P(Cases, RTFParserDest, ::testing::ValuesIn(KDestCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// With no OnStyleSheet handler the style sheet group is skipped, so neither of its two styles
// enters StyleSheet().
TEST(RTFParserDestinations, StyleSheetSkippedWithoutHandler)
{
    TRDRTFReader Reader;
    QByteArray Rtf = "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1 heading 1;}}x}";
    QBuffer Buffer(&Rtf);
    Buffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(Reader.ReadFromStream(&Buffer));
    EXPECT_EQ(Reader.StyleSheet().Count(), 0);
}

TEST(RTFParserDestinations, HeaderNotSupportedIsSkipped)
{
    // The third argument adjusts the reader before reading; here the handler refuses the header,
    // so its text h is dropped and only x is logged.
    const TRTFReadResult Result =
        RTFRead("{\\rtf1{\\header h}x}", true, [](TRDRTFReader& Reader, TRTFRecorder&) {
            Reader.OnHeaderFooter = [](TCustomRDMSWordReader*, TRDRTFHeaderFooterType, bool,
                                       bool& Supported) { Supported = false; };
        });
    EXPECT_EQ(Result.Log, "text \"x\" para");
}

TEST(RTFParserDestinations, FootnoteWithoutHandlerSkipped)
{
    // Clearing OnNote drops the footnote body, and the text on either side joins into ac.
    const TRTFReadResult Result =
        RTFRead("{\\rtf1 a{\\footnote b}c}", true,
                [](TRDRTFReader& Reader, TRTFRecorder&) { Reader.OnNote = nullptr; });
    EXPECT_EQ(Result.Log, "text \"ac\" para");
}

TEST(RTFParserDestinations, InformationGroup)
{
    TRDRTFReader Reader;
    QByteArray Rtf = "{\\rtf1{\\info{\\title T\\'e9st}{\\author An\\u8364?}{\\doccomm c}{\\operator o}}x}";
    QBuffer Buffer(&Rtf);
    Buffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(Reader.ReadFromStream(&Buffer));
    EXPECT_EQ(Reader.DocProps().FTitle, QStringLiteral("T\u00E9st"));
    EXPECT_EQ(Reader.DocProps().FAuthor, QStringLiteral("An\u20AC"));
    EXPECT_EQ(Reader.DocProps().FComments, QStringLiteral("c"));
}

TEST(RTFParserDestinations, FieldCodeReachesTheResult)
{
    QString CodeSeen;
    RTFRead("{\\rtf1{\\field{\\*\\fldinst{HYPERLINK }{\"http://x\"}}{\\fldrslt{link}}}}", true,
            [&CodeSeen](TRDRTFReader& Reader, TRTFRecorder&) {
                // Replacing OnNewText reads the field code at the moment the result text arrives;
                // the instruction's two groups join into one code.
                Reader.OnNewText = [&CodeSeen, &Reader](TCustomRDMSWordReader*, const TRDAnsiString&,
                                                        TRDRTFPosition) {
                    CodeSeen = Reader.GetCurFieldCode();
                };
            });
    EXPECT_EQ(CodeSeen, QStringLiteral("HYPERLINK \"http://x\""));
}

TEST(RTFParserDestinations, DoubleByteFieldInstructionConvertedWhole)
{
    // Shift-JIS bytes of a field instruction in a charset 128 font: each pair is
    // one character and must not be split.
    QString CodeSeen;
    RTFRead("{\\rtf1{\\fonttbl{\\f1\\fcharset128 M;}}{\\field{\\*\\fldinst{\\f1 HYPERLINK "
            "\"\\'82\\'a0\\'82\\'a2\"}}"
            "{\\fldrslt{x}}}}",
            true, [&CodeSeen](TRDRTFReader& Reader, TRTFRecorder&) {
                Reader.OnNewText = [&CodeSeen, &Reader](TCustomRDMSWordReader*, const TRDAnsiString&,
                                                        TRDRTFPosition) {
                    CodeSeen = Reader.GetCurFieldCode();
                };
            });
    EXPECT_EQ(CodeSeen, QStringLiteral("HYPERLINK \"\u3042\u3044\""));
}

TEST(RTFParserDestinations, HtmlDeEncapsulation)
{
    // With EncapsulationType set to HTML, htmltag content becomes text and the \htmlrtf ...
    // \htmlrtf0 span is dropped; the default read does the reverse.
    auto Html = [](TRDRTFReader& Reader, TRTFRecorder&) { Reader.EncapsulationType = rtf_enc_HTML; };
    const QByteArray Rtf = "{\\rtf1\\fromhtml1 {\\*\\htmltag <p>}\\htmlrtf rtf only\\htmlrtf0 both}";
    EXPECT_EQ(RTFRead(Rtf, true, Html).Log, "text \"<p>\" para | text \"both\" cont");
    EXPECT_EQ(RTFRead(Rtf).Log, "text \"rtf onlyboth\" para");
}

} // namespace
