// Tables in the layout pass: a paragraph that holds a table lays out each
// table row as one line (so pagination moves a row whole), and the cells are
// laid out by the same pass, recursively, into the table's nested layout.
//
// The table's nested layout (TRDDocLayout::SubLayouts[Frag.SubLayout]) holds
// one line per row (the row's box) and one fragment per cell: Rect is the
// cell's box, ContentRect where its content starts, SubLayout the cell's own
// layout, ItemNo the cell's place (row * columns + column).
#pragma once

#include "platform/richdoc/layout/RDLayoutEngine.h"
#include "platform/richdoc/model/RDStyle.h"

class TCustomRDData;

// Emits the row lines of the table item ItemNo into Out for paragraph
// ParaIndex between Left and Right from Y; returns the y below the table.
qreal RDLayoutTableRows(const TCustomRDData& Data, int ItemNo, const TRDStyle& Style,
                        const TRDLayoutOptions& Options, TRDDocLayout& Out, int ParaIndex, qreal Left,
                        qreal Right, TRDAlignment Alignment, qreal Y);

// Width of a table or cell border of Width style units in pixels: a visible
// border is never thinner than one pixel.
qreal RDTableLineWidth(const TRDStyle& Style, int Width);
