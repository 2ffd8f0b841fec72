#include "platform/gui/ImageList.h"

QString TImageList::AddSource(const QImage& Bitmap)
{
    // Names are never reused, so a destination of an emptied source never finds a new one.
    const QString name = QStringLiteral("Source%1").arg(FNextSourceNumber++);
    FSources.push_back({name, Bitmap});
    return name;
}

int TImageList::AddDestination(const QString& SourceName, const QRect& Rect)
{
    FDestinations.push_back({SourceName, Rect});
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
    for (const TSource& source : FSources)
        if (source.Name == Name)
            return &source;
    return nullptr;
}

QSize TImageList::BestSize(int Index, const QSize& Requested) const
{
    if (Index < 0 || Index >= DestinationCount())
        return {};
    const TDestination& dest = FDestinations[Index];
    if (!FindSource(dest.SourceName))
        return {};
    return dest.Rect.size().boundedTo(Requested);
}

QImage TImageList::Bitmap(int Index, const QSize& Size) const
{
    if (Index < 0 || Index >= DestinationCount() || Size.isEmpty())
        return {};
    const TDestination& dest = FDestinations[Index];
    const TSource* source = FindSource(dest.SourceName);
    if (!source)
        return {};
    QImage image = dest.Rect == source->Bitmap.rect() ? source->Bitmap : source->Bitmap.copy(dest.Rect);
    if (image.size() != Size)
        image = image.scaled(Size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}
