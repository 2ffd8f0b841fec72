// Checks what the copy key puts on the clipboard with LibreOffice, the word
// processor buyers paste into. Opt-in: it needs LibreOffice (Debian
// libreoffice-writer-nogui) and runs only when BRIVONE_LIBREOFFICE_TEST is set.
#include "tests/platform/richdoc/LayoutTestUtil.h"
#include "LibreOfficeConvert.h"

#include "platform/richdoc/edit/RichDocEdit.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(EditorCopyLibreOffice, CopiedMarksArriveInLibreOffice)
{
    REQUIRE_LIBREOFFICE();
    auto Style = LayoutTest::MakeStyle();
    TRichDocEdit Edit;
    Edit.SetStyle(Style.get());
    TRDEditRDData& D = *Edit.RDData();
    D.AddNL(QStringLiteral("The "), 0, 0);
    D.Add(QStringLiteral("flashing"), 3); // yellow highlight
    D.Add(QStringLiteral(" is "), 0);
    D.Add(QStringLiteral("loose"), 2); // red, underlined
    D.Add(QStringLiteral(" here."), 0);
    Edit.SetSelectionBounds(1, 1, 4, 4);
    Edit.CopyRTF();
    const QByteArray Rtf = QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/rtf"));
    ASSERT_FALSE(Rtf.isEmpty());
    QTemporaryDir Dir;
    const QString RtfFile = Dir.filePath(QStringLiteral("copied.rtf"));
    QFile F(RtfFile);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Rtf);
    F.close();
    const QString Html =
        LibreOfficeConvert(RtfFile, Dir.path(), QStringLiteral("html"), QStringLiteral("html"));
    ASSERT_FALSE(Html.isNull()) << "LibreOffice could not convert the copied RTF";
    EXPECT_TRUE(Html.contains(QStringLiteral("background: #ffff00"))) << Html.toStdString();
    EXPECT_TRUE(Html.contains(QStringLiteral("color=\"#ff0000\""))) << Html.toStdString();
    EXPECT_TRUE(Html.contains(QStringLiteral("<u>"))) << Html.toStdString();
    EXPECT_FALSE(Html.contains(QStringLiteral("The "))) << "only the selection is copied";
}

} // namespace
