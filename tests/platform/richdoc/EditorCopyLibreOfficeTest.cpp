// Checks what the copy key puts on the clipboard with LibreOffice, the word
// processor buyers paste into. Opt-in: it needs LibreOffice (Debian
// libreoffice-writer-nogui) and runs only when BRIVONE_LIBREOFFICE_TEST is set.
#include "LayoutTestUtil.h"

#include "platform/richdoc/RichDocEdit.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// LibreOffice's HTML export of an RTF file, or a null string.
QString ToHtml(const QString& RtfFile, const QString& OutDir)
{
    // soffice is looked up on PATH. If it is missing, the null string makes the caller's assertion
    // fail with its message.
    const QString Soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (Soffice.isEmpty())
        return QString();
    QProcess P;
    P.setProgram(Soffice);
    // The UserInstallation setting keeps LibreOffice's profile inside OutDir, so each run starts
    // from a new profile that goes away with the directory.
    P.setArguments({QStringLiteral("--headless"),
                    QStringLiteral("-env:UserInstallation=file://") + OutDir + QStringLiteral("/profile"),
                    QStringLiteral("--convert-to"), QStringLiteral("html"), QStringLiteral("--outdir"),
                    OutDir, RtfFile});
    P.start();
    // Gives the conversion up to two minutes. A timeout or a nonzero exit code gives a null
    // string.
    if (!P.waitForFinished(120000) || P.exitCode() != 0)
        return QString();
    // The export keeps the input's base name, so this name must match the copied.rtf the test
    // writes.
    QFile Html(OutDir + QStringLiteral("/copied.html"));
    return Html.open(QIODevice::ReadOnly) ? QString::fromUtf8(Html.readAll()) : QString();
}

TEST(EditorCopyLibreOffice, CopiedMarksArriveInLibreOffice)
{
    if (!qEnvironmentVariableIsSet("BRIVONE_LIBREOFFICE_TEST"))
        GTEST_SKIP() << "set BRIVONE_LIBREOFFICE_TEST to run";
    auto Style = LayoutTest::MakeStyle();
    TRichDocEdit Edit;
    Edit.SetStyle(Style.get());
    TRDEditRDData& D = *Edit.RDData();
    D.AddNL(QStringLiteral("The "), 0, 0);
    D.Add(QStringLiteral("flashing"), 3); // yellow highlight
    D.Add(QStringLiteral(" is "), 0);
    D.Add(QStringLiteral("loose"), 2); // red, underlined
    D.Add(QStringLiteral(" here."), 0);
    // The bounds leave item 0, "The ", outside the selection, and the last check relies on that.
    Edit.SetSelectionBounds(1, 1, 4, 4);
    Edit.CopyRTF();
    // An empty result means CopyRTF put no RTF on the clipboard.
    const QByteArray Rtf = QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/rtf"));
    ASSERT_FALSE(Rtf.isEmpty());
    QTemporaryDir Dir;
    const QString RtfFile = Dir.filePath(QStringLiteral("copied.rtf"));
    QFile F(RtfFile);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Rtf);
    F.close();
    const QString Html = ToHtml(RtfFile, Dir.path());
    ASSERT_FALSE(Html.isNull()) << "LibreOffice could not convert the copied RTF";
    // Style 3's yellow background, style 2's red colour and its underline must each appear in
    // LibreOffice's HTML.
    EXPECT_TRUE(Html.contains(QStringLiteral("background: #ffff00"))) << Html.toStdString();
    EXPECT_TRUE(Html.contains(QStringLiteral("color=\"#ff0000\""))) << Html.toStdString();
    EXPECT_TRUE(Html.contains(QStringLiteral("<u>"))) << Html.toStdString();
    EXPECT_FALSE(Html.contains(QStringLiteral("The "))) << "only the selection is copied";
}

} // namespace
