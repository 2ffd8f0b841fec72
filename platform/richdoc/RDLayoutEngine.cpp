/*
 * Turns a rich document's items into a flat layout of paragraphs, lines and fragments, and answers
 * position and coordinate queries on it. Format cuts the items into paragraphs at IsParaStart and
 * hands each to TParaBuilder::Run, which collects one run per item and one position per UTF-16
 * unit or object, marks where lines may break, fills lines up to the right limit and emits each
 * line with its aligned fragments. Text and paragraph looks are built on first use and cached in
 * the output through TextLookOf and ParaLookOf, so each Format starts by clearing them.
 * TRDLayoutGeometry then reads the finished layout: a position is a paragraph plus an index into
 * that paragraph's positions, while item offsets count from 1 for text and are 0 or 1 for objects.
 */
#include "platform/richdoc/RDLayoutEngine.h"
#include "platform/richdoc/RDLayoutTables.h"

#include "platform/richdoc/RDData.h"
#include "platform/richdoc/RDLayoutFonts.h"
#include "platform/richdoc/RDLayoutLists.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

// ------------------------------------------------------------------ the layout

void TRDDocLayout::Clear()
{
    // Format appends to every list and treats absent look indexes as unbuilt, so a new pass must
    // start from this empty state.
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

// Style numbers never laid out, or out of range, get one shared default-constructed look instead
// of an error.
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
    // Y at or past the bottom of the last line still maps to that line.
    if (It == Lines.end())
        return int(Lines.size()) - 1;
    return int(It - Lines.begin());
}

// ------------------------------------------------------------------- looks

namespace {

// Points to pixels at 96 pixels per inch.
constexpr qreal KPointsToPixels = 96.0 / 72.0;
// Width of the default tab stops: half an inch.
constexpr qreal KDefaultTabWidth = 48.0;
// Cap, in pixels, on a text style's full font size.
constexpr qreal KMaxFontPixels = 1000.0;
// Padding above and below a horizontal rule.
constexpr qreal KRuleSpacing = 4.0;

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
        // Underline types not listed here draw as dashes.
        default:
            return TRDLookUnderline::Dashed;
    }
}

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
        // Border styles other than none, single, double and triple draw as a thick border.
        default:
            return TRDLookBorder::Thick;
    }
}

qreal Px(const TRDStyle& Style, TRDStyleLength V)
{
    return qreal(Style.GetAsStandardPixels(V));
}

TRDParaLook MakeParaLook(const TRDStyle& Style, const TCustomRDParaInfo& P)
{
    TRDParaLook L;
    L.Valid = true;
    // A zero color or zero opacity means no background. Opacity counts in hundred-thousandths of
    // full: alpha 255 at opacity 50000 becomes 255 × 50000 / 100000 = 127.
    if (P.Background.Color != 0 && P.Background.Opacity > 0) {
        TAlphaColor C = P.Background.Color;
        if (P.Background.Opacity < 100000) {
            const int A = int(qAlpha(C) * qint64(P.Background.Opacity) / 100000);
            C = (C & 0x00FFFFFF) | (TAlphaColor(A) << 24);
        }
        L.BackColor = C;
    }
    L.BackLeft = Px(Style, P.Background.BorderOffsets.Left);
    L.BackTop = Px(Style, P.Background.BorderOffsets.Top);
    L.BackRight = Px(Style, P.Background.BorderOffsets.Right);
    L.BackBottom = Px(Style, P.Background.BorderOffsets.Bottom);
    L.Border = BorderOf(P.Border.Style);
    if (L.Border != TRDLookBorder::None) {
        // A zero border color falls back to black; the width is kept within 1..50 pixels and the
        // gap between double lines within 0..50.
        L.BorderColor = P.Border.Color ? P.Border.Color : TAlphaColors::Black;
        L.BorderWidth = std::clamp<qreal>(Px(Style, P.Border.Width), 1, 50);
        L.BorderInternal = std::clamp<qreal>(Px(Style, P.Border.InternalWidth), 0, 50);
        L.BorderLeft = P.Border.VisibleBorders.Left;
        L.BorderTop = P.Border.VisibleBorders.Top;
        L.BorderRight = P.Border.VisibleBorders.Right;
        L.BorderBottom = P.Border.VisibleBorders.Bottom;
        L.BorderOffLeft = Px(Style, P.Border.BorderOffsets.Left);
        L.BorderOffTop = Px(Style, P.Border.BorderOffsets.Top);
        L.BorderOffRight = Px(Style, P.Border.BorderOffsets.Right);
        L.BorderOffBottom = Px(Style, P.Border.BorderOffsets.Bottom);
    }
    return L;
}

// Vertical space one border side takes: a double border is two lines plus their gap (width 2, gap
// 3 gives 7), a thick one twice the width, any other drawn style one width.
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

// Joins a high and a low surrogate into one code point; a lone surrogate, or one at the end of the
// string, comes back as its own unit.
char32_t CodePointAt(const QString& S, int I)
{
    const QChar C = S.at(I);
    if (C.isHighSurrogate() && I + 1 < S.size() && S.at(I + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(C, S.at(I + 1));
    return C.unicode();
}

} // namespace

// Builds the font key and drawing attributes of a text style; with no text styles at all it
// returns a default look. SizeDouble is halved to points and turned into pixels: 24 gives 12
// points, 16 pixels, clamped to 1..1000.
TRDTextLook TRDLayoutEngine::MakeTextLook(const TRDStyle& Style, int StyleNo)
{
    TRDTextLook L;
    if (Style.TextStyles.Count() == 0)
        return L;
    const TFontInfo& F = *Style.TextStyles[Style.ValidTextStyleNo(StyleNo)];
    const qreal FullPx = std::clamp<qreal>(F.SizeDouble / 2.0 * KPointsToPixels, 1.0, KMaxFontPixels);
    TRDFontKey Key;
    Key.Family = F.FontName;
    // Sub- and superscripts use a font two thirds the size, while their shift below is still
    // computed from the full size.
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
    L.Overline = F.StyleEx.Contains(rdfsOverline);
    L.AllCaps = F.StyleEx.Contains(rdfsAllCaps);
    L.Hidden = F.Options.Contains(rdteoHidden);
    // CharScale is a percentage kept in 1..1000, so Scale runs from 0.01 to 10; letter spacing may
    // narrow a character by at most half the font's pixel size.
    L.Scale = float(std::clamp(F.CharScale, 1, 1000) / 100.0);
    L.Spacing = float(std::clamp<qreal>(Px(Style, F.CharSpacing), -Key.PixelSize / 2, 1000));
    // VShift is a percentage of the full size and a positive shift raises the text. Example: a
    // 16-pixel superscript with VShift 0 is raised 16 × 0.33 = 5.28 pixels.
    qreal Shift = std::clamp(F.VShift, -1000, 1000) / 100.0 * FullPx;
    if (F.SubSuperScriptType == rdsssSuperScript)
        Shift += FullPx * 0.33;
    else if (F.SubSuperScriptType == rdsssSubscript)
        Shift -= FullPx * 0.15;
    L.BaselineShift = float(Shift);
    return L;
}

char32_t TRDLayoutEngine::DisplayChar(const TRDTextLook& Look, char32_t C)
{
    if (Look.AllCaps) {
        const char32_t U = QChar::toUpper(C);
        // Only one-for-one case mappings keep positions and characters aligned.
        if ((C < 0x10000) == (U < 0x10000))
            return U;
    }
    return C;
}

// Width of one code point as laid out: the displayed character's advance times the horizontal
// scale plus letter spacing. Example: advance 8, scale 1.5, spacing 1 gives 13. Without a font it
// is 0.
qreal TRDLayoutEngine::CharAdvance(const TRDTextLook& Look, char32_t C)
{
    if (!Look.Font)
        return 0;
    return Look.Font->Advance(DisplayChar(Look, C)) * Look.Scale + Look.Spacing;
}

// ------------------------------------------------------------------ the pass

namespace {

enum class TRunKind : uint8_t { Text, Tab, Picture, HLine, Object, Marker };

// One item of the paragraph being laid out.
struct TRun
{
    int ItemNo = 0;
    int Start = 0; // first position in the paragraph's space
    int Len = 0;   // positions it takes (0: hidden or empty)
    TRunKind Kind = TRunKind::Text;
    int StyleNo = -1; // text style (text, tab)
    // Set from the item's BR flag, never for the paragraph's first item; forces a new line before
    // the run.
    bool BreakBefore = false;
    // A hidden run takes no positions but keeps its metrics and its place in FRuns.
    bool Hidden = false;
    qreal Width = 0, Height = 0; // objects: the box
    TRDVAlign VAlign = rdvaBaseline;
    qreal Asc = 0, Desc = 0; // extent above and below the baseline
    qreal MarkerLeft = 0;    // list markers: x of the marker's text
};

// Lays out one paragraph at a time: Format creates one builder and calls Run for each paragraph in
// order. Every per-paragraph field is overwritten at the start of Run, while lines, fragments and
// looks go straight into FOut.
class TParaBuilder
{
public:
    TParaBuilder(const TCustomRDData& Data, const TRDStyle& Style, const TRDLayoutOptions& Opt,
                 TRDDocLayout& Out)
        : FData(Data), FStyle(Style), FOpt(Opt), FOut(Out)
    {}

    // Lays out the paragraph of items First..Last at height Y; returns the new Y.
    qreal Run(int First, int Last, qreal Y);

private:
    const TRDTextLook& Look(int StyleNo);
    const TRDParaLook& ParaLook(int ParaNo);
    void CollectRuns(int First, int Last);
    void FindBreaks();
    void MeasureObject(TRun& R, const TCustomRDItemInfo& Item);
    qreal TabWidth(int K, qreal X, bool FirstLine, QChar& Leader) const;
    qreal SegmentWidth(int From) const;
    int FillLine(int Pos, bool FirstLine, qreal& LineLeft);
    void EmitLine(int Pos, int End, qreal LineLeft, bool LastOfPara, qreal& Y);
    void LineMetrics(int Pos, int End, bool LastOfPara, qreal& Asc, qreal& Desc) const;
    qreal LineHeight(qreal Asc, qreal Desc) const;
    bool RunInLine(const TRun& R, int Pos, int End, bool LastOfPara) const;
    // The first run that can show position Pos (runs before it end earlier).
    int FirstRunAt(int Pos) const;

    const TCustomRDData& FData;
    const TRDStyle& FStyle;
    const TRDLayoutOptions& FOpt;
    TRDDocLayout& FOut;

    // The paragraph being laid out.
    const TCustomRDParaInfo* FPara = nullptr;
    int FParaIndex = 0;
    // x limits in pixels: the left indent, the right edge no line may pass, and the first line's
    // extra indent, which may be negative down to minus the left indent.
    qreal FLeftIndent = 0, FRightLimit = 0, FFirstIndent = 0;
    bool FWrap = true;
    std::vector<TRDTabInfo> FTabs;
    std::vector<TRun> FRuns;
    QString FText;                  // one character per position (objects: U+FFFC)
    std::vector<float> FAdv;        // advance of each position (tabs: set while filling)
    // Sized one past the position count; values hold the unaligned x until EmitLine adds the
    // line's alignment shift.
    std::vector<float> FX;          // x of each position on the current line
    std::vector<int> FRunOf;        // run of each position
    std::vector<QChar> FLeaders;    // leader of each run's tab stop
    std::vector<uint8_t> FCanBreak; // a line may end before this position
};

// Caches the look of the validated style number in FOut, so each style is built once per Format.
// The returned reference points into FOut.TextLooks and stays valid only until a later call
// appends a new look.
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

// Same caching for paragraph looks; ParaNo must already be a valid paragraph style number, as it
// indexes ParaStyles unchecked.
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

void TParaBuilder::MeasureObject(TRun& R, const TCustomRDItemInfo& Item)
{
    // Room between the left indent and the right limit, never below 1 so the shrink below keeps a
    // positive width.
    const qreal Avail = std::max<qreal>(FRightLimit - FLeftIndent, 1);
    if (R.Kind == TRunKind::Picture) {
        const auto& G = static_cast<const TRDGraphicItemInfo&>(Item);
        // An explicit size in style units wins over the image's own pixel size; with neither, the
        // side becomes 1 after clamping.
        qreal W = G.ImageWidth > 0 ? Px(FStyle, G.ImageWidth) : (G.Image ? G.Image->Width() : 0);
        qreal H = G.ImageHeight > 0 ? Px(FStyle, G.ImageHeight) : (G.Image ? G.Image->Height() : 0);
        W = std::clamp<qreal>(W, 1, 100000);
        H = std::clamp<qreal>(H, 1, 100000);
        // Frame and Outer count both sides: padding plus border, and outer horizontal spacing.
        const qreal Frame = 2 * std::clamp<qreal>(Px(FStyle, G.Spacing + G.BorderWidth), 0, 100);
        const qreal Outer = 2 * std::clamp<qreal>(Px(FStyle, G.OuterHSpacing), 0, 100);
        // A picture wider than the text shrinks to fit, keeping its proportions.
        if (W + Frame + Outer > Avail && W > 1) {
            // Example: an 800 × 400 image with 10 of frame in 500 of room shrinks to 490 × 245.
            const qreal NewW = std::max<qreal>(Avail - Frame - Outer, 1);
            H = std::max<qreal>(H * NewW / W, 1);
            W = NewW;
        }
        const qreal FrameV = Frame + 2 * std::clamp<qreal>(Px(FStyle, G.OuterVSpacing), 0, 100);
        // A height limit, when set, then scales both sides down the same way, which can leave the
        // picture narrower than the width fit.
        if (FOpt.MaxObjectHeight > 0 && H + FrameV > FOpt.MaxObjectHeight && H > 1) {
            const qreal NewH = std::max<qreal>(FOpt.MaxObjectHeight - FrameV, 1);
            W = std::max<qreal>(W * NewH / H, 1);
            H = NewH;
        }
        R.Width = W + Frame + Outer;
        R.Height = H + Frame + 2 * std::clamp<qreal>(Px(FStyle, G.OuterVSpacing), 0, 100);
        R.VAlign = G.VAlign;
        // A picture on the baseline may be raised (or lowered) by its shift.
        const qreal Shift = G.VAlign != rdvaBaseline ? 0
                            : G.VShiftAbs            ? std::clamp<qreal>(Px(FStyle, G.VShift), -2000, 2000)
                                                     : R.Height * std::clamp(G.VShift, -1000, 1000) / 100.0;
        // Only baseline pictures shift, by pixels when VShiftAbs is set, else by a percentage of
        // the box height. A raised box keeps no descent; a lowered one puts its shift below the
        // baseline and the rest above.
        R.Asc = R.Height + Shift;
        R.Desc = std::max<qreal>(-Shift, 0);
        // Middle alignment centers the box on half the x-height of text style 0's font.
        if (G.VAlign == rdvaMiddle) {
            const qreal Mid = Look(0).Font ? Look(0).Font->XHeight() / 2 : 0;
            R.Asc = R.Height / 2 + Mid;
            R.Desc = R.Height - R.Asc;
        }
    } else if (R.Kind == TRunKind::Marker) {
        // List markers are measured by RDMeasureMarker, which also gives the x of the marker's
        // text.
        RDMeasureMarker(FData, R.ItemNo, R.Width, R.Asc, R.Desc, R.MarkerLeft);
    } else if (R.Kind == TRunKind::HLine) {
        const auto& B = static_cast<const TRDBreakItemInfo&>(Item);
        // A rule spans the whole room and sits wholly above the baseline. Other object kinds keep
        // a zero box here.
        R.Width = Avail;
        R.Height = std::clamp<qreal>(Px(FStyle, B.LineWidth), 1, 100) + 2 * KRuleSpacing;
        R.Asc = R.Height;
        R.Desc = 0;
    }
}

// Rebuilds the paragraph's position space: each visible text item adds one position per UTF-16
// unit, each visible non-text item one position, hidden items none, yet every item gets a run.
// Also records each item's paragraph, start and length in FOut.
void TParaBuilder::CollectRuns(int First, int Last)
{
    FRuns.clear();
    FText.clear();
    FAdv.clear();
    FRunOf.clear();
    for (int I = First; I <= Last; ++I) {
        const TCustomRDItemInfo& Item = *FData.GetItem(I);
        TRun R;
        R.ItemNo = I;
        R.Start = int(FText.size());
        // The first item opens the paragraph, so its BR flag is ignored.
        R.BreakBefore = I > First && Item.BR();
        if (Item.StyleNo >= 0) {
            R.Kind = TRunKind::Text;
            R.StyleNo = FStyle.ValidTextStyleNo(Item.StyleNo);
            const TRDTextLook& L = Look(R.StyleNo);
            R.Hidden = L.Hidden;
            // Metrics are kept even for hidden text, since LineMetrics falls back on the first
            // run's.
            R.Asc = L.Font ? L.Font->Ascent() + L.BaselineShift : 0;
            R.Desc = L.Font ? L.Font->Descent() - L.BaselineShift : 0;
            if (!R.Hidden) {
                const QString& S = FData.GetItemText(I);
                R.Len = int(S.size());
                FText += S;
                // A surrogate pair's whole advance goes on its high unit and the low unit gets 0,
                // so summing FAdv counts the character once.
                for (int K = 0; K < R.Len; ++K) {
                    const QChar C = S.at(K);
                    if (C.isLowSurrogate() && K > 0 && S.at(K - 1).isHighSurrogate())
                        FAdv.push_back(0);
                    else
                        FAdv.push_back(float(TRDLayoutEngine::CharAdvance(L, CodePointAt(S, K))));
                }
            }
        } else {
            const auto* NonText = dynamic_cast<const TRDNonTextItemInfo*>(&Item);
            R.Hidden = NonText && NonText->Hidden;
            switch (Item.StyleNo) {
                case rdsoTab: {
                    R.Kind = TRunKind::Tab;
                    // A tab is sized and drawn with its associated text style.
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
                    R.Kind = TRunKind::Object;
                    break;
            }
            // A visible object takes one position, a tab character or U+FFFC, so line breaking and
            // decimal tabs can see it. A tab's width is 0 here and is set in FillLine once its x
            // is known.
            if (!R.Hidden) {
                MeasureObject(R, Item);
                R.Len = 1;
                FText += R.Kind == TRunKind::Tab ? QChar(u'\t') : QChar(0xFFFC);
                FAdv.push_back(float(R.Width));
            }
        }
        FOut.ItemPara[I] = FParaIndex;
        FOut.ItemPos[I] = R.Start;
        FOut.ItemLen[I] = R.Len;
        // Each position maps back to the run that owns it.
        for (int K = 0; K < R.Len; ++K)
            FRunOf.push_back(int(FRuns.size()));
        FRuns.push_back(R);
    }
}

void TParaBuilder::FindBreaks()
{
    const int N = int(FText.size());
    // One flag per position plus one for the end; positions 0 and N stay 0, since no line ends
    // before its own start or needs a break at the text's end.
    FCanBreak.assign(N + 1, 0);
    if (N == 0)
        return;
    QTextBoundaryFinder Finder(QTextBoundaryFinder::Line, FText);
    // Qt's line boundary finder gives the Unicode line-break opportunities; boundaries at 0 and N
    // are skipped.
    for (qsizetype P = Finder.toNextBoundary(); P > 0 && P < N; P = Finder.toNextBoundary())
        FCanBreak[P] = 1;
    // Objects sit between words: a line may end before and after a picture.
    for (const TRun& R : FRuns)
        if (R.Len > 0 && R.Kind != TRunKind::Text) {
            // Start + 1 is at most N, as an object takes exactly one position.
            FCanBreak[R.Start] = 1;
            FCanBreak[R.Start + 1] = 1;
        }
}

// Width of the text after a tab, up to the next tab or a run that forces a new line; used to
// right- or center-align that text on a stop. It ignores where the line will wrap.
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

// Width a tab at position K must take when it starts at x X; Leader gets the stop's leader
// character or stays null. FTabs must be sorted by position, which Run does.
qreal TParaBuilder::TabWidth(int K, qreal X, bool FirstLine, QChar& Leader) const
{
    Leader = QChar();
    // A stop must lie more than half a pixel past X, so a tab never settles on a stop it already
    // sits on.
    constexpr qreal KEps = 0.5;
    const TRDTabInfo* Stop = nullptr;
    // Example for the hanging rule below: left indent 48 and first indent -48 start the first line
    // at 0, and a tab after a bullet there goes to 48 unless a stop lies before it.
    for (const TRDTabInfo& T : FTabs)
        if (Px(FStyle, T.Position) > X + KEps) {
            Stop = &T;
            break;
        }
    // A hanging first line tabs to the paragraph's indent before any later stop.
    if (FirstLine && FFirstIndent < 0 && FLeftIndent > X + KEps &&
        (!Stop || Px(FStyle, Stop->Position) > FLeftIndent))
        return FLeftIndent - X;
    if (!Stop) {
        // Without a stop, tabs go to the next multiple of 48 past X + 0.5: from x 50 to 96 (width
        // 46), from 47.7 also to 96 (width 48.3), never to a point under half a pixel away.
        const qreal Next = (std::floor((X + KEps) / KDefaultTabWidth) + 1) * KDefaultTabWidth;
        return Next - X;
    }
    const qreal StopX = Px(FStyle, Stop->Position);
    if (!Stop->Leader.isEmpty())
        Leader = Stop->Leader.at(0);
    switch (Stop->Align) {
        case rdtaRight:
            // Right and center stops end or center the following text on the stop; when it does
            // not fit, the tab shrinks to 0.
            return std::max<qreal>(StopX - X - SegmentWidth(K + 1), 0);
        case rdtaCenter:
            return std::max<qreal>(StopX - X - SegmentWidth(K + 1) / 2, 0);
        // Decimal stops align the first period or comma after the tab; text with neither aligns
        // its end, up to the next tab, like a right stop.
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
            // Left stops lie past X, so the width stays positive.
            return StopX - X;
    }
}

// Finds where the line starting at Pos ends; fills FX for its positions.
int TParaBuilder::FillLine(int Pos, bool FirstLine, qreal& LineLeft)
{
    // LineLeft is this line's indent, the first line adding the first indent, never below 0.
    const int N = int(FText.size());
    LineLeft = std::max<qreal>(FLeftIndent + (FirstLine ? FFirstIndent : 0), 0);
    qreal X = LineLeft;
    int LastBreak = -1;
    int K = Pos;
    while (K < N) {
        const TRun& R = FRuns[FRunOf[K]];
        // A run that begins with a line break or a rule starts a new line, unless it already opens
        // this one.
        if (K > Pos && R.Start == K && (R.BreakBefore || R.Kind == TRunKind::HLine))
            break;
        if (R.Kind == TRunKind::Tab)
            FAdv[K] = float(TabWidth(K, X, FirstLine, FLeaders[FRunOf[K]]));
        // A marker opening the line is placed relative to the line's left; RDPlaceMarker gives the
        // width it takes.
        if (R.Kind == TRunKind::Marker && K == Pos)
            FAdv[K] = float(RDPlaceMarker(R.MarkerLeft, R.Width, LineLeft, X));
        const qreal W = FAdv[K];
        // Spaces never cause a wrap and may run past the right limit; the K > Pos test puts at
        // least one position on every line, so each line advances. Example: limit 100, "ab cd" at
        // 30 each: c would end at 120, and the break after the space makes the line "ab ".
        if (FWrap && K > Pos && X + W > FRightLimit && FText.at(K) != u' ') {
            if (LastBreak > Pos)
                return LastBreak;
            // A word longer than the line: break it, never inside a surrogate pair.
            if (FText.at(K).isLowSurrogate() && K - 1 > Pos)
                --K;
            return K;
        }
        FX[K] = float(X);
        X += W;
        ++K;
        // A rule takes a line of its own.
        if (R.Kind == TRunKind::HLine)
            break;
        // LastBreak records only positions where the next line may begin.
        if (K < N && FCanBreak[K])
            LastBreak = K;
    }
    // Without a wrap, the line runs to the next forced break or the paragraph's end.
    return K;
}

int TParaBuilder::FirstRunAt(int Pos) const
{
    // Relies on runs in increasing Start order, as CollectRuns builds them. upper_bound plus one
    // step back gives the last run starting at or before Pos; the loop then backs over runs ending
    // at or after Pos, so empty runs and a run ending exactly at Pos are included and RunInLine
    // sorts them out.
    auto It =
        std::upper_bound(FRuns.begin(), FRuns.end(), Pos, [](int P, const TRun& R) { return P < R.Start; });
    if (It != FRuns.begin())
        --It;
    // Empty runs share their start with the run after them.
    while (It != FRuns.begin() && (It - 1)->Start + (It - 1)->Len >= Pos)
        --It;
    return int(It - FRuns.begin());
}

// Whether a run shows on the line [Pos, End). Example: an empty item at position 5 between lines
// [0,5) and [5,9) goes to the second; at the end of the last line it stays with that line.
bool TParaBuilder::RunInLine(const TRun& R, int Pos, int End, bool LastOfPara) const
{
    if (R.Hidden)
        return false;
    // Text or an object shows when it overlaps the line's positions.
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
    // Ascent and descent are each the largest among the runs shown on the line, taken separately.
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

qreal TParaBuilder::LineHeight(qreal Asc, qreal Desc) const
{
    const qreal Natural = Asc + Desc;
    // Lengths other than a percentage are style units converted to pixels.
    const qreal V = FPara->LineSpacingType == rdlsPercent ? 0 : Px(FStyle, FPara->LineSpacing);
    switch (FPara->LineSpacingType) {
        case rdlsPercent: {
            // Percentages are kept in 10..1000 and 0 or less means single spacing: natural 20 at
            // 150 gives 30.
            const int Pct = FPara->LineSpacing > 0 ? std::clamp(FPara->LineSpacing, 10, 1000) : 100;
            return Natural * Pct / 100.0;
        }
        case rdlsSpaceBetween:
            return Natural + std::clamp<qreal>(V, 0, 1000);
        case rdlsLineHeightAtLeast:
            // At least keeps the natural height unless V is larger; exact uses V capped at 2000,
            // falling back to natural when V is 0 or less.
            return std::max(Natural, std::min<qreal>(V, 2000));
        case rdlsLineHeightExact:
            return V > 0 ? std::min<qreal>(V, 2000) : Natural;
    }
    // Any other spacing type keeps the natural height.
    return Natural;
}

// Aligns a filled line, builds its fragments and adds the line to FOut; Y moves down by the line's
// height.
void TParaBuilder::EmitLine(int Pos, int End, qreal LineLeft, bool LastOfPara, qreal& Y)
{
    const int N = int(FText.size());
    // x after the line's last unit, and after its last visible (non-space) unit.
    qreal XEnd = LineLeft;
    int TrimEnd = End;
    if (End > Pos)
        XEnd = FX[End - 1] + FAdv[End - 1];
    // Trailing spaces do not count for alignment: a right-aligned line ends at its last visible
    // character.
    while (TrimEnd > Pos && FText.at(TrimEnd - 1) == u' ')
        --TrimEnd;
    const qreal XTrim = TrimEnd > Pos ? FX[TrimEnd - 1] + FAdv[TrimEnd - 1] : LineLeft;
    const qreal Free = FRightLimit - XTrim;

    // A line that ends the paragraph or is followed by a line break takes the
    // last-line alignment.
    const bool EndsHard =
        LastOfPara || (End < N && FRuns[FRunOf[End]].Start == End && FRuns[FRunOf[End]].BreakBefore);
    TRDAlignment Align = FPara->Alignment;
    // Justified or distributed lines that end hard take the last-line alignment, left unless it
    // names another.
    if ((Align == rdaJustify || Align == rdaDistribute) && EndsHard) {
        switch (FPara->LastLineAlignment) {
            case rdllaRight:
                Align = rdaRight;
                break;
            case rdllaCenter:
                Align = rdaCenter;
                break;
            case rdllaJustify:
                Align = rdaJustify;
                break;
            default:
                Align = rdaLeft;
                break;
        }
    }
    qreal Shift = 0;
    float Extra = 0;
    int JustifyFrom = Pos;
    if (Align == rdaRight)
        Shift = std::max<qreal>(Free, 0);
    else if (Align == rdaCenter)
        Shift = std::max<qreal>(Free / 2, 0);
    else if ((Align == rdaJustify || Align == rdaDistribute) && Free > 0) {
        // Only spaces after the line's last tab are stretched, so text placed at a tab stop keeps
        // its place.
        for (int K = Pos; K < TrimEnd; ++K)
            if (FText.at(K) == u'\t')
                JustifyFrom = K + 1;
        int Spaces = 0;
        for (int K = JustifyFrom; K < TrimEnd; ++K)
            Spaces += FText.at(K) == u' ';
        // Free space is shared evenly: 12 pixels over 3 spaces adds 4 to each. A line without
        // spaces stays unstretched.
        if (Spaces > 0)
            Extra = float(Free / Spaces);
    }
    // Final x of every position of the line.
    qreal Acc = Shift;
    // Shifts every x by the alignment offset plus the extra space gathered so far and widens each
    // stretched space's advance, so later queries see final widths.
    for (int K = Pos; K < End; ++K) {
        FX[K] += float(Acc);
        if (Extra != 0 && K >= JustifyFrom && FText.at(K) == u' ') {
            FAdv[K] += Extra;
            Acc += Extra;
        }
    }
    XEnd += Acc;

    qreal Asc, Desc;
    LineMetrics(Pos, End, LastOfPara, Asc, Desc);
    TRDLayoutLine L;
    L.Top = Y;
    L.Height = LineHeight(Asc, Desc);
    // Extra height goes above the ascent: height 30 with ascent 16 and descent 4 puts the baseline
    // at Y + 26. A line lower than its content keeps the descent and clips the top: height 15
    // gives Y + 11.
    L.Baseline = L.Height >= Asc + Desc ? Y + (L.Height - Asc - Desc) + Asc : Y + L.Height - Desc;
    L.Left = End > Pos ? FX[Pos] : LineLeft + Shift;
    L.Right = XEnd;
    L.Para = FParaIndex;
    L.StartPos = Pos;
    L.EndPos = End;
    L.FirstFrag = int(FOut.Frags.size());

    // x of a position on this line; the line's end maps to after its last unit, and an empty line
    // to its aligned left.
    auto XAt = [&](int P) -> qreal {
        if (P < End)
            return FX[P];
        return End > Pos ? FX[End - 1] + FAdv[End - 1] : LineLeft + Shift;
    };
    // One fragment per run shown on the line, covering that run's part of it.
    for (auto It = FRuns.begin() + FirstRunAt(Pos); It != FRuns.end(); ++It) {
        const TRun& R = *It;
        if (R.Start > End)
            break;
        if (!RunInLine(R, Pos, End, LastOfPara))
            continue;
        const int From = std::max(R.Start, Pos);
        const int To = std::min(R.Start + R.Len, End);
        TRDLayoutFrag F;
        F.ItemNo = R.ItemNo;
        F.StyleNo = R.StyleNo;
        const qreal X0 = XAt(From);
        const qreal X1 = To > From ? XAt(To - 1) + FAdv[To - 1] : X0;
        F.Rect = QRectF(X0, L.Top, X1 - X0, L.Height);
        F.Baseline = L.Baseline;
        switch (R.Kind) {
            case TRunKind::Text: {
                F.Kind = TRDFragKind::Text;
                // Text offsets count from 1 and the end is exclusive: a run starting at 10 cut to
                // [12, 15) gets 3 and 6.
                F.StartOffs = From - R.Start + 1;
                F.EndOffs = To - R.Start + 1;
                // Fragments wholly before the last tab get no extra space.
                F.SpaceExtra = To > JustifyFrom ? Extra : 0;
                const TRDTextLook& Lk = Look(R.StyleNo);
                // The text's own baseline, raised by its shift; ContentRect is the font's box
                // around it.
                F.Baseline = L.Baseline - Lk.BaselineShift;
                if (Lk.Font)
                    F.ContentRect = QRectF(X0, F.Baseline - Lk.Font->Ascent(), X1 - X0,
                                           Lk.Font->Ascent() + Lk.Font->Descent());
                break;
            }
            case TRunKind::Tab: {
                F.Kind = TRDFragKind::Tab;
                F.StartOffs = 0;
                F.EndOffs = 1;
                const auto& Tab = static_cast<const TRDTabItemInfo&>(*FData.GetItem(R.ItemNo));
                // The stop's leader, else the tab item's own.
                F.Leader = FLeaders[&R - FRuns.data()];
                if (F.Leader.isNull() && !Tab.Leader.isEmpty())
                    F.Leader = Tab.Leader.at(0);
                const TRDTextLook& Lk = Look(R.StyleNo);
                if (Lk.Font)
                    F.ContentRect = QRectF(X0, F.Baseline - Lk.Font->Ascent(), X1 - X0,
                                           Lk.Font->Ascent() + Lk.Font->Descent());
                break;
            }
            default: {
                F.Kind = R.Kind == TRunKind::Picture  ? TRDFragKind::Picture
                         : R.Kind == TRunKind::HLine  ? TRDFragKind::HLine
                         : R.Kind == TRunKind::Marker ? TRDFragKind::Marker
                                                      : TRDFragKind::Object;
                F.StartOffs = 0;
                F.EndOffs = 1;
                // Baseline objects sit with their ascent above the line's baseline; absolute
                // alignments place the box against the line's top, bottom or middle instead.
                qreal Top = L.Baseline - R.Asc;
                if (R.VAlign == rdvaAbsTop)
                    Top = L.Top;
                else if (R.VAlign == rdvaAbsBottom)
                    Top = L.Top + L.Height - R.Height;
                else if (R.VAlign == rdvaAbsMiddle)
                    Top = L.Top + (L.Height - R.Height) / 2;
                F.ContentRect = QRectF(X0, Top, R.Width, R.Height);
                break;
            }
        }
        FOut.Frags.push_back(F);
        if (R.Kind == TRunKind::Picture || R.Kind == TRunKind::HLine || R.Kind == TRunKind::Object)
            L.Unbreakable = true;
    }
    L.FragCount = int(FOut.Frags.size()) - L.FirstFrag;
    // ContentWidth tracks the widest trimmed line, alignment shift included.
    FOut.ContentWidth = std::max(FOut.ContentWidth, XTrim + Shift);
    FOut.Lines.push_back(L);
    Y += L.Height;
}

qreal TParaBuilder::Run(int First, int Last, qreal Y)
{
    const TCustomRDItemInfo& FirstItem = *FData.GetItem(First);
    // A document without paragraph styles lays out with a default paragraph, no border, and
    // records style 0.
    const int ParaNo = FStyle.ParaStyles.Count() > 0 ? FStyle.ValidParaStyleNo(FirstItem.ParaNo) : -1;
    static const TParaInfo KDefaultPara;
    FPara = ParaNo >= 0 ? FStyle.ParaStyles[ParaNo] : &KDefaultPara;
    FParaIndex = int(FOut.Paras.size());
    FLeftIndent = std::clamp<qreal>(Px(FStyle, FPara->LeftIndent), 0, 10000);
    // The first indent cannot pull the first line left of 0, and the right limit stays at least a
    // pixel right of where the first line starts.
    FFirstIndent = std::clamp<qreal>(Px(FStyle, FPara->FirstIndent), -FLeftIndent, 10000);
    FRightLimit = FOpt.Width - std::clamp<qreal>(Px(FStyle, FPara->RightIndent), 0, 10000);
    FRightLimit = std::max(FRightLimit, FLeftIndent + std::max<qreal>(FFirstIndent, 0) + 1);
    FWrap = FOpt.WordWrap && !FPara->Options.Contains(rdpaoNoWrap);
    FTabs.assign(FPara->Tabs.begin(), FPara->Tabs.end());
    // A stable sort keeps equal stops in their given order, so TabWidth takes the first of them.
    std::stable_sort(FTabs.begin(), FTabs.end(),
                     [](const TRDTabInfo& A, const TRDTabInfo& B) { return A.Position < B.Position; });

    TRDLayoutPara P;
    P.FirstItem = First;
    P.LastItem = Last;
    P.ParaStyle = std::max(ParaNo, 0);
    P.PageBreakBefore = FirstItem.PageBreakBefore();
    P.KeepWithNext = FPara->Options.Contains(rdpaoKeepWithNext);
    P.KeepLinesTogether = FPara->Options.Contains(rdpaoKeepLinesTogether);
    P.SpaceBefore = std::clamp<qreal>(Px(FStyle, FPara->SpaceBefore), 0, 2000);
    P.SpaceAfter = std::clamp<qreal>(Px(FStyle, FPara->SpaceAfter), 0, 2000);
    // The paragraph's leftmost x, which a hanging first line sets.
    P.Left = FLeftIndent + std::min<qreal>(FFirstIndent, 0);
    P.Right = FRightLimit;
    P.FirstLine = int(FOut.Lines.size());

    // A table fills its own paragraph: one line per table row.
    if (First == Last && FirstItem.StyleNo == rdsoTable &&
        !static_cast<const TRDNonTextItemInfo&>(FirstItem).Hidden) {
        // A visible table alone in its paragraph takes one position; its rows become this
        // paragraph's lines, laid out by RDLayoutTableRows.
        FOut.ItemPara[First] = FParaIndex;
        FOut.ItemPos[First] = 0;
        FOut.ItemLen[First] = 1;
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
    // Needs the run count, so it follows CollectRuns; FillLine writes each tab's leader here.
    FLeaders.assign(FRuns.size(), QChar());
    FindBreaks();
    const int N = int(FText.size());
    FX.assign(N + 1, 0);
    P.TextLength = N;

    const TRDParaLook* PL = ParaNo >= 0 ? &ParaLook(ParaNo) : nullptr;
    const qreal BorderSpace = PL ? BorderThickness(*PL) : 0;
    Y += P.SpaceBefore;
    P.Top = Y;
    // A drawn top border and its offset push the first line down; the bottom border does the same
    // after the last line.
    if (PL && PL->BorderTop && BorderSpace > 0)
        Y += BorderSpace + PL->BorderOffTop;
    int Pos = 0;
    bool FirstLine = true;
    // A do-while, so an empty paragraph still gets one line to hold its height.
    do {
        qreal LineLeft;
        const int End = FillLine(Pos, FirstLine, LineLeft);
        // End >= N marks the paragraph's last line.
        EmitLine(Pos, End, LineLeft, End >= N, Y);
        Pos = End;
        FirstLine = false;
    } while (Pos < N);
    if (PL && PL->BorderBottom && BorderSpace > 0)
        Y += BorderSpace + PL->BorderOffBottom;
    P.Bottom = Y;
    P.LineCount = int(FOut.Lines.size()) - P.FirstLine;
    FOut.Paras.push_back(P);
    // Space after goes into the returned Y but not into P.Bottom.
    return Y + P.SpaceAfter;
}

} // namespace

void TRDLayoutEngine::Format(const TCustomRDData& Data, const TRDLayoutOptions& Options, TRDDocLayout& Out)
{
    Out.Clear();
    Out.Width = Options.Width;
    const TRDStyle* Style = Data.GetRDStyle();
    const int Count = Data.ItemCount();
    // With no style or no items the layout stays empty apart from its width.
    if (!Style || Count == 0)
        return;
    Out.ItemPara.assign(Count, 0);
    Out.ItemPos.assign(Count, 0);
    Out.ItemLen.assign(Count, 0);
    // Markers are prepared before any paragraph, since MeasureObject and FillLine ask for their
    // size and place.
    RDPrepareMarkers(Data);
    TParaBuilder Builder(Data, *Style, Options, Out);
    qreal Y = 0;
    int First = 0;
    while (First < Count) {
        int Last = First;
        // A paragraph runs from First to the item before the next paragraph start; item 0 always
        // opens the first one.
        while (Last + 1 < Count && !Data.IsParaStart(Last + 1))
            ++Last;
        Y = Builder.Run(First, Last, Y);
        First = Last + 1;
    }
    Out.Height = Y;
}

// ------------------------------------------------------------------ geometry

int TRDLayoutGeometry::FragStartPos(const TRDLayoutFrag& F) const
{
    const int Base = FLayout.ItemPos[F.ItemNo];
    // Converts fragment offsets to paragraph positions: text offsets count from 1, object offsets
    // from 0. Example: text at item position 10 with StartOffs 3 starts at 12.
    return F.Kind == TRDFragKind::Text ? Base + F.StartOffs - 1 : Base + F.StartOffs;
}

int TRDLayoutGeometry::FragEndPos(const TRDLayoutFrag& F) const
{
    const int Base = FLayout.ItemPos[F.ItemNo];
    return F.Kind == TRDFragKind::Text ? Base + F.EndOffs - 1 : Base + F.EndOffs;
}

// Positions outside the fragment clamp to its edges. Inside text, advances are measured again from
// the item's text with the same CharAdvance and SpaceExtra as layout, so the result matches the
// laid-out x without storing it.
qreal TRDLayoutGeometry::FragPosToX(const TRDLayoutFrag& F, int Pos) const
{
    const int S = FragStartPos(F);
    const int E = FragEndPos(F);
    if (Pos <= S)
        return F.Rect.left();
    if (Pos >= E)
        return F.Rect.right();
    if (F.Kind != TRDFragKind::Text)
        return F.Rect.left();
    const TRDTextLook& Look = FLayout.TextLook(F.StyleNo);
    const QString& Text = FData.GetItemText(F.ItemNo);
    qreal X = F.Rect.left();
    const int Base = FLayout.ItemPos[F.ItemNo];
    for (int P = S; P < Pos; ++P) {
        const int I = P - Base;
        const QChar C = Text.at(I);
        if (C.isLowSurrogate() && I > 0 && Text.at(I - 1).isHighSurrogate())
            continue;
        X += TRDLayoutEngine::CharAdvance(Look, CodePointAt(Text, I));
        if (C == u' ')
            X += F.SpaceExtra;
    }
    return X;
}

qreal TRDLayoutGeometry::PosToX(int LineNo, int Pos) const
{
    if (LineNo < 0 || LineNo >= int(FLayout.Lines.size()))
        return 0;
    const TRDLayoutLine& L = FLayout.Lines[LineNo];
    for (int I = L.FirstFrag; I < L.FirstFrag + L.FragCount; ++I) {
        const TRDLayoutFrag& F = FLayout.Frags[I];
        // Ends are inclusive, so a position on the boundary of two fragments takes the x of the
        // earlier one.
        if (Pos >= FragStartPos(F) && Pos <= FragEndPos(F))
            return FragPosToX(F, Pos);
    }
    // A position in no fragment maps to the line's left when at or before the line start, else to
    // after its last fragment.
    if (L.FragCount == 0 || Pos <= L.StartPos)
        return L.Left;
    return FLayout.Frags[L.FirstFrag + L.FragCount - 1].Rect.right();
}

int TRDLayoutGeometry::XToPos(int LineNo, qreal X) const
{
    if (LineNo < 0 || LineNo >= int(FLayout.Lines.size()))
        return 0;
    const TRDLayoutLine& L = FLayout.Lines[LineNo];
    for (int I = L.FirstFrag; I < L.FirstFrag + L.FragCount; ++I) {
        const TRDLayoutFrag& F = FLayout.Frags[I];
        // Fragments left of X are skipped, but the last one is always examined, so X past the
        // line's end gives its end position.
        if (X >= F.Rect.right() && I + 1 < L.FirstFrag + L.FragCount)
            continue;
        const int S = FragStartPos(F);
        const int E = FragEndPos(F);
        // X in a gap before a fragment, or left of the first, gives that fragment's start.
        if (X <= F.Rect.left())
            return S;
        // An object gives its start or end by which half X falls in.
        if (F.Kind != TRDFragKind::Text)
            return X < F.Rect.center().x() ? S : E;
        const TRDTextLook& Look = FLayout.TextLook(F.StyleNo);
        const QString& Text = FData.GetItemText(F.ItemNo);
        const int Base = FLayout.ItemPos[F.ItemNo];
        qreal CX = F.Rect.left();
        for (int P = S; P < E; ++P) {
            const int I = P - Base;
            const QChar C = Text.at(I);
            if (C.isLowSurrogate() && I > 0 && Text.at(I - 1).isHighSurrogate())
                continue;
            qreal W = TRDLayoutEngine::CharAdvance(Look, CodePointAt(Text, I));
            if (C == u' ')
                W += F.SpaceExtra;
            // The nearer half picks the boundary: widths of 10 from x 0 and X 14 give S + 1. Low
            // surrogate units are skipped, so a pair is never split.
            if (X < CX + W / 2)
                return P;
            CX += W;
        }
        return E;
    }
    // A line without fragments gives its end position.
    return L.EndPos;
}

int TRDLayoutGeometry::LineOfPos(const TRDLayoutPos& P, bool AtLineEnd) const
{
    if (P.Para < 0 || P.Para >= int(FLayout.Paras.size()))
        return -1;
    const TRDLayoutPara& Para = FLayout.Paras[P.Para];
    const int First = Para.FirstLine;
    const int Last = Para.FirstLine + Para.LineCount - 1;
    auto Begin = FLayout.Lines.begin() + First;
    auto End = FLayout.Lines.begin() + Last + 1;
    // The last line whose start is at or before the position.
    auto It =
        std::upper_bound(Begin, End, P.Pos, [](int Pos, const TRDLayoutLine& L) { return Pos < L.StartPos; });
    // A position before the paragraph's first line start maps to its first line.
    int Line = It == Begin ? First : int(It - FLayout.Lines.begin()) - 1;
    // With AtLineEnd, a position where a wrapped line starts belongs to the end of the line
    // before, keeping it after that line's last character.
    if (AtLineEnd && Line > First && FLayout.Lines[Line].StartPos == P.Pos)
        --Line;
    return Line;
}

// Finds the line by Y, then the position by X; an empty layout gives a default position.
TRDLayoutPos TRDLayoutGeometry::PosAtPoint(qreal X, qreal Y) const
{
    const int Line = FLayout.LineAtY(Y);
    if (Line < 0)
        return {};
    return {FLayout.Lines[Line].Para, XToPos(Line, X)};
}

TRDLayoutPos TRDLayoutGeometry::ItemToPos(int ItemNo, int Offs) const
{
    if (ItemNo < 0 || ItemNo >= int(FLayout.ItemPos.size()))
        return {};
    const bool Text = FData.GetItem(ItemNo)->StyleNo >= 0;
    // Text offsets count from 1, so Offs 1 is the item's start; the result is clamped to the item,
    // a hidden item giving its start.
    const int Rel = std::clamp(Text ? Offs - 1 : Offs, 0, FLayout.ItemLen[ItemNo]);
    return {FLayout.ItemPara[ItemNo], FLayout.ItemPos[ItemNo] + Rel};
}

bool TRDLayoutGeometry::IsHiddenItem(int ItemNo) const
{
    // Items with positions are shown. A non-text item without positions is hidden; a text item
    // without positions only when its style's look is, so empty visible text is not.
    if (FLayout.ItemLen[ItemNo] > 0)
        return false;
    const TCustomRDItemInfo* Item = FData.GetItem(ItemNo);
    if (Item->StyleNo < 0)
        return true;
    const size_t No = size_t(Item->StyleNo);
    return FLayout.TextLook(int(No)).Hidden;
}

void TRDLayoutGeometry::PosToItem(const TRDLayoutPos& P, int& ItemNo, int& Offs, bool PreferNext) const
{
    ItemNo = -1;
    Offs = 0;
    if (P.Para < 0 || P.Para >= int(FLayout.Paras.size()))
        return;
    const TRDLayoutPara& Para = FLayout.Paras[P.Para];
    // The first and the last visible item that touch the position: at a
    // boundary the first one ends there and the last one begins there.
    int First = -1, Last = -1;
    for (int I = Para.FirstItem; I <= Para.LastItem; ++I) {
        const int S = FLayout.ItemPos[I];
        // Item starts rise with item number, so the scan stops at the first item starting past the
        // position.
        if (S > P.Pos)
            break;
        // Skips items that end before the position and hidden ones.
        if (P.Pos > S + FLayout.ItemLen[I] || IsHiddenItem(I))
            continue;
        if (First < 0)
            First = I;
        Last = I;
    }
    // At a boundary, PreferNext picks the item that begins there, else the one that ends there.
    // Example: A on [0,3) and B on [3,5), position 3: A with Offs 4, or B with Offs 1. With no
    // match, the paragraph's first item.
    int Chosen = PreferNext ? Last : First;
    if (Chosen < 0)
        Chosen = Para.FirstItem;
    ItemNo = Chosen;
    const int Rel = P.Pos - FLayout.ItemPos[Chosen];
    // Back to item offsets: counting from 1 for text, 0 or 1 for objects.
    Offs = FData.GetItem(Chosen)->StyleNo >= 0 ? Rel + 1 : std::clamp(Rel, 0, 1);
}
