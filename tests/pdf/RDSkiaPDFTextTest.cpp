// What a PDF reader finds in the printed text: the letters that were typed, whatever glyphs the
// fonts drew them with (ligatures, joined Arabic forms).
#include "platform/richdoc/model/RDData.h"
#include "tests/pdf/PdfPrintTest.h"

#include <QFontDatabase>
#include <gtest/gtest.h>

namespace {

// Text styles: 0 DejaVu Sans, which draws "fi", "fl", "ff", "ffi" and "ffl" as ligatures,
// 1 Liberation Serif, which draws none, 2 DejaVu Sans in red, 3 DejaVu Sans in capitals;
// paragraph styles: 0 left to right, 1 right to left.
std::unique_ptr<TRDStyle> MakeStyle()
{
    auto S = std::make_unique<TRDStyle>();
    S->TextStyles.Clear();
    for (const char* Name : {"DejaVu Sans", "Liberation Serif", "DejaVu Sans", "DejaVu Sans"}) {
        TFontInfo* F = S->TextStyles.Add();
        F->FontName = QLatin1String(Name);
        F->SizeDouble = 14;
    }
    S->TextStyles[2]->Color = TAlphaColors::Red;
    S->TextStyles[3]->StyleEx.Include(rdfsAllCaps);
    S->TextStyles.InvalidateIndex();
    S->ParaStyles.Clear();
    S->ParaStyles.Add();
    S->ParaStyles.Add()->BiDiMode = rdbdRightToLeft;
    S->ParaStyles.InvalidateIndex();
    return S;
}

class RDSkiaPDFTextTest : public TPdfPrintTest
{
protected:
    RDSkiaPDFTextTest() : TPdfPrintTest(MakeStyle()) {}

    // The words pdftotext finds in the document printed.
    QStringList PrintedWords()
    {
        const QString File = Path(QStringLiteral("text.pdf"));
        if (!Print.SavePDF(File))
            return {};
        // pdftotext puts a right-to-left line between embedding marks.
        return PdfTools::Text(File)
            .remove(QRegularExpression(QStringLiteral("[\\x{202B}\\x{202C}]")))
            .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    }
};

std::string Utf8(const QStringList& Words)
{
    return Words.join(QLatin1Char(' ')).toStdString();
}

// Every word comes out as it was typed, in a font with ligatures and in one without, and where a
// mark splits a ligature.
TEST_F(RDSkiaPDFTextTest, LigaturesAreFoundAsTheirLetters)
{
    const QString Latin = QStringLiteral("roofing flashing office affluent efficient fjord baffle shuffling");
    for (int StyleNo : {0, 1})
        Source.RDData()->AddNL(Latin, StyleNo, 0);
    Source.RDData()->AddNL(QStringLiteral("of"), 0, 0);
    Source.RDData()->Add(QStringLiteral("fice"), 2);
    Source.RDData()->Add(QStringLiteral(" aff"), 0);
    Source.RDData()->Add(QStringLiteral("luent"), 2);
    const QString Expected = Latin + QLatin1Char(' ') + Latin + QStringLiteral(" office affluent");
    EXPECT_EQ(Utf8(PrintedWords()), Expected.toStdString());
}

// Text in capitals reads as shown, though typed in small letters.
TEST_F(RDSkiaPDFTextTest, CapitalsAreFoundAsShown)
{
    Source.RDData()->AddNL(QStringLiteral("roofing flashing"), 3, 0);
    Source.RDData()->AddNL(QStringLiteral("Roof"), 0, 0);
    EXPECT_EQ(Utf8(PrintedWords()), "ROOFING FLASHING Roof");
}

// Joined Arabic letters are found as the letters typed and Hebrew as typed, in logical order.
// pdftotext gives the two letters of a lam-alef ligature in visual order, as it does with the
// ligature in LibreOffice's PDFs: the PDF maps the glyph to lam and alef in logical order.
TEST_F(RDSkiaPDFTextTest, ArabicAndHebrewAreFoundAsTyped)
{
    const QString Arabic = QStringLiteral("الطابق العلوي يحتاج إلى فحص السقف لا الأرضية");
    const QString Hebrew = QStringLiteral("יש לבדוק את הגג והמרזבים");
    if (!QFontDatabase::families(QFontDatabase::Arabic).contains(QLatin1String("DejaVu Sans")))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    Source.RDData()->AddNL(Arabic, 0, 1);
    Source.RDData()->AddNL(Hebrew, 0, 1);
    QString Expected = Arabic + QLatin1Char(' ') + Hebrew;
    Expected.replace(QRegularExpression(QStringLiteral("\\x{0644}([\\x{0622}\\x{0623}\\x{0625}\\x{0627}])")),
                     QStringLiteral("\\1\u0644"));
    EXPECT_EQ(Utf8(PrintedWords()), Expected.toStdString());
}

// Scripts whose glyphs stand for several letters, several for one, or out of the letters' order
// read as typed, on every page: where the font's map cannot say a group of glyphs, the page says
// its letters once. A right-to-left group said as a whole comes out of pdftotext in visual
// order, as a ligature does: its letters are all there, none twice.
TEST_F(RDSkiaPDFTextTest, ComplexScriptsAreFoundAsTyped)
{
    struct TCase
    {
        QFontDatabase::WritingSystem System;
        const char* Words;
        bool Rtl;
    };
    const TCase Cases[] = {
        {QFontDatabase::Devanagari, "नमस्ते किताब क्षत्रिय", false},
        {QFontDatabase::Thai, "สวัสดี หลังคา", false},
        {QFontDatabase::Telugu, "నమస్కారం పైకప్పు", false},
        {QFontDatabase::Kannada, "ನಮಸ್ಕಾರ ಛಾವಣಿ", false},
        {QFontDatabase::Syriac, "ܫܠܡܐ", true},
    };
    constexpr int KLines = 40; // two pages and more
    QStringList Expected;
    QString RtlLetters;
    for (const TCase& C : Cases) {
        if (QFontDatabase::families(C.System).isEmpty())
            continue;
        const QString Words = QString::fromUtf8(C.Words);
        for (int L = 0; L < KLines; ++L)
            Source.RDData()->AddNL(Words, 0, C.Rtl ? 1 : 0);
        for (int L = 0; L < KLines && !C.Rtl; ++L)
            Expected += Words.split(QLatin1Char(' '));
        for (int L = 0; L < KLines && C.Rtl; ++L)
            RtlLetters += QString(Words).remove(QLatin1Char(' '));
    }
    if (Expected.isEmpty())
        GTEST_SKIP() << "no font for the scripts is installed";
    const QStringList Words = PrintedWords();
    ASSERT_GT(PdfTools::PageCount(Path(QStringLiteral("text.pdf"))), 1);
    QString Letters = Words.mid(Expected.size()).join(QString());
    std::sort(Letters.begin(), Letters.end());
    std::sort(RtlLetters.begin(), RtlLetters.end());
    EXPECT_EQ(Utf8(Words.first(std::min(Words.size(), Expected.size()))), Utf8(Expected));
    EXPECT_EQ(Letters.toStdString(), RtlLetters.toStdString());
}

} // namespace
