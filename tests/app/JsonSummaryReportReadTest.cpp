/*
 * Tests the summary-report JSON reader, and its writer for round trips, through four entry points.
 * These are a QString, UTF-8 bytes, a file's bytes after a byte-order mark, and that file fed
 * through a read callback in pieces. ReadVia chooses the entry point, so most cases run through
 * all four and must agree. ErrorOf and FileError turn a thrown EJsonReadError into its message so
 * one string can be compared. The cases cover malformed JSON, members of the wrong type, defaults,
 * unknown members kept and written back, escapes, number forms, picture text, UTF-8 errors and the
 * size limit for piecewise reads.
 */
#include "app/JsonSummaryReportReader.h"
#include "app/JsonSummaryReportWriter.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <cstring>
#include <functional>
#include <string>

namespace {

// Every malformed-JSON case is compared against this one message.
const QString KInvalid = QString::fromUtf16(KInvalidObjectMessage);

// A file's bytes read in pieces of the given size.
std::unique_ptr<TJsonSummaryReport> ReadInPieces(const QByteArray& Bytes, qsizetype Piece,
                                                 qint64 MaxText = qint64(1) << 40)
{
    // At is captured by reference, so each call of the callback carries on where the last one
    // stopped.
    qsizetype At = 0;
    const TListPieceRead Read = [&](char* To, qsizetype Max) {
        // Each call copies at most Max bytes. Once At reaches the end, Count is zero.
        const qsizetype Count = std::min(Max, Bytes.size() - At);
        std::memcpy(To, Bytes.constData() + At, size_t(Count));
        At += Count;
        return Count;
    };
    // Piece is the size the reader asks for on each call. MaxText limits the text outside
    // pictures, and its default of 2^40 keeps ordinary cases far below it.
    return ReadSummaryReportFilePieces(Bytes.size(), Read, MaxText, Piece);
}

// Reads through the text entry point, the UTF-8 one, and a file's bytes after its byte-order
// mark, whole and a byte at a time; all must agree.
enum class EEntry { Text, Utf8, Buffer, Pieces };
// Listing all four lets tests loop over them or combine them with cases.
constexpr EEntry KEntries[] = {EEntry::Text, EEntry::Utf8, EEntry::Buffer, EEntry::Pieces};

std::unique_ptr<TJsonSummaryReport> ReadVia(EEntry Entry, const std::string& Text)
{
    const QByteArray Utf8 = QByteArray::fromStdString(Text);
    if (Entry == EEntry::Text)
        return ReadSummaryReport(QString::fromUtf8(Utf8));
    // Only the file entry points get the mark, since those are the ones that skip it. Pieces feeds
    // one byte per call, so every token and every multi-byte character is split.
    if (Entry == EEntry::Buffer)
        return ReadSummaryReportFileBytes("\xEF\xBB\xBF" + Utf8);
    if (Entry == EEntry::Pieces)
        return ReadInPieces("\xEF\xBB\xBF" + Utf8, 1);
    // Utf8 is the remaining case.
    return ReadSummaryReportUtf8(Utf8);
}

// Returns the message of an EJsonReadError, or a marker text when the read succeeds, so any
// outcome compares as one string. Other exception types propagate to the test.
QString ErrorOf(EEntry Entry, const std::string& Text)
{
    try {
        ReadVia(Entry, Text);
    } catch (const EJsonReadError& Error) {
        return Error.Message();
    }
    return QStringLiteral("<no error>");
}

struct TFailureCase
{
    const char* Text;
    const char* Message; // nullptr: the message for malformed JSON
};

// ReadFailure reads each text through every entry point. A misfit message names the innermost
// member at fault, such as Name inside Images rather than Summary.
constexpr TFailureCase KFailureCases[] = {
    // Not an object at the root, or not JSON at all.
    {"[1,2]", nullptr},
    {"{", nullptr},
    {"\"text\"", nullptr},
    {"42", nullptr},
    {"true", nullptr},
    {"nul", nullptr},
    {"null null", nullptr},
    {"{} {}", nullptr},
    {"{}x", nullptr},
    {"\f{}", nullptr},
    {"{\"CoverPage\":\"a\",}", nullptr},
    {"{'CoverPage':'a'}", nullptr},
    {"{CoverPage:\"a\"}", nullptr},
    {"{\"CoverPage\" \"a\"}", nullptr},
    {"{\"CoverPage\":\"a\" \"PropertyAddress\":\"b\"}", nullptr},
    {"{\"CoverPage\":\"unterminated}", nullptr},
    {"{\"CoverPage\":\"bad \\x escape\"}", nullptr},
    {"{\"CoverPage\":\"short \\u12 escape\"}", nullptr},
    {"{\"CoverPage\":\"raw\ttab\"}", nullptr},
    {"{\"CoverPage\":\"raw\nline\"}", nullptr},
    {"{\"Summary\":[{\"Include\":True}]}", nullptr},
    {"{\"Summary\":[{},]}", nullptr},
    {"{\"Summary\":[{}}", nullptr},
    {"{\"Other\":01}", nullptr},
    {"{\"Other\":1.}", nullptr},
    {"{\"Other\":.5}", nullptr},
    {"{\"Other\":1e}", nullptr},
    {"{\"Other\":+1}", nullptr},
    {"{\"Other\":-}", nullptr},
    {"{\"Other\":NaN}", nullptr},
    {"{\"Other\":[1,2}", nullptr},
    {"{\"Other\":{\"a\" 1}}", nullptr},
    {"{\"Other\":{1:2}}", nullptr},
    {"{\"Other\":[[[[]]]}", nullptr},
    // A value that does not fit its field names the member.
    {"{\"Summary\":[{\"FundAmt\":1.5}]}", "Member \"FundAmt\" must be a whole number"},
    {"{\"Summary\":[{\"FundAmt\":\"1500\"}]}", "Member \"FundAmt\" must be a whole number"},
    {"{\"Summary\":[{\"FundAmt\":null}]}", "Member \"FundAmt\" must be a whole number"},
    {"{\"Summary\":[{\"CreditAmt\":1e-1}]}", "Member \"CreditAmt\" must be a whole number"},
    {"{\"Summary\":[{\"CreditAmt\":2147483647.0000000001}]}", "Member \"CreditAmt\" must be a whole number"},
    {"{\"Summary\":[{\"CreditAmt\":2147483648}]}",
     "Member \"CreditAmt\" must be a whole number from -2147483648 to 2147483647"},
    {"{\"Summary\":[{\"FundAmt\":-2147483649}]}",
     "Member \"FundAmt\" must be a whole number from -2147483648 to 2147483647"},
    {"{\"Summary\":[{\"FundAmt\":1e400}]}",
     "Member \"FundAmt\" must be a whole number from -2147483648 to 2147483647"},
    {"{\"Summary\":[{\"Include\":\"true\"}]}", "Member \"Include\" must be true or false"},
    {"{\"Summary\":[{\"Repair\":null}]}", "Member \"Repair\" must be true or false"},
    {"{\"Summary\":[{\"Credit\":1}]}", "Member \"Credit\" must be true or false"},
    {"{\"Summary\":[{\"Comment\":{}}]}", "Member \"Comment\" must be a string"},
    {"{\"Summary\":[{\"Chapter\":[\"Roof\"]}]}", "Member \"Chapter\" must be a string"},
    {"{\"CoverPage\":null}", "Member \"CoverPage\" must be a string"},
    {"{\"PropertyAddress\":12}", "Member \"PropertyAddress\" must be a string"},
    {"{\"Summary\":{}}", "Member \"Summary\" must be an array"},
    {"{\"Summary\":null}", "Member \"Summary\" must be an array"},
    {"{\"Summary\":[{},1]}", "Member \"Summary\" must be an array of objects"},
    {"{\"Summary\":[[]]}", "Member \"Summary\" must be an array of objects"},
    {"{\"Summary\":[{\"Images\":\"abc\"}]}", "Member \"Images\" must be an array"},
    {"{\"Summary\":[{\"Images\":[null]}]}", "Member \"Images\" must be an array of objects"},
    {"{\"Summary\":[{\"Images\":[{\"Name\":5}]}]}", "Member \"Name\" must be a string"},
    {"{\"Summary\":[{\"Images\":[{\"Image\":false}]}]}", "Member \"Image\" must be a string"},
    // The first misfit is reported, even when a later member of the same name would fit.
    {"{\"Summary\":[{\"FundAmt\":\"x\",\"CreditAmt\":true,\"FundAmt\":5}]}",
     "Member \"FundAmt\" must be a whole number"},
    // Malformed JSON outranks a misfit that comes before it.
    {"{\"Summary\":[{\"FundAmt\":1.5}]", nullptr},
    {"{\"Summary\":[{\"FundAmt\":1.5}]} trailing", nullptr},
};

class ReadFailure : public ::testing::TestWithParam<std::tuple<TFailureCase, EEntry>>
{};

TEST_P(ReadFailure, FailsWithItsMessage)
{
    const auto& [Failure, Entry] = GetParam();
    const QString Expected = Failure.Message ? QString::fromUtf8(Failure.Message) : KInvalid;
    EXPECT_EQ(ErrorOf(Entry, Failure.Text), Expected) << Failure.Text;
}

// Combine forms the cross product: every failure case with each of the four entry points.
INSTANTIATE_TEST_SUITE_P(Cases, ReadFailure,
                         ::testing::Combine(::testing::ValuesIn(KFailureCases),
                                            ::testing::ValuesIn(KEntries)));

// Blank text and null give no document, as do form feed and vertical tab on their own. A form feed
// followed by {} is malformed in the failure cases.
constexpr const char* KNoDocumentCases[] = {"", " ", "    \t\r\n  ", "null", "  null\r\n", "\f", " \v\f "};

TEST(JsonSummaryReportRead, BlankTextOrNullIsNoDocument)
{
    for (const char* Text : KNoDocumentCases) {
        for (EEntry Entry : KEntries) {
            std::unique_ptr<TJsonSummaryReport> Report;
            // The assignment is made inside EXPECT_NO_THROW so the result is kept for the null
            // check below.
            EXPECT_NO_THROW(Report = ReadVia(Entry, Text)) << '"' << Text << '"';
            EXPECT_EQ(Report, nullptr) << '"' << Text << '"';
        }
    }
}

// Reads a text that must give a document.
std::unique_ptr<TJsonSummaryReport> Read(const std::string& Text)
{
    // This uses EXPECT_NE, not ASSERT_NE, because gtest's ASSERT macros may only be used in
    // functions returning void.
    std::unique_ptr<TJsonSummaryReport> Report = ReadVia(EEntry::Utf8, Text);
    EXPECT_NE(Report, nullptr) << Text;
    return Report;
}

TEST(JsonSummaryReportRead, AbsentMembersKeepTheirConstructedValues)
{
    // The empty object inside Images shows the defaults of a picture as well as those of a
    // finding.
    const auto Report = Read(R"({"Summary":[{},{"Images":[{}]}]})");
    EXPECT_TRUE(Report->CoverPage.isEmpty());
    EXPECT_TRUE(Report->PropertyAddress.isEmpty());
    ASSERT_EQ(Report->Summary.size(), 2u);
    const TJsonSummaryReportListItem& Item = *Report->Summary[0];
    // The defaults expected are: Include false, Repair true, the other flags false, and both
    // amounts zero.
    EXPECT_FALSE(Item.Include);
    EXPECT_TRUE(Item.Repair);
    EXPECT_FALSE(Item.Replace);
    EXPECT_FALSE(Item.Fund);
    EXPECT_FALSE(Item.Credit);
    EXPECT_EQ(Item.FundAmt, 0);
    EXPECT_EQ(Item.CreditAmt, 0);
    EXPECT_TRUE(Item.Images.empty());
    EXPECT_TRUE(Item.Qualifiers.isEmpty() && Item.Chapter.isEmpty() && Item.Topic.isEmpty() &&
                Item.LinkedText.isEmpty() && Item.Comment.isEmpty());
    ASSERT_EQ(Report->Summary[1]->Images.size(), 1u);
    EXPECT_TRUE(Report->Summary[1]->Images[0]->Name.isEmpty());
    // ImageIndex stays 0 because the reader never sets it from the text.
    EXPECT_EQ(Report->Summary[1]->Images[0]->ImageIndex, 0);
}

TEST(JsonSummaryReportRead, EveryFieldInAnyOrder)
{
    // The members come in roughly the reverse of the order the writer uses, to show that order
    // does not matter. CreditAmt is negative to check the sign.
    const auto Report =
        Read(R"({"Summary":[{"Comment":"Please fix","CreditAmt":-250,"FundAmt":1500,)"
             R"("Credit":true,"Fund":true,"Replace":true,"Repair":false,"Include":true,)"
             R"("Images":[{"Image":"iVBORw0KGgo=","Name":"roof.png"}],"LinkedText":"{\\rtf1 x}",)"
             R"("Topic":"Shingles","Chapter":"Roof","Qualifiers":"Safety"}],)"
             R"("PropertyAddress":"24 Harbor View Lane","CoverPage":"{\\rtf1 cover}"})");
    EXPECT_EQ(Report->CoverPage, QStringLiteral("{\\rtf1 cover}"));
    EXPECT_EQ(Report->PropertyAddress, QStringLiteral("24 Harbor View Lane"));
    ASSERT_EQ(Report->Summary.size(), 1u);
    const TJsonSummaryReportListItem& Item = *Report->Summary[0];
    EXPECT_EQ(Item.Qualifiers, QStringLiteral("Safety"));
    EXPECT_EQ(Item.Chapter, QStringLiteral("Roof"));
    EXPECT_EQ(Item.Topic, QStringLiteral("Shingles"));
    EXPECT_EQ(Item.LinkedText, QStringLiteral("{\\rtf1 x}"));
    EXPECT_TRUE(Item.Include);
    EXPECT_FALSE(Item.Repair);
    EXPECT_TRUE(Item.Replace);
    EXPECT_TRUE(Item.Fund);
    EXPECT_TRUE(Item.Credit);
    EXPECT_EQ(Item.FundAmt, 1500);
    EXPECT_EQ(Item.CreditAmt, -250);
    EXPECT_EQ(Item.Comment, QStringLiteral("Please fix"));
    ASSERT_EQ(Item.Images.size(), 1u);
    EXPECT_EQ(Item.Images[0]->Name, QStringLiteral("roof.png"));
    // Valid base64 is decoded into Image, so ImageText stays empty.
    EXPECT_EQ(Item.Images[0]->Image, QByteArray("\x89PNG\r\n\x1A\n"));
    EXPECT_TRUE(Item.Images[0]->ImageText.isEmpty());
}

TEST(JsonSummaryReportRead, KeysAreCaseSensitiveAndImageIndexIsNeverRead)
{
    // Keys that differ only in case are unknown members, so the known fields keep their defaults.
    // The exact key ImageIndex is ignored too.
    const auto Report = Read(R"({"coverpage":"x","Summary":[{"include":true,"REPAIR":false,)"
                             R"("Images":[{"Name":"a","ImageIndex":7,"image":"zz"}]}]})");
    EXPECT_TRUE(Report->CoverPage.isEmpty());
    const TJsonSummaryReportListItem& Item = *Report->Summary[0];
    EXPECT_FALSE(Item.Include);
    EXPECT_TRUE(Item.Repair);
    EXPECT_EQ(Item.Images[0]->ImageIndex, 0);
    EXPECT_TRUE(Item.Images[0]->Image.isEmpty());
}

// Members another tool or a newer version wrote are kept with their values as they stood, in
// their order, and written back after the known ones: compact, with characters beyond ASCII
// escaped, numbers and escapes as they were written.
TEST(JsonSummaryReportRead, UnknownMembersOfAnyShapeAreKept)
{
    // Whitespace between tokens is dropped from kept values, while numbers keep their written form
    // (-2.5e3, 1.50) and escapes such as \/ stay as written. A repeated unknown name (Note) is
    // kept twice. A lowercase include is unknown, not a second Include.
    const auto Report = Read(R"( { "Version" : 3, "Meta": {"a":[1, -2.5e3, {"b":null}, "s\"} \/"], "c":{}},)"
                             R"( "Summary" : [ { "Extra":[[],[{}]], "Include" : true, "Note":"Façade ok",)"
                             R"( "include":false, "ImageIndex":1.50, "Note":"again" } ] , "Tail":false } )");
    ASSERT_EQ(Report->Summary.size(), 1u);
    EXPECT_TRUE(Report->Summary[0]->Include);
    const auto Members = [](const std::vector<TJsonExtraMember>& Extras) {
        std::vector<std::pair<QString, QByteArray>> Pairs;
        for (const TJsonExtraMember& Extra : Extras)
            Pairs.emplace_back(Extra.Name, Extra.Value);
        return Pairs;
    };
    using TPairs = std::vector<std::pair<QString, QByteArray>>;
    EXPECT_EQ(Members(Report->ExtraMembers),
              (TPairs{{"Version", "3"},
                      {"Meta", R"({"a":[1,-2.5e3,{"b":null},"s\"} \/"],"c":{}})"},
                      {"Tail", "false"}}));
    EXPECT_EQ(Members(Report->Summary[0]->ExtraMembers), (TPairs{{"Extra", "[[],[{}]]"},
                                                                 {"Note", R"("Fa\u00E7ade ok")"},
                                                                 {"include", "false"},
                                                                 {"ImageIndex", "1.50"},
                                                                 {"Note", R"("again")"}}));
    const QByteArray Written = WriteSummaryReportUtf8(*Report);
    // Known members are written first in a fixed order, with defaults spelled out. The unknown
    // ones follow in the order they were read.
    EXPECT_TRUE(Written.startsWith(R"({"CoverPage":"","PropertyAddress":"","Summary":[{"Qualifiers":"")"));
    EXPECT_TRUE(Written.endsWith(
        R"("Comment":"","Extra":[[],[{}]],"Note":"Fa\u00E7ade ok","include":false,"ImageIndex":1.50,)"
        R"("Note":"again"}],"Version":3,"Meta":{"a":[1,-2.5e3,{"b":null},"s\"} \/"],"c":{}},"Tail":false})"))
        << Written.constData();
    // What was written reads back to the same members and writes the same bytes.
    EXPECT_EQ(WriteSummaryReportUtf8(*Read(Written.toStdString())), Written);
}

// A picture's unknown members (a caption or the size another tool adds) go back with the picture;
// "ImageIndex" alone is never kept there, since the window's own index has that name.
TEST(JsonSummaryReportRead, UnknownMembersOfAPictureAreKeptButNeverImageIndex)
{
    const std::string Text =
        R"({"Summary":[{"Images":[{"Caption":"Façade nº 3 😀","Name":"a.jpg","ImageIndex":7,)"
        R"("Exif":{"w":[480, 360.0,1e2]},"Image":"/9j/4AAQ","image":"zz"},{"Name":"b"}]}]})";
    // Name and Image are written first, then the extras. The second picture gets an empty Image
    // written out.
    const QByteArray Expected =
        R"("Images":[{"Name":"a.jpg","Image":"/9j/4AAQ","Caption":"Fa\u00E7ade n\u00BA 3 \uD83D\uDE00",)"
        R"("Exif":{"w":[480,360.0,1e2]},"image":"zz"},{"Name":"b","Image":""}])";
    for (const EEntry Entry : KEntries) {
        const auto Report = ReadVia(Entry, Text);
        ASSERT_NE(Report, nullptr);
        const TJsonImage& Image = *Report->Summary[0]->Images[0];
        EXPECT_EQ(Image.ImageIndex, 0);
        // The three extras are Caption, Exif and image. ImageIndex is not among them.
        ASSERT_EQ(Image.ExtraMembers.size(), 3u);
        EXPECT_EQ(Image.ExtraMembers[0].Name, QStringLiteral("Caption"));
        EXPECT_EQ(Image.ExtraMembers[2].Name, QStringLiteral("image"));
        EXPECT_TRUE(Report->Summary[0]->Images[1]->ExtraMembers.empty());
        const QByteArray Written = WriteSummaryReportUtf8(*Report);
        EXPECT_TRUE(Written.contains(Expected)) << Written.constData();
        EXPECT_FALSE(Written.contains("ImageIndex"));
        EXPECT_EQ(WriteSummaryReportUtf8(*Read(Written.toStdString())), Written);
    }
}

// A name that starts with U+FEFF is a name like any other, not a byte order mark: it keeps the
// character, so it never turns into a known member's name on the way back.
TEST(JsonSummaryReportRead, AnUnknownNameStartingWithFeffKeepsIt)
{
    // Text and Utf8 put the character into the name raw. Buffer spells it as an escape, so both
    // the raw and the escaped form are checked.
    for (const auto& [Entry, Key] : {std::pair{EEntry::Text, "\xEF\xBB\xBFPropertyAddress"},
                                     {EEntry::Utf8, "\xEF\xBB\xBFPropertyAddress"},
                                     {EEntry::Buffer, "\\uFEFFPropertyAddress"}}) {
        const auto Report =
            ReadVia(Entry, std::string("{\"") + Key + "\":[{}],\"Summary\":[{\"" + Key + "\":1}]}");
        ASSERT_NE(Report, nullptr) << Key;
        ASSERT_EQ(Report->ExtraMembers.size(), 1u);
        EXPECT_EQ(Report->ExtraMembers[0].Name, QStringLiteral("\uFEFFPropertyAddress"));
        EXPECT_EQ(Report->Summary[0]->ExtraMembers[0].Name, QStringLiteral("\uFEFFPropertyAddress"));
        const QByteArray Written = WriteSummaryReportUtf8(*Report);
        const auto Back = Read(Written.toStdString());
        // Read back, the name still carries U+FEFF, so PropertyAddress stays empty.
        EXPECT_TRUE(Back->PropertyAddress.isEmpty());
        EXPECT_EQ(WriteSummaryReportUtf8(*Back), Written);
    }
}

TEST(JsonSummaryReportRead, DeepNestingInAnUnknownMemberNeitherCrashesNorFails)
{
    // The 200000 levels of brackets sit inside an unknown member. The known member after them must
    // still be read.
    const int Depth = 200000;
    const std::string Deep = std::string(Depth, '[') + std::string(Depth, ']');
    const auto Report = Read("{\"Deep\":" + Deep + ",\"PropertyAddress\":\"x\"}");
    EXPECT_EQ(Report->PropertyAddress, QStringLiteral("x"));

    // With one closing bracket missing, the input is malformed and gives the generic message.
    const std::string Unbalanced = std::string(Depth, '[') + std::string(Depth - 1, ']');
    EXPECT_EQ(ErrorOf(EEntry::Utf8, "{\"Deep\":" + Unbalanced + "}"), KInvalid);
}

TEST(JsonSummaryReportRead, TheLastOfRepeatedMembersWins)
{
    // A repeated member replaces the earlier value whole. The later Summary and Images arrays
    // replace the earlier ones rather than adding to them.
    const auto Report = Read(R"({"PropertyAddress":"first","Summary":[{},{}],"PropertyAddress":"second",)"
                             R"("Summary":[{"Comment":"a","Comment":"b","FundAmt":1,"FundAmt":2,)"
                             R"("Images":[{},{}],"Images":[{"Name":"only"}]}]})");
    EXPECT_EQ(Report->PropertyAddress, QStringLiteral("second"));
    ASSERT_EQ(Report->Summary.size(), 1u);
    EXPECT_EQ(Report->Summary[0]->Comment, QStringLiteral("b"));
    EXPECT_EQ(Report->Summary[0]->FundAmt, 2);
    ASSERT_EQ(Report->Summary[0]->Images.size(), 1u);
    EXPECT_EQ(Report->Summary[0]->Images[0]->Name, QStringLiteral("only"));
}

TEST(JsonSummaryReportRead, EscapesDecodeToUtf16Units)
{
    struct TCase
    {
        const char* Json;
        std::u16string Expected;
    };
    const TCase Cases[] = {
        {R"(\"\\\/\b\f\n\r\t)", u"\"\\/\b\f\n\r\t"},
        {R"(\u00e7\u00E7)", u"\u00E7\u00E7"},
        {R"(\uD83D\uDE00)", u"\U0001F600"},
        {R"(\ud83d\ude00)", u"\U0001F600"},
        {R"(\u0000)", std::u16string(1, u'\0')},
        {R"(lone \uD800 high)", u"lone \xD800 high"},
        {R"(lone \uDC00 low)", u"lone \xDC00 low"},
        {"raw \xC3\xA7 \xE2\x82\xAC \xF0\x9F\x98\x80", u"raw \u00E7 \u20AC \U0001F600"},
        {"{\\\\rtf1\\\\ansi \\\\'e7}\\r\\n", u"{\\rtf1\\ansi \\'e7}\r\n"},
        {"", u""},
    };
    for (const TCase& C : Cases) {
        for (EEntry Entry : KEntries) {
            // A root-level Topic is not checked as a string, so its number does not fail the read.
            const auto Report = ReadVia(Entry, std::string("{\"Topic\":0,\"CoverPage\":\"") + C.Json + "\"}");
            ASSERT_NE(Report, nullptr) << C.Json;
            EXPECT_EQ(Report->CoverPage.toStdU16String(), C.Expected) << C.Json;
        }
    }
}

TEST(JsonSummaryReportRead, WholeNumbersInAnyJsonForm)
{
    struct TCase
    {
        const char* Json;
        int Expected;
    };
    // Any JSON number form is accepted when its value is a whole number in int range: fractions
    // equal to whole numbers, exponents and -0 all work. 21474836.47e2 comes to exactly
    // 2147483647, and the lowest value is written as -2147483647 - 1 because 2147483648 alone does
    // not fit in an int.
    constexpr TCase KCases[] = {
        {"0", 0},
        {"-0", 0},
        {"1500", 1500},
        {"1500.0", 1500},
        {"15e2", 1500},
        {"1.5E+3", 1500},
        {"0.5e1", 5},
        {"150000e-2", 1500},
        {"0.0e99", 0},
        {"-250", -250},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"21474836.47e2", 2147483647},
    };
    for (const TCase& C : KCases) {
        const auto Report = Read(std::string("{\"Summary\":[{\"FundAmt\":") + C.Json + "}]}");
        ASSERT_NE(Report, nullptr);
        EXPECT_EQ(Report->Summary[0]->FundAmt, C.Expected) << C.Json;
    }
}

TEST(JsonSummaryReportRead, TextThatIsNotBase64IsKeptExactlyAsRead)
{
    // Text that is not base64 leaves Image empty and is kept in ImageText byte for byte, including
    // the escaped CR LF.
    const auto Report = Read(R"({"Summary":[{"Images":[{"Name":"x","Image":"not base64 at all!\r\n=="}]}]})");
    EXPECT_TRUE(Report->Summary[0]->Images[0]->Image.isEmpty());
    EXPECT_EQ(Report->Summary[0]->Images[0]->ImageText, QByteArray("not base64 at all!\r\n=="));
}

// Base64 as other tools write it (wrapped, escaped, unpadded) is held as the picture's bytes,
// and a save writes those bytes as plain padded base64.
TEST(JsonSummaryReportRead, Base64OfAnyFormIsHeldAsTheBytesAndWrittenPlain)
{
    struct TCase
    {
        const char* Json;
        QByteArray Bytes;
        const char* Written;
    };
    const TCase Cases[] = {
        {"iVBORw0KGgo=", "\x89PNG\r\n\x1A\n", "iVBORw0KGgo="},
        {R"(iVBO\r\nRw0K\nGgo=\r\n)", "\x89PNG\r\n\x1A\n", "iVBORw0KGgo="},
        {"iVBO Rw0K\\tGgo=", "\x89PNG\r\n\x1A\n", "iVBORw0KGgo="},
        {R"(\/9j\/4A\u0041Q)", QByteArray("\xFF\xD8\xFF\xE0\x00\x10", 6), "/9j/4AAQ"},
        {"QUJDRA", "ABCD", "QUJDRA=="},
        {"QUJDRA==", "ABCD", "QUJDRA=="},
        {"QUI", "AB", "QUI="},
        {"", "", ""},
    };
    for (const TCase& C : Cases) {
        const std::string Text = std::string(R"({"Summary":[{"Images":[{"Image":")") + C.Json + "\"}]}]}";
        for (EEntry Entry : KEntries) {
            const auto Report = ReadVia(Entry, Text);
            ASSERT_NE(Report, nullptr) << C.Json;
            const TJsonImage& Image = *Report->Summary[0]->Images[0];
            EXPECT_EQ(Image.Image, C.Bytes) << C.Json;
            EXPECT_TRUE(Image.ImageText.isEmpty()) << C.Json;
            const QByteArray Written = WriteSummaryReportUtf8(*Report);
            EXPECT_TRUE(Written.contains(QByteArray("\"Image\":\"") + C.Written + '"'))
                << Written.toStdString();
            // The written form must read back to the same bytes.
            EXPECT_EQ(ReadSummaryReportUtf8(Written)->Summary[0]->Images[0]->Image, C.Bytes) << C.Json;
        }
    }
}

// Picture text that is not base64 is kept one byte a character: escapes are undone, and a character beyond ASCII
// keeps its UTF-16 units, each in UTF-8 form, so that a lone surrogate survives too.
TEST(JsonSummaryReportRead, PictureTextKeepsEveryCharacter)
{
    struct TCase
    {
        const char* Json;
        QByteArray Kept;
    };
    // Escapes are undone. A raw four-byte UTF-8 character is stored as its two surrogate units,
    // each in three-byte form, which are the same bytes the escaped pair gives. A lone surrogate
    // is stored the same way.
    const TCase Cases[] = {
        {R"(iVBOR\/w0K\u0047go=!)", "iVBOR/w0KGgo=!"},
        {R"(a\"b\\c\r\n)", "a\"b\\c\r\n"},
        {"\xC3\xA7\xE2\x82\xAC", "\xC3\xA7\xE2\x82\xAC"},
        {R"(\u00e7\uD83D\uDE00)", "\xC3\xA7\xED\xA0\xBD\xED\xB8\x80"},
        {"\xF0\x9F\x98\x80", "\xED\xA0\xBD\xED\xB8\x80"},
        {R"(x\uD800y)", "x\xED\xA0\x80y"},
    };
    for (const TCase& C : Cases) {
        const std::string Text = std::string(R"({"Summary":[{"Images":[{"Image":")") + C.Json + "\"}]}]}";
        for (EEntry Entry : KEntries) {
            const auto Report = ReadVia(Entry, Text);
            ASSERT_NE(Report, nullptr) << C.Json;
            EXPECT_EQ(Report->Summary[0]->Images[0]->ImageText, C.Kept) << C.Json;
        }
    }
}

TEST(JsonSummaryReportRead, EmptySummaryIsADocumentWithoutFindings)
{
    // An empty array and an object with no Summary both give a document without findings, unlike
    // null, which gives no document at all.
    const auto Report = Read(R"({"Summary":[]})");
    EXPECT_TRUE(Report->Summary.empty());
    EXPECT_EQ(Read("{}")->Summary.size(), 0u);
}

TEST(JsonSummaryReportRead, LongStringsAroundEveryScanBoundary)
{
    struct TTail
    {
        const char* Json;
        const char* Decoded; // UTF-8
    };
    constexpr TTail KTails[] = {
        {"", ""}, {"\\n", "\n"}, {"\\\"", "\""}, {"\xC3\xA7", "\xC3\xA7"}, {"\\u20AC", "\xE2\x82\xAC"}};
    // Plain runs of every length up to a few vector widths, with a special character between.
    for (int Length = 0; Length < 70; ++Length) {
        const std::string Plain(size_t(Length), 'A');
        for (const TTail& Tail : KTails) {
            // The same run on both sides moves the tail across every offset near the scanner's
            // block boundaries, before and after it.
            const auto Report = Read("{\"CoverPage\":\"" + Plain + Tail.Json + Plain + "\"}");
            const QString Expected = QString::fromStdString(Plain + Tail.Decoded + Plain);
            EXPECT_EQ(Report->CoverPage, Expected) << Length << ' ' << Tail.Json;
        }
    }
}

// ---- UTF-8 and the byte-order mark of a file ----

// The error of reading a file's bytes, the same whether they are read whole or in pieces of any
// size.
QString FileError(const QByteArray& Bytes)
{
    // A local version of ErrorOf that wraps any read call.
    const auto ErrorOf = [&](const std::function<void()>& Read) {
        try {
            Read();
        } catch (const EJsonReadError& Error) {
            return Error.Message();
        }
        return QStringLiteral("<no error>");
    };
    const QString Whole = ErrorOf([&] { ReadSummaryReportFileBytes(Bytes); });
    // Piece sizes 1, 2, 3 and 5 split tokens and multi-byte characters at varied offsets. A piece
    // of 4096 takes most inputs in one read.
    for (qsizetype Piece : {1, 2, 3, 5, 4096})
        EXPECT_EQ(ErrorOf([&] { ReadInPieces(Bytes, Piece); }), Whole)
            << Piece << ' ' << Bytes.left(40).toStdString();
    return Whole;
}

TEST(JsonSummaryReportFileRead, ByteOrderMarkIsSkippedOnce)
{
    const QByteArray Text = R"({"PropertyAddress":"12 Elm Street"})";
    const auto WithMark = ReadSummaryReportFileBytes("\xEF\xBB\xBF" + Text);
    const auto Without = ReadSummaryReportFileBytes(Text);
    ASSERT_NE(WithMark, nullptr);
    ASSERT_NE(Without, nullptr);
    EXPECT_EQ(WithMark->PropertyAddress, Without->PropertyAddress);

    // A bare mark, or a mark followed by null, gives no document, just as empty text does.
    EXPECT_EQ(ReadSummaryReportFileBytes("\xEF\xBB\xBF"), nullptr);
    EXPECT_EQ(ReadSummaryReportFileBytes("\xEF\xBB\xBF  null "), nullptr);
    // Only one mark is skipped. A second one is a character that JSON does not allow there.
    EXPECT_EQ(FileError("\xEF\xBB\xBF\xEF\xBB\xBF" + Text), KInvalid);
    // Outside a file, a mark is just a character that JSON does not allow there.
    EXPECT_EQ(ErrorOf(EEntry::Utf8, "\xEF\xBB\xBF{}"), KInvalid);
}

TEST(JsonSummaryReportFileRead, InvalidUtf8IsAnErrorWithItsPosition)
{
    struct TCase
    {
        QByteArray Bytes;
        qsizetype Offset;
    };
    const QByteArray Head = R"({"Comment":")";
    // The offset is the byte offset of the first byte of the bad sequence, counted from the start
    // of the input. For the case at the very end it is 12 + 2 + 40 = 54. That error is reported
    // even though the JSON before it is complete.
    const TCase Cases[] = {
        {Head + "\xFF\"}", Head.size()},             // never valid
        {Head + "\xC0\x80\"}", Head.size()},         // overlong NUL
        {Head + "\xE0\x80\xAF\"}", Head.size()},     // overlong solidus
        {Head + "\xED\xA0\x80\"}", Head.size()},     // encoded surrogate
        {Head + "\xF4\x90\x80\x80\"}", Head.size()}, // above U+10FFFF
        {Head + "\xF5\x80\x80\x80\"}", Head.size()},
        {Head + "ok \xC3\"}", Head.size() + 3},                              // sequence cut short
        {Head + "\x80\"}", Head.size()},                                     // stray continuation byte
        {Head + "\"}" + QByteArray(40, ' ') + "\xE2\x82", Head.size() + 42}, // at the very end
        {"\xEF\xBB\xBF" + Head + "\xFF\"}", Head.size() + 3},                // offsets count the mark
        {"\xEF\xBB\xBF\xFF", 3},
    };
    for (const TCase& C : Cases) {
        EXPECT_EQ(FileError(C.Bytes),
                  QStringLiteral("The text is not valid UTF-8 (invalid byte at offset %1)").arg(C.Offset))
            << C.Bytes.toHex().constData();
    }
}

TEST(JsonSummaryReportFileRead, ValidUtf8OfEveryLengthDecodes)
{
    // One character sits at each boundary of the UTF-8 sequence lengths, from the highest one-byte
    // character to the highest four-byte one.
    const QByteArray Bytes =
        "\xEF\xBB\xBF{\"PropertyAddress\":\"\x7F \xC2\x80 \xDF\xBF \xE0\xA0\x80 \xEF\xBF\xBF "
        "\xF0\x90\x80\x80 \xF4\x8F\xBF\xBF\"}";
    const auto Report = ReadSummaryReportFileBytes(Bytes);
    ASSERT_NE(Report, nullptr);
    EXPECT_EQ(Report->PropertyAddress.toStdU16String(),
              u"\x7F \u0080 \u07FF \u0800 \uFFFF \U00010000 \U0010FFFF");
}

// ---- reading a file in pieces ----

// Only the text outside the pictures counts against the limit, wherever it stands.
TEST(JsonSummaryReportFilePieces, TheLimitIsOnTheTextOutsideThePictures)
{
    // Two 3000-character pictures are far over the limit of 100, yet the read succeeds because
    // picture text is not counted.
    const QByteArray Picture = QByteArray(3000, 'A');
    const QByteArray Pictures = "\xEF\xBB\xBF{\"Summary\":[{\"Images\":[{\"Image\":\"" + Picture +
                                "\"},{\"Image\":\"" + Picture + "\"}]}]}";
    const auto Report = ReadInPieces(Pictures, 64, 100);
    ASSERT_NE(Report, nullptr);
    EXPECT_EQ(Report->Summary[0]->Images[1]->Image, QByteArray::fromBase64(Picture));

    // Each case has 200 or 3000 characters of counted text: a cover page, a topic, base64-looking
    // text under an unknown member, and picture text that is not base64.
    const QByteArray Texts[] = {
        "{\"CoverPage\":\"" + QByteArray(200, 'x') + "\"}",
        "{\"Summary\":[{\"Topic\":\"" + QByteArray(200, 'x') + "\"}]}",
        "{\"Other\":[\"" + Picture + "\"]}",
        // Pictures that are not base64 count as text, since nothing makes them smaller.
        "{\"Summary\":[{\"Images\":[{\"Image\":\"" + QByteArray(200, '!') + "\"}]}]}",
    };
    for (const QByteArray& Text : Texts) {
        // Over the limit the read throws EJsonTooLarge. With a limit of 10000 the same text reads.
        EXPECT_THROW(ReadInPieces(Text, 64, 100), EJsonTooLarge) << Text.left(30).toStdString();
        EXPECT_NE(ReadInPieces(Text, 64, 10'000), nullptr) << Text.left(30).toStdString();
    }
}

// A file read in pieces reads as the same file read whole, at every piece size.
TEST(JsonSummaryReportFilePieces, EveryPieceSizeReadsTheSameList)
{
    // The text mixes multi-byte characters, escapes, a FundAmt of -12.5e1 (which is -125), unknown
    // members and pictures, so every piece size splits some of each.
    QByteArray Text =
        "\xEF\xBB\xBF{\"CoverPage\":\"{\\\\rtf1 caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80}\",\"Summary\":[";
    for (int I = 0; I < 5; ++I)
        Text += "{\"Topic\":\"T\\u00e9" + QByteArray::number(I) +
                "\",\"FundAmt\":-12.5e1,\"Extra\":{\"a\":[1,2.5e-3,null,true]}," +
                "\"Images\":[{\"Name\":\"n\",\"Image\":\"" + QByteArray(40 + I, char('a' + I)).toBase64() +
                "\"}]},";
    Text += "{}]}";
    // The whole read, written back, is the reference each piece size must match.
    const QByteArray Expected = WriteSummaryReportFileBytes(*ReadSummaryReportFileBytes(Text));
    for (qsizetype Piece = 1; Piece < 40; ++Piece)
        EXPECT_EQ(WriteSummaryReportFileBytes(*ReadInPieces(Text, Piece)), Expected) << Piece;
}

// Long pictures are decoded apart while the text is read on: the list is the same as one read
// whole, also where a picture is no base64, or a picture or the pictures come twice.
TEST(JsonSummaryReportFilePieces, LongPicturesReadTheSameAsWhole)
{
    // Gives repeatable bytes a little over 300000 long, different for each I, as base64.
    const auto Photo = [](int I) {
        QByteArray Bytes(300'000 + I, Qt::Uninitialized);
        for (qsizetype K = 0; K < Bytes.size(); ++K)
            Bytes[K] = char(K * 13 + I);
        return Bytes.toBase64();
    };
    QByteArray Text = "{\"Summary\":[";
    for (int I = 0; I < 12; ++I) {
        // Finding 3's picture ends in '!', so it is not base64. Finding 5 has Image twice and
        // finding 7 has Images twice, which checks that repeats replace earlier long pictures.
        const QByteArray Picture = I == 3 ? Photo(I) + "!" : Photo(I);
        Text += "{\"Topic\":\"" + QByteArray::number(I) + "\",\"Images\":[{\"Image\":\"" + Picture + "\"";
        if (I == 5)
            Text += ",\"Image\":\"" + Photo(50) + "\"";
        Text += "}]";
        if (I == 7)
            Text += ",\"Images\":[{\"Image\":\"" + Photo(70) + "\"}]";
        Text += "},";
    }
    Text += "{}]}";
    const QByteArray Expected = WriteSummaryReportFileBytes(*ReadSummaryReportFileBytes(Text));
    // Pieces of 65536 bytes split each picture across several reads.
    const auto Report = ReadInPieces(Text, 65536);
    ASSERT_NE(Report, nullptr);
    EXPECT_EQ(Report->Summary[3]->Images[0]->ImageText, Photo(3) + "!");
    // For finding 5 the later Image wins.
    EXPECT_EQ(Report->Summary[5]->Images[0]->Image, QByteArray::fromBase64(Photo(50)));
    EXPECT_EQ(WriteSummaryReportFileBytes(*Report), Expected);
    // A picture that is no base64 counts as text.
    EXPECT_THROW(ReadInPieces(Text, 65536, 300'000), EJsonTooLarge);
    EXPECT_NE(ReadInPieces(Text, 65536, 500'000), nullptr);
    // A read that fails while pictures are decoded apart waits for them.
    EXPECT_THROW(ReadInPieces(Text.chopped(3), 65536), EJsonReadError);
}

} // namespace
