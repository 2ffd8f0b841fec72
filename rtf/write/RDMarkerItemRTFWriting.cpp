// The RTF writer's members of the list marker item (RDMarkerItem.h).
#include "platform/richdoc/RDMarkerItem.h"
#include "rtf/write/RDRTFFormat.h"
#include "rtf/write/RDRTFSavingData.h"
#include "rtf/write/RDRTFText.h"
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

void TRDMarkerItemInfo::SaveRTF(QByteArray& Stream, TCustomRDData* ARDData, int, int,
                                TRDRTFSavingData& SavingData, TRDRTFDocType, bool)
{
    const TRDStyle* Style = ARDData ? ARDData->GetRDStyle() : nullptr;
    const TRDListLevel* L = GetLevelInfo(Style);
    // Picture bullets are not kept by this program; a marker without a level
    // writes nothing.
    if (!L || !L->UsesFont())
        return;
    // The numbers of a nested document (a cell's) are counted once per write.
    RDNumberMarkersOnce(*ARDData);
    TRDIntegerList* Offsets1 = SavingData.ListOverrideOffsetsList1.get();
    TRDIntegerList* Offsets2 = SavingData.ListOverrideOffsetsList2.get();
    const bool WithTables = Offsets1 && Offsets2;
    Stream.append(WithTables ? "{\\listtext\\pard\\plain" : "{\\pard\\plain");
    WriteMarkerFont(Stream, L->Font, SavingData.RTFTables.get(), Style);
    Stream.append(' ');
    const QString Text = L->ListType == rdlstUnicodeBullet ? L->FormatStringW : DisplayString;
    const bool Duplicate = ARDData->GetRootProperties()->RTFOptions.Contains(rdrtfDuplicateUnicode);
    Stream.append(MakeRTFText(Text, Style->DefCodePage, {.DuplicateAnsi = Duplicate}));
    Stream.append("\\tab}");
    if (!WithTables)
        return;
    int N = 0;
    if (Reset && RDListTypeHasNumbering(L->ListType) && ListNo < Offsets1->Count()) {
        N = ++(*Offsets1)[static_cast<size_t>(ListNo)];
    } else {
        N = Offsets2->Get(ListNo, 1);
    }
    RDAppendWordInt(Stream, "\\ls", N);
    RDAppendWordInt(Stream, "\\ilvl", Level);
    Stream.append(' ');
}
