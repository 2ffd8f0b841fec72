/*
 * Writes PDFs through the document's page calls and reads them back with the PDF tools to check
 * what lands in the file. The checks cover page boxes in whole points, text kept as text, painter
 * units in points from the top left, and metadata in the information dictionary and an XMP stream.
 * They also cover the choice between JPEG and lossless pictures. Other tests use devices that
 * refuse writes, abandon a document mid-page and call pages out of order, expecting
 * ESkDocumentError or no document rather than a broken file.
 */
#include "platform/pdfdoc/SkDocument.h"
#include "tests/platform/pdfdoc/PdfTools.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <optional>

namespace {

// WritePages always writes the same file name, so each call replaces the file the previous call
// wrote.
class SkDocumentTest : public TPdfFileTest
{
protected:
    // Writes a document of the given pages (points), each with its text line.
    QString WritePages(const QList<QSizeF>& Sizes, const TSkPDFMetadata* Metadata = nullptr)
    {
        const QString File = Path("pages.pdf");
        QFile Out(File);
        EXPECT_TRUE(Out.open(QIODevice::WriteOnly));
        // The overload without metadata stays separate so tests can see the writer's own defaults.
        auto Doc = Metadata ? TSkDocument::MakePDF(&Out, *Metadata) : TSkDocument::MakePDF(&Out);
        EXPECT_TRUE(Doc);
        for (int I = 0; I < Sizes.size(); ++I) {
            auto Canvas = Doc->BeginPage(Sizes[I].width(), Sizes[I].height());
            // Text is drawn in a fixed face at size 12, so each page carries one line that the
            // text extraction can find.
            Canvas->Painter()->setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
            Canvas->Painter()->drawText(QPointF(36, 72), QStringLiteral("Page number %1").arg(I + 1));
            Doc->EndPage();
        }
        Doc->Close();
        return File;
    }
};

struct TPageSizeCase
{
    QSizeF Points;
    const char* Expected; // as pdfinfo reports it
};

// The virtual printer's A4 page (794 x 1123 pixels at 96 per inch) is asked
// for as 595.5 x 842.25 points; page boxes are whole points.
constexpr TPageSizeCase KPageSizeCases[] = {
    {{595.5, 842.25}, "595 x 842 pts (A4)"}, {{595.276, 841.89}, "595 x 842 pts (A4)"},
    {{842.25, 595.5}, "842 x 595 pts (A4)"}, {{612, 792}, "612 x 792 pts (letter)"},
    {{300, 200}, "300 x 200 pts"},
};

TEST_F(SkDocumentTest, PagesHaveTheirOwnSizes)
{
    QList<QSizeF> Sizes;
    for (const auto& C : KPageSizeCases)
        Sizes << C.Points;
    // Sizes go in table order, so page I + 1 must match case I. Both 595.276 x 841.89 and 595.5 x
    // 842.25 end up as the same 595 x 842 box.
    const QString File = WritePages(Sizes);
    ASSERT_EQ(PdfTools::PageCount(File), int(Sizes.size()));
    for (int I = 0; I < int(Sizes.size()); ++I)
        EXPECT_EQ(PdfTools::PageSize(File, I + 1), QLatin1String(KPageSizeCases[I].Expected)) << I;
}

TEST_F(SkDocumentTest, TextIsVectorTextOnItsPage)
{
    const QString File = WritePages({{595.5, 842.25}, {595.5, 842.25}});
    const QStringList Pages = PdfTools::Text(File).split(QLatin1Char('\f'));
    ASSERT_GE(Pages.size(), 2);
    EXPECT_TRUE(Pages[0].contains(QLatin1String("Page number 1")));
    EXPECT_TRUE(Pages[1].contains(QLatin1String("Page number 2")));
    // A non-empty font list shows the text went into the page with a font rather than as drawn
    // shapes.
    EXPECT_FALSE(PdfTools::Fonts(File).isEmpty());
}

// The page's painter draws in points from the top left corner: a square of
// one inch at one inch shows there when rendered at 72 per inch.
TEST_F(SkDocumentTest, PainterUnitIsThePoint)
{
    const QString File = Path("units.pdf");
    {
        QFile Out(File);
        ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
        auto Doc = TSkDocument::MakePDF(&Out);
        auto Canvas = Doc->BeginPage(300, 200);
        EXPECT_FLOAT_EQ(Canvas->Width(), 300);
        // At 72 per inch one point is one pixel, so the square covers pixels 72 to 143. Pixel 108
        // is its middle, 74 is just inside, and 70 and 146 are just outside.
        Canvas->Painter()->fillRect(QRectF(72, 72, 72, 72), Qt::red);
        Doc->Close();
    }
    const QImage Page = PdfTools::Render(File, 1, 72);
    // The rendered page is 300 x 200 pixels, the page size in points.
    ASSERT_EQ(Page.size(), QSize(300, 200));
    EXPECT_EQ(Page.pixelColor(108, 108), QColor(Qt::red));
    EXPECT_EQ(Page.pixelColor(74, 74), QColor(Qt::red));
    EXPECT_EQ(Page.pixelColor(70, 108), QColor(Qt::white));
    EXPECT_EQ(Page.pixelColor(108, 146), QColor(Qt::white));
}

TEST_F(SkDocumentTest, MetadataReachesTheDocumentInformation)
{
    TSkPDFMetadata M;
    M.Title = QStringLiteral("Repair requests: 12 Elm St \u00e9 (draft)");
    M.Author = QStringLiteral("Ana \u0141ukasz");
    M.Subject = QStringLiteral("Inspection \\ findings");
    M.Keywords = QStringLiteral("roof; plumbing");
    M.Creator = QStringLiteral("Vantrel Brivone");
    M.Producer = QStringLiteral("Brivone PDF");
    // The fraction is the time of day, as the two expected stamps below show.
    M.Creation = 45000.5;  // 15 March 2023, noon
    M.Modified = 45001.25; // 16 March 2023, 6 am
    const QString File = WritePages({{595.5, 842.25}}, &M);
    const auto Info = PdfTools::Info(File);
    EXPECT_EQ(Info.value(QStringLiteral("Title")), M.Title);
    EXPECT_EQ(Info.value(QStringLiteral("Author")), M.Author);
    EXPECT_EQ(Info.value(QStringLiteral("Subject")), M.Subject);
    EXPECT_EQ(Info.value(QStringLiteral("Keywords")), M.Keywords);
    EXPECT_EQ(Info.value(QStringLiteral("Creator")), M.Creator);
    EXPECT_EQ(Info.value(QStringLiteral("Producer")), M.Producer);
    // Only the prefix is compared, so any time zone suffix the writer adds is allowed.
    EXPECT_TRUE(Info.value(QStringLiteral("CreationDate")).startsWith(QLatin1String("D:20230315120000")));
    EXPECT_TRUE(Info.value(QStringLiteral("ModDate")).startsWith(QLatin1String("D:20230316060000")));
    EXPECT_EQ(Info.value(QStringLiteral("Pages")), QLatin1String("1"));
    // Given metadata also yields an XMP stream, and the author's non-ASCII letters must appear
    // there as they are.
    const QString Xmp = PdfTools::Metadata(File);
    EXPECT_TRUE(Xmp.contains(M.Author)) << Xmp.toStdString();
    EXPECT_TRUE(Xmp.contains(QLatin1String("2023-03-15T12:00:00")));
    // No PDF/A identification is written unless PDFA is set.
    EXPECT_FALSE(Xmp.contains(QLatin1String("pdfaid")));
    // The whole text is still there after the information was replaced.
    EXPECT_TRUE(PdfTools::Text(File).contains(QLatin1String("Page number 1")));
}

TEST_F(SkDocumentTest, UnsetFieldsAreLeftOutAndTheProducerDefaults)
{
    TSkPDFMetadata M;
    M.Title = QStringLiteral("Only a title");
    // Only Title is set, so every other field must be absent rather than present and empty.
    const auto Info = PdfTools::Info(WritePages({{612, 792}}, &M));
    EXPECT_EQ(Info.value(QStringLiteral("Title")), M.Title);
    EXPECT_FALSE(Info.contains(QStringLiteral("Author")));
    EXPECT_FALSE(Info.contains(QStringLiteral("CreationDate")));
    // With no Producer given, the writer's own, starting with "Qt ", stays.
    EXPECT_TRUE(Info.value(QStringLiteral("Producer")).startsWith(QLatin1String("Qt ")));
}

TEST_F(SkDocumentTest, WithoutMetadataTheWriterDefaultsStand)
{
    const auto Info = PdfTools::Info(WritePages({{612, 792}}));
    EXPECT_TRUE(Info.value(QStringLiteral("Producer")).startsWith(QLatin1String("Qt ")));
    EXPECT_TRUE(Info.contains(QStringLiteral("CreationDate")));
    // Without metadata there is no XMP stream at all.
    EXPECT_EQ(Info.value(QStringLiteral("Metadata Stream")), QLatin1String("no"));
}

TEST_F(SkDocumentTest, PdfAIdentifiesItselfAndAgreesWithTheInformation)
{
    TSkPDFMetadata M;
    M.Title = QStringLiteral("Archived <requests> & notes");
    M.Author = QStringLiteral("Buyer");
    M.PDFA = true;
    // PDF/A must name part 1, conformance B in the XMP and keep the XMP title equal to the
    // information dictionary's.
    const QString File = WritePages({{595.5, 842.25}}, &M);
    const auto Info = PdfTools::Info(File);
    EXPECT_EQ(Info.value(QStringLiteral("Metadata Stream")), QLatin1String("yes"));
    EXPECT_EQ(Info.value(QStringLiteral("Title")), M.Title);
    const QString Xmp = PdfTools::Metadata(File);
    EXPECT_TRUE(Xmp.contains(QLatin1String("<pdfaid:part>1</pdfaid:part>")));
    EXPECT_TRUE(Xmp.contains(QLatin1String("<pdfaid:conformance>B</pdfaid:conformance>")));
    // The XMP is XML, so the title's <, > and & appear escaped there while the information
    // dictionary keeps them as typed.
    EXPECT_TRUE(Xmp.contains(QLatin1String("Archived &lt;requests&gt; &amp; notes")));
}

// Pictures are kept lossless when the metadata asks for a quality above 100,
// as its default does; otherwise (and without metadata) photos go as JPEG.
TEST_F(SkDocumentTest, EncodingQualityChoosesLosslessPictures)
{
    // Varied pixels give the encoder real picture content instead of flat colour.
    QImage Photo(160, 120, QImage::Format_RGB32);
    for (int Y = 0; Y < Photo.height(); ++Y)
        for (int X = 0; X < Photo.width(); ++X)
            Photo.setPixel(X, Y, qRgb(X * 3 % 256, Y * 5 % 256, X * Y % 256));
    struct TCase
    {
        std::optional<int> Quality;
        const char* Encoding;
    };
    // With no metadata the writer's defaults apply. Quality 101 is above 100 and keeps pixels
    // lossless, which pdfimages lists as "image". Quality 80 stays JPEG.
    const TCase Cases[] = {{std::nullopt, "jpeg"}, {101, "image"}, {80, "jpeg"}};
    for (const TCase& C : Cases) {
        // Each case reuses the file name; opening it write-only truncates the previous case's
        // output.
        const QString File = Path("photo.pdf");
        QFile Out(File);
        ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
        TSkPDFMetadata M;
        if (C.Quality)
            M.EncodingQuality = *C.Quality;
        auto Doc = C.Quality ? TSkDocument::MakePDF(&Out, M) : TSkDocument::MakePDF(&Out);
        // The picture is drawn on two pages, so pdfimages lists two entries and both must use the
        // case's encoding.
        for (int Page = 0; Page < 2; ++Page) {
            auto Canvas = Doc->BeginPage(300, 200);
            Canvas->Painter()->drawImage(QRectF(10, 10, 120, 90), Photo);
            Doc->EndPage();
        }
        Doc->Close();
        Out.close();
        EXPECT_EQ(PdfTools::ImageEncodings(File),
                  QStringList({QLatin1String(C.Encoding), QLatin1String(C.Encoding)}))
            << C.Quality.value_or(-1);
    }
}

// A stream that takes Limit bytes and refuses the rest, as a full disk does.
class TLimitedDevice : public QIODevice
{
public:
    // The device opens itself for writing so the document accepts it.
    explicit TLimitedDevice(qint64 Limit) : FLimit(Limit) { open(QIODevice::WriteOnly); }
    qint64 Taken = 0;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 Len) override
    {
        // A write that would pass the limit is refused whole, never in part, so a limit of 0 fails
        // the very first write.
        if (Taken + Len > FLimit) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        Taken += Len;
        return Len;
    }

private:
    qint64 FLimit;
};

// Draws and closes a three-page document; true when it reported success.
bool WriteThreePages(QIODevice& Out)
{
    // Returns true only when nothing threw; a refused write reaches the caller as ESkDocumentError
    // instead.
    auto Doc = TSkDocument::MakePDF(&Out);
    for (int I = 0; I < 3; ++I) {
        auto Canvas = Doc->BeginPage(595.5, 842.25);
        Canvas->Painter()->drawText(QPointF(40, 40), QStringLiteral("Some text"));
        Canvas->Painter()->fillRect(QRectF(40, 60, 100, 100), QColor(20, 120, 220));
        Doc->EndPage();
    }
    Doc->Close();
    return true;
}

TEST(SkDocumentStream, ARefusedWriteIsReportedWhereverItHappens)
{
    QBuffer Whole;
    Whole.open(QIODevice::WriteOnly);
    ASSERT_TRUE(WriteThreePages(Whole));
    // A successful write to a buffer gives the exact number of bytes the document needs.
    const qint64 Full = Whole.size();
    // These limits fail at the first write, early in the file, mid-document and on the very last
    // byte.
    for (qint64 Limit : {qint64(0), qint64(10), Full / 2, Full - 1}) {
        TLimitedDevice Out(Limit);
        EXPECT_THROW(WriteThreePages(Out), ESkDocumentError) << Limit;
    }
    TLimitedDevice Enough(Full);
    EXPECT_NO_THROW(WriteThreePages(Enough));
    // With just enough room, every byte is accepted, so the document writes the same bytes here as
    // to the buffer.
    EXPECT_EQ(Enough.Taken, Full);
}

TEST(SkDocumentStream, AnAbandonedDocumentWritesNothingMore)
{
    QBuffer Out;
    Out.open(QIODevice::WriteOnly);
    qint64 SizeBefore = 0;
    {
        // The document is destroyed with a page open and without Close.
        auto Doc = TSkDocument::MakePDF(&Out);
        auto Canvas = Doc->BeginPage(595.5, 842.25);
        Canvas->Painter()->drawText(QPointF(40, 40), QStringLiteral("Unfinished"));
        Doc->EndPage();
        Doc->BeginPage(595.5, 842.25);
        // The size is taken while the second page is open; destruction must add nothing, not even
        // the end-of-file marker.
        SizeBefore = Out.size();
    }
    EXPECT_EQ(Out.size(), SizeBefore);
    EXPECT_FALSE(Out.data().contains("%%EOF"));
}

TEST(SkDocumentUse, MisuseRaisesAndNothingIsMadeWithoutAStream)
{
    QBuffer Out;
    Out.open(QIODevice::WriteOnly);
    auto Doc = TSkDocument::MakePDF(&Out);
    ASSERT_TRUE(Doc);
    // With no page open, both EndPage and Close throw.
    EXPECT_THROW(Doc->EndPage(), ESkDocumentError);
    EXPECT_THROW(Doc->Close(), ESkDocumentError);
    // Zero, negative, NaN and oversized widths or heights are refused before any page begins.
    for (QSizeF Bad : {QSizeF(0, 100), QSizeF(100, -1), QSizeF(NAN, 100), QSizeF(20000, 100)})
        EXPECT_THROW(Doc->BeginPage(Bad.width(), Bad.height()), ESkDocumentError);
    auto First = Doc->BeginPage(200, 200);
    ASSERT_NE(First->Painter(), nullptr);
    // A new page ends the one still open; its canvas no longer draws.
    auto Second = Doc->BeginPage(200, 200);
    EXPECT_EQ(First->Painter(), nullptr);
    Doc->Close();
    // Close also ends the open page, leaving its canvas without a painter.
    EXPECT_EQ(Second->Painter(), nullptr);
    // Once closed, the document accepts no more pages.
    EXPECT_THROW(Doc->BeginPage(200, 200), ESkDocumentError);
    // The header reached the buffer even though the earlier misuse threw.
    EXPECT_TRUE(Out.data().startsWith("%PDF-"));

    // A null device, an unopened buffer and a read-only buffer each give no document.
    EXPECT_FALSE(TSkDocument::MakePDF(nullptr));
    QBuffer Closed;
    EXPECT_FALSE(TSkDocument::MakePDF(&Closed));
    QBuffer ReadOnly;
    ReadOnly.open(QIODevice::ReadOnly);
    EXPECT_FALSE(TSkDocument::MakePDF(&ReadOnly));
}

} // namespace
