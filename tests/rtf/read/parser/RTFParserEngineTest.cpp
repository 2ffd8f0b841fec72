// The parser's engine: groups, error codes, keyword and parameter forms, the
// input stream, progress and reuse of a reader.
#include "RTFParserRecorder.h"

#include "rtf/read/parser/RDRTFControlWords.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One engine case: Log is the recorder's events joined with " | ", and Code defaults to rtf_ec_OK
// so most rows leave it out.
struct TLogCase
{
    const char* Name;
    QByteArray Rtf;
    std::string Log;
    TRDRTFErrorCode Code = rtf_ec_OK;
};

// gtest prints a parameter through this on failure; printing only the name keeps raw input bytes,
// such as the zero byte in ZeroByteFlushes, out of the output.
void PrintTo(const TLogCase& Case, std::ostream* Os)
{
    *Os << Case.Name;
}

class RTFParserEngine : public ::testing::TestWithParam<TLogCase>
{};

TEST_P(RTFParserEngine, EventLogAndErrorCode)
{
    const TLogCase& Case = GetParam();
    const TRTFReadResult Result = RTFRead(Case.Rtf);
    EXPECT_EQ(Result.Log, Case.Log);
    // Comparing the codes through RDRTFErrorCodeName makes a mismatch print names instead of bare
    // enum values.
    EXPECT_EQ(RDRTFErrorCodeName(Result.Code), RDRTFErrorCodeName(Case.Code));
}

// Truncated input still delivers the pending text as a paragraph before rtf_ec_UnmatchedBrace. The
// reader stops once the outermost group closes, so trailing bytes and a second closing brace are
// never seen, while a lone "}" underflows the stack. A hex escape may span a line end but not a
// group or a backslash. \bin hides the braces it covers, even inside a skipped group, and a zero
// byte splits a run. That row's QByteArray is given its length, 13, so the zero byte stays in the
// data.
const TLogCase KEngineCases[] = {
    {"EmptyStream", "", "", rtf_ec_OK},
    {"BytesAfterFinalBraceNotRead", "{\\rtf1 a}b{", "text \"a\" para"},
    {"TruncatedDeliversLastText", "{\\rtf1 a", "text \"a\" para", rtf_ec_UnmatchedBrace},
    {"TruncatedDeliversUnicodeRun", "{\\rtf1 \\u945?", "utext \"\\u03B1\" para", rtf_ec_UnmatchedBrace},
    {"TruncatedInsideSkippedGroup", "{\\rtf1 ab{\\*\\foo x", "text \"ab\" para", rtf_ec_UnmatchedBrace},
    {"BraceAtTopLevel", "}", "", rtf_ec_StackUnderflow},
    {"ClosingBraceTwice", "{\\rtf1 a}}", "text \"a\" para"},
    {"InvalidHexDigit", "{\\rtf1 \\'4g}", "", rtf_ec_InvalidHex},
    {"HexDigitsAcrossLineEnd", "{\\rtf1 \\'4\r\n1}", "text \"A\" para"},
    {"HexEscapeCutByGroup", "{\\rtf1 x\\'4{y}1}", "text \"x\" para", rtf_ec_InvalidHex},
    {"HexEscapeCutByBackslash", "{\\rtf1 \\'4\\par 1}", "", rtf_ec_InvalidHex},
    {"BackslashAtEnd", "{\\rtf1 a\\", "text \"a\" para", rtf_ec_EndOfFile},
    {"ParagraphsAndEmptyParagraph", "{\\rtf1 a\\par\\par b}",
     "text \"a\" para | text \"\" para | text \"b\" para"},
    {"LineBreak", "{\\rtf1 a\\line b}", "text \"a\" para | text \"b\" line"},
    {"SectIsParagraphEnd", "{\\rtf1 a\\sect b}", "text \"a\" para | text \"b\" para"},
    {"EscapedLineEndIsParagraphEnd", "{\\rtf1 a\\\nb\\\rc}",
     "text \"a\" para | text \"b\" para | text \"c\" para"},
    {"LineEndsIgnored", "{\\rtf1 a\r\nb}", "text \"ab\" para"},
    {"GroupEndFlushes", "{\\rtf1 a{b}c}", "text \"ab\" para | text \"c\" cont"},
    {"CharacterWordFlushes", "{\\rtf1 a\\b b\\b0 c}", "text \"a\" para | text \"b\" cont | text \"c\" cont"},
    {"EscapedSymbols", "{\\rtf1 \\{\\}\\\\}", "text \"{}\\x5C\" para"},
    {"BinaryDataHidesBraces", "{\\rtf1 \\bin5 {}}}ab}", "text \"{}}}ab\" para"},
    {"BinaryZeroLengthDoesNothing", "{\\rtf1 \\bin0 a}", "text \"a\" para"},
    {"BinaryInSkippedGroup", "{\\rtf1 {\\*\\foo \\bin2 }}}a}", "text \"a\" para"},
    {"ZeroByteFlushes", QByteArray("{\\rtf1 ab\0cd}", 13), "text \"ab\" para | text \"cd\" cont"},
};

// The row's Name is used as the test name suffix.
INSTANTIATE_TEST_SUITE_P(Cases, RTFParserEngine, ::testing::ValuesIn(KEngineCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

const TLogCase KEywordCases[] = {
    {"ParameterEndsAtLetter", "{\\rtf1\\fs20x}", "text \"x\" para"},
    {"SpaceDelimiterConsumed", "{\\rtf1\\fs20 x}", "text \"x\" para"},
    {"OnlyOneSpaceConsumed", "{\\rtf1\\fs20  x}", "text \" x\" para"},
    {"WordFollowedByLetterIsUnknown", "{\\rtf1 a\\parx b}", "text \"ab\" para"},
    {"MinusWithoutDigitsConsumed", "{\\rtf1 a\\tab-b}", "text \"a\\x09b\" para"},
    {"StarredUnknownGroupSkipped", "{\\rtf1 a{\\*\\unknown hidden}b}", "text \"ab\" para"},
    {"UnknownGroupWithoutStarIsText", "{\\rtf1 a{\\unknown shown}b}",
     "text \"ashown\" para | text \"b\" cont"},
    {"StarBeforeKnownWordIsHarmless", "{\\rtf1 a{\\*\\b x}}", "text \"a\" para | text \"x\" cont"},
    {"UnicodeSkipsFallback", "{\\rtf1 \\u8364?}", "utext \"\\u20AC\" para"},
    {"ParameterBeyondInt32IsZero", "{\\rtf1\\uc3000000000 \\u8364 ab}",
     "utext \"\\u20AC\" para | text \"ab\" cont"},
    {"NegativeBeyondInt32IsZero", "{\\rtf1\\uc-3000000000 \\u8364 ab}",
     "utext \"\\u20AC\" para | text \"ab\" cont"},
    {"TenDigitsAreRead", "{\\rtf1\\uc0000000002\\u8364 abc}", "utext \"\\u20AC\" para | text \"c\" cont"},
    {"ElevenDigitsGiveZero", "{\\rtf1\\uc00000000002\\u8364 abc}",
     "utext \"\\u20AC\" para | text \"abc\" cont"},
    {"OverlongKeywordIsUnknown", "{\\rtf1 a\\aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaapar b}",
     "text \"ab\" para"},
    {"ControlSymbolTilde", "{\\rtf1 a\\~b}", "text \"a\" para | utext \"\\u00A0\" cont | text \"b\" cont"},
    {"KeywordAtEndOfInput", "{\\rtf1 a\\par", "text \"a\" para", rtf_ec_UnmatchedBrace},
};

// Same fixture and test as the engine cases, under a second instance name.
INSTANTIATE_TEST_SUITE_P(Keywords, RTFParserEngine, ::testing::ValuesIn(KEywordCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// KMaxGroupDepth counts the outermost brace: Limit nested groups read cleanly, and one more gives
// rtf_ec_StackOverflow.
TEST(RTFParserEngineStack, DepthLimit)
{
    const int Limit = TRDRTFReader::KMaxGroupDepth;
    // Limit opening braces, one character, then Limit closing braces, so the nesting is exactly
    // Limit deep.
    QByteArray Deep = QByteArray(Limit, '{') + "x" + QByteArray(Limit, '}');
    EXPECT_EQ(RTFRead(Deep).Code, rtf_ec_OK);
    QByteArray TooDeep = QByteArray(Limit + 1, '{') + "x" + QByteArray(Limit + 1, '}');
    EXPECT_EQ(RTFRead(TooDeep).Code, rtf_ec_StackOverflow);
}

// With ProcessFinalPar the paragraph opened by the last \par is reported as an empty one; by
// default it is not reported.
TEST(RTFParserEngineStack, ProcessFinalPar)
{
    auto WithFinalPar = [](TRDRTFReader& Reader, TRTFRecorder&) { Reader.ProcessFinalPar = true; };
    EXPECT_EQ(RTFRead("{\\rtf1 a\\par}", true, WithFinalPar).Log, "text \"a\" para | text \"\" para");
    EXPECT_EQ(RTFRead("{\\rtf1 a\\par}").Log, "text \"a\" para");
}

// Clearing Quiet lets endparsing through; the inner group closing must not raise it, only the
// outermost one, and only once.
TEST(RTFParserEngineStack, EndParsingOnceWhenOutermostGroupCloses)
{
    const TRTFReadResult Result =
        RTFRead("{\\rtf1 a{b}}", true, [](TRDRTFReader&, TRTFRecorder& Rec) { Rec.Quiet.clear(); });
    EXPECT_EQ(Result.Log, "text \"ab\" para | endparsing");
}

// The hook replaces an unknown word with its own text, and DoDefault false stops \par from ending
// the paragraph, so all the text lands in one run.
TEST(RTFParserEngineKeywords, TranslateKeywordHook)
{
    const TRTFReadResult Result =
        RTFRead("{\\rtf1 a\\mine b\\par c}", false, [](TRDRTFReader& Reader, TRTFRecorder&) {
            Reader.OnTranslateKeyword = [](TCustomRDMSWordReader*, const TRDAnsiString& Keyword, int32_t,
                                           bool, TRDAnsiString& Text, bool& DoDefault) {
                if (Keyword == "mine")
                    Text = "XY";
                if (Keyword == "par")
                    DoDefault = false;
            };
        });
    EXPECT_EQ(Result.Log, "text \"aXYbc\" para");
}

// A control word that the end of a read block cuts in two reads as one that lies whole in a block.
TEST(RTFParserEngineKeywords, WordsAcrossTheEndOfAReadBlock)
{
    const QByteArray Words = "\\uc1\\u8364?x\\'e9\\insrsid12345678 y\\u-3913?\\tab z\\par}";
    const QByteArray Head = "{\\rtf1 ";
    // Padding 'a's between the header and the words shift where the words fall in the input.
    const auto Read = [&](int Padding) { return RTFRead(Head + QByteArray(Padding, 'a') + Words); };
    const TRTFReadResult Whole = Read(0);
    ASSERT_EQ(Whole.Code, rtf_ec_OK);
    // The first mark is the paragraph's start; the padding comes after it.
    ASSERT_EQ(Whole.Text, QString::fromUtf16(u"\n\u20ACx\u00E9y\uF0B7\tz"));
    // Padding runs from the value that makes the words end exactly at byte 4096 to the one that
    // makes them start there. In between, every byte of Words takes a turn at the block's end.
    constexpr int KBlock = 4096;
    for (int Padding = KBlock - int(Head.size() + Words.size()); Padding <= KBlock - int(Head.size());
         ++Padding) {
        const TRTFReadResult Cut = Read(Padding);
        EXPECT_EQ(Cut.Code, rtf_ec_OK) << Padding;
        // The cut read must match the whole one with the padding spliced in after the paragraph
        // mark.
        EXPECT_EQ(Cut.Text, Whole.Text.left(1) + QString(Padding, u'a') + Whole.Text.mid(1)) << Padding;
    }
}

// Every entry looked up by its own keyword must come back to an entry with the same keyword. A
// near miss such as "parx" and the empty word find nothing, and two entries' default values are
// pinned.
TEST(RTFParserEngineKeywords, TableIsSortedAndComplete)
{
    const auto& Table = RDRTFSymbols();
    // The entry count is fixed, so adding or removing a keyword means changing this number.
    ASSERT_EQ(Table.size(), 452u);
    for (size_t I = 0; I < Table.size(); ++I) {
        const int Found = RDRTFFindKeyword(Table[I].Keyword);
        ASSERT_GE(Found, 0) << Table[I].Keyword;
        EXPECT_EQ(Table[static_cast<size_t>(Found)].Keyword, Table[I].Keyword);
    }
    EXPECT_EQ(RDRTFFindKeyword("parx"), -1);
    EXPECT_EQ(RDRTFFindKeyword(""), -1);
    EXPECT_EQ(Table[static_cast<size_t>(RDRTFFindKeyword("paperh"))].DefValue, 15840);
    EXPECT_EQ(Table[static_cast<size_t>(RDRTFFindKeyword("listname"))].DefValue, 1);
}

// ---- the input stream ------------------------------------------------------------

// A device that hands out at most one byte per read, as a pipe may.
class TTrickleDevice : public QIODevice
{
public:
    // StopAfter -1 means the device never fails; otherwise readData returns -1 once StopAfter
    // bytes have been handed out.
    explicit TTrickleDevice(QByteArray Data, qint64 StopAfter = -1)
        : FData(std::move(Data)), FStopAfter(StopAfter)
    {}
    // Reporting a sequential device makes it behave like a pipe rather than a seekable file.
    bool isSequential() const override { return true; }

protected:
    // Order of checks: failure after StopAfter bytes wins over end of data, which returns 0;
    // otherwise exactly one byte is copied.
    qint64 readData(char* Data, qint64 MaxSize) override
    {
        if (FStopAfter >= 0 && FPos >= FStopAfter)
            return -1;
        if (FPos >= FData.size() || MaxSize <= 0)
            return 0;
        Data[0] = FData[FPos++];
        return 1;
    }
    // The device is read-only; every write fails.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray FData;
    qint64 FPos = 0;
    qint64 FStopAfter;
};

// A recorder built directly logs endparsing, which RTFRead's log leaves out, so it is appended to
// the expected events.
TEST(RTFParserEngineStream, ShortReadsGiveTheSameEvents)
{
    const QByteArray Rtf = "{\\rtf1 ab\\par c\\'e9{\\b d}}";
    TRDRTFReader Reader;
    TRTFRecorder Recorder(Reader);
    TTrickleDevice Device(Rtf);
    Device.open(QIODevice::ReadOnly);
    EXPECT_TRUE(Reader.ReadFromStream(&Device));
    EXPECT_EQ(Recorder.Joined(), RTFRead(Rtf).Log + " | endparsing");
}

// Whole word-processor files from the corpus directory are each read one byte at a time and
// compared with a normal read.
TEST(RTFParserEngineStream, WordProcessorFilesSameInOneByteReads)
{
    // Runs of plain text are taken from the buffer in blocks; a device that
    // gives one byte at a time cuts every run at each byte.
    const QStringList Files =
        QDir(QStringLiteral(BRIVONE_CORPUS_DIR "/pandoc")).entryList({QStringLiteral("*.rtf")});
    ASSERT_FALSE(Files.isEmpty());
    for (const QString& File : Files) {
        QFile Input(QStringLiteral(BRIVONE_CORPUS_DIR "/pandoc/") + File);
        ASSERT_TRUE(Input.open(QIODevice::ReadOnly));
        const QByteArray Rtf = Input.readAll();
        TRDRTFReader Reader;
        TRTFRecorder Recorder(Reader);
        // Progress is quieted along with endparsing so that only content events are compared
        // between the two reads.
        Recorder.Quiet = {"endparsing", "progress"};
        TTrickleDevice Device(Rtf);
        Device.open(QIODevice::ReadOnly);
        Reader.ReadFromStream(&Device);
        EXPECT_EQ(Recorder.Joined(), RTFRead(Rtf).Log) << File.toStdString();
    }
}

// StopAfter 9 lets exactly "{\rtf1 ab" through. The failed device ends the read like a cut-off
// file, giving rtf_ec_UnmatchedBrace after the pending "ab" is delivered.
TEST(RTFParserEngineStream, FailingDeviceEndsTheRead)
{
    TRDRTFReader Reader;
    TRTFRecorder Recorder(Reader);
    TTrickleDevice Device("{\\rtf1 abcdef}", 9);
    Device.open(QIODevice::ReadOnly);
    EXPECT_FALSE(Reader.ReadFromStream(&Device));
    EXPECT_EQ(Reader.ErrorCode(), rtf_ec_UnmatchedBrace);
    EXPECT_EQ(Recorder.Joined(), "text \"ab\" para");
}

TEST(RTFParserEngineStream, StartsAtTheStreamPosition)
{
    QByteArray Data = "junk{\\rtf1 a}";
    QBuffer Buffer(&Data);
    Buffer.open(QIODevice::ReadOnly);
    // Seeking past "junk" checks that the reader starts at the device's current position, not at
    // its start.
    Buffer.seek(4);
    TRDRTFReader Reader;
    TRTFRecorder Recorder(Reader);
    EXPECT_TRUE(Reader.ReadFromStream(&Buffer));
    EXPECT_EQ(Recorder.Lines.front(), "text \"a\" para");
}

TEST(RTFParserEngineStream, NullStreamIsEmpty)
{
    TRDRTFReader Reader;
    // A null stream reads as empty and succeeds.
    EXPECT_TRUE(Reader.ReadFromStream(nullptr));
}

TEST(RTFParserEngineStream, ReadFromFile)
{
    TRDRTFReader Reader;
    TRTFRecorder Recorder(Reader);
    // A missing file fails with rtf_ec_FileOpenError before any event. The same reader then reads
    // a real file, so a failed open does not block reuse.
    EXPECT_FALSE(Reader.ReadFromFile(QStringLiteral("/nonexistent/dir/missing.rtf")));
    EXPECT_EQ(Reader.ErrorCode(), rtf_ec_FileOpenError);
    EXPECT_TRUE(Recorder.Lines.empty());

    QTemporaryDir Dir;
    const QString Path = Dir.filePath(QStringLiteral("doc.rtf"));
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("{\\rtf1 file}");
    File.close();
    EXPECT_TRUE(Reader.ReadFromFile(Path));
    EXPECT_EQ(Recorder.Lines.front(), "text \"file\" para");
}

// ---- progress ------------------------------------------------------------------------

std::vector<std::string> ProgressLines(int Size)
{
    // Builds a stream of exactly Size bytes: the 7-byte header, Size - 8 letters and the closing
    // brace. For 20480 that is 7 + 20472 + 1.
    QByteArray Rtf = "{\\rtf1 ";
    Rtf += QByteArray(Size - Rtf.size() - 1, 'a');
    Rtf += '}';
    std::vector<std::string> Result;
    TRDRTFReader Reader;
    // Each report is logged as "stage:percent" with the stage's integer value.
    Reader.OnProgress = [&Result](TCustomRDMSWordReader*, TRDRTFProgressStage Stage, uint8_t Percent) {
        Result.push_back(std::to_string(int(Stage)) + ":" + std::to_string(Percent));
    };
    QBuffer Buffer(&Rtf);
    Buffer.open(QIODevice::ReadOnly);
    EXPECT_TRUE(Reader.ReadFromStream(&Buffer));
    return Result;
}

TEST(RTFParserEngineProgress, OnlyForLargeStreams)
{
    // 20480 bytes is the largest stream with no reports; one byte more gives only the start and
    // end reports.
    EXPECT_TRUE(ProgressLines(20480).empty());
    EXPECT_EQ(ProgressLines(20481), (std::vector<std::string>{"0:0", "2:0"}));
    // Running reports come once per 500 refills of 4096 bytes, when the
    // percentage changed.
    const std::vector<std::string> Big = ProgressLines(4096 * 1200);
    ASSERT_EQ(Big.size(), 4u);
    EXPECT_EQ(Big[0], "0:0");
    EXPECT_EQ(Big[1].substr(0, 2), "1:");
    EXPECT_EQ(Big[3], "2:0");
}

// ---- failures in handlers ---------------------------------------------------------------

TEST(RTFParserEngineHandlers, TextHandlerExceptionAborts)
{
    // An exception from the text handler ends the read with rtf_ec_Aborted.
    TRDRTFReader Reader;
    Reader.OnNewText = [](TCustomRDMSWordReader*, const TRDAnsiString&, TRDRTFPosition) {
        throw std::runtime_error("stop");
    };
    QByteArray Rtf = "{\\rtf1 a\\par b}";
    QBuffer Buffer(&Rtf);
    Buffer.open(QIODevice::ReadOnly);
    EXPECT_FALSE(Reader.ReadFromStream(&Buffer));
    EXPECT_EQ(Reader.ErrorCode(), rtf_ec_Aborted);
}

TEST(RTFParserEngineHandlers, OtherHandlerExceptionIsException)
{
    TRDRTFReader Reader;
    // A handler other than text, throwing even a non-std type, ends the read with rtf_ec_Exception
    // instead.
    Reader.OnBookmarkStart = [](TCustomRDMSWordReader*, const QString&) { throw 42; };
    QByteArray Rtf = "{\\rtf1 {\\*\\bkmkstart b}a}";
    QBuffer Buffer(&Rtf);
    Buffer.open(QIODevice::ReadOnly);
    EXPECT_FALSE(Reader.ReadFromStream(&Buffer));
    EXPECT_EQ(Reader.ErrorCode(), rtf_ec_Exception);
}

// ---- settings and reuse ---------------------------------------------------------------

TEST(RTFParserEngineSettings, PixelsPerInch)
{
    // A new reader has PixelsPerInch 0; Clear sets 96 only when it is still 0 and leaves a chosen
    // value such as 120 alone.
    TRDRTFReader Reader;
    EXPECT_EQ(Reader.PixelsPerInch, 0);
    EXPECT_EQ(Reader.ConvertHighlight, rtf_hl_FixedColors);
    EXPECT_TRUE(Reader.ExtractMetafileBitmaps);
    Reader.Clear();
    EXPECT_EQ(Reader.PixelsPerInch, 96);
    TRDRTFReader Other;
    Other.PixelsPerInch = 120;
    Other.Clear();
    EXPECT_EQ(Other.PixelsPerInch, 120);
}

TEST(RTFParserEngineSettings, ReaderReusedAfterFailedRead)
{
    // Each broken input leaves the reader in a different state: a skipped group, a hex escape,
    // binary data, a field after a header, or a colour table.
    const QByteArray Broken[] = {
        "{\\rtf1 a{\\*\\foo x",              // ends in a skipped group
        "{\\rtf1 \\'4",                      // ends inside a hex escape
        "{\\rtf1 \\bin100 ab",               // ends inside binary data
        "{\\rtf1 {\\header h}{\\*\\fldinst", // header read, ends in a field
        "{\\rtf1{\\colortbl;\\red9;",        // ends inside the colour table
    };
    for (const QByteArray& First : Broken) {
        TRDRTFReader Reader;
        TRTFRecorder Recorder(Reader);
        Recorder.Quiet = {"endparsing"};
        QByteArray Data = First;
        QBuffer B1(&Data);
        B1.open(QIODevice::ReadOnly);
        EXPECT_FALSE(Reader.ReadFromStream(&B1)) << First.constData();
        // Lines are cleared so that only the second read's events are compared.
        Recorder.Lines.clear();
        QByteArray Good = "{\\rtf1{\\colortbl;\\red1;}{\\header h}b}";
        QBuffer B2(&Good);
        B2.open(QIODevice::ReadOnly);
        EXPECT_TRUE(Reader.ReadFromStream(&B2)) << First.constData();
        EXPECT_EQ(Recorder.Joined(), "hf 1 start | text \"h\" para | hf 1 end | text \"b\" para")
            << First.constData();
        // "{\colortbl;\red1;}" gives two entries, an empty one and red 1. A count of 2 shows that
        // none of the broken read's colours carried over.
        EXPECT_EQ(Reader.ColorTable().Count(), 2) << First.constData();
    }
}

} // namespace
