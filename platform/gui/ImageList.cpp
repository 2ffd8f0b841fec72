/*
 * Keeps bitmaps as named sources, plus destinations that each name a source and a rectangle within
 * it. Bitmap crops the source to the destination's rectangle and scales it to the requested size.
 * Lookups go by name through FindSource, so a destination whose source was cleared yields a null
 * size and a null image.
 */
#include "platform/gui/ImageList.h"

QString TImageList::AddSource(const QImage& Bitmap)
{
    // Names are never reused, so a destination of an emptied source never finds a new one.
    const QString Name = QStringLiteral("Source%1").arg(FNextSourceNumber++);
    FSources.push_back({Name, Bitmap});
    return Name;
}

int TImageList::AddDestination(const QString& SourceName, const QRect& Rect)
{
    FDestinations.push_back({SourceName, Rect});
    // Returns the new destination's index, which BestSize and Bitmap take. The named source is not
    // checked here.
    return DestinationCount() - 1;
}

void TImageList::ClearCache()
{
    // Bitmaps are drawn from the sources themselves: nothing is cached beside them.
}

void TImageList::ClearSources()
{
    FSources.clear();
}

const TImageList::TSource* TImageList::FindSource(const QString& Name) const
{
    for (const TSource& Source : FSources)
        if (Source.Name == Name)
            return &Source;
    return nullptr;
}

QSize TImageList::BestSize(int Index, const QSize& Requested) const
{
    if (Index < 0 || Index >= DestinationCount())
        return {};
    const TDestination& Dest = FDestinations[Index];
    if (!FindSource(Dest.SourceName))
        return {};
    // Never larger than the destination rectangle in either dimension: a 40×30 rectangle requested
    // at 64×16 gives 40×16.
    return Dest.Rect.size().boundedTo(Requested);
}

QImage TImageList::Bitmap(int Index, const QSize& Size) const
{
    if (Index < 0 || Index >= DestinationCount() || Size.isEmpty())
        return {};
    const TDestination& Dest = FDestinations[Index];
    const TSource* Source = FindSource(Dest.SourceName);
    if (!Source)
        return {};
    // Calls copy() only when the rectangle is smaller than the whole source.
    QImage Image = Dest.Rect == Source->Bitmap.rect() ? Source->Bitmap : Source->Bitmap.copy(Dest.Rect);
    if (Image.size() != Size)
        Image = Image.scaled(Size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return Image;
}
