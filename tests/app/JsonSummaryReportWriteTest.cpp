#include "app/JsonSummaryReportWriter.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>

#include <string>

namespace {

// Unlike QString::fromUtf16, keeps a leading U+FEFF.
QString Units(const std::u16string& text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

// The written JSON string for a comment, as it stands between the item's keys.
QByteArray WrittenComment(const QString& comment)
{
    TJsonSummaryReport report;
    report.Summary.push_back(std::make_unique<TJsonSummaryReportListItem>());
    report.Summary[0]->Comment = comment;
    const QByteArray text = WriteSummaryReportUtf8(report);
    const QByteArray head = "\"Comment\":\"";
    const qsizetype start = text.indexOf(head) + head.size();
    EXPECT_TRUE(text.endsWith("\"}]}"));
    return text.mid(start, text.size() - start - 4);
}

struct TEscapeCase
{
    std::u16string Text;
    const char* Written;
};

const TEscapeCase KEscapeCases[] = {
    {u"Roof leaks at 3/4 of the ridge; fix ASAP!", "Roof leaks at 3/4 of the ridge; fix ASAP!"},
    {u" !#$%&'()*+,-./0123456789:;<=>?@AZ[]^_`az{|}~", " !#$%&'()*+,-./0123456789:;<=>?@AZ[]^_`az{|}~"},
    {u"\u007F", "\x7F"},
    {u"\"", "\\\""},
    {u"\\", "\\\\"},
    {u"\b\t\n\f\r", "\\b\\t\\n\\f\\r"},
    {std::u16string(1, u'\0'), "\\u0000"},
    {u"\x01\x0B\x1F", "\\u0001\\u000B\\u001F"},
    {u"\u0080\u00E7\u00FF", "\\u0080\\u00E7\\u00FF"},
    {u"Fa\u00E7ade", "Fa\\u00E7ade"},
    {u"\u20AC 1,500", "\\u20AC 1,500"},
    {u"\uFEFF\uFFFF", "\\uFEFF\\uFFFF"},
    {u"\U0001F600", "\\uD83D\\uDE00"},
    {u"\U0010FFFF", "\\uDBFF\\uDFFF"},
    {u"\xD800 lone", "\\uD800 lone"},
    {u"{\\rtf1\\ansi\r\n\\par}", "{\\\\rtf1\\\\ansi\\r\\n\\\\par}"},
};

TEST(JsonSummaryReportWrite, EscapesEveryUnitOutsidePrintableAscii)
{
    for (const TEscapeCase& c : KEscapeCases)
        EXPECT_EQ(WrittenComment(Units(c.Text)), QByteArray(c.Written)) << c.Written;
}

// The plain escaper the fast one must agree with, unit by unit.
QByteArray ReferenceEscape(const QString& text)
{
    QByteArray out;
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case 0x08:
                out += "\\b";
                break;
            case 0x09:
                out += "\\t";
                break;
            case 0x0A:
                out += "\\n";
                break;
            case 0x0C:
                out += "\\f";
                break;
            case 0x0D:
                out += "\\r";
                break;
            default:
                if (c < 0x20 || c > 0x7F)
                    out += "\\u" + QByteArray::number(c, 16).rightJustified(4, '0').toUpper();
                else
                    out += char(c);
        }
    }
    return out;
}

TEST(JsonSummaryReportWrite, MatchesAPlainEscaperOnRandomText)
{
    // Mostly plain text with the odd special unit, so that long plain stretches and every
    // position of a special unit within them occur.
    constexpr char16_t specials[] = {u'"',    u'\\',     u'\n',     u'\x01',   u'\x7F',
                                     u'\x80', u'\u00E7', u'\xD83D', u'\xFFFF', u'\x20'};
    QRandomGenerator random(20240611);
    for (int round = 0; round < 2000; ++round) {
        QString text;
        const int length = random.bounded(0, 64);
        for (int i = 0; i < length; ++i) {
            if (random.bounded(8) == 0)
                text += QChar(specials[random.bounded(int(std::size(specials)))]);
            else
                text += QChar(char16_t(random.bounded(0x21, 0x7F)));
        }
        ASSERT_EQ(WrittenComment(text), ReferenceEscape(text)) << text.toStdString();
    }
}

TEST(JsonSummaryReportWrite, EmptyDocumentWritesEveryKey)
{
    TJsonSummaryReport report;
    EXPECT_EQ(WriteSummaryReportUtf8(report),
              QByteArray(R"({"CoverPage":"","PropertyAddress":"","Summary":[]})"));
}

TEST(JsonSummaryReportWrite, KeysInTableOrderCompactAndWithoutImageIndex)
{
    TJsonSummaryReport report;
    report.CoverPage = QStringLiteral("{\\rtf1 Cover}");
    report.PropertyAddress = QStringLiteral("24 Harbor View Lane");
    auto item = std::make_unique<TJsonSummaryReportListItem>();
    item->Qualifiers = QStringLiteral("Safety");
    item->Chapter = QStringLiteral("Electrical");
    item->Topic = QStringLiteral("Panel");
    item->LinkedText = QStringLiteral("{\\rtf1 Double tap}");
    item->Include = true;
    item->Repair = false;
    item->Credit = true;
    item->FundAmt = -5;
    item->CreditAmt = 2147483647;
    item->Comment = QStringLiteral("Licensed electrician");
    for (int i = 0; i < 2; ++i) {
        auto image = std::make_unique<TJsonImage>();
        image->Name = QStringLiteral("panel%1.jpg").arg(i);
        image->Image = QStringLiteral("/9j/4AAQ");
        image->ImageIndex = 12 + i;
        item->Images.push_back(std::move(image));
    }
    report.Summary.push_back(std::move(item));
    report.Summary.push_back(std::make_unique<TJsonSummaryReportListItem>());

    const QByteArray expected =
        R"({"CoverPage":"{\\rtf1 Cover}","PropertyAddress":"24 Harbor View Lane","Summary":[)"
        R"({"Qualifiers":"Safety","Chapter":"Electrical","Topic":"Panel","LinkedText":"{\\rtf1 Double tap}",)"
        R"("Images":[{"Name":"panel0.jpg","Image":"/9j/4AAQ"},{"Name":"panel1.jpg","Image":"/9j/4AAQ"}],)"
        R"("Include":true,"Repair":false,"Replace":false,"Fund":false,"Credit":true,"FundAmt":-5,)"
        R"("CreditAmt":2147483647,"Comment":"Licensed electrician"},)"
        R"({"Qualifiers":"","Chapter":"","Topic":"","LinkedText":"","Images":[],"Include":false,"Repair":true,)"
        R"("Replace":false,"Fund":false,"Credit":false,"FundAmt":0,"CreditAmt":0,"Comment":""}]})";
    EXPECT_EQ(WriteSummaryReportUtf8(report), expected);
    EXPECT_EQ(WriteSummaryReport(report), QString::fromLatin1(expected));
    EXPECT_EQ(WriteSummaryReportFileBytes(report), "\xEF\xBB\xBF" + expected);
}

TEST(JsonSummaryReportWrite, IntegerExtremes)
{
    TJsonSummaryReport report;
    report.Summary.push_back(std::make_unique<TJsonSummaryReportListItem>());
    report.Summary[0]->FundAmt = -2147483647 - 1;
    report.Summary[0]->CreditAmt = 0;
    const QByteArray text = WriteSummaryReportUtf8(report);
    EXPECT_TRUE(text.contains(R"("FundAmt":-2147483648,"CreditAmt":0,)")) << text.constData();
}

TEST(JsonSummaryReportWrite, FileBytesAreAMarkThenSevenBitAscii)
{
    TJsonSummaryReport report;
    report.PropertyAddress = Units(u"R\u00FCdesheimer Stra\u00DFe 7 \U0001F3E0");
    report.Summary.push_back(std::make_unique<TJsonSummaryReportListItem>());
    report.Summary[0]->Comment = Units(u"\u00BD of the \u20AC cost\r\n");
    const QByteArray bytes = WriteSummaryReportFileBytes(report);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    for (qsizetype i = 3; i < bytes.size(); ++i)
        ASSERT_TRUE(uchar(bytes[i]) >= 0x20 && uchar(bytes[i]) < 0x80) << "byte " << i;
    EXPECT_FALSE(bytes.contains(' ') && bytes.contains(": "));
    EXPECT_TRUE(bytes.endsWith("}]}"));
}

} // namespace
