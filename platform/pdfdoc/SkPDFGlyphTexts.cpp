#include "platform/pdfdoc/SkPDFGlyphTexts.h"

#include "platform/pdfdoc/SkPDFImages.h"

#include <QGlyphRun>
#include <algorithm>
#include <utility>

namespace {

// A text longer than this for one glyph is no ligature but a mistake; the glyph keeps the
// writer's text.
constexpr qsizetype KMaxGlyphText = 32;
// The most mappings one bfchar block of a CMap may hold.
constexpr int KMaxCMapBlock = 100;
// A glyph number past this is in no font.
constexpr quint32 KMaxGlyph = 0xFFFF;
// The most clusters a group of glyphs that reads rightly may join: a glyph strays no further.
constexpr int KMaxGroupClusters = 8;

// A private-use character (a symbol font's code) or a control character tells a reader nothing.
bool UsableText(QStringView Text)
{
    return !Text.isEmpty() && Text.size() <= KMaxGlyphText &&
           std::none_of(Text.begin(), Text.end(), [](QChar C) {
               return C.unicode() < 0x20 || (C.unicode() >= 0xE000 && C.unicode() <= 0xF8FF);
           });
}

// The glyph the font maps the character Char (one code point) to; 0 for none.
quint32 CharGlyph(const QRawFont& Raw, QStringView Char)
{
    quint32 Glyphs[2] = {0, 0};
    int Count = 2;
    if (Char.isEmpty() || Char.size() > 2 ||
        !Raw.glyphIndexesForChars(Char.data(), int(Char.size()), Glyphs, &Count) || Count != 1)
        return 0;
    return Glyphs[0];
}

qsizetype CharLength(QStringView Text, qsizetype At)
{
    return Text.at(At).isHighSurrogate() && At + 1 < Text.size() && Text.at(At + 1).isLowSurrogate() ? 2 : 1;
}

// The font's PostScript name (name 6 of its naming table), as the writer names the font; empty
// when the font has none.
QByteArray PostScriptName(const QRawFont& Raw)
{
    const QByteArray T = Raw.fontTable("name");
    auto U16 = [&T](qsizetype At) {
        return At >= 0 && At + 2 <= T.size() ? (uchar(T[At]) << 8) | uchar(T[At + 1]) : -1;
    };
    const int Count = U16(2);
    const int Strings = U16(4);
    for (int I = 0; I < Count && Strings >= 0; ++I) {
        const qsizetype Record = 6 + 12 * qsizetype(I);
        const int Platform = U16(Record);
        const int Length = U16(Record + 8);
        const int Offset = U16(Record + 10);
        if (U16(Record + 6) != 6 || Length < 0 || Offset < 0 || Strings + Offset + Length > T.size())
            continue;
        const QByteArrayView Bytes = QByteArrayView(T).sliced(Strings + Offset, Length);
        if (Platform == 1)
            return Bytes.toByteArray();
        QByteArray Name; // UTF-16 big-endian; PostScript names are ASCII
        for (qsizetype B = 1; B < Bytes.size(); B += 2)
            Name += Bytes[B];
        return Name;
    }
    return {};
}

// Names compared as the writer may spell them (it leaves out or replaces spaces).
QByteArray NameKey(QByteArrayView Name)
{
    QByteArray Key;
    for (char C : Name)
        if ((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9'))
            Key += C;
    return Key;
}

QString FromHex(QByteArrayView Hex)
{
    QString Text;
    for (qsizetype I = 0; I + 4 <= Hex.size(); I += 4) {
        bool Ok = false;
        const ushort Unit = Hex.sliced(I, 4).toUShort(&Ok, 16);
        if (!Ok)
            return {};
        Text += QChar(Unit);
    }
    return Text;
}

QByteArray ToHex(const QString& Text)
{
    QByteArray Hex;
    for (QChar C : Text)
        Hex += QByteArray::number(C.unicode(), 16).toUpper().rightJustified(4, '0');
    return Hex;
}

// The number in Bytes at At, up to the first byte that is no digit; -1 for none.
qint64 NumberFrom(QByteArrayView Bytes, qsizetype At)
{
    qsizetype End = At;
    while (End < Bytes.size() && Bytes[End] >= '0' && Bytes[End] <= '9' && End - At < 18)
        ++End;
    return End > At ? Bytes.sliced(At, End - At).toLongLong() : -1;
}

// Where the writer's objects are in Tail, by its cross-reference table: object number ->
// [start, end) in Tail. Objects before Tail are left out. Empty when the table is not there.
std::map<int, std::pair<qsizetype, qsizetype>> TailObjects(const QByteArray& Tail, qint64 WriterStart)
{
    std::map<int, std::pair<qsizetype, qsizetype>> Objects;
    const qsizetype StartXref = Tail.lastIndexOf("startxref\n");
    const qint64 Xref = StartXref < 0 ? -1 : NumberFrom(Tail, StartXref + 10);
    const qint64 Table = Xref - WriterStart;
    if (Xref < 0 || Table < 0 || Table >= StartXref ||
        !QByteArrayView(Tail).sliced(Table).startsWith("xref\n"))
        return {};
    std::vector<std::pair<qsizetype, int>> Starts; // in Tail, with the object's number
    qsizetype At = Table + 5;
    while (At < StartXref && !QByteArrayView(Tail).sliced(At).startsWith("trailer")) {
        const qint64 First = NumberFrom(Tail, At);
        const qsizetype Space = Tail.indexOf(' ', At);
        const qint64 Count = Space < 0 ? -1 : NumberFrom(Tail, Space + 1);
        const qsizetype LineEnd = Tail.indexOf('\n', At);
        if (First < 0 || Count < 0 || LineEnd < 0 || LineEnd + 1 + Count * 20 > StartXref)
            return {};
        At = LineEnd + 1;
        for (qint64 I = 0; I < Count; ++I, At += 20) {
            const qint64 Offset = NumberFrom(Tail, At) - WriterStart;
            if (Tail[At + 17] == 'n' && Offset >= 0 && Offset < Table)
                Starts.emplace_back(qsizetype(Offset), int(First + I));
        }
    }
    std::sort(Starts.begin(), Starts.end());
    for (size_t I = 0; I < Starts.size(); ++I)
        Objects[Starts[I].second] = {Starts[I].first,
                                     I + 1 < Starts.size() ? Starts[I + 1].first : qsizetype(Table)};
    return Objects;
}

// The value after Key ("/BaseFont /", "/ToUnicode ") in a dictionary.
QByteArrayView ValueAfter(QByteArrayView Dict, QByteArrayView Key)
{
    const qsizetype At = Dict.indexOf(Key);
    if (At < 0)
        return {};
    qsizetype End = At + Key.size();
    while (End < Dict.size() && !QByteArrayView(" \n\r/>[]").contains(Dict[End]))
        ++End;
    return Dict.sliced(At + Key.size(), End - At - Key.size());
}

} // namespace

// A font of the writer, found in its last bytes.
struct TSkPDFGlyphTexts::TFont
{
    QByteArray BaseFont;
    int MapObject = 0;
    std::pair<qsizetype, qsizetype> Map; // the map object in Tail
    std::map<int, QString> Texts;        // the writer's map
};

void TSkPDFGlyphTexts::Note(const QGlyphRun& Run, const QList<QStringView>& Texts, const QList<int>& Clusters)
{
    const QList<quint32> Glyphs = Run.glyphIndexes();
    // The writer draws as many glyphs as the run has positions for.
    const qsizetype Count = std::min(Glyphs.size(), Run.positions().size());
    // Text in a script no font on the machine has is shaped with Qt's box engine, which has no
    // font definition (its pixel size stays unset) and no family to ask for: the writer draws its
    // boxes as outlines, so there is no font of the PDF to note them in.
    if (Count == 0 || Run.rawFont().pixelSize() < 0)
        return;
    const int Ordinal = FPageRunCount++;
    const int FaceNo = FaceOf(Run.rawFont());
    TFace& Face = FFaces[size_t(FaceNo)];
    // Numbered in the order drawn, as the writer numbers them.
    std::vector<quint32> Slots(static_cast<size_t>(Count));
    for (qsizetype I = 0; I < Count; ++I)
        Slots[size_t(I)] = quint32(SlotOf(Face, Glyphs[I]));
    if (Clusters.size() < Count)
        return;
    auto Known = [&](qsizetype At) { return Clusters[At] >= 0 && Clusters[At] < Texts.size(); };
    auto ClusterEnd = [&](qsizetype At) {
        qsizetype End = At + 1;
        while (End < Count && Clusters[End] == Clusters[At])
            ++End;
        return End;
    };
    std::vector<TSpan> Spans;
    std::vector<QString> Parts;
    for (qsizetype From = 0; From < Count;) {
        const qsizetype FirstTo = ClusterEnd(From);
        if (!Known(From)) {
            From = FirstTo;
            continue;
        }
        const QStringView First = Texts[Clusters[From]];
        // Most glyphs read as they did before.
        if (const TSlot& S = Face.Slots[Slots[size_t(From)]];
            FirstTo - From == 1 && (S.Own || S.Fixed) && S.Text == First) {
            From = FirstTo;
            continue;
        }
        // The shaping may give a glyph to the cluster beside its letters' own (a mark standing
        // past its base): a group of clusters can read rightly where each alone does not.
        QString Text;
        qsizetype To = From;
        bool Read = false;
        for (int N = 0; N < KMaxGroupClusters && To < Count && Known(To); ++N) {
            if (N > 0 && Clusters[To] != Clusters[To - 1] + 1)
                break;
            Text += Texts[Clusters[To]];
            To = ClusterEnd(To);
            if (Propose(Face, Slots, From, To, Text, Parts)) {
                for (qsizetype K = From; K < To; ++K) {
                    TSlot& S = Face.Slots[Slots[size_t(K)]];
                    NoteText(Face, int(Slots[size_t(K)]), Parts[size_t(K - From)]);
                    S.Fixed = true;
                }
                Read = true;
                break;
            }
        }
        if (!Read) {
            NoteOwn(Face, Slots, From, FirstTo, First);
            Spans.push_back(TSpan{From, FirstTo, First.toString()});
            To = FirstTo;
        }
        From = To;
    }
    if (!Spans.empty())
        FPageRuns.push_back(TPageRun{Ordinal, FaceNo, std::move(Slots), std::move(Spans)});
}

int TSkPDFGlyphTexts::FaceOf(const QRawFont& Raw)
{
    if (const auto It = FFaceByFont.constFind(Raw); It != FFaceByFont.cend())
        return *It;
    // The writer keeps one subset of a font file for all its sizes.
    const QByteArray Key =
        Raw.familyName().toUtf8() + '\0' + Raw.styleName().toUtf8() + '\0' + Raw.fontTable("head");
    int Face = FFaceByKey.value(Key, -1);
    if (Face < 0) {
        Face = int(FFaces.size());
        FFaces.push_back(TFace{Raw, PostScriptName(Raw), {TSlot{}}, {}});
        FFaceByKey.insert(Key, Face);
    }
    FFaceByFont.insert(Raw, Face);
    return Face;
}

int TSkPDFGlyphTexts::SlotOf(TFace& Face, quint32 Glyph)
{
    if (Glyph == 0 || Glyph > KMaxGlyph)
        return 0;
    if (Glyph >= Face.SlotOf.size())
        Face.SlotOf.resize(size_t(Glyph) + 1, -1);
    int& Slot = Face.SlotOf[Glyph];
    if (Slot < 0) {
        Slot = int(Face.Slots.size());
        Face.Slots.push_back(TSlot{Glyph, {}, false});
    }
    return Slot;
}

// A glyph drawn for several texts keeps the first, unless a later one is the character the
// font maps to it and no group of glyphs reads rightly by the first: a glyph drawn as a letter of
// a ligature cluster still reads as itself.
void TSkPDFGlyphTexts::NoteText(TFace& Face, int Slot, QStringView Text)
{
    TSlot& S = Face.Slots[size_t(Slot)];
    if (Slot == 0 || S.Own || S.Text == Text || !UsableText(Text) || (S.Fixed && !S.Text.isEmpty()))
        return;
    const bool Own = CharLength(Text, 0) == Text.size() && CharGlyph(Face.Raw, Text) == S.Glyph;
    if (S.Text.isEmpty() || Own) {
        S.Text = Text.toString();
        S.Own = Own;
    }
}

// Shares Text out among the glyphs From..To: each glyph takes a character the font maps to it; the
// characters that no glyph is the font's own for go to the first glyph that has none. True when
// the glyphs, with the texts they would have, read as Text in the order drawn, each with a text
// (a glyph without one leaves a gap that readers take for a space).
bool TSkPDFGlyphTexts::Propose(const TFace& Face, const std::vector<quint32>& Slots, qsizetype From,
                               qsizetype To, QStringView Text, std::vector<QString>& Parts)
{
    const size_t N = size_t(To - From);
    Parts.assign(N, QString());
    QString Rest;
    for (qsizetype I = 0; I < Text.size();) {
        const QStringView Char = Text.sliced(I, CharLength(Text, I));
        const quint32 Glyph = CharGlyph(Face.Raw, Char);
        size_t K = 0;
        while (K < N &&
               (Glyph == 0 || Face.Slots[Slots[size_t(From) + K]].Glyph != Glyph || !Parts[K].isEmpty()))
            ++K;
        (K < N ? Parts[K] : Rest) += Char;
        I += Char.size();
    }
    for (size_t K = 0; K < N && !Rest.isEmpty(); ++K)
        if (Parts[K].isEmpty())
            Parts[K] = std::exchange(Rest, QString());
    if (!Rest.isEmpty())
        return false;
    // The texts the glyphs end with, as NoteText would leave them.
    struct TEnd
    {
        quint32 Slot;
        QString Text;
        bool Own;
    };
    std::vector<TEnd> Ends;
    auto EndOf = [&Ends](quint32 Slot) {
        return std::find_if(Ends.begin(), Ends.end(), [Slot](const TEnd& E) { return E.Slot == Slot; });
    };
    for (size_t K = 0; K < N; ++K) {
        const quint32 Slot = Slots[size_t(From) + K];
        const TSlot& S = Face.Slots[Slot];
        auto It = EndOf(Slot);
        if (It == Ends.end()) {
            Ends.push_back(TEnd{Slot, S.Text, S.Own});
            It = Ends.end() - 1;
        }
        const QString& Part = Parts[K];
        if (Slot == 0 || It->Own || It->Text == Part || !UsableText(Part) || (S.Fixed && !S.Text.isEmpty()))
            continue;
        const bool Own = CharLength(Part, 0) == Part.size() && CharGlyph(Face.Raw, Part) == S.Glyph;
        if (It->Text.isEmpty() || Own) {
            It->Text = Part;
            It->Own = Own;
        }
    }
    qsizetype At = 0;
    for (size_t K = 0; K < N; ++K) {
        const quint32 Slot = Slots[size_t(From) + K];
        const QString& End = EndOf(Slot)->Text;
        if (Slot == 0 || End.isEmpty() || !Text.sliced(At).startsWith(End))
            return false;
        At += End.size();
    }
    return At == Text.size();
}

// The glyphs From..To whose letters are said as a whole: each keeps the one character the font
// maps to it, where Text has it; the others get no text of their own.
void TSkPDFGlyphTexts::NoteOwn(TFace& Face, const std::vector<quint32>& Slots, qsizetype From, qsizetype To,
                               QStringView Text)
{
    for (qsizetype I = 0; I < Text.size();) {
        const QStringView Char = Text.sliced(I, CharLength(Text, I));
        const quint32 Glyph = CharGlyph(Face.Raw, Char);
        for (qsizetype K = From; K < To && Glyph != 0; ++K)
            if (Face.Slots[Slots[size_t(K)]].Glyph == Glyph) {
                NoteText(Face, int(Slots[size_t(K)]), Char);
                break;
            }
        I += Char.size();
    }
}

// The writer numbers its fonts as it meets them, as the faces here are; a face whose glyphs met
// nothing the writer drew (text drawn as outlines) has no font there and is passed over. A font
// is taken for a face when its name is the face's and every glyph the writer gave a text to is
// the one the face has at that number.
bool TSkPDFGlyphTexts::Matches(const TFace& Face, const TFont& Font)
{
    if (!Face.PostScriptName.isEmpty() && NameKey(Face.PostScriptName) != NameKey(Font.BaseFont))
        return false;
    for (const auto& [Slot, Text] : Font.Texts)
        if (Slot > 0 && Slot < int(Face.Slots.size()) &&
            CharGlyph(Face.Raw, Text) != Face.Slots[size_t(Slot)].Glyph)
            return false;
    return true;
}

std::map<int, QString> TSkPDFGlyphTexts::Merged(const TFace& Face, std::map<int, QString> Texts)
{
    for (size_t Slot = 1; Slot < Face.Slots.size(); ++Slot)
        if (!Face.Slots[Slot].Text.isEmpty())
            Texts[int(Slot)] = Face.Slots[Slot].Text;
    return Texts;
}

qint64 TSkPDFGlyphTexts::Rewrite(QByteArray& Tail, qint64 WriterStart, TSkPDFOffsets& Offsets) const
{
    if (FFaces.empty())
        return 0;
    const auto Objects = TailObjects(Tail, WriterStart);
    std::vector<TFont> Fonts; // by object number, the order the writer made them in
    for (const auto& [Number, Extent] : Objects) {
        const QByteArrayView Dict =
            QByteArrayView(Tail).sliced(Extent.first, std::min<qsizetype>(Extent.second - Extent.first, 400));
        if (!Dict.contains("/Subtype /Type0"))
            continue;
        TFont Font;
        Font.BaseFont = ValueAfter(Dict, "/BaseFont /").toByteArray();
        Font.MapObject = int(NumberFrom(ValueAfter(Dict, "/ToUnicode "), 0));
        const auto Map = Objects.find(Font.MapObject);
        if (Map == Objects.end())
            continue;
        Font.Map = Map->second;
        const QByteArrayView Object =
            QByteArrayView(Tail).sliced(Font.Map.first, Font.Map.second - Font.Map.first);
        const qsizetype Stream = Object.indexOf("stream\n");
        const qsizetype End = Object.lastIndexOf("endstream");
        // A map the writer compressed is one this writer does not write: leave the font alone.
        if (Stream < 0 || End < Stream || Object.first(Stream).contains("/Filter"))
            continue;
        Font.Texts = ParseCMap(Object.sliced(Stream + 7, End - Stream - 7));
        Fonts.push_back(std::move(Font));
    }

    std::vector<std::pair<const TFont*, QByteArray>> Replaced;
    size_t NextFace = 0;
    for (const TFont& Font : Fonts) {
        for (size_t F = NextFace; F < FFaces.size(); ++F) {
            if (!Matches(FFaces[F], Font))
                continue;
            const QByteArray CMap = qCompress(WriteCMap(Merged(FFaces[F], Font.Texts))).sliced(4);
            Replaced.emplace_back(&Font, QByteArray::number(Font.MapObject) + " 0 obj\n<<\n/Length " +
                                             QByteArray::number(CMap.size()) +
                                             "\n/Filter /FlateDecode\n>>\nstream\n" + CMap +
                                             "\nendstream\nendobj\n");
            NextFace = F + 1;
            break;
        }
    }
    if (Replaced.empty())
        return 0;
    std::sort(Replaced.begin(), Replaced.end(),
              [](const auto& A, const auto& B) { return A.first->Map.first < B.first->Map.first; });
    QByteArray Out;
    Out.reserve(Tail.size());
    qsizetype Copied = 0;
    for (const auto& [Font, Object] : Replaced) {
        Out += QByteArrayView(Tail).sliced(Copied, Font->Map.first - Copied);
        Out += Object;
        Copied = Font->Map.second;
        Offsets.Moved(WriterStart + Copied, Object.size() - (Font->Map.second - Font->Map.first));
    }
    Out += QByteArrayView(Tail).sliced(Copied);
    const qint64 Growth = Out.size() - Tail.size();
    Tail = std::move(Out);
    return Growth;
}

namespace {

// The glyphs of the writer's text objects in a page's content: it writes each glyph run as
// "BT", its font line and one "x y Td <glyph> Tj" line per glyph (a synthetic bold's second
// pass follows in a span of its own, after the first).
struct TTextObject
{
    QByteArrayView Font;
    std::vector<quint32> Codes;
    std::vector<qsizetype> Lines; // where each glyph's line starts
    qsizetype End = 0;            // where the line after the last glyph's starts
};

std::vector<TTextObject> TextObjects(const QByteArray& Content)
{
    std::vector<TTextObject> Objects;
    for (qsizetype At = Content.indexOf("BT\n"); At >= 0; At = Content.indexOf("BT\n", At)) {
        if (At > 0 && Content[At - 1] != '\n') {
            At += 3;
            continue;
        }
        TTextObject Object;
        qsizetype Line = At + 3;
        qsizetype LineEnd = Content.indexOf('\n', Line);
        if (LineEnd < 0)
            break;
        const QByteArrayView FontLine = QByteArrayView(Content).sliced(Line, LineEnd - Line);
        const qsizetype Space = FontLine.indexOf(' ');
        Object.Font = FontLine.first(Space < 0 ? 0 : Space);
        for (Line = LineEnd + 1; (LineEnd = Content.indexOf('\n', Line)) >= 0; Line = LineEnd + 1) {
            const QByteArrayView Text = QByteArrayView(Content).sliced(Line, LineEnd - Line);
            const qsizetype Open = Text.indexOf(" Td <");
            if (Open < 0 || !Text.endsWith("> Tj") || Text.size() - Open != 13)
                break;
            bool Ok = false;
            const uint Code = Text.sliced(Open + 5, 4).toUInt(&Ok, 16);
            if (!Ok)
                break;
            Object.Codes.push_back(Code);
            Object.Lines.push_back(Line);
        }
        Object.End = Line;
        At = Line;
        if (!Object.Font.isEmpty() && !Object.Codes.empty())
            Objects.push_back(std::move(Object));
    }
    return Objects;
}

} // namespace

// Each run with spans is found among the page's text objects: the one drawn as many runs before
// it as it is, or, where runs before it were drawn as outlines, an earlier one, with the same
// glyphs in a font that stands for no other face.
QByteArray TSkPDFGlyphTexts::SpannedContent(const QByteArray& Content, const std::vector<TPageRun>& Runs)
{
    const std::vector<TTextObject> Objects = TextObjects(Content);
    std::vector<std::pair<qsizetype, QByteArray>> Inserts;
    QHash<QByteArrayView, int> FaceOfFont;
    QHash<int, QByteArrayView> FontOfFace;
    qsizetype Next = 0;
    for (const TPageRun& Run : Runs) {
        qsizetype Found = -1;
        for (qsizetype O = std::min<qsizetype>(Run.Ordinal, qsizetype(Objects.size()) - 1); O >= Next; --O) {
            const TTextObject& Object = Objects[size_t(O)];
            if (Object.Codes == Run.Codes && FaceOfFont.value(Object.Font, Run.Face) == Run.Face &&
                FontOfFace.value(Run.Face, Object.Font) == Object.Font) {
                Found = O;
                break;
            }
        }
        if (Found < 0)
            continue;
        const TTextObject& Object = Objects[size_t(Found)];
        FaceOfFont.insert(Object.Font, Run.Face);
        FontOfFace.insert(Run.Face, Object.Font);
        Next = Found + 1;
        for (const TSpan& Span : Run.Spans) {
            Inserts.emplace_back(Object.Lines[size_t(Span.From)],
                                 "/Span <</ActualText <" +
                                     (Span.Text.isEmpty() ? QByteArray() : "FEFF" + ToHex(Span.Text)) +
                                     ">>> BDC\n");
            Inserts.emplace_back(Span.To < qsizetype(Object.Lines.size()) ? Object.Lines[size_t(Span.To)]
                                                                          : Object.End,
                                 "EMC\n");
        }
    }
    if (Inserts.empty())
        return {};
    QByteArray Out;
    Out.reserve(Content.size() + qsizetype(Inserts.size()) * 32);
    qsizetype Copied = 0;
    for (const auto& [At, Bytes] : Inserts) {
        Out += QByteArrayView(Content).sliced(Copied, At - Copied);
        Out += Bytes;
        Copied = At;
    }
    Out += QByteArrayView(Content).sliced(Copied);
    return Out;
}

// The writer writes a page as its dictionary, its resources and its content stream, whose length
// follows in an object of its own: "N 0 obj\n<<\n/Length L 0 R\n/Filter /FlateDecode\n>>\nstream\n",
// the bytes, "\nendstream\nendobj\nL 0 obj\n" and the length.
qint64 TSkPDFGlyphTexts::RewritePage(QByteArray& Bytes, qint64 WriterStart, TSkPDFOffsets& Offsets,
                                     qsizetype& Split)
{
    Split = 0;
    const std::vector<TPageRun> Runs = std::exchange(FPageRuns, {});
    FPageRunCount = 0;
    const qsizetype Contents = Bytes.indexOf("/Contents ");
    if (Runs.empty() || Contents < 0)
        return 0;
    const QByteArray Head = QByteArray::number(NumberFrom(Bytes, Contents + 10)) + " 0 obj\n";
    const qsizetype Start = Bytes.indexOf("\n" + Head, Contents) + 1;
    const qsizetype Stream = Start > 0 ? Bytes.indexOf(">>\nstream\n", Start) : -1;
    if (Start <= 0 || Stream < 0)
        return 0;
    const QByteArrayView Dict =
        QByteArrayView(Bytes).sliced(Start + Head.size(), Stream - Start - Head.size());
    const QByteArrayView LengthRef = ValueAfter(Dict, "/Length ");
    const bool Compressed = Dict.contains("/Filter /FlateDecode");
    if (LengthRef.isEmpty() || !Dict.contains(QByteArray(LengthRef.toByteArray() + " 0 R")) ||
        (Dict.contains("/Filter") && !Compressed))
        return 0;
    const qsizetype Data = Stream + 10;
    const QByteArray LengthHead = "\nendstream\nendobj\n" + LengthRef.toByteArray() + " 0 obj\n";
    const qsizetype DataEnd = Bytes.indexOf(LengthHead, Data);
    const qsizetype LengthEnd = DataEnd < 0 ? -1 : Bytes.indexOf("\nendobj\n", DataEnd + LengthHead.size());
    if (DataEnd < 0 || LengthEnd < 0 || NumberFrom(Bytes, DataEnd + LengthHead.size()) != DataEnd - Data)
        return 0;
    QByteArray Content = QByteArrayView(Bytes).sliced(Data, DataEnd - Data).toByteArray();
    if (Compressed) {
        // qUncompress wants the size first; it grows its buffer past a guess too small.
        const quint32 Guess = quint32(std::min<qint64>(qint64(Content.size()) * 8 + 64, 0x7FFFFFFF));
        Content.prepend(char(Guess & 0xFF))
            .prepend(char((Guess >> 8) & 0xFF))
            .prepend(char((Guess >> 16) & 0xFF))
            .prepend(char(Guess >> 24));
        Content = qUncompress(Content);
    }
    const QByteArray Spanned = Content.isEmpty() ? QByteArray() : SpannedContent(Content, Runs);
    if (Spanned.isEmpty())
        return 0;
    const QByteArray NewData = Compressed ? qCompress(Spanned).sliced(4) : Spanned;
    const QByteArray Object =
        QByteArrayView(Bytes).sliced(Start, Data - Start).toByteArray() + NewData + "\nendstream\nendobj\n";
    const QByteArray Length =
        LengthRef.toByteArray() + " 0 obj\n" + QByteArray::number(NewData.size()) + "\nendobj\n";
    const qsizetype ObjectEnd = DataEnd + 18; // after "\nendstream\nendobj\n"
    const qsizetype End = LengthEnd + 8;
    const qint64 ObjectGrowth = Object.size() - (ObjectEnd - Start);
    const qint64 LengthGrowth = Length.size() - (End - ObjectEnd);
    Offsets.Moved(WriterStart + ObjectEnd, ObjectGrowth);
    Offsets.Moved(WriterStart + End, LengthGrowth);
    Bytes = Bytes.left(Start) + Object + Length + Bytes.sliced(End);
    Split = Start + Object.size() + Length.size();
    return ObjectGrowth + LengthGrowth;
}

std::map<int, QString> TSkPDFGlyphTexts::ParseCMap(QByteArrayView CMap)
{
    QByteArray Spaced = CMap.toByteArray();
    Spaced.replace('[', " [ ").replace(']', " ] ").replace('<', " <").replace('>', "> ");
    const QList<QByteArray> Tokens = Spaced.simplified().split(' ');
    std::map<int, QString> Texts;
    auto Hex = [](const QByteArray& T) { return T.startsWith('<') && T.endsWith('>'); };
    auto Code = [](const QByteArray& T) { return int(T.mid(1, T.size() - 2).toUInt(nullptr, 16)); };
    auto Text = [](const QByteArray& T) { return FromHex(QByteArrayView(T).sliced(1, T.size() - 2)); };
    enum { None, Chars, Ranges } In = None;
    for (qsizetype I = 0; I < Tokens.size(); ++I) {
        const QByteArray& T = Tokens[I];
        if (T == "beginbfchar" || T == "beginbfrange") {
            In = T == "beginbfchar" ? Chars : Ranges;
        } else if (T == "endbfchar" || T == "endbfrange") {
            In = None;
        } else if (In == Chars && Hex(T) && I + 1 < Tokens.size() && Hex(Tokens[I + 1])) {
            ++I;
            Texts[Code(T)] = Text(Tokens[I]);
        } else if (In == Ranges && Hex(T) && I + 2 < Tokens.size() && Hex(Tokens[I + 1])) {
            const int Low = Code(T);
            const int High = std::min(Code(Tokens[I + 1]), Low + int(KMaxGlyph));
            I += 2;
            if (Hex(Tokens[I])) {
                // Consecutive codes: the last unit of the text counts up.
                QString First = Text(Tokens[I]);
                for (int C = Low; C <= High && !First.isEmpty(); ++C) {
                    Texts[C] = First;
                    First.back() = QChar(ushort(First.back().unicode() + 1));
                }
            } else if (Tokens[I] == "[") {
                for (int C = Low; I + 1 < Tokens.size() && Hex(Tokens[I + 1]); ++C) {
                    ++I;
                    if (C <= High)
                        Texts[C] = Text(Tokens[I]);
                }
            }
        }
    }
    return Texts;
}

QByteArray TSkPDFGlyphTexts::WriteCMap(const std::map<int, QString>& Texts)
{
    QByteArray CMap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    auto It = Texts.begin();
    while (It != Texts.end()) {
        QByteArray Block;
        int Count = 0;
        for (; It != Texts.end() && Count < KMaxCMapBlock; ++It) {
            if (It->first < 0 || It->first > int(KMaxGlyph) || It->second.isEmpty())
                continue;
            Block += '<' + QByteArray::number(It->first, 16).toUpper().rightJustified(4, '0') + "> <" +
                     ToHex(It->second) + ">\n";
            ++Count;
        }
        if (Count > 0)
            CMap += QByteArray::number(Count) + " beginbfchar\n" + Block + "endbfchar\n";
    }
    CMap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return CMap;
}
