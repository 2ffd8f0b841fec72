#include "rtf/write/RDRTFSave.h"

#include "rtf/write/RDRTFSavingData.h"

bool RDSaveRTFToDevice(TCustomRDData& Data, QIODevice& Stream, bool SelectionOnly, TAlphaColor Color,
                       TRDBackgroundProperties* Background, const QString& Path)
{
    TRDRTFSavingData SavingData;
    SavingData.Path = Path;
    QByteArray Buffer;
    if (!Data.SaveRTFToStream(Buffer, SelectionOnly, 0, Color, Background, SavingData, rdrtfdtMain, true,
                              false, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr))
        return false;
    return Stream.write(Buffer) == Buffer.size();
}

bool RDSaveRTFWithHeaderFooterToDevice(TCustomRDData& Data, QIODevice& Stream, TAlphaColor Color,
                                       TRDBackgroundProperties* Background,
                                       const std::array<TCustomRDData*, KHeaderFooterKinds>& HeaderFooter,
                                       const QString& Path)
{
    Data.DoBeforeSaving();
    TRDRTFSavingData SavingData;
    SavingData.Path = Path;
    QByteArray Buffer;
    if (!Data.SaveRTFToStream(Buffer, false, 0, Color, Background, SavingData, rdrtfdtMain, true, false,
                              HeaderFooter[rdfhftNormalHeader], HeaderFooter[rdfhftNormalFooter],
                              HeaderFooter[rdfhftFirstPageHeader], HeaderFooter[rdfhftFirstPageFooter],
                              HeaderFooter[rdfhftEvenPagesHeader], HeaderFooter[rdfhftEvenPagesFooter]))
        return false;
    return Stream.write(Buffer) == Buffer.size();
}

bool RDWritesHeaderFooter(const TCustomRDData& Data)
{
    const TRDDataRootProperties* Root = Data.GetRootProperties();
    return Root->RTFOptions.Contains(rdrtfSaveHeaderFooter) && Root->HasHeaderOrFooter();
}

std::array<TCustomRDData*, KHeaderFooterKinds> RDControlHeaderFooter(const TCustomRDData& Data)
{
    std::array<TCustomRDData*, KHeaderFooterKinds> Docs{};
    for (int Kind = 0; Kind < KHeaderFooterKinds; ++Kind) {
        TCustomRDData* D =
            Data.GetRootProperties()->GetHeaderFooter(static_cast<TRDFullHeaderFooterType>(Kind));
        Docs[Kind] = D && D->GetRDStyle() == Data.GetRDStyle() ? D : nullptr;
    }
    return Docs;
}

bool RDSaveRTFAsControlToDevice(TCustomRDData& Data, QIODevice& Stream, TRDBackgroundProperties* Background)
{
    if (RDWritesHeaderFooter(Data))
        return RDSaveRTFWithHeaderFooterToDevice(Data, Stream, TAlphaColorNull, Background,
                                                 RDControlHeaderFooter(Data));
    return RDSaveRTFToDevice(Data, Stream, false, TAlphaColorNull, Background);
}
