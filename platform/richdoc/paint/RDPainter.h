// Draws a laid-out document through a TRDFMXCanvas. It reads the layout, and
// the document only for the characters and pictures the fragments name, so the
// editor, images and PDF pages are drawn by the same code.
#pragma once

#include "platform/richdoc/layout/RDLayout.h"
#include "platform/richdoc/layout/RDLayoutGeometry.h"
#include "platform/richdoc/model/RDTypes.h"

#include <QPointF>
#include <QRectF>
#include <vector>

class TCustomRDData;
class TCustomRDNoteItemInfo;
class TRDFMXCanvas;

struct TRDPaintSelection
{
    TRDLayoutPos Start; // in document order: Start before End
    TRDLayoutPos End;
    TAlphaColor Color = 0x663399FF;
    // The document Start and End lie in (a table cell's for a selection inside a cell); nullptr
    // for the drawn document when it is not itself part of another.
    const TCustomRDData* Doc = nullptr;
    // Cells selected whole (a selection across the cells of a table).
    std::vector<const TCustomRDData*> Cells;
};

class TRDPainter
{
public:
    // Draws lines FirstLine..LastLine; the layout's point (0, 0) lands on Offset.
    // Paragraph backgrounds and borders are drawn for the part of each paragraph
    // that these lines show.
    static void DrawLines(const TCustomRDData& Data, const TRDDocLayout& Layout, TRDFMXCanvas& Canvas,
                          const QPointF& Offset, int FirstLine, int LastLine,
                          const TRDPaintSelection* Selection = nullptr);
    // Draws the lines that meet Clip (layout coordinates).
    static void Draw(const TCustomRDData& Data, const TRDDocLayout& Layout, TRDFMXCanvas& Canvas,
                     const QPointF& Offset, const QRectF& Clip, const TRDPaintSelection* Selection = nullptr);

    // Draws the table row shown by fragment F of Layout: cells, backgrounds, borders.
    static void DrawTableFrag(const TCustomRDData& Data, const TRDDocLayout& Layout, const TRDLayoutFrag& F,
                              TRDFMXCanvas& Canvas, const QPointF& Offset,
                              const TRDPaintSelection* Selection = nullptr);
    // Draws the text box or sidenote of fragment F with the document inside it (and the selection
    // when it lies there).
    static void DrawNoteBoxFrag(const TCustomRDData& Data, const TRDDocLayout& Layout, const TRDLayoutFrag& F,
                                TRDFMXCanvas& Canvas, const QPointF& Offset,
                                const TRDPaintSelection* Selection = nullptr);
    // Draws the notes area's rule or a note's text; Notes is RDNotesAreaNotes(Data), gathered once
    // for all the area's fragments.
    static void DrawNotesAreaFrag(const TCustomRDData& Data, const TRDDocLayout& Layout,
                                  const TRDLayoutFrag& F,
                                  const std::vector<const TCustomRDNoteItemInfo*>& Notes,
                                  TRDFMXCanvas& Canvas, const QPointF& Offset);
    // Draws the list marker fragment F.
    static void DrawMarkerFrag(const TCustomRDData& Data, const TRDLayoutFrag& F, TRDFMXCanvas& Canvas,
                               const QPointF& Offset);
};
