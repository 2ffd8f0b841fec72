#pragma once

// An image list: source items hold bitmaps; destination items name a source and a rectangle of
// it. Controls ask for a destination index. Emptying the sources leaves the destinations, whose
// bitmaps then come back empty, so indexes handed out earlier stay valid numbers.
//
// Bitmaps are QImage: shared without copying, and safe to make on any thread.

#include <QImage>
#include <QRect>
#include <QString>

#include <vector>

// Image-list pictures are never drawn larger than this on a side, whatever an item asks for.
inline constexpr int KMaxImagePixels = 10000;

class TImageList
{
public:
    // Adds a source item and returns its name.
    QString AddSource(const QImage& Bitmap);
    // Adds a destination item with one layer that shows Rect of the named source.
    int AddDestination(const QString& SourceName, const QRect& Rect);

    void ClearCache();
    // Empties the source collection; destinations stay.
    void ClearSources();

    int SourceCount() const { return static_cast<int>(FSources.size()); }
    int DestinationCount() const { return static_cast<int>(FDestinations.size()); }

    // The largest size not above Requested at which the index can be drawn; empty when the index
    // shows nothing.
    QSize BestSize(int Index, const QSize& Requested) const;
    // The bitmap of the index at the given size; a null image when the index shows nothing.
    QImage Bitmap(int Index, const QSize& Size) const;

private:
    struct TSource
    {
        QString Name;
        QImage Bitmap;
    };
    struct TDestination
    {
        QString SourceName;
        QRect Rect;
    };

    const TSource* FindSource(const QString& Name) const;

    std::vector<TSource> FSources;
    std::vector<TDestination> FDestinations;
    int FNextSourceNumber = 0;
};
