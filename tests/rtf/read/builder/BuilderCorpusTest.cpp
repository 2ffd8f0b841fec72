// Word-processor RTF files (pandoc's reader fixtures) read into documents: the
// text a reader sees must be the text pandoc's reading of each file holds.
#include "platform/richdoc/model/RDTableItem.h"
#include "BuilderTestUtil.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace buildertest;

namespace {

QString CorpusPath(const char* Name)
{
    return QStringLiteral(BRIVONE_CORPUS_DIR "/pandoc/") + QString::fromLatin1(Name);
}

// Reads a Haskell string literal starting after its opening quote.
QString ReadHaskellString(const QString& S, qsizetype& I)
{
    QString Out;
    while (I < S.size() && S[I] != u'"') {
        if (S[I] != u'\\') {
            Out += S[I++];
            continue;
        }
        ++I;
        if (I >= S.size())
            break;
        if (S[I].isDigit()) {
            uint Code = 0;
            while (I < S.size() && S[I].isDigit())
                Code = Code * 10 + static_cast<uint>(S[I++].digitValue());
            Out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&Code), 1);
        } else if (S[I] == u'&') {
            ++I;
        } else if (S[I] == u'n') {
            Out += u'\n';
            ++I;
        } else {
            Out += S[I++];
        }
    }
    ++I;
    return Out;
}

// Skips a group that starts at S[I] == Open, strings included.
void SkipGroup(const QString& S, qsizetype& I, QChar Open, QChar Close)
{
    int Depth = 0;
    while (I < S.size()) {
        const QChar C = S[I++];
        if (C == u'"') {
            ReadHaskellString(S, I);
        } else if (C == Open) {
            ++Depth;
        } else if (C == Close && --Depth == 0) {
            return;
        }
    }
}

// Inline containers: their text runs on from the text before them.
bool JoinsWords(const QString& Constructor)
{
    static const QStringList KInline = {QStringLiteral("Emph"),      QStringLiteral("Strong"),
                                        QStringLiteral("Strikeout"), QStringLiteral("Superscript"),
                                        QStringLiteral("Subscript"), QStringLiteral("SmallCaps"),
                                        QStringLiteral("Underline"), QStringLiteral("Span"),
                                        QStringLiteral("Link"),      QStringLiteral("Quoted")};
    return KInline.contains(Constructor);
}

// The words of the document body of a .native file: every Str, with notes
// and the alternative texts of pictures left out (neither is body text).
QString NativeText(const QString& Native)
{
    QString Out;
    qsizetype I = Native.indexOf(QStringLiteral("\n  ["));
    if (I < 0)
        return Out;
    static const QString KStrToken = QStringLiteral("Str \"");
    while (I < Native.size()) {
        if (Native.mid(I, KStrToken.size()) == KStrToken) {
            I += KStrToken.size();
            Out += ReadHaskellString(Native, I);
        } else if (Native[I] == u'"') {
            ++I;
            ReadHaskellString(Native, I);
        } else if (Native[I].isUpper()) {
            const qsizetype Start = I;
            while (I < Native.size() && Native[I].isLetterOrNumber())
                ++I;
            const QString Constructor = Native.mid(Start, I - Start);
            if (Constructor == QStringLiteral("Image")) {
                // Its attributes come first, then the alternative text.
                I = Native.indexOf(u'(', I);
                if (I < 0)
                    break;
                SkipGroup(Native, I, u'(', u')');
            }
            if (Constructor == QStringLiteral("Note") || Constructor == QStringLiteral("Image")) {
                I = Native.indexOf(u'[', I);
                if (I < 0)
                    break;
                SkipGroup(Native, I, u'[', u']');
            }
            // Space, SoftBreak, Para, Cell...: the other constructors separate words.
            if (!JoinsWords(Constructor))
                Out += u' ';
        } else {
            ++I;
        }
    }
    return Out;
}

// The text as the reader sees it: all-caps text in capitals.
QString ShownText(const TCustomRDData& Doc)
{
    QString Out;
    const TRDStyle& Style = *Doc.GetRDStyle();
    for (int I = 0; I < Doc.ItemCount(); ++I) {
        const TCustomRDItemInfo* Item = Doc.GetItem(I);
        if (I > 0 && (Doc.IsParaStart(I) || Item->BR()))
            Out += u'\n';
        if (const auto* Table = dynamic_cast<const TRDTableItemInfo*>(Item)) {
            // A table shows its cells row by row.
            for (int R = 0; R < Table->RowCount(); ++R)
                for (int C = 0; C < Table->ColCount(); ++C)
                    if (const TRDTableCellData* Cell = Table->Cells(R, C))
                        Out += u' ' + ShownText(*Cell) + u' ';
            continue;
        }
        if (!Item->IsText()) {
            Out += u' ';
            continue;
        }
        const bool Caps = Style.TextStyles[Item->StyleNo]->StyleEx.Contains(rdfsAllCaps);
        Out += Caps ? Doc.GetItemText(I).toUpper() : Doc.GetItemText(I);
    }
    return Out;
}

QString Words(const QString& S)
{
    return S.simplified();
}

class TCorpus : public ::testing::TestWithParam<const char*>
{};

TEST_P(TCorpus, TextMatchesPandoc)
{
    const QString Base = QString::fromLatin1(GetParam());
    const QByteArray Rtf = FileBytes(CorpusPath(GetParam()) + QStringLiteral(".rtf"));
    const QString Native = QString::fromUtf8(FileBytes(CorpusPath(GetParam()) + QStringLiteral(".native")));
    ASSERT_FALSE(Rtf.isEmpty());
    ASSERT_FALSE(Native.isEmpty());
    TRichDocRDData Doc;
    EXPECT_TRUE(Read(Doc, Rtf)) << RDRTFErrorCodeName(Props(Doc).RTFErrorCode());
    EXPECT_EQ(Words(ShownText(Doc)).toStdString(), Words(NativeText(Native)).toStdString());
}

constexpr const char* KCorpusFiles[] = {
    "accent",       "bookmark",     "footnote",    "formatting",          "heading",     "image",
    "link",         "list_complex", "list_legacy", "list_multiparagraph", "list_simple", "table_error_codes",
    "table_simple", "unicode"};

INSTANTIATE_TEST_SUITE_P(Pandoc, TCorpus, ::testing::ValuesIn(KCorpusFiles),
                         [](const auto& Info) { return std::string(Info.param); });

} // namespace
