/*
 * Tests the item store behind a rich document. Documents are built through the adding calls, the
 * row-by-row Build helper or direct item insertion. The tests then check the layout that results:
 * paragraphs and line starts, character offsets, selections, normalization that merges runs,
 * splitting, host notification, defaults, item cloning and unit conversion. Most checks compare a
 * document against an expected string from Shape, so one string pins down the text, kind and line
 * placement of every item at once.
 */
#include "platform/richdoc/model/RDData.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// A compact picture of a document: one entry per item, "|" before a paragraph
// start, "/" before a new line, text items as their text, others as [StyleNo].
QString Shape(const TCustomRDData& D)
{
    QString S;
    for (int i = 0; i < D.ItemCount(); ++i) {
        // A paragraph start is tested first, so an item that starts a paragraph shows only "|"
        // even if it is also flagged as a new line.
        if (D.IsParaStart(i))
            S += u'|';
        else if (D.IsFromNewLine(i))
            S += u'/';
        else
            S += u'+';
        const TCustomRDItemInfo* It = D.GetItem(i);
        S += It->IsText() ? D.GetItemText(i) : QStringLiteral("[%1]").arg(It->StyleNo);
    }
    return S;
}

// Counts DocumentChanged calls, so a test can check how many notifications each edit sends.
class TRecordingHost : public TRDDataHost
{
public:
    void DocumentChanged() override { ++Changes; }
    int Changes = 0;
};

// The tab added with style -1 continues the first paragraph. The break item opens a paragraph of
// its own, and "d" starts a further one even though it was added with Add. Items 0 to 2 form
// paragraph 0, so the first item of item 2's paragraph is 0 and the last item of item 0's
// paragraph is 2.
TEST(RDData, AddingBuildsParagraphs)
{
    TRichDocRDData D;
    D.AddNL("a", 0, 0);
    D.Add("b", 0);
    D.AddTab(0, -1);
    D.AddNL("c", 0, 0);
    D.AddBreak();
    D.Add("d", 0); // nothing shares a line with a break
    EXPECT_EQ(Shape(D), QString("|a+b+[-12]|c|[-1]|d"));
    EXPECT_EQ(D.GetFirstParaItem(2), 0);
    EXPECT_EQ(D.GetLastParaItem(0), 2);
    EXPECT_EQ(D.GetItemPara(5), 0);
    // A negative style number is rejected by AddNL. Index 6 is past the six items, and -1 is below
    // them; both throw.
    EXPECT_THROW(D.AddNL("x", -3, 0), ERichDocError);
    EXPECT_THROW(D.GetItem(6), ERichDocError);
    EXPECT_THROW(D.GetItemText(-1), ERichDocError);
}

// CRLF, LF and CR each end a line. With Single set, later lines become new lines of the same
// paragraph; otherwise each becomes a paragraph of its own. Empty text still yields one empty
// item, and "a\n\nb" keeps an empty middle paragraph.
TEST(RDData, AddTextNLSplitsLines)
{
    struct TCase
    {
        const char* Text;
        bool Single;
        const char* Shape;
    };
    const TCase Cases[] = {
        {"one", false, "|one"},
        {"one\r\ntwo\nthree\rfour", false, "|one|two|three|four"},
        {"one\r\ntwo", true, "|one/two"},
        {"\r\n", true, "|/"},
        {"", false, "|"},
        {"a\n\nb", false, "|a||b"},
    };
    for (const auto& C : Cases) {
        TRichDocRDData D;
        D.AddTextNL(C.Text, 2, 1, 0, C.Single);
        EXPECT_EQ(Shape(D), QString(C.Shape)) << C.Text;
        EXPECT_EQ(D.GetItemPara(0), 1);
        // The first paragraph gets paragraph number 1. A later line keeps 1 only when it stays in
        // that paragraph, and otherwise gets 0.
        if (D.ItemCount() > 1) {
            EXPECT_EQ(D.GetItemPara(1), C.Single ? 1 : 0);
        }
    }
}

TEST(RDData, PictureParagraphAsThePrintCompositionBuildsIt)
{
    TRDStyle Style;
    TRichDocRDData D(&Style);
    // Style number 2147483647 is stored as given; ValidTextStyleNo maps it to 0 below. The text
    // "\r\n" with Single set gives an empty item followed by an empty new-line item.
    D.AddTextNL("\r\n", 2147483647, 0, 0, true);
    D.AddNL("", 2147483647, 0);
    auto Pic = TRDRasterGraphicFM::CreateFromBitmap(QImage(8, 6, QImage::Format_RGB32));
    TRDGraphicItemInfo* P = D.AddPicture("kitchen.jpg", std::move(Pic), -1, rdvaBaseline);
    // The picture joins the empty paragraph started by AddNL. Shape shows it as [-3], yet its item
    // text is the file name.
    EXPECT_EQ(Shape(D), QString("|/|+[-3]"));
    EXPECT_EQ(P->Image->Width(), 8);
    EXPECT_EQ(D.GetItemText(3), QString("kitchen.jpg"));
    EXPECT_EQ(Style.ValidTextStyleNo(D.GetItemStyle(0)), 0);
}

// A text item's offsets run from 1 before its first character to its length plus 1 after the last,
// so "abc" ends at 4. An empty text item ends at 1 until its style's EmptyWidth is 2, and then at
// 2. A tab runs from 0 to 1.
TEST(RDData, OffsetModel)
{
    TRDStyle Style;
    TRichDocRDData D(&Style);
    D.AddNL("abc", 0, 0);
    D.AddNL("", 0, 0);
    D.AddTab(0, -1);
    EXPECT_EQ(D.GetOffsBeforeItem(0), 1);
    EXPECT_EQ(D.GetOffsAfterItem(0), 4);
    EXPECT_EQ(D.GetOffsAfterItem(1), 1);
    Style.TextStyles[0]->EmptyWidth = 2;
    EXPECT_EQ(D.GetOffsAfterItem(1), 2);
    EXPECT_EQ(D.GetOffsBeforeItem(2), 0);
    EXPECT_EQ(D.GetOffsAfterItem(2), 1);
    int S, E, SO, EO;
    TCustomRDItemInfo* Sel;
    // The whole-document scope runs from item 0 at offset 1 to the tab, item 2, at offset 1, with
    // no single selected item. An empty document reports -1 as its start.
    D.RDFGetLimits(D.GetRDFSaveScope(false), S, E, SO, EO, Sel);
    EXPECT_EQ(S, 0);
    EXPECT_EQ(E, 2);
    EXPECT_EQ(SO, 1);
    EXPECT_EQ(EO, 1);
    EXPECT_EQ(Sel, nullptr);
    TRichDocRDData Empty;
    Empty.RDFGetLimits(rdfss_Full, S, E, SO, EO, Sel);
    EXPECT_EQ(S, -1);
}

TEST(RDData, SelectionBounds)
{
    TRichDocRDData D;
    D.AddNL("abc", 0, 0);
    D.AddNL("de", 0, 0);
    EXPECT_FALSE(D.SelectionExists());
    // The arguments are start item and offset, then end item and offset. Here the end lies before
    // the start, so normalizing swaps them to item 0 offset 2 through item 1 offset 2.
    D.SetSelectionBounds(1, 2, 0, 2);
    EXPECT_TRUE(D.SelectionExists());
    int S, SO, E, EO;
    D.GetNormalizedSelectionBounds(S, SO, E, EO);
    EXPECT_EQ(S, 0);
    EXPECT_EQ(SO, 2);
    EXPECT_EQ(E, 1);
    EXPECT_EQ(EO, 2);
    D.Add("fg", 0);
    // Item 1 ("de") at offset 3 and item 2 at offset 1 are the same place on one line, so nothing
    // is selected.
    D.SetSelectionBounds(1, 3, 2, 1); // end of one item to start of the next on its line
    EXPECT_FALSE(D.SelectionExists());
    // The paragraph break between "abc" and "de" counts as content, so a selection across it
    // exists.
    D.SetSelectionBounds(0, 4, 1, 1); // the paragraph end between them
    EXPECT_TRUE(D.SelectionExists());
    // Item 5 does not exist among the three items, so the bounds do not count as a selection.
    D.SetSelectionBounds(0, 1, 5, 1); // stale index
    EXPECT_FALSE(D.SelectionExists());
    D.Clear();
    EXPECT_EQ(D.ItemCount(), 0);
    EXPECT_FALSE(D.SelectionExists());
}

// Items of a paragraph for NormalizeItemRange cases.
struct TItemRow
{
    const char* Text;
    // Negative values are passed to RDCreateItemByStyleNo; -12 gives a tab.
    int StyleNo; // >= 0 text, else a tab
    char Start;  // '|' paragraph, '/' new line, '+' continues
    // Items with different tags are never joined.
    const char* Tag = "";
    bool Checkpoint = false;
    bool PageBreak = false;
};

void Build(TRichDocRDData& D, std::initializer_list<TItemRow> Items)
{
    for (const auto& Want : Items) {
        std::unique_ptr<TCustomRDItemInfo> It =
            Want.StyleNo >= 0 ? RDItemFactory().CreateTextItem(&D) : RDCreateItemByStyleNo(&D, Want.StyleNo);
        if (Want.StyleNo >= 0)
            It->StyleNo = Want.StyleNo;
        // A '|' row sets neither flag, so its item starts a paragraph.
        It->SetSameAsPrev(Want.Start == '+');
        It->SetBR(Want.Start == '/');
        It->Tag = Want.Tag;
        if (Want.Checkpoint)
            It->SetCheckpoint("bm");
        It->SetPageBreakBefore(Want.PageBreak);
        D.AddItem(Want.Text, std::move(It));
    }
}

TEST(RDData, NormalizeJoinsWhatCanBeJoined)
{
    struct TCase
    {
        const char* Name;
        std::initializer_list<TItemRow> Items;
        int First, Last;
        bool Final;
        const char* Shape;
    };
    // Joining needs the same style, the same tag, no checkpoint, no page break and the same line.
    // A first index of -1 and a last of 99 are clamped to the document. Only when Final is set are
    // empty text items inside a line dropped. An empty item that opens a paragraph passes the
    // paragraph start to the next item, while an empty item that is a whole paragraph stays.
    const TCase Cases[] = {
        {"same style joins", {{"a", 0, '|'}, {"b", 0, '+'}, {"c", 0, '+'}}, 0, 2, false, "|abc"},
        {"other style stays", {{"a", 0, '|'}, {"b", 1, '+'}, {"c", 1, '+'}}, 0, 2, false, "|a+bc"},
        {"new paragraph stays", {{"a", 0, '|'}, {"b", 0, '|'}}, 0, 1, false, "|a|b"},
        {"new line stays", {{"a", 0, '|'}, {"b", 0, '/'}}, 0, 1, false, "|a/b"},
        {"tags differ", {{"a", 0, '|'}, {"b", 0, '+', "x"}}, 0, 1, false, "|a+b"},
        {"checkpoint stays", {{"a", 0, '|'}, {"b", 0, '+', "", true}}, 0, 1, false, "|a+b"},
        {"page break stays", {{"a", 0, '|'}, {"b", 0, '+', "", false, true}}, 0, 1, false, "|a+b"},
        {"tab between", {{"a", 0, '|'}, {"", -12, '+'}, {"b", 0, '+'}}, 0, 2, false, "|a+[-12]+b"},
        {"outside the range", {{"a", 0, '|'}, {"b", 0, '+'}, {"c", 0, '+'}}, 1, 2, false, "|a+bc"},
        {"first -1", {{"a", 0, '|'}, {"b", 0, '+'}}, -1, 1, false, "|ab"},
        {"last past the end", {{"a", 0, '|'}, {"b", 0, '+'}}, 0, 99, false, "|ab"},
        {"empty kept unless final", {{"a", 0, '|'}, {"", 1, '+'}}, 0, 1, false, "|a+"},
        {"empty mid-line dropped", {{"a", 0, '|'}, {"", 1, '+'}, {"b", 0, '+'}}, 0, 2, true, "|ab"},
        {"empty line start hands over",
         {{"x", 0, '|'}, {"", 1, '|'}, {"", -12, '+'}, {"b", 0, '+'}},
         0,
         3,
         true,
         "|x|[-12]+b"},
        {"empty paragraph kept", {{"a", 0, '|'}, {"", 0, '|'}, {"b", 0, '|'}}, 0, 2, true, "|a||b"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TRichDocRDData D;
        Build(D, C.Items);
        D.NormalizeItemRange(C.First, C.Last, C.Final);
        EXPECT_EQ(Shape(D), QString(C.Shape));
    }
}

TEST(RDData, NormalizeKeepsLineStartsAndPageBreaks)
{
    TRichDocRDData D;
    // The empty paragraph opener carries a page break. Normalizing drops it, and "b" inherits the
    // paragraph start, the page break and paragraph number 1.
    Build(D, {{"a", 0, '|'}, {"", 0, '|', "", false, true}, {"b", 1, '+'}});
    D.GetItem(1)->ParaNo = 1;
    D.GetItem(2)->ParaNo = 1;
    D.NormalizeItemRange(0, 2, true);
    EXPECT_EQ(Shape(D), QString("|a|b"));
    EXPECT_TRUE(D.PageBreaksBeforeItems(1));
    EXPECT_EQ(D.GetItemPara(1), 1);
}

TEST(RDData, NormalizeToleratesEmptyDocuments)
{
    TRichDocRDData D;
    // Empty documents and a reversed range (3 to 1) return 0 and change nothing.
    EXPECT_EQ(D.NormalizeItemRange(-1, -1, true), 0);
    EXPECT_EQ(D.NormalizeItemRange(-1, 5, true), 0);
    D.AddNL("a", 0, 0);
    EXPECT_EQ(D.NormalizeItemRange(3, 1, true), 0);
    EXPECT_EQ(Shape(D), QString("|a"));
}

TEST(RDData, InsertFirstItemJoinsOrInserts)
{
    TRichDocRDData D;
    D.AddNL("Hello", 0, 0);
    bool Full;
    int ListNo;
    TCustomRDItemInfo* Placed;
    auto Run = RDItemFactory().CreateTextItem(&D);
    Run->SetSameAsPrev(true);
    QString Text = ", world";
    // The run continues the line and has the same style, so its text is appended to "Hello" and no
    // new item is placed.
    EXPECT_TRUE(D.InsertFirstRDFItem(1, Text, std::move(Run), false, Full, ListNo, Placed));
    EXPECT_EQ(Placed, nullptr);
    EXPECT_EQ(Shape(D), QString("|Hello, world"));
    auto Para = RDItemFactory().CreateTextItem(&D);
    Text = "Next";
    // Without SameAsPrev the item opens a paragraph at index 1, and Placed points to it. Index 9
    // lies past the two items, so the last call throws.
    EXPECT_TRUE(D.InsertFirstRDFItem(1, Text, std::move(Para), false, Full, ListNo, Placed));
    ASSERT_NE(Placed, nullptr);
    EXPECT_EQ(D.IndexOfItem(Placed), 1);
    EXPECT_EQ(Shape(D), QString("|Hello, world|Next"));
    auto Bad = RDItemFactory().CreateTextItem(&D);
    EXPECT_THROW(D.InsertFirstRDFItem(9, Text, std::move(Bad), false, Full, ListNo, Placed), ERichDocError);
}

TEST(RDData, SplitTextItem)
{
    TRichDocRDData D;
    D.AddNL("abcdef", 3, 0);
    D.GetItem(0)->SetCheckpoint("start");
    // Offsets 1 and 7 are the two ends of "abcdef", where there is nothing to split, so both give
    // -1. Offset 3 splits into "ab" and "cdef" and returns 1, the index of the new item.
    EXPECT_EQ(D.SplitTextItem(0, 1), -1);
    EXPECT_EQ(D.SplitTextItem(0, 7), -1);
    EXPECT_EQ(D.SplitTextItem(0, 3), 1);
    EXPECT_EQ(Shape(D), QString("|ab+cdef"));
    EXPECT_EQ(D.GetItemStyle(1), 3);
    // The new half keeps style 3, but the checkpoint stays on the first half only, so the
    // checkpoint count stays at 1.
    EXPECT_EQ(D.GetItem(1)->Checkpoint, nullptr);
    EXPECT_EQ(D.FindCheckpointItemNo("start"), 0);
    EXPECT_EQ(D.GetCheckpointCount(), 1);
}

TEST(RDData, HostHearsEveryChange)
{
    TRecordingHost Host;
    TRichDocRDData Root;
    Root.SetHost(&Host);
    Root.AddNL("a", 0, 0);
    Root.Add("b", 0);
    EXPECT_EQ(Host.Changes, 2);
    // Each edit notifies once: AddNL and Add give 2, normalizing gives 3, and the append, set and
    // delete calls bring it to 6.
    Root.NormalizeItemRange(0, 1, false);
    EXPECT_EQ(Host.Changes, 3);
    Root.AppendItemText(0, "c");
    Root.SetItemText(0, "x");
    Root.DeleteItems(0, 1);
    EXPECT_EQ(Host.Changes, 6);
    // A cell document reaches its root's host and style.
    TRDTableCellData Cell(&Root);
    Cell.AddNL("in cell", 0, 0);
    EXPECT_EQ(Host.Changes, 7);
    EXPECT_EQ(Cell.GetRDStyle(), Root.GetRDStyle());
    EXPECT_EQ(Cell.GetRootProperties(), Root.GetRootProperties());
    EXPECT_EQ(Cell.GetRootData(), &Root);
}

TEST(RDData, RootDefaults)
{
    TRichDocRDData D;
    // A new root uses code page 1252 and carries the root flag.
    EXPECT_EQ(D.GetDefaultCodePage(), 1252u);
    EXPECT_EQ(D.GetBiDiMode(), rdbdUnspecified);
    EXPECT_TRUE(D.Flags().Contains(rdflRoot));
    EXPECT_FALSE(D.GetRootProperties()->UseStyleTemplates);
    EXPECT_EQ(D.GetRootProperties()->RTFOptions.Bits(), 14u);
    // Document parameters exist only once they are asked for with true. Their default units turn 1
    // into 1440 twips, which is one inch.
    EXPECT_EQ(D.GetDocParameters(false), nullptr);
    ASSERT_NE(D.GetDocParameters(true), nullptr);
    EXPECT_EQ(D.GetDocParameters(false)->ToTwips(1), 1440);
    EXPECT_EQ(D.ReplaceTabs("a\tb"), QString("a\tb"));
    D.GetRDStyle()->SpacesInTab = 2;
    // Tabs are kept until SpacesInTab is set, and then each becomes that many spaces.
    EXPECT_EQ(D.ReplaceTabs("a\tb"), QString("a  b"));
    // Root events do nothing by default.
    D.AddNL("x", 0, 0);
    D.GetItem(0)->Tag = "http://example.com";
    QString Target, Extras;
    // The default hyperlink writer returns the item's tag as the target. The default reader leaves
    // the style number it is given unchanged.
    D.GetRootEvents()->WriteHyperlink(0, &D, 0, rdsfRTF, Target, Extras);
    EXPECT_EQ(Target, QString("http://example.com"));
    int StyleNo = 3;
    QString Tag, Name;
    D.GetRootEvents()->ReadHyperlink(&D, "t", "", rdlfRTF, StyleNo, Tag, Name);
    EXPECT_EQ(StyleNo, 3);
}

TEST(RDItems, FactoryAndFlags)
{
    const std::pair<int, const char*> Kinds[] = {{0, "text"},
                                                 {7, "text"},
                                                 {rdsoTab, "tab"},
                                                 {rdsoPicture, "picture"},
                                                 {rdsoHotPicture, "hot"},
                                                 {rdsoBreak, "break"},
                                                 {rdsoTable, "table"},
                                                 {rdsoLabel, "label"},
                                                 {rdsoSequence, "sequence"},
                                                 {rdsoPageNumber, "page number"},
                                                 {rdsoPageCount, "page count"}};
    // Style numbers 0 and above (here 0 and 7) make text items. Each special number makes an item
    // reporting that number, and an unknown number such as -999 gives null.
    for (auto [StyleNo, Name] : Kinds) {
        auto It = RDCreateItemByStyleNo(nullptr, StyleNo);
        ASSERT_TRUE(It) << Name;
        EXPECT_EQ(It->StyleNo, StyleNo) << Name;
    }
    EXPECT_EQ(RDCreateItemByStyleNo(nullptr, -999), nullptr);
    EXPECT_TRUE(RDCreateItemByStyleNo(nullptr, rdsoBreak)->GetBoolValue(rdbpFullWidth));
    EXPECT_FALSE(RDCreateItemByStyleNo(nullptr, 0)->GetBoolValue(rdbpFullWidth));
    EXPECT_TRUE(RDCreateItemByStyleNo(nullptr, rdsoHotPicture)->GetBoolValueEx(rdbpJump, nullptr));

    TRDTabItemInfo Tab;
    Tab.SetAssociatedTextStyleNo(4);
    EXPECT_EQ(Tab.AssociatedTextStyleNo(), 4);
    Tab.SetSameAsPrev(true);
    // Setting BR clears SameAsPrev, and setting SameAsPrev clears BR, so the two flags never hold
    // together.
    Tab.SetBR(true);
    EXPECT_FALSE(Tab.SameAsPrev());
    Tab.SetSameAsPrev(true);
    EXPECT_FALSE(Tab.BR());
    Tab.SetPageBreakBefore(true);
    EXPECT_TRUE(Tab.SameAsPrev());
    // The clone keeps the associated text style and the page break.
    auto Copy = Tab.Clone(nullptr);
    EXPECT_EQ(Copy->AssociatedTextStyleNo(), 4);
    EXPECT_TRUE(Copy->PageBreakBefore());
}

TEST(RDItems, PictureItemsCopyTheirPicture)
{
    TRDGraphicItemInfo Pic;
    Pic.Image = TRDRasterGraphicFM::CreateFromBitmap(QImage(3, 2, QImage::Format_RGB32));
    Pic.ImageWidth = 30;
    Pic.SetCheckpoint("pic");
    // The copy holds its own picture object of the same size. Its checkpoint points to the copy,
    // not to the original.
    auto Copy = Pic.Clone(nullptr);
    auto* P = dynamic_cast<TRDGraphicItemInfo*>(Copy.get());
    ASSERT_NE(P, nullptr);
    ASSERT_TRUE(P->Image);
    EXPECT_NE(P->Image.get(), Pic.Image.get());
    EXPECT_EQ(P->Image->Width(), 3);
    EXPECT_EQ(P->ImageWidth, 30);
    ASSERT_TRUE(P->Checkpoint);
    EXPECT_EQ(P->Checkpoint->ItemInfo, P);
}

} // namespace

namespace {

TEST(RDItems, ExtraPropertiesAndUnitConversion)
{
    TRDStyle Style;
    TRDGraphicItemInfo Pic;
    EXPECT_TRUE(Pic.SetExtraIntProperty(rdepBorderWidth, 2));
    // A negative image width is stored as 0. A picture has no line-width property, so setting one
    // returns false.
    EXPECT_TRUE(Pic.SetExtraIntProperty(rdepImageWidth, -40)); // read from a file: clamped
    EXPECT_TRUE(Pic.SetExtraStrProperty(rdespImageFileName, "a.png"));
    EXPECT_EQ(Pic.BorderWidth, 2);
    EXPECT_EQ(Pic.ImageWidth, 0);
    EXPECT_EQ(Pic.ImageFileName, QString("a.png"));
    int V = 0;
    EXPECT_TRUE(Pic.GetExtraIntProperty(rdepBorderWidth, V));
    EXPECT_EQ(V, 2);
    EXPECT_FALSE(Pic.SetExtraIntProperty(rdepLineWidth, 3));
    Pic.ImageWidth = 72;
    // Here 72 points become 96 pixels, a ratio of 4/3, so the border of 2 becomes 2.67 and is
    // rounded.
    Pic.ConvertToDifferentUnits(Style, rduPoints, rduPixels, false);
    EXPECT_EQ(Pic.ImageWidth, 96);
    EXPECT_EQ(Pic.BorderWidth, 3); // 2.67 -> 3

    auto Line = TRDBreakItemInfo::CreateEx(nullptr, 0, rdbs3d, 0xFF808080);
    EXPECT_EQ(Line->LineWidth, 1);
    EXPECT_EQ(Line->Style, rdbs3d);
    TRDTextItemInfo Text;
    // A text item has no spacing property but does take a hint.
    EXPECT_FALSE(Text.SetExtraIntProperty(rdepSpacing, 1));
    EXPECT_TRUE(Text.SetExtraStrProperty(rdespHint, "tip"));
    EXPECT_EQ(Text.Hint, QString("tip"));
}

TEST(RDData, ReplaceItemAndDocParameters)
{
    TRichDocRDData D;
    D.AddNL("name", 0, 0);
    // The replaced item is returned to the caller, and the new break item keeps the old item text
    // "name". Index 1 lies past the single item, so the later call throws.
    auto Old = D.ReplaceItem(0, std::make_unique<TRDBreakItemInfo>(&D));
    EXPECT_TRUE(Old->IsText());
    EXPECT_EQ(D.GetItemStyle(0), rdsoBreak);
    EXPECT_EQ(D.GetItemText(0), QString("name"));
    EXPECT_THROW(D.ReplaceItem(1, std::make_unique<TRDBreakItemInfo>(&D)), ERichDocError);
    TRDDocParameters* P = D.GetDocParameters(true);
    P->Units = rduMillimeters;
    // 25.4 mm is one inch, which is 1440 twips, and the conversion runs both ways.
    EXPECT_EQ(P->ToTwips(25.4), 1440);
    EXPECT_DOUBLE_EQ(P->FromTwips(1440), 25.4);
}

// Page settings in pixels measure with the document's collection, also once it has another: the
// collection it had may be gone.
TEST(RDData, DocParametersFollowANewStyleCollection)
{
    TRichDocRDData D;
    D.GetRDStyle()->UnitsPixelsPerInch = 72;
    TRDDocParameters* P = D.GetDocParameters(true);
    P->Units = rduPixels;
    // At 72 pixels per inch, 72 pixels are 1440 twips. After the switch, 144 pixels give 1440, so
    // the parameters measure with the collection the document has now.
    EXPECT_EQ(P->ToTwips(72), 1440);
    TRDStyle Shared;
    Shared.UnitsPixelsPerInch = 144;
    D.SetRDStyle(&Shared);
    EXPECT_EQ(P->ToTwips(144), 1440);
}

} // namespace
