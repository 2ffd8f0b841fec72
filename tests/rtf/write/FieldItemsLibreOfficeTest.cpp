// Our sequence and page fields as an independent reader shows them. Opt-in:
// it needs LibreOffice and pdftotext, and runs only when BRIVONE_LIBREOFFICE_TEST is set.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "LibreOfficeConvert.h"
#include "RTFWriteTestUtil.h"
#include "platform/richdoc/model/RDFieldItems.h"

namespace {

TEST(FieldItemsLibreOffice, FieldsShowTheSameText)
{
    REQUIRE_LIBREOFFICE();
    TTestDoc Doc;
    Doc.AddNL(QStringLiteral("Photo "), 0, 0);
    Doc.AddItem(QString(), TRDSeqItemInfo::CreateEx(&Doc, QStringLiteral("Photo"), rdseqDecimal, 0, 0, false))
        ->SetSameAsPrev(true);
    Doc.AddNL(QStringLiteral(", photo "), 0, -1);
    Doc.AddItem(QString(), TRDSeqItemInfo::CreateEx(&Doc, QStringLiteral("Photo"), rdseqDecimal, 0, 0, false))
        ->SetSameAsPrev(true);
    Doc.AddNL(QStringLiteral("Page "), 0, 0);
    Doc.AddItem(QString(), TRDPageNumberItemInfo::CreateEx(&Doc, rdpntDefault, 0))->SetSameAsPrev(true);
    Doc.AddNL(QStringLiteral(" of "), 0, -1);
    Doc.AddItem(QString(), TRDPageCountItemInfo::CreateEx(&Doc, rdpntDecimal, 0))->SetSameAsPrev(true);
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString RtfFile = Dir.filePath(QStringLiteral("fields.rtf"));
    ASSERT_TRUE(Doc.SaveRTF(RtfFile, false, TAlphaColorNull, nullptr));
    // Page fields get their numbers from the page layout, which LibreOffice's text export does
    // not make: the text is taken from its PDF.
    ASSERT_FALSE(
        LibreOfficeConvert(RtfFile, Dir.path(), QStringLiteral("pdf"), QStringLiteral("pdf")).isNull())
        << "LibreOffice could not convert the file";
    QProcess PdfToText;
    PdfToText.start(QStringLiteral("pdftotext"),
                    {Dir.filePath(QStringLiteral("fields.pdf")), QStringLiteral("-")});
    ASSERT_TRUE(PdfToText.waitForFinished(60000));
    const QString Text = QString::fromUtf8(PdfToText.readAllStandardOutput());
    EXPECT_TRUE(Text.startsWith(QStringLiteral("Photo 1, photo 2\nPage 1 of 1\n"))) << Text.toStdString();
}

} // namespace
