#include "platform/pdfdoc/SkDocument.h"
#include "platform/pdfdoc/SkGlyphTextDevice.h"
#include "platform/pdfdoc/SkPDFGlyphTexts.h"
#include "tests/platform/pdfdoc/PdfTools.h"

#include <QCoreApplication>
#include <QFile>
#include <QGlyphRun>
#include <QPainter>
#include <QProcess>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

// A word as QTextLayout shapes it in DejaVu Sans, which draws "ffi" as one glyph.
QGlyphRun Shaped(const QString& Word)
{
    QFont Font(QStringLiteral("DejaVu Sans"));
    Font.setPixelSize(20);
    QTextLayout Layout(Word, Font);
    Layout.beginLayout();
    Layout.createLine();
    Layout.endLayout();
    const QList<QGlyphRun> Runs = Layout.glyphRuns();
    return Runs.isEmpty() ? QGlyphRun() : Runs.first();
}

struct TDrawnWord
{
    QString Word;
    // The letters of each glyph's cluster, empty for a glyph of the cluster before; none known
    // when there are none.
    QStringList Letters;
    // Drawn behind the device's back.
    bool Unknown = false;
    // Drawn where it cannot show.
    bool Clipped = false;
};

class SkPDFGlyphTextsTest : public TPdfFileTest
{
protected:
    // Draws the words on one line of one page and returns what pdftotext reads, without spaces.
    QString Printed(const QList<TDrawnWord>& Words)
    {
        const QString File = Path(QStringLiteral("words.pdf"));
        {
            QFile Out(File);
            EXPECT_TRUE(Out.open(QIODevice::WriteOnly));
            auto Doc = TSkDocument::MakePDF(&Out);
            QPainter& P = *Doc->BeginPage(400, 200)->Painter();
            auto* Device = dynamic_cast<ISkGlyphTextDevice*>(P.device());
            EXPECT_NE(Device, nullptr);
            qreal X = 20;
            for (const TDrawnWord& W : Words) {
                const QGlyphRun Run = Shaped(W.Word);
                EXPECT_TRUE(W.Letters.isEmpty() || W.Letters.size() == Run.glyphIndexes().size())
                    << W.Word.toStdString();
                QList<QStringView> Letters;
                QList<int> Clusters;
                for (const QString& L : W.Letters) {
                    if (!L.isEmpty())
                        Letters << L;
                    Clusters << int(Letters.size()) - 1;
                }
                P.save();
                if (W.Clipped)
                    P.setClipRect(QRectF());
                if (!W.Unknown)
                    Device->NoteGlyphTexts(P, Run, Letters, Clusters);
                P.drawGlyphRun(QPointF(X, 100), Run);
                P.restore();
                X += Run.boundingRect().width() + 20;
            }
            Doc->Close();
        }
        // In drawing order, without the spaces pdftotext sees around a mark.
        const QString Text =
            PdfTools::Run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-enc"),
                                                        QStringLiteral("UTF-8"), File, QStringLiteral("-")});
        return Text.simplified().remove(QLatin1Char(' ')).normalized(QString::NormalizationForm_C);
    }
};

const QStringList KOffice{QStringLiteral("o"), QStringLiteral("ffi"), QStringLiteral("c"),
                          QStringLiteral("e")};

// What the page says the glyphs are: the noted letters where every glyph of the font was drawn
// as noted, the font's own characters otherwise (never letters of the wrong glyphs).
TEST_F(SkPDFGlyphTextsTest, GlyphsReadAsTheLettersNoted)
{
    struct TCase
    {
        const char* Name;
        QList<TDrawnWord> Words;
        QString Expected;
    };
    const TCase Cases[] = {
        {"noted", {{QStringLiteral("office"), KOffice}}, QStringLiteral("office")},
        {"no letters", {{QStringLiteral("office"), {}}}, QStringLiteral("o\uFB03ce")},
        // Each glyph of a cluster of several takes the letter the font has it for.
        {"base and mark",
         {{QStringLiteral("q\u0301"), {QStringLiteral("q\u0301"), QString()}}},
         QStringLiteral("q\u0301")},
        {"the glyph known from an earlier word",
         {{QStringLiteral("office"), KOffice}, {QStringLiteral("coffin"), {}}},
         QStringLiteral("office coffin")},
        // The writer numbers the glyphs in the order it meets them; a run it drew unknown to the
        // device puts the numbers out of step from there on.
        {"unknown run first",
         {{QStringLiteral("cab"), {}, true}, {QStringLiteral("office"), KOffice}},
         QStringLiteral("cab o\uFB03ce")},
        // Glyphs it meets after those noted take the font's own characters.
        {"unknown run after",
         {{QStringLiteral("office"), KOffice}, {QStringLiteral("coffin"), {}, true}},
         QStringLiteral("office coffin")},
        {"clipped",
         {{QStringLiteral("cab"), {"c", "a", "b"}, false, true}, {QStringLiteral("office"), KOffice}},
         QStringLiteral("office")},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(Printed(C.Words).toStdString(), QString(C.Expected).remove(QLatin1Char(' ')).toStdString())
            << C.Name;
}

// Text in a script the machine has no font for is shaped with Qt's box engine; its boxes are
// drawn as outlines and the words around it still read as noted. Machines have faces for most
// scripts, so the test runs again in a process of its own with DejaVu's faces alone, which have
// none for Khmer (fontconfig reads its font set once, when the program starts).
TEST_F(SkPDFGlyphTextsTest, TextInAScriptWithoutAFontIsDrawnAndTheRestReads)
{
    static constexpr char KOwnFontSet[] = "BRIVONE_TEST_DEJAVU_ONLY";
    if (!qEnvironmentVariableIsSet(KOwnFontSet)) {
        QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
        Env.insert(QStringLiteral("FONTCONFIG_FILE"),
                   QStringLiteral(BRIVONE_TEST_DATA "/fonts/dejavu-only.conf"));
        Env.insert(QLatin1String(KOwnFontSet), QStringLiteral("1"));
        QProcess Child;
        Child.setProcessEnvironment(Env);
        Child.setProcessChannelMode(QProcess::MergedChannels);
        const testing::TestInfo* Info = testing::UnitTest::GetInstance()->current_test_info();
        Child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=%1.%2")
                         .arg(QLatin1String(Info->test_suite_name()), QLatin1String(Info->name()))});
        ASSERT_TRUE(Child.waitForFinished(120000));
        const std::string Out = Child.readAll().toStdString();
        EXPECT_EQ(Child.exitStatus(), QProcess::NormalExit) << Out;
        EXPECT_EQ(Child.exitCode(), 0) << Out;
        EXPECT_NE(Out.find("[  PASSED  ] 1 test"), std::string::npos) << Out;
        return;
    }
    const QString Word = QStringLiteral("\u1780\u17D2\u1794\u17BF\u1784"); // Khmer
    ASSERT_LT(Shaped(Word).rawFont().pixelSize(), 0) << "the font set has a face for Khmer";
    EXPECT_EQ(Printed({{Word, {}}, {QStringLiteral("office"), KOffice}}), QStringLiteral("office"));
    EXPECT_EQ(Printed({{QStringLiteral("office"), KOffice}, {Word, {}}}), QStringLiteral("office"));
}

TEST(SkPDFGlyphTextsCMap, ReadsTheWritersForms)
{
    const QByteArray CMap = "begincmap\n2 beginbfrange\n<0000> <0000> <0000>\n"
                            "<0001> <0003> [<0072> <006F> <FB01> ]\n<0010> <0012> <0041>\nendbfrange\n"
                            "1 beginbfchar\n<0020> <00660069>\nendbfchar\nendcmap\n";
    const std::map<int, QString> Expected{{0, QString(QChar(0))},      {1, QStringLiteral("r")},
                                          {2, QStringLiteral("o")},    {3, QStringLiteral("\uFB01")},
                                          {0x10, QStringLiteral("A")}, {0x11, QStringLiteral("B")},
                                          {0x12, QStringLiteral("C")}, {0x20, QStringLiteral("fi")}};
    EXPECT_EQ(TSkPDFGlyphTexts::ParseCMap(CMap), Expected);
    EXPECT_TRUE(TSkPDFGlyphTexts::ParseCMap("garbage <00> [ ] endbfrange <1>").empty());
}

// Letters beyond the first plane, several letters to a glyph, and more mappings than one block
// of a CMap may hold.
TEST(SkPDFGlyphTextsCMap, WritesWhatItReads)
{
    std::map<int, QString> Texts{{1, QStringLiteral("ffl")},
                                 {2, QString::fromUcs4(U"\U0001F3E0")},
                                 {3, QStringLiteral("\u0644\u0627")}};
    for (int G = 10; G < 260; ++G)
        Texts[G] = QString(QChar(u'a' + G % 26));
    const QByteArray CMap = TSkPDFGlyphTexts::WriteCMap(Texts);
    EXPECT_EQ(TSkPDFGlyphTexts::ParseCMap(CMap), Texts);
    EXPECT_TRUE(CMap.contains("<0002> <D83CDFE0>"));
    EXPECT_EQ(CMap.count("beginbfchar"), 3);
    EXPECT_FALSE(CMap.contains("101 beginbfchar"));
}

} // namespace
