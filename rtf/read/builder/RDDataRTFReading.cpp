// What the document model declares and the RTF reader defines: the reading
// entry points of a document, which hand the work to the reading settings of
// the control that shows it, and the maker of those settings.
#include "platform/richdoc/model/RDData.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"

#include <algorithm>

namespace {

// Joins the text items that reading left side by side, from the item before
// the first new one to the end. A failure here fails the read, never escapes.
bool TidyNewItems(TCustomRDData& Data, int CountBefore)
{
    try {
        Data.NormalizeItemRange(std::max(CountBefore - 1, 0), Data.ItemCount() - 1, true);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

// The control owns one of these, made on first use.
std::unique_ptr<TPersistent> RDCreateRTFReaderProperties(TCustomRDData* ARDData)
{
    return std::make_unique<TRDRTFReaderProperties>(ARDData);
}

bool TCustomRDData::LoadRTFFromStream(QIODevice& Stream)
{
    return LoadRTFOrDocXFromStream(Stream, rdlfRTF);
}

bool TCustomRDData::LoadRTF(const QString& FileName)
{
    return LoadRTFOrDocXFromFile(FileName, rdlfRTF);
}

bool TCustomRDData::LoadRTFOrDocXFromStream(QIODevice& Stream, TRDLoadFormat DocFormat)
{
    TRDRTFReaderProperties* Props = RTFReaderPropertiesOf(*this);
    if (!Props)
        return false;
    const int CountBefore = ItemCount();
    const bool Result = Props->ReadFromStream(Stream, this, false, DocFormat);
    return TidyNewItems(*this, CountBefore) && Result;
}

bool TCustomRDData::LoadRTFOrDocXFromFile(const QString& FileName, TRDLoadFormat DocFormat)
{
    TRDRTFReaderProperties* Props = RTFReaderPropertiesOf(*this);
    if (!Props)
        return false;
    const int CountBefore = ItemCount();
    // Relative picture paths in fields are resolved against the file's folder.
    const qsizetype Slash = FileName.lastIndexOf(u'/');
    Props->BasePath = Slash >= 0 ? FileName.left(Slash + 1) : QString();
    const bool Result = Props->ReadFromFile(FileName, this, false, DocFormat);
    Props->BasePath.clear();
    return TidyNewItems(*this, CountBefore) && Result;
}
