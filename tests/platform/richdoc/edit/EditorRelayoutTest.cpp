// A mark lays out again only the paragraphs it changed: what it leaves must be what a whole new
// layout of the marked document makes, field by field, whatever the document holds.
#include "tests/platform/richdoc/edit/EditorCaretFixture.h"

#include "platform/richdoc/model/RDTableItem.h"

#include <QImage>

#include <cmath>
#include <sstream>

using namespace LayoutTest;

namespace {

// Compares two layouts as drawing and hit testing read them; Where names the first difference.
class TLayoutCompare
{
public:
    // The style is held by reference and must outlive the comparer; its count of text styles sets
    // how many looks Diff compares.
    explicit TLayoutCompare(const TRDStyle& Style) : FStyle(Style) {}

    // Returns an empty string when the layouts agree, otherwise the first group that differs,
    // prefixed with Where. Counts are checked before any element loop, so each later loop can
    // index both layouts with the same K. Sub layouts are compared last, by recursion.
    std::string Diff(const TRDDocLayout& A, const TRDDocLayout& B, const std::string& Where = "layout")
    {
        std::ostringstream S;
        // The tolerance is relative with a floor of one: for Y = 500 a difference up to 5e-4
        // passes, while for Y = 0.2 the limit stays 1e-6.
        auto Real = [&S](const char* Name, qreal X, qreal Y) {
            // Places below a paragraph of another height are moved, not summed again.
            if (std::abs(X - Y) > 1e-6 * std::max<qreal>(1, std::abs(Y)))
                S << Name << " " << X << " != " << Y << "; ";
        };
        // Each edge goes through Real with its own tolerance, and all four report under the one
        // Name.
        auto Rect = [&Real](const char* Name, const QRectF& X, const QRectF& Y) {
            Real(Name, X.left(), Y.left());
            Real(Name, X.top(), Y.top());
            Real(Name, X.width(), Y.width());
            Real(Name, X.height(), Y.height());
        };
        // Takes long long so counts, enums, chars and booleans all fit. Whole-container equalities
        // are passed as X with 1 as Y, so a mismatch prints "0 != 1".
        auto Int = [&S](const char* Name, long long X, long long Y) {
            if (X != Y)
                S << Name << " " << X << " != " << Y << "; ";
        };
        Real("Width", A.Width, B.Width);
        Real("Height", A.Height, B.Height);
        Real("ContentWidth", A.ContentWidth, B.ContentWidth);
        Int("Paras", long(A.Paras.size()), long(B.Paras.size()));
        Int("Lines", long(A.Lines.size()), long(B.Lines.size()));
        Int("Frags", long(A.Frags.size()), long(B.Frags.size()));
        Int("SubLayouts", long(A.SubLayouts.size()), long(B.SubLayouts.size()));
        // The vectors are compared whole, and only whether they match is reported, not where they
        // differ.
        Int("ItemPara", A.ItemPara.size() == B.ItemPara.size() && A.ItemPara == B.ItemPara, 1);
        Int("ItemPos", A.ItemPos == B.ItemPos, 1);
        Int("ItemLen", A.ItemLen == B.ItemLen, 1);
        // Returning here keeps the element loops from reading past the end of the shorter layout
        // when counts differ.
        if (!S.str().empty())
            return Where + ": " + S.str();
        // Stops at the first paragraph with any difference, so one message names one paragraph.
        for (size_t K = 0; K < A.Paras.size(); ++K) {
            const TRDLayoutPara &X = A.Paras[K], &Y = B.Paras[K];
            Int("FirstItem", X.FirstItem, Y.FirstItem);
            Int("LastItem", X.LastItem, Y.LastItem);
            Int("ParaStyle", X.ParaStyle, Y.ParaStyle);
            Int("FirstLine", X.FirstLine, Y.FirstLine);
            Int("LineCount", X.LineCount, Y.LineCount);
            Real("Top", X.Top, Y.Top);
            Real("Bottom", X.Bottom, Y.Bottom);
            Real("SpaceBefore", X.SpaceBefore, Y.SpaceBefore);
            Real("SpaceAfter", X.SpaceAfter, Y.SpaceAfter);
            Real("Left", X.Left, Y.Left);
            Real("Right", X.Right, Y.Right);
            Int("TextLength", X.TextLength, Y.TextLength);
            // The four booleans are packed into one number as bits 1, 2, 4 and 8. KeepWithNext
            // with Rtl gives 10, so the printed values show which flags differ.
            Int("Flags", X.PageBreakBefore + 2 * X.KeepWithNext + 4 * X.KeepLinesTogether + 8 * X.Rtl,
                Y.PageBreakBefore + 2 * Y.KeepWithNext + 4 * Y.KeepLinesTogether + 8 * Y.Rtl);
            // Each layout's paragraph look is found by the paragraph's own style number; only
            // BackColor and Border are compared.
            Int("ParaLook", A.ParaLook(X.ParaStyle).BackColor, B.ParaLook(Y.ParaStyle).BackColor);
            Int("ParaBorder", int(A.ParaLook(X.ParaStyle).Border), int(B.ParaLook(Y.ParaStyle).Border));
            if (!S.str().empty())
                return Where + " para " + std::to_string(K) + ": " + S.str();
        }
        // Lines are compared in order, so a line starting one position later shows up as a
        // StartPos or EndPos difference on that line.
        for (size_t K = 0; K < A.Lines.size(); ++K) {
            const TRDLayoutLine &X = A.Lines[K], &Y = B.Lines[K];
            Real("Top", X.Top, Y.Top);
            Real("Height", X.Height, Y.Height);
            Real("Baseline", X.Baseline, Y.Baseline);
            Real("Left", X.Left, Y.Left);
            Real("Right", X.Right, Y.Right);
            Int("FirstFrag", X.FirstFrag, Y.FirstFrag);
            Int("FragCount", X.FragCount, Y.FragCount);
            Int("Para", X.Para, Y.Para);
            Int("StartPos", X.StartPos, Y.StartPos);
            Int("EndPos", X.EndPos, Y.EndPos);
            Int("Flags", X.Unbreakable + 2 * X.HeadingRow, Y.Unbreakable + 2 * Y.HeadingRow);
            if (!S.str().empty())
                return Where + " line " + std::to_string(K) + ": " + S.str();
        }
        // Fragments are compared in their stored order. Leader is compared by its code point, and
        // SubLayout by index, whose contents the recursion checks.
        for (size_t K = 0; K < A.Frags.size(); ++K) {
            const TRDLayoutFrag &X = A.Frags[K], &Y = B.Frags[K];
            Rect("Rect", X.Rect, Y.Rect);
            Real("Baseline", X.Baseline, Y.Baseline);
            Int("ItemNo", X.ItemNo, Y.ItemNo);
            Int("StartOffs", X.StartOffs, Y.StartOffs);
            Int("EndOffs", X.EndOffs, Y.EndOffs);
            Int("StyleNo", X.StyleNo, Y.StyleNo);
            Int("Kind", int(X.Kind), int(Y.Kind));
            Int("Leader", X.Leader.unicode(), Y.Leader.unicode());
            Real("SpaceExtra", X.SpaceExtra, Y.SpaceExtra);
            Rect("ContentRect", X.ContentRect, Y.ContentRect);
            Int("SubLayout", X.SubLayout, Y.SubLayout);
            Int("ShapeFrom", X.ShapeFrom, Y.ShapeFrom);
            Int("Rtl", X.Rtl, Y.Rtl);
            if (!S.str().empty())
                return Where + " frag " + std::to_string(K) + ": " + S.str();
        }
        // The looks of the styles shown, found by style number; where they are kept, and looks of
        // styles no longer shown, do not matter.
        for (int No = 0; No < FStyle.TextStyles.Count(); ++No) {
            // Looks are fetched by style number from 0 up to the style's count, whether or not a
            // fragment uses them.
            const TRDTextLook &X = A.TextLook(No), &Y = B.TextLook(No);
            // Only looks the fresh layout B holds as valid are compared, so A may keep extra looks
            // for styles it no longer shows.
            if (!Y.Valid)
                continue;
            // Catches a look that B shows but A lacks.
            Int("Valid", X.Valid, Y.Valid);
            Int("Font", X.Font == Y.Font, 1);
            Int("Color", X.Color, Y.Color);
            Int("BackColor", X.BackColor, Y.BackColor);
            Int("Underline", int(X.Underline), int(Y.Underline));
            Int("UnderlineColor", X.UnderlineColor, Y.UnderlineColor);
            // The five line and case flags are packed as bits 1 to 16: strike-out and hidden
            // together give 17.
            Int("Lines", X.StrikeOut + 2 * X.DoubleStrikeOut + 4 * X.Overline + 8 * X.AllCaps + 16 * X.Hidden,
                Y.StrikeOut + 2 * Y.DoubleStrikeOut + 4 * Y.Overline + 8 * Y.AllCaps + 16 * Y.Hidden);
            Real("Spacing", X.Spacing, Y.Spacing);
            Real("Scale", X.Scale, Y.Scale);
            Real("BaselineShift", X.BaselineShift, Y.BaselineShift);
            if (!S.str().empty())
                return Where + " look " + std::to_string(No) + ": " + S.str();
        }
        // The sub layout counts already matched, so both indexes exist. Where grows with each
        // level, as in "layout sub 2 frag 0: ...".
        for (size_t K = 0; K < A.SubLayouts.size(); ++K) {
            const std::string D =
                Diff(*A.SubLayouts[K], *B.SubLayouts[K], Where + " sub " + std::to_string(K));
            if (!D.empty())
                return D;
        }
        return {};
    }

private:
    // Not owned; only TextStyles.Count() is read from it.
    const TRDStyle& FStyle;
};

// Lays the document out from scratch at Old's width, with every other option left at its default.
// This is the reference a spliced layout must equal.
TRDDocLayout FreshLayout(const TCustomRDData& Data, const TRDDocLayout& Old)
{
    TRDDocLayout L;
    TRDLayoutOptions O;
    O.Width = Old.Width;
    TRDLayoutEngine::Format(Data, O, L);
    return L;
}

// Builds an RTF picture group from a 40 by 60 pixel PNG filled with one colour, with a goal size
// in twips.
QByteArray PictureRtf()
{
    QImage Img(40, 60, QImage::Format_RGB32);
    Img.fill(Qt::darkCyan);
    QBuffer B;
    B.open(QIODevice::WriteOnly);
    Img.save(&B, "PNG");
    // RTF picture data is written as hex digits, so the PNG bytes are hex-encoded inline.
    return "{\\pict\\pngblip\\picw40\\pich60\\picwgoal600\\pichgoal900 " + B.data().toHex() + "}";
}

// Numbers each paragraph so that no two paragraphs have the same text; each sentence is long
// enough to wrap.
QByteArray Paragraphs(int Count)
{
    QByteArray Rtf;
    for (int I = 0; I < Count; ++I)
        Rtf += "Paragraph " + QByteArray::number(I) + " of a finding that wraps over a few lines here.\\par ";
    return Rtf;
}

// Opens the document group without closing it; each document in Documents appends its own closing
// brace.
const QByteArray KHead = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}{\\f2\\fnil\\fcharset2 Symbol;}}";
// Defines the list that the "a list" document's \ls2 paragraphs refer to through its override.
const QByteArray KListTable =
    "{\\*\\listtable{\\list\\listtemplateid2\\listsimple1{\\listlevel\\levelnfc0\\leveljc0\\levelstartat1"
    "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720\\jclisttab\\tx720}\\listid2}}"
    "{\\*\\listoverridetable{\\listoverride\\listid2\\listoverridecount0\\ls2}}";

// One document to mark: Name appears in the scoped trace, and Rtf is loaded as is.
struct TDocCase
{
    const char* Name;
    QByteArray Rtf;
};

// The order matters: RelayoutTest takes entries 3, 5 and 6 by index (footnotes, right to left,
// pictures).
std::vector<TDocCase> Documents()
{
    return {
        {"plain paragraphs", KHead + "\\f0\\fs20 " + Paragraphs(6) + "}"},
        {"a list", KHead + KListTable + "\\pard\\f0\\fs20 Findings:\\par" +
                       "\\pard\\ls2\\fi-360\\li720\\tx720 First item of the list that wraps on\\par"
                       "\\pard\\ls2\\fi-360\\li720\\tx720 Second item\\par"
                       "\\pard\\ls2\\fi-360\\li720\\tx720 Third item\\par\\pard Closing words here.\\par}"},
        {"a table", KHead + "\\f0\\fs20 Before the table\\par"
                            "\\trowd\\cellx2000\\cellx4000\\pard\\intbl one\\cell two words\\cell\\row"
                            "\\trowd\\cellx2000\\cellx4000\\pard\\intbl three\\cell four\\cell\\row"
                            "\\pard After the table\\par Last words\\par}"},
        {"footnotes", KHead +
                          "\\f0\\fs20 A finding with a note{\\chftn{\\footnote\\pard The note.}} in it\\par" +
                          Paragraphs(3) + "}"},
        {"a text box",
         KHead +
             "\\f0\\fs20 Hatch open "
             "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright3600\\shpbottom900\\shpbxcolumn\\shpbypara"
             "\\shpwr3{\\sp{\\sn shapeType}{\\sv 202}}{\\sp{\\sn fLine}{\\sv 0}}"
             "{\\shptxt \\pard\\f0\\fs20 Words in a box\\par}}{\\shprslt}} after it\\par" +
             Paragraphs(3) + "}"},
        {"right to left",
         KHead +
             "\\f0\\fs20 Left to right words before\\par"
             "\\pard\\rtlpar \\u1513?\\u1500?\\u1493?\\u1501? \\u1506?\\u1493?\\u1500?\\u1501? "
             "mixed words \\u1513?\\u1500?\\u1493?\\u1501?\\par\\pard " +
             Paragraphs(2) + "}"},
        {"pictures", KHead + "\\f0\\fs20 A picture " + PictureRtf() + " in the text\\par" + Paragraphs(2) +
                         "Another " + PictureRtf() + "\\par}"},
    };
}

// Helpers that pick selection ends in the loaded document for the marks below.
class EditorRelayoutTest : public EditorCaretFixture
{
protected:
    // The n-th item holding text that is long enough to select a word in.
    int TextItem(int N)
    {
        // Counts N down over qualifying items and returns the one where it reaches zero. Negative
        // style numbers are skipped, and at least 8 characters keeps offsets 3 and 6 inside the
        // text. Returns -1 when fewer than N + 1 items qualify.
        const TCustomRDData& D = *Edit.RDData();
        for (int I = 0; I < D.ItemCount(); ++I)
            if (D.GetItemStyle(I) >= 0 && D.GetItemText(I).size() >= 8 && N-- == 0)
                return I;
        return -1;
    }
    int LastTextItem()
    {
        const TCustomRDData& D = *Edit.RDData();
        // Scans backwards, so the first match is the last item with a non-negative style and at
        // least 4 characters.
        for (int I = D.ItemCount() - 1; I >= 0; --I)
            if (D.GetItemStyle(I) >= 0 && D.GetItemText(I).size() >= 4)
                return I;
        return -1;
    }
    // Selects the cells (0,1) to (1,1) of the document's table, as a drag across them does.
    bool SelectCells()
    {
        const TRDDocLayout& L = Edit.Layout();
        // Looks through the table fragments' sub layouts for the cell fragment whose ItemNo is
        // Cell. It moves 10 by 5 into the cell's content and adds the margin to reach viewport
        // coordinates, or returns (-1, -1) when no such cell exists.
        auto Point = [&L](int Cell) {
            for (const TRDLayoutFrag& F : L.Frags)
                if (F.Kind == TRDFragKind::Table)
                    for (const TRDLayoutFrag& C : L.SubLayouts[F.SubLayout]->Frags)
                        if (C.ItemNo == Cell)
                            return (C.ContentRect.topLeft() + QPointF(10, 5) +
                                    QPointF(TCustomRichDoc::KMargin, TCustomRichDoc::KMargin))
                                .toPoint();
            return QPoint(-1, -1);
        };
        const QPoint From = Point(1), To = Point(3);
        // Fails when the document has no table, or the table has no cell with that item number.
        if (From.x() < 0 || To.x() < 0)
            return false;
        // A click, then a shift-click, selects from one cell to the other as a drag would.
        Click(From);
        Click(To, Qt::ShiftModifier);
        return Edit.SelectionExists();
    }
};

// A mark: what it selects and the style it gives (3: yellow background, the same size; 1: bold and
// taller, so all below moves; 2: underlined red).
struct TMarkCase
{
    const char* Name;
    // The style number every converted run is given. A FirstText of -3 takes the last text item
    // for both ends.
    int Target;
    // -1, -1: the table's cells; -2: all the text.
    int FirstText, LastText;
};

TEST_F(EditorRelayoutTest, AMarkLeavesWhatAWholeLayoutMakes)
{
    // Each entry's FirstText and LastText index text items through TextItem; for example, "across
    // paragraphs" runs from the second such item to the third.
    const TMarkCase Marks[] = {
        {"a word", 3, 0, 0},
        {"a word, taller", 1, 0, 0},
        {"across paragraphs", 2, 1, 2},
        {"across paragraphs, taller", 1, 0, 2},
        {"the last paragraph, taller", 1, -3, -3},
        {"the table's cells", 3, -1, -1},
        {"all the text", 1, -2, -2},
    };
    // Every mark is tried on every document; the table marks run only where the RTF has a table
    // row.
    for (const TDocCase& Doc : Documents()) {
        for (const TMarkCase& Mark : Marks) {
            SCOPED_TRACE(std::string(Doc.Name) + " / " + Mark.Name);
            Show(420, Doc.Rtf);
            // Clearing before Load makes each mark start from the unmarked document, not from what
            // the previous mark left.
            Edit.RDData()->Clear();
            Load(Doc.Rtf);
            const int Target = Mark.Target;
            // Target is captured by value, and each style passed in is replaced by it whatever it
            // was.
            Edit.OnStyleConversion = [Target](QObject*, int, int, bool, int& NewStyleNo) {
                NewStyleNo = Target;
            };
            const bool Cells = Mark.FirstText == -1;
            // Skips before selecting anything, so the editor is left as loaded.
            if (Cells && !Doc.Rtf.contains("trowd"))
                continue;
            const TRDDocLayout& Before = Edit.Layout();
            // An empty layout would make the comparison pass trivially.
            ASSERT_FALSE(Before.Lines.empty());
            if (Cells) {
                ASSERT_TRUE(SelectCells());
            } else if (Mark.FirstText == -2) {
                Edit.SelectAll();
            } else {
                // -3 selects within the last text item; otherwise the ends are the FirstText-th
                // and LastText-th text items.
                const int A = Mark.FirstText == -3 ? LastTextItem() : TextItem(Mark.FirstText);
                const int B = Mark.FirstText == -3 ? A : TextItem(Mark.LastText);
                // Documents with too few text items for this mark are skipped, not failed.
                if (A < 0 || B < 0)
                    continue;
                // From inside a word of the first item to inside the last one's.
                Edit.SetSelectionBounds(A, 3, B, 6);
            }
            ASSERT_TRUE(Edit.SelectionExists());
            Edit.ApplyStyleConversion(0, true);
            bool Marked = false;
            // Each converted range names its own data, so items inside a table's cells are read
            // from that data.
            for (const auto& Converted : Edit.LastConverted())
                for (int I = Converted.First; I <= Converted.Last; ++I)
                    Marked = Marked || Converted.Data->GetItemStyle(I) == Target;
            // Guards against a comparison that passes only because nothing changed.
            EXPECT_TRUE(Marked);
            const TRDDocLayout& After = Edit.Layout();
            // Formatted at After's width, so a difference comes from the splice and not from the
            // width.
            const TRDDocLayout Fresh = FreshLayout(*Edit.RDData(), After);
            EXPECT_EQ(TLayoutCompare(*Style).Diff(After, Fresh), "");
        }
    }
}

// The engine's part: the paragraphs are laid out alone where they can be, and otherwise it says no
// and leaves the layout as it was.
TEST(RelayoutTest, LaysOutThePartOrDeclines)
{
    const std::unique_ptr<TRDStyle> Style = MakeStyle();
    const struct
    {
        const char* Name;
        QByteArray Rtf;
        int Item;     // the item whose middle changes style (split in three)
        int Target;   // its new style
        bool Spliced; // whether the part is laid out alone
    } Cases[] = {
        {"same height", KHead + "\\f0\\fs20 " + Paragraphs(5) + "}", 2, 3, true},
        // Short paragraphs: the widest line stays where it was.
        {"taller", KHead + "\\f0\\fs20 " + Paragraphs(2) + "A short line\\par " + Paragraphs(2) + "}", 2, 1,
         true},
        {"the first paragraph", KHead + "\\f0\\fs20 A short first line\\par " + Paragraphs(3) + "}", 0, 1,
         true},
        {"the last paragraph", KHead + "\\f0\\fs20 " + Paragraphs(3) + "A short last line\\par}", 3, 1, true},
        {"right to left", Documents()[5].Rtf, 1, 1, true},
        {"a picture on the line", Documents()[6].Rtf, 0, 3, true},
        {"pictures further down", Documents()[6].Rtf, 3, 3, true},
        {"a table below, taller",
         KHead + "\\f0\\fs20 Before the table\\par"
                 "\\trowd\\cellx2000\\pard\\intbl one\\cell\\row\\pard After\\par}",
         0, 1, false},
        {"a table below, the same height",
         KHead + "\\f0\\fs20 Before the table\\par"
                 "\\trowd\\cellx2000\\pard\\intbl one\\cell\\row\\pard After\\par}",
         0, 3, true},
        {"a notes area", Documents()[3].Rtf, 2, 3, false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TRichDocRDData Doc(Style.get());
        ASSERT_TRUE(ReadRtf(Doc, Case.Rtf));
        // Layout is spliced by Relayout, while Old is a second formatting of the unchanged
        // document, kept to check the case where Relayout declines.
        TRDDocLayout Layout = Format(Doc, 300);
        const TRDDocLayout Old = Format(Doc, 300);
        ASSERT_LT(Case.Item, Doc.ItemCount());
        // A negative style number would make Case.Item unsuitable for splitting as text.
        ASSERT_GE(Doc.GetItemStyle(Case.Item), 0);
        const int Count = Doc.ItemCount();
        const int Len = int(Doc.GetItemText(Case.Item).size());
        // The split near the end comes first, so the offset 3 of the next split still counts from
        // the item's start. For a 20-character item this leaves pieces of 3, 15 and 2 characters,
        // and Middle is the 15.
        const int Last = Doc.SplitTextItem(Case.Item, Len - 2);
        const int Middle = Doc.SplitTextItem(Case.Item, 3);
        ASSERT_GT(Last, 0);
        ASSERT_GT(Middle, 0);
        // Only the middle piece changes style; the outer pieces keep the old one.
        Doc.GetItem(Middle)->StyleNo = Case.Target;
        int First = Case.Item;
        // Walks back to the item that starts Case.Item's paragraph.
        while (First > 0 && !Doc.IsParaStart(First))
            --First;
        // Starts at the tail piece after Middle and extends to the last item before the next
        // paragraph starts, so First to End spans exactly the changed paragraph.
        int End = Middle + 1;
        while (End + 1 < Doc.ItemCount() && !Doc.IsParaStart(End + 1))
            ++End;
        TRDLayoutOptions O;
        O.Width = 300;
        O.NumbersCurrent = true;
        // The last argument is the number of items the two splits added, which is 2.
        const bool Spliced = TRDLayoutEngine::Relayout(Doc, O, First, End, Doc.ItemCount() - Count, Layout);
        EXPECT_EQ(Spliced, Case.Spliced);
        TLayoutCompare Compare(*Style);
        // A spliced layout must equal a whole new one; a declined one must still equal Old field
        // by field.
        if (Spliced)
            EXPECT_EQ(Compare.Diff(Layout, Format(Doc, 300)), "");
        else
            EXPECT_EQ(Compare.Diff(Layout, Old), ""); // untouched
    }
}

} // namespace
