// The RTF writer's members of the control (CustomRichDoc.h).
#include "platform/richdoc/edit/CustomRichDoc.h"
#include "rtf/write/RDRTFSave.h"

#include <QSaveFile>

// The control's colour is how the control is shown (light grey for a finding
// left out of the requests), not part of the document: it is not written as a
// page background.
bool TCustomRichDoc::SaveRTFToStream(QIODevice& Stream, bool SelectionOnly)
{
    if (!SelectionOnly)
        return RDSaveRTFAsControlToDevice(*RDData(), Stream, BackgroundProperties());
    return RDSaveRTFToDevice(*RDData(), Stream, SelectionOnly, TAlphaColorNull, BackgroundProperties());
}

bool TCustomRichDoc::SaveRTF(const QString& FileName, bool SelectionOnly)
{
    if (WritesHeaderFooter(SelectionOnly))
        return SaveRTFWithHeaderFooter(FileName);
    return RDData()->SaveRTF(FileName, SelectionOnly, TAlphaColorNull, BackgroundProperties());
}

bool TCustomRichDoc::WritesHeaderFooter(bool SelectionOnly) const
{
    return !SelectionOnly && RDWritesHeaderFooter(*RDData());
}

bool TCustomRichDoc::SaveRTFWithHeaderFooter(const QString& FileName)
{
    // As for a document alone: the file is replaced only by a whole document.
    QSaveFile File(FileName);
    if (!File.open(QIODevice::WriteOnly))
        throw ERichDocError(
            QStringLiteral("Cannot create file \"%1\": %2").arg(FileName, File.errorString()));
    const qsizetype Slash = FileName.lastIndexOf(u'/');
    const QString Path = Slash < 0 ? QString() : FileName.left(Slash + 1);
    if (!RDSaveRTFWithHeaderFooterToDevice(*RDData(), File, TAlphaColorNull, BackgroundProperties(),
                                           RDControlHeaderFooter(*RDData()), Path))
        return false;
    return File.commit();
}
