// The RTF writer's shared record and helpers. The entry points themselves are
// members of the document classes (platform/richdoc/RDData.h); their bodies
// live in this folder.
#pragma once

#include <QIODevice>
#include <QString>
#include <memory>

#include "platform/richdoc/RDData.h"
#include "platform/richdoc/RDStyle.h"
#include "platform/richdoc/RDUtils.h"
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
};

// Writes Data as one complete RTF document to Stream (whole document or its
// selection). Nothing reaches the device unless the whole document was made;
// false when writing failed.
bool RDSaveRTFToDevice(TCustomRDData& Data, QIODevice& Stream, bool SelectionOnly, TAlphaColor Color,
                       TRDBackgroundProperties* Background, const QString& Path = QString());

// The font of a list level's marker as character formatting.
void WriteMarkerFont(QByteArray& Stream, const TRDMarkerFont& Font, TCustomRDRTFTables* RTFTables,
                     const TRDStyle* RDStyle);
void WriteMarkerFontStyle(QByteArray& Stream, TFontStyles Style);
// Tab stops after MinAllowedTabPos.
void WriteRTFTabs(QByteArray& Stream, const TCustomRDParaInfo& ParaStyle, TRDStyleLength MinAllowedTabPos,
                  const TRDStyle* ARDStyle);

// Percent-encodes the characters of a link target that are unsafe in a URL
// (blanks, controls, non-ASCII as UTF-8, and "%" and "+", which decoding would
// change); "data:" targets stay as they are.
QString RDEncodeURL(const QString& URL);
