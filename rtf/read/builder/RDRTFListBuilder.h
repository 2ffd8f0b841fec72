// The builder's lists: the reader's Word 97 list tables and \pn paragraph numbering become list
// styles of the style collection and list marker items at the start of the numbered paragraphs.
// It works on the state of the read its owner runs.
#pragma once

#include "platform/richdoc/model/RDStyle.h"
#include "platform/richdoc/model/RDTypes.h"
#include "platform/richdoc/model/RDUtils.h"
#include "rtf/read/parser/RDRTFTypes.h"

#include <QString>
#include <array>
#include <memory>
#include <vector>

class TCustomRDMSWordReader;
class TRDRTFReaderProperties;
class TRDRTFCustomMarkerProperties;
class TRDRTFMarkerProperties;
class TRDRTFListLevel97;
class TRDRTFList97;
class TRDMarkerItemInfo;

class TRDRTFListBuilder
{
public:
    explicit TRDRTFListBuilder(TRDRTFReaderProperties& Owner) : P(Owner) {}

    // Forgets the lists of the last read; list styles from here on are this read's.
    void StartReading();
    void DoneReading();
    void DoUpdateMarker(TCustomRDMSWordReader* Sender, TRDUpdateMarkerParts CanUpdateParts);
    bool CreateParagraphMarker(int ParaNo);
    // True when the current paragraph will begin with a list marker.
    bool NumberedParagraph() const;
    void MergeReadListStyles();

private:
    void CreateWord97ListStyles();
    bool AddWord97Marker(int ParaNo);
    int GetListStyleForPNMarker(const TRDRTFMarkerProperties* MarkerProps);
    int& PNListStyleCacheSlot(int Level);
    TRDListLevel WantedPNListLevel(const TRDRTFMarkerProperties& M, QString& Text, QString& IndexedText);
    int FindPNListStyle(const TRDListLevel& Wanted, const QString& Text, const QString& IndexedText) const;
    int AddPNListStyle(TRDListLevel Wanted, const QString& Text);
    void AddMissingListLevels(int ListNo, int RTFListIndex);
    int32_t LeadingIndentTw() const;
    void GetLevel97Format(TRDRTFListLevel97& Level, TRDListType& ListType, QString& F1, QString& F2,
                          QString& FontName, TRDFontCharset& Charset);
    void FillListLevel97(TRDListLevel& Level, TRDRTFListLevel97& RTFLevel);
    bool SameListLevel97(const TRDListLevel& Level, TRDRTFListLevel97& RTFLevel);
    bool SameList97(const TRDListInfo& Style, TRDRTFList97& List);
    int FindReusableListStyle(TRDRTFList97& List, const std::vector<int>& Used);
    void MarkerFont(const TRDRTFCustomMarkerProperties& Marker, QString& FontName, TRDFontCharset& Charset);
    void ConvertMarkerSymbolFont(QString& F1, QString& F2, QString& FontName, TRDFontCharset& Charset) const;
    void UpdateWord97Marker(TRDMarkerItemInfo& Marker, TRDUpdateMarkerParts Parts);
    void UpdateMarkerFont(TRDListLevel& Level, TRDUpdateMarkerParts Parts);

    TRDRTFReaderProperties& P;
    // RTF list-table index -> list style, one map per document kind of a read.
    std::array<std::unique_ptr<TRDIntegerList>, 7> ListTableMaps97;
    int FListStylesAtReadStart = 0;
    std::unique_ptr<TRDIntegerList> LevelToListNo;
    int ListStylesCountBefore = 0;
    bool IsLastMarkerWord97 = false;
};
