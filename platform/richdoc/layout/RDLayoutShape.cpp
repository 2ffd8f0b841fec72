#include "platform/richdoc/layout/RDLayoutShape.h"

#include "platform/richdoc/layout/RDLayoutFonts.h"
#include "platform/richdoc/layout/RDLayoutMeasure.h"

#include <QGlyphRun>
#include <QHash>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <deque>

namespace {

// Shapes kept before the cache drops those that the last two layout passes did not use (a long
// document of few words stays far below; a paragraph of random text does not grow it forever).
// Beyond that the cache holds what two passes use, so that laying out a text with more distinct
// chunks than this (a finding with thousands of numbered notes) shapes each chunk once rather
// than every time it comes back.
constexpr int KMaxCachedChunks = 50000;

bool IsChunkSpace(QChar C)
{
    return C == u' ' || C == QChar(0x3000);
}

// A place where a chunk cut by length may end: not inside a surrogate pair,
// not before a combining mark (unless there is no other place).
bool CanCutBefore(QStringView Text, int P)
{
    if (P <= 0 || P >= Text.size())
        return true;
    const QChar C = Text.at(P);
    if (C.isLowSurrogate() && Text.at(P - 1).isHighSurrogate())
        return false;
    return !C.isMark() && C != QChar(0x200D) && Text.at(P - 1) != QChar(0x200D);
}

struct TShapeKey
{
    const TRDLayoutFont* Font = nullptr;
    bool Rtl = false;
    QString Text;
    bool operator==(const TShapeKey& O) const { return Font == O.Font && Rtl == O.Rtl && Text == O.Text; }
};

size_t qHash(const TShapeKey& Key, size_t Seed = 0)
{
    return qHashMulti(Seed, quintptr(Key.Font), Key.Rtl, Key.Text);
}

// The fonts glyphs are drawn in, each at the exact pixel size of the layout
// font that shaped them. A face is known by its font engine, not by its name:
// the engine the system falls back to for a script it has no font for may
// carry no family name at all.
struct TFontTable
{
    struct TKey
    {
        QRawFont Raw; // holds the engine, so its identity is never reused
        qreal PixelSize = 0;
        bool operator==(const TKey& O) const { return PixelSize == O.PixelSize && Raw == O.Raw; }
    };
    friend size_t qHash(const TKey& Key, size_t Seed = 0) { return qHashMulti(Seed, Key.Raw, Key.PixelSize); }

    std::vector<QRawFont> Fonts;
    QHash<TKey, int> Index;

    int Find(const QRawFont& Raw, qreal PixelSize)
    {
        TKey Key{Raw, PixelSize};
        auto It = Index.constFind(Key);
        if (It != Index.constEnd())
            return *It;
        QRawFont Sized = Raw;
        Sized.setPixelSize(PixelSize);
        Fonts.push_back(Sized);
        const int I = int(Fonts.size()) - 1;
        Index.insert(std::move(Key), I);
        return I;
    }
};

// Per thread, as the layout fonts are: a chunk's font numbers index the table of the thread that
// shaped it, which is also the one that draws it.
TFontTable& Fonts()
{
    thread_local TFontTable Table;
    return Table;
}

struct TCachedShape
{
    std::shared_ptr<const TRDShapedChunk> Chunk;
    quint64 Pass = 0; // the last layout pass that used it
};

// The shapes, and their keys in the order they are next looked at for dropping.
struct TShapeCache
{
    QHash<TShapeKey, TCachedShape> Shapes;
    std::deque<TShapeKey> Queue;
};

TShapeCache& Cache()
{
    thread_local TShapeCache C;
    return C;
}

// The layout pass running on this thread (counted from 1), and how deeply passes are nested.
thread_local quint64 GShapePass = 1;
thread_local int GShapePassDepth = 0;

// Old shapes are looked for a few at a time, as new ones are made: dropping them all at once
// froze the window for a tenth of a second each time a long list's cache filled up. Looking at
// more keys than are added walks the whole queue long before the cache could double.
constexpr int KKeysLookedAtPerShape = 2;

void DropSomeOldShapes(TShapeCache& C)
{
    for (int I = 0; I < KKeysLookedAtPerShape && !C.Queue.empty(); ++I) {
        TShapeKey Key = std::move(C.Queue.front());
        C.Queue.pop_front();
        const auto It = C.Shapes.find(Key);
        if (It == C.Shapes.end())
            continue;
        if (It->Pass + 1 < GShapePass)
            C.Shapes.erase(It);
        else
            C.Queue.push_back(std::move(Key)); // used by this pass or the last: looked at again later
    }
}

// A grapheme of the chunk as drawn: its left edge and width in the shaped line.
struct TGrapheme
{
    qreal Left = 0;
    qreal Width = 0;
    int Start = 0;
};

// A word of a right-to-left script is shaped as a right-to-left line, so that its spaces and
// punctuation stay on its side.
bool RunsRightToLeft(const QString& Text, bool Rtl)
{
    return Rtl || std::any_of(Text.begin(), Text.end(), [](QChar C) {
               return C.direction() == QChar::DirR || C.direction() == QChar::DirAL;
           });
}

// Qt hands back a placeholder face, which claims every character and draws each as a box, when it
// refuses every face of the system for a script.
bool IsPlaceholderFace(const QRawFont& Raw)
{
    return Raw.supportsCharacter(char32_t(0x0378)) && Raw.styleName().isEmpty();
}

std::shared_ptr<TRDShapedChunk> ShapeWith(TRDLayoutFont& Font, const QFont& With, const QString& Text,
                                          bool Rtl)
{
    auto Result = std::make_shared<TRDShapedChunk>();
    const int N = int(Text.size());
    Result->Adv.assign(size_t(N), 0.f);
    Result->Stop.assign(size_t(N), 0);
    if (N == 0)
        return Result;
    const qreal Scale = Font.ShapeScale();
    Rtl = RunsRightToLeft(Text, Rtl);
    QTextLayout Layout(Text, With);
    QTextOption Option;
    Option.setUseDesignMetrics(true);
    Option.setWrapMode(QTextOption::NoWrap);
    Option.setTextDirection(Rtl ? Qt::RightToLeft : Qt::LeftToRight);
    Layout.setTextOption(Option);
    Layout.beginLayout();
    QTextLine Line = Layout.createLine();
    if (!Line.isValid()) {
        Layout.endLayout();
        return Result;
    }
    Line.setLineWidth(0);
    Layout.endLayout();

    // Grapheme edges from the caret positions: a ligature's width is shared by
    // the graphemes it joins, a mark stays on its base.
    std::vector<TGrapheme> Graphemes;
    QTextBoundaryFinder Finder(QTextBoundaryFinder::Grapheme, Text);
    int Start = 0;
    qreal StartX = Line.cursorToX(0);
    for (qsizetype B = Finder.toNextBoundary(); B > 0; B = Finder.toNextBoundary()) {
        const qreal EndX = Line.cursorToX(int(B));
        TGrapheme G;
        G.Left = std::min(StartX, EndX);
        G.Width = std::abs(EndX - StartX);
        G.Start = Start;
        Graphemes.push_back(G);
        Result->Adv[size_t(Start)] = float(G.Width * Scale);
        Result->Stop[size_t(Start)] = 1;
        Start = int(B);
        StartX = EndX;
        if (B >= N)
            break;
    }
    std::vector<TGrapheme> ByX = Graphemes;
    std::stable_sort(ByX.begin(), ByX.end(),
                     [](const TGrapheme& A, const TGrapheme& B) { return A.Left < B.Left; });

    const qreal Baseline = Line.ascent();
    // A glyph no face has is drawn as the fallback face's missing-glyph box: some faces draw
    // nothing for it (Liberation Serif, the twin of Times New Roman), and the text would vanish.
    int BoxFontNo = -1;
    const QList<QGlyphRun> Runs = Layout.glyphRuns();
    for (const QGlyphRun& Run : Runs) {
        // A run without a usable face draws the layout font's missing-glyph box.
        const QRawFont RunFont = Run.rawFont();
        const bool Usable = RunFont.isValid() && !IsPlaceholderFace(RunFont);
        const int FontNo = Fonts().Find(Usable ? RunFont : Font.Raw(), Font.Key().PixelSize);
        const QList<quint32> Glyphs = Run.glyphIndexes();
        const QList<QPointF> Pos = Run.positions();
        for (qsizetype I = 0; I < Glyphs.size() && I < Pos.size(); ++I) {
            const qreal X = Pos[I].x();
            // The grapheme whose box holds the glyph's origin; a zero-width one
            // only when nothing wider does.
            auto It = std::upper_bound(ByX.begin(), ByX.end(), X + 0.01,
                                       [](qreal V, const TGrapheme& G) { return V < G.Left; });
            size_t K = It == ByX.begin() ? 0 : size_t(It - ByX.begin()) - 1;
            while (K > 0 && ByX[K].Width == 0 && ByX[K - 1].Left + ByX[K - 1].Width > X)
                --K;
            if (ByX.empty())
                break;
            TRDShapedGlyph G;
            G.Glyph = Usable ? Glyphs[I] : 0;
            G.Font = FontNo;
            if (G.Glyph == 0 && Font.FallbackRaw().isValid()) {
                if (BoxFontNo < 0)
                    BoxFontNo = Fonts().Find(Font.FallbackRaw(), Font.Key().PixelSize);
                G.Font = BoxFontNo;
            }
            G.Unit = ByX[K].Start;
            G.Dx = float((X - ByX[K].Left) * Scale);
            G.Dy = float((Pos[I].y() - Baseline) * Scale);
            if (G.Glyph == 0)
                ++Result->MissingGlyphs;
            Result->Glyphs.push_back(G);
        }
    }
    std::stable_sort(Result->Glyphs.begin(), Result->Glyphs.end(),
                     [](const TRDShapedGlyph& A, const TRDShapedGlyph& B) { return A.Unit < B.Unit; });
    return Result;
}

// One glyph of a chunk laid out without a shaper.
struct TPlainGlyph
{
    quint32 Glyph = 0;
    int Font = -1;
    qreal Advance = 0;
    QRectF Box; // the glyph's outline bounds
};

// The glyph of one character: the face's for its script and for marks, the layout font's for the
// characters every script shares (spaces, digits, punctuation) when it has them.
TPlainGlyph PlainGlyph(TRDLayoutFont& Font, const QRawFont& Face, int FaceNo, QChar::Script FaceScript,
                       char32_t CodePoint)
{
    TPlainGlyph G;
    const QChar::Script Script = QChar::script(CodePoint);
    const TRDGlyphInfo& Own = Font.Glyph(CodePoint);
    const bool Shared = Script != FaceScript && Script != QChar::Script_Inherited && Own.Glyph != 0;
    const qreal Size = Font.Key().PixelSize;
    if (!Shared && Face.supportsCharacter(CodePoint)) {
        const QList<quint32> Glyphs = Face.glyphIndexesForString(QString::fromUcs4(&CodePoint, 1));
        if (Glyphs.size() == 1 && Glyphs[0] != 0) {
            G.Glyph = Glyphs[0];
            G.Font = FaceNo;
            const QList<QPointF> Adv = Face.advancesForGlyphIndexes(Glyphs, QRawFont::UseDesignMetrics);
            G.Advance = Adv.isEmpty() ? 0 : Adv[0].x();
        }
    }
    if (G.Font < 0) {
        G.Glyph = Own.Glyph;
        G.Advance = Own.Advance;
        const bool Fallback = Own.Fallback || (Own.Glyph == 0 && Font.FallbackRaw().isValid());
        G.Font = Fonts().Find(Fallback ? Font.FallbackRaw() : Font.Raw(), Size);
    }
    G.Box = RDShapeFont(G.Font).boundingRect(G.Glyph);
    return G;
}

// Lays a chunk out in Face without a shaper, for a script whose faces Qt refuses: each character's
// glyph from the face's map (the others' as the layout font resolves them), its advance from the
// face, and a combining mark centred over its base, as shapers place a mark that a face gives no
// position for. A grapheme keeps its own glyphs, so a right-to-left word needs no reordering.
std::shared_ptr<TRDShapedChunk> LayOutInFace(TRDLayoutFont& Font, const QRawFont& Face,
                                             QChar::Script FaceScript, const QString& Text, bool Rtl)
{
    auto Result = std::make_shared<TRDShapedChunk>();
    const int N = int(Text.size());
    Result->Adv.assign(size_t(N), 0.f);
    Result->Stop.assign(size_t(N), 0);
    const int FaceNo = Fonts().Find(Face, Font.Key().PixelSize);
    QTextBoundaryFinder Finder(QTextBoundaryFinder::Grapheme, Text);
    int Start = 0;
    for (qsizetype B = Finder.toNextBoundary(); B > 0 && Start < N; B = Finder.toNextBoundary()) {
        Result->Stop[size_t(Start)] = 1;
        std::vector<TRDShapedGlyph> Cluster;
        std::vector<float> Mirror; // how far each glyph moves when its base runs from the right
        qreal Pen = 0;
        QRectF BaseBox;
        float BaseDx = 0, BaseAdvance = 0;
        for (int I = Start; I < int(B);) {
            char32_t U = Text.at(I).unicode();
            const int Units =
                Text.at(I).isHighSurrogate() && I + 1 < int(B) && Text.at(I + 1).isLowSurrogate() ? 2 : 1;
            if (Units == 2)
                U = QChar::surrogateToUcs4(Text.at(I), Text.at(I + 1));
            I += Units;
            const TPlainGlyph P = PlainGlyph(Font, Face, FaceNo, FaceScript, U);
            TRDShapedGlyph G;
            G.Glyph = P.Glyph;
            G.Font = P.Font;
            G.Unit = Start;
            const QChar::Category Cat = QChar::category(U);
            const bool Mark =
                (Cat == QChar::Mark_NonSpacing || Cat == QChar::Mark_Enclosing) && !Cluster.empty();
            if (Mark) {
                G.Dx = float(BaseDx + BaseBox.center().x() - P.Box.center().x());
            } else {
                G.Dx = float(Pen);
                BaseDx = G.Dx;
                BaseAdvance = float(P.Advance);
                BaseBox = P.Box;
                Pen += P.Advance;
            }
            Mirror.push_back(-2 * BaseDx - BaseAdvance);
            if (G.Glyph == 0)
                ++Result->MissingGlyphs;
            Cluster.push_back(G);
        }
        // Several spacing glyphs in one grapheme of right-to-left text run from its right edge.
        if (Rtl)
            for (size_t K = 0; K < Cluster.size(); ++K)
                Cluster[K].Dx += float(Pen) + Mirror[K];
        Result->Adv[size_t(Start)] = float(Pen);
        Result->Glyphs.insert(Result->Glyphs.end(), Cluster.begin(), Cluster.end());
        Start = int(B);
    }
    return Result;
}

// A chunk Qt left with missing glyphs, laid out in a face of the script of the first one when the
// system has such a face and it shows more of the chunk.
std::shared_ptr<TRDShapedChunk> LaidOutInScriptFace(TRDLayoutFont& Font, const QString& Text, bool Rtl,
                                                    std::shared_ptr<TRDShapedChunk> Shaped)
{
    for (const TRDShapedGlyph& G : Shaped->Glyphs) {
        if (G.Glyph != 0)
            continue;
        const QChar C = Text.at(G.Unit);
        const bool Pair =
            C.isHighSurrogate() && G.Unit + 1 < Text.size() && Text.at(G.Unit + 1).isLowSurrogate();
        const char32_t U = Pair ? QChar::surrogateToUcs4(C, Text.at(G.Unit + 1)) : C.unicode();
        const QChar::Script Script = QChar::script(U);
        const QRawFont& Face = Font.ScriptFace(U);
        if (!Face.isValid())
            continue;
        std::shared_ptr<TRDShapedChunk> Plain =
            LayOutInFace(Font, Face, Script, Text, RunsRightToLeft(Text, Rtl));
        return Plain->MissingGlyphs < Shaped->MissingGlyphs ? Plain : Shaped;
    }
    return Shaped;
}

std::shared_ptr<TRDShapedChunk> Shape(TRDLayoutFont& Font, const QString& Text, bool Rtl)
{
    std::shared_ptr<TRDShapedChunk> Result = ShapeWith(Font, Font.ShapeFont(), Text, Rtl);
    // A script that the faces have only upright (Arabic in DejaVu Sans) comes out as missing
    // glyphs when italic: such a chunk is shown upright, as word processors show it.
    if (Result->MissingGlyphs > 0 && Font.ShapeFont().italic()) {
        QFont Upright = Font.ShapeFont();
        Upright.setItalic(false);
        std::shared_ptr<TRDShapedChunk> Again = ShapeWith(Font, Upright, Text, Rtl);
        if (Again->MissingGlyphs < Result->MissingGlyphs)
            Result = std::move(Again);
    }
    if (Result->MissingGlyphs > 0)
        return LaidOutInScriptFace(Font, Text, Rtl, std::move(Result));
    return Result;
}

} // namespace

int RDShapeChunkEnd(QStringView Text, int From)
{
    const int N = int(Text.size());
    const int Cap = std::min(N, From + KRDShapeChunkMax);
    int P = From;
    // A word that changes direction is shaped in one piece per direction.
    int Strong = -1;
    while (P < Cap && !IsChunkSpace(Text.at(P))) {
        const QChar::Direction D = Text.at(P).direction();
        const int Dir = D == QChar::DirL ? 0 : (D == QChar::DirR || D == QChar::DirAL) ? 1 : -1;
        if (Dir >= 0 && Strong >= 0 && Dir != Strong)
            return P;
        if (Dir >= 0)
            Strong = Dir;
        ++P;
    }
    while (P < Cap && IsChunkSpace(Text.at(P)))
        ++P;
    if (P < Cap || P == N)
        return P;
    // Cut by length: step back to a place that splits no character.
    for (int Q = P; Q > From + KRDShapeChunkMax / 2; --Q)
        if (CanCutBefore(Text, Q))
            return Q;
    return (Text.at(P).isLowSurrogate() && Text.at(P - 1).isHighSurrogate() && P - 1 > From) ? P - 1 : P;
}

std::shared_ptr<const TRDShapedChunk> RDShapeChunk(TRDLayoutFont& Font, QString Chunk, bool Rtl)
{
    TShapeCache& C = Cache();
    TShapeKey Key{&Font, Rtl, std::move(Chunk)};
    auto It = C.Shapes.find(Key);
    if (It != C.Shapes.end()) {
        It->Pass = GShapePass;
        return It->Chunk;
    }
    if (C.Shapes.size() >= KMaxCachedChunks)
        DropSomeOldShapes(C);
    std::shared_ptr<const TRDShapedChunk> Result = Shape(Font, Key.Text, Rtl);
    C.Queue.push_back(Key);
    C.Shapes.insert(std::move(Key), TCachedShape{Result, GShapePass});
    return Result;
}

const QRawFont& RDShapeFont(int Index)
{
    static const QRawFont KNone;
    const auto& F = Fonts().Fonts;
    return Index >= 0 && Index < int(F.size()) ? F[size_t(Index)] : KNone;
}

void RDClearShapeCache()
{
    TShapeCache& C = Cache();
    C.Shapes.clear();
    C.Queue.clear();
}

int RDCachedShapeCount()
{
    return int(Cache().Shapes.size());
}

TRDShapePass::TRDShapePass()
{
    if (GShapePassDepth++ == 0)
        ++GShapePass;
}

TRDShapePass::~TRDShapePass()
{
    --GShapePassDepth;
}

namespace {

bool IsSymbolArea(QChar C)
{
    return C.unicode() >= 0xF020 && C.unicode() <= 0xF0FF;
}

} // namespace

QString RDDisplayText(const TRDTextLook& Look, QStringView Text)
{
    TRDSymbolFontKind Symbol = Look.Font ? Look.Font->MissingSymbolFont() : TRDSymbolFontKind::rdsfkNone;
    // Text read from a symbol font keeps the font's codes at U+F0xx in a plain
    // font; what Symbol has equals for is mapped while reading, so the rest
    // is almost always Wingdings.
    if (Symbol == TRDSymbolFontKind::rdsfkNone && std::any_of(Text.begin(), Text.end(), IsSymbolArea))
        Symbol = TRDSymbolFontKind::rdsfkWingdings;
    if (!Look.AllCaps && Symbol == TRDSymbolFontKind::rdsfkNone)
        return Text.toString();
    QString S = Text.toString();
    for (int I = 0; I < S.size(); ++I) {
        const QChar C = S.at(I);
        if (C.isSurrogate()) {
            if (C.isHighSurrogate() && I + 1 < S.size() && S.at(I + 1).isLowSurrogate()) {
                const char32_t U = RDDisplayChar(Look, QChar::surrogateToUcs4(C, S.at(I + 1)));
                if (U >= 0x10000) {
                    S[I] = QChar::highSurrogate(U);
                    S[I + 1] = QChar::lowSurrogate(U);
                }
                ++I;
            }
            continue;
        }
        char32_t U = RDDisplayChar(Look, C.unicode());
        const bool Missing = Look.Font && Look.Font->MissingSymbolFont() != TRDSymbolFontKind::rdsfkNone;
        if (Symbol != TRDSymbolFontKind::rdsfkNone && (Missing || IsSymbolArea(C)))
            U = RDSymbolDisplayChar(Symbol, U);
        if (U < 0x10000)
            S[I] = QChar(char16_t(U));
    }
    return S;
}

// ------------------------------------------------------------------ the walk

TRDShapedWalk::TRDShapedWalk(const QString& Text, int ChunkFrom, int From, int To, const TRDTextLook& Look,
                             float SpaceExtra, bool Rtl)
    : FText(Text), FLook(Look), FTo(std::min<int>(To, int(Text.size()))), FSpaceExtra(SpaceExtra), FRtl(Rtl)
{
    ChunkFrom = std::clamp(ChunkFrom, 0, std::max(From, 0));
    FIndex = From - 1;
    FChunkStart = FChunkEnd = ChunkFrom;
    // Step over the chunks that end before From.
    while (FChunkEnd <= From && FChunkEnd < FTo)
        LoadChunk(FChunkEnd);
}

void TRDShapedWalk::LoadChunk(int Start)
{
    FChunkStart = Start;
    FChunkEnd = RDShapeChunkEnd(FText, Start);
    FGlyph = 0;
    if (!FLook.Font) {
        FChunk.reset();
        return;
    }
    const QStringView Raw = QStringView(FText).mid(FChunkStart, FChunkEnd - FChunkStart);
    FShaped = RDDisplayText(FLook, Raw);
    FChunk = RDShapeChunk(*FLook.Font, FShaped, FRtl);
}

QChar TRDShapedWalk::ShapedUnit() const
{
    const int Rel = FIndex - FChunkStart;
    return FChunk && Rel >= 0 && Rel < FShaped.size() ? FShaped.at(Rel) : FText.at(FIndex);
}

bool TRDShapedWalk::IsStop() const
{
    return FChunk && FIndex >= FChunkStart && FChunk->Stop[size_t(FIndex - FChunkStart)] != 0;
}

bool TRDShapedWalk::Next()
{
    ++FIndex;
    if (FIndex >= FTo || FIndex < 0)
        return false;
    if (FIndex >= FChunkEnd)
        LoadChunk(FChunkEnd);
    FGlyphBegin = FGlyphEnd = nullptr;
    FAdvance = 0;
    if (!FChunk)
        return true;
    const int Rel = FIndex - FChunkStart;
    const auto& G = FChunk->Glyphs;
    while (FGlyph < G.size() && G[FGlyph].Unit < Rel)
        ++FGlyph;
    size_t End = FGlyph;
    while (End < G.size() && G[End].Unit == Rel)
        ++End;
    FGlyphBegin = G.data() + FGlyph;
    FGlyphEnd = G.data() + End;
    FGlyph = End;
    if (FChunk->Stop[size_t(Rel)]) {
        FAdvance = FChunk->Adv[size_t(Rel)] * FLook.Scale + FLook.Spacing;
        if (FText.at(FIndex) == u' ')
            FAdvance += FSpaceExtra;
    }
    return true;
}

qreal RDTextAdvance(const QString& Text, const TRDTextLook& Look)
{
    qreal W = 0;
    for (TRDShapedWalk Walk(Text, 0, 0, int(Text.size()), Look); Walk.Next();)
        W += Walk.Advance();
    return W;
}
