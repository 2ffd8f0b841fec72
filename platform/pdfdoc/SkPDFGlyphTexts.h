// The text of the glyphs a PDF document draws. QPdfWriter tells readers the
// text of a glyph by the font's own character map: the first character that
// maps to it. So a ligature reads as U+FB01, a joined Arabic letter as its
// presentation form, and a glyph no character maps to (most ligatures, Indic
// conjuncts) as nothing, and a search for the word finds nothing. The document
// notes the letters each glyph is drawn for; once the writer has written its
// fonts, their maps (ToUnicode CMaps) are replaced by maps made from that.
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

    int FaceOf(const QRawFont& Raw);
    static int SlotOf(TFace& Face, quint32 Glyph);
    static void NoteText(TFace& Face, int Slot, QStringView Text);
    static void NoteCluster(TFace& Face, const QList<quint32>& Glyphs, qsizetype From, qsizetype To,
                            QStringView Text);
    static bool Matches(const TFace& Face, const TFont& Font);
    static std::map<int, QString> Merged(const TFace& Face, std::map<int, QString> Texts);

    std::vector<TFace> FFaces;
    QHash<QRawFont, int> FFaceByFont;
    QHash<QByteArray, int> FFaceByKey;
};
