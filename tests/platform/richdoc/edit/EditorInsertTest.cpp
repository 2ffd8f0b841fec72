/*
 * Tests inserting RTF into the editor at the caret or over a selection, deleting selections, undo
 * and redo, refusals, and reading from streams, files and the clipboard. Each test starts from a
 * fixed two-paragraph document that Fill adds straight to the data, so it leaves no undo step. The
 * test sets a caret or a selection, inserts RTF read from a QBuffer, and then compares the
 * flattened Text(), the caret count from CaretChars() and the written RTF before and after undo.
 * The parameterized suites reuse the fixture through WithParamInterface and take their cases from
 * constant tables.
 */
#include "tests/platform/richdoc/LayoutTestUtil.h"

#include "platform/richdoc/model/RDItem.h"
#include "platform/richdoc/edit/RichDocEdit.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace LayoutTest;

namespace {

// Body is pasted raw between a header with a one-font table and the closing brace, so a case gives
// only its body text.
QByteArray Rtf(const char* Body)
{
    return QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}") + Body + "}";
}

class EditorInsertTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Edit.SetStyle(Style.get());
        Edit.resize(400, 200);
        // Applies the editor reading settings to the reader properties that both insertion and
        // loading go through.
        RDUseEditorReadingSettings(*RTFReaderPropertiesOf(Edit));
    }
    TRDEditRDData& Data() { return *Edit.RDData(); }
    // The document as text: paragraphs split by "|", tables as [T], list markers as [M].
    std::string Text()
    {
        QString Out;
        for (int I = 0; I < Data().ItemCount(); ++I) {
            if (I > 0 && Data().IsParaStart(I))
                Out += u'|';
            const int StyleNo = Data().GetItemStyle(I);
            // Negative style numbers mark non-text items; any kind other than a table or a list
            // marker shows as [?], so an unexpected item breaks the expected strings.
            Out += StyleNo >= 0                ? Data().GetItemText(I)
                   : StyleNo == rdsoTable      ? QStringLiteral("[T]")
                   : StyleNo == rdsoListMarker ? QStringLiteral("[M]")
                                               : QStringLiteral("[?]");
        }
        return Out.toStdString();
    }
    // The caret as the number of characters before it (paragraph ends count one).
    int CaretChars()
    {
        // Item offsets are 1-based for text (offset 1 lies before the first character), hence the
        // EO - 1 at the end; non-text items count as one character.
        int SN, SO, EN, EO;
        Data().GetSelectionBounds(SN, SO, EN, EO);
        int Chars = 0;
        for (int I = 0; I < EN; ++I)
            Chars += (I + 1 < Data().ItemCount() && Data().IsParaStart(I + 1) ? 1 : 0) +
                     (Data().GetItem(I)->IsText() ? int(Data().GetItemText(I).size()) : 1);
        return Chars + (Data().GetItem(EN)->IsText() ? EO - 1 : EO);
    }
    std::string Written()
    {
        QBuffer B;
        B.open(QIODevice::WriteOnly);
        EXPECT_TRUE(Edit.SaveRTFToStream(B, false));
        return B.data().toStdString();
    }
    // The written body, without the font, colour and list tables: an undo takes
    // back the items, while styles an insertion added stay in the shared collection.
    std::string Body()
    {
        const std::string All = Written();
        // With no \pard in the output, the whole written text is compared instead.
        const size_t Pard = All.find("\\pard");
        return Pard == std::string::npos ? All : All.substr(Pard);
    }
    bool Insert(const QByteArray& Bytes)
    {
        // QBuffer takes a non-const byte array, so the copy keeps the caller's bytes unchanged.
        QByteArray Copy = Bytes;
        QBuffer B(&Copy);
        B.open(QIODevice::ReadOnly);
        return Edit.InsertRTFFromStreamEd(B);
    }
    void Load(const QByteArray& Bytes)
    {
        QByteArray Copy = Bytes;
        QBuffer B(&Copy);
        B.open(QIODevice::ReadOnly);
        ASSERT_TRUE(Edit.LoadRTFFromStream(B));
        // Clearing the undo history makes later CanUndo checks start from nothing.
        Edit.ClearUndo();
    }
    // "Hello world" then "Second line", plain and a red underlined word.
    void Fill()
    {
        // Items are 0 "Hello ", 1 "world" in style 2 (red and underlined, as the copy test
        // checks), and 2 "Second line" in its own paragraph.
        Data().AddNL(QStringLiteral("Hello "), 0, 0);
        Data().Add(QStringLiteral("world"), 2);
        Data().AddNL(QStringLiteral("Second line"), 0, 1);
    }
    // A caret is an empty selection whose start and end are the same item and offset.
    void Caret(int ItemNo, int Offs) { Edit.SetSelectionBounds(ItemNo, Offs, ItemNo, Offs); }
    QString BasePath() { return RTFReaderPropertiesOf(Edit)->BasePath; }

    std::unique_ptr<TRDStyle> Style = MakeStyle();
    TRichDocEdit Edit;
};

// ------------------------------------------------------------------ inserting at the caret

struct TInsertCase
{
    const char* Name;
    int CaretItem, CaretOffs;
    const char* Body;
    const char* Expected;
    int ExpectedCaret;
};

// Offsets are 1-based, so (0,4) falls after "Hel". In FinalParagraphEndSplits the caret count is 3
// + 3 + 1 = 7: after the new break, at the start of "lo".
constexpr TInsertCase KInsertCases[] = {
    {"MidText", 0, 4, "big", "Helbiglo world|Second line", 6},
    {"FinalParagraphEndSplits", 0, 4, "big\\par", "Helbig|lo world|Second line", 7},
    {"TwoParagraphs", 0, 4, "one\\par two", "Helone|twolo world|Second line", 10},
    {"ParagraphStart", 0, 1, "big", "bigHello world|Second line", 3},
    {"ParagraphStartWithEnd", 0, 1, "big\\par", "big|Hello world|Second line", 4},
    {"BetweenItems", 1, 1, "big", "Hello bigworld|Second line", 9},
    {"ParagraphEnd", 1, 6, "big", "Hello worldbig|Second line", 14},
    {"DocumentEnd", 2, 12, "big\\par more", "Hello world|Second linebig|more", 31},
    {"TableMidParagraph", 0, 4, "\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row",
     "Hel|[T]|lo world|Second line", 6},
    {"ListMidParagraph", 0, 4,
     "{\\*\\pn\\pnlvlblt\\pnf0\\pnindent360{\\pntxtb\\'b7}}\\fi-360\\li720 item\\par",
     "Hel|[M]item|lo world|Second line", 10},
};

class InsertAtCaret : public EditorInsertTest, public ::testing::WithParamInterface<TInsertCase>
{};

TEST_P(InsertAtCaret, PlacesTheItemsAndTheCaretAfterThem)
{
    const TInsertCase& C = GetParam();
    Fill();
    Caret(C.CaretItem, C.CaretOffs);
    EXPECT_TRUE(Insert(Rtf(C.Body)));
    EXPECT_EQ(Text(), C.Expected);
    EXPECT_EQ(CaretChars(), C.ExpectedCaret);
    // The caret ends right after the inserted items and no selection is left.
    EXPECT_FALSE(Edit.SelectionExists());
}

TEST_P(InsertAtCaret, OneUndoBringsBackTheExactDocumentAndRedoTheInsertion)
{
    const TInsertCase& C = GetParam();
    Fill();
    Caret(C.CaretItem, C.CaretOffs);
    const std::string Before = Body();
    const std::string TextBefore = Text();
    ASSERT_TRUE(Insert(Rtf(C.Body)));
    const std::string After = Body();
    ASSERT_TRUE(Edit.CanUndo());
    Edit.Undo();
    EXPECT_EQ(Body(), Before);
    EXPECT_EQ(Text(), TextBefore);
    int SN, SO, EN, EO;
    Edit.GetSelectionBounds(SN, SO, EN, EO);
    // Undo puts the caret back at the case's own item and offset.
    EXPECT_EQ(EN, C.CaretItem);
    EXPECT_EQ(EO, C.CaretOffs);
    // The insertion was the only step, because Fill adds its items without recording any.
    EXPECT_FALSE(Edit.CanUndo());
    Edit.Redo();
    EXPECT_EQ(Body(), After);
    EXPECT_EQ(CaretChars(), C.ExpectedCaret);
}

// The case Name becomes the test name, so failures read by case.
INSTANTIATE_TEST_SUITE_P(Cases, InsertAtCaret, ::testing::ValuesIn(KInsertCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(EditorInsertTest, InsertedTextKeepsItsFormattingAndJoinsEqualNeighbours)
{
    Fill();
    Caret(0, 7); // after "Hello "
    ASSERT_TRUE(Insert(Rtf("{\\b big }")));
    EXPECT_EQ(Text(), "Hello big world|Second line");
    // The bold "big " stays its own item between "Hello " and "world", which makes four items.
    ASSERT_EQ(Data().ItemCount(), 4);
    const TFontInfo& Big = *Style->TextStyles[Data().GetItemStyle(1)];
    EXPECT_TRUE(Big.Style.Contains(fsBold));
    // Plain text typed into plain text needs no item of its own.
    Caret(0, 3);
    // Plain \fs20 text matches item 0's style, so it joins that item and the count stays at four.
    // The caret (0,3) falls after "He".
    ASSERT_TRUE(Insert(Rtf("\\fs20 xy")));
    EXPECT_EQ(Data().ItemCount(), 4);
    EXPECT_EQ(Data().GetItemText(0), QStringLiteral("Hexyllo "));
}

TEST_F(EditorInsertTest, UndoStepsComeBackOneByOne)
{
    Fill();
    Caret(0, 1);
    const std::string Original = Written();
    ASSERT_TRUE(Insert(Rtf("one ")));
    const std::string AfterOne = Written();
    ASSERT_TRUE(Insert(Rtf("two ")));
    EXPECT_EQ(Text(), "one two Hello world|Second line");
    // Each Undo reverts exactly one insertion, newest first.
    Edit.Undo();
    EXPECT_EQ(Written(), AfterOne);
    Edit.Undo();
    EXPECT_EQ(Written(), Original);
    EXPECT_FALSE(Edit.CanUndo());
    EXPECT_TRUE(Edit.CanRedo());
    // A new change forgets what could be redone.
    ASSERT_TRUE(Insert(Rtf("three ")));
    EXPECT_FALSE(Edit.CanRedo());
}

TEST_F(EditorInsertTest, StyleConversionLeavesNoStepThatWouldTakeItBack)
{
    Fill();
    Caret(0, 1);
    ASSERT_TRUE(Insert(Rtf("\\fs20 one ")));
    ASSERT_TRUE(Edit.CanUndo());
    // Offsets 1 to 4 of item 0 cover "one", which joined the plain first item.
    Edit.SetSelectionBounds(0, 1, 0, 4);
    Edit.OnStyleConversion = [](QObject*, int, int, bool, int& NewStyleNo) { NewStyleNo = 1; };
    Edit.ApplyStyleConversion(0);
    EXPECT_EQ(Data().GetItemStyle(0), 1);
    // After the conversion, CanUndo is false: the earlier insertion can no longer be undone.
    EXPECT_FALSE(Edit.CanUndo());
}

// ------------------------------------------------------------------ the selection

struct TSelectionCase
{
    const char* Name;
    int SN, SO, EN, EO;
    const char* Expected;
};

// In ParagraphBreakOnly, (1,6) is the end of "world" and (2,1) the start of "Second", so only the
// break goes. In Backwards the end precedes the start and the result equals AcrossParagraphs.
constexpr TSelectionCase KSelectionCases[] = {
    {"InsideOneItem", 0, 2, 0, 5, "Ho world|Second line"},
    {"AcrossItems", 0, 3, 1, 3, "Herld|Second line"},
    {"WholeItem", 1, 1, 1, 6, "Hello |Second line"},
    {"AcrossParagraphs", 1, 3, 2, 7, "Hello wo line"},
    {"ParagraphBreakOnly", 1, 6, 2, 1, "Hello worldSecond line"},
    {"WholeFirstParagraph", 0, 1, 2, 1, "Second line"},
    {"WholeParagraphLeavesItEmpty", 0, 1, 1, 6, "|Second line"},
    {"Everything", 0, 1, 2, 12, ""},
    {"Backwards", 2, 7, 1, 3, "Hello wo line"},
};

class DeleteSelection : public EditorInsertTest, public ::testing::WithParamInterface<TSelectionCase>
{};

TEST_P(DeleteSelection, LeavesTheRestAndUndoesExactly)
{
    const TSelectionCase& C = GetParam();
    Fill();
    const std::string Before = Written();
    Edit.SetSelectionBounds(C.SN, C.SO, C.EN, C.EO);
    EXPECT_TRUE(Edit.DeleteSelection_());
    EXPECT_EQ(Text(), C.Expected);
    EXPECT_FALSE(Edit.SelectionExists());
    Edit.Undo();
    EXPECT_EQ(Written(), Before);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeleteSelection, ::testing::ValuesIn(KSelectionCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(EditorInsertTest, InsertionReplacesTheSelectionAsOneStep)
{
    Fill();
    const std::string Before = Written();
    // Offset 8 in "Second line" lies after the seven characters of "Second ".
    Edit.SetSelectionBounds(1, 1, 2, 8); // "world", the paragraph end and "Second "
    ASSERT_TRUE(Insert(Rtf("there, ")));
    EXPECT_EQ(Text(), "Hello there, line");
    Edit.Undo();
    EXPECT_EQ(Written(), Before);
    EXPECT_FALSE(Edit.CanUndo());
}

// ------------------------------------------------------------------ refusals

TEST_F(EditorInsertTest, ReadOnlyEditorRefusesAndKeepsTheDocument)
{
    Fill();
    Edit.SetReadOnly(true);
    Edit.SetSelectionBounds(0, 1, 1, 3);
    const std::string Before = Written();
    // A read-only insert still answers true but changes nothing, while the deletion answers false;
    // neither leaves an undo step.
    EXPECT_TRUE(Insert(Rtf("big")));
    EXPECT_FALSE(Edit.DeleteSelection_());
    EXPECT_EQ(Written(), Before);
    EXPECT_FALSE(Edit.CanUndo());
}

TEST_F(EditorInsertTest, ProtectedTextIsNeitherReplacedNorEntered)
{
    // Protecting style 2 makes the "world" item the protected text.
    Style->TextStyles[2]->Protection.Include(rdprModifyProtect);
    Fill();
    const std::string Before = Written();
    // A selection over protected text: refused with a beep, answering true.
    Edit.SetSelectionBounds(0, 3, 1, 3);
    EXPECT_TRUE(Insert(Rtf("big")));
    EXPECT_EQ(Written(), Before);
    // The caret inside protected text: the reader is refused its first item.
    Caret(1, 3);
    // Offset 3 in "world" lies inside the protected item.
    EXPECT_FALSE(Insert(Rtf("big")));
    EXPECT_EQ(Written(), Before);
    EXPECT_EQ(Text(), "Hello world|Second line");
    EXPECT_FALSE(Edit.CanUndo());
    // Beside it is allowed.
    Caret(0, 4);
    EXPECT_TRUE(Insert(Rtf("big")));
    EXPECT_EQ(Text(), "Helbiglo world|Second line");
}

// ------------------------------------------------------------------ streams, files, clipboard

TEST_F(EditorInsertTest, LoadingTwiceYieldsBothTexts)
{
    // The second load appends, so both paragraphs remain.
    Load(Rtf("first\\par"));
    Load(Rtf("second\\par"));
    EXPECT_EQ(Text(), "first|second");
}

TEST_F(EditorInsertTest, StreamAtItsEndChangesNothingAndRunsNoParser)
{
    Fill();
    Caret(0, 3);
    // A failed read leaves its error code; a read that never starts leaves it too.
    EXPECT_FALSE(Insert("{\\rtf1 \\bin"));
    // Undoing takes back whatever the failed read inserted, so Before is the plain filled
    // document.
    Edit.Undo();
    const TRDRTFErrorCode Error = RTFReaderPropertiesOf(Edit)->RTFErrorCode();
    ASSERT_NE(Error, rtf_ec_OK);
    const std::string Before = Written();
    QByteArray Bytes = Rtf("big");
    QBuffer B(&Bytes);
    B.open(QIODevice::ReadOnly);
    // With the buffer at its end there is nothing to read; the unchanged error code afterwards
    // shows that no read reset it.
    B.seek(Bytes.size());
    EXPECT_TRUE(Edit.InsertRTFFromStreamEd(B));
    EXPECT_EQ(Written(), Before);
    EXPECT_EQ(RTFReaderPropertiesOf(Edit)->RTFErrorCode(), Error);
    EXPECT_FALSE(Edit.CanUndo());
}

TEST_F(EditorInsertTest, FileInsertSetsAndClearsTheBasePath)
{
    QTemporaryDir Dir;
    const QString Name = Dir.filePath(QStringLiteral("part.rtf"));
    QFile F(Name);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Rtf("from file"));
    F.close();
    Fill();
    Caret(2, 1);
    EXPECT_TRUE(Edit.InsertRTFFromFileEd(Name));
    EXPECT_EQ(Text(), "Hello world|from fileSecond line");
    EXPECT_TRUE(BasePath().isEmpty());
    // A missing file throws ERichDocError instead of returning false.
    EXPECT_THROW(Edit.InsertRTFFromFileEd(Dir.filePath(QStringLiteral("missing.rtf"))), ERichDocError);
    // The base path is empty after a successful insert, after a failed one and after LoadRTF.
    EXPECT_TRUE(BasePath().isEmpty());
    EXPECT_TRUE(Edit.LoadRTF(Name));
    EXPECT_TRUE(BasePath().isEmpty());
}

TEST_F(EditorInsertTest, PasteReadsClipboardRtfUpToItsZeroByte)
{
    Fill();
    Caret(0, 1);
    auto Mime = std::make_unique<QMimeData>();
    // The 15 extra bytes are a zero byte followed by 14 bytes of a second document; pasting must
    // stop at the zero byte.
    Mime->setData(QStringLiteral("text/rtf"), Rtf("pasted ") + QByteArray("\0{\\rtf1 garbage", 15));
    QGuiApplication::clipboard()->setMimeData(Mime.release());
    ASSERT_TRUE(Edit.CanPasteRTF());
    EXPECT_TRUE(Edit.PasteRTF());
    EXPECT_EQ(Text(), "pasted Hello world|Second line");
    EXPECT_TRUE(BasePath().isEmpty());
    // Plain text alone offers no RTF format, so nothing can be pasted as RTF.
    QGuiApplication::clipboard()->setText(QStringLiteral("plain only"));
    EXPECT_FALSE(Edit.CanPasteRTF());
    EXPECT_FALSE(Edit.PasteRTF());
    EXPECT_TRUE(BasePath().isEmpty());
}

TEST_F(EditorInsertTest, CopyOffersRtfAndPlainTextThatPasteBackWithTheirMarks)
{
    Fill();
    // Offset 4 to the end covers "lo " and "world", and offset 7 in item 2 ends after "Second".
    Edit.SetSelectionBounds(0, 4, 2, 7); // "lo world", the paragraph end, "Second"
    Edit.CopyRTF();
    const QMimeData* Mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(Mime, nullptr);
    // The plain text writes a paragraph end as \r\n.
    EXPECT_EQ(Mime->text(), QStringLiteral("lo world\r\nSecond"));
    for (const QString& Type : TCustomRichDoc::RTFMimeTypes())
        EXPECT_TRUE(Mime->data(Type).startsWith("{\\rtf1")) << Type.toStdString();

    TRichDocEdit Other;
    // The second editor shares the style collection, so the pasted item's style number looks up
    // the same red underlined style.
    Other.SetStyle(Style.get());
    ASSERT_TRUE(Other.PasteRTF());
    TRDEditRDData& D = *Other.RDData();
    ASSERT_GE(D.ItemCount(), 3);
    EXPECT_EQ(D.GetItemText(0), QStringLiteral("lo "));
    EXPECT_EQ(D.GetItemText(1), QStringLiteral("world"));
    const TFontInfo& Marked = *Style->TextStyles[D.GetItemStyle(1)];
    EXPECT_TRUE(Marked.Style.Contains(fsUnderline));
    EXPECT_EQ(Marked.Color, TAlphaColors::Red);
    EXPECT_TRUE(D.IsParaStart(2));
    EXPECT_EQ(D.GetItemText(2), QStringLiteral("Second"));
}

TEST_F(EditorInsertTest, CopyKeyCopiesTheSelection)
{
    Fill();
    Edit.show();
    Edit.setFocus();
    // Clearing the clipboard first means the text found afterwards can only come from the key.
    QGuiApplication::clipboard()->clear();
    Edit.SetSelectionBounds(0, 1, 0, 6);
    QTest::keyClick(&Edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Hello"));
}

// ------------------------------------------------------------------ bad input

TEST_F(EditorInsertTest, BadRtfInsertsWhatWasReadAndOneUndoRemovesIt)
{
    // The cases are an RTF body cut off after \bin99999999, text that is not RTF, and 100000
    // nested groups.
    const QByteArray Deep = "{\\rtf1 " + QByteArray(100000, '{') + "deep" + QByteArray(100000, '}') + "}";
    const QByteArray Cases[] = {
        "{\\rtf1 read this{\\b and \\bin99999999",
        "not rtf at all",
        Deep,
    };
    for (const QByteArray& Bytes : Cases) {
        SCOPED_TRACE(Bytes.left(40).toStdString());
        // The document is cleared and refilled for each case, so every case starts from the same
        // items.
        Data().Clear();
        Fill();
        Caret(0, 4);
        const std::string Before = Body();
        Insert(Bytes);
        Edit.Format();
        // Not every bad input leaves a step; when one does, a single undo must both remove it and
        // empty the history.
        if (Edit.CanUndo()) {
            Edit.Undo();
            EXPECT_FALSE(Edit.CanUndo());
        }
        EXPECT_EQ(Body(), Before);
        // Still usable.
        EXPECT_TRUE(Insert(Rtf("ok")));
        // The "ok" lands at (0,4), after "Hel", as on a fresh document.
        EXPECT_EQ(Text(), "Helok" + std::string("lo world|Second line"));
        // Clearing the undo history keeps this case's steps out of the next case's CanUndo check.
        Edit.ClearUndo();
    }
}

// A 100 MB paste works the same way (about 40 s here); the test keeps to 10 MB.
TEST_F(EditorInsertTest, HugePasteIsOneUndoStep)
{
    Fill();
    Caret(0, 4);
    const std::string Before = Body();
    QByteArray Huge = "{\\rtf1 ";
    const QByteArray Line = "Some words of a long finding, again and again.\\par\n";
    Huge.reserve(10 * 1024 * 1024 + 64);
    // Each line is 51 bytes, so 10 MiB takes about 205600 lines, which is why more than 200000
    // items are expected.
    while (Huge.size() < 10 * 1024 * 1024)
        Huge += Line;
    Huge += "}";
    EXPECT_TRUE(Insert(Huge));
    EXPECT_GT(Data().ItemCount(), 200000);
    // One undo removes the whole paste.
    Edit.Undo();
    EXPECT_EQ(Body(), Before);
}

} // namespace
