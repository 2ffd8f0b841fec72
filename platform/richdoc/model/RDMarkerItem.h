// The list marker (-11) that begins a numbered or bulleted paragraph, and the
// numbering that gives each marker its counter and text.
// Written to RTF by rtf/write/RDMarkerItemRTFWriting.cpp.
#pragma once

#include "platform/richdoc/model/RDItem.h"
#include "platform/richdoc/model/RDStyle.h"

#include <QImage>
#include <QString>
#include <memory>

class TCustomRDData;

class TRDMarkerItemInfo : public TRDNonTextItemInfo
{
public:
    explicit TRDMarkerItemInfo(TCustomRDData* RDData = nullptr);
    ~TRDMarkerItemInfo() override;
    int ListNo = -1;    // list style in the style collection
    int Level = 0;      // level of that list, from 0
    bool Reset = false; // numbering restarts here at StartFrom
    int StartFrom = 1;
    // Filled by RDCalcMarkers.
    int Counter = 1;
    QString DisplayString;

    // The list level this marker shows; nullptr when the list or level is missing.
    const TRDListLevel* GetLevelInfo(const TRDStyle* Style) const;
    // The image an image-list level shows for this marker, at its own size; a null image when
    // the level shows none.
    QImage ImageListImage(const TRDListLevel& L) const;
    void Assign(const TCustomRDItemInfo& Source) override;
    // Written by the RTF writer (rtf/write/RDMarkerItemRTFWriting.cpp).
    void SaveRTF(QByteArray& Stream, TCustomRDData* ARDData, int ItemNo, int ALevel,
                 TRDRTFSavingData& SavingData, TRDRTFDocType DocType, bool HiddenParent) override;
    void FillRTFTables(TCustomRDRTFTables* RTFTables, TRDIntegerList* ListOverrideCountList,
                       TCustomRDData* ARDData) override;
};

// A marker item of list ListNo, level Level; with UseStart, numbering restarts
// at StartFrom.
std::unique_ptr<TRDMarkerItemInfo> RDCreateMarkerItem(TCustomRDData* RDData, int ListNo, int Level,
                                                      int StartFrom, bool UseStart);

// Numbers the markers of a document in order: their Counter and DisplayString.
void RDCalcMarkers(TCustomRDData& RDData);

// The text of a level for the given counters of levels 0..Level.
QString RDMarkerText(const TRDListInfo& List, int Level, const int* Counters);

// The text of number N in a numbering list type (decimal for the others).
QString RDListNumberText(TRDListType Type, int N);

// A list type counts (not a bullet or a picture).
bool RDListTypeHasNumbering(TRDListType Type);
