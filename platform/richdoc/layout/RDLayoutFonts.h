// Fonts as the layout measures and draws them: one resolved font per family,
// pixel size and face, shared by every layout of the program (main thread only).
//
// Text is measured glyph by glyph with design metrics and drawn as glyph runs at
// exactly the measured positions. That keeps a line the same width on screen, in
// an image and on a PDF page, whatever the device's resolution or hinting.
#pragma once

#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QString>
#include <memory>
#include <vector>

#include "platform/richdoc/model/RDUtils.h"

struct TRDFontKey
{
    QString Family;
    qreal PixelSize = 0;
    bool Bold = false;
    bool Italic = false;
    bool operator==(const TRDFontKey& O) const
    {
        return PixelSize == O.PixelSize && Bold == O.Bold && Italic == O.Italic && Family == O.Family;
    }
};
size_t qHash(const TRDFontKey& Key, size_t Seed = 0);

// One character as laid out: the glyph that shows it, its advance, and whether
// the glyph comes from the fallback font.
struct TRDGlyphInfo
{
    quint32 Glyph = 0;
    float Advance = 0;
    bool Fallback = false;
};

class TRDLayoutFont
{
public:
    explicit TRDLayoutFont(const TRDFontKey& Key);

    const TRDFontKey& Key() const { return FKey; }
    qreal Ascent() const { return FAscent; }
    qreal Descent() const { return FDescent; }
    qreal Leading() const { return FLeading; }
    qreal UnderlinePosition() const { return FUnderlinePos; }
    qreal LineThickness() const { return FLineThickness; }
    qreal XHeight() const { return FXHeight; }
    const QRawFont& Raw() const { return FRaw; }
    const QRawFont& FallbackRaw() const { return FFallback; }
    // The font text is shaped in (whole pixels; ShapeScale brings its results
    // to the exact size).
    const QFont& ShapeFont() const { return FShapeFont; }
    qreal ShapeScale() const { return FShapeScale; }
    // A symbol font the system lacks: its private-use characters are shown as
    // their Unicode equals (see RDSymbolDisplayChar).
    TRDSymbolFontKind MissingSymbolFont() const { return FMissingSymbol; }

    // UTF-16 code unit or a whole code point (surrogate pairs are looked up whole).
    const TRDGlyphInfo& Glyph(char32_t CodePoint);
    float Advance(char32_t CodePoint) { return Glyph(CodePoint).Advance; }

    // A face of the system that has the character's script, at this font's exact size, weight
    // and slant; invalid when the character belongs to no one script or no face has it. For text
    // that Qt shapes in no face: Qt 6.4 refuses every face for a script it thinks needs OpenType
    // unless the face substitutes glyphs for it (Noto Sans Thaana only positions its marks).
    const QRawFont& ScriptFace(char32_t CodePoint);

private:
    TRDGlyphInfo Resolve(char32_t CodePoint) const;

    TRDFontKey FKey;
    QRawFont FRaw;
    QRawFont FFallback;
    QFont FShapeFont;
    qreal FShapeScale = 1;
    TRDSymbolFontKind FMissingSymbol = TRDSymbolFontKind::rdsfkNone;
    qreal FAscent = 0, FDescent = 0, FLeading = 0, FUnderlinePos = 0, FLineThickness = 1, FXHeight = 0;
    // Latin, Greek and Cyrillic in a table, the rest in a hash.
    static constexpr char32_t KDenseCount = 0x500;
    std::vector<TRDGlyphInfo> FDense;
    std::vector<bool> FDenseKnown;
    QHash<char32_t, TRDGlyphInfo> FSparse;
    QHash<int, QRawFont> FScriptFaces; // by QChar::Script
};

// The program-wide cache. Fonts are never freed while the program runs: a
// document uses a handful of them.
TRDLayoutFont* RDGetLayoutFont(const TRDFontKey& Key);
// What a symbol font's character (0x20..0xFF or U+F020..U+F0FF, as Windows
// stores symbol text) stands for in Unicode; the character itself when it has no equal.
char32_t RDSymbolDisplayChar(TRDSymbolFontKind Kind, char32_t C);
// Family used when a style names a font this machine does not have.
QString RDDefaultFontFamily();
