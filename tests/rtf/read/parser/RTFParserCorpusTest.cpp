// Word-processor documents: each reads to its end and gives the text that
// pandoc's reading of it holds.
#include "RTFParserRecorder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Every pandoc fixture sits here as a pair that shares one base name: Name.rtf is the file to read
// and Name.native holds pandoc's reading of it.
QString CorpusDir()
{
    return QStringLiteral(BRIVONE_CORPUS_DIR "/pandoc");
}

// The Str tokens of the body of a pandoc .native file (its metadata left
// out), with Haskell escapes decoded.
QStringList NativeStrings(const QByteArray& Native)
{
    QStringList Result;
    QString Text = QString::fromUtf8(Native);
    // Cuts the text at the first line that starts with two blanks and '[', where the body begins,
    // so Str tokens in the metadata before it are not collected.
    Text = Text.mid(Text.indexOf(QLatin1String("\n  [")));
    // Captures the quoted payload of each Str token; a backslash always takes the next character
    // with it, so an escaped quote does not end the match.
    static const QRegularExpression KStrToken(QStringLiteral("Str \"((?:[^\"\\\\]|\\\\.)*)\""));
    auto Matches = KStrToken.globalMatch(Text);
    while (Matches.hasNext()) {
        const QString Raw = Matches.next().captured(1);
        QString Decoded;
        for (qsizetype I = 0; I < Raw.size(); ++I) {
            if (Raw[I] != QLatin1Char('\\') || I + 1 >= Raw.size()) {
                Decoded += Raw[I];
                continue;
            }
            const QChar Next = Raw[++I];
            // A decimal escape takes every digit that follows: \65\&1 reads code 65, the & escape
            // then ends it, and 1 stays a character; without \& the digits would read as 651.
            if (Next.isDigit()) {
                uint Code = 0;
                while (I < Raw.size() && Raw[I].isDigit())
                    Code = Code * 10 + uint(Raw[I++].digitValue());
                --I;
                Decoded += QString::fromUcs4(reinterpret_cast<const char32_t*>(&Code), 1);
            } else if (Next == QLatin1Char('n')) {
                Decoded += QLatin1Char('\n');
            } else if (Next == QLatin1Char('t')) {
                Decoded += QLatin1Char('\t');
            } else if (Next != QLatin1Char('&')) {
                Decoded += Next;
            }
        }
        Result << Decoded;
    }
    return Result;
}

QString WithoutWhitespace(QString Text)
{
    // Removing every whitespace character means only the order of the visible characters is
    // compared, not paragraph breaks, blanks or line ends.
    Text.remove(QRegularExpression(QStringLiteral("\\s")));
    return Text;
}

struct TCorpusCase
{
    const char* File;
    // Text pandoc makes up that is no text of the document (alternative texts).
    const char* NotInDocument;
};

class RTFParserCorpus : public ::testing::TestWithParam<TCorpusCase>
{};

TEST_P(RTFParserCorpus, ReadsToTheEndWithPandocsText)
{
    const QString Base = CorpusDir() + QLatin1Char('/') + QLatin1String(GetParam().File);
    QFile Rtf(Base + QStringLiteral(".rtf"));
    QFile Native(Base + QStringLiteral(".native"));
    ASSERT_TRUE(Rtf.open(QIODevice::ReadOnly)) << Base.toStdString();
    ASSERT_TRUE(Native.open(QIODevice::ReadOnly));
    const TRTFReadResult Result = RTFRead(Rtf.readAll());
    EXPECT_EQ(RDRTFErrorCodeName(Result.Code), RDRTFErrorCodeName(rtf_ec_OK));
    QString Expected = NativeStrings(Native.readAll()).join(QString());
    Expected.remove(QLatin1String(GetParam().NotInDocument));
    // Letter case is formatting here (pandoc upper-cases \caps text).
    EXPECT_EQ(WithoutWhitespace(Result.Text).toLower().toStdString(),
              WithoutWhitespace(Expected).toLower().toStdString());
}

// One case per fixture pair; the suite names each test after File, so File must be a valid gtest
// name such as table_simple.
const TCorpusCase KCorpusCases[] = {
    {"accent", ""},       {"bookmark", ""},
    {"footnote", ""},     {"formatting", ""},
    {"heading", ""},      {"image", "image"},
    {"link", ""},         {"list_complex", ""},
    {"list_legacy", ""},  {"list_multiparagraph", ""},
    {"list_simple", ""},  {"table_error_codes", ""},
    {"table_nested", ""}, {"table_nested_malformed_itap", ""},
    {"table_simple", ""}, {"unicode", ""},
};

INSTANTIATE_TEST_SUITE_P(Pandoc, RTFParserCorpus, ::testing::ValuesIn(KCorpusCases),
                         [](const auto& Info) { return std::string(Info.param.File); });

TEST(RTFParserCorpusFiles, EveryFixtureIsListed)
{
    // Only counts are compared: a new .rtf without an entry here fails, but a renamed file that
    // keeps the count does not.
    const QStringList Files = QDir(CorpusDir()).entryList({QStringLiteral("*.rtf")}, QDir::Files);
    EXPECT_EQ(Files.size(), qsizetype(std::size(KCorpusCases)));
}

} // namespace

// ---- formatting of selected runs --------------------------------------------------------

#include "RTFParserDescribe.h"

namespace {

struct TRun
{
    QString Text;
    std::string Char;
    std::string Para;
    TRDRTFPosition Position;
};

// Runs joined into paragraphs; each keeps the properties of its last run.
std::vector<TRun> Paragraphs(const std::vector<TRun>& Runs)
{
    std::vector<TRun> Result;
    for (const TRun& Run : Runs) {
        // The first run always opens a paragraph, and so does each run reported at rtf_ts_NewPara;
        // e.g. runs Head (new paragraph) then ing 1 merge into Heading 1.
        if (Result.empty() || Run.Position == rtf_ts_NewPara) {
            Result.push_back(Run);
        } else {
            Result.back().Text += Run.Text;
            Result.back().Char = Run.Char;
            Result.back().Para = Run.Para;
        }
    }
    return Result;
}

// Reads one fixture from the corpus directory with a reader of its own and records one TRun per
// text event, in order.
std::vector<TRun> ReadRuns(const QString& File)
{
    QFile Rtf(CorpusDir() + QLatin1Char('/') + File);
    // EXPECT rather than ASSERT, because gtest's fatal assertions work only in functions returning
    // void; a failed open leaves Data empty.
    EXPECT_TRUE(Rtf.open(QIODevice::ReadOnly));
    QByteArray Data = Rtf.readAll();
    std::vector<TRun> Runs;
    TRDRTFReader Reader;
    // An empty handler is enough to make the reader read the style sheet instead of skipping it,
    // as StyleSheetSkippedWithoutHandler shows.
    Reader.OnStyleSheet = [](TCustomRDMSWordReader*) {};
    Reader.OnNewText = [&](TCustomRDMSWordReader*, const TRDAnsiString& Text, TRDRTFPosition Position) {
        // Ansi text is converted with the code page current at the event, and both property
        // snapshots are taken at that same moment.
        Runs.push_back({Reader.AnsiToUnicode(Text, Reader.GetCurrentCodePage()),
                        Describe(Reader.CurCharProps()), Describe(Reader.CurParaProps()), Position});
    };
    Reader.OnNewUnicodeText = [&](TCustomRDMSWordReader*, const QString& Text, TRDRTFPosition Position) {
        Runs.push_back({Text, Describe(Reader.CurCharProps()), Describe(Reader.CurParaProps()), Position});
    };
    QBuffer Buffer(&Data);
    Buffer.open(QIODevice::ReadOnly);
    EXPECT_TRUE(Reader.ReadFromStream(&Buffer));
    return Runs;
}

// The description of the first run whose text is Text (blanks trimmed).
const TRun* FindRun(const std::vector<TRun>& Runs, const QString& Text)
{
    // Returns a pointer into Runs that stays valid only while that vector lives; text split over
    // several runs matches only after they are joined, as Paragraphs does.
    for (const TRun& Run : Runs)
        if (Run.Text.trimmed() == Text)
            return &Run;
    return nullptr;
}

TEST(RTFParserCorpusFormatting, WordDocumentRuns)
{
    const std::vector<TRun> Runs = ReadRuns(QStringLiteral("formatting.rtf"));
    const struct
    {
        const char* Text;
        const char* Char;
    } Cases[] = {
        {"bold", "bold=1 italic=0"},   {"italics", "italic=1 bold=0"}, {"and italics", "bold=1 italic=1"},
        {"underlined", "ul=1 bold=0"}, {"strikeout", "strike=1"},      {"superscript", "script=2"},
        {"subscript", "script=1"},     {"formatting", "caps=1"},       {"secret", "hidden=1"},
    };
    // MissingWords returns the expected words absent from the run's description, so "" means all
    // of them match; e.g. and italics needs both bold=1 and italic=1.
    for (const auto& Case : Cases) {
        const TRun* Run = FindRun(Runs, QString::fromLatin1(Case.Text));
        ASSERT_NE(Run, nullptr) << Case.Text;
        EXPECT_EQ(MissingWords(Run->Char, Case.Char), "") << Case.Text << ": " << Run->Char;
    }
}

TEST(RTFParserCorpusFormatting, HeadingStyles)
{
    // Runs are joined first so that a heading read in several pieces is still found whole.
    const std::vector<TRun> Runs = Paragraphs(ReadRuns(QStringLiteral("heading.rtf")));
    const struct
    {
        const char* Text;
        const char* Para;
    } Cases[] = {
        {"Heading 1", "outline=1"},
        {"Heading 2", "outline=2"},
        {"Heading 3", "outline=3"},
        {"Paragraph", "outline=0"},
    };
    for (const auto& Case : Cases) {
        const TRun* Run = FindRun(Runs, QString::fromLatin1(Case.Text));
        ASSERT_NE(Run, nullptr) << Case.Text;
        EXPECT_EQ(MissingWords(Run->Para, Case.Para), "") << Case.Text << ": " << Run->Para;
    }
}

TEST(RTFParserCorpusFormatting, OwnFixturesReadToTheEnd)
{
    const QStringList Files =
        QDir(QStringLiteral(BRIVONE_TEST_DATA "/rtf/read")).entryList({QStringLiteral("*.rtf")}, QDir::Files);
    // Guards against a wrong or empty directory, which would otherwise let the loop pass without
    // checking anything.
    EXPECT_FALSE(Files.isEmpty());
    for (const QString& File : Files) {
        QFile Rtf(QStringLiteral(BRIVONE_TEST_DATA "/rtf/read/") + File);
        ASSERT_TRUE(Rtf.open(QIODevice::ReadOnly));
        EXPECT_EQ(RTFRead(Rtf.readAll()).Code, rtf_ec_OK) << File.toStdString();
    }
}

TEST(RTFParserCorpusFormatting, CodePageFixture)
{
    QFile Rtf(QStringLiteral(BRIVONE_TEST_DATA "/rtf/read/codepages.rtf"));
    ASSERT_TRUE(Rtf.open(QIODevice::ReadOnly));
    const TRTFReadResult Result = RTFRead(Rtf.readAll());
    // simplified() trims the ends and collapses each run of whitespace into one blank, so
    // paragraph breaks compare as single spaces.
    EXPECT_EQ(
        Result.Text.simplified(),
        QStringLiteral("Latin caf\u00E9 \u041F\u0440\u0438\u0432\u0435\u0442 \u3042\u3044 Mac \u00E9 OEM "
                       "\u00E9 \u20AC\U0001F60A \u03B1\u03B2 end"));
}

} // namespace
