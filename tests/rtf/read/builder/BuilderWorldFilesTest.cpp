// RTF as word processors in other languages and mail programs write it: code pages, Unicode
// fallbacks with raw double-byte halves, damaged ignorable groups and deep nesting. Each fixture
// is a small hand-made file of the shape one writer produces.
#include "DocumentText.h"
#include "ReadRtfAsEditors.h"

#include "platform/richdoc/layout/RDLayout.h"
#include "platform/richdoc/layout/RDLayoutEngine.h"
#include "platform/richdoc/layout/RDLayoutShape.h"
#include "platform/richdoc/model/RDFieldItems.h"
#include "platform/richdoc/model/RDMarkerItem.h"
#include "platform/richdoc/model/RDNoteItem.h"
#include "rtf/write/RDRTFSave.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QByteArray WorldFixture(const char* Name)
{
    QFile File(QStringLiteral(BRIVONE_TEST_DATA "/rtf/read/world/") + QLatin1String(Name));
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

struct TWorldCase
{
    const char* File;
    const char16_t* Text;
};

void PrintTo(const TWorldCase& Case, std::ostream* Out)
{
    *Out << Case.File;
}

class WorldFiles : public testing::TestWithParam<TWorldCase>
{};

// The whole text arrives, the read reports nothing lost, and the written RTF reads back the same.
TEST_P(WorldFiles, ReadWholeAndWrittenBack)
{
    const QByteArray Source = WorldFixture(GetParam().File);
    ASSERT_FALSE(Source.isEmpty()) << GetParam().File;
    TRichDocRDData Doc(nullptr);
    ASSERT_TRUE(ReadRtfAsEditorsWhole(Source, Doc));
    EXPECT_EQ(DocumentText(Doc), QString::fromUtf16(GetParam().Text));
    QBuffer Out;
    Out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(RDSaveRTFToDevice(Doc, Out, false, 0, nullptr));
    TRichDocRDData Back(nullptr);
    ASSERT_TRUE(ReadRtfAsEditorsWhole(Out.data(), Back)) << Out.data().constData();
    EXPECT_EQ(DocumentText(Back), DocumentText(Doc)) << Out.data().constData();
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, WorldFiles,
    testing::Values(
        // Word 2003 leaves the second byte of a Shift-JIS fallback raw: a backslash, a closing
        // and an opening brace here, none of which may act as RTF.
        TWorldCase{"fallback_raw_trail.rtf", u"\u30BD\u30DE\u30DC\u3042 end\nafter"},
        // Raw Shift-JIS in a Japanese font, with the same three second bytes.
        TWorldCase{"dbcs_raw_trail.rtf", u"\u30BD\u30DE\u30DC\u3042 end\nafter"},
        TWorldCase{"font_without_charset.rtf", u"\u0423 \u0425 \u0412 \u041F\u0440\u0438\u0432\u0435\u0442"},
        TWorldCase{"mac_japanese.rtf", u"\u3042\u65E5\u672C"},
        TWorldCase{"mac_roman.rtf", u"caf\u00E9 \u2022 \u201Cx\u201D"},
        TWorldCase{"mac_arabic.rtf", u"\u0645\u0631\u062D\u0628\u0627 \u0661\u0662\u061F"},
        TWorldCase{"mac_hebrew.rtf", u"\u05E9\u05DC\u05D5\u05DD 5\u20AA"},
        TWorldCase{"mac_icelandic.rtf", u"\u00DE\u00F3r \u00D0\u00F0 \u00DD\u00FD"},
        TWorldCase{"mac_croatian.rtf", u"\u010Ca\u0107 \u0161\u017E\u0111 \u0160\u017D\u0110"},
        // Ignorable groups whose star or word lost its backslash stay out of the text; a star
        // before a formatting word is text.
        TWorldCase{"damaged_star.rtf", u"Body *star text"},
        TWorldCase{"wordpad_bullets.rtf", u"<marker>\u4F60\u597D"}));

// Groups nested as deep as mail programs write HTML in RTF are read to the end; past the
// reader's budget the read stops with the stack error, keeping the text before it.
TEST(WorldNesting, DeepGroupsReadWithinTheBudget)
{
    const int Depth = 50000;
    const QByteArray Deep =
        "{\\rtf1 start\\par " + QByteArray(Depth, '{') + "deep" + QByteArray(Depth, '}') + "\\par end}";
    TRichDocRDData Doc(nullptr);
    ASSERT_TRUE(ReadRtfAsEditorsWhole(Deep, Doc));
    EXPECT_EQ(DocumentText(Doc), QStringLiteral("start\ndeep\nend"));
}
} // namespace

namespace {

// WordPad's bullet byte is read in the \pnf font, a Symbol font declared as Western here, not in
// the Chinese font of the paragraph, where the lone byte is no character.
TEST(WorldBullets, OldBulletByteReadInItsOwnFont)
{
    TRichDocRDData Doc(nullptr);
    ASSERT_TRUE(ReadRtfAsEditorsWhole(WorldFixture("wordpad_bullets.rtf"), Doc));
    const auto* Marker =
        Doc.ItemCount() > 0 ? dynamic_cast<const TRDMarkerItemInfo*>(Doc.GetItem(0)) : nullptr;
    ASSERT_NE(Marker, nullptr);
    const TRDListLevel* Level = Marker->GetLevelInfo(Doc.GetRDStyle());
    ASSERT_NE(Level, nullptr);
    EXPECT_EQ(Level->Font.Name, QStringLiteral("Symbol"));
    const QString Shown =
        Level->FormatStringW.isEmpty() ? QString::fromUtf8(Level->FormatString) : Level->FormatStringW;
    EXPECT_EQ(Shown, QStringLiteral("\u00B7"));
}

} // namespace

namespace {

// The numbers and note marks as the layout shows them, in reading order, cells included.
QString ShownNumbers(const TCustomRDData& Doc)
{
    TRDDocLayout Layout;
    TRDLayoutOptions Options;
    Options.Width = 600;
    TRDLayoutEngine::Format(Doc, Options, Layout);
    QStringList Out;
    RDForEachItem(Doc, [&Out](TCustomRDItemInfo& Item) {
        if (const auto* Marker = dynamic_cast<const TRDMarkerItemInfo*>(&Item))
            Out << Marker->DisplayString;
        else if (const auto* Note = dynamic_cast<const TCustomRDNoteItemInfo*>(&Item))
            Out << Note->Text;
        return true;
    });
    return Out.join(u' ');
}

QByteArray WrittenBack(TRichDocRDData& Doc)
{
    QBuffer Out;
    Out.open(QIODevice::WriteOnly);
    return RDSaveRTFToDevice(Doc, Out, false, 0, nullptr) ? Out.data() : QByteArray();
}

class WorldNumbering : public testing::TestWithParam<TWorldCase>
{};

// Word numbers headings that stand in one-cell tables as one list with the paragraphs between
// them, and may ask for arabic endnote numbers for the whole document; a write and a read back
// show the same numbers.
TEST_P(WorldNumbering, ShownAsTheWriterNumbersThemAndWrittenBack)
{
    const QString Expected = QString::fromUtf16(GetParam().Text);
    TRichDocRDData Doc(nullptr);
    ASSERT_TRUE(ReadRtfAsEditorsWhole(WorldFixture(GetParam().File), Doc));
    EXPECT_EQ(ShownNumbers(Doc).toStdString(), Expected.toStdString());
    const QByteArray Written = WrittenBack(Doc);
    TRichDocRDData Back(nullptr);
    ASSERT_TRUE(ReadRtfAsEditorsWhole(Written, Back)) << Written.constData();
    EXPECT_EQ(ShownNumbers(Back).toStdString(), Expected.toStdString()) << Written.constData();
    EXPECT_EQ(DocumentText(Back), DocumentText(Doc));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, WorldNumbering,
                         testing::Values(TWorldCase{"numbered_headings_in_cells.rtf", u"1 2 2.1 3 3.1"},
                                         TWorldCase{"endnotes_arabic.rtf", u"1 2 3"}));

// Readers that know no list tables show the number written before each paragraph: the cells'
// count on as well.
TEST(WorldNumbering, WrittenListTextsCountThroughCells)
{
    TRichDocRDData Doc(nullptr);
    ASSERT_TRUE(ReadRtfAsEditorsWhole(WorldFixture("numbered_headings_in_cells.rtf"), Doc));
    const QString Written = QString::fromLatin1(WrittenBack(Doc));
    QStringList Texts;
    static const QRegularExpression KListText(QStringLiteral("\\\\listtext[^ ]* ([^\\\\]*)\\\\tab"));
    for (const QRegularExpressionMatch& M : KListText.globalMatch(Written))
        Texts << M.captured(1);
    EXPECT_EQ(Texts.join(u' ').toStdString(), "1 2 2.1 3 3.1") << Written.toStdString();
}

} // namespace

namespace {

// Greek letters and signs written as Latin letters in the Symbol font (as bytes, and as Windows'
// private-use codes) are shown as the characters they draw, while the text keeps the characters
// it was read with, so that a write-back gives the Symbol font the same letters again.
TEST(WorldSymbolFont, LettersShownAsTheirSymbolsAndKeptAsRead)
{
    TRichDocRDData Doc(nullptr);
    ASSERT_TRUE(ReadRtfAsEditorsWhole(WorldFixture("symbol_letters.rtf"), Doc));
    TRDDocLayout Layout;
    TRDLayoutOptions Options;
    Options.Width = 600;
    TRDLayoutEngine::Format(Doc, Options, Layout);
    QString Shown;
    for (const TRDLayoutFrag& F : Layout.Frags)
        if (F.Kind == TRDFragKind::Text)
            Shown += RDDisplayText(
                Layout.TextLook(F.StyleNo),
                QStringView(Doc.GetItemText(F.ItemNo)).mid(F.StartOffs - 1, F.EndOffs - F.StartOffs));
    EXPECT_EQ(Shown.toStdString(),
              QStringLiteral("Angle \u03B1 = 30\u00B0, \u03B2/\u03B3 \u2264 2\u03C0; ohm \u03A9 and \u03B4")
                  .toStdString());
    const QString Stored = DocumentText(Doc);
    EXPECT_TRUE(Stored.startsWith(QStringLiteral("Angle a = 30"))) << Stored.toStdString();
    TRichDocRDData Back(nullptr);
    ASSERT_TRUE(ReadRtfAsEditorsWhole(WrittenBack(Doc), Back));
    EXPECT_EQ(DocumentText(Back), Stored);
}

} // namespace

namespace {

// The editors share one style collection: one text's arabic endnotes leave another's roman.
TEST(WorldNumbering, NoteNumberingStaysWithItsDocument)
{
    TRDStyle Shared;
    TRichDocRDData Arabic(&Shared);
    TRichDocRDData Plain(&Shared);
    ASSERT_TRUE(ReadRtfAsEditorsWhole(WorldFixture("endnotes_arabic.rtf"), Arabic));
    QByteArray Roman = WorldFixture("endnotes_arabic.rtf");
    Roman.replace("\\aftnnar", "");
    ASSERT_TRUE(ReadRtfAsEditorsWhole(Roman, Plain));
    EXPECT_EQ(ShownNumbers(Plain).toStdString(), "i ii iii");
    EXPECT_EQ(ShownNumbers(Arabic).toStdString(), "1 2 3");
    EXPECT_FALSE(WrittenBack(Plain).contains("aftnnar"));
}

} // namespace
