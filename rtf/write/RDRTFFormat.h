// Formatting words that several writers share: colour references, the font
// of a list level's marker, tab stops.
#pragma once

#include <QByteArray>

#include "platform/richdoc/model/RDStyle.h"
#include "platform/richdoc/model/RDTypes.h"
#include "rtf/write/RDRTFTables.h"

class TCustomRDData;
class TRDRectItemInfo;

// Ends the text of a header, footer or text box with its last paragraph mark. A text that ends with
// a table ends with its row: a \par after it would read back as one more paragraph.
void RDAppendSubTextEnd(QByteArray& Stream, const TCustomRDData& Doc);

// A hidden item's output goes inside "{\v ...}": opened here, closed when this goes away.
class TRDRTFHiddenGroup
{
public:
    TRDRTFHiddenGroup(QByteArray& Stream, bool Hidden) : FStream(Stream), FHidden(Hidden)
    {
        if (FHidden)
            FStream.append("{\\v ");
    }
    ~TRDRTFHiddenGroup()
    {
        if (FHidden)
            FStream.append('}');
    }
    TRDRTFHiddenGroup(const TRDRTFHiddenGroup&) = delete;
    TRDRTFHiddenGroup& operator=(const TRDRTFHiddenGroup&) = delete;

private:
    QByteArray& FStream;
    bool FHidden;
};

// Opens the character border group of an item with a border (closed by the caller with '}');
// false, writing nothing, for an item without one.
bool WriteRTFItemBorderStart(QByteArray& Stream, const TRDStyle& Style, const TRDRectItemInfo& Item,
                             TCustomRDRTFTables* RTFTables);

// Word followed by ColorIndex; nothing for a colour the tables do not know.
void WriteRTFColorWord(QByteArray& Stream, const char* Word, int ColorIndex);

// The font of a list level's marker as character formatting.
void WriteMarkerFont(QByteArray& Stream, const TRDMarkerFont& Font, TCustomRDRTFTables* RTFTables,
                     const TRDStyle* RDStyle);
void WriteMarkerFontStyle(QByteArray& Stream, TFontStyles Style);
// Tab stops after MinAllowedTabPos.
void WriteRTFTabs(QByteArray& Stream, const TCustomRDParaInfo& ParaStyle, TRDStyleLength MinAllowedTabPos,
                  const TRDStyle* ARDStyle);
