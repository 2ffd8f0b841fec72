// One line in each living script, laid out, drawn and printed, on this
// machine's fonts and on a machine that has none for most of them.
#include "tests/platform/richdoc/LayoutTestUtil.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace LayoutTest;

namespace {

// One test parameter: a script name, used as the test name suffix, and its UTF-16 text.
struct TScriptLine
{
    const char* Script;
    const char16_t* Text;
};

// A phrase in each script, with the marks, conjuncts and joins that need shaping.
constexpr TScriptLine KScripts[] = {
    {"Latin", u"Roof flashing, efficient office"},
    {"Greek", u"Η στέγη χρειάζεται επισκευή"},
    {"Cyrillic", u"Крыша требует ремонта"},
    {"Armenian", u"Տանիքը վերանորոգման կարիք ունի"},
    {"Georgian", u"სახურავი საჭიროებს შეკეთებას"},
    {"Hebrew", u"הגג דורש תיקון (120 מעלות)"},
    {"Arabic", u"السقف يحتاج إلى إصلاح (١٢٠)"},
    {"Syriac", u"ܐܓܪܐ ܣܢܝܩ ܠܬܘܩܢܐ"},
    {"Thaana", u"ފުރާޅު މަރާމާތު ކުރަން"},
    {"NKo", u"ߞߏ߬ߟߏ߲߬ ߘߐ߫ ߓߊ߯"},
    {"Devanagari", u"कि छत की मरम्मत क्षत्रिय"},
    {"Bengali", u"ছাদ মেরামত প্রয়োজন ক্ষ"},
    {"Gurmukhi", u"ਛੱਤ ਦੀ ਮੁਰੰਮਤ ਕਰਨੀ ਹੈ"},
    {"Gujarati", u"છતનું સમારકામ જરૂરી ક્ષ"},
    {"Oriya", u"ଛାତ ମରାମତି ଦରକାର"},
    {"Tamil", u"கூரை பழுது பார்க்க க்ஷ"},
    {"Telugu", u"పైకప్పు మరమ్మత్తు అవసరం"},
    {"Kannada", u"ಛಾವಣಿ ದುರಸ್ತಿ ಅಗತ್ಯ"},
    {"Malayalam", u"മേൽക്കൂര നന്നാക്കണം"},
    {"Sinhala", u"වහලය අලුත්වැඩියා කළ යුතුය ශ්‍රී"},
    {"Thai", u"หลังคาต้องซ่อมแซม"},
    {"Lao", u"ຫຼັງຄາຕ້ອງສ້ອມແປງ"},
    {"Tibetan", u"ཁང་ཐོག་བཟོ་བཅོས་དགོས"},
    {"Myanmar", u"အမိုး ပြုပြင်ရန် လိုအပ်သည်"},
    {"Khmer", u"ដំបូលត្រូវការជួសជុល"},
    {"Ethiopic", u"ጣሪያው ጥገና ያስፈልገዋል"},
    {"Cherokee", u"ᏣᎳᎩ ᎦᏬᏂᎯᏍᏗ"},
    {"CanadianAboriginal", u"ᐊᐃᓐᓇᓕᐊᖅ ᐃᒡᓗ"},
    {"Mongolian", u"ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ"},
    {"Han", u"屋顶需要修理"},
    {"Japanese", u"屋根の修理が必要です カタカナ"},
    {"Hangul", u"지붕 수리가 필요합니다"},
    {"Bopomofo", u"ㄅㄆㄇㄈ"},
    {"Yi", u"ꆈꌠꁱꂷ"},
    {"Tifinagh", u"ⵜⴰⵎⴰⵣⵉⵖⵜ"},
    {"Javanese", u"ꦄꦏ꧀ꦱꦫꦗꦮ"},
    {"Balinese", u"ᬅᬓ᭄ᬱᬭᬩᬮᬶ"},
    {"OlChiki", u"ᱚᱞ ᱪᱤᱠᱤ"},
    {"Vai", u"ꕙꔤ ꕒꕌ"},
    {"Adlam", u"𞤀𞤣𞤤𞤢𞤥"},
    {"Emoji", u"Roof 🏠👍🏽 ok 👨‍👩‍👧"},
};

// Parameterised over KScripts, with one instance per script.
class ScriptsTest : public ::testing::TestWithParam<TScriptLine>
{};

// Lays the line out in a narrow and a wide panel, draws it, and prints it.
void LayOutDrawAndPrint(const QString& Text)
{
    std::unique_ptr<TRDStyle> Style = MakeStyle();
    TRichDocRDData Doc(Style.get());
    Doc.AddNL(Text, 0, 0);
    // A second paragraph in text style 5 and paragraph style 2 exercises another font and right
    // alignment.
    Doc.AddNL(Text, 5, 2);
    // 60 px forces the line to wrap, while 500 leaves room for more per line.
    for (qreal Width : {60.0, 500.0}) {
        const TRDDocLayout L = Format(Doc, Width);
        ASSERT_FALSE(L.Lines.empty());
        const QImage Img = Render(Doc, L, 520, 200);
        EXPECT_FALSE(Img.isNull());
    }
    // Printing goes to an in-memory PDF. The inner block destroys the painter and then the writer,
    // so the file is finished before its header is checked.
    QBuffer Pdf;
    Pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter W(&Pdf);
        QPainter P(&W);
        TRDFMXCanvas C(&P, TAlphaColors::Black);
        const TRDDocLayout L = Format(Doc, 500);
        TRDPainter::Draw(Doc, L, C, QPointF(0, 0), QRectF(0, 0, 600, 400));
    }
    EXPECT_TRUE(Pdf.data().startsWith("%PDF"));
}

TEST_P(ScriptsTest, LaysOutDrawsAndPrintsOnThisMachinesFonts)
{
    LayOutDrawAndPrint(QString::fromUtf16(GetParam().Text));
}

// The name generator turns each Script name into the test's name suffix.
INSTANTIATE_TEST_SUITE_P(Living, ScriptsTest, ::testing::ValuesIn(KScripts),
                         [](const auto& Info) { return std::string(Info.param.Script); });

// A machine with Liberation Sans only: every other script falls back to
// nothing, which must show missing-glyph boxes, not crash. The same lines
// run again in a child process whose fontconfig names that one folder.
TEST(ScriptsWithoutFontsTest, LaysOutDrawsAndPrintsWithOnlyOneFontFolder)
{
    // The only font folder the child process is allowed to see.
    const QString Folder = QStringLiteral("/usr/share/fonts/truetype/liberation2");
    // In the child, every script runs against that single folder and the test returns; the parent
    // only sets up and launches the child.
    if (qEnvironmentVariableIsSet("BRIVONE_SCRIPTS_CHILD")) {
        for (const TScriptLine& S : KScripts) {
            SCOPED_TRACE(S.Script);
            LayOutDrawAndPrint(QString::fromUtf16(S.Text));
        }
        return;
    }
    if (!QDir(Folder).exists())
        GTEST_SKIP() << "no Liberation fonts";
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    QFile Conf(Dir.filePath(QStringLiteral("fonts.conf")));
    ASSERT_TRUE(Conf.open(QIODevice::WriteOnly));
    // The fontconfig file lists just that folder, with a cache inside the temporary directory.
    Conf.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                              "<fontconfig><dir>%1</dir><cachedir>%2</cachedir></fontconfig>\n")
                   .arg(Folder, Dir.filePath(QStringLiteral("cache")))
                   .toUtf8());
    Conf.close();
    QProcess Child;
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    // FONTCONFIG_FILE points fontconfig at the file, the child flag selects the branch above, and
    // the offscreen platform needs no display.
    Env.insert(QStringLiteral("FONTCONFIG_FILE"), Conf.fileName());
    Env.insert(QStringLiteral("BRIVONE_SCRIPTS_CHILD"), QStringLiteral("1"));
    Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    Child.setProcessEnvironment(Env);
    Child.setProcessChannelMode(QProcess::MergedChannels);
    // Reruns this same test binary, filtered to this test, so the child takes the branch above.
    Child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ScriptsWithoutFontsTest.*")});
    // Waits up to two minutes. A crash shows as an abnormal exit or a non-zero code, and the
    // merged output is printed with the failure.
    ASSERT_TRUE(Child.waitForFinished(120000));
    const QByteArray Out = Child.readAll();
    EXPECT_EQ(Child.exitStatus(), QProcess::NormalExit) << Out.toStdString();
    EXPECT_EQ(Child.exitCode(), 0) << Out.toStdString();
}

} // namespace
