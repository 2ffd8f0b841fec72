#include "platform/richdoc/model/RDPendingPictures.h"

#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/model/RDGraphic.h"
#include "platform/richdoc/model/RDItem.h"
#include "platform/richdoc/model/RDStyle.h"
#include "platform/richdoc/model/RDTableItem.h"

namespace {

void CollectPending(TCustomRDData& Doc, std::vector<TRDRasterGraphicFM*>& Out)
{
    for (int I = 0; I < Doc.ItemCount(); ++I) {
        TCustomRDItemInfo* Item = Doc.GetItem(I);
        if (auto* Picture = dynamic_cast<TRDGraphicItemInfo*>(Item)) {
            if (auto* Raster = dynamic_cast<TRDRasterGraphicFM*>(Picture->Image.get());
                Raster && Raster->IsPending())
                Out.push_back(Raster);
        } else if (auto* Table = dynamic_cast<TRDTableItemInfo*>(Item)) {
            for (int R = 0; R < Table->RowCount(); ++R)
                for (int C = 0; C < Table->ColCount(); ++C)
                    if (TRDTableCellData* Cell = Table->Cells(R, C))
                        CollectPending(*Cell, Out);
        }
    }
}

// Picture bullets: their pictures belong to the list styles that the document's markers use.
void CollectPendingBullets(TCustomRDData& Doc, std::vector<TRDRasterGraphicFM*>& Out)
{
    TRDStyle* Style = Doc.GetRDStyle();
    if (!Style)
        return;
    for (int I = 0; I < Style->ListStyles.Count(); ++I)
        for (TRDListLevel& Level : Style->ListStyles.GetItem(I)->Levels)
            if (auto* Raster = dynamic_cast<TRDRasterGraphicFM*>(Level.Picture.Get());
                Raster && Raster->IsPending())
                Out.push_back(Raster);
}

} // namespace

std::vector<TRDRasterGraphicFM*> RDPendingPictures(TCustomRDData& Doc)
{
    std::vector<TRDRasterGraphicFM*> Out;
    CollectPending(Doc, Out);
    CollectPendingBullets(Doc, Out);
    return Out;
}

std::vector<QByteArray> RDPendingPictureFiles(TCustomRDData& Doc)
{
    std::vector<QByteArray> Files;
    for (const TRDRasterGraphicFM* Picture : RDPendingPictures(Doc))
        Files.push_back(Picture->OriginalBytes());
    return Files;
}

bool RDApplyDecodedPictures(TCustomRDData& Doc, const std::vector<QByteArray>& Files,
                            const std::vector<QImage>& Images)
{
    std::vector<bool> Used(Files.size(), false);
    bool Changed = false;
    for (TRDRasterGraphicFM* Picture : RDPendingPictures(Doc))
        for (size_t J = 0; J < Files.size() && J < Images.size(); ++J)
            if (!Used[J] && Files[J] == Picture->OriginalBytes()) {
                Used[J] = true;
                Picture->SetDecodedBitmap(Images[J]);
                Changed = true;
                break;
            }
    return Changed;
}
