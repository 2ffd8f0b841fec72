#include "app/JsonSummaryReportWriter.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>

#include <string>

namespace {

// Unlike QString::fromUtf16, keeps a leading U+FEFF.
QString Units(const std::u16string& Text)
{
    // The units are copied as they stand, so nulls and lone surrogates survive as well; the cast
    // treats the char16_t buffer as QChar, which is a 16-bit unit.
    return QString(reinterpret_cast<const QChar*>(Text.data()), qsizetype(Text.size()));
}

// The written JSON string for a comment, as it stands between the item's keys.
QByteArray WrittenComment(const QString& Comment)
{
    TJsonSummaryReport Report;
    Report.Summary.push_back(std::make_unique<TJsonSummaryReportListItem>());
    Report.Summary[0]->Comment = Comment;
    const QByteArray Text = WriteSummaryReportUtf8(Report);
    const QByteArray Head = "\"Comment\":\"";
    // Comment is the last key of the only item, so the text ends with its closing quote and "}]}",
    // the four bytes mid leaves off. For the comment ab, Start points at a and the length is 2.
    const qsizetype Start = Text.indexOf(Head) + Head.size();
    EXPECT_TRUE(Text.endsWith("\"}]}"));
    return Text.mid(Start, Text.size() - Start - 4);
}

// One escaping case: the UTF-16 input and the exact bytes expected between the quotes.
struct TEscapeCase
{
    std::u16string Text;
    const char* Written;
};

// Note 7F stays raw while 80 and up are escaped, slash is never escaped, hex is upper case, a
// character beyond the BMP goes out as its two surrogate escapes, and a lone surrogate is escaped
// as itself.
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
    // Streaming C.Written names the case that failed.
    for (const TEscapeCase& C : KEscapeCases)
        EXPECT_EQ(WrittenComment(Units(C.Text)), QByteArray(C.Written)) << C.Written;
}

// The plain escaper the fast one must agree with, unit by unit.
QByteArray ReferenceEscape(const QString& Text)
{
    QByteArray Out;
    for (QChar Ch : Text) {
        const char16_t C = Ch.unicode();
        switch (C) {
            case '"':
                Out += "\\\"";
                break;
            case '\\':
                Out += "\\\\";
                break;
            case 0x08:
                Out += "\\b";
                break;
            case 0x09:
                Out += "\\t";
                break;
            case 0x0A:
                Out += "\\n";
                break;
            case 0x0C:
                Out += "\\f";
                break;
            case 0x0D:
                Out += "\\r";
                break;
            default:
                if (C < 0x20 || C > 0x7F)
                    Out += "\\u" + QByteArray::number(C, 16).rightJustified(4, '0').toUpper();
                else
                    Out += char(C);
        }
    }
    return Out;
}

TEST(JsonSummaryReportWrite, MatchesAPlainEscaperOnRandomText)
{
    // Mostly plain text with the odd special unit, so that long plain stretches and every
    // position of a special unit within them occur.
    constexpr char16_t KSpecials[] = {u'"',    u'\\',     u'\n',     u'\x01',   u'\x7F',
                                      u'\x80', u'\u00E7', u'\xD83D', u'\xFFFF', u'\x20'};
    // A fixed seed keeps the 2000 texts the same on every run.
    QRandomGenerator Random(20240611);
    for (int Round = 0; Round < 2000; ++Round) {
        QString Text;
        const int Length = Random.bounded(0, 64);
        for (int I = 0; I < Length; ++I) {
            // About one unit in eight is special; the rest are printable 0x21 to 0x7E, since
            // bounded excludes its upper limit, giving long plain stretches around each special.
            if (Random.bounded(8) == 0)
                Text += QChar(KSpecials[Random.bounded(int(std::size(KSpecials)))]);
            else
                Text += QChar(char16_t(Random.bounded(0x21, 0x7F)));
        }
        // ASSERT stops at the first mismatch, so one wrong escape does not produce up to 2000
        // failures.
        ASSERT_EQ(WrittenComment(Text), ReferenceEscape(Text)) << Text.toStdString();
    }
}

TEST(JsonSummaryReportWrite, EmptyDocumentWritesEveryKey)
{
    TJsonSummaryReport Report;
    // Even an empty document writes all three top-level keys, with empty strings and an empty
    // array.
    EXPECT_EQ(WriteSummaryReportUtf8(Report),
              QByteArray(R"({"CoverPage":"","PropertyAddress":"","Summary":[]})"));
}

// ImageIndex is set but must not appear. The default-constructed second item shows the written
// defaults, with Repair among them true. The base64 bytes come back as the same text.
TEST(JsonSummaryReportWrite, KeysInTableOrderCompactAndWithoutImageIndex)
{
    TJsonSummaryReport Report;
    Report.CoverPage = QStringLiteral("{\\rtf1 Cover}");
    Report.PropertyAddress = QStringLiteral("24 Harbor View Lane");
    auto Item = std::make_unique<TJsonSummaryReportListItem>();
    Item->Qualifiers = QStringLiteral("Safety");
    Item->Chapter = QStringLiteral("Electrical");
    Item->Topic = QStringLiteral("Panel");
    Item->LinkedText = QStringLiteral("{\\rtf1 Double tap}");
    Item->Include = true;
    Item->Repair = false;
    Item->Credit = true;
    Item->FundAmt = -5;
    Item->CreditAmt = 2147483647;
    Item->Comment = QStringLiteral("Licensed electrician");
    for (int I = 0; I < 2; ++I) {
        auto Image = std::make_unique<TJsonImage>();
        Image->Name = QStringLiteral("panel%1.jpg").arg(I);
        Image->Image = QByteArray::fromBase64("/9j/4AAQ");
        Image->ImageIndex = 12 + I;
        Item->Images.push_back(std::move(Image));
    }
    Report.Summary.push_back(std::move(Item));
    Report.Summary.push_back(std::make_unique<TJsonSummaryReportListItem>());

    const QByteArray Expected =
        R"({"CoverPage":"{\\rtf1 Cover}","PropertyAddress":"24 Harbor View Lane","Summary":[)"
        R"({"Qualifiers":"Safety","Chapter":"Electrical","Topic":"Panel","LinkedText":"{\\rtf1 Double tap}",)"
        R"("Images":[{"Name":"panel0.jpg","Image":"/9j/4AAQ"},{"Name":"panel1.jpg","Image":"/9j/4AAQ"}],)"
        R"("Include":true,"Repair":false,"Replace":false,"Fund":false,"Credit":true,"FundAmt":-5,)"
        R"("CreditAmt":2147483647,"Comment":"Licensed electrician"},)"
        R"({"Qualifiers":"","Chapter":"","Topic":"","LinkedText":"","Images":[],"Include":false,"Repair":true,)"
        R"("Replace":false,"Fund":false,"Credit":false,"FundAmt":0,"CreditAmt":0,"Comment":""}]})";
    EXPECT_EQ(WriteSummaryReportUtf8(Report), Expected);
    // The output is all ASCII, so the string form equals its Latin-1 view, and the file form adds
    // only the three-byte mark.
    EXPECT_EQ(WriteSummaryReport(Report), QString::fromLatin1(Expected));
    EXPECT_EQ(WriteSummaryReportFileBytes(Report), "\xEF\xBB\xBF" + Expected);
}

// Picture text as the document keeps it is written like the same characters in a string; bytes
// that start no UTF-16 unit in UTF-8 form (set by code, never by a read) each stand for
// themselves.
TEST(JsonSummaryReportWrite, PictureTextIsEscapedLikeText)
{
    struct TCase
    {
        QByteArray Kept;
        QByteArray Written;
    };
    // Bytes forming a UTF-16 unit in UTF-8 form become that unit's escape. A stray byte, such as
    // 80, FF or a cut-off sequence, is escaped as a unit of its own value, and 7F stays raw.
    const TCase Cases[] = {
        {"iVBOR/w0KGgo=!", "iVBOR/w0KGgo=!"},
        {"a\"b\\c\r\n\x01\x7F", R"(a\"b\\c\r\n\u0001)"
                                "\x7F"},
        {"\xC3\xA7\xE2\x82\xAC\xED\xA0\xBD\xED\xB8\x80", R"(\u00E7\u20AC\uD83D\uDE00)"},
        {"\x80\xFF", R"(\u0080\u00FF)"},
        {"\xE2\x82", R"(\u00E2\u0082)"},
        {"x\xC3", R"(x\u00C3)"},
        // Long enough for the vectorised scan, with the special byte in its last lane.
        {QByteArray(31, 'A') + "\xC3\xA7", QByteArray(31, 'A') + "\\u00E7"},
    };
    for (const TCase& C : Cases) {
        TJsonSummaryReport Report;
        Report.Summary.push_back(std::make_unique<TJsonSummaryReportListItem>());
        Report.Summary[0]->Images.push_back(std::make_unique<TJsonImage>());
        Report.Summary[0]->Images[0]->ImageText = C.Kept;
        const QByteArray Text = WriteSummaryReportUtf8(Report);
        EXPECT_TRUE(Text.contains(QByteArray("\"Image\":\"") + C.Written + "\"}")) << Text.toStdString();
        EXPECT_EQ(WriteSummaryReport(Report), QString::fromLatin1(Text));
    }
}

// A picture's bytes go as padded base64 of every length's remainder; text kept because it was
// not base64 goes in their place.
TEST(JsonSummaryReportWrite, PictureBytesAreWrittenAsBase64)
{
    // Lengths 0 to 69 cover every remainder modulo 3, so no padding, "=" and "==" all occur; the
    // byte pattern also changes with the length.
    for (int Length = 0; Length < 70; ++Length) {
        QByteArray Bytes;
        for (int I = 0; I < Length; ++I)
            Bytes.append(char(I * 37 + Length));
        TJsonSummaryReport Report;
        Report.Summary.push_back(std::make_unique<TJsonSummaryReportListItem>());
        Report.Summary[0]->Images.push_back(std::make_unique<TJsonImage>());
        Report.Summary[0]->Images[0]->Image = Bytes;
        EXPECT_TRUE(WriteSummaryReportUtf8(Report).contains("\"Image\":\"" + Bytes.toBase64() + "\"}"))
            << Length;
        // Once ImageText is set it is written in place of the bytes, even though Image still holds
        // them.
        Report.Summary[0]->Images[0]->ImageText = "?";
        EXPECT_TRUE(WriteSummaryReportUtf8(Report).contains("\"Image\":\"?\"}")) << Length;
    }
}

// A list of large pictures goes out in pieces no larger than the writer's, which together are the
// bytes written at once; a piece that fails stops the write.
TEST(JsonSummaryReportWrite, LargePicturesGoOutInPieces)
{
    TJsonSummaryReport Report;
    Report.Summary.push_back(std::make_unique<TJsonSummaryReportListItem>());
    for (int I = 0; I < 3; ++I) {
        Report.Summary[0]->Images.push_back(std::make_unique<TJsonImage>());
        // Sizes are KListWritePiece, plus 1001 and plus 2002 raw bytes; base64 makes each larger
        // still, so every picture must span more than one piece.
        QByteArray Bytes(KListWritePiece + 1000 * I + I, Qt::Uninitialized);
        for (qsizetype K = 0; K < Bytes.size(); ++K)
            Bytes[K] = char(K * 7 + I);
        Report.Summary[0]->Images[I]->Image = Bytes;
    }
    QByteArray Joined;
    int Pieces = 0;
    EXPECT_TRUE(WriteSummaryReportFilePieces(Report, [&](QByteArrayView Piece) {
        EXPECT_LE(Piece.size(), KListWritePiece);
        Joined += Piece;
        ++Pieces;
        return true;
    }));
    EXPECT_GE(Pieces, 4);
    EXPECT_EQ(Joined, WriteSummaryReportFileBytes(Report));

    int Calls = 0;
    // The sink accepts the first piece and refuses the second; the writer must stop there and
    // return false, so Calls is exactly 2.
    EXPECT_FALSE(WriteSummaryReportFilePieces(Report, [&](QByteArrayView) { return ++Calls < 2; }));
    EXPECT_EQ(Calls, 2);
}

TEST(JsonSummaryReportWrite, IntegerExtremes)
{
    TJsonSummaryReport Report;
    Report.Summary.push_back(std::make_unique<TJsonSummaryReportListItem>());
    // Written as -2147483647 - 1 because 2147483648 does not fit in an int, so negating that
    // literal would not give an int.
    Report.Summary[0]->FundAmt = -2147483647 - 1;
    Report.Summary[0]->CreditAmt = 0;
    const QByteArray Text = WriteSummaryReportUtf8(Report);
    EXPECT_TRUE(Text.contains(R"("FundAmt":-2147483648,"CreditAmt":0,)")) << Text.constData();
}

TEST(JsonSummaryReportWrite, FileBytesAreAMarkThenSevenBitAscii)
{
    TJsonSummaryReport Report;
    // Non-ASCII letters and a character beyond the BMP must all be escaped, so after the mark
    // every byte is printable ASCII.
    Report.PropertyAddress = Units(u"R\u00FCdesheimer Stra\u00DFe 7 \U0001F3E0");
    Report.Summary.push_back(std::make_unique<TJsonSummaryReportListItem>());
    Report.Summary[0]->Comment = Units(u"\u00BD of the \u20AC cost\r\n");
    const QByteArray Bytes = WriteSummaryReportFileBytes(Report);
    ASSERT_TRUE(Bytes.startsWith("\xEF\xBB\xBF"));
    for (qsizetype I = 3; I < Bytes.size(); ++I)
        ASSERT_TRUE(uchar(Bytes[I]) >= 0x20 && uchar(Bytes[I]) < 0x80) << "byte " << I;
    // The address contains spaces, so this requires that no ": " separator appears, which means
    // the output is compact.
    EXPECT_FALSE(Bytes.contains(' ') && Bytes.contains(": "));
    EXPECT_TRUE(Bytes.endsWith("}]}"));
}

} // namespace
