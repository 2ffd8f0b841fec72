// The record of one RTF write.
#pragma once

#include <QString>
#include <memory>

#include "platform/richdoc/model/RDUtils.h"
#include "rtf/write/RDRTFPictureRuns.h"
#include "rtf/write/RDRTFTables.h"

// Travels by reference from the top-level write into every nested write and
// item writer. The four objects exist only during a top-level write.
struct TRDRTFSavingData
{
    // Folder of the target file with its trailing separator; empty for streams.
    QString Path;
    std::unique_ptr<TCustomRDRTFTables> RTFTables;
    // Entry N: the font number of text style N.
    std::unique_ptr<TRDIntegerList> StyleToFont;
    // Per list style: first the number of overrides it needs, after the list
    // table is written the \ls number of its first override.
    std::unique_ptr<TRDIntegerList> ListOverrideOffsetsList1;
    std::unique_ptr<TRDIntegerList> ListOverrideOffsetsList2;
    // An item writer asks that the next paragraph start carry \pagebb.
    bool SavePageBreakBeforePara = false;
    // When set, the hexadecimal data of pictures read from RTF is left out and noted here.
    TRDRTFPictureRuns* PictureRuns = nullptr;
};
