/*
 * Tests the PDF metadata writer: turning fractional day counts into local date-times and into PDF
 * and XMP date strings, building an XMP packet from a TSkPDFMetadata, and producing an incremental
 * update that rewrites the Info object. Each test checks only the parts of the output that do not
 * depend on the machine's time zone.
 */
#include "platform/pdfdoc/SkPDFMetadataWriter.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <cmath>

namespace {

struct TDateCase
{
    double Days;
    const char* Expected; // local date and time, or "" for none
};

// Days since 30 December 1899; for days before it the fraction still counts
// forward from midnight.
constexpr TDateCase KDateCases[] = {
    {0, ""},
    {2, "1900-01-01 00:00:00"},
    {36526, "2000-01-01 00:00:00"},
    {45000.5, "2023-03-15 12:00:00"},
    {45000.999999, "2023-03-15 23:59:59"},
    {-1.25, "1899-12-29 06:00:00"},
    {1.0e7, ""},
    {NAN, ""},
    {INFINITY, ""},
};

TEST(SkPDFMetadataWriter, DaysBecomeLocalDateTimes)
{
    // An invalid QDateTime becomes an empty string, so the cases at zero, 1e7, NaN and infinity
    // pass only if the conversion rejects them.
    for (const TDateCase& C : KDateCases) {
        const QDateTime T = TSkPDFMetadataWriter::DateTimeFromDays(C.Days);
        const QString Got = T.isValid() ? T.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
        EXPECT_EQ(Got, QLatin1String(C.Expected)) << C.Days;
    }
}

TEST(SkPDFMetadataWriter, DateStringsCarryTheLocalOffset)
{
    // Either a Z or a signed offset is accepted because the offset is the test machine's local
    // one. Only the digits before it are fixed: 45000.5 is noon on 15 March 2023.
    const QByteArray Pdf = TSkPDFMetadataWriter::PdfDate(45000.5);
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^D:20230315120000(Z|[+-]\d\d'\d\d')$)"))
                    .match(QString::fromLatin1(Pdf))
                    .hasMatch())
        << Pdf.constData();
    const QByteArray Xmp = TSkPDFMetadataWriter::XmpDate(45000.5);
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^2023-03-15T12:00:00(Z|[+-]\d\d:\d\d)$)"))
                    .match(QString::fromLatin1(Xmp))
                    .hasMatch())
        << Xmp.constData();
    EXPECT_TRUE(TSkPDFMetadataWriter::PdfDate(0).isEmpty());
}

TEST(SkPDFMetadataWriter, XmpEscapesMarkupAndDropsWhatXmlCannotCarry)
{
    TSkPDFMetadata M;
    // The 0x01 is a control character that XML cannot carry, so the packet must drop it.
    M.Title = QStringLiteral("<a & 'b' \"c\">") + QChar(0x01) + QChar(0xD800) + QStringLiteral("end");
    const QByteArray Xmp = TSkPDFMetadataWriter::XmpPacket(M);
    // A lone surrogate reads as the replacement character.
    EXPECT_TRUE(Xmp.contains("&lt;a &amp; &apos;b&apos; &quot;c&quot;&gt;\xEF\xBF\xBD"
                             "end"));
    EXPECT_FALSE(Xmp.contains('\x01'));
    EXPECT_FALSE(Xmp.contains("pdfaid"));
    M.PDFA = true;
    // The PDF/A identification appears only once PDFA is set.
    EXPECT_TRUE(TSkPDFMetadataWriter::XmpPacket(M).contains("<pdfaid:part>1</pdfaid:part>"));
}

TEST(SkPDFMetadataWriter, TheUpdateChainsToThePreviousCrossReference)
{
    const QByteArray Tail = "endobj\nxref\n0 3\n0000000000 65535 f \n"
                            "trailer\n<<\n/Size 23 \n/Info 1 0 R\n/Root 2 0 R\n"
                            "/ID [ <aa> <aa> ]\n>>\nstartxref\n8184 \n%%EOF\n";
    TSkPDFMetadata M;
    M.Title = QStringLiteral("T");
    // The 10000 is where the update will be appended, so object 1 lands at that offset. /Prev
    // takes the old startxref of 8184, and the new startxref is 10000 plus the offset of xref
    // within U.
    const QByteArray U = TSkPDFMetadataWriter::InfoUpdate(Tail, 10000, M);
    EXPECT_TRUE(U.startsWith("1 0 obj\n<<\n/Title <FEFF0054>"));
    EXPECT_TRUE(U.contains("xref\n1 1\n0000010000 00000 n \n"));
    EXPECT_TRUE(U.contains("/Size 23\n/Info 1 0 R\n/Root 2 0 R\n/Prev 8184\n/ID [<aa> <aa>]\n"));
    const qsizetype XrefAt = U.indexOf("xref\n");
    EXPECT_TRUE(U.endsWith("startxref\n" + QByteArray::number(10000 + XrefAt) + "\n%%EOF\n"));

    // The first input has no trailer and the second has no startxref, so both are rejected.
    EXPECT_THROW(TSkPDFMetadataWriter::InfoUpdate("%PDF-1.4\nno end", 15, M), ESkDocumentError);
    EXPECT_THROW(TSkPDFMetadataWriter::InfoUpdate("trailer\n<< /Size 3 >>\n", 30, M), ESkDocumentError);
}

} // namespace
