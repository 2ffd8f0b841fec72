// The RTF writer's members of the control (CustomRichDoc.h).
#include "platform/richdoc/CustomRichDoc.h"
#include "rtf/write/RDRTFSave.h"

// The control's colour is how the control is shown (light grey for a finding
// left out of the requests), not part of the document: it is not written as a
// page background.
bool TCustomRichDoc::SaveRTFToStream(QIODevice& Stream, bool SelectionOnly)
{
    return RDSaveRTFToDevice(*RDData(), Stream, SelectionOnly, TAlphaColorNull, BackgroundProperties());
}

bool TCustomRichDoc::SaveRTF(const QString& FileName, bool SelectionOnly)
{
    return RDData()->SaveRTF(FileName, SelectionOnly, TAlphaColorNull, BackgroundProperties());
}
