/*
 * Entry points that write a whole document as RTF, either to a byte array or to a device. The
 * device versions build the complete text in a local buffer through the byte versions and then
 * write it in one call, so a build that fails writes nothing to the device. The byte versions fill
 * a TRDRTFSavingData with the path and the optional picture run list, and hand it to the
 * document's own SaveRTFToStream. The control variant chooses between the plain write and the
 * header-and-footer write from the document's root options.
 */
#include "rtf/write/RDRTFSave.h"

#include "rtf/write/RDRTFSavingData.h"

namespace {

// The runs a failed write noted name places in bytes it took back.
bool KeepRunsIf(bool Written, TRDRTFPictureRuns* Runs, size_t Before)
{
    // Runs noted by a failed write point into output that is not kept, so the list is cut back to
    // its size before the write. For example, 3 runs before and 5 after a failure leaves 3; a
    // successful write keeps all of them.
    if (!Written && Runs)
        Runs->resize(Before);
    return Written;
}

} // namespace

bool RDSaveRTFToDevice(TCustomRDData& Data, QIODevice& Stream, bool SelectionOnly, TAlphaColor Color,
                       TRDBackgroundProperties* Background, const QString& Path)
{
    QByteArray Buffer;
    if (!RDSaveRTFToBytes(Data, Buffer, SelectionOnly, Color, Background, Path))
        return false;
    // A short write, where the device takes fewer bytes than the buffer holds, counts as failure,
    // and so does a device error returning -1.
    return Stream.write(Buffer) == Buffer.size();
}

bool RDSaveRTFToBytes(TCustomRDData& Data, QByteArray& Out, bool SelectionOnly, TAlphaColor Color,
                      TRDBackgroundProperties* Background, const QString& Path, TRDRTFPictureRuns* Runs)
{
    TRDRTFSavingData SavingData;
    SavingData.Path = Path;
    SavingData.PictureRuns = Runs;
    // The size of the run list before the write, kept so that KeepRunsIf can restore it on
    // failure.
    const size_t Before = Runs ? Runs->size() : 0;
    // The six null pointers are the header and footer documents, so this write includes none.
    return KeepRunsIf(Data.SaveRTFToStream(Out, SelectionOnly, 0, Color, Background, SavingData, rdrtfdtMain,
                                           true, false, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
                      Runs, Before);
}

bool RDSaveRTFWithHeaderFooterToDevice(TCustomRDData& Data, QIODevice& Stream, TAlphaColor Color,
                                       TRDBackgroundProperties* Background,
                                       const std::array<TCustomRDData*, KHeaderFooterKinds>& HeaderFooter,
                                       const QString& Path)
{
    QByteArray Buffer;
    if (!RDSaveRTFWithHeaderFooterToBytes(Data, Buffer, Color, Background, HeaderFooter, Path))
        return false;
    return Stream.write(Buffer) == Buffer.size();
}

bool RDSaveRTFWithHeaderFooterToBytes(TCustomRDData& Data, QByteArray& Out, TAlphaColor Color,
                                      TRDBackgroundProperties* Background,
                                      const std::array<TCustomRDData*, KHeaderFooterKinds>& HeaderFooter,
                                      const QString& Path, TRDRTFPictureRuns* Runs)
{
    // Only the header-and-footer write calls DoBeforeSaving here; the plain byte write above does
    // not.
    Data.DoBeforeSaving();
    TRDRTFSavingData SavingData;
    SavingData.Path = Path;
    SavingData.PictureRuns = Runs;
    const size_t Before = Runs ? Runs->size() : 0;
    return KeepRunsIf(
        Data.SaveRTFToStream(Out, false, 0, Color, Background, SavingData, rdrtfdtMain, true, false,
                             HeaderFooter[rdfhftNormalHeader], HeaderFooter[rdfhftNormalFooter],
                             HeaderFooter[rdfhftFirstPageHeader], HeaderFooter[rdfhftFirstPageFooter],
                             HeaderFooter[rdfhftEvenPagesHeader], HeaderFooter[rdfhftEvenPagesFooter]),
        Runs, Before);
}

bool RDWritesHeaderFooter(const TCustomRDData& Data)
{
    const TRDDataRootProperties* Root = Data.GetRootProperties();
    // Both conditions must hold; with the option set but no header or footer present, the plain
    // document is written.
    return Root->RTFOptions.Contains(rdrtfSaveHeaderFooter) && Root->HasHeaderOrFooter();
}

std::array<TCustomRDData*, KHeaderFooterKinds> RDControlHeaderFooter(const TCustomRDData& Data)
{
    std::array<TCustomRDData*, KHeaderFooterKinds> Docs{};
    for (int Kind = 0; Kind < KHeaderFooterKinds; ++Kind) {
        TCustomRDData* D =
            Data.GetRootProperties()->GetHeaderFooter(static_cast<TRDFullHeaderFooterType>(Kind));
        // A missing document gives nullptr, and so does one whose style object is not the same
        // pointer as Data's.
        Docs[Kind] = D && D->GetRDStyle() == Data.GetRDStyle() ? D : nullptr;
    }
    return Docs;
}

bool RDSaveRTFAsControlToDevice(TCustomRDData& Data, QIODevice& Stream, TRDBackgroundProperties* Background)
{
    QByteArray Buffer;
    if (!RDSaveRTFAsControlToBytes(Data, Buffer, Background))
        return false;
    return Stream.write(Buffer) == Buffer.size();
}

bool RDSaveRTFAsControlToBytes(TCustomRDData& Data, QByteArray& Out, TRDBackgroundProperties* Background,
                               TRDRTFPictureRuns* Runs)
{
    if (RDWritesHeaderFooter(Data))
        return RDSaveRTFWithHeaderFooterToBytes(Data, Out, TAlphaColorNull, Background,
                                                RDControlHeaderFooter(Data), QString(), Runs);
    return RDSaveRTFToBytes(Data, Out, false, TAlphaColorNull, Background, QString(), Runs);
}
