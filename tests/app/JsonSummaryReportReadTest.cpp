#include "app/JsonSummaryReportReader.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <functional>
#include <string>

namespace {

const QString KInvalid = QString::fromUtf16(KInvalidObjectMessage);

// Reads through the text entry point and, separately, the UTF-8 one; both must agree.
enum class EEntry { Text, Utf8 };

std::unique_ptr<TJsonSummaryReport> ReadVia(EEntry entry, const std::string& text)
{
    const QByteArray utf8 = QByteArray::fromStdString(text);
    if (entry == EEntry::Text)
        return ReadSummaryReport(QString::fromUtf8(utf8));
    return ReadSummaryReportUtf8(utf8);
}

QString ErrorOf(EEntry entry, const std::string& text)
{
    try {
        ReadVia(entry, text);
    } catch (const EJsonReadError& error) {
        return error.Message();
    }
    return QStringLiteral("<no error>");
}

struct TFailureCase
{
    const char* Text;
    const char* Message; // nullptr: the message for malformed JSON
};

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
    const auto& [failure, entry] = GetParam();
    const QString expected = failure.Message ? QString::fromUtf8(failure.Message) : KInvalid;
    EXPECT_EQ(ErrorOf(entry, failure.Text), expected) << failure.Text;
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadFailure,
                         ::testing::Combine(::testing::ValuesIn(KFailureCases),
                                            ::testing::Values(EEntry::Text, EEntry::Utf8)));

constexpr const char* KNoDocumentCases[] = {"", " ", "    \t\r\n  ", "null", "  null\r\n", "\f", " \v\f "};

TEST(JsonSummaryReportRead, BlankTextOrNullIsNoDocument)
{
    for (const char* text : KNoDocumentCases) {
        for (EEntry entry : {EEntry::Text, EEntry::Utf8}) {
            std::unique_ptr<TJsonSummaryReport> report;
            EXPECT_NO_THROW(report = ReadVia(entry, text)) << '"' << text << '"';
            EXPECT_EQ(report, nullptr) << '"' << text << '"';
        }
    }
}

// Reads a text that must give a document.
std::unique_ptr<TJsonSummaryReport> Read(const std::string& text)
{
    std::unique_ptr<TJsonSummaryReport> report = ReadVia(EEntry::Utf8, text);
    EXPECT_NE(report, nullptr) << text;
    return report;
}

TEST(JsonSummaryReportRead, AbsentMembersKeepTheirConstructedValues)
{
    const auto report = Read(R"({"Summary":[{},{"Images":[{}]}]})");
    EXPECT_TRUE(report->CoverPage.isEmpty());
    EXPECT_TRUE(report->PropertyAddress.isEmpty());
    ASSERT_EQ(report->Summary.size(), 2u);
    const TJsonSummaryReportListItem& item = *report->Summary[0];
    EXPECT_FALSE(item.Include);
    EXPECT_TRUE(item.Repair);
    EXPECT_FALSE(item.Replace);
    EXPECT_FALSE(item.Fund);
    EXPECT_FALSE(item.Credit);
    EXPECT_EQ(item.FundAmt, 0);
    EXPECT_EQ(item.CreditAmt, 0);
    EXPECT_TRUE(item.Images.empty());
    EXPECT_TRUE(item.Qualifiers.isEmpty() && item.Chapter.isEmpty() && item.Topic.isEmpty() &&
                item.LinkedText.isEmpty() && item.Comment.isEmpty());
    ASSERT_EQ(report->Summary[1]->Images.size(), 1u);
    EXPECT_TRUE(report->Summary[1]->Images[0]->Name.isEmpty());
    EXPECT_EQ(report->Summary[1]->Images[0]->ImageIndex, 0);
}

TEST(JsonSummaryReportRead, EveryFieldInAnyOrder)
{
    const auto report =
        Read(R"({"Summary":[{"Comment":"Please fix","CreditAmt":-250,"FundAmt":1500,)"
             R"("Credit":true,"Fund":true,"Replace":true,"Repair":false,"Include":true,)"
             R"("Images":[{"Image":"iVBORw0KGgo=","Name":"roof.png"}],"LinkedText":"{\\rtf1 x}",)"
             R"("Topic":"Shingles","Chapter":"Roof","Qualifiers":"Safety"}],)"
             R"("PropertyAddress":"24 Harbor View Lane","CoverPage":"{\\rtf1 cover}"})");
    EXPECT_EQ(report->CoverPage, QStringLiteral("{\\rtf1 cover}"));
    EXPECT_EQ(report->PropertyAddress, QStringLiteral("24 Harbor View Lane"));
    ASSERT_EQ(report->Summary.size(), 1u);
    const TJsonSummaryReportListItem& item = *report->Summary[0];
    EXPECT_EQ(item.Qualifiers, QStringLiteral("Safety"));
    EXPECT_EQ(item.Chapter, QStringLiteral("Roof"));
    EXPECT_EQ(item.Topic, QStringLiteral("Shingles"));
    EXPECT_EQ(item.LinkedText, QStringLiteral("{\\rtf1 x}"));
    EXPECT_TRUE(item.Include);
    EXPECT_FALSE(item.Repair);
    EXPECT_TRUE(item.Replace);
    EXPECT_TRUE(item.Fund);
    EXPECT_TRUE(item.Credit);
    EXPECT_EQ(item.FundAmt, 1500);
    EXPECT_EQ(item.CreditAmt, -250);
    EXPECT_EQ(item.Comment, QStringLiteral("Please fix"));
    ASSERT_EQ(item.Images.size(), 1u);
    EXPECT_EQ(item.Images[0]->Name, QStringLiteral("roof.png"));
    EXPECT_EQ(item.Images[0]->Image, QStringLiteral("iVBORw0KGgo="));
}

TEST(JsonSummaryReportRead, KeysAreCaseSensitiveAndImageIndexIsNeverRead)
{
    const auto report = Read(R"({"coverpage":"x","Summary":[{"include":true,"REPAIR":false,)"
                             R"("Images":[{"Name":"a","ImageIndex":7,"image":"zz"}]}]})");
    EXPECT_TRUE(report->CoverPage.isEmpty());
    const TJsonSummaryReportListItem& item = *report->Summary[0];
    EXPECT_FALSE(item.Include);
    EXPECT_TRUE(item.Repair);
    EXPECT_EQ(item.Images[0]->ImageIndex, 0);
    EXPECT_TRUE(item.Images[0]->Image.isEmpty());
}

TEST(JsonSummaryReportRead, UnknownMembersOfAnyShapeAreIgnored)
{
    const auto report = Read(R"( { "Version" : 3, "Meta": {"a":[1, -2.5e3, {"b":null}, "s\"}"], "c":{}},)"
                             R"( "Summary" : [ { "Extra":[[],[{}]], "Include" : true } ] , "Tail":false } )");
    ASSERT_EQ(report->Summary.size(), 1u);
    EXPECT_TRUE(report->Summary[0]->Include);
}

TEST(JsonSummaryReportRead, DeepNestingInAnUnknownMemberNeitherCrashesNorFails)
{
    const int depth = 200000;
    const std::string deep = std::string(depth, '[') + std::string(depth, ']');
    const auto report = Read("{\"Deep\":" + deep + ",\"PropertyAddress\":\"x\"}");
    EXPECT_EQ(report->PropertyAddress, QStringLiteral("x"));

    const std::string unbalanced = std::string(depth, '[') + std::string(depth - 1, ']');
    EXPECT_EQ(ErrorOf(EEntry::Utf8, "{\"Deep\":" + unbalanced + "}"), KInvalid);
}

TEST(JsonSummaryReportRead, TheLastOfRepeatedMembersWins)
{
    const auto report = Read(R"({"PropertyAddress":"first","Summary":[{},{}],"PropertyAddress":"second",)"
                             R"("Summary":[{"Comment":"a","Comment":"b","FundAmt":1,"FundAmt":2,)"
                             R"("Images":[{},{}],"Images":[{"Name":"only"}]}]})");
    EXPECT_EQ(report->PropertyAddress, QStringLiteral("second"));
    ASSERT_EQ(report->Summary.size(), 1u);
    EXPECT_EQ(report->Summary[0]->Comment, QStringLiteral("b"));
    EXPECT_EQ(report->Summary[0]->FundAmt, 2);
    ASSERT_EQ(report->Summary[0]->Images.size(), 1u);
    EXPECT_EQ(report->Summary[0]->Images[0]->Name, QStringLiteral("only"));
}

TEST(JsonSummaryReportRead, EscapesDecodeToUtf16Units)
{
    struct TCase
    {
        const char* Json;
        std::u16string Expected;
    };
    const TCase cases[] = {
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
    for (const TCase& c : cases) {
        for (EEntry entry : {EEntry::Text, EEntry::Utf8}) {
            const auto report = ReadVia(entry, std::string("{\"Topic\":0,\"CoverPage\":\"") + c.Json + "\"}");
            ASSERT_NE(report, nullptr) << c.Json;
            EXPECT_EQ(report->CoverPage.toStdU16String(), c.Expected) << c.Json;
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
    constexpr TCase cases[] = {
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
    for (const TCase& c : cases) {
        const auto report = Read(std::string("{\"Summary\":[{\"FundAmt\":") + c.Json + "}]}");
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(report->Summary[0]->FundAmt, c.Expected) << c.Json;
    }
}

TEST(JsonSummaryReportRead, Base64IsKeptExactlyAsRead)
{
    const auto report = Read(R"({"Summary":[{"Images":[{"Name":"x","Image":"not base64 at all!\r\n=="}]}]})");
    EXPECT_EQ(report->Summary[0]->Images[0]->Image, QStringLiteral("not base64 at all!\r\n=="));
}

TEST(JsonSummaryReportRead, EmptySummaryIsADocumentWithoutFindings)
{
    const auto report = Read(R"({"Summary":[]})");
    EXPECT_TRUE(report->Summary.empty());
    EXPECT_EQ(Read("{}")->Summary.size(), 0u);
}

TEST(JsonSummaryReportRead, LongStringsAroundEveryScanBoundary)
{
    struct TTail
    {
        const char* Json;
        const char* Decoded; // UTF-8
    };
    constexpr TTail tails[] = {
        {"", ""}, {"\\n", "\n"}, {"\\\"", "\""}, {"\xC3\xA7", "\xC3\xA7"}, {"\\u20AC", "\xE2\x82\xAC"}};
    // Plain runs of every length up to a few vector widths, with a special character between.
    for (int length = 0; length < 70; ++length) {
        const std::string plain(size_t(length), 'A');
        for (const TTail& tail : tails) {
            const auto report = Read("{\"CoverPage\":\"" + plain + tail.Json + plain + "\"}");
            const QString expected = QString::fromStdString(plain + tail.Decoded + plain);
            EXPECT_EQ(report->CoverPage, expected) << length << ' ' << tail.Json;
        }
    }
}

// ---- UTF-8 and the byte-order mark of a file ----

QString FileError(const QByteArray& bytes)
{
    try {
        ReadSummaryReportFileBytes(bytes);
    } catch (const EJsonReadError& error) {
        return error.Message();
    }
    return QStringLiteral("<no error>");
}

TEST(JsonSummaryReportFileRead, ByteOrderMarkIsSkippedOnce)
{
    const QByteArray text = R"({"PropertyAddress":"12 Elm Street"})";
    const auto withMark = ReadSummaryReportFileBytes("\xEF\xBB\xBF" + text);
    const auto without = ReadSummaryReportFileBytes(text);
    ASSERT_NE(withMark, nullptr);
    ASSERT_NE(without, nullptr);
    EXPECT_EQ(withMark->PropertyAddress, without->PropertyAddress);

    EXPECT_EQ(ReadSummaryReportFileBytes("\xEF\xBB\xBF"), nullptr);
    EXPECT_EQ(ReadSummaryReportFileBytes("\xEF\xBB\xBF  null "), nullptr);
    EXPECT_EQ(FileError("\xEF\xBB\xBF\xEF\xBB\xBF" + text), KInvalid);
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
    const QByteArray head = R"({"Comment":")";
    const TCase cases[] = {
        {head + "\xFF\"}", head.size()},             // never valid
        {head + "\xC0\x80\"}", head.size()},         // overlong NUL
        {head + "\xE0\x80\xAF\"}", head.size()},     // overlong solidus
        {head + "\xED\xA0\x80\"}", head.size()},     // encoded surrogate
        {head + "\xF4\x90\x80\x80\"}", head.size()}, // above U+10FFFF
        {head + "\xF5\x80\x80\x80\"}", head.size()},
        {head + "ok \xC3\"}", head.size() + 3},                              // sequence cut short
        {head + "\x80\"}", head.size()},                                     // stray continuation byte
        {head + "\"}" + QByteArray(40, ' ') + "\xE2\x82", head.size() + 42}, // at the very end
        {"\xEF\xBB\xBF" + head + "\xFF\"}", head.size() + 3},                // offsets count the mark
        {"\xEF\xBB\xBF\xFF", 3},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(FileError(c.Bytes),
                  QStringLiteral("The text is not valid UTF-8 (invalid byte at offset %1)").arg(c.Offset))
            << c.Bytes.toHex().constData();
    }
}

TEST(JsonSummaryReportFileRead, ValidUtf8OfEveryLengthDecodes)
{
    const QByteArray bytes =
        "\xEF\xBB\xBF{\"PropertyAddress\":\"\x7F \xC2\x80 \xDF\xBF \xE0\xA0\x80 \xEF\xBF\xBF "
        "\xF0\x90\x80\x80 \xF4\x8F\xBF\xBF\"}";
    const auto report = ReadSummaryReportFileBytes(bytes);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->PropertyAddress.toStdU16String(),
              u"\x7F \u0080 \u07FF \u0800 \uFFFF \U00010000 \U0010FFFF");
}

} // namespace
