// The laid-out form of a document: plain data made by TRDLayoutEngine and read
// by the painter, hit-testing, the editor's caret and the paginator. Nothing here
// points into the document; items are named by their numbers.
//
// Coordinates are pixels at 96 per inch, y growing down from the top of the
// document's first line (the layout's own origin); x from the layout's left
// edge. Offsets follow the document's model: a text item shows offsets 1..L+1,
// any other item 0..1.
#pragma once

#include <QRectF>
#include <deque>
#include <memory>
#include <vector>

#include "platform/richdoc/model/RDTypes.h"

class TRDLayoutFont;

enum class TRDLookUnderline : uint8_t { None, Solid, Thick, Double, Dotted, Dashed, Wavy };

// A text style as the painter needs it, resolved once per layout pass.
struct TRDTextLook
{
    bool Valid = false;
    TRDLayoutFont* Font = nullptr;
    TAlphaColor Color = 0;     // 0: the canvas's default font colour
    TAlphaColor BackColor = 0; // 0: no background
    TRDLookUnderline Underline = TRDLookUnderline::None;
    TAlphaColor UnderlineColor = 0; // 0: the text colour
    bool StrikeOut = false;
    bool DoubleStrikeOut = false;
    bool Overline = false;
    bool AllCaps = false; // small capitals show as capitals too
    bool Hidden = false;
    float Spacing = 0;       // added after each character
    float Scale = 1;         // horizontal scale of the glyphs
    float BaselineShift = 0; // raise above the line's baseline (negative: lower)
};

enum class TRDLookBorder : uint8_t { None, Single, Double, Dotted, Dashed, Thick };

// A paragraph style's background and borders, resolved once per layout pass.
struct TRDParaLook
{
    bool Valid = false;
    TAlphaColor BackColor = 0;
    qreal BackLeft = 0, BackTop = 0, BackRight = 0, BackBottom = 0; // outward offsets
    TRDLookBorder Border = TRDLookBorder::None;
    TAlphaColor BorderColor = 0;
    qreal BorderWidth = 0;
    qreal BorderInternal = 0; // gap between the lines of a double border
    bool BorderLeft = false, BorderTop = false, BorderRight = false, BorderBottom = false;
    qreal BorderOffLeft = 0, BorderOffTop = 0, BorderOffRight = 0, BorderOffBottom = 0;
    TAlphaColor TabLeaderColor = 0;
};

enum class TRDFragKind : uint8_t {
    Text,     // a run of one text item on one line
    Tab,      // a tab item, its width fixed by the tab stops
    Picture,  // a picture item inline on the line
    HLine,    // a horizontal line item filling its line
    Marker,   // a list marker at the start of a paragraph
    Table,    // a table item; its cells are laid out in SubLayouts
    Object,   // any other non-text item: a box of its size
    Label,    // a label, field or note mark: its own text in its text style
    Box,      // a text box or sidenote; its document laid out in SubLayouts
    NoteRule, // the short rule above the notes area
    NoteText  // one note's text in the notes area (ItemNo: the note's place in that area)
};

struct TRDLayoutFrag
{
    QRectF Rect;        // the fragment's box: x, line top, advance, line height
    qreal Baseline = 0; // y of the baseline the fragment's text sits on
    int ItemNo = -1;
    int StartOffs = 0; // first offset shown (text: 1-based position of the first character)
    int EndOffs = 0;   // offset after the last character shown
    int StyleNo = -1;  // text style (text and tab fragments), -1 otherwise
    TRDFragKind Kind = TRDFragKind::Text;
    QChar Leader; // tab fragments: the leader character, or null
    // Justification: added after each space character of the fragment.
    float SpaceExtra = 0;
    // Text: the content's own box (for a picture: its drawn rectangle).
    QRectF ContentRect;
    int SubLayout = -1; // table, box and note fragments: index into TRDDocLayout::SubLayouts
    // Text: the start of the shaping chunk that holds StartOffs (0-based in the item's text).
    int ShapeFrom = 0;
    bool Rtl = false; // text drawn right to left: StartOffs at the right edge
};

struct TRDLayoutLine
{
    qreal Top = 0;
    qreal Height = 0;   // line height with the paragraph's line spacing
    qreal Baseline = 0; // absolute y of the line's baseline
    qreal Left = 0;     // x where the first fragment starts
    qreal Right = 0;    // x where the last fragment ends (trailing spaces included)
    int FirstFrag = 0;
    int FragCount = 0;
    int Para = 0;             // index into TRDDocLayout::Paras
    int StartPos = 0;         // character position in the paragraph where the line starts
    int EndPos = 0;           // ... and where it ends (exclusive)
    bool Unbreakable = false; // holds a picture, a rule or a table row: moves whole to the next page
    bool HeadingRow = false;  // a table's heading row, repeated on the pages the table goes on to
};

struct TRDLayoutPara
{
    int FirstItem = 0;
    int LastItem = 0;
    int ParaStyle = 0;
    int FirstLine = 0;
    int LineCount = 0;
    qreal Top = 0;    // top of the paragraph's box, after space before
    qreal Bottom = 0; // bottom of the paragraph's box, before space after
    qreal SpaceBefore = 0;
    qreal SpaceAfter = 0;
    qreal Left = 0;     // x of the paragraph's box (left indent)
    qreal Right = 0;    // x of its right edge (width less right indent)
    int TextLength = 0; // characters in the paragraph's position space
    bool PageBreakBefore = false;
    bool KeepWithNext = false;
    bool KeepLinesTogether = false;
    bool Rtl = false; // the paragraph's base direction is right to left
};

class TRDDocLayout
{
public:
    qreal Width = 0;        // the width laid out for
    qreal Height = 0;       // bottom of the last paragraph, space after included
    qreal ContentWidth = 0; // widest line (for no-wrap documents)
    std::vector<TRDLayoutPara> Paras;
    std::vector<TRDLayoutLine> Lines;
    std::vector<TRDLayoutFrag> Frags;
    // For every item: its paragraph and its first position in that paragraph's
    // position space (text: one position per UTF-16 unit; other items: one).
    std::vector<int> ItemPara;
    std::vector<int> ItemPos;
    std::vector<int> ItemLen;
    // Looks of the styles the layout uses. A finding uses a few of the shared
    // collection's many styles, so the looks are kept once each and found
    // through an index by style number (-1: unused).
    // Deques: a look handed out stays where it is while more are added.
    std::deque<TRDTextLook> TextLooks;
    std::vector<int> TextLookOf;
    std::deque<TRDParaLook> ParaLooks;
    std::vector<int> ParaLookOf;
    // The look of a style the layout uses; an empty look for any other number.
    const TRDTextLook& TextLook(int StyleNo) const;
    const TRDParaLook& ParaLook(int ParaNo) const;
    // Nested layouts (table cells, boxes, notes), owned here.
    std::vector<std::unique_ptr<TRDDocLayout>> SubLayouts;

    void Clear();
    bool Empty() const { return Lines.empty(); }
    // The first line whose bottom is below Y (the last line when none is).
    int LineAtY(qreal Y) const;
};
