// The RTF writer's member of the control item (RDControlItem.h).
#include "platform/richdoc/model/RDCodePages.h"
#include "platform/richdoc/model/RDControlItem.h"
#include "platform/richdoc/model/RDData.h"
#include "rtf/write/RDRTFFormat.h"
#include "rtf/write/RDRTFSavingData.h"
#include "rtf/write/RDRTFWritePictures.h"

// The host may write the control itself (SaveComponentToFile); otherwise the control is
// written as its picture, which is what it looks like and what any reader can show.
void TRDControlItemInfo::SaveRTF(QByteArray& Stream, TCustomRDData* ARDData, int ItemNo, int,
                                 TRDRTFSavingData&, TRDRTFDocType, bool HiddenParent)
{
    TRDDataRootEvents* Events = ARDData->GetRootEvents();
    const QString Code =
        Events ? Events->SaveComponentToFile(QString(), FControl, ARDData, ItemNo, rdsfRTF) : QString();
    if (Code.isEmpty() && FPicture.isNull())
        return;
    const TRDRTFHiddenGroup Hide(Stream, Hidden || HiddenParent);
    if (!Code.isEmpty()) {
        Stream.append(RDUnicodeToAnsi(0, Code));
    } else {
        const std::unique_ptr<TRDRasterGraphicFM> Picture = TRDRasterGraphicFM::CreateFromBitmap(FPicture);
        int BlipTag = 0;
        const bool HasBlipTag = ARDData->GetRTFObjectId(ItemNo, BlipTag);
        WriteRTFPicture(Stream, *ARDData->GetRDStyle(), Picture.get(), 0, 0,
                        ARDData->GetRootProperties()->RTFOptions, BlipTag, HasBlipTag);
    }
}
