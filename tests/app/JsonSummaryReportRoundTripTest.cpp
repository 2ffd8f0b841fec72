/*
 * Checks that the summary-report reader and writer undo each other. A stored corpus list and the
 * sample list must each write back to their exact bytes. A list in another JSON form must write to
 * a fixture in the list form and then stay unchanged. Seeded random documents must read back
 * equal, field by field, through both the byte and the text entry points. RandomReport builds
 * those documents from small tables of awkward UTF-16 units and picture-text pieces, and
 * ExpectEqualDocuments compares every written field, covering both ways a picture can be held.
 */
#include "app/Base64Decode.h"
#include "app/JsonSummaryReportReader.h"
#include "app/JsonSummaryReportWriter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QSet>

namespace {

QByteArray ReadFileBytes(const QString& Path)
{
    QFile File(Path);
    // EXPECT rather than ASSERT because gtest's fatal assertions can only be used in functions
    // returning void; the path in the message names the fixture that failed to open.
    EXPECT_TRUE(File.open(QIODevice::ReadOnly)) << Path.toStdString();
    return File.readAll();
}

// The paths are compile-time macros joined to string literals, so the fixtures are found from the
// build's own source and data directories rather than the working directory.
const QString KCorpusList = QStringLiteral(BRIVONE_CORPUS_DIR "/lists/RepairRequest - 12 Elm Street.tzmo");
const QString KSampleList =
    QStringLiteral(BRIVONE_SOURCE_DIR "/examples/RepairRequest - 24 Harbor View Lane.tzmo");
const QString KAppData = QStringLiteral(BRIVONE_TEST_DATA "/app/");

TEST(JsonSummaryReportRoundTrip, CorpusListWritesBackByteForByte)
{
    const QByteArray Original = ReadFileBytes(KCorpusList);
    // A one-element array, so the loop body runs once on the single read report; ASSERT_NE ends
    // the test if that read returned null.
    const std::unique_ptr<TJsonSummaryReport> Reports[] = {ReadSummaryReportFileBytes(Original)};
    for (const auto& Report : Reports) {
        ASSERT_NE(Report, nullptr);
        EXPECT_EQ(Report->Summary.size(), 12u);
        // Byte-for-byte, so the leading mark, key order, spacing and every escape must all come
        // out as stored.
        EXPECT_EQ(WriteSummaryReportFileBytes(*Report), Original);
    }
}

TEST(JsonSummaryReportRoundTrip, TextEntryPointsAgreeWithTheByteOnes)
{
    const QByteArray Original = ReadFileBytes(KCorpusList);
    // Drops the three-byte UTF-8 byte order mark the file bytes begin with, so the text entry
    // points see the same JSON without it and WriteSummaryReport must reproduce that text exactly.
    const QString Text = QString::fromUtf8(Original.sliced(3));
    const auto Report = ReadSummaryReport(Text);
    ASSERT_NE(Report, nullptr);
    EXPECT_EQ(WriteSummaryReport(*Report), Text);
}

// A list in another JSON form (indented, raw UTF-8, lower-case escapes, other key order, an
// unknown member, no mark) reads to the document whose written form is the fixture beside it.
TEST(JsonSummaryReportRoundTrip, ForeignFormIsWrittenInTheListForm)
{
    const auto Report = ReadSummaryReportFileBytes(ReadFileBytes(KAppData + "Indented.tzmo"));
    ASSERT_NE(Report, nullptr);
    const QByteArray Expected = ReadFileBytes(KAppData + "Indented.written.tzmo");
    const QByteArray Written = WriteSummaryReportFileBytes(*Report);
    EXPECT_EQ(Written, Expected);
    // A second read and write proves the list form is a fixed point: the written bytes read back
    // to a document that writes the same bytes again.
    const auto Again = ReadSummaryReportFileBytes(Written);
    ASSERT_NE(Again, nullptr);
    EXPECT_EQ(WriteSummaryReportFileBytes(*Again), Written);
}

// Builds 0 to 39 units from the table below; each goes in as a single QChar, so nulls and lone
// surrogates reach the document as they are.
QString RandomText(QRandomGenerator& Random)
{
    // Every kind of unit the escaping distinguishes, surrogates paired and lone.
    constexpr char16_t KUnits[] = {u'a',    u'Z',      u'0',      u' ',      u'/',      u'"',     u'\\',
                                   u'\b',   u'\t',     u'\n',     u'\f',     u'\r',     u'\0',    u'\x1F',
                                   u'\x7F', u'\u00E7', u'\u20AC', u'\xD83D', u'\xDE00', u'\xFFFD'};
    QString Text;
    const int Length = Random.bounded(0, 40);
    for (int I = 0; I < Length; ++I)
        Text += QChar(KUnits[Random.bounded(int(std::size(KUnits)))]);
    return Text;
}

// Picture text in the form the document keeps it: base64, what JSON escapes, and characters
// beyond ASCII as their UTF-16 units in UTF-8 form (a lone surrogate among them).
QByteArray RandomPictureText(QRandomGenerator& Random)
{
    // Pieces are appended whole, so a multi-byte piece is never split, but the two surrogate
    // pieces can land alone, in either order or repeated.
    const char* const KPieces[] = {"a",
                                   "Z",
                                   "0",
                                   "+",
                                   "/",
                                   "=",
                                   " ",
                                   "\"",
                                   "\\",
                                   "\r\n",
                                   "\x01",
                                   "\x7F",
                                   "\xC3\xA7",
                                   "\xE2\x82\xAC",
                                   "\xED\xA0\xBD",
                                   "\xED\xB8\x80"};
    QByteArray Text;
    for (int I = Random.bounded(0, 40); I > 0; --I)
        Text += KPieces[Random.bounded(int(std::size(KPieces)))];
    return Text;
}

// Holds 0 to 3 items with 0 to 2 pictures each, so empty summaries and items without pictures are
// covered too.
std::unique_ptr<TJsonSummaryReport> RandomReport(QRandomGenerator& Random)
{
    auto Report = std::make_unique<TJsonSummaryReport>();
    Report->CoverPage = RandomText(Random);
    Report->PropertyAddress = RandomText(Random);
    for (int I = Random.bounded(0, 4); I > 0; --I) {
        auto Item = std::make_unique<TJsonSummaryReportListItem>();
        Item->Qualifiers = RandomText(Random);
        Item->Chapter = RandomText(Random);
        Item->Topic = RandomText(Random);
        Item->LinkedText = RandomText(Random);
        Item->Comment = RandomText(Random);
        Item->Include = Random.bounded(2);
        Item->Repair = Random.bounded(2);
        Item->Replace = Random.bounded(2);
        Item->Fund = Random.bounded(2);
        Item->Credit = Random.bounded(2);
        // generate() yields an unsigned 32-bit value; converting to int wraps the upper half to
        // negatives, so the whole int range, extremes included, can occur.
        Item->FundAmt = int(Random.generate());
        Item->CreditAmt = int(Random.generate());
        for (int K = Random.bounded(0, 3); K > 0; --K) {
            auto Image = std::make_unique<TJsonImage>();
            Image->Name = RandomText(Random);
            // Text that is base64 is held as the bytes it stands for, as a read holds it.
            const QByteArray Text = RandomPictureText(Random);
            // Exactly one of Image and ImageText is set per picture, which is what lets
            // ExpectEqualDocuments compare both fields directly after a round trip.
            if (std::optional<QByteArray> Bytes = DecodeBase64Picture(Text))
                Image->Image = *Bytes;
            else
                Image->ImageText = Text;
            Item->Images.push_back(std::move(Image));
        }
        Report->Summary.push_back(std::move(Item));
    }
    return Report;
}

// ImageIndex is not compared because the writer leaves it out. The size ASSERTs return only from
// this helper, which stops it indexing past the shorter vector.
void ExpectEqualDocuments(const TJsonSummaryReport& A, const TJsonSummaryReport& B)
{
    EXPECT_EQ(A.CoverPage, B.CoverPage);
    EXPECT_EQ(A.PropertyAddress, B.PropertyAddress);
    ASSERT_EQ(A.Summary.size(), B.Summary.size());
    for (size_t I = 0; I < A.Summary.size(); ++I) {
        const TJsonSummaryReportListItem& X = *A.Summary[I];
        const TJsonSummaryReportListItem& Y = *B.Summary[I];
        EXPECT_EQ(X.Qualifiers, Y.Qualifiers);
        EXPECT_EQ(X.Chapter, Y.Chapter);
        EXPECT_EQ(X.Topic, Y.Topic);
        EXPECT_EQ(X.LinkedText, Y.LinkedText);
        EXPECT_EQ(X.Comment, Y.Comment);
        EXPECT_EQ(X.Include, Y.Include);
        EXPECT_EQ(X.Repair, Y.Repair);
        EXPECT_EQ(X.Replace, Y.Replace);
        EXPECT_EQ(X.Fund, Y.Fund);
        EXPECT_EQ(X.Credit, Y.Credit);
        EXPECT_EQ(X.FundAmt, Y.FundAmt);
        EXPECT_EQ(X.CreditAmt, Y.CreditAmt);
        ASSERT_EQ(X.Images.size(), Y.Images.size());
        for (size_t K = 0; K < X.Images.size(); ++K) {
            EXPECT_EQ(X.Images[K]->Name, Y.Images[K]->Name);
            EXPECT_EQ(X.Images[K]->Image, Y.Images[K]->Image);
            EXPECT_EQ(X.Images[K]->ImageText, Y.Images[K]->ImageText);
        }
    }
}

TEST(JsonSummaryReportRoundTrip, RandomDocumentsReadBackEqualAndWriteTheSameBytes)
{
    // A fixed seed makes the 300 documents the same on every run, so a failure reproduces.
    QRandomGenerator Random(7);
    for (int Round = 0; Round < 300; ++Round) {
        const auto Report = RandomReport(Random);
        const QByteArray Bytes = WriteSummaryReportFileBytes(*Report);
        const auto Again = ReadSummaryReportFileBytes(Bytes);
        ASSERT_NE(Again, nullptr);
        ExpectEqualDocuments(*Report, *Again);
        // Writing the read-back document must give the first bytes again, so nothing read is lost
        // or altered.
        ASSERT_EQ(WriteSummaryReportFileBytes(*Again), Bytes);
        QByteArray Pieces;
        // With a sink that always accepts, the piecewise writer must succeed, and its pieces
        // joined in order must equal the one-shot bytes.
        ASSERT_TRUE(WriteSummaryReportFilePieces(*Again, [&](QByteArrayView Piece) {
            Pieces += Piece;
            return true;
        }));
        ASSERT_EQ(Pieces, Bytes);
        // The text path is checked at document level, since its string has no mark and differs in
        // form from the file bytes.
        const auto ViaText = ReadSummaryReport(WriteSummaryReport(*Report));
        ASSERT_NE(ViaText, nullptr);
        ExpectEqualDocuments(*Report, *ViaText);
    }
}

// The sample list that the program opens must be what its description promises.
TEST(SampleList, ReadsAndHoldsARealisticList)
{
    // Beyond an exact round trip, the content must look real: RTF cover and linked text, a
    // non-empty address, and at least 12 items.
    const QByteArray Original = ReadFileBytes(KSampleList);
    const auto Report = ReadSummaryReportFileBytes(Original);
    ASSERT_NE(Report, nullptr);
    EXPECT_EQ(WriteSummaryReportFileBytes(*Report), Original);
    EXPECT_TRUE(Report->CoverPage.startsWith(QStringLiteral("{\\rtf1")));
    EXPECT_FALSE(Report->PropertyAddress.isEmpty());
    EXPECT_GE(Report->Summary.size(), 12u);

    QSet<QString> Chapters;
    QSet<QString> Qualifiers;
    size_t WithPictures = 0;
    QSet<QByteArray> Formats;
    for (const auto& Item : Report->Summary) {
        Chapters.insert(Item->Chapter);
        Qualifiers.insert(Item->Qualifiers);
        EXPECT_TRUE(Item->LinkedText.startsWith(QStringLiteral("{\\rtf1"))) << Item->Topic.toStdString();
        WithPictures += Item->Images.empty() ? 0 : 1;
        for (const auto& Image : Item->Images) {
            // Each picture must decode with QImage and be at least 200 pixels wide; its first
            // bytes sort it under the format labels the code assigns.
            const QByteArray Data = Image->Image.Bytes();
            const QImage Picture = QImage::fromData(Data);
            EXPECT_FALSE(Picture.isNull()) << Image->Name.toStdString();
            EXPECT_GE(Picture.width(), 200) << Image->Name.toStdString();
            Formats.insert(Data.startsWith("\x89PNG")    ? "png"
                           : Data.startsWith("\xFF\xD8") ? "jpeg"
                                                         : "other");
        }
    }
    EXPECT_GE(Chapters.size(), 4);
    EXPECT_GE(Qualifiers.size(), 3);
    // At least a third of items must carry pictures; with 12 items, WithPictures must reach 4.
    EXPECT_GE(WithPictures * 3, Report->Summary.size());
    EXPECT_TRUE(Formats.contains("png") && Formats.contains("jpeg"));
}

} // namespace
