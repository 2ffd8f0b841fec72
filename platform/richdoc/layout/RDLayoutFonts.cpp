#include "platform/richdoc/layout/RDLayoutFonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMutex>

size_t qHash(const TRDFontKey& Key, size_t Seed)
{
    return qHashMulti(Seed, Key.Family, Key.PixelSize, Key.Bold, Key.Italic);
}

QString RDDefaultFontFamily()
{
    return QStringLiteral("Liberation Sans");
}

namespace {

QFont MakeFont(const QString& Family, const TRDFontKey& Key)
{
    QFont F(Family.isEmpty() ? RDDefaultFontFamily() : Family);
    // The pixel size only picks the face; measures are scaled to the exact size.
    F.setPixelSize(qMax(1, qRound(Key.PixelSize)));
    F.setBold(Key.Bold);
    F.setItalic(Key.Italic);
    F.setHintingPreference(QFont::PreferNoHinting);
    F.setKerning(true);
    return F;
}

QRawFont MakeRaw(const QString& Family, const TRDFontKey& Key)
{
    QRawFont Raw = QRawFont::fromFont(MakeFont(Family, Key));
    if (!Raw.isValid() && Family != RDDefaultFontFamily())
        return MakeRaw(RDDefaultFontFamily(), Key);
    Raw.setPixelSize(Key.PixelSize > 0 ? Key.PixelSize : 1);
    return Raw;
}

} // namespace

TRDLayoutFont::TRDLayoutFont(const TRDFontKey& Key)
    : FKey(Key), FDense(KDenseCount), FDenseKnown(KDenseCount, false)
{
    FRaw = MakeRaw(Key.Family, Key);
    FFallback = MakeRaw(QStringLiteral("DejaVu Sans"), Key);
    const TRDSymbolFontKind Symbol = RDGetSymbolFontKind(Key.Family);
    // The system's stand-in for a missing symbol font has letters where the
    // symbols should be.
    if (Symbol != TRDSymbolFontKind::rdsfkNone &&
        (RDGetSymbolFontKind(FRaw.familyName()) != Symbol || !FRaw.supportsCharacter(char32_t(0xF06C))))
        FMissingSymbol = Symbol;
    // Text of a missing symbol font is shown as the Unicode characters it stands for, which
    // the stand-in face may lack, and a symbol face gets no fallback: shape with a text face.
    const bool TextFace = FRaw.isValid() && FMissingSymbol == TRDSymbolFontKind::rdsfkNone;
    FShapeFont = MakeFont(TextFace ? Key.Family : RDDefaultFontFamily(), Key);
    FShapeScale = Key.PixelSize > 0 ? Key.PixelSize / qMax(1, qRound(Key.PixelSize)) : 1;
    if (FRaw.isValid()) {
        FAscent = FRaw.ascent();
        FDescent = FRaw.descent();
        FLeading = FRaw.leading();
        FUnderlinePos = FRaw.underlinePosition();
        FLineThickness = qMax<qreal>(FRaw.lineThickness(), Key.PixelSize / 16.0);
        FXHeight = FRaw.xHeight();
    } else {
        FAscent = Key.PixelSize * 0.9;
        FDescent = Key.PixelSize * 0.22;
        FUnderlinePos = Key.PixelSize * 0.1;
        FLineThickness = qMax<qreal>(1.0, Key.PixelSize / 16.0);
        FXHeight = Key.PixelSize * 0.5;
    }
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
    Info.Advance = float(FKey.PixelSize * 0.5);
    return Info;
}

const TRDGlyphInfo& TRDLayoutFont::Glyph(char32_t CodePoint)
{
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

namespace {

// The first family of the system with a face that has the character, known per script for the
// whole program (empty: none has it). Loading every face takes a quarter of a second, so it is
// done at most once for each script that needs it.
QString ScriptFamily(QChar::Script Script, char32_t CodePoint)
{
    static QMutex Lock;
    static QHash<int, QString> Known;
    QMutexLocker Locker(&Lock);
    auto It = Known.constFind(int(Script));
    if (It != Known.constEnd())
        return *It;
    QString Found;
    for (const QString& Family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(Family))
            continue;
        const QRawFont Raw = QRawFont::fromFont(QFont(Family));
        if (Raw.isValid() && Raw.supportsCharacter(CodePoint)) {
            Found = Family;
            break;
        }
    }
    Known.insert(int(Script), Found);
    return Found;
}

} // namespace

const QRawFont& TRDLayoutFont::ScriptFace(char32_t CodePoint)
{
    const QChar::Script Script = QChar::script(CodePoint);
    auto It = FScriptFaces.constFind(int(Script));
    if (It != FScriptFaces.constEnd())
        return *It;
    QRawFont Face;
    // Unassigned characters, marks and the characters every script shares have no face of
    // their own: Qt finds a face for them as for any text.
    if (Script > QChar::Script_Common) {
        const QString Family = ScriptFamily(Script, CodePoint);
        if (!Family.isEmpty()) {
            Face = QRawFont::fromFont(MakeFont(Family, FKey));
            if (Face.isValid() && Face.supportsCharacter(CodePoint))
                Face.setPixelSize(FKey.PixelSize > 0 ? FKey.PixelSize : 1);
            else
                Face = QRawFont();
        }
    }
    return *FScriptFaces.insert(int(Script), Face);
}

TRDLayoutFont* RDGetLayoutFont(const TRDFontKey& Key)
{
    // One cache per thread: a PDF is laid out on the pool while the window lays out its panels,
    // and a font fills in its glyphs as they are asked for.
    thread_local QHash<TRDFontKey, std::shared_ptr<TRDLayoutFont>> Cache;
    auto It = Cache.find(Key);
    if (It == Cache.end())
        It = Cache.insert(Key, std::make_shared<TRDLayoutFont>(Key));
    return It->get();
}

namespace {

struct TSymbolEqual
{
    uint8_t Code;
    char16_t Unicode;
};

// Dingbats a document uses as bullets and check marks, with the characters a
// word processor shows for them when the font is missing.
constexpr TSymbolEqual KWingdings[] = {
    {0x45, 0x261C}, {0x46, 0x261E}, {0x4A, 0x263A}, {0x4C, 0x2639}, {0x6C, 0x25CF}, {0x6D, 0x274D},
    {0x6E, 0x25A0}, {0x6F, 0x25A1}, {0x71, 0x2751}, {0x72, 0x2752}, {0x73, 0x2B27}, {0x74, 0x29EB},
    {0x75, 0x25C6}, {0x76, 0x2756}, {0x77, 0x2B25}, {0x9E, 0x00B7}, {0x9F, 0x2022}, {0xA1, 0x25CB},
    {0xA7, 0x25AA}, {0xA8, 0x25FB}, {0xAB, 0x2605}, {0xD8, 0x27A2}, {0xE8, 0x2794}, {0xFB, 0x2717},
    {0xFC, 0x2714}, {0xFD, 0x2612}, {0xFE, 0x2611},
};
constexpr TSymbolEqual KWingdings2[] = {{0x4F, 0x2717}, {0x50, 0x2714}, {0x53, 0x2612}, {0x54, 0x2611}};
constexpr TSymbolEqual KWebdings[] = {{0x61, 0x2713}, {0x72, 0x2715}, {0x3D, 0x25A0}};

template <size_t N>
char32_t FindEqual(const TSymbolEqual (&Table)[N], unsigned Code, char32_t Otherwise)
{
    for (const TSymbolEqual& E : Table)
        if (E.Code == Code)
            return E.Unicode;
    return Otherwise;
}

} // namespace

char32_t RDSymbolDisplayChar(TRDSymbolFontKind Kind, char32_t C)
{
    // Symbol text holds the font's codes as they are or moved to U+F0xx.
    if (C < 0x20 || (C > 0xFF && C < 0xF020) || C > 0xF0FF)
        return C;
    const unsigned Code = unsigned(C & 0xFF);
    switch (Kind) {
        case TRDSymbolFontKind::rdsfkSymbol: {
            const QString S =
                RDSymbolFontTextToUnicode(QString(QChar(char16_t(C))), QStringLiteral("Symbol"));
            const char32_t U = S.size() == 1 ? char32_t(S.at(0).unicode()) : C;
            return U >= 0xF000 ? C : U;
        }
        case TRDSymbolFontKind::rdsfkWingdings:
            return FindEqual(KWingdings, Code, C);
        case TRDSymbolFontKind::rdsfkWingdings2:
            return FindEqual(KWingdings2, Code, C);
        case TRDSymbolFontKind::rdsfkWebdings:
            return FindEqual(KWebdings, Code, C);
        default:
            return C;
    }
}
