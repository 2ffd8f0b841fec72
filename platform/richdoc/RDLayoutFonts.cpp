/*
 * Builds the measuring fonts the layout uses and caches them per font key. Each TRDLayoutFont
 * keeps a raw font for the requested family and a second raw font from a fixed fallback family,
 * and it caches a glyph index and advance for each code point it is asked about. RDGetLayoutFont
 * keeps one instance per key in a function-local static cache that nothing shown ever empties, so
 * every caller asking for the same key gets the same object. When no raw font can be made, the
 * metrics are estimated as fractions of the pixel size.
 */
#include "platform/richdoc/RDLayoutFonts.h"

#include <QFont>
#include <QFontInfo>

size_t qHash(const TRDFontKey& Key, size_t Seed)
{
    // The hash mixes all four key fields, so keys that differ only in bold or italic land in
    // different cache slots.
    return qHashMulti(Seed, Key.Family, Key.PixelSize, Key.Bold, Key.Italic);
}

QString RDDefaultFontFamily()
{
    return QStringLiteral("Liberation Sans");
}

namespace {

// Retries once with the default family when the requested family gives no valid raw font. The
// default family is not retried, so the recursion goes at most one level deep and may still return
// an invalid font.
QRawFont MakeRaw(const QString& Family, const TRDFontKey& Key)
{
    QFont F(Family.isEmpty() ? RDDefaultFontFamily() : Family);
    // The pixel size only picks the face; the raw font is scaled exactly below.
    F.setPixelSize(qMax(1, qRound(Key.PixelSize)));
    F.setBold(Key.Bold);
    F.setItalic(Key.Italic);
    F.setHintingPreference(QFont::PreferNoHinting);
    QRawFont Raw = QRawFont::fromFont(F);
    if (!Raw.isValid() && Family != RDDefaultFontFamily())
        return MakeRaw(RDDefaultFontFamily(), Key);
    // The raw font is set to the exact fractional size (13.33 stays 13.33, while the face was
    // picked at 13), and a size of zero or below becomes 1.
    Raw.setPixelSize(Key.PixelSize > 0 ? Key.PixelSize : 1);
    return Raw;
}

} // namespace

TRDLayoutFont::TRDLayoutFont(const TRDFontKey& Key)
    : FKey(Key), FDense(KDenseCount), FDenseKnown(KDenseCount, false)
{
    FRaw = MakeRaw(Key.Family, Key);
    FFallback = MakeRaw(QStringLiteral("DejaVu Sans"), Key);
    if (FRaw.isValid()) {
        FAscent = FRaw.ascent();
        FDescent = FRaw.descent();
        FLeading = FRaw.leading();
        FUnderlinePos = FRaw.underlinePosition();
        // The line is at least a sixteenth of the pixel size: 32 px gives at least 2.
        FLineThickness = qMax<qreal>(FRaw.lineThickness(), Key.PixelSize / 16.0);
        FXHeight = FRaw.xHeight();
    } else {
        // These estimates are used only when not even the default family gave a valid font.
        FAscent = Key.PixelSize * 0.9;
        FDescent = Key.PixelSize * 0.22;
        FUnderlinePos = Key.PixelSize * 0.1;
        FLineThickness = qMax<qreal>(1.0, Key.PixelSize / 16.0);
        FXHeight = Key.PixelSize * 0.5;
    }
    // A non-positive underline position from the font is replaced, so underlines always sit below
    // the baseline.
    if (FUnderlinePos <= 0)
        FUnderlinePos = Key.PixelSize * 0.1;
}

TRDGlyphInfo TRDLayoutFont::Resolve(char32_t CodePoint) const
{
    TRDGlyphInfo Info;
    const QString S = QString::fromUcs4(&CodePoint, 1);
    auto Lookup = [&](const QRawFont& Raw, bool IsFallback) {
        if (!Raw.isValid())
            return false;
        const QList<quint32> Glyphs = Raw.glyphIndexesForString(S);
        // Glyph 0 is the font's missing glyph, and a code point that maps to anything but one
        // glyph is treated as not shown by this font.
        if (Glyphs.size() != 1 || Glyphs[0] == 0)
            return false;
        const QList<QPointF> Adv = Raw.advancesForGlyphIndexes(Glyphs, QRawFont::UseDesignMetrics);
        Info.Glyph = Glyphs[0];
        Info.Advance = Adv.isEmpty() ? 0.f : float(Adv[0].x());
        Info.Fallback = IsFallback;
        return true;
    };
    if (Lookup(FRaw, false) || Lookup(FFallback, true))
        return Info;
    // Nothing shows the character: draw the main font's missing-glyph box.
    Info.Glyph = 0;
    // Half the pixel size wide: a 20 px font advances 10 px past a character it cannot show.
    Info.Advance = float(FKey.PixelSize * 0.5);
    return Info;
}

const TRDGlyphInfo& TRDLayoutFont::Glyph(char32_t CodePoint)
{
    // Code points below KDenseCount use flat vectors indexed directly, and the rest use a hash.
    // Either way each code point is resolved only once per font.
    if (CodePoint < KDenseCount) {
        if (!FDenseKnown[CodePoint]) {
            FDense[CodePoint] = Resolve(CodePoint);
            FDenseKnown[CodePoint] = true;
        }
        return FDense[CodePoint];
    }
    auto It = FSparse.find(CodePoint);
    if (It == FSparse.end())
        It = FSparse.insert(CodePoint, Resolve(CodePoint));
    return *It;
}

TRDLayoutFont* RDGetLayoutFont(const TRDFontKey& Key)
{
    // Fonts are owned by the cache for the life of the process, so the raw pointers handed out do
    // not dangle.
    static QHash<TRDFontKey, std::shared_ptr<TRDLayoutFont>> Cache;
    auto It = Cache.find(Key);
    if (It == Cache.end())
        It = Cache.insert(Key, std::make_shared<TRDLayoutFont>(Key));
    return It->get();
}
