// Checks the written RTF with an independent reader. Opt-in: it needs
// LibreOffice (Debian libreoffice-writer-nogui) and runs only when
// BRIVONE_LIBREOFFICE_TEST is set.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "LibreOfficeConvert.h"
#include "RTFWriteTestUtil.h"

namespace {

TEST(RDRTFLibreOffice, TextReadsBackInAnIndependentReader)
{
    REQUIRE_LIBREOFFICE();
    TTestDoc Doc;
    const int Bold = Doc.AddTextStyle([](TFontInfo& F) { F.Style.Include(fsBold); });
    const int Marked = Doc.AddTextStyle([](TFontInfo& F) {
        F.BackColor = TAlphaColors::Black;
        F.Color = TAlphaColors::White;
    });
    const int Link = Doc.AddTextStyle([](TFontInfo& F) { F.Jump = true; });
    Doc.AddNL(QStringLiteral("Roof"), Bold, 0);
    Doc.AddNL(QString::fromUtf16(u"Caf\u00e9 \u2013 \u201cquoted\u201d \u2018s\u2019 \u0416\u4e2d a{b}\\c"),
              0, 0);
    Doc.Add(QStringLiteral(" marked"), Marked);
    Doc.AddNL(QStringLiteral("see "), 0, 0);
    Doc.Add(QStringLiteral("the site"), Link)->Tag = QStringLiteral("http://example.org/a b");
    Doc.AddNL(QString::fromUtf16(u"\U0001F600 1\u00a02"), 0, 0);
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString RtfFile = Dir.filePath(QStringLiteral("doc.rtf"));
    ASSERT_TRUE(Doc.SaveRTF(RtfFile, false, TAlphaColorNull, nullptr));
    const QString Text = LibreOfficeConvert(RtfFile, Dir.path(), QStringLiteral("txt:Text (encoded):UTF8"),
                                            QStringLiteral("txt"));
    ASSERT_FALSE(Text.isNull()) << "LibreOffice could not convert the file";
    const QString Expected =
        QString::fromUtf16(u"Roof\n"
                           u"Caf\u00e9 \u2013 \u201cquoted\u201d \u2018s\u2019 \u0416\u4e2d a{b}\\c marked\n"
                           u"see the site\n"
                           u"\U0001F600 1\u00a02\n");
    EXPECT_EQ(Text.toStdString(), Expected.toStdString());

    // The marks: bold, and a black highlight with white text (black shading has
    // a colour entry of its own, so it is not taken for "no shading").
    const QString Html =
        LibreOfficeConvert(RtfFile, Dir.path(), QStringLiteral("html"), QStringLiteral("html"));
    ASSERT_FALSE(Html.isNull());
    EXPECT_TRUE(Html.contains(QStringLiteral("<b>Roof</b>"))) << Html.toStdString();
    EXPECT_TRUE(Html.contains(QStringLiteral("background: #000000"))) << Html.toStdString();
    EXPECT_TRUE(Html.contains(QStringLiteral("color=\"#ffffff\""))) << Html.toStdString();
}

} // namespace
