// The RTF writer's members of the image-list picture items (RDImageListItems.h).
#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/model/RDImageListItems.h"
#include "rtf/write/RDRTFFormat.h"
#include "rtf/write/RDRTFSavingData.h"
#include "rtf/write/RDRTFText.h"
#include "rtf/write/RDRTFWritePictures.h"

// A visible border, meaning a positive width and a non-null color, adds its color to the table;
// otherwise nothing is added.
void TRDBulletItemInfo::FillRTFTables(TCustomRDRTFTables* RTFTables, TRDIntegerList*, TCustomRDData*)
{
    if (RTFTables && BorderWidth > 0 && BorderColor != TAlphaColorNull)
        RTFTables->AddColor(BorderColor);
}

// As a picture item: hidden group outside, character border group inside.
void TRDBulletItemInfo::SaveRTF(QByteArray& Stream, TCustomRDData* ARDData, int ItemNo, int,
                                TRDRTFSavingData& SavingData, TRDRTFDocType, bool HiddenParent)
{
    const TRDStyle& Style = *ARDData->GetRDStyle();
    const TRDRTFHiddenGroup Hide(Stream, Hidden || HiddenParent);
    const bool HasBorder = WriteRTFItemBorderStart(Stream, Style, *this, SavingData.RTFTables.get());
    int BlipTag = 0;
    // Without an id BlipTag stays 0 and HasBlipTag is false; both are passed on as they are.
    const bool HasBlipTag = ARDData->GetRTFObjectId(ItemNo, BlipTag);
    // The size comes from the style's display size, so the picture is written at the size the item
    // shows.
    const QSize Size = DisplaySize(Style);
    WriteRTFImageListPicture(Stream, ImageList, ImageIndex, ARDData->GetRootProperties()->RTFOptions, BlipTag,
                             HasBlipTag, Size.width(), Size.height());
    // Closes only the border group; the hidden group surrounds it.
    if (HasBorder)
        Stream.append('}');
}
