/*
 * Paints a laid-out document onto a TRDFMXCanvas. The public entry points build a short-lived
 * TPainter for a range of lines. It paints in passes so that later layers cover earlier ones:
 * paragraph backgrounds and borders, text backgrounds, the selection, and then each fragment's
 * content. Fragments are dispatched by kind. Tables, note boxes, the notes area and list markers
 * go to TRDPainter's other drawing functions, which call DrawLines again for nested documents.
 * Layout coordinates reach the canvas by adding one offset.
 */
#include "platform/richdoc/paint/RDPainter.h"

#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/paint/RDFMXCanvas.h"
#include "platform/richdoc/model/RDFieldItems.h"
#include "platform/richdoc/layout/RDLayoutFonts.h"
#include "platform/richdoc/layout/RDLayoutMeasure.h"
#include "platform/richdoc/layout/RDLayoutNotes.h"
#include "platform/richdoc/layout/RDLayoutObjects.h"
#include "platform/richdoc/paint/RDPaintGlyphs.h"

#include <QGlyphRun>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Width of the mark that shows a selected paragraph end.
constexpr qreal KParaEndMark = 5.0;

// Holds one paint pass's inputs by reference, so it must not outlive the call that builds it.
// FGeometry supplies the horizontal spans of text ranges for the selection.
class TPainter
{
public:
    TPainter(const TCustomRDData& Data, const TRDDocLayout& Layout, TRDFMXCanvas& Canvas,
             const QPointF& Offset, const TRDPaintSelection* Sel)
        : FData(Data), FLayout(Layout), FCanvas(Canvas), FOffset(Offset), FSel(Sel), FGeometry(Data, Layout)
    {}

    void Run(int FirstLine, int LastLine);

private:
    void DrawParaDecoration(int Para, int FirstLine, int LastLine);
    void DrawBorder(const TRDParaLook& L, const QRectF& R, bool Top, bool Bottom);
    void DrawTextBackgrounds(const TRDLayoutLine& Line);
    void DrawSelection(int LineNo);
    bool SelectionIsHere() const
    {
        // The selection belongs here when it names this document. A selection that names none
        // belongs only to the top-level document, the one without parent data.
        return FSel && (FSel->Doc ? FSel->Doc == &FData : FData.GetParentData() == nullptr);
    }
    void DrawFrag(const TRDLayoutFrag& F, bool LastInLine);
    void DrawText(const TRDLayoutFrag& F, bool LastInLine);
    void DrawTextDecorations(const TRDLayoutFrag& F, const TRDTextLook& Look, qreal X0, qreal X1);
    void DrawTab(const TRDLayoutFrag& F);
    void DrawPicture(const TRDLayoutFrag& F);
    void DrawRule(const TRDLayoutFrag& F);
    void DrawLabel(const TRDLayoutFrag& F);
    QRectF Map(const QRectF& R) const { return R.translated(FOffset); }
    QPointF Map(const QPointF& P) const { return P + FOffset; }

    const TCustomRDData& FData;
    const TRDDocLayout& FLayout;
    TRDFMXCanvas& FCanvas;
    QPointF FOffset;
    const TRDPaintSelection* FSel;
    TRDLayoutGeometry FGeometry;
    // The notes the notes area shows, gathered when its first fragment is drawn.
    std::optional<std::vector<const TCustomRDNoteItemInfo*>> FNotes;
};

void TPainter::Run(int FirstLine, int LastLine)
{
    // The range is clamped to the layout's lines; an empty or inverted range draws nothing.
    FirstLine = std::max(FirstLine, 0);
    LastLine = std::min(LastLine, int(FLayout.Lines.size()) - 1);
    if (FirstLine > LastLine)
        return;
    // Every paragraph touched by the range is decorated, cut to the lines in range.
    for (int P = FLayout.Lines[FirstLine].Para; P <= FLayout.Lines[LastLine].Para; ++P)
        DrawParaDecoration(P, FirstLine, LastLine);
    for (int I = FirstLine; I <= LastLine; ++I)
        DrawTextBackgrounds(FLayout.Lines[I]);
    // The selection is filled after the text backgrounds and before the glyphs, so selected text
    // is drawn over its fill.
    if (SelectionIsHere())
        for (int I = FirstLine; I <= LastLine; ++I)
            DrawSelection(I);
    for (int I = FirstLine; I <= LastLine; ++I) {
        const TRDLayoutLine& L = FLayout.Lines[I];
        for (int J = 0; J < L.FragCount; ++J)
            DrawFrag(FLayout.Frags[L.FirstFrag + J], J + 1 == L.FragCount);
    }
}

void TPainter::DrawParaDecoration(int Para, int FirstLine, int LastLine)
{
    const TRDLayoutPara& P = FLayout.Paras[Para];
    const TRDParaLook& L = FLayout.ParaLook(P.ParaStyle);
    // A paragraph with no valid look, or with neither a background nor a border, is skipped.
    if (!L.Valid || (L.BackColor == 0 && L.Border == TRDLookBorder::None))
        return;
    // Only the part of the paragraph these lines show: a paragraph split by a
    // page break is open at the cut.
    const int PFirst = P.FirstLine, PLast = P.FirstLine + P.LineCount - 1;
    const bool HasTop = PFirst >= FirstLine;
    const bool HasBottom = PLast <= LastLine;
    const qreal Top = HasTop ? P.Top : FLayout.Lines[std::max(PFirst, FirstLine)].Top;
    const TRDLayoutLine& LastL = FLayout.Lines[std::min(PLast, LastLine)];
    const qreal Bottom = HasBottom ? P.Bottom : LastL.Top + LastL.Height;
    // The background reaches past the paragraph by the look's margins. The top and bottom margins
    // apply only on an edge that is actually drawn.
    if (L.BackColor != 0)
        FCanvas.FillRect(Map(QRectF(QPointF(P.Left - L.BackLeft, Top - (HasTop ? L.BackTop : 0)),
                                    QPointF(P.Right + L.BackRight, Bottom + (HasBottom ? L.BackBottom : 0)))),
                         L.BackColor);
    if (L.Border != TRDLookBorder::None)
        DrawBorder(
            L, QRectF(QPointF(P.Left - L.BorderOffLeft, Top), QPointF(P.Right + L.BorderOffRight, Bottom)),
            HasTop, HasBottom);
}

void TPainter::DrawBorder(const TRDParaLook& L, const QRectF& R, bool Top, bool Bottom)
{
    // Top and bottom lie in the space the layout reserved inside the box; the
    // sides stand outside the text, so they never cover a character.
    const bool Double = L.Border == TRDLookBorder::Double;
    // W is one line's width, doubled for a thick border, and T is the whole strip. For a double
    // border of width 1 with an internal gap of 2, T is 1 + 2 + 1 = 4.
    const qreal W = L.Border == TRDLookBorder::Thick ? 2 * L.BorderWidth : L.BorderWidth;
    const qreal T = Double ? 2 * W + L.BorderInternal : W;
    // The side strips go outside R, so the box grows left and right by T. The top and bottom
    // strips lie inside it and span the grown width, so they cover the corners.
    const QRectF Outer = R.adjusted(L.BorderLeft ? -T : 0, 0, L.BorderRight ? T : 0, 0);
    // A strip of the border's full thickness, drawn as one or two lines.
    auto Strip = [&](const QRectF& S, bool Horizontal) {
        // A single or thick border is one solid fill. A double border fills only the two W-wide
        // outer edges of its strip and leaves the gap between them empty.
        if (!Double) {
            FCanvas.FillRect(Map(S), L.BorderColor);
            return;
        }
        const QRectF A =
            Horizontal ? QRectF(S.left(), S.top(), S.width(), W) : QRectF(S.left(), S.top(), W, S.height());
        const QRectF B = Horizontal ? QRectF(S.left(), S.bottom() - W, S.width(), W)
                                    : QRectF(S.right() - W, S.top(), W, S.height());
        FCanvas.FillRect(Map(A), L.BorderColor);
        FCanvas.FillRect(Map(B), L.BorderColor);
    };
    // Top and bottom edges need the caller's flag as well as the look, so a paragraph cut by the
    // line range gets no edge at the cut.
    if (Top && L.BorderTop)
        Strip(QRectF(Outer.left(), Outer.top(), Outer.width(), T), true);
    if (Bottom && L.BorderBottom)
        Strip(QRectF(Outer.left(), Outer.bottom() - T, Outer.width(), T), true);
    if (L.BorderLeft)
        Strip(QRectF(Outer.left(), Outer.top(), T, Outer.height()), false);
    if (L.BorderRight)
        Strip(QRectF(Outer.right() - T, Outer.top(), T, Outer.height()), false);
}

void TPainter::DrawTextBackgrounds(const TRDLayoutLine& Line)
{
    for (int J = 0; J < Line.FragCount; ++J) {
        const TRDLayoutFrag& F = FLayout.Frags[Line.FirstFrag + J];
        // Field results and note marks are labels in their text style.
        const bool Styled =
            F.Kind == TRDFragKind::Text || F.Kind == TRDFragKind::Tab || F.Kind == TRDFragKind::Label;
        // Only styled text, tab and label fragments get a background. The fill spans the
        // fragment's width but takes its top and height from the content rectangle.
        if (!Styled || F.StyleNo < 0)
            continue;
        const TRDTextLook& Look = FLayout.TextLook(F.StyleNo);
        if (Look.BackColor != 0 && F.Rect.width() > 0)
            FCanvas.FillRect(
                Map(QRectF(F.Rect.left(), F.ContentRect.top(), F.Rect.width(), F.ContentRect.height())),
                Look.BackColor);
    }
}

void TPainter::DrawSelection(int LineNo)
{
    const TRDLayoutLine& L = FLayout.Lines[LineNo];
    const TRDLayoutPos LineStart{L.Para, L.StartPos};
    const TRDLayoutPos LineEnd{L.Para, L.EndPos};
    // Nothing is drawn for an empty or reversed selection, or for one that ends before or starts
    // after this line.
    if (!(FSel->Start < FSel->End) || FSel->End < LineStart || LineEnd < FSel->Start)
        return;
    // The selection is clamped to the line: if it began on an earlier line, it starts at this
    // line's start, and likewise at the end.
    const int From = FSel->Start < LineStart ? L.StartPos : FSel->Start.Pos;
    const int To = LineEnd < FSel->End ? L.EndPos : FSel->End.Pos;
    // One rectangle per run: through mixed directions a range is not one stretch of the line.
    std::vector<std::pair<qreal, qreal>> Spans;
    FGeometry.RangeSpans(LineNo, From, To, Spans);
    // The selection goes on past the paragraph's end: show the end as selected.
    const bool LastOfPara = L.EndPos >= FLayout.Paras[L.Para].TextLength;
    if (LastOfPara && LineEnd < FSel->End) {
        // The end mark starts at the right edge of the line's last fragment, or at the line's left
        // when the line is empty. If the last span already ends there, within half a pixel, it is
        // widened instead of adding a second rectangle.
        const qreal End =
            L.FragCount > 0 ? FLayout.Frags[L.FirstFrag + L.FragCount - 1].Rect.right() : L.Left;
        if (!Spans.empty() && std::abs(Spans.back().second - End) < 0.5)
            Spans.back().second += KParaEndMark;
        else
            Spans.emplace_back(End, End + KParaEndMark);
    }
    // Zero-width spans are skipped.
    for (const auto& [X0, X1] : Spans)
        if (X1 > X0)
            FCanvas.FillRect(Map(QRectF(X0, L.Top, X1 - X0, L.Height)), FSel->Color);
}

void TPainter::DrawFrag(const TRDLayoutFrag& F, bool LastInLine)
{
    switch (F.Kind) {
        case TRDFragKind::Text:
            DrawText(F, LastInLine);
            break;
        case TRDFragKind::Tab:
            DrawTab(F);
            break;
        case TRDFragKind::Picture:
            DrawPicture(F);
            break;
        case TRDFragKind::HLine:
            DrawRule(F);
            break;
        case TRDFragKind::Object:
            // Embedded objects paint straight onto the QPainter, and only when both a painter and
            // a style are present.
            if (FCanvas.Canvas() && FData.GetRDStyle())
                RDDrawObjectPicture(*FData.GetItem(F.ItemNo), *FData.GetRDStyle(), *FCanvas.Canvas(),
                                    Map(F.ContentRect));
            break;
        case TRDFragKind::Marker:
            TRDPainter::DrawMarkerFrag(FData, F, FCanvas, FOffset);
            break;
        case TRDFragKind::Table:
            TRDPainter::DrawTableFrag(FData, FLayout, F, FCanvas, FOffset, FSel);
            break;
        case TRDFragKind::Label:
            DrawLabel(F);
            break;
        case TRDFragKind::Box:
            TRDPainter::DrawNoteBoxFrag(FData, FLayout, F, FCanvas, FOffset, FSel);
            break;
        case TRDFragKind::NoteRule:
        case TRDFragKind::NoteText:
            // The notes list is built once per pass, at the first note fragment, and reused for
            // the rest.
            if (!FNotes)
                FNotes = RDNotesAreaNotes(FData);
            TRDPainter::DrawNotesAreaFrag(FData, FLayout, F, *FNotes, FCanvas, FOffset);
            break;
        default:
            break;
    }
}

void TPainter::DrawText(const TRDLayoutFrag& F, bool LastInLine)
{
    // Fragment offsets are 1-based. From and To are those offsets moved to 0-based indices, with
    // To clamped to the text's size.
    if (F.StyleNo < 0 || F.EndOffs <= F.StartOffs)
        return;
    const TRDTextLook& Look = FLayout.TextLook(F.StyleNo);
    if (!Look.Font)
        return;
    const QString& Text = FData.GetItemText(F.ItemNo);
    const int From = F.StartOffs - 1, To = std::min<int>(F.EndOffs - 1, Text.size());
    qreal X = 0;
    qreal TrimmedX = 0;
    TRDGlyphBatch Batch(FCanvas.WantsGlyphTexts(), F.Rtl);
    // Right to left: the first character stands at the right edge.
    if (F.Rtl)
        X = TrimmedX = F.Rect.width();
    // Shaped as right to left, so that brackets and other mirrored characters
    // resolved right to left show their mirror image.
    for (TRDShapedWalk Walk(Text, F.ShapeFrom, From, To, Look, F.SpaceExtra, F.Rtl); Walk.Next();) {
        if (F.Rtl)
            X -= Walk.Advance();
        // The batch divides positions by Look.Scale and the canvas multiplies them back. At scale
        // 1.5, a unit at X 30 is stored at 20 and drawn at 30, while the glyph shapes are widened
        // 1.5 times.
        Batch.Add(Walk, X, Look.Scale);
        if (!F.Rtl)
            X += Walk.Advance();
        // TrimmedX follows X only up to the last non-blank unit.
        if (Text.at(Walk.Index()) != u' ')
            TrimmedX = X;
    }

    // Glyph positions are relative to the fragment's origin and unscaled, the
    // canvas stretches them by the style's scale.
    Batch.Draw(FCanvas, Map(QPointF(F.Rect.left(), F.Baseline)), Look.Color, Look.Scale);
    // Trailing spaces at the end of a line carry no underline.
    const qreal X1 = F.Rtl ? F.Rect.right() : F.Rect.left() + (LastInLine ? TrimmedX : X);
    DrawTextDecorations(F, Look, F.Rect.left(), X1);
}

void TPainter::DrawTextDecorations(const TRDLayoutFrag& F, const TRDTextLook& Look, qreal X0, qreal X1)
{
    if (X1 <= X0)
        return;
    const TRDLayoutFont& Font = *Look.Font;
    const qreal Px = Font.Key().PixelSize;
    // T is the font's line thickness, but at least 1/16 of the pixel size, which is 1 px for a
    // 16-pixel font.
    const qreal T = std::max<qreal>(Font.LineThickness(), Px / 16);
    const qreal B = F.Baseline;
    if (Look.Underline != TRDLookUnderline::None) {
        const TAlphaColor C = Look.UnderlineColor ? Look.UnderlineColor : Look.Color;
        // The underline sits below the baseline by the font's underline position, at least a tenth
        // of the pixel size, plus half a stroke, so the line's top starts at that depth.
        const qreal Y = B + std::max<qreal>(Font.UnderlinePosition(), Px * 0.1) + T / 2;
        switch (Look.Underline) {
            case TRDLookUnderline::Thick:
                // The thick line is twice as wide and moved down half a stroke, so its top stays
                // where a normal underline's top is.
                FCanvas.DrawLine(Map(QPointF(X0, Y + T / 2)), Map(QPointF(X1, Y + T / 2)), C, 2 * T);
                break;
            case TRDLookUnderline::Double:
                FCanvas.DrawLine(Map(QPointF(X0, Y)), Map(QPointF(X1, Y)), C, T);
                // The second line is two strokes below the first, which leaves one stroke of gap
                // between them.
                FCanvas.DrawLine(Map(QPointF(X0, Y + 2 * T)), Map(QPointF(X1, Y + 2 * T)), C, T);
                break;
            case TRDLookUnderline::Dotted:
                FCanvas.DrawLine(Map(QPointF(X0, Y)), Map(QPointF(X1, Y)), C, T, Qt::DotLine);
                break;
            case TRDLookUnderline::Dashed:
                FCanvas.DrawLine(Map(QPointF(X0, Y)), Map(QPointF(X1, Y)), C, T, Qt::DashLine);
                break;
            default:
                FCanvas.DrawLine(Map(QPointF(X0, Y)), Map(QPointF(X1, Y)), C, T);
                break;
        }
    }
    if (Look.StrikeOut || Look.DoubleStrikeOut) {
        // Strike-out runs half the x-height above the baseline, or a quarter of the pixel size
        // when the font reports no x-height.
        const qreal Y = B - (Font.XHeight() > 0 ? Font.XHeight() / 2 : Px * 0.25);
        if (Look.DoubleStrikeOut) {
            // Two lines around the middle of the small letters, a stroke apart.
            FCanvas.DrawLine(Map(QPointF(X0, Y - T)), Map(QPointF(X1, Y - T)), Look.Color, T);
            FCanvas.DrawLine(Map(QPointF(X0, Y + T)), Map(QPointF(X1, Y + T)), Look.Color, T);
        } else {
            FCanvas.DrawLine(Map(QPointF(X0, Y)), Map(QPointF(X1, Y)), Look.Color, T);
        }
    }
    if (Look.Overline) {
        // The overline's top meets the font's ascent line.
        const qreal Y = B - Font.Ascent() + T / 2;
        FCanvas.DrawLine(Map(QPointF(X0, Y)), Map(QPointF(X1, Y)), Look.Color, T);
    }
}

void TPainter::DrawTab(const TRDLayoutFrag& F)
{
    if (F.StyleNo < 0)
        return;
    const TRDTextLook& Look = FLayout.TextLook(F.StyleNo);
    if (!Look.Font)
        return;
    // Only a non-blank leader character draws leaders. A tab without one still gets text
    // decorations across its whole width.
    if (!F.Leader.isNull() && F.Leader != u' ') {
        const TRDGlyphInfo& G = Look.Font->Glyph(F.Leader.unicode());
        const qreal Step = std::max<qreal>(G.Advance, 1);
        // Leader characters stand on a grid so that leaders of lines align.
        qreal X = std::ceil((F.Rect.left() + Step / 2) / Step) * Step;
        QList<quint32> Glyphs;
        QList<QPointF> Pos;
        for (; X + Step <= F.Rect.right() - Step / 2; X += Step) {
            Glyphs.push_back(G.Glyph);
            Pos.push_back(QPointF(X - F.Rect.left(), 0));
        }
        if (!Glyphs.isEmpty()) {
            QGlyphRun GR;
            // Glyph indices belong to one font, so a glyph found only in the fallback font must be
            // drawn with the fallback raw font.
            GR.setRawFont(G.Fallback ? Look.Font->FallbackRaw() : Look.Font->Raw());
            GR.setGlyphIndexes(Glyphs);
            GR.setPositions(Pos);
            FCanvas.DrawGlyphRun(Map(QPointF(F.Rect.left(), F.Baseline)), GR, Look.Color);
        }
    }
    DrawTextDecorations(F, Look, F.Rect.left(), F.Rect.right());
}

void TPainter::DrawPicture(const TRDLayoutFrag& F)
{
    const auto* Item = dynamic_cast<const TRDGraphicItemInfo*>(FData.GetItem(F.ItemNo));
    if (!Item)
        return;
    const TRDStyle* Style = FData.GetRDStyle();
    // Style lengths become pixels clamped to 0..100; without a style, the raw value is taken as
    // pixels.
    auto Px = [&](TRDStyleLength Value) {
        return std::clamp<qreal>(Style ? RDStylePixels(*Style, Value) : Value, 0, 100);
    };
    // The picture is built from the outside in: outer spacing is removed, then the background is
    // filled, then the border is drawn centred inside the remaining box, then the inner spacing
    // leaves the picture's rectangle.
    QRectF R = F.ContentRect.adjusted(Px(Item->OuterHSpacing), Px(Item->OuterVSpacing),
                                      -Px(Item->OuterHSpacing), -Px(Item->OuterVSpacing));
    if (Item->BackgroundColor != 0)
        FCanvas.FillRect(Map(R), Item->BackgroundColor);
    const qreal BW = Px(Item->BorderWidth);
    if (BW > 0 && Item->BorderColor != 0)
        FCanvas.FrameRect(Map(R.adjusted(BW / 2, BW / 2, -BW / 2, -BW / 2)), Item->BorderColor, BW);
    const qreal Inner = BW + Px(Item->Spacing);
    R.adjust(Inner, Inner, -Inner, -Inner);
    // A picture with no room left after spacing, or with no painter, is not drawn.
    if (Item->Image && !Item->Image->IsEmpty() && R.width() > 0 && R.height() > 0 && FCanvas.Canvas())
        FCanvas.DrawPicture(*Item->Image, Map(R));
}

// A label's text, or a field's for the page being drawn (none on screen).
void TPainter::DrawLabel(const TRDLayoutFrag& F)
{
    const auto* Item = dynamic_cast<const TRDLabelItemInfo*>(FData.GetItem(F.ItemNo));
    if (!Item || F.StyleNo < 0)
        return;
    const TRDTextLook& Look = FLayout.TextLook(F.StyleNo);
    if (!Look.Font)
        return;
    const QString Text = Item->DisplayText(FCanvas.PageNo(), FCanvas.PageCount());
    // The advance returned for the text actually shown, not the fragment's width, ends the
    // decorations, so they follow this page's number.
    const qreal X =
        RDDrawShortText(FCanvas, Text, Look, Map(QPointF(F.Rect.left(), F.Baseline)), Look.Color, Look.Scale);
    DrawTextDecorations(F, Look, F.Rect.left(), F.Rect.left() + X);
}

void TPainter::DrawRule(const TRDLayoutFrag& F)
{
    const auto* Item = dynamic_cast<const TRDBreakItemInfo*>(FData.GetItem(F.ItemNo));
    if (!Item)
        return;
    // The rule is 8 px thinner than the content height and at least 1 px, so a 10-pixel fragment
    // gives a 2-pixel line centred in it.
    const qreal W = std::max<qreal>(F.ContentRect.height() - 8, 1);
    const qreal Y = F.ContentRect.center().y();
    Qt::PenStyle Pen = Qt::SolidLine;
    // Styles other than dotted and dashed draw a solid line.
    if (Item->Style == rdbsDotted)
        Pen = Qt::DotLine;
    else if (Item->Style == rdbsDashed)
        Pen = Qt::DashLine;
    FCanvas.DrawLine(Map(QPointF(F.ContentRect.left(), Y)), Map(QPointF(F.ContentRect.right(), Y)),
                     Item->Color, W, Pen);
}

} // namespace

void TRDPainter::DrawLines(const TCustomRDData& Data, const TRDDocLayout& Layout, TRDFMXCanvas& Canvas,
                           const QPointF& Offset, int FirstLine, int LastLine,
                           const TRDPaintSelection* Selection)
{
    // Draws any layout's line range at Offset, nested layouts included; Run clamps the range to
    // the layout's lines.
    TPainter(Data, Layout, Canvas, Offset, Selection).Run(FirstLine, LastLine);
}

void TRDPainter::Draw(const TCustomRDData& Data, const TRDDocLayout& Layout, TRDFMXCanvas& Canvas,
                      const QPointF& Offset, const QRectF& Clip, const TRDPaintSelection* Selection)
{
    if (Layout.Lines.empty())
        return;
    // The lines LineAtY gives for the clip's top and bottom, and every line between them, are
    // painted.
    const int First = Layout.LineAtY(Clip.top());
    const int Last = Layout.LineAtY(Clip.bottom());
    TPainter(Data, Layout, Canvas, Offset, Selection).Run(First, Last);
}
