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
    TFace& Face = FFaces[size_t(FaceOf(Run.rawFont()))];
    if (Clusters.size() < Count) {
        for (qsizetype I = 0; I < Count; ++I)
            SlotOf(Face, Glyphs[I]);
        return;
    }
    for (qsizetype From = 0, To = 1; From < Count; From = To++) {
        while (To < Count && Clusters[To] == Clusters[From])
            ++To;
        const bool Known = Clusters[From] >= 0 && Clusters[From] < Texts.size();
        NoteCluster(Face, Glyphs, From, To, Known ? Texts[Clusters[From]] : QStringView());
    }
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
// font maps to it: a glyph shared by A and Greek Alpha reads as the first drawn, a glyph drawn
// as a letter of a ligature cluster still reads as itself.
void TSkPDFGlyphTexts::NoteText(TFace& Face, int Slot, QStringView Text)
{
    TSlot& S = Face.Slots[size_t(Slot)];
    if (Slot == 0 || S.Own || S.Text == Text || !UsableText(Text))
        return;
    const bool Own = CharLength(Text, 0) == Text.size() && CharGlyph(Face.Raw, Text) == S.Glyph;
    if (S.Text.isEmpty() || Own) {
        S.Text = Text.toString();
        S.Own = Own;
    }
}

// One glyph shows the whole cluster (a ligature, a joined letter). Of several, each shows the
// characters the font maps to it; the characters no glyph of the cluster is the font's own for
// go to the first glyph that has none.
void TSkPDFGlyphTexts::NoteCluster(TFace& Face, const QList<quint32>& Glyphs, qsizetype From, qsizetype To,
                                   QStringView Text)
{
    if (To - From == 1) {
        NoteText(Face, SlotOf(Face, Glyphs[From]), Text);
        return;
    }
    // Numbered in the order drawn, before the letters are shared out.
    for (qsizetype K = From; K < To; ++K)
        SlotOf(Face, Glyphs[K]);
    std::vector<QString> Parts(size_t(To - From));
    QString Rest;
    for (qsizetype I = 0; I < Text.size();) {
        const QStringView Char = Text.sliced(I, CharLength(Text, I));
        const quint32 Glyph = CharGlyph(Face.Raw, Char);
        qsizetype K = From;
        while (K < To && (Glyph == 0 || Glyphs[K] != Glyph || !Parts[size_t(K - From)].isEmpty()))
            ++K;
        (K < To ? Parts[size_t(K - From)] : Rest) += Char;
        I += Char.size();
    }
    for (qsizetype K = From; K < To; ++K) {
        QString& Part = Parts[size_t(K - From)];
        if (Part.isEmpty())
            Part = std::exchange(Rest, QString());
        if (!Part.isEmpty())
            NoteText(Face, SlotOf(Face, Glyphs[K]), Part);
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
