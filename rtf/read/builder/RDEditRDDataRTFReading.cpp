// What the editor's document declares and the RTF reader defines: inserting
// RTF at the caret, and the base folder the editor sets around file inserts.
#include "platform/richdoc/edit/RDEditRDData.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"

bool TRDEditRDData::InsertRTFOrDocXFromStreamEd(QIODevice& Stream, TRDLoadFormat DocFormat)
{
    // Nothing left to read: no parser is made and nothing changes.
    if (Stream.atEnd())
        return true;
    TRDRTFReaderProperties* Props = RTFReaderPropertiesOf(*this);
    if (!Props)
        return false;
    int Index = DoBeforeInsertingFromStream();
    const int CountBefore = ItemCount();
    const bool Result = Props->InsertFromStreamEd(Stream, this, Index, DocFormat);
    if (Props->FailedBecauseOfProtect())
        return false;
    // A failed read keeps what it placed; its seams are mended all the same.
    DoAfterInsertingFromStream(Index, ItemCount() - CountBefore, Props->FullReformat());
    return Result;
}

void RDSetRTFReadBasePath(TPersistent* Props, const QString& Path)
{
    if (auto* Reader = dynamic_cast<TRDRTFReaderProperties*>(Props))
        Reader->BasePath = Path;
}
