// Painting of the notes' fragments: text boxes and sidenotes, and the notes
// area's rule and texts.
#include "platform/richdoc/layout/RDLayoutNotes.h"
#include "platform/richdoc/paint/RDPaintGlyphs.h"
#include "platform/richdoc/model/RDNoteItem.h"
#include "platform/richdoc/paint/RDFMXCanvas.h"
#include "platform/richdoc/paint/RDPainter.h"

#include <vector>

namespace {

void DrawMarkText(const QString& Text, const TRDTextLook& Look, TRDFMXCanvas& Canvas, const QPointF& Origin)
{
    // The mark is raised by the look's baseline shift: a positive shift moves it up. A look
    // without a font, or an empty text, draws nothing.
    if (Look.Font && !Text.isEmpty())
        RDDrawShortText(Canvas, Text, Look, QPointF(Origin.x(), Origin.y() - Look.BaselineShift), Look.Color,
                        1);
}

// One line of a frame: its distance from the frame's outer edge and its thickness.
struct TFrameLine
{
    // Distance in pixels from the frame's outer edge to this line's outer edge.
    qreal Inset;
    qreal Width;
};

// The lines a border draws from the outside in, over its whole width Total in pixels: its style
// splits that width into lines and gaps in the proportions of its line and gap widths.
std::vector<TFrameLine> FrameLines(const TRDBoxBorder& Border, qreal Total)
{
    // Units is the border's total width in its own units; each line's and gap's share of Total is
    // its units over Units.
    const qreal Units = Border.GetTotalWidth();
    // A single border, or one whose units add up to nothing, is one line filling the whole
    // thickness.
    if (Units <= 0 || Border.Style == rdbSingle)
        return {{0, Total}};
    // Example: if Width is 1, InternalWidth 1 and GetTotalWidth returns 3, a Total of 6 px gives W
    // 2 and Gap 2, so a double border draws lines at insets 0 and 4.
    const qreal W = Total * Border.Width / Units;
    const qreal Gap = Total * Border.InternalWidth / Units;
    switch (Border.Style) {
        case rdbDouble:
            return {{0, W}, {W + Gap, W}};
        case rdbTriple:
            return {{0, W}, {W + Gap, W}, {2 * (W + Gap), W}};
        // The outer line is 2W and the inner line W, with the gap between them.
        case rdbThickOutside:
            return {{0, 2 * W}, {2 * W + Gap, W}};
        case rdbThickInside:
            return {{0, W}, {W + Gap, 2 * W}};
        default:
            return {{0, Total}};
    }
}

} // namespace

// Draws a text box or sidenote: background, then frame lines, then the box's own document from its
// sub-layout. The text is shifted right by the border and left inset, and down to where
// RDNoteBoxTextTop puts it.
void TRDPainter::DrawNoteBoxFrag(const TCustomRDData& Data, const TRDDocLayout& Layout,
                                 const TRDLayoutFrag& F, TRDFMXCanvas& Canvas, const QPointF& Offset,
                                 const TRDPaintSelection* Selection)
{
    // A stale item or sub-layout index draws nothing.
    if (F.ItemNo < 0 || F.ItemNo >= Data.ItemCount() || F.SubLayout < 0 ||
        F.SubLayout >= int(Layout.SubLayouts.size()))
        return;
    // Only items that cast to TRDSidenoteItemInfo are drawn here.
    const auto* Box = dynamic_cast<const TRDSidenoteItemInfo*>(Data.GetItem(F.ItemNo));
    if (!Box)
        return;
    const TRDNoteBoxInsets I = RDNoteBoxInsets(*Box, *Data.GetRDStyle());
    const QRectF R = F.ContentRect.translated(Offset);
    if (Box->BoxProperties.Background.Color != TAlphaColorNull)
        Canvas.FillRect(R, Box->BoxProperties.Background.Color);
    if (I.Border > 0)
        for (const TFrameLine& Line : FrameLines(Box->BoxProperties.Border, I.Border)) {
            // FrameRect centres its pen on the rectangle, so each line is framed at its middle: a
            // line at inset 4 with width 2 is framed 5 px inside R and covers 4 to 6.
            const qreal Middle = Line.Inset + Line.Width / 2;
            Canvas.FrameRect(R.adjusted(Middle, Middle, -Middle, -Middle),
                             Box->BoxProperties.Border.AlphaColor, Line.Width);
        }
    const TRDDocLayout& Sub = *Layout.SubLayouts[F.SubLayout];
    if (Sub.Lines.empty())
        return;
    const qreal Top = RDNoteBoxTextTop(*Box, *Data.GetRDStyle(), Sub, F.ContentRect.height());
    // The selection is handed down; the painter of the box's document decides from the selection's
    // document whether to show it.
    DrawLines(*Box->Document, Sub, Canvas, R.topLeft() + QPointF(I.Border + I.Left, Top), 0,
              int(Sub.Lines.size()) - 1, Selection);
}

// A rule fragment is a 1-pixel line in the canvas's font colour, drawn across the middle of its
// rectangle. A text fragment draws its note's mark, unless the note's text already starts with it,
// and then the note's document lines.
void TRDPainter::DrawNotesAreaFrag(const TCustomRDData& Data, const TRDDocLayout& Layout,
                                   const TRDLayoutFrag& F,
                                   const std::vector<const TCustomRDNoteItemInfo*>& Notes,
                                   TRDFMXCanvas& Canvas, const QPointF& Offset)
{
    if (F.Kind == TRDFragKind::NoteRule) {
        const qreal Y = F.Rect.center().y();
        Canvas.DrawLine(QPointF(F.Rect.left(), Y) + Offset, QPointF(F.Rect.right(), Y) + Offset,
                        Canvas.FontColor(), 1);
        return;
    }
    if (F.SubLayout < 0 || F.SubLayout >= int(Layout.SubLayouts.size()))
        return;
    // ItemNo indexes Notes, the list gathered for the notes area, not the document's items.
    if (F.ItemNo < 0 || F.ItemNo >= int(Notes.size()))
        return;
    const TCustomRDNoteItemInfo& Note = *Notes[size_t(F.ItemNo)];
    if (!RDNoteStartsWithMark(Note))
        DrawMarkText(Note.Text, RDNoteMarkLook(Note, *Data.GetRDStyle()), Canvas,
                     QPointF(F.Rect.left(), F.Baseline) + Offset);
    const TRDDocLayout& Sub = *Layout.SubLayouts[F.SubLayout];
    // No selection is passed, so text in the notes area never shows one.
    if (!Sub.Lines.empty())
        DrawLines(*Note.Document, Sub, Canvas, F.ContentRect.topLeft() + Offset, 0,
                  int(Sub.Lines.size()) - 1);
}
