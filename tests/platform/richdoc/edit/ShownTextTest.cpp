// Plain text as the reader sees it: letters written in a symbol font are copied as the characters
// the font draws, while the copied RTF and the document keep the letters as read.
#include "tests/common/ReadRtfAsEditors.h"
#include "tests/platform/richdoc/LayoutTestUtil.h"

#include "platform/richdoc/edit/RDShownText.h"
#include "platform/richdoc/edit/RichDocEdit.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

using namespace LayoutTest;

namespace {

// Builds a two-run RTF: item 0 is "x" in Arial (\f0) and item 1 is Run in \f1, whose font table
// entry is FontEntry. The test depends on those two item indices.
QByteArray OneRunRtf(const char* FontEntry, const char* Run)
{
    // FontEntry is appended right after "\\f1", so it must begin with a control word or a space.
    // For example, "\\fcharset2 Symbol" gives "{\\f1\\fcharset2 Symbol;}".
    return QByteArray("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1") + FontEntry +
           ";}}\\pard\\f0 x{\\f1 " + Run + "}\\par}";
}

TEST(ShownText, SymbolFontLettersAreTheCharactersDrawn)
{
    const struct
    {
        const char* Name;
        const char* FontEntry;
        const char* Run;
        // Compared against toStdString(), which yields UTF-8, so these literals must be UTF-8 in
        // the source.
        const char* Shown; // UTF-8
    } Cases[] = {
        {"Symbol letters as bytes", "\\fcharset2 Symbol", "abgp", "αβγπ"},
        {"Symbol declared as Western", "\\fcharset0 Symbol", "W", "Ω"},
        {"Symbol signs above 127", "\\fcharset2 Symbol", "\\'b0\\'a3", "°≤"},
        {"Symbol as private-use codes", "\\fcharset2 Symbol", "\\u-3996?", "δ"},
        {"Wingdings smiley", "\\fcharset2 Wingdings", "J", "☺"},
        {"a plain font stays", "\\fcharset0 Times New Roman", "abgp", "abgp"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TRichDocRDData Doc;
        ASSERT_TRUE(ReadRtfAsEditors(OneRunRtf(C.FontEntry, C.Run), Doc));
        ASSERT_EQ(Doc.ItemCount(), 2);
        const QString Stored = Doc.GetItemText(1);
        const QString Shown = RDShownItemText(Doc, 1);
        EXPECT_EQ(Shown.toStdString(), C.Shown);
        // The shown text has one character per stored character, e.g. "abgp" and "αβγπ" both have
        // 4. This keeps stored offsets valid for the shown text.
        EXPECT_EQ(Shown.size(), Stored.size());
        // The Arial run is shown as stored.
        EXPECT_EQ(RDShownItemText(Doc, 0), QStringLiteral("x"));
    }
}

TEST(ShownText, CopiedPlainTextIsGreekAndCopiedRtfKeepsTheLetters)
{
    std::unique_ptr<TRDStyle> Style = MakeStyle();
    TRichDocEdit Edit;
    Edit.SetStyle(Style.get());
    Edit.resize(300, 120);
    Edit.show();
    RDUseEditorReadingSettings(*RTFReaderPropertiesOf(Edit));
    QBuffer Source;
    Source.setData("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\\pard\\f0 "
                   "Angle {\\f1 a} = 30{\\f1\\'b0}\\par Ratio {\\f1 b/g}\\par}");
    Source.open(QIODevice::ReadOnly);
    ASSERT_TRUE(Edit.LoadRTFFromStream(Source));
    Edit.SelectAll();
    // The items are "Angle ", "a", " = 30", "\'b0", "Ratio " and "b/g". A paragraph break comes
    // out as "\r\n" in the selected text.
    EXPECT_EQ(Edit.GetSelText().toStdString(), "Angle α = 30°\r\nRatio β/γ");
    // Cleared so that leftover clipboard data from earlier cannot pass the checks below.
    QGuiApplication::clipboard()->clear();
    Edit.CopyRTF();
    const QMimeData* Copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(Copied, nullptr);
    EXPECT_EQ(Copied->text().toStdString(), "Angle α = 30°\r\nRatio β/γ");
    const QByteArray Rtf = Copied->data(QStringLiteral("text/rtf"));
    EXPECT_NE(Rtf.indexOf("Symbol"), -1);
    // The copied RTF still holds the letters "a" and "b/g" as read, not the Greek shown for them.
    EXPECT_NE(Rtf.indexOf("\\fs24 a\\plain"), -1) << Rtf.toStdString();
    EXPECT_NE(Rtf.indexOf("\\fs24 b/g\\par"), -1) << Rtf.toStdString();
    // A part of a run: the offsets into the stored text hold for the shown one.
    ASSERT_EQ(Edit.RDData()->GetItemText(5), QStringLiteral("b/g"));
    // Offsets count from 1, before the first character. So 1 to 3 covers the stored "b/", which is
    // shown as "β/".
    Edit.SetSelectionBounds(5, 1, 5, 3);
    EXPECT_EQ(Edit.GetSelText().toStdString(), "β/");
}

} // namespace
