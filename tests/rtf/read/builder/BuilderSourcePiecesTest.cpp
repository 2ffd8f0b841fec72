// The source of each character a read hands to the document: the pieces, the escapes they stand
// for, and (over every RTF the tests hold) that a piece's bytes wrapped alone change exactly its
// characters.
#include "BuilderTestUtil.h"
#include "SourcePiecesCheck.h"

#include <QDir>
#include <QDirIterator>
#include <algorithm>
#include <gtest/gtest.h>

using namespace buildertest;

namespace {

// One token per piece: plain bytes as they are, an escape (or a character of more bytes) in
// angle brackets, characters without a source as "?" and their text; items apart by " / ".
QString PiecesDump(TCustomRDData& Doc, const QByteArray& Rtf)
{
    QStringList Items;
    RDForEachItemInTree(Doc, [&](TCustomRDData& D, int ItemNo) {
        const TCustomRDItemInfo* Item = D.GetItem(ItemNo);
        if (!Item->IsText() && Item->StyleNo != rdsoTab)
            return;
        const QString Text = Item->IsText() ? D.GetItemText(ItemNo) : QStringLiteral("\t");
        if (!Item->SourcePieces) {
            Items << QStringLiteral("none");
            return;
        }
        QStringList Tokens;
        for (const TRDSourcePiece& P : *Item->SourcePieces) {
            const QString Bytes = QString::fromLatin1(Rtf.mid(P.SrcStart, P.SrcEnd - P.SrcStart));
            if (!P.HasSource())
                Tokens << u'?' + Text.mid(P.CharStart, P.CharCount);
            else if (P.OneToOne)
                Tokens << Bytes;
            else
                Tokens << u'<' + Bytes + u'>';
        }
        Items << Tokens.join(u'|');
    });
    return Items.join(QStringLiteral(" / "));
}

struct TPieceCase
{
    const char* Name;
    const char* Rtf;
    const char* Expected;
};

constexpr const char* KFonts =
    "{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset128 MS Mincho;}{\\f2\\fcharset238 Arial CE;}}";

const TPieceCase KPieceCases[] = {
    {"PlainLetters", "Water damage", "Water damage"},
    {"HexEscape", "caf\\'e9 au lait", "caf|<\\'e9>| au lait"},
    {"UnicodeWithFallback", "a\\u8212?b", "a|<\\u8212?>|b"},
    {"UnicodeTwoByteFallback", "\\uc2\\u8212\\'97\\'97 b", "<\\u8212\\'97\\'97>| b"},
    {"UnicodeWithoutFallback", "\\uc0\\u8212 b", "<\\u8212 >|b"},
    {"SurrogatePair", "x\\u-10179?\\u-8704?y", "x|<\\u-10179?\\u-8704?>|y"},
    {"CharacterWords", "a\\emdash b\\~c\\_d\\{e\\}", "a|<\\emdash >|b|<\\~>|c|<\\_>|d|<\\{>|e|<\\}>"},
    {"DelimitingSpaceStaysWithItsWord", "\\b bold\\b0  plain", "bold /  plain"},
    {"LineEndInsideLettersEndsThePiece", "Wa\r\nter", "Wa|ter"},
    {"TabItem", "a\\tab b", "a / <\\tab > / b"},
    {"DoubleByteEscapes", "\\f1 \\'82\\'a0x", "<\\'82\\'a0>|x"},
    {"DoubleByteRaw", "\\f1 \x82\xa0x", "<\x82\xa0>|x"},
    {"CentralEuropeanByte", "\\f2 \\'b9x", "<\\'b9>|x"},
    {"HyperlinkResult", "{\\field{\\*\\fldinst HYPERLINK \"http://a.b/\"}{\\fldrslt see}} more",
     "see /  more"},
    // A word between a character and its fallback: neither can be wrapped without the other.
    {"FallbackAfterAWordHasNoSource", "a\\u233\\b ?b", "a|?\xe9 / b"},
    {"NoteText", "a{\\super\\chftn{\\footnote\\pard\\plain\\chftn  noted}} b", "a /  noted /  b"},
};

class TSourcePieceCases : public ::testing::TestWithParam<TPieceCase>
{};

TEST_P(TSourcePieceCases, PiecesStandForTheirSource)
{
    const QByteArray Rtf =
        QByteArray("{\\rtf1\\ansi\\deff0") + KFonts + "\\pard " + GetParam().Rtf + "\\par}";
    TRDStyle Style;
    TRichDocRDData Doc(&Style);
    ASSERT_TRUE(ReadRecordingSources(Rtf, Doc));
    EXPECT_EQ(PiecesDump(Doc, Rtf).toStdString(), QString::fromLatin1(GetParam().Expected).toStdString());
    EXPECT_EQ(SourcePieceFaults(Doc, Rtf).join(u'\n').toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Builder, TSourcePieceCases, ::testing::ValuesIn(KPieceCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(BuilderSourcePieces, ReadingWithoutRecordingLeavesNone)
{
    TRDStyle Style;
    TRichDocRDData Doc(&Style);
    ASSERT_TRUE(Read(Doc, "{\\rtf1 a\\tab b\\par}"));
    for (int I = 0; I < Doc.ItemCount(); ++I)
        EXPECT_EQ(Doc.GetItem(I)->SourcePieces, nullptr);
}

TEST(BuilderSourcePieces, PiecesNameTheItemsTextStyle)
{
    const QByteArray Rtf = "{\\rtf1 plain {\\b bold\\tab more} plain again\\par}";
    TRDStyle Style;
    TRichDocRDData Doc(&Style);
    ASSERT_TRUE(ReadRecordingSources(Rtf, Doc));
    ASSERT_GT(Doc.ItemCount(), 2);
    for (int I = 0; I < Doc.ItemCount(); ++I) {
        const TCustomRDItemInfo* Item = Doc.GetItem(I);
        ASSERT_NE(Item->SourcePieces, nullptr);
        for (const TRDSourcePiece& P : *Item->SourcePieces)
            EXPECT_EQ(P.SourceStyleNo, Doc.GetActualStyle(Item)) << I;
    }
}

// Every RTF the tests hold.
QStringList RtfFiles()
{
    QStringList Files;
    for (const char* Dir : {"/rtf", "/corpus", "/layout", "/app"}) {
        QDirIterator It(QStringLiteral(BRIVONE_TEST_DATA) + QLatin1String(Dir), {QStringLiteral("*.rtf")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (It.hasNext())
            Files << It.next();
    }
    QDirIterator Findings(QStringLiteral(BRIVONE_SOURCE_DIR "/tests/fuzz/findings"),
                          {QStringLiteral("*.rtf")}, QDir::Files);
    while (Findings.hasNext())
        Files << Findings.next();
    Files.sort();
    return Files;
}

// The bytes worth wrapping: the first escape's, the middle of the longest run of plain letters,
// and a few pieces spread over the document.
std::vector<std::pair<qint64, qint64>> SpansToWrap(TCustomRDData& Doc)
{
    std::vector<TRDSourcePiece> All;
    RDForEachItemInTree(Doc, [&](TCustomRDData& D, int ItemNo) {
        if (const auto& Pieces = D.GetItem(ItemNo)->SourcePieces)
            for (const TRDSourcePiece& P : *Pieces)
                if (P.HasSource())
                    All.push_back(P);
    });
    std::vector<std::pair<qint64, qint64>> Out;
    const auto Escape =
        std::find_if(All.begin(), All.end(), [](const TRDSourcePiece& P) { return !P.OneToOne; });
    if (Escape != All.end())
        Out.emplace_back(Escape->SrcStart, Escape->SrcEnd);
    const auto Longest =
        std::max_element(All.begin(), All.end(), [](const TRDSourcePiece& A, const TRDSourcePiece& B) {
            return (A.OneToOne ? A.CharCount : 0) < (B.OneToOne ? B.CharCount : 0);
        });
    if (Longest != All.end() && Longest->OneToOne && Longest->CharCount > 2)
        Out.emplace_back(Longest->SrcStart + 1, Longest->SrcEnd - 1);
    constexpr size_t KSpread = 5;
    for (size_t I = 0; I < KSpread && !All.empty(); ++I) {
        const TRDSourcePiece& P = All[I * (All.size() - 1) / (KSpread - 1)];
        Out.emplace_back(P.SrcStart, P.SrcEnd);
    }
    return Out;
}

TEST(BuilderSourcePieces, EveryTestTextsPiecesStandForTheirSource)
{
    const QStringList Files = RtfFiles();
    ASSERT_GT(Files.size(), 80);
    for (const QString& File : Files) {
        SCOPED_TRACE(File.toStdString());
        const QByteArray Rtf = FileBytes(File);
        TRDStyle Style;
        TRichDocRDData Doc(&Style);
        ReadRecordingSources(Rtf, Doc);
        EXPECT_EQ(SourcePieceFaults(Doc, Rtf).join(u'\n').toStdString(), "");
        // The reader gives a run of text the direction of its letters: a group that cuts
        // right-to-left letters from the blanks and digits beside them changes the script those
        // are read in.
        if (File.endsWith(QLatin1String("mac_hebrew.rtf")) || File.endsWith(QLatin1String("mac_arabic.rtf")))
            continue;
        for (const auto& [Start, End] : SpansToWrap(Doc)) {
            TRDStyle AfterStyle;
            TRichDocRDData After(&AfterStyle);
            // What the fuzz targets found is no text a word processor wrote: it may hold many colour
            // tables, or one in another group, so it is marked as the source target marks.
            const TWrapMark Mark =
                File.contains(QLatin1String("/fuzz/findings/")) ? TWrapMark::Scale : TWrapMark::Background;
            EXPECT_EQ(WrapFault(Rtf, Doc, After, Start, End, nullptr, Mark).toStdString(), "");
        }
    }
}

} // namespace
