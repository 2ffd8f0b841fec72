// A paint device that keeps the text of the glyphs drawn on it, so that a
// reader searches and copies them as the letters they show: a ligature as its
// letters, a joined Arabic form as its letter. Header only: whoever draws
// glyphs finds the device by casting the painter's device to it.
#pragma once

#include <QList>
#include <QStringView>

class QGlyphRun;
class QPainter;

class ISkGlyphTextDevice
{
public:
    virtual ~ISkGlyphTextDevice() = default;
    // Told of every glyph run about to be drawn with Painter, in drawing order.
    // Clusters holds, for each glyph of Run, the index in Texts of the letters
    // its cluster shows; both are empty when nothing is known.
    virtual void NoteGlyphTexts(QPainter& Painter, const QGlyphRun& Run, const QList<QStringView>& Texts,
                                const QList<int>& Clusters) = 0;
};
