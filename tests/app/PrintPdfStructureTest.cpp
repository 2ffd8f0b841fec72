// The printed PDF's structure as a strict reader sees it. The print rewrites the pages' contents
// (the glyphs' texts) and the cross-reference table after Qt wrote them; poppler's tools repair a
// broken table without a word, qpdf --check names every fault.

#include "PrintFixture.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QStandardPaths>

namespace {

// A photo of Width by Height in Format, with a frame and a diagonal so that it is no flat fill.
QByteArray PhotoFile(int Width, int Height, const char* Format, bool SeeThrough = false)
{
    QImage Image(Width, Height, SeeThrough ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    Image.fill(SeeThrough ? QColor(0, 0, 0, 0) : QColor(200, 180, 150));
    QPainter P(&Image);
    P.setPen(QPen(QColor(40, 90, 160), 8));
    P.drawRect(Image.rect().adjusted(4, 4, -4, -4));
    P.drawLine(0, 0, Width, Height);
    P.end();
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Image.save(&Buffer, Format, 85);
    return Bytes;
}

// RTF of paragraphs, each letter beyond ASCII as \u.
QString RtfOf(const QStringList& Paragraphs)
{
    QString Rtf = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs22\\uc1 ");
    for (const QString& Para : Paragraphs) {
        for (const QChar C : Para)
            Rtf += C.unicode() < 0x80 ? QString(C) : QStringLiteral("\\u%1?").arg(qint16(C.unicode()));
        Rtf += QStringLiteral("\\par ");
    }
    return Rtf + u'}';
}

// Words in scripts that are shaped (joined, reordered, stacked) and one that no face covers.
const QStringList KScripts = {
    QStringLiteral("Arabic \u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645"),
    QStringLiteral("Hebrew \u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD"),
    QStringLiteral("Devanagari \u0928\u092E\u0938\u094D\u0924\u0947 \u0915\u094D\u0937\u093F"),
    QStringLiteral("Thai \u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35\u0E04\u0E23\u0E31\u0E1A"),
    QStringLiteral("Khmer \u179F\u17BD\u179F\u17D2\u178F\u17B8"),
    QStringLiteral("Chinese \u4E2D\u6587 and Greek \u03B1\u03B2\u03B3 office ffi"),
    QStringLiteral("Khitan ") + QString::fromUcs4(U"\U00018B00\U00018B01"),
};
// qpdf --check's exit code (0: no fault, 2: errors, 3: warnings only) and what it said.
std::pair<int, std::string> QpdfCheck(const QString& Qpdf, const QString& Pdf)
{
    QProcess Check;
    Check.setProcessChannelMode(QProcess::MergedChannels);
    Check.start(Qpdf, {QStringLiteral("--check"), Pdf});
    if (!Check.waitForFinished(120000) || Check.exitStatus() != QProcess::NormalExit)
        return {-1, "qpdf did not finish"};
    return {Check.exitCode(), Check.readAll().toStdString()};
}

// A copy of Pdf whose cross-reference table puts object 1 three bytes off, which poppler repairs.
QString WithAnOffsetMoved(const QString& Pdf)
{
    QFile In(Pdf);
    EXPECT_TRUE(In.open(QIODevice::ReadOnly));
    QByteArray Bytes = In.readAll();
    const qsizetype Table = Bytes.lastIndexOf("\nxref\n");
    EXPECT_GT(Table, 0);
    const qsizetype Entry = Bytes.indexOf("65535 f", Table) + 9; // object 1's line
    Bytes.replace(Entry, 10,
                  QByteArray::number(Bytes.mid(Entry, 10).toLongLong() + 3).rightJustified(10, '0'));
    const QString Broken = Pdf + QStringLiteral(".broken.pdf");
    QFile Out(Broken);
    EXPECT_TRUE(Out.open(QIODevice::WriteOnly));
    Out.write(Bytes);
    return Broken;
}

} // namespace

// Many pages, JPEGs passed through and pictures encoded again, complex scripts: qpdf finds no
// fault and no warning in the file.
TEST_F(PrintTest, PrintedPdfsPassAStrictReadersCheck)
{
    const QString Qpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
    ASSERT_FALSE(Qpdf.isEmpty()) << "qpdf is not installed (scripts/setup installs it)";
    const QByteArray Photo = PhotoFile(640, 480, "JPG").toBase64();
    const QByteArray Large = PhotoFile(2000, 1000, "JPG").toBase64();
    const QByteArray SeeThrough = PhotoFile(200, 100, "PNG", true).toBase64();
    const QByteArray Whole = PhotoFile(400, 300, "JPG");
    const QByteArray Cut = Whole.left(Whole.size() * 2 / 3).toBase64();
    std::vector<TPrintRow> Rows;
    for (int I = 0; I < 6; ++I)
        Rows.push_back({"Roof", "", true, I % 4, 100 * I, "Comment", {Photo, Large, SeeThrough, Cut}});
    OpenPrintList(QStringLiteral("structure.tzmo"), Rows);
    QStringList Paragraphs;
    for (int I = 0; I < 8; ++I)
        Paragraphs << KScripts
                   << QStringLiteral("Paragraph %1 of the observation, long enough to wrap across the "
                                     "printed line at least once on an A4 page.")
                          .arg(I + 1);
    for (auto& Item : Window->SummaryReport()->Summary)
        Item->LinkedText = RtfOf(Paragraphs);
    const QString Pdf = PdfPath();
    Print(Pdf);
    ASSERT_EQ(Finished, std::vector<bool>{true});
    EXPECT_GT(Window->RDPrint1->PagesCount(), 6);

    const auto [Code, Said] = QpdfCheck(Qpdf, Pdf);
    EXPECT_EQ(Code, 0) << Said;
    EXPECT_EQ(QString::fromStdString(Said).indexOf(QStringLiteral("WARNING"), 0, Qt::CaseInsensitive), -1)
        << Said;
    EXPECT_NE(Said.find("No syntax or stream encoding errors found"), std::string::npos) << Said;
    // The check sees a table that readers would have to repair.
    EXPECT_NE(QpdfCheck(Qpdf, WithAnOffsetMoved(Pdf)).first, 0);
}
