/*
 * Turns a document's items into the laid-out form, one paragraph at a time. For each paragraph,
 * TParaBuilder collects a run per item, gives each position its advance and break chance, fills
 * lines against the indents and tab stops, then aligns them, reorders right-to-left text and
 * records lines and fragments. Text and paragraph looks are built the first time a style is met
 * and are shared through the layout's index tables. TRDLayoutRun lays out paragraphs and then the
 * notes area in steps bounded by a deadline. Relayout lays out a range of whole paragraphs again
 * on its own and splices the result in, renumbering and moving everything after it, or answers
 * false so that the whole document is laid out again.
 */
#include "platform/richdoc/layout/RDLayoutEngine.h"
#include "platform/richdoc/layout/RDLayoutTables.h"

#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/model/RDNoteItem.h"
#include "platform/richdoc/layout/RDLayoutBidi.h"
#include "platform/richdoc/layout/RDLayoutFonts.h"
#include "platform/richdoc/layout/RDLayoutLists.h"
#include "platform/gui/TaskPool.h"
#include "platform/richdoc/layout/RDLayoutMeasure.h"
#include "platform/richdoc/layout/RDLayoutNotes.h"
#include "platform/richdoc/layout/RDLayoutObjects.h"
#include "platform/richdoc/layout/RDLayoutShape.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>

// ------------------------------------------------------------------ the layout

void TRDDocLayout::Clear()
{
    // Nested layouts are owned through unique pointers, so clearing them frees them as well.
    Width = Height = ContentWidth = 0;
    Paras.clear();
    Lines.clear();
    Frags.clear();
    ItemPara.clear();
    ItemPos.clear();
    ItemLen.clear();
    TextLooks.clear();
    TextLookOf.clear();
    ParaLooks.clear();
    ParaLookOf.clear();
    SubLayouts.clear();
}

// A style with no look, or a number out of range, gets a static look whose Valid is false, so
// callers never see a null reference.
const TRDTextLook& TRDDocLayout::TextLook(int StyleNo) const
{
    static const TRDTextLook KNone;
    if (StyleNo < 0 || StyleNo >= int(TextLookOf.size()) || TextLookOf[StyleNo] < 0)
        return KNone;
    return TextLooks[TextLookOf[StyleNo]];
}

const TRDParaLook& TRDDocLayout::ParaLook(int ParaNo) const
{
    static const TRDParaLook KNone;
    if (ParaNo < 0 || ParaNo >= int(ParaLookOf.size()) || ParaLookOf[ParaNo] < 0)
        return KNone;
    return ParaLooks[ParaLookOf[ParaNo]];
}

int TRDDocLayout::LineAtY(qreal Y) const
{
    if (Lines.empty())
        return -1;
    auto It = std::upper_bound(Lines.begin(), Lines.end(), Y,
                               [](qreal V, const TRDLayoutLine& L) { return V < L.Top + L.Height; });
    if (It == Lines.end())
        return int(Lines.size()) - 1;
    return int(It - Lines.begin());
}

// ------------------------------------------------------------------- looks

namespace {

// Width of the default tab stops: half an inch.
constexpr qreal KDefaultTabWidth = 48.0;
// The upper limit in pixels for a text style's full font size.
constexpr qreal KMaxFontPixels = 1000.0;
// The room above and below a rule's stroke; it is counted twice in the rule item's height.
constexpr qreal KRuleSpacing = 4.0;

// Dotted and thick dotted types map to Dotted. Any type not named here is drawn dashed.
TRDLookUnderline UnderlineOf(TRDUnderlineType T)
{
    switch (T) {
        case rdutNormal:
            return TRDLookUnderline::Solid;
        case rdutThick:
            return TRDLookUnderline::Thick;
        case rdutDouble:
            return TRDLookUnderline::Double;
        case rdutDotted:
        case rdutThickDotted:
            return TRDLookUnderline::Dotted;
        default:
            return TRDLookUnderline::Dashed;
    }
}

// A triple border is drawn as a double one, and every style not named here is drawn thick.
TRDLookBorder BorderOf(TRDBorderStyle S)
{
    switch (S) {
        case rdbNone:
            return TRDLookBorder::None;
        case rdbSingle:
            return TRDLookBorder::Single;
        case rdbDouble:
        case rdbTriple:
            return TRDLookBorder::Double;
        default:
            return TRDLookBorder::Thick;
    }
}

// Converts a paragraph style's background and border into pixels. Border fields are filled only
// when the style shows a border, so a borderless look keeps every border field at zero.
TRDParaLook MakeParaLook(const TRDStyle& Style, const TCustomRDParaInfo& P)
{
    TRDParaLook L;
    L.Valid = true;
    if (P.Background.Color != 0 && P.Background.Opacity > 0) {
        TAlphaColor C = P.Background.Color;
        // Opacity is scaled by 100000. Example: alpha 255 at opacity 50000 gives alpha 127, and
        // the RGB bits are kept.
        if (P.Background.Opacity < 100000) {
            const int A = int(qAlpha(C) * qint64(P.Background.Opacity) / 100000);
            C = (C & 0x00FFFFFF) | (TAlphaColor(A) << 24);
        }
        L.BackColor = C;
    }
    L.BackLeft = RDStylePixels(Style, P.Background.BorderOffsets.Left);
    L.BackTop = RDStylePixels(Style, P.Background.BorderOffsets.Top);
    L.BackRight = RDStylePixels(Style, P.Background.BorderOffsets.Right);
    L.BackBottom = RDStylePixels(Style, P.Background.BorderOffsets.Bottom);
    L.Border = BorderOf(P.Border.Style);
    if (L.Border != TRDLookBorder::None) {
        L.BorderColor = P.Border.Color ? P.Border.Color : TAlphaColors::Black;
        // The width is at least 1 pixel, so a visible border never has zero thickness.
        L.BorderWidth = std::clamp<qreal>(RDStylePixels(Style, P.Border.Width), 1, 50);
        L.BorderInternal = std::clamp<qreal>(RDStylePixels(Style, P.Border.InternalWidth), 0, 50);
        L.BorderLeft = P.Border.VisibleBorders.Left;
        L.BorderTop = P.Border.VisibleBorders.Top;
        L.BorderRight = P.Border.VisibleBorders.Right;
        L.BorderBottom = P.Border.VisibleBorders.Bottom;
        L.BorderOffLeft = RDStylePixels(Style, P.Border.BorderOffsets.Left);
        L.BorderOffTop = RDStylePixels(Style, P.Border.BorderOffsets.Top);
        L.BorderOffRight = RDStylePixels(Style, P.Border.BorderOffsets.Right);
        L.BorderOffBottom = RDStylePixels(Style, P.Border.BorderOffsets.Bottom);
    }
    return L;
}

// The room a border takes across its edge. A double border is two strokes plus the gap between
// them: width 1 and gap 2 give 4. A thick border is twice the width.
qreal BorderThickness(const TRDParaLook& L)
{
    switch (L.Border) {
        case TRDLookBorder::None:
            return 0;
        case TRDLookBorder::Double:
            return 2 * L.BorderWidth + L.BorderInternal;
        case TRDLookBorder::Thick:
            return 2 * L.BorderWidth;
        default:
            return L.BorderWidth;
    }
}

} // namespace

// Builds the painter's form of one text style. With no text styles at all it returns an invalid
// look, and any other number is first made valid by ValidTextStyleNo.
TRDTextLook TRDLayoutEngine::MakeTextLook(const TRDStyle& Style, int StyleNo)
{
    TRDTextLook L;
    if (Style.TextStyles.Count() == 0)
        return L;
    const TFontInfo& F = *Style.TextStyles[Style.ValidTextStyleNo(StyleNo)];
    // SizeDouble is halved before conversion from points, then clamped to 1..1000 pixels. Example:
    // 24 gives a 12-point font.
    const qreal FullPx = std::clamp<qreal>(F.SizeDouble / 2.0 * KPointsToPixels, 1.0, KMaxFontPixels);
    TRDFontKey Key;
    Key.Family = F.FontName;
    // A subscript or superscript font is two thirds of the full size, while the baseline shift
    // below is still reckoned from the full size.
    Key.PixelSize = F.SubSuperScriptType == rdsssNormal ? FullPx : FullPx * 2.0 / 3.0;
    Key.Bold = F.Style.Contains(fsBold);
    Key.Italic = F.Style.Contains(fsItalic);
    L.Valid = true;
    L.Font = RDGetLayoutFont(Key);
    L.Color = F.Color;
    L.BackColor = F.BackColor;
    if (F.Style.Contains(fsUnderline))
        L.Underline = UnderlineOf(F.UnderlineType);
    L.UnderlineColor = F.UnderlineColor;
    L.StrikeOut = F.Style.Contains(fsStrikeOut);
    L.DoubleStrikeOut = F.StyleEx.Contains(rdfsDoubleStrikeOut);
    L.Overline = F.StyleEx.Contains(rdfsOverline);
    L.AllCaps = F.StyleEx.Contains(rdfsAllCaps) || F.StyleEx.Contains(rdfsSmallCaps);
    L.Hidden = F.Options.Contains(rdteoHidden);
    // CharScale is a percentage clamped to 1..1000, so the scale runs from 0.01 to 10.
    L.Scale = float(std::clamp(F.CharScale, 1, 1000) / 100.0);
    // Negative spacing may not go below half the font's pixel size, so characters never move back
    // past half an em.
    L.Spacing = float(std::clamp<qreal>(RDStylePixels(Style, F.CharSpacing), -Key.PixelSize / 2, 1000));
    // VShift is a percentage of the full pixel size. Example: FullPx 16 with a superscript and no
    // shift gives 16 * 0.33 = 5.28 pixels up.
    qreal Shift = std::clamp(F.VShift, -1000, 1000) / 100.0 * FullPx;
    if (F.SubSuperScriptType == rdsssSuperScript)
        Shift += FullPx * 0.33;
    else if (F.SubSuperScriptType == rdsssSubscript)
        Shift -= FullPx * 0.15;
    L.BaselineShift = float(Shift);
    return L;
}

// ------------------------------------------------------------------ the pass

namespace {

enum class TRunKind : uint8_t { Text, Tab, Picture, HLine, Object, Marker, Label, Box };

// One item of the paragraph being laid out.
struct TRun
{
    // ItemNo is the item's number in the data, not in the part being laid out.
    int ItemNo = 0;
    int Start = 0; // first position in the paragraph's space
    int Len = 0;   // positions it takes (0: hidden or empty)
    TRunKind Kind = TRunKind::Text;
    int StyleNo = -1; // text style (text, tab)
    bool BreakBefore = false;
    // A hidden run takes no positions, draws no fragment and is skipped when line heights are
    // reckoned.
    bool Hidden = false;
    qreal Width = 0, Height = 0; // objects: the box
    TRDVAlign VAlign = rdvaBaseline;
    qreal Asc = 0, Desc = 0; // extent above and below the baseline
    qreal MarkerLeft = 0;    // list markers: x of the marker's text
    int SubLayout = -1;      // boxes: their document's layout in TRDDocLayout::SubLayouts
};

// Is reused for every paragraph of one pass. Run resets the per-paragraph state and appends the
// paragraph's records to FOut, together with the looks it needs.
class TParaBuilder
{
public:
    TParaBuilder(const TCustomRDData& Data, const TRDStyle& Style, const TRDLayoutOptions& Opt,
                 TRDDocLayout& Out)
        : FData(Data), FStyle(Style), FOpt(Opt), FOut(Out)
    {}

    // Lays out the paragraph of items First..Last at height Y; returns the new Y.
    qreal Run(int First, int Last, qreal Y);
    // The item Out's ItemPara, ItemPos and ItemLen start with (a part of a document laid out alone).
    void SetItemBase(int ItemNo) { FItemBase = ItemNo; }

private:
    // Returns a reference into FOut's deque, which stays valid while more looks are appended.
    const TRDTextLook& Look(int StyleNo);
    const TRDParaLook& ParaLook(int ParaNo);
    void CollectRuns(int First, int Last);
    void FindBreaks();
    void MeasureObject(TRun& R, const TCustomRDItemInfo& Item);
    qreal TabWidth(int K, qreal X, bool FirstLine, QChar& Leader) const;
    qreal SegmentWidth(int From) const;
    int FillLine(int Pos, bool FirstLine, qreal& LineLeft);
    void EmitLine(int Pos, int End, qreal LineLeft, bool LastOfPara, qreal& Y);

    // How a line is aligned: moved right by Shift, and every space from
    // JustifyFrom on widened by Extra.
    struct TLineAlignment
    {
        qreal Shift = 0;
        float Extra = 0;
        // Spaces before this position are not widened: they stand before the line's last tab.
        int JustifyFrom = 0;
    };
    // The positions of the line being emitted, and the x of the line when it
    // shows none.
    struct TLineSpan
    {
        int Pos = 0;
        int End = 0;
        // Used as the line's x when the span is empty or its text has been reordered.
        qreal EmptyLeft = 0;
    };
    TRDAlignment LineAlignment(int End, bool LastOfPara) const;
    TLineAlignment AlignLine(int Pos, int TrimEnd, TRDAlignment Align, qreal Free) const;
    // Moves the line's positions to their aligned x; answers how far its end moved.
    qreal ApplyAlignment(int Pos, int End, const TLineAlignment& Align);
    TRDLayoutLine LineRecord(const TLineSpan& Span, bool LastOfPara, qreal Y) const;
    qreal XAt(const TLineSpan& Span, int P) const;
    void EmitFrags(TRDLayoutLine& L, const TLineSpan& Span, bool LastOfPara, const TLineAlignment& Align);
    static void SetFontBox(TRDLayoutFrag& F, const TRDTextLook& TextLook);
    void FillTextFrag(TRDLayoutFrag& F, const TRun& R, int From, int To, float SpaceExtra);
    void FillTabFrag(TRDLayoutFrag& F, const TRun& R);
    void FillObjectFrag(TRDLayoutFrag& F, const TRun& R, const TRDLayoutLine& L) const;
    void LineMetrics(int Pos, int End, bool LastOfPara, qreal& Asc, qreal& Desc) const;
    qreal LineHeight(qreal Asc, qreal Desc) const;
    bool RunInLine(const TRun& R, int Pos, int End, bool LastOfPara) const;
    // The first run that can show position Pos (runs before it end earlier).
    int FirstRunAt(int Pos) const;

    const TCustomRDData& FData;
    const TRDStyle& FStyle;
    const TRDLayoutOptions& FOpt;
    TRDDocLayout& FOut;
    // Subtracted from item numbers before indexing ItemPara, ItemPos and ItemLen, which then cover
    // only the items laid out.
    int FItemBase = 0;

    // The paragraph being laid out.
    const TCustomRDParaInfo* FPara = nullptr;
    // The index the paragraph gets in FOut.Paras, which equals the size of Paras when Run starts.
    int FParaIndex = 0;
    // Pixel bounds of the paragraph's lines. FRightLimit is where wrapping starts, and
    // FFirstIndent is added to the left indent on the first line only.
    qreal FLeftIndent = 0, FRightLimit = 0, FFirstIndent = 0;
    bool FWrap = true;
    // The paragraph's tab stops, ordered by position so that TabWidth can take the first stop past
    // x.
    std::vector<TRDTabInfo> FTabs;
    std::vector<TRun> FRuns;
    QString FText;                    // one character per position (objects: U+FFFC)
    // A tab's advance depends on where it lands, so it is zero after collection and set by
    // FillLine for each line it is tried on.
    std::vector<float> FAdv;          // advance of each position (tabs: set while filling)
    std::vector<float> FX;            // x of each position on the current line
    std::vector<int> FRunOf;          // run of each position
    std::vector<QChar> FLeaders;      // leader of each run's tab stop
    std::vector<uint8_t> FCanBreak;   // a line may end before this position
    std::vector<uint8_t> FChunkStart; // a shaping chunk starts at this position
    // Right-to-left text: the paragraph's levels; lines are reordered only
    // when some text is right to left.
    int FBaseLevel = 0;
    bool FHasRtl = false;
    std::vector<uint8_t> FLevels;
    std::vector<int> FOrder;
    std::vector<uint8_t> FLineLevels;
    void ReorderLine(int Pos, int End, qreal Left);
    int BaseLevel() const;
    void EmitTextPieces(const TRun& R, int From, int To, const TRDLayoutFrag& Proto, float SpaceExtra);
};

// Builds a style's look the first time it is asked for and records its index by style number. The
// table grows with -1 for numbers not yet seen.
const TRDTextLook& TParaBuilder::Look(int StyleNo)
{
    const int No = FStyle.ValidTextStyleNo(StyleNo);
    if (No >= int(FOut.TextLookOf.size()))
        FOut.TextLookOf.resize(No + 1, -1);
    int& Index = FOut.TextLookOf[No];
    if (Index < 0) {
        Index = int(FOut.TextLooks.size());
        FOut.TextLooks.push_back(TRDLayoutEngine::MakeTextLook(FStyle, No));
    }
    return FOut.TextLooks[Index];
}

// ParaNo must be a valid index into ParaStyles; Run passes only a ValidParaStyleNo result here.
const TRDParaLook& TParaBuilder::ParaLook(int ParaNo)
{
    if (ParaNo >= int(FOut.ParaLookOf.size()))
        FOut.ParaLookOf.resize(ParaNo + 1, -1);
    int& Index = FOut.ParaLookOf[ParaNo];
    if (Index < 0) {
        Index = int(FOut.ParaLooks.size());
        FOut.ParaLooks.push_back(MakeParaLook(FStyle, *FStyle.ParaStyles[ParaNo]));
    }
    return FOut.ParaLooks[Index];
}

namespace {

// A label takes the width of its text as the screen shows it; in print, a
// page number takes the room of the widest one it may show.
qreal MeasureLabel(const TRDLabelItemInfo& Label, const TRDTextLook& Look, int PrintPageCount)
{
    // A look with no font makes the label zero wide.
    if (!Look.Font)
        return 0;
    const qreal W = RDTextAdvance(Label.DisplayText(0, 0), Look);
    if (PrintPageCount <= 0)
        return W;
    return std::max(W, RDTextAdvance(Label.WidestPrintedText(PrintPageCount), Look));
}

} // namespace

// Sets a non-text run's width, height, ascent and descent. Avail is the text width between the
// indents and is at least 1, so the scaling below never divides by zero.
void TParaBuilder::MeasureObject(TRun& R, const TCustomRDItemInfo& Item)
{
    const qreal Avail = std::max<qreal>(FRightLimit - FLeftIndent, 1);
    if (R.Kind == TRunKind::Picture) {
        const auto& G = static_cast<const TRDGraphicItemInfo&>(Item);
        // A set width or height is in style units; otherwise the image's own pixel size is used,
        // or 0 with no image, which the clamp then raises to 1.
        qreal W = G.ImageWidth > 0 ? RDStylePixels(FStyle, G.ImageWidth) : (G.Image ? G.Image->Width() : 0);
        qreal H =
            G.ImageHeight > 0 ? RDStylePixels(FStyle, G.ImageHeight) : (G.Image ? G.Image->Height() : 0);
        W = std::clamp<qreal>(W, 1, 100000);
        H = std::clamp<qreal>(H, 1, 100000);
        // Frame counts spacing plus border on both sides, and Outer counts the outer horizontal
        // spacing on both sides, each side clamped to 0..100 pixels.
        const qreal Frame = 2 * std::clamp<qreal>(RDStylePixels(FStyle, G.Spacing + G.BorderWidth), 0, 100);
        const qreal Outer = 2 * std::clamp<qreal>(RDStylePixels(FStyle, G.OuterHSpacing), 0, 100);
        // A picture wider than the text shrinks to fit, keeping its proportions.
        if (W + Frame + Outer > Avail && W > 1) {
            // Example: Avail 400, W 600, H 300, Frame 10, Outer 0 give NewW 390 and H 195.
            const qreal NewW = std::max<qreal>(Avail - Frame - Outer, 1);
            H = std::max<qreal>(H * NewW / W, 1);
            W = NewW;
        }
        const qreal FrameV = Frame + 2 * std::clamp<qreal>(RDStylePixels(FStyle, G.OuterVSpacing), 0, 100);
        // The same proportional shrink applies when the picture with its frame and vertical
        // spacing would be taller than MaxObjectHeight; 0 or less sets no limit.
        if (FOpt.MaxObjectHeight > 0 && H + FrameV > FOpt.MaxObjectHeight && H > 1) {
            const qreal NewH = std::max<qreal>(FOpt.MaxObjectHeight - FrameV, 1);
            W = std::max<qreal>(W * NewH / H, 1);
            H = NewH;
        }
        R.Width = W + Frame + Outer;
        R.Height = H + Frame + 2 * std::clamp<qreal>(RDStylePixels(FStyle, G.OuterVSpacing), 0, 100);
        R.VAlign = G.VAlign;
        // A picture on the baseline may be raised (or lowered) by its shift.
        const qreal Shift = G.VAlign != rdvaBaseline ? 0
                            : G.VShiftAbs ? std::clamp<qreal>(RDStylePixels(FStyle, G.VShift), -2000, 2000)
                                          : R.Height * std::clamp(G.VShift, -1000, 1000) / 100.0;
        // A positive shift raises the box, making the ascent larger with no descent; a negative
        // one lowers it. Example: height 100 with VShift -20 percent gives Asc 80 and Desc 20.
        R.Asc = R.Height + Shift;
        R.Desc = std::max<qreal>(-Shift, 0);
        if (G.VAlign == rdvaMiddle) {
            // A middle-aligned picture is centred on half the x-height of text style 0, above the
            // baseline.
            const qreal Mid = Look(0).Font ? Look(0).Font->XHeight() / 2 : 0;
            R.Asc = R.Height / 2 + Mid;
            R.Desc = R.Height - R.Asc;
        }
    } else if (R.Kind == TRunKind::Label) {
        R.StyleNo = FStyle.ValidTextStyleNo(Item.AssociatedTextStyleNo());
        const TRDTextLook& L = Look(R.StyleNo);
        R.Width = MeasureLabel(static_cast<const TRDLabelItemInfo&>(Item), L, FOpt.PrintPageCount);
        R.Asc = L.Font ? L.Font->Ascent() + L.BaselineShift : 0;
        R.Desc = L.Font ? L.Font->Descent() - L.BaselineShift : 0;
    } else if (R.Kind == TRunKind::Box) {
        const auto& Box = static_cast<const TRDSidenoteItemInfo&>(Item);
        // Lays out the box's own document and sets the box's width and height.
        auto Sub = RDLayoutNoteBox(Box, FStyle, FOpt, Avail, R.Width, R.Height);
        // The text around the box stands on the baseline of the box's last line, as
        // it would had the box's text run on in the paragraph.
        R.Asc = R.Height;
        if (!Sub->Lines.empty())
            R.Asc = std::min(RDNoteBoxTextTop(Box, FStyle, *Sub, R.Height) + Sub->Lines.back().Baseline,
                             R.Height);
        R.Desc = R.Height - R.Asc;
        // The index is taken before the push, so it names the layout just added.
        R.SubLayout = int(FOut.SubLayouts.size());
        FOut.SubLayouts.push_back(std::move(Sub));
    } else if (R.Kind == TRunKind::Marker) {
        // The marker's size and the x of its text come from the list code; its advance is set
        // again when the line is filled.
        RDMeasureMarker(FData, R.ItemNo, R.Width, R.Asc, R.Desc, R.MarkerLeft);
    } else if (R.Kind == TRunKind::Object) {
        const QSizeF Size = RDObjectPictureSize(Item, FStyle);
        R.Width = Size.width();
        R.Height = Size.height();
        R.Asc = R.Height;
        R.Desc = 0;
    } else if (R.Kind == TRunKind::HLine) {
        const auto& B = static_cast<const TRDBreakItemInfo&>(Item);
        R.Width = Avail;
        // A rule fills the text width, and its height is the stroke, clamped to 1..100 pixels,
        // plus the spacing above and below.
        R.Height = std::clamp<qreal>(RDStylePixels(FStyle, B.LineWidth), 1, 100) + 2 * KRuleSpacing;
        R.Asc = R.Height;
        R.Desc = 0;
    }
}

// Builds the paragraph's position space: FText has one unit per position, FAdv its advance,
// FChunkStart the shaping chunk starts and FRunOf the run of each position. It also writes each
// item's paragraph, first position and length into FOut, which the caller must already have sized
// to hold these items.
void TParaBuilder::CollectRuns(int First, int Last)
{
    FRuns.clear();
    FText.clear();
    FAdv.clear();
    FChunkStart.clear();
    FRunOf.clear();
    for (int I = First; I <= Last; ++I) {
        const TCustomRDItemInfo& Item = *FData.GetItem(I);
        TRun R;
        R.ItemNo = I;
        R.Start = int(FText.size());
        // The paragraph's first item starts it anyway, so only later items can break the line
        // before them.
        R.BreakBefore = I > First && Item.BR();
        if (Item.StyleNo >= 0) {
            R.Kind = TRunKind::Text;
            R.StyleNo = FStyle.ValidTextStyleNo(Item.StyleNo);
            const TRDTextLook& L = Look(R.StyleNo);
            R.Hidden = L.Hidden;
            R.Asc = L.Font ? L.Font->Ascent() + L.BaselineShift : 0;
            R.Desc = L.Font ? L.Font->Descent() - L.BaselineShift : 0;
            if (!R.Hidden) {
                const QString& Text = FData.GetItemText(I);
                R.Len = int(Text.size());
                FText += Text;
                // The low half of a surrogate pair takes no width of its own.
                FAdv.resize(FAdv.size() + size_t(R.Len), 0);
                // Marks the first unit of every shaping chunk, so that a fragment can later find
                // where its shaping must start.
                FChunkStart.resize(FAdv.size(), 0);
                for (int C = 0; C < R.Len; C = RDShapeChunkEnd(Text, C))
                    FChunkStart[size_t(R.Start + C)] = 1;
                // Each advance is written at the unit the walk reports, and the units it does not
                // report keep 0.
                for (TRDShapedWalk Walk(Text, 0, 0, R.Len, L); Walk.Next();)
                    FAdv[size_t(R.Start + Walk.Index())] = float(Walk.Advance());
            }
        } else {
            // An item that is not a non-text item is never hidden.
            const auto* NonText = dynamic_cast<const TRDNonTextItemInfo*>(&Item);
            R.Hidden = NonText && NonText->Hidden;
            switch (Item.StyleNo) {
                case rdsoTab: {
                    R.Kind = TRunKind::Tab;
                    R.StyleNo = FStyle.ValidTextStyleNo(Item.AssociatedTextStyleNo());
                    const TRDTextLook& L = Look(R.StyleNo);
                    R.Asc = L.Font ? L.Font->Ascent() : 0;
                    R.Desc = L.Font ? L.Font->Descent() : 0;
                    break;
                }
                case rdsoPicture:
                case rdsoHotPicture:
                    R.Kind = TRunKind::Picture;
                    break;
                case rdsoBreak:
                    R.Kind = TRunKind::HLine;
                    break;
                case rdsoListMarker:
                    R.Kind = TRunKind::Marker;
                    break;
                default:
                    // Boxes are notes, and notes are labels: boxes first.
                    R.Kind = RDIsNoteBoxItem(Item)                          ? TRunKind::Box
                             : dynamic_cast<const TRDLabelItemInfo*>(&Item) ? TRunKind::Label
                                                                            : TRunKind::Object;
                    break;
            }
            if (!R.Hidden) {
                MeasureObject(R, Item);
                R.Len = 1;
                // A tab shows as a tab character and any other object as U+FFFC, so the break
                // finder sees a character at each object's position.
                FText += R.Kind == TRunKind::Tab ? QChar(u'\t') : QChar(0xFFFC);
                // A tab's run width is 0 at this point; its real advance is set when lines are
                // filled.
                FAdv.push_back(float(R.Width));
                FChunkStart.push_back(1);
            }
        }
        // These tables start at FItemBase and must already be sized by the caller.
        FOut.ItemPara[I - FItemBase] = FParaIndex;
        FOut.ItemPos[I - FItemBase] = R.Start;
        FOut.ItemLen[I - FItemBase] = R.Len;
        for (int K = 0; K < R.Len; ++K)
            FRunOf.push_back(int(FRuns.size()));
        FRuns.push_back(R);
    }
}

// FCanBreak has N + 1 entries: it marks where a line may end, and the finder's boundaries at 0 and
// N are left out.
void TParaBuilder::FindBreaks()
{
    const int N = int(FText.size());
    FCanBreak.assign(N + 1, 0);
    if (N == 0)
        return;
    QTextBoundaryFinder Finder(QTextBoundaryFinder::Line, FText);
    for (qsizetype P = Finder.toNextBoundary(); P > 0 && P < N; P = Finder.toNextBoundary())
        FCanBreak[P] = 1;
    // Objects sit between words: a line may end before and after a picture.
    for (const TRun& R : FRuns)
        if (R.Len > 0 && R.Kind != TRunKind::Text) {
            // Start + 1 is at most N, which is why FCanBreak has the extra entry.
            FCanBreak[R.Start] = 1;
            FCanBreak[R.Start + 1] = 1;
        }
}

// The width of the text after a tab, up to the next tab or line break. Right and centre stops use
// it to place that text.
qreal TParaBuilder::SegmentWidth(int From) const
{
    qreal W = 0;
    for (int K = From; K < int(FText.size()); ++K) {
        const TRun& R = FRuns[FRunOf[K]];
        if (R.Kind == TRunKind::Tab || (R.Start == K && R.BreakBefore))
            break;
        W += FAdv[K];
    }
    return W;
}

qreal TParaBuilder::TabWidth(int K, qreal X, bool FirstLine, QChar& Leader) const
{
    // No leader unless the chosen stop has one.
    Leader = QChar();
    constexpr qreal KEps = 0.5;
    // The first stop more than half a pixel past x, so a tab that already stands at a stop goes on
    // to the next one.
    const TRDTabInfo* Stop = nullptr;
    for (const TRDTabInfo& T : FTabs)
        if (RDStylePixels(FStyle, T.Position) > X + KEps) {
            Stop = &T;
            break;
        }
    // A hanging first line tabs to the paragraph's indent before any later stop.
    if (FirstLine && FFirstIndent < 0 && FLeftIndent > X + KEps &&
        (!Stop || RDStylePixels(FStyle, Stop->Position) > FLeftIndent))
        return FLeftIndent - X;
    // Default stops every 48 pixels. Example: x 50 gives floor(50.5 / 48) + 1 = 2, so the stop is
    // at 96 and the width 46; x 47.8 also goes to 96.
    if (!Stop) {
        const qreal Next = (std::floor((X + KEps) / KDefaultTabWidth) + 1) * KDefaultTabWidth;
        return Next - X;
    }
    const qreal StopX = RDStylePixels(FStyle, Stop->Position);
    if (!Stop->Leader.isEmpty())
        Leader = Stop->Leader.at(0);
    switch (Stop->Align) {
        case rdtaRight:
            // Example: stop 300, x 100, 80 pixels of text up to the next tab give 120. Text too
            // wide for the stop gives a zero-width tab.
            return std::max<qreal>(StopX - X - SegmentWidth(K + 1), 0);
        case rdtaCenter:
            return std::max<qreal>(StopX - X - SegmentWidth(K + 1) / 2, 0);
        // A decimal stop lines up the first period or comma after the tab; the text up to it
        // stands before the stop.
        case rdtaDecimal: {
            qreal W = 0;
            for (int J = K + 1; J < int(FText.size()); ++J) {
                const QChar C = FText.at(J);
                if (C == u'.' || C == u',' || C == u'\t')
                    break;
                W += FAdv[J];
            }
            return std::max<qreal>(StopX - X - W, 0);
        }
        default:
            // A left stop: the gap up to the stop, which is positive because the stop lies past x
            // + 0.5.
            return StopX - X;
    }
}

// Finds where the line starting at Pos ends; fills FX for its positions.
int TParaBuilder::FillLine(int Pos, bool FirstLine, qreal& LineLeft)
{
    // Fills FX for the line's positions and returns where the line ends. The first line adds the
    // first indent, and the start is never below 0.
    const int N = int(FText.size());
    LineLeft = std::max<qreal>(FLeftIndent + (FirstLine ? FFirstIndent : 0), 0);
    qreal X = LineLeft;
    int LastBreak = -1;
    int K = Pos;
    while (K < N) {
        const TRun& R = FRuns[FRunOf[K]];
        // A line ends before a run marked with a break before it or before a rule, unless that run
        // starts the line; every line takes at least one position.
        if (K > Pos && R.Start == K && (R.BreakBefore || R.Kind == TRunKind::HLine))
            break;
        // The tab's advance is worked out from the x it lands on in this line, so a tab that moves
        // to the next line gets a new width there.
        if (R.Kind == TRunKind::Tab)
            FAdv[K] = float(TabWidth(K, X, FirstLine, FLeaders[FRunOf[K]]));
        // A marker is placed only when it opens the line, using the line's left edge and the
        // current x.
        if (R.Kind == TRunKind::Marker && K == Pos)
            FAdv[K] = float(RDPlaceMarker(R.MarkerLeft, R.Width, LineLeft, X));
        const qreal W = FAdv[K];
        // Spaces never cause a wrap: trailing spaces may hang past the right limit, and alignment
        // later trims them.
        if (FWrap && K > Pos && X + W > FRightLimit && FText.at(K) != u' ') {
            // Breaks at the last allowed break found after the line start, so the overflowing word
            // moves whole to the next line.
            if (LastBreak > Pos)
                return LastBreak;
            // A word longer than the line: break it, never inside a surrogate pair.
            if (FText.at(K).isLowSurrogate() && K - 1 > Pos)
                --K;
            // With no break chance, the line breaks just before the unit that overflows. The line
            // still has at least one unit, since K is past Pos.
            return K;
        }
        FX[K] = float(X);
        X += W;
        ++K;
        // A rule stands alone on its line, so the line ends right after it.
        if (R.Kind == TRunKind::HLine)
            break;
        if (K < N && FCanBreak[K])
            LastBreak = K;
    }
    return K;
}

// Runs are ordered by Start. upper_bound finds the first run that starts after Pos, and the loop
// then steps back over every run ending at or after Pos. Example: runs starting at 0 (length 3), 3
// (length 0) and 3 (length 2) give run 0 for Pos 3. RunInLine then drops runs that do not belong.
int TParaBuilder::FirstRunAt(int Pos) const
{
    auto It =
        std::upper_bound(FRuns.begin(), FRuns.end(), Pos, [](int P, const TRun& R) { return P < R.Start; });
    if (It != FRuns.begin())
        --It;
    // Empty runs share their start with the run after them.
    while (It != FRuns.begin() && (It - 1)->Start + (It - 1)->Len >= Pos)
        --It;
    return int(It - FRuns.begin());
}

// A run with positions belongs to the lines it overlaps. An empty run belongs to the line holding
// its start, to the paragraph's last line when it sits at the end, or to an empty line at its
// position.
bool TParaBuilder::RunInLine(const TRun& R, int Pos, int End, bool LastOfPara) const
{
    if (R.Hidden)
        return false;
    if (R.Len > 0)
        return R.Start < End && R.Start + R.Len > Pos;
    // An empty text item belongs to the line where its position starts.
    return (R.Start >= Pos && R.Start < End) || (LastOfPara && R.Start == End) ||
           (R.Start == Pos && Pos == End);
}

void TParaBuilder::LineMetrics(int Pos, int End, bool LastOfPara, qreal& Asc, qreal& Desc) const
{
    Asc = Desc = 0;
    bool Any = false;
    // Stops at the first run starting after End; the runs after it cannot be on the line.
    for (auto It = FRuns.begin() + FirstRunAt(Pos); It != FRuns.end() && It->Start <= End; ++It) {
        if (!RunInLine(*It, Pos, End, LastOfPara))
            continue;
        Asc = std::max(Asc, It->Asc);
        Desc = std::max(Desc, It->Desc);
        Any = true;
    }
    if (!Any && !FRuns.empty()) {
        // A line of hidden text only: keep the height of the paragraph's first style.
        const TRun& R = FRuns.front();
        Asc = R.Asc;
        Desc = R.Desc;
    }
}

// Percent spacing is clamped to 10..1000, and 0 or less counts as 100: a natural 20 at 150 gives
// 30. Space-between adds up to 1000 pixels. At-least and exact take up to 2000 pixels, and an
// exact value of 0 or less keeps the natural height.
qreal TParaBuilder::LineHeight(qreal Asc, qreal Desc) const
{
    const qreal Natural = Asc + Desc;
    const qreal V = FPara->LineSpacingType == rdlsPercent ? 0 : RDStylePixels(FStyle, FPara->LineSpacing);
    switch (FPara->LineSpacingType) {
        case rdlsPercent: {
            const int Pct = FPara->LineSpacing > 0 ? std::clamp(FPara->LineSpacing, 10, 1000) : 100;
            return Natural * Pct / 100.0;
        }
        case rdlsSpaceBetween:
            return Natural + std::clamp<qreal>(V, 0, 1000);
        case rdlsLineHeightAtLeast:
            return std::max(Natural, std::min<qreal>(V, 2000));
        case rdlsLineHeightExact:
            return V > 0 ? std::min<qreal>(V, 2000) : Natural;
    }
    return Natural;
}

// The steps run in a fixed order: alignment widens spaces and shifts FX, reordering then places
// units using those widened advances from the shifted start, and only then are the line record and
// its fragments built from FX.
void TParaBuilder::EmitLine(int Pos, int End, qreal LineLeft, bool LastOfPara, qreal& Y)
{
    // x after the line's last unit, and after its last visible (non-space) unit.
    int TrimEnd = End;
    // Trailing spaces are left out of the room used for alignment, so right- and centre-aligned
    // text ends at its last visible unit.
    while (TrimEnd > Pos && FText.at(TrimEnd - 1) == u' ')
        --TrimEnd;
    const qreal XTrim = TrimEnd > Pos ? FX[TrimEnd - 1] + FAdv[TrimEnd - 1] : LineLeft;
    const qreal XEnd = End > Pos ? FX[End - 1] + FAdv[End - 1] : LineLeft;
    // A right-to-left line's trailing spaces stand at its left end once reordered,
    // so they take room inside the line: aligned without them, its text would
    // run past the right edge.
    const qreal XAligned = FBaseLevel == 1 ? XEnd : XTrim;
    // Free is the room between the aligned end and the right limit; it can be negative when spaces
    // hang past the limit.
    const TLineAlignment Align =
        AlignLine(Pos, TrimEnd, LineAlignment(End, LastOfPara), FRightLimit - XAligned);
    const qreal Moved = ApplyAlignment(Pos, End, Align);
    if (FHasRtl)
        ReorderLine(Pos, End, LineLeft + Align.Shift);
    const TLineSpan Span{Pos, End, LineLeft + Align.Shift};
    TRDLayoutLine L = LineRecord(Span, LastOfPara, Y);
    // The line's end moves by the shift plus every space widened by justification.
    L.Right = XEnd + Moved;
    // Once reordered, FX at the first logical position need not be the leftmost x, so the line's
    // left edge is the aligned start instead.
    if (FHasRtl)
        L.Left = Span.EmptyLeft;
    EmitFrags(L, Span, LastOfPara, Align);
    // Trailing spaces do not count towards the widest line.
    FOut.ContentWidth = std::max(FOut.ContentWidth, XTrim + Align.Shift);
    FOut.Lines.push_back(L);
    Y += L.Height;
}

TRDAlignment TParaBuilder::LineAlignment(int End, bool LastOfPara) const
{
    // A line that ends the paragraph or is followed by a line break takes the
    // last-line alignment.
    const int N = int(FText.size());
    // A hard end is the paragraph's end or a run marked with a break before it at End; only such a
    // line takes the last-line alignment.
    const bool EndsHard =
        LastOfPara || (End < N && FRuns[FRunOf[End]].Start == End && FRuns[FRunOf[End]].BreakBefore);
    TRDAlignment Align = FPara->Alignment;
    // A right-to-left paragraph starts at the right.
    if (FBaseLevel == 1 && Align == rdaLeft)
        Align = rdaRight;
    // Only a justified or distributed line that ends hard takes the last-line alignment; every
    // other line keeps the paragraph's alignment.
    if ((Align != rdaJustify && Align != rdaDistribute) || !EndsHard)
        return Align;
    // Any last-line setting not named here starts at the paragraph's own side: the right for a
    // right-to-left paragraph.
    switch (FPara->LastLineAlignment) {
        case rdllaRight:
            return rdaRight;
        case rdllaCenter:
            return rdaCenter;
        case rdllaJustify:
            return rdaJustify;
        default:
            return FBaseLevel == 1 ? rdaRight : rdaLeft;
    }
}

TParaBuilder::TLineAlignment TParaBuilder::AlignLine(int Pos, int TrimEnd, TRDAlignment Align,
                                                     qreal Free) const
{
    TLineAlignment Result;
    Result.JustifyFrom = Pos;
    // Negative free room is treated as 0, so an overfull line stays at its left edge.
    if (Align == rdaRight)
        Result.Shift = std::max<qreal>(Free, 0);
    else if (Align == rdaCenter)
        Result.Shift = std::max<qreal>(Free / 2, 0);
    else if ((Align == rdaJustify || Align == rdaDistribute) && Free > 0) {
        // Text before the line's last tab keeps its place at the tab stops.
        for (int K = Pos; K < TrimEnd; ++K)
            if (FText.at(K) == u'\t')
                Result.JustifyFrom = K + 1;
        // Example: Free 30 with 3 spaces after the last tab gives Extra 10 per space. A line with
        // no such spaces stays as it is.
        int Spaces = 0;
        for (int K = Result.JustifyFrom; K < TrimEnd; ++K)
            Spaces += FText.at(K) == u' ';
        if (Spaces > 0)
            Result.Extra = float(Free / Spaces);
    }
    return Result;
}

// Walks the line once, shifting each position by everything added before it, so a space's extra
// width moves every later unit.
qreal TParaBuilder::ApplyAlignment(int Pos, int End, const TLineAlignment& Align)
{
    qreal Moved = Align.Shift;
    for (int K = Pos; K < End; ++K) {
        FX[K] += float(Moved);
        if (Align.Extra != 0 && K >= Align.JustifyFrom && FText.at(K) == u' ') {
            FAdv[K] += Align.Extra;
            Moved += Align.Extra;
        }
    }
    return Moved;
}

TRDLayoutLine TParaBuilder::LineRecord(const TLineSpan& Span, bool LastOfPara, qreal Y) const
{
    qreal Asc, Desc;
    LineMetrics(Span.Pos, Span.End, LastOfPara, Asc, Desc);
    TRDLayoutLine L;
    L.Top = Y;
    L.Height = LineHeight(Asc, Desc);
    // Extra height goes above the text: Asc 15, Desc 5 and Height 30 put the baseline at Y + 25. A
    // line shorter than its text keeps the descent at its bottom: Height 16 gives Y + 11.
    L.Baseline = L.Height >= Asc + Desc ? Y + (L.Height - Asc - Desc) + Asc : Y + L.Height - Desc;
    L.Left = Span.End > Span.Pos ? FX[Span.Pos] : Span.EmptyLeft;
    L.Para = FParaIndex;
    L.StartPos = Span.Pos;
    L.EndPos = Span.End;
    L.FirstFrag = int(FOut.Frags.size());
    return L;
}

// A position past the line's last unit gives that unit's right edge, and an empty line gives its
// start.
qreal TParaBuilder::XAt(const TLineSpan& Span, int P) const
{
    if (P < Span.End)
        return FX[P];
    return Span.End > Span.Pos ? FX[Span.End - 1] + FAdv[Span.End - 1] : Span.EmptyLeft;
}

void TParaBuilder::EmitFrags(TRDLayoutLine& L, const TLineSpan& Span, bool LastOfPara,
                             const TLineAlignment& Align)
{
    // Emits a fragment for each run on the line, in logical order. With right-to-left text, the
    // line's fragments are then sorted by x.
    for (auto It = FRuns.begin() + FirstRunAt(Span.Pos); It != FRuns.end(); ++It) {
        const TRun& R = *It;
        if (R.Start > Span.End)
            break;
        if (!RunInLine(R, Span.Pos, Span.End, LastOfPara))
            continue;
        const int From = std::max(R.Start, Span.Pos);
        const int To = std::min(R.Start + R.Len, Span.End);
        TRDLayoutFrag F;
        F.ItemNo = R.ItemNo;
        F.StyleNo = R.StyleNo;
        const qreal X0 = XAt(Span, From);
        // An empty run gives a zero-width fragment at its position.
        const qreal X1 = To > From ? XAt(Span, To - 1) + FAdv[To - 1] : X0;
        F.Rect = QRectF(X0, L.Top, X1 - X0, L.Height);
        F.Baseline = L.Baseline;
        // With right-to-left text in the paragraph, each text run is split into one fragment per
        // direction, each with its own box.
        if (R.Kind == TRunKind::Text && FHasRtl && To > From) {
            // A fragment that ends before the first widened space gets no extra spacing.
            EmitTextPieces(R, From, To, F, To > Align.JustifyFrom ? Align.Extra : 0);
            continue;
        }
        switch (R.Kind) {
            case TRunKind::Text:
                FillTextFrag(F, R, From, To, To > Align.JustifyFrom ? Align.Extra : 0);
                break;
            case TRunKind::Tab:
                FillTabFrag(F, R);
                break;
            case TRunKind::Label:
                F.Kind = TRDFragKind::Label;
                F.StartOffs = 0;
                F.EndOffs = 1;
                // A label's baseline moves by its style's shift, as text does.
                F.Baseline -= Look(R.StyleNo).BaselineShift;
                SetFontBox(F, Look(R.StyleNo));
                break;
            default:
                FillObjectFrag(F, R, L);
                break;
        }
        FOut.Frags.push_back(F);
        // Pictures, rules, objects and boxes make the whole line unbreakable for pagination;
        // markers, labels, tabs and text do not.
        if (R.Kind == TRunKind::Picture || R.Kind == TRunKind::HLine || R.Kind == TRunKind::Object ||
            R.Kind == TRunKind::Box)
            L.Unbreakable = true;
    }
    L.FragCount = int(FOut.Frags.size()) - L.FirstFrag;
    // The sort is stable, so fragments with the same left edge keep their logical order.
    if (FHasRtl)
        std::stable_sort(
            FOut.Frags.begin() + L.FirstFrag, FOut.Frags.end(),
            [](const TRDLayoutFrag& A, const TRDLayoutFrag& B) { return A.Rect.left() < B.Rect.left(); });
}

// The paragraph's direction: its own, else the document's, else its text's.
int TParaBuilder::BaseLevel() const
{
    // The paragraph's mode comes first, then the document's; only when both are unspecified is the
    // text's first strong character used.
    TRDBiDiMode Mode = FPara->BiDiMode;
    if (Mode == rdbdUnspecified)
        Mode = FData.GetBiDiMode();
    if (Mode != rdbdUnspecified)
        return Mode == rdbdRightToLeft ? 1 : 0;
    return RDBidiFirstStrongLevel(FText);
}

// Places the line's units in visual order from Left on.
void TParaBuilder::ReorderLine(int Pos, int End, qreal Left)
{
    // Reads the paragraph's FLevels, so RDBidiLevels must have run for this paragraph.
    RDBidiVisualOrder(FText, FLevels, FBaseLevel, Pos, End, FOrder, FLineLevels);
    qreal X = Left;
    for (int K : FOrder) {
        FX[K] = float(X);
        X += FAdv[K];
    }
}

// A text run's part of a line, one fragment per direction change.
void TParaBuilder::EmitTextPieces(const TRun& R, int From, int To, const TRDLayoutFrag& Proto,
                                  float SpaceExtra)
{
    // Splits the run's units From..To wherever the parity of the level changes.
    for (int A = From; A < To;) {
        const bool Odd = FLevels[size_t(A)] & 1;
        int B = A + 1;
        while (B < To && bool(FLevels[size_t(B)] & 1) == Odd)
            ++B;
        // After reordering, a piece's units need not be ordered by x, so its box spans the
        // smallest and largest x of its units.
        qreal X0 = FX[A], X1 = FX[A] + FAdv[A];
        for (int K = A; K < B; ++K) {
            X0 = std::min<qreal>(X0, FX[K]);
            X1 = std::max<qreal>(X1, FX[K] + FAdv[K]);
        }
        TRDLayoutFrag F = Proto;
        F.Rect.setLeft(X0);
        F.Rect.setWidth(X1 - X0);
        FillTextFrag(F, R, A, B, SpaceExtra);
        F.Rtl = Odd;
        FOut.Frags.push_back(F);
        A = B;
    }
}

// A text or tab fragment's content box: its font's extent around its baseline.
void TParaBuilder::SetFontBox(TRDLayoutFrag& F, const TRDTextLook& TextLook)
{
    // Without a font, ContentRect stays empty.
    if (TextLook.Font)
        F.ContentRect = QRectF(F.Rect.left(), F.Baseline - TextLook.Font->Ascent(), F.Rect.width(),
                               TextLook.Font->Ascent() + TextLook.Font->Descent());
}

void TParaBuilder::FillTextFrag(TRDLayoutFrag& F, const TRun& R, int From, int To, float SpaceExtra)
{
    F.Kind = TRDFragKind::Text;
    // Offsets are 1-based within the item. Example: a run starting at 10, shown from 12 to 15,
    // gives StartOffs 3 and EndOffs 6.
    F.StartOffs = From - R.Start + 1;
    F.EndOffs = To - R.Start + 1;
    F.SpaceExtra = SpaceExtra;
    // Steps back to the start of the shaping chunk, so the painter shapes the fragment with the
    // context it was measured in.
    int Chunk = From;
    while (Chunk > R.Start && !FChunkStart[size_t(Chunk)])
        --Chunk;
    F.ShapeFrom = Chunk - R.Start;
    const TRDTextLook& TextLook = Look(R.StyleNo);
    F.Baseline -= TextLook.BaselineShift;
    SetFontBox(F, TextLook);
}

void TParaBuilder::FillTabFrag(TRDLayoutFrag& F, const TRun& R)
{
    F.Kind = TRDFragKind::Tab;
    F.StartOffs = 0;
    F.EndOffs = 1;
    // The leader is found by the run's index in FRuns, worked out from its address; R must
    // therefore be an element of FRuns.
    const auto& Tab = static_cast<const TRDTabItemInfo&>(*FData.GetItem(R.ItemNo));
    // The stop's leader, else the tab item's own.
    F.Leader = FLeaders[size_t(&R - FRuns.data())];
    if (F.Leader.isNull() && !Tab.Leader.isEmpty())
        F.Leader = Tab.Leader.at(0);
    SetFontBox(F, Look(R.StyleNo));
}

void TParaBuilder::FillObjectFrag(TRDLayoutFrag& F, const TRun& R, const TRDLayoutLine& L) const
{
    F.Kind = R.Kind == TRunKind::Picture  ? TRDFragKind::Picture
             : R.Kind == TRunKind::HLine  ? TRDFragKind::HLine
             : R.Kind == TRunKind::Marker ? TRDFragKind::Marker
             : R.Kind == TRunKind::Box    ? TRDFragKind::Box
                                          : TRDFragKind::Object;
    F.SubLayout = R.SubLayout;
    F.StartOffs = 0;
    F.EndOffs = 1;
    qreal Top = L.Baseline - R.Asc;
    // Baseline-aligned boxes stand on the line's baseline, using their ascent; the absolute
    // alignments place the box against the line's top, bottom or middle.
    if (R.VAlign == rdvaAbsTop)
        Top = L.Top;
    else if (R.VAlign == rdvaAbsBottom)
        Top = L.Top + L.Height - R.Height;
    else if (R.VAlign == rdvaAbsMiddle)
        Top = L.Top + (L.Height - R.Height) / 2;
    F.ContentRect = QRectF(F.Rect.left(), Top, R.Width, R.Height);
}

qreal TParaBuilder::Run(int First, int Last, qreal Y)
{
    const TCustomRDItemInfo& FirstItem = *FData.GetItem(First);
    // With no paragraph styles, a static default paragraph is used, and the paragraph records
    // style 0 with no paragraph look.
    const int ParaNo = FStyle.ParaStyles.Count() > 0 ? FStyle.ValidParaStyleNo(FirstItem.ParaNo) : -1;
    static const TParaInfo KDefaultPara;
    FPara = ParaNo >= 0 ? FStyle.ParaStyles[ParaNo] : &KDefaultPara;
    FParaIndex = int(FOut.Paras.size());
    FLeftIndent = std::clamp<qreal>(RDStylePixels(FStyle, FPara->LeftIndent), 0, 10000);
    // The first indent may not take the first line left of 0, and the right limit is kept at least
    // 1 pixel past where the first line starts, so every line has room.
    FFirstIndent = std::clamp<qreal>(RDStylePixels(FStyle, FPara->FirstIndent), -FLeftIndent, 10000);
    FRightLimit = FOpt.Width - std::clamp<qreal>(RDStylePixels(FStyle, FPara->RightIndent), 0, 10000);
    FRightLimit = std::max(FRightLimit, FLeftIndent + std::max<qreal>(FFirstIndent, 0) + 1);
    // Wrapping needs both the option and the paragraph's own setting.
    FWrap = FOpt.WordWrap && !FPara->Options.Contains(rdpaoNoWrap);
    FTabs.assign(FPara->Tabs.begin(), FPara->Tabs.end());
    std::stable_sort(FTabs.begin(), FTabs.end(),
                     [](const TRDTabInfo& A, const TRDTabInfo& B) { return A.Position < B.Position; });

    TRDLayoutPara P;
    P.FirstItem = First;
    P.LastItem = Last;
    P.ParaStyle = std::max(ParaNo, 0);
    P.PageBreakBefore = FirstItem.PageBreakBefore();
    P.KeepWithNext = FPara->Options.Contains(rdpaoKeepWithNext);
    P.KeepLinesTogether = FPara->Options.Contains(rdpaoKeepLinesTogether);
    P.SpaceBefore = std::clamp<qreal>(RDStylePixels(FStyle, FPara->SpaceBefore), 0, 2000);
    P.SpaceAfter = std::clamp<qreal>(RDStylePixels(FStyle, FPara->SpaceAfter), 0, 2000);
    // A negative (hanging) first indent moves the paragraph's box left to where its first line
    // starts.
    P.Left = FLeftIndent + std::min<qreal>(FFirstIndent, 0);
    P.Right = FRightLimit;
    P.FirstLine = int(FOut.Lines.size());

    // A table fills its own paragraph: one line per table row.
    if (First == Last && FirstItem.StyleNo == rdsoTable &&
        !static_cast<const TRDNonTextItemInfo&>(FirstItem).Hidden) {
        // A table is a single position. Its rows become the paragraph's lines, laid out by the
        // table code between the paragraph's edges.
        FOut.ItemPara[First - FItemBase] = FParaIndex;
        FOut.ItemPos[First - FItemBase] = 0;
        FOut.ItemLen[First - FItemBase] = 1;
        P.TextLength = 1;
        Y += P.SpaceBefore;
        P.Top = Y;
        Y = RDLayoutTableRows(FData, First, FStyle, FOpt, FOut, FParaIndex, P.Left, FRightLimit,
                              FPara->Alignment, Y);
        P.Bottom = Y;
        P.LineCount = int(FOut.Lines.size()) - P.FirstLine;
        FOut.Paras.push_back(P);
        return Y + P.SpaceAfter;
    }
    CollectRuns(First, Last);
    FBaseLevel = BaseLevel();
    P.Rtl = FBaseLevel == 1;
    // A quick scan: right-to-left letters, or any surrogate, since a supplementary character's
    // direction is not known from one unit. The levels then decide whether any reordering is
    // needed.
    FHasRtl = FBaseLevel == 1 || std::any_of(FText.begin(), FText.end(), [](QChar C) {
                  const QChar::Direction D = C.direction();
                  return D == QChar::DirR || D == QChar::DirAL || C.isHighSurrogate();
              });
    if (FHasRtl) {
        RDBidiLevels(FText, FBaseLevel, FLevels);
        FHasRtl =
            FBaseLevel == 1 || std::any_of(FLevels.begin(), FLevels.end(), [](uint8_t L) { return L & 1; });
    }
    // Leaders are per run and are reset for each paragraph, before FillLine sets them for tab
    // runs.
    FLeaders.assign(FRuns.size(), QChar());
    FindBreaks();
    const int N = int(FText.size());
    // FX has N + 1 entries, matching FCanBreak.
    FX.assign(N + 1, 0);
    P.TextLength = N;

    const TRDParaLook* PL = ParaNo >= 0 ? &ParaLook(ParaNo) : nullptr;
    const qreal BorderSpace = PL ? BorderThickness(*PL) : 0;
    Y += P.SpaceBefore;
    P.Top = Y;
    // Top and bottom borders take room inside the paragraph's box, between Top and the first line.
    if (PL && PL->BorderTop && BorderSpace > 0)
        Y += BorderSpace + PL->BorderOffTop;
    int Pos = 0;
    bool FirstLine = true;
    // The loop runs at least once, so an empty paragraph still gets one line.
    do {
        qreal LineLeft;
        const int End = FillLine(Pos, FirstLine, LineLeft);
        // The line is the paragraph's last when it reaches the end of the paragraph's positions.
        EmitLine(Pos, End, LineLeft, End >= N, Y);
        Pos = End;
        FirstLine = false;
    } while (Pos < N);
    if (PL && PL->BorderBottom && BorderSpace > 0)
        Y += BorderSpace + PL->BorderOffBottom;
    P.Bottom = Y;
    P.LineCount = int(FOut.Lines.size()) - P.FirstLine;
    FOut.Paras.push_back(P);
    return Y + P.SpaceAfter;
}

// A laid-out table (lines, fragments) of a long text grows ahead of need, into memory a pool
// thread has already touched: growing in place copies the whole table into fresh memory in one
// step, and faulting in megabytes of it held the window for tens of milliseconds. The spare
// is asked for once the table is half full and swapped in at three quarters, if ready by then;
// otherwise the table grows as any vector does.
template <class T>
class TGrowAhead
{
    // The spare's memory is written with memset and filled by copying, so elements must be
    // trivially copyable.
    static_assert(std::is_trivially_copyable_v<T>);

public:
    // Called before every step. Below 512 KiB of capacity it does nothing. At half full it asks
    // for a spare of twice the capacity, with its first one and a half capacities touched. At
    // three quarters full it copies the table into the ready spare and swaps it in. Example: a 1
    // MiB table gets a 2 MiB spare, prepared by a pool thread, ready to take over before the table
    // reaches its capacity.
    void Before(std::vector<T>& Table)
    {
        if (Table.capacity() * sizeof(T) < KFromBytes)
            return;
        if (!FSpare) {
            if (Table.size() >= Table.capacity() / 2)
                Prepare(Table.capacity() * 2, Table.capacity() + Table.capacity() / 2);
            return;
        }
        // A spare not yet ready is waited for only by leaving the table alone until a later call.
        if (Table.size() < Table.capacity() / 4 * 3 || !FSpare->Ready.load(std::memory_order_acquire))
            return;
        std::vector<T> Grown = std::move(FSpare->Table);
        FSpare.reset();
        // When the table has reallocated by itself to at least the spare's size, the spare is
        // dropped and the table is left as it is.
        if (Grown.capacity() <= Table.capacity())
            return FreeElsewhere(std::move(Grown)); // the table grew by itself meanwhile
        // Grown already holds twice the old capacity, so this insert does not reallocate.
        Grown.insert(Grown.end(), Table.begin(), Table.end());
        Table.swap(Grown);
        FreeElsewhere(std::move(Grown));
    }

private:
    static constexpr std::size_t KFromBytes = 512 * 1024;
    struct TSpare
    {
        std::vector<T> Table;
        std::atomic<bool> Ready{false};
    };
    // A table of Capacity items whose first Touched items' memory is faulted in.
    void Prepare(std::size_t Capacity, std::size_t Touched)
    {
        FSpare = std::make_shared<TSpare>();
        // The task holds its own pointer to the spare, so the spare lives on if Before drops it
        // first.
        TTaskPool::Start([Spare = FSpare, Capacity, Touched] {
            Spare->Table.reserve(Capacity);
            // Writes zeros into the reserved memory, so its pages are faulted in on the pool
            // thread and not when the layout copies into them.
            std::memset(static_cast<void*>(Spare->Table.data()), 0, Touched * sizeof(T));
            // The release store pairs with the acquire load in Before, so the prepared memory is
            // seen once Ready reads true.
            Spare->Ready.store(true, std::memory_order_release);
        });
    }
    // The old table's memory is freed by the pool thread, not by the caller.
    static void FreeElsewhere(std::vector<T>&& Table)
    {
        auto Old = std::make_shared<std::vector<T>>(std::move(Table));
        TTaskPool::Start([Old]() mutable { Old.reset(); });
    }
    std::shared_ptr<TSpare> FSpare;
};

} // namespace

// Everything a run needs across steps. Options is held by value, and Builder is declared after it,
// so the builder binds to this copy and not to the caller's options.
struct TRDLayoutRun::TState
{
    TState(const TCustomRDData& AData, const TRDStyle& AStyle, const TRDLayoutOptions& AOptions,
           TRDDocLayout& AOut)
        : Data(AData), Style(AStyle), Options(AOptions), Out(AOut), Count(AData.ItemCount()),
          Builder(AData, AStyle, Options, AOut)
    {}

    enum class TPhase { Text, Notes, Done };
    const TCustomRDData& Data;
    const TRDStyle& Style;
    const TRDLayoutOptions Options;
    TRDDocLayout& Out;
    const int Count;
    // The whole run is one pass of the shape cache, however many steps it takes.
    const TRDShapePass Pass;
    TParaBuilder Builder;
    TPhase Phase = TPhase::Text;
    int First = 0; // the next paragraph's first item
    qreal Y = 0;
    TRDNotesArea Notes;
    TGrowAhead<TRDLayoutLine> LinesAhead;
    TGrowAhead<TRDLayoutFrag> FragsAhead;

    // Lays out the next paragraph, or the next note, or ends the run.
    void Next()
    {
        // Growth is checked before each paragraph or note, so a ready spare is swapped in between
        // steps.
        LinesAhead.Before(Out.Lines);
        FragsAhead.Before(Out.Frags);
        if (Phase == TPhase::Text) {
            // A paragraph runs from First up to the item before the next paragraph start, or to
            // the last item.
            int Last = First;
            while (Last + 1 < Count && !Data.IsParaStart(Last + 1))
                ++Last;
            // The item tables grow only to this paragraph's last item, which CollectRuns then
            // fills.
            Out.ItemPara.resize(Last + 1);
            Out.ItemPos.resize(Last + 1);
            Out.ItemLen.resize(Last + 1);
            // Height follows Y after each paragraph, so Step can compare it with UntilHeight.
            Y = Out.Height = Builder.Run(First, Last, Y);
            First = Last + 1;
            if (First < Count)
                return;
            // After the last paragraph, the notes area is begun; with no notes, or none left, the
            // run is done.
            Phase = Notes.Begin(Data, Options, Out, Y) && !Notes.Done() ? TPhase::Notes : TPhase::Done;
        } else if (Phase == TPhase::Notes) {
            Notes.Next(Style, Options, Out, Y);
            Out.Height = Y;
            if (Notes.Done())
                Phase = TPhase::Done;
        }
        if (Phase == TPhase::Done)
            Out.Height = Y;
    }
};

// With no style or no items, no state is made, and Done is true at once, leaving a cleared layout
// of the given width.
TRDLayoutRun::TRDLayoutRun(const TCustomRDData& Data, const TRDLayoutOptions& Options, TRDDocLayout& Out)
{
    Out.Clear();
    Out.Width = Options.Width;
    const TRDStyle* Style = Data.GetRDStyle();
    const int Count = Data.ItemCount();
    if (!Style || Count == 0)
        return;
    // Filled a paragraph at a time: filling them all here, for a text of a few hundred thousand
    // items, would make the first step alone longer than a step may take.
    Out.ItemPara.reserve(Count);
    Out.ItemPos.reserve(Count);
    Out.ItemLen.reserve(Count);
    F = std::make_unique<TState>(Data, *Style, Options, Out);
    // Numbers are prepared unless the options say they are already up to date.
    if (!Options.NumbersCurrent)
        RDPrepareNumbers(Data);
}

void RDPrepareNumbers(const TCustomRDData& Data)
{
    // Markers and notes are prepared before sequences are numbered.
    RDPrepareMarkers(Data);
    RDPrepareNotes(Data);
    // The numbers are derived from the whole document (cells included), kept
    // on the sequences; a note's text counts its own.
    if (!Data.GetParentData() || dynamic_cast<const TRDNoteData*>(&Data))
        RDNumberSequences(const_cast<TCustomRDData&>(Data));
}

TRDLayoutRun::~TRDLayoutRun() = default;

bool TRDLayoutRun::Done() const
{
    return !F || F->Phase == TState::TPhase::Done;
}

// Lays out at least one paragraph or note per call, then goes on until done, past the deadline, or
// past UntilHeight. Returns whether the run is done.
bool TRDLayoutRun::Step(const QDeadlineTimer& Deadline, qreal UntilHeight)
{
    if (Done())
        return true;
    do
        F->Next();
    while (!Done() && !Deadline.hasExpired() && F->Out.Height <= UntilHeight);
    return Done();
}

void TRDLayoutEngine::Format(const TCustomRDData& Data, const TRDLayoutOptions& Options, TRDDocLayout& Out)
{
    // A deadline that never expires, so the whole document is laid out in one step.
    TRDLayoutRun Run(Data, Options, Out);
    Run.Step(QDeadlineTimer(QDeadlineTimer::Forever));
}

namespace {

// Nested layouts are numbered through the whole layout and hold their own coordinates: a part
// holding any is laid out with the whole.
bool HoldsNested(const TRDDocLayout& Layout, int FromFrag, int ToFrag)
{
    // A fragment with a nested layout, or a table, box or notes fragment, makes the range count as
    // holding nested layouts.
    for (int K = FromFrag; K < ToFrag; ++K) {
        const TRDLayoutFrag& F = Layout.Frags[size_t(K)];
        if (F.SubLayout >= 0 || F.Kind == TRDFragKind::Table || F.Kind == TRDFragKind::Box ||
            F.Kind == TRDFragKind::NoteRule || F.Kind == TRDFragKind::NoteText)
            return true;
    }
    return false;
}

// Puts New in place of V's From..To; the tail moves at most once.
template <class T>
void ReplaceRange(std::vector<T>& V, size_t From, size_t To, std::vector<T>& New)
{
    // Overwrites the common part in place, then inserts the extra new elements or erases the
    // leftover old ones at To. Example: 3 old, 5 new moves 3 and inserts 2; 3 old, 1 new moves 1
    // and erases 2. New's elements are left moved from.
    const size_t Common = std::min(To - From, New.size());
    std::move(New.begin(), New.begin() + std::ptrdiff_t(Common), V.begin() + std::ptrdiff_t(From));
    if (New.size() > Common)
        V.insert(V.begin() + std::ptrdiff_t(To), New.begin() + std::ptrdiff_t(Common), New.end());
    else
        V.erase(V.begin() + std::ptrdiff_t(From + Common), V.begin() + std::ptrdiff_t(To));
}

} // namespace

// First..Last are item numbers after the edit, and ItemDelta is the change in item count. Out must
// be a layout of the document before the edit at the same width. False means nothing in Out was
// changed and the whole must be laid out again.
bool TRDLayoutEngine::Relayout(const TCustomRDData& Data, const TRDLayoutOptions& Options, int First,
                               int Last, int ItemDelta, TRDDocLayout& Out)
{
    const TRDStyle* Style = Data.GetRDStyle();
    const int Count = Data.ItemCount();
    const int OldCount = Count - ItemDelta;
    const int OldLast = Last - ItemDelta;
    if (!Style || First < 0 || First > Last || Last >= Count || OldLast < First ||
        OldCount != int(Out.ItemPara.size()) || Out.Paras.empty() || Out.Width != Options.Width)
        return false;
    // The range must be whole paragraphs: it starts at a paragraph start, and the item after it
    // starts another.
    if ((First > 0 && !Data.IsParaStart(First)) || (Last + 1 < Count && !Data.IsParaStart(Last + 1)))
        return false;
    // Old item numbers, since Out still has the layout from before the edit; the range must match
    // its paragraphs' first and last items exactly.
    const int P0 = Out.ItemPara[size_t(First)];
    const int P1 = Out.ItemPara[size_t(OldLast)];
    if (P0 < 0 || P1 < P0 || P1 >= int(Out.Paras.size()) || Out.Paras[size_t(P0)].FirstItem != First ||
        Out.Paras[size_t(P1)].LastItem != OldLast)
        return false;
    // Anything laid out below the last paragraph is a notes area.
    const TRDLayoutPara& End = Out.Paras.back();
    // A notes area would place lines after the last paragraph's lines, and such a layout is
    // refused.
    if (size_t(End.FirstLine + End.LineCount) != Out.Lines.size() || End.LastItem != OldCount - 1)
        return false;
    // Old lines L0..L1 and fragments F0..F1 are the ones to replace.
    const int L0 = Out.Paras[size_t(P0)].FirstLine;
    const int L1 = Out.Paras[size_t(P1)].FirstLine + Out.Paras[size_t(P1)].LineCount;
    if (L1 <= L0 || size_t(L1) > Out.Lines.size())
        return false;
    const int F0 = Out.Lines[size_t(L0)].FirstFrag;
    const int F1 = Out.Lines[size_t(L1 - 1)].FirstFrag + Out.Lines[size_t(L1 - 1)].FragCount;
    if (HoldsNested(Out, F0, F1))
        return false;

    // The paragraphs alone, numbered from zero, with the looks known so far.
    TRDDocLayout Part;
    Part.Width = Out.Width;
    // The part starts with the looks known so far, so its look indices match Out's, and new looks
    // come after them.
    Part.TextLooks = Out.TextLooks;
    Part.TextLookOf = Out.TextLookOf;
    Part.ParaLooks = Out.ParaLooks;
    Part.ParaLookOf = Out.ParaLookOf;
    const size_t Items = size_t(Last - First + 1);
    Part.ItemPara.resize(Items);
    Part.ItemPos.resize(Items);
    Part.ItemLen.resize(Items);
    const TRDLayoutPara* Before = P0 > 0 ? &Out.Paras[size_t(P0 - 1)] : nullptr;
    // Layout resumes at the bottom of the paragraph before, including its space after, or at 0.
    qreal Y = Before ? Before->Bottom + Before->SpaceAfter : 0;
    {
        // The shape pass lasts only while the paragraphs are laid out.
        const TRDShapePass Pass;
        TParaBuilder Builder(Data, *Style, Options, Part);
        Builder.SetItemBase(First);
        for (int From = First; From <= Last;) {
            int To = From;
            while (To < Last && !Data.IsParaStart(To + 1))
                ++To;
            Y = Builder.Run(From, To, Y);
            From = To + 1;
        }
    }
    // A new nested layout would be numbered in the part and not in the whole, so the whole is laid
    // out instead.
    if (!Part.SubLayouts.empty())
        return false;
    // How far the text after the range moves: the new end minus the old end.
    const qreal DY = Y - (Out.Paras[size_t(P1)].Bottom + Out.Paras[size_t(P1)].SpaceAfter);
    // Nested layouts are not moved here, so when the text moves they must be laid out with the
    // whole.
    if (DY != 0 && !Out.SubLayouts.empty())
        return false;
    // The widest line: the old paragraphs' share of it is gone, and no line records it; a line
    // reaches no further than its right end.
    auto Reach = [&Out](size_t From, size_t To) {
        // The furthest right end of any line in the range.
        qreal R = 0;
        for (size_t K = From; K < To; ++K)
            R = std::max(R, Out.Lines[K].Right);
        return R;
    };
    qreal ContentWidth = Out.ContentWidth;
    // Example: the old range reached 500, which was also the widest line; the new paragraphs reach
    // 300. If the rest reaches 320, the whole is laid out again; if it reaches 280, the width
    // becomes 300.
    if (Part.ContentWidth >= Out.ContentWidth) {
        ContentWidth = Part.ContentWidth;
    } else if (Reach(size_t(L0), size_t(L1)) >= Out.ContentWidth) {
        // The old paragraphs may have been the widest: the rest reaches no further than the new
        // ones, or the whole is laid out. A table reaches further than its lines.
        if (!Out.SubLayouts.empty() ||
            std::max(Reach(0, size_t(L0)), Reach(size_t(L1), Out.Lines.size())) > Part.ContentWidth)
            return false;
        ContentWidth = Part.ContentWidth;
    }

    // What follows: new numbers and places.
    const int DParas = int(Part.Paras.size()) - (P1 - P0 + 1);
    const int DLines = int(Part.Lines.size()) - (L1 - L0);
    const int DFrags = int(Part.Frags.size()) - (F1 - F0);
    // The paragraphs after the range shift their items, first lines and places.
    if (ItemDelta != 0 || DLines != 0 || DY != 0)
        for (size_t K = size_t(P1) + 1; K < Out.Paras.size(); ++K) {
            TRDLayoutPara& P = Out.Paras[K];
            P.FirstItem += ItemDelta;
            P.LastItem += ItemDelta;
            P.FirstLine += DLines;
            P.Top += DY;
            P.Bottom += DY;
        }
    if (DParas != 0 || DFrags != 0 || DY != 0)
        for (size_t K = size_t(L1); K < Out.Lines.size(); ++K) {
            TRDLayoutLine& L = Out.Lines[K];
            L.Para += DParas;
            L.FirstFrag += DFrags;
            L.Top += DY;
            L.Baseline += DY;
        }
    if (ItemDelta != 0 || DY != 0)
        for (size_t K = size_t(F1); K < Out.Frags.size(); ++K) {
            TRDLayoutFrag& F = Out.Frags[K];
            // Fragments with ItemNo -1 name no item and are not renumbered.
            if (F.ItemNo >= 0)
                F.ItemNo += ItemDelta;
            if (DY != 0) {
                F.Rect.translate(0, DY);
                // An empty content box stays empty and is not moved.
                if (F.ContentRect != QRectF())
                    F.ContentRect.translate(0, DY);
                F.Baseline += DY;
            }
        }
    // Items after the old range keep their positions, but their paragraph numbers move with the
    // paragraphs.
    if (DParas != 0)
        for (size_t K = size_t(OldLast) + 1; K < Out.ItemPara.size(); ++K)
            Out.ItemPara[K] += DParas;

    // The paragraphs themselves, numbered into the whole.
    for (TRDLayoutPara& P : Part.Paras)
        P.FirstLine += L0;
    // The part's lines and fragments were numbered from zero; they are renumbered into the whole
    // before the splice.
    for (TRDLayoutLine& L : Part.Lines) {
        L.Para += P0;
        L.FirstFrag += F0;
    }
    for (int& P : Part.ItemPara)
        P += P0;
    // The splices use the old bounds; what follows was already renumbered above.
    ReplaceRange(Out.Paras, size_t(P0), size_t(P1) + 1, Part.Paras);
    ReplaceRange(Out.Lines, size_t(L0), size_t(L1), Part.Lines);
    ReplaceRange(Out.Frags, size_t(F0), size_t(F1), Part.Frags);
    ReplaceRange(Out.ItemPara, size_t(First), size_t(OldLast) + 1, Part.ItemPara);
    ReplaceRange(Out.ItemPos, size_t(First), size_t(OldLast) + 1, Part.ItemPos);
    ReplaceRange(Out.ItemLen, size_t(First), size_t(OldLast) + 1, Part.ItemLen);
    // Looks handed out stay where they are: new ones come after.
    for (size_t K = Out.TextLooks.size(); K < Part.TextLooks.size(); ++K)
        Out.TextLooks.push_back(Part.TextLooks[K]);
    // The part's index tables hold every index Out's did, plus the new ones, so they replace Out's
    // tables whole.
    Out.TextLookOf = std::move(Part.TextLookOf);
    for (size_t K = Out.ParaLooks.size(); K < Part.ParaLooks.size(); ++K)
        Out.ParaLooks.push_back(Part.ParaLooks[K]);
    Out.ParaLookOf = std::move(Part.ParaLookOf);
    Out.ContentWidth = ContentWidth;
    // When the range ends the document, its new end is the height; otherwise the old height moves
    // by DY.
    Out.Height = size_t(P0) + Part.Paras.size() == Out.Paras.size() ? Y : Out.Height + DY;
    return true;
}
