#include "platform/richdoc/model/RDPendingPictures.h"

#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/model/RDDeferredGraphic.h"
#include "platform/richdoc/model/RDGraphic.h"
#include "platform/richdoc/model/RDItem.h"
#include "platform/richdoc/model/RDStyle.h"
#include "platform/richdoc/model/RDTableItem.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Visits the picture items of a document from FromItem on, and those in its tables' cells.
template <typename TVisit>
void ForEachPictureItem(TCustomRDData& Doc, int FromItem, const TVisit& Visit)
{
    for (int I = std::max(0, FromItem); I < Doc.ItemCount(); ++I) {
        TCustomRDItemInfo* Item = Doc.GetItem(I);
        if (auto* Picture = dynamic_cast<TRDGraphicItemInfo*>(Item)) {
            Visit(*Picture);
        } else if (auto* Table = dynamic_cast<TRDTableItemInfo*>(Item)) {
            for (int R = 0; R < Table->RowCount(); ++R)
                for (int C = 0; C < Table->ColCount(); ++C)
                    if (TRDTableCellData* Cell = Table->Cells(R, C))
                        ForEachPictureItem(*Cell, 0, Visit);
        }
    }
}

TRDRasterGraphicFM* PendingRaster(TRDGraphicFM* Graphic)
{
    auto* Raster = dynamic_cast<TRDRasterGraphicFM*>(Graphic);
    return Raster && Raster->IsPending() ? Raster : nullptr;
}

// Picture bullets: their pictures belong to the list styles that the document's markers use.
template <typename TVisit>
void ForEachPendingBullet(TCustomRDData& Doc, const TVisit& Visit)
{
    TRDStyle* Style = Doc.GetRDStyle();
    if (!Style)
        return;
    for (int I = 0; I < Style->ListStyles.Count(); ++I)
        for (TRDListLevel& Level : Style->ListStyles.GetItem(I)->Levels)
            if (TRDRasterGraphicFM* Raster = PendingRaster(Level.Picture.Get()))
                Visit(*Raster);
}

// The size an item draws its picture at: its own width and height where it gives them, in
// pixels at 96 per inch, else the picture's.
QSize ItemPictureSize(const TRDGraphicItemInfo& Item, const TRDStyle* Style)
{
    const auto Pixels = [Style](TRDStyleLength Length, int Own) {
        return Length > 0 && Style ? int(std::ceil(Style->GetAsDevicePixels(Length, 96))) : Own;
    };
    return QSize(Pixels(Item.ImageWidth, Item.Image->Width()),
                 Pixels(Item.ImageHeight, Item.Image->Height()));
}

// The size a picture shown at Shown is decoded to for Wanted: enough pixels on both sides where
// the item stretches it, never more than it holds.
QSize DecodedSize(const QSize& Shown, const QSize& Wanted)
{
    const double Factor = std::max(double(Wanted.width()) / std::max(1, Shown.width()),
                                   double(Wanted.height()) / std::max(1, Shown.height()));
    if (Factor >= 1)
        return Shown;
    return QSize(std::max(1, int(std::ceil(Shown.width() * Factor))),
                 std::max(1, int(std::ceil(Shown.height() * Factor))));
}

} // namespace

std::vector<TRDRasterGraphicFM*> RDPendingPictures(TCustomRDData& Doc)
{
    std::vector<TRDRasterGraphicFM*> Out;
    ForEachPictureItem(Doc, 0, [&](TRDGraphicItemInfo& Item) {
        if (TRDRasterGraphicFM* Raster = PendingRaster(Item.Image.get()))
            Out.push_back(Raster);
    });
    ForEachPendingBullet(Doc, [&](TRDRasterGraphicFM& Raster) { Out.push_back(&Raster); });
    return Out;
}

std::vector<TRDPictureFile> RDPendingPictureFiles(TCustomRDData& Doc, double Scale, int MaxSide)
{
    std::vector<TRDPictureFile> Files;
    // The document's budget counts the pixels its pictures are decoded at: a text of many
    // photos drawn small holds little. Those past it stay broken pictures.
    qint64 Pixels = 0;
    const auto Add = [&](TRDRasterGraphicFM& Raster, const QSize& Wanted) {
        const QSize Shown(Raster.Width(), Raster.Height());
        const QSize Decoded = Wanted.isValid() ? DecodedSize(Shown, Wanted) : Shown;
        const qint64 Count = qint64(Decoded.width()) * Decoded.height();
        if (Pixels + Count > RDMaxDocumentPicturePixels) {
            Raster.GiveUpDecoding(
                QStringLiteral("The picture is not shown: with it, this text's pictures would take more "
                               "than %1 million pixels together")
                    .arg(RDMaxDocumentPicturePixels / 1'000'000));
            return;
        }
        Pixels += Count;
        Files.push_back({Raster.OriginalBytes(), Wanted});
    };
    const TRDStyle* Style = Doc.GetRDStyle();
    ForEachPictureItem(Doc, 0, [&](TRDGraphicItemInfo& Item) {
        if (TRDRasterGraphicFM* Raster = PendingRaster(Item.Image.get())) {
            const QSize Drawn = ItemPictureSize(Item, Style);
            const QSize Wanted(int(std::min(Drawn.width() * Scale, 1e6)),
                               int(std::min(Drawn.height() * Scale, 1e6)));
            // Drawn larger than the view can hold, it is kept at what the view can hold and scaled when painted.
            Add(*Raster, MaxSide > 0 ? RDFitDown(Wanted, QSize(MaxSide, MaxSide)) : Wanted);
        }
    });
    // A picture bullet stands no taller or wider than a marker.
    const int Bullet = int(RDMaxMarkerPixels * Scale);
    ForEachPendingBullet(Doc, [&](TRDRasterGraphicFM& Raster) {
        Add(Raster, RDFitDown(QSize(Raster.Width(), Raster.Height()), QSize(Bullet, Bullet)));
    });
    return Files;
}

namespace {

// The size a pending picture's decode is asked for; none for all of it.
std::function<QSize(const QSize&)> WantedOf(const TRDPictureFile& File)
{
    if (!File.Wanted.isValid())
        return nullptr;
    return [Wanted = File.Wanted](const QSize& Shown) { return DecodedSize(Shown, Wanted); };
}

} // namespace

qint64 RDPendingPictureMemory(const TRDPictureFile& File)
{
    return RDPlanPictureDecode(RDReadPictureInfo(File.Bytes), WantedOf(File)).Memory;
}

QImage RDDecodePendingPicture(const TRDPictureFile& File)
{
    QImage Image = RDDecodePictureFile(File.Bytes, WantedOf(File));
    // The pictures of every text stay in memory: three bytes a pixel where there is no transparency
    // and they take more.
    if (!Image.isNull() && !Image.hasAlphaChannel() && Image.depth() > 24)
        Image.convertTo(QImage::Format_RGB888);
    return Image;
}

bool RDApplyDecodedPictures(TCustomRDData& Doc, const std::vector<TRDPictureFile>& Files,
                            const std::vector<QImage>& Images)
{
    std::vector<bool> Used(Files.size(), false);
    bool Changed = false;
    for (TRDRasterGraphicFM* Picture : RDPendingPictures(Doc))
        for (size_t J = 0; J < Files.size() && J < Images.size(); ++J)
            if (!Used[J] && Files[J].Bytes == Picture->OriginalBytes()) {
                Used[J] = true;
                Picture->SetDecodedBitmap(Images[J]);
                Changed = true;
                break;
            }
    return Changed;
}

void RDDeferPendingPictures(TCustomRDData& Doc, int FromItem, int MaxSide)
{
    const TRDStyle* Style = Doc.GetRDStyle();
    ForEachPictureItem(Doc, FromItem, [&](TRDGraphicItemInfo& Item) {
        const TRDRasterGraphicFM* Raster = PendingRaster(Item.Image.get());
        if (!Raster)
            return;
        // The item keeps the size the picture gave it, whatever size its pixels are decoded at.
        const QSize Drawn = ItemPictureSize(Item, Style);
        if (Style && Item.ImageWidth <= 0)
            Item.ImageWidth = Style->StandardPixelsToUnits(Drawn.width());
        if (Style && Item.ImageHeight <= 0)
            Item.ImageHeight = Style->StandardPixelsToUnits(Drawn.height());
        Item.Image = std::make_unique<TRDDeferredGraphicFM>(Raster->OriginalBytes(), MaxSide);
    });
    ForEachPendingBullet(Doc, [MaxSide](TRDRasterGraphicFM& Raster) {
        Raster.SetDecodedBitmap(RDDecodePictureFile(Raster.OriginalBytes(), [MaxSide](const QSize& Shown) {
            return RDFitDown(Shown, QSize(MaxSide, MaxSide));
        }));
    });
}
