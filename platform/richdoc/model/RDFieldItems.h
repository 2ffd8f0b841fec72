// Items that show a text of their own in a text style: labels, and the fields
// kept as items (sequences, page numbers, page counts). Their text is not the
// document's: a sequence counts, a page number shows the page it is printed on.
// Notes (RDNoteItem.h) are sequences too.
// Written to RTF by rtf/write/RDFieldItemsRTFWriting.cpp.
#pragma once

#include "platform/richdoc/model/RDItem.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class TRDItemFactory;

// Same ordinals as the reader's page-number types (sequence types: RDTypes.h).
enum TRDPageNumberType : uint8_t {
    rdpntDefault,
    rdpntDecimal,
    rdpntDecimalDash,
    rdpntLowerAlpha,
    rdpntUpperAlpha,
    rdpntLowerRoman,
    rdpntUpperRoman
};

// A text shown in its own text style (-200). Unlike a text item, a label
// keeps its text in the item; the document's text beside it is empty.
class TRDLabelItemInfo : public TRDRectItemInfo
{
public:
    // A text style number that means "the paragraph's default".
    static constexpr int KParaDefaultStyle = 2147483647;

    explicit TRDLabelItemInfo(TCustomRDData* RDData = nullptr);
    ~TRDLabelItemInfo() override;
    QString Text;
    int TextStyleNo = 0;
    int AssociatedTextStyleNo() const override { return TextStyleNo; }
    void SetAssociatedTextStyleNo(int Value) override { TextStyleNo = Value; }
    // What the item shows; PageNo and PageCount are those of a printed page,
    // 0 on screen.
    virtual QString DisplayText(int PageNo, int PageCount) const;
    // The widest text the item shows on a document of PageCount printed pages.
    virtual QString WidestPrintedText(int) const { return DisplayText(0, 0); }
    void Assign(const TCustomRDItemInfo& Source) override;
    void SaveRTF(QByteArray& Stream, TCustomRDData* ARDData, int ItemNo, int ALevel,
                 TRDRTFSavingData& SavingData, TRDRTFDocType DocType, bool HiddenParent) override;
    void FillRTFTables(TCustomRDRTFTables* RTFTables, TRDIntegerList* ListOverrideCountList,
                       TCustomRDData* ARDData) override;
    // The label text in RTF, in its text style's code page.
    void DoSaveRTF(QByteArray& Stream, TCustomRDData* ARDData);
};

// The base of the fields kept as items.
class TCustomRDFieldItemInfo : public TRDLabelItemInfo
{
public:
    using TRDLabelItemInfo::TRDLabelItemInfo;
    ~TCustomRDFieldItemInfo() override;
};

// A numbered sequence (-202): SEQ Name. Text holds its number, counted by
// RDNumberSequences (notes count themselves: RDCalcNoteNumbers).
class TRDSeqItemInfo : public TCustomRDFieldItemInfo
{
public:
    explicit TRDSeqItemInfo(TCustomRDData* RDData = nullptr);
    ~TRDSeqItemInfo() override;
    static std::unique_ptr<TRDSeqItemInfo> CreateEx(TCustomRDData* RDData, const QString& SeqName,
                                                    TRDSeqType NumberingType, int TextStyleNo, int StartFrom,
                                                    bool Reset);
    QString SeqName;
    TRDSeqType NumberType = rdseqDecimal;
    int StartFrom = 1;
    bool Reset = false;
    // Notes: a custom mark shown instead of the number.
    QString FormatString;
    void Assign(const TCustomRDItemInfo& Source) override;
    // The item's place among the sequence items of ARDData (cells included), in
    // document order from 0; -1 when the document does not hold it.
    int GetIndexInList(const TCustomRDData* ARDData) const;
    void SaveRTF(QByteArray& Stream, TCustomRDData* ARDData, int ItemNo, int ALevel,
                 TRDRTFSavingData& SavingData, TRDRTFDocType DocType, bool HiddenParent) override;
};

// The page a text is printed on (-208); 1 on screen.
class TRDPageNumberItemInfo : public TCustomRDFieldItemInfo
{
public:
    explicit TRDPageNumberItemInfo(TCustomRDData* RDData = nullptr);
    ~TRDPageNumberItemInfo() override;
    static std::unique_ptr<TRDPageNumberItemInfo> CreateEx(TCustomRDData* RDData,
                                                           TRDPageNumberType NumberingType, int TextStyleNo);
    TRDPageNumberType NumberType = rdpntDefault;
    QString DisplayText(int PageNo, int PageCount) const override;
    QString WidestPrintedText(int PageCount) const override;
    void Assign(const TCustomRDItemInfo& Source) override;
    void SaveRTF(QByteArray& Stream, TCustomRDData* ARDData, int ItemNo, int ALevel,
                 TRDRTFSavingData& SavingData, TRDRTFDocType DocType, bool HiddenParent) override;
};

// The number of printed pages (-209); 1 on screen.
class TRDPageCountItemInfo : public TRDPageNumberItemInfo
{
public:
    explicit TRDPageCountItemInfo(TCustomRDData* RDData = nullptr);
    ~TRDPageCountItemInfo() override;
    static std::unique_ptr<TRDPageCountItemInfo> CreateEx(TCustomRDData* RDData,
                                                          TRDPageNumberType NumberingType, int TextStyleNo);
    QString DisplayText(int PageNo, int PageCount) const override;
    QString WidestPrintedText(int PageCount) const override { return DisplayText(0, PageCount); }
    void SaveRTF(QByteArray& Stream, TCustomRDData* ARDData, int ItemNo, int ALevel,
                 TRDRTFSavingData& SavingData, TRDRTFDocType DocType, bool HiddenParent) override;
};

// Number in a sequence's numbering type; numbers that type cannot show
// (below 1, or letters and roman numerals past their sensible range) are
// decimal.
QString RDSeqNumberText(int64_t Number, TRDSeqType Type);
QString RDPageNumberText(int64_t Number, TRDPageNumberType Type);
// Counts the sequences (not notes) of Data and its cells in document order,
// per name, and stores each one's number as its text. Linear in the items.
void RDNumberSequences(TCustomRDData& Data);
// Makes the items of Data from First on (cells included) count their sequences afresh, as a text
// of their own: the first of each name that does not set its own start restarts at 1.
void RDRestartSequences(TCustomRDData& Data, int First);
// Whether Data or its cells hold a page number or page count.
bool RDDocumentHasPageFields(const TCustomRDData& Data);
// Calls Visit for every item of Data in document order, going into table
// cells (not into note documents); stops when Visit returns false.
bool RDForEachItem(const TCustomRDData& Data, const std::function<bool(TCustomRDItemInfo&)>& Visit);
// The same from item First of Data on.
bool RDForEachItem(const TCustomRDData& Data, int First,
                   const std::function<bool(TCustomRDItemInfo&)>& Visit);
void RDRegisterFieldItemClasses(TRDItemFactory& Factory);
