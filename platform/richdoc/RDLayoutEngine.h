// The layout pass: a document, a width and the style collection in, lines of
// fragments out (TRDDocLayout). Measuring goes through TRDLayoutFont, so the
// result does not depend on the device the layout is later drawn on.
#pragma once

#include "platform/richdoc/RDLayout.h"

#include <QString>

class TCustomRDData;
class TRDStyle;
struct TRDTextLook;

struct TRDLayoutOptions
{
    qreal Width = 0;           // the width lines fill, in pixels
    bool WordWrap = true;      // false: lines end only at paragraph and line breaks
    qreal MaxObjectHeight = 0; // > 0: taller pictures shrink to it (a printed page)
};

class TRDLayoutEngine
{
public:
    // Lays out the whole document into Out (cleared first). Linear in the text.
    static void Format(const TCustomRDData& Data, const TRDLayoutOptions& Options, TRDDocLayout& Out);

    // The look of text style StyleNo (a number out of range falls back to 0).
    static TRDTextLook MakeTextLook(const TRDStyle& Style, int StyleNo);
    // What a character of a text item shows (all caps applied) and its advance.
    static char32_t DisplayChar(const TRDTextLook& Look, char32_t C);
    static qreal CharAdvance(const TRDTextLook& Look, char32_t C);
};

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
