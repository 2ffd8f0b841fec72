// The document of an editor control: the root document plus inserting at the
// caret and the table cell being edited.
#pragma once

#include "platform/richdoc/model/RDData.h"

#include <vector>

// The document of an editor control.
class TRDEditRDData : public TRichDocRDData
{
public:
    using TRichDocRDData::TRichDocRDData;
    ~TRDEditRDData() override;
    TRDDataFlags Flags() const override { return {rdflRoot, rdflRootEditor}; }

    // ---- inserting at the caret (edit/RDEditRDData.cpp)
    // Inserts the RTF (or DocX) read from Stream's position at the caret;
    // the reading half lives in rtf/read/builder/RDEditRDDataRTFReading.cpp.
    bool InsertRTFOrDocXFromStreamEd(QIODevice& Stream, TRDLoadFormat DocFormat);
    // Splits the text at the caret and answers the index new items go in at.
    int DoBeforeInsertingFromStream();
    // Mends the seams of Count items placed at Index and puts the caret after them.
    void DoAfterInsertingFromStream(int Index, int Count, bool FullReformat);
    bool InsertFirstRDFItem(int Index, QString& Text, std::unique_ptr<TCustomRDItemInfo> Item, bool EditFlag,
                            bool& FullReformat, int& NewListNo, TCustomRDItemInfo*& Placed) override;
    // Deletes the selected items and text, leaving the caret where it began;
    // false when nothing was selected.
    bool DeleteSelectionItems();
    // Whether the selection holds nothing protected against deletion (and, for
    // an empty selection, the caret is not inside protected text).
    bool CanDeleteSelection() const;
    bool CanInsertAtCaret() const;
    // False when Index lies inside a run of text protected against change.
    bool CanInsertAtCaretIndex(int Index) const;
    // The last insertion was refused because of protected text.
    bool InsertRefused() const { return FInsertRefused; }

    // ---- the table cell or text box being edited (RDEditRDData.cpp): the way from this document
    // to it, one table item and cell place, or one box item, per nesting level. With Range the
    // selection covers whole cells of the way's last table, and the document holding that table is
    // the one written as selected.
    struct TChosenCell
    {
        static constexpr int KBoxRow = -1;
        int ItemNo = -1;
        int Row = 0;
        int Col = 0;
        // A step into the document of the text box or sidenote ItemNo.
        static TChosenCell Box(int ItemNo) { return {ItemNo, KBoxRow, 0}; }
        bool IsBox() const { return Row == KBoxRow; }
        bool operator==(const TChosenCell&) const = default;
    };
    void SetChosenCells(std::vector<TChosenCell> Path, bool Range = false);
    const std::vector<TChosenCell>& ChosenCells() const { return FChosenCells; }
    bool ChosenCellRange() const { return FChosenRange; }
    // The document the first Depth steps of the way lead to (this one for 0); nullptr when the
    // way no longer fits the document.
    TCustomRDFormattedData* ChosenDocAt(size_t Depth) const;
    // The cell being edited (for a cell range: the document holding the table); nullptr when none.
    TCustomRDData* GetChosenRDData() const override;

    // Written by the RTF writer (rtf/write/RDDataRTFWriting.cpp).
    bool SaveRTFToStream(QByteArray& Stream, bool SelectionOnly, int Level, TAlphaColor Color,
                         TRDBackgroundProperties* Background, TRDRTFSavingData& SavingData,
                         TRDRTFDocType DocType, bool CompleteDocument, bool HiddenParent,
                         TCustomRDData* Header, TCustomRDData* Footer, TCustomRDData* FirstPageHeader,
                         TCustomRDData* FirstPageFooter, TCustomRDData* EvenPagesHeader,
                         TCustomRDData* EvenPagesFooter) override;

private:
    // Set between DoBeforeInsertingFromStream and DoAfterInsertingFromStream.
    int FInsertIndex = 0;
    int FItemsAfterInsertion = 0; // items after the insertion point
    bool FFirstInsertPending = false;
    bool FInsertRefused = false;
    bool FTailInCaretPara = false;     // the item after the insertion point is in the caret's paragraph
    bool FInsertContinuesPara = false; // the first new item joins the caret's paragraph
    int FInsertParaNo = 0;
    std::vector<TChosenCell> FChosenCells;
    bool FChosenRange = false;
};

// The document of a text box or sidenote, which the caret may enter; nullptr for any other item.
TRDNoteData* RDBoxDocument(const TCustomRDItemInfo& Item);
