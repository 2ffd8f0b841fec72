// Shaped text: what HarfBuzz (under QTextLayout) makes of a piece of text in a
// layout font, with the system's fallback fonts for characters the font lacks.
//
// Text is shaped in chunks: a word with its trailing spaces, and a word longer
// than KRDShapeChunkMax units in pieces of that length. Shaping never crosses
// a chunk's end, so the chunks of a text can be found from any chunk start,
// and the results are cached per font and chunk text.
#pragma once

#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

#include "platform/richdoc/layout/RDLayout.h"

class TRDLayoutFont;

constexpr int KRDShapeChunkMax = 64;

struct TRDShapedGlyph
{
    quint32 Glyph = 0;
    int Font = 0; // index into the program-wide table of shaping fonts
    int Unit = 0; // the first unit of the cluster the glyph belongs to
    float Dx = 0; // offset from the cluster's left edge
    float Dy = 0; // offset from the baseline (down)
};

// One shaped chunk. Advances are per UTF-16 unit, unscaled: a cluster's
// advance is shared by its grapheme starts, every other unit takes none.
struct TRDShapedChunk
{
    std::vector<float> Adv;
    std::vector<uint8_t> Stop;          // 1: a grapheme starts at the unit (a caret may stand before it)
    std::vector<TRDShapedGlyph> Glyphs; // sorted by Unit
    int MissingGlyphs = 0;              // glyphs no font on the system has
};

// The end of the chunk that starts at From in Text.
int RDShapeChunkEnd(QStringView Text, int From);

// The chunk shaped in Font (cached). Rtl: the chunk runs right to left.
std::shared_ptr<const TRDShapedChunk> RDShapeChunk(TRDLayoutFont& Font, QString Chunk, bool Rtl = false);

// A font of the shaping table, at its layout font's exact pixel size.
const QRawFont& RDShapeFont(int Index);

// Drops every cached shape (tests and memory pressure).
void RDClearShapeCache();
// How many shapes the cache holds.
int RDCachedShapeCount();

// Marks a layout pass on this thread for as long as it lives; nested ones belong to the outer
// pass. Shapes used by the running pass or the one before stay cached.
class TRDShapePass
{
public:
    TRDShapePass();
    ~TRDShapePass();
    TRDShapePass(const TRDShapePass&) = delete;
    TRDShapePass& operator=(const TRDShapePass&) = delete;
};

// Text as a look shows it: all caps, and a symbol font's private-use characters
// as their Unicode equals when the system lacks the font. Unit for unit.
QString RDDisplayText(const TRDTextLook& Look, QStringView Text);

// Walks the units From..To of a text in a look, chunk by chunk from ChunkFrom
// (a chunk start at or before From). Advance is the unit's advance with the
// look's scale and spacing, plus SpaceExtra after a space.
class TRDShapedWalk
{
public:
    TRDShapedWalk(const QString& Text, int ChunkFrom, int From, int To, const TRDTextLook& Look,
                  float SpaceExtra = 0, bool Rtl = false);
    TRDShapedWalk(QString&&, int, int, int, const TRDTextLook&, float = 0, bool = false) = delete;
    TRDShapedWalk(const QString&, int, int, int, TRDTextLook&&, float = 0, bool = false) = delete;

    // Steps to the next unit; false past the end.
    bool Next();
    int Index() const { return FIndex; }
    qreal Advance() const { return FAdvance; }
    // A caret may stand before this unit.
    bool IsStop() const;
    // The unit as shaped: in capitals for all caps, a symbol font's character as its Unicode equal.
    QChar ShapedUnit() const;
    // Glyphs of the cluster that starts at this unit.
    const TRDShapedGlyph* GlyphsBegin() const { return FGlyphBegin; }
    const TRDShapedGlyph* GlyphsEnd() const { return FGlyphEnd; }

private:
    void LoadChunk(int Start);

    const QString& FText;
    const TRDTextLook& FLook;
    int FTo;
    float FSpaceExtra;
    bool FRtl;
    int FChunkStart = 0, FChunkEnd = 0;
    std::shared_ptr<const TRDShapedChunk> FChunk;
    QString FShaped; // the chunk's text as shaped
    size_t FGlyph = 0;
    int FIndex = -1;
    qreal FAdvance = 0;
    const TRDShapedGlyph* FGlyphBegin = nullptr;
    const TRDShapedGlyph* FGlyphEnd = nullptr;
};

// The advance of a whole short text (a mark, a label) in a look.
qreal RDTextAdvance(const QString& Text, const TRDTextLook& Look);
