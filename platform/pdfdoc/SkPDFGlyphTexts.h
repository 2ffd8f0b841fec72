// The text of the glyphs a PDF document draws. QPdfWriter tells readers the
// text of a glyph by the font's own character map: the first character that
// maps to it. So a ligature reads as U+FB01, a joined Arabic letter as its
// presentation form, and a glyph no character maps to (most ligatures, Indic
// conjuncts) as nothing, and a search for the word finds nothing. The document
// notes the letters each glyph is drawn for; once the writer has written its
// fonts, their maps (ToUnicode CMaps) are replaced by maps made from that.
// A glyph has one text in the whole document, and complex scripts draw one
// glyph for several letters, several for one, or glyphs out of the letters'
// order. Where the map cannot say a group of glyphs rightly, the page says the
// group's letters once around its glyphs (a marked-content span with
// ActualText), and the map gives those glyphs only the letters they are the
// font's own glyph for.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QRawFont>
#include <QString>
#include <QStringView>
#include <map>
#include <vector>

class QGlyphRun;
class TSkPDFOffsets;

class TSkPDFGlyphTexts
{
public:
    // A glyph run that the writer draws next (see ISkGlyphTextDevice::NoteGlyphTexts).
    void Note(const QGlyphRun& Run, const QList<QStringView>& Texts, const QList<int>& Clusters);
    bool Empty() const { return FFaces.empty(); }
    // Tail is what the writer wrote from its offset WriterStart on: its fonts, the
    // cross-reference table and the trailer. Replaces the map of each font whose glyphs are
    // known here, records the moves in Offsets, and returns how many bytes longer Tail became.
    // A font that does not match what was noted keeps the writer's map.
    qint64 Rewrite(QByteArray& Tail, qint64 WriterStart, TSkPDFOffsets& Offsets) const;
    // Bytes is what the writer wrote from its offset WriterStart on when it wrote the page drawn
    // last. Puts the spans of that page's glyph groups into its content stream, records the moves
    // in Offsets, and returns how many bytes longer Bytes became; Split is set to where the
    // content's objects end in Bytes (0 when they were not found). A content stream that is not
    // as the writer writes it, or a run whose glyphs are not found there, keeps no span.
    qint64 RewritePage(QByteArray& Bytes, qint64 WriterStart, TSkPDFOffsets& Offsets, qsizetype& Split);
    bool PageHasSpans() const { return !FPageRuns.empty(); }
    // The page drawn last was written without spans.
    void PageWritten()
    {
        FPageRuns.clear();
        FPageRunCount = 0;
    }

    // A CMap's mappings from glyph numbers to text; empty when it has none.
    static std::map<int, QString> ParseCMap(QByteArrayView CMap);
    static QByteArray WriteCMap(const std::map<int, QString>& Texts);

private:
    struct TSlot
    {
        quint32 Glyph = 0;
        QString Text;
        // The text is the one character the font maps to the glyph.
        bool Own = false;
        // Some glyph group reads rightly by this text: it stays.
        bool Fixed = false;
    };
    // The glyphs of one font file, numbered as the writer numbers them in its subset of the
    // font: in the order it first meets them, after glyph 0.
    struct TFace
    {
        QRawFont Raw;
        QByteArray PostScriptName;
        std::vector<TSlot> Slots{TSlot{}};
        std::vector<int> SlotOf; // by glyph; -1 for none yet
    };
    struct TFont;
    // Glyphs From..To of a run, whose letters are said once, as Text.
    struct TSpan
    {
        qsizetype From = 0;
        qsizetype To = 0;
        QString Text;
    };
    // A run of the page drawn last that has spans: the how-manieth run of the page it is, and the
    // glyph numbers the writer gives its glyphs.
    struct TPageRun
    {
        int Ordinal = 0;
        int Face = 0;
        std::vector<quint32> Codes;
        std::vector<TSpan> Spans;
    };

    int FaceOf(const QRawFont& Raw);
    static int SlotOf(TFace& Face, quint32 Glyph);
    static void NoteText(TFace& Face, int Slot, QStringView Text);
    static bool Propose(const TFace& Face, const std::vector<quint32>& Slots, qsizetype From, qsizetype To,
                        QStringView Text, std::vector<QString>& Parts);
    static void NoteOwn(TFace& Face, const std::vector<quint32>& Slots, qsizetype From, qsizetype To,
                        QStringView Text);
    QByteArray SpannedContent(const QByteArray& Content, const std::vector<TPageRun>& Runs);
    static bool Matches(const TFace& Face, const TFont& Font);
    static std::map<int, QString> Merged(const TFace& Face, std::map<int, QString> Texts);

    std::vector<TFace> FFaces;
    QHash<QRawFont, int> FFaceByFont;
    QHash<QByteArray, int> FFaceByKey;
    std::vector<TPageRun> FPageRuns;
    int FPageRunCount = 0;
};
