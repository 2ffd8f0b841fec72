// The RTF writer's members of the list marker item (RDMarkerItem.h).
#include "platform/richdoc/model/RDMarkerItem.h"

#include <algorithm>
#include <climits>

#include "rtf/write/RDRTFFormat.h"
#include "rtf/write/RDRTFSavingData.h"
#include "rtf/write/RDRTFText.h"
#include "rtf/write/RDRTFWritePictures.h"
#include "rtf/write/RDRTFWriteLists.h"

void TRDMarkerItemInfo::FillRTFTables(TCustomRDRTFTables*, TRDIntegerList* ListOverrideCountList,
                                      TCustomRDData* ARDData)
{
    if (!Reset || ListNo < 0 || Level < 0 || !ListOverrideCountList || !ARDData)
        return;
    const TRDListLevel* L = GetLevelInfo(ARDData->GetRDStyle());
    if (!L || !RDListTypeHasNumbering(L->ListType) || L->ListType == rdlstImageListCounter)
        return;
    while (ListOverrideCountList->Count() <= ListNo)
        ListOverrideCountList->Add(1);
    ++(*ListOverrideCountList)[static_cast<size_t>(ListNo)];
}

namespace {

void AppendListOverride(QByteArray& Stream, const TRDMarkerItemInfo& M, const TRDListLevel& L,
                        TRDRTFSavingData& SavingData)
{
    TRDIntegerList* Offsets1 = SavingData.ListOverrideOffsetsList1.get();
    TRDIntegerList* Offsets2 = SavingData.ListOverrideOffsetsList2.get();
    int N = 0;
    if (M.Reset && RDListTypeHasNumbering(L.ListType) && M.ListNo < Offsets1->Count()) {
        N = ++(*Offsets1)[static_cast<size_t>(M.ListNo)];
    } else {
        N = Offsets2->Get(M.ListNo, 1);
    }
    RDAppendWordInt(Stream, "\\ls", N);
    RDAppendWordInt(Stream, "\\ilvl", M.Level);
    Stream.append(' ');
}

// A picture bullet's picture goes where older readers look for the marker's text, and the
// paragraph refers to its list, so that it is read back as a picture bullet (the list table
// carries the picture for the list). Without list tables only the picture is written.
void SavePictureMarker(QByteArray& Stream, const TRDMarkerItemInfo& M, TCustomRDData& ARDData, int ItemNo,
                       TRDRTFSavingData& SavingData, const TRDListLevel& L)
{
    const TRDStyle& Style = *ARDData.GetRDStyle();
    const bool WithTables = SavingData.ListOverrideOffsetsList1 && SavingData.ListOverrideOffsetsList2;
    if (WithTables)
        Stream.append("{\\listtext\\pard\\plain ");
    int BlipTag = 0;
    const bool HasBlipTag = ARDData.GetRTFObjectId(ItemNo, BlipTag);
    WriteRTFPicture(Stream, Style, L.Picture.Get(), 0, 0, ARDData.GetRootProperties()->RTFOptions, BlipTag,
                    HasBlipTag, SavingData.PictureRuns);
    if (!WithTables)
        return;
    Stream.append("\\tab}");
    AppendListOverride(Stream, M, L, SavingData);
}

} // namespace

void TRDMarkerItemInfo::SaveRTF(QByteArray& Stream, TCustomRDData* ARDData, int ItemNo, int,
                                TRDRTFSavingData& SavingData, TRDRTFDocType, bool)
{
    const TRDStyle* Style = ARDData ? ARDData->GetRDStyle() : nullptr;
    const TRDListLevel* L = GetLevelInfo(Style);
    if (L && L->ListType == rdlstPicture)
        return SavePictureMarker(Stream, *this, *ARDData, ItemNo, SavingData, *L);
    if (L && (L->ListType == rdlstImageList || L->ListType == rdlstImageListCounter)) {
        // The counter shows the image of its number; only the picture is written.
        RDNumberMarkersOnce(*ARDData);
        const QImage Image = ImageListImage(*L);
        int BlipTag = 0;
        const bool HasBlipTag = ARDData->GetRTFObjectId(ItemNo, BlipTag);
        const int64_t Index =
            int64_t{L->ImageIndex} + (L->ListType == rdlstImageListCounter ? int64_t{Counter} - 1 : 0);
        WriteRTFImageListPicture(
            Stream, L->ImageList, static_cast<int>(std::clamp<int64_t>(Index, -1, INT_MAX)),
            ARDData->GetRootProperties()->RTFOptions, BlipTag, HasBlipTag, Image.width(), Image.height());
        return;
    }
    // A marker without a level writes nothing.
    if (!L || !L->UsesFont())
        return;
    // The numbers of a nested document (a cell's) are counted once per write.
    RDNumberMarkersOnce(*ARDData);
    const bool WithTables = SavingData.ListOverrideOffsetsList1 && SavingData.ListOverrideOffsetsList2;
    Stream.append(WithTables ? "{\\listtext\\pard\\plain" : "{\\pard\\plain");
    WriteMarkerFont(Stream, L->Font, SavingData.RTFTables.get(), Style);
    Stream.append(' ');
    const QString Text = L->ListType == rdlstUnicodeBullet ? L->FormatStringW : DisplayString;
    const bool Duplicate = ARDData->GetRootProperties()->RTFOptions.Contains(rdrtfDuplicateUnicode);
    Stream.append(MakeRTFText(Text, Style->DefCodePage, {.DuplicateAnsi = Duplicate}));
    Stream.append("\\tab}");
    if (WithTables)
        AppendListOverride(Stream, *this, *L, SavingData);
}
