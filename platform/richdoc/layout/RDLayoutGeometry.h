// Geometry questions answered from a laid-out document: where a position
// is drawn, which position a point hits, and the way between the layout's
// positions and the document's (item, offset) model. The editor's caret and
// selection, and the painter's selection, ask here.
#pragma once

#include "platform/richdoc/layout/RDLayout.h"

#include <utility>
#include <vector>

class TCustomRDData;

// Positions inside a laid-out paragraph (the position space of TRDDocLayout).
struct TRDLayoutPos
{
    int Para = 0;
    int Pos = 0;
    bool operator==(const TRDLayoutPos&) const = default;
    bool operator<(const TRDLayoutPos& O) const { return Para < O.Para || (Para == O.Para && Pos < O.Pos); }
    bool operator<=(const TRDLayoutPos& O) const { return !(O < *this); }
};

// Geometry questions answered from the layout and the document's text.
class TRDLayoutGeometry
{
public:
    TRDLayoutGeometry(const TCustomRDData& Data, const TRDDocLayout& Layout) : FData(Data), FLayout(Layout) {}

    // x of position Pos on line LineNo (clamped to the line's range).
    qreal PosToX(int LineNo, int Pos) const;
    // The position nearest to x on line LineNo.
    int XToPos(int LineNo, qreal X) const;
    // The line that shows Pos of Para; AtLineEnd prefers the line that ends at Pos.
    int LineOfPos(const TRDLayoutPos& P, bool AtLineEnd = false) const;
    // The x spans, left to right, that show positions From..To of line LineNo: one per
    // fragment, so that a range through mixed directions shows where its characters are.
    void RangeSpans(int LineNo, int From, int To, std::vector<std::pair<qreal, qreal>>& Spans) const;
    // Whether line LineNo shows text right to left.
    bool LineHasRtl(int LineNo) const;
    // The caret position next to Pos on line LineNo on the screen, leftwards or rightwards;
    // -1 when Pos is at that end of the line.
    int VisualNeighbour(int LineNo, int Pos, bool Left) const;
    // Document position of a point in layout coordinates.
    TRDLayoutPos PosAtPoint(qreal X, qreal Y) const;

    // (item, offset) in the document's offset model and back.
    TRDLayoutPos ItemToPos(int ItemNo, int Offs) const;
    void PosToItem(const TRDLayoutPos& P, int& ItemNo, int& Offs, bool PreferNext = false) const;

private:
    // x of the character position Pos inside fragment F (Pos in the paragraph's space).
    qreal FragPosToX(const TRDLayoutFrag& F, int Pos) const;
    int FragStartPos(const TRDLayoutFrag& F) const;
    int FragEndPos(const TRDLayoutFrag& F) const;
    // Hidden text and hidden objects take no position of their own.
    bool IsHiddenItem(int ItemNo) const;

    const TCustomRDData& FData;
    const TRDDocLayout& FLayout;
};
