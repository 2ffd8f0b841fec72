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
