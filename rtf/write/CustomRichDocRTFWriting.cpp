// The RTF writer's members of the control (CustomRichDoc.h).
#include "platform/richdoc/edit/CustomRichDoc.h"
#include "rtf/write/RDRTFSave.h"

#include <QSaveFile>

// The control's colour is how the control is shown (light grey for a finding
// left out of the requests), not part of the document: it is not written as a
// page background.
bool TCustomRichDoc::SaveRTFToStream(QIODevice& Stream, bool SelectionOnly)
{
    if (WritesHeaderFooter(SelectionOnly))
        return SaveRTFWithHeaderFooter(&Stream, QString());
    return RDSaveRTFToDevice(*RDData(), Stream, SelectionOnly, TAlphaColorNull, BackgroundProperties());
}

bool TCustomRichDoc::SaveRTF(const QString& FileName, bool SelectionOnly)
{
    if (WritesHeaderFooter(SelectionOnly))
        return SaveRTFWithHeaderFooter(nullptr, FileName);
    return RDData()->SaveRTF(FileName, SelectionOnly, TAlphaColorNull, BackgroundProperties());
}

bool TCustomRichDoc::WritesHeaderFooter(bool SelectionOnly) const
{
    const TRDDataRootProperties* Root = RDData()->GetRootProperties();
    return !SelectionOnly && Root->RTFOptions.Contains(rdrtfSaveHeaderFooter) && Root->HasHeaderOrFooter();
}

// Headers and footers are written in this control's styles; one set from a control with
// another style collection would name styles that are not here, so it is left out.
bool TCustomRichDoc::SaveRTFWithHeaderFooter(QIODevice* Stream, const QString& FileName)
{
    std::array<TCustomRDData*, KHeaderFooterKinds> Docs{};
    for (int Kind = 0; Kind < KHeaderFooterKinds; ++Kind) {
        TCustomRDData* D = HeaderFooter(static_cast<TRDFullHeaderFooterType>(Kind));
        Docs[Kind] = D && D->GetRDStyle() == Style() ? D : nullptr;
    }
    if (Stream)
        return RDSaveRTFWithHeaderFooterToDevice(*RDData(), *Stream, TAlphaColorNull, BackgroundProperties(),
                                                 Docs);
    // As for a document alone: the file is replaced only by a whole document.
    QSaveFile File(FileName);
    if (!File.open(QIODevice::WriteOnly))
        throw ERichDocError(
            QStringLiteral("Cannot create file \"%1\": %2").arg(FileName, File.errorString()));
    const qsizetype Slash = FileName.lastIndexOf(u'/');
    const QString Path = Slash < 0 ? QString() : FileName.left(Slash + 1);
    if (!RDSaveRTFWithHeaderFooterToDevice(*RDData(), File, TAlphaColorNull, BackgroundProperties(), Docs,
                                           Path))
        return false;
    return File.commit();
}
