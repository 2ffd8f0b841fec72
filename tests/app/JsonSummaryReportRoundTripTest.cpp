#include "app/JsonSummaryReportReader.h"
#include "app/JsonSummaryReportWriter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QSet>

namespace {

QByteArray ReadFileBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

const QString KCorpusList = QStringLiteral(BRIVONE_CORPUS_DIR "/lists/RepairRequest - 12 Elm Street.tzmo");
const QString KSampleList =
    QStringLiteral(BRIVONE_SOURCE_DIR "/examples/RepairRequest - 24 Harbor View Lane.tzmo");
const QString KAppData = QStringLiteral(BRIVONE_TEST_DATA "/app/");

TEST(JsonSummaryReportRoundTrip, CorpusListWritesBackByteForByte)
{
    const QByteArray original = ReadFileBytes(KCorpusList);
    const auto report = ReadSummaryReportFileBytes(original);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->Summary.size(), 12u);
    EXPECT_EQ(WriteSummaryReportFileBytes(*report), original);
}

TEST(JsonSummaryReportRoundTrip, TextEntryPointsAgreeWithTheByteOnes)
{
    const QByteArray original = ReadFileBytes(KCorpusList);
    const QString text = QString::fromUtf8(original.sliced(3));
    const auto report = ReadSummaryReport(text);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(WriteSummaryReport(*report), text);
}

// A list in another JSON form (indented, raw UTF-8, lower-case escapes, other key order, an
// unknown member, no mark) reads to the document whose written form is the fixture beside it.
TEST(JsonSummaryReportRoundTrip, ForeignFormIsWrittenInTheListForm)
{
    const auto report = ReadSummaryReportFileBytes(ReadFileBytes(KAppData + "Indented.tzmo"));
    ASSERT_NE(report, nullptr);
    const QByteArray expected = ReadFileBytes(KAppData + "Indented.written.tzmo");
    const QByteArray written = WriteSummaryReportFileBytes(*report);
    EXPECT_EQ(written, expected);
    const auto again = ReadSummaryReportFileBytes(written);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(WriteSummaryReportFileBytes(*again), written);
}

QString RandomText(QRandomGenerator& random)
{
    // Every kind of unit the escaping distinguishes, surrogates paired and lone.
    constexpr char16_t units[] = {u'a',    u'Z',      u'0',      u' ',      u'/',      u'"',     u'\\',
                                  u'\b',   u'\t',     u'\n',     u'\f',     u'\r',     u'\0',    u'\x1F',
                                  u'\x7F', u'\u00E7', u'\u20AC', u'\xD83D', u'\xDE00', u'\xFFFD'};
    QString text;
    const int length = random.bounded(0, 40);
    for (int i = 0; i < length; ++i)
        text += QChar(units[random.bounded(int(std::size(units)))]);
    return text;
}

std::unique_ptr<TJsonSummaryReport> RandomReport(QRandomGenerator& random)
{
    auto report = std::make_unique<TJsonSummaryReport>();
    report->CoverPage = RandomText(random);
    report->PropertyAddress = RandomText(random);
    for (int i = random.bounded(0, 4); i > 0; --i) {
        auto item = std::make_unique<TJsonSummaryReportListItem>();
        item->Qualifiers = RandomText(random);
        item->Chapter = RandomText(random);
        item->Topic = RandomText(random);
        item->LinkedText = RandomText(random);
        item->Comment = RandomText(random);
        item->Include = random.bounded(2);
        item->Repair = random.bounded(2);
        item->Replace = random.bounded(2);
        item->Fund = random.bounded(2);
        item->Credit = random.bounded(2);
        item->FundAmt = int(random.generate());
        item->CreditAmt = int(random.generate());
        for (int k = random.bounded(0, 3); k > 0; --k) {
            auto image = std::make_unique<TJsonImage>();
            image->Name = RandomText(random);
            image->Image = RandomText(random);
            item->Images.push_back(std::move(image));
        }
        report->Summary.push_back(std::move(item));
    }
    return report;
}

void ExpectEqualDocuments(const TJsonSummaryReport& a, const TJsonSummaryReport& b)
{
    EXPECT_EQ(a.CoverPage, b.CoverPage);
    EXPECT_EQ(a.PropertyAddress, b.PropertyAddress);
    ASSERT_EQ(a.Summary.size(), b.Summary.size());
    for (size_t i = 0; i < a.Summary.size(); ++i) {
        const TJsonSummaryReportListItem& x = *a.Summary[i];
        const TJsonSummaryReportListItem& y = *b.Summary[i];
        EXPECT_EQ(x.Qualifiers, y.Qualifiers);
        EXPECT_EQ(x.Chapter, y.Chapter);
        EXPECT_EQ(x.Topic, y.Topic);
        EXPECT_EQ(x.LinkedText, y.LinkedText);
        EXPECT_EQ(x.Comment, y.Comment);
        EXPECT_EQ(x.Include, y.Include);
        EXPECT_EQ(x.Repair, y.Repair);
        EXPECT_EQ(x.Replace, y.Replace);
        EXPECT_EQ(x.Fund, y.Fund);
        EXPECT_EQ(x.Credit, y.Credit);
        EXPECT_EQ(x.FundAmt, y.FundAmt);
        EXPECT_EQ(x.CreditAmt, y.CreditAmt);
        ASSERT_EQ(x.Images.size(), y.Images.size());
        for (size_t k = 0; k < x.Images.size(); ++k) {
            EXPECT_EQ(x.Images[k]->Name, y.Images[k]->Name);
            EXPECT_EQ(x.Images[k]->Image, y.Images[k]->Image);
        }
    }
}

TEST(JsonSummaryReportRoundTrip, RandomDocumentsReadBackEqualAndWriteTheSameBytes)
{
    QRandomGenerator random(7);
    for (int round = 0; round < 300; ++round) {
        const auto report = RandomReport(random);
        const QByteArray bytes = WriteSummaryReportFileBytes(*report);
        const auto again = ReadSummaryReportFileBytes(bytes);
        ASSERT_NE(again, nullptr);
        ExpectEqualDocuments(*report, *again);
        ASSERT_EQ(WriteSummaryReportFileBytes(*again), bytes);
        const auto viaText = ReadSummaryReport(WriteSummaryReport(*report));
        ASSERT_NE(viaText, nullptr);
        ExpectEqualDocuments(*report, *viaText);
    }
}

// The sample list that the program opens must be what its description promises.
TEST(SampleList, ReadsAndHoldsARealisticList)
{
    const QByteArray original = ReadFileBytes(KSampleList);
    const auto report = ReadSummaryReportFileBytes(original);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(WriteSummaryReportFileBytes(*report), original);
    EXPECT_TRUE(report->CoverPage.startsWith(QStringLiteral("{\\rtf1")));
    EXPECT_FALSE(report->PropertyAddress.isEmpty());
    EXPECT_GE(report->Summary.size(), 12u);

    QSet<QString> chapters;
    QSet<QString> qualifiers;
    size_t withPictures = 0;
    QSet<QByteArray> formats;
    for (const auto& item : report->Summary) {
        chapters.insert(item->Chapter);
        qualifiers.insert(item->Qualifiers);
        EXPECT_TRUE(item->LinkedText.startsWith(QStringLiteral("{\\rtf1"))) << item->Topic.toStdString();
        withPictures += item->Images.empty() ? 0 : 1;
        for (const auto& image : item->Images) {
            const QByteArray data = QByteArray::fromBase64(image->Image.toLatin1());
            const QImage picture = QImage::fromData(data);
            EXPECT_FALSE(picture.isNull()) << image->Name.toStdString();
            EXPECT_GE(picture.width(), 200) << image->Name.toStdString();
            formats.insert(data.startsWith("\x89PNG")    ? "png"
                           : data.startsWith("\xFF\xD8") ? "jpeg"
                                                         : "other");
        }
    }
    EXPECT_GE(chapters.size(), 4);
    EXPECT_GE(qualifiers.size(), 3);
    EXPECT_GE(withPictures * 3, report->Summary.size());
    EXPECT_TRUE(formats.contains("png") && formats.contains("jpeg"));
}

} // namespace
