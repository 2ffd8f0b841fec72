// Documents: TCustomRDData, a list of items, each with its text (UTF-16) beside
// it, split into paragraphs by the items' flags; the root document of a control
// (TRichDocRDData) with its root properties, document parameters and events; and
// the documents inside another: notes and text boxes, headers and footers, table
// cells. The editor's document is edit/RDEditRDData.h. The members the RTF reader
// and writer define have their bodies in rtf/read/builder/RDDataRTFReading.cpp
// and rtf/write/RDDataRTFWriting.cpp.
#pragma once

#include "platform/richdoc/model/RDItem.h"
#include "platform/richdoc/model/RDStyle.h"
#include "platform/richdoc/model/RDStyleTemplates.h"
#include "platform/richdoc/model/RDTableTypes.h"
#include "platform/richdoc/model/RDTypes.h"

#include <QString>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class QIODevice;
class TCustomRDData;

// ---------------------------------------------------------------- root objects

enum TRDDataFlag : uint8_t { rdflRoot, rdflRootEditor, rdflShareContents, rdflAllowCustomDrawItems };
using TRDDataFlags = TRDSet<TRDDataFlag>;

enum TRDDataState : uint8_t {
    rdstRTFSkipPar,
    rdstSavingPage,
    rdstLoadingAsPartOfItem,
    rdstFormatting,
    rdstNoDBExitUpdate
};
using TRDDataStates = TRDSet<TRDDataState>;

enum TRDOption : uint8_t {
    rdoAssignImageFileNames,
    rdoPercentEncodedURL,
    rdoTagsArePChars,
    rdoShowPageBreaks,
    rdoClientTextWidth
};
using TRDOptions = TRDSet<TRDOption>;

enum TRDHFType : uint8_t { rdhftNormal, rdhftFirstPage, rdhftEvenPages };
// The six header and footer documents, in the order the RTF writer takes them.
enum TRDFullHeaderFooterType : uint8_t {
    rdfhftNormalHeader,
    rdfhftNormalFooter,
    rdfhftFirstPageHeader,
    rdfhftFirstPageFooter,
    rdfhftEvenPagesHeader,
    rdfhftEvenPagesFooter
};
constexpr int KHeaderFooterKinds = 6;

// Which part of a document a save covers.
enum TRDFSaveScope : uint8_t { rdfss_Full, rdfss_Selection, rdfss_FullInPage };

// Background of a control (colour only; images are not used here).
class TRDBackgroundProperties
{
public:
    TAlphaColor Color = TAlphaColorNull;
};

// Page set-up and document information.
class TRDDocParameters
{
public:
    enum TOrientation : uint8_t { poPortrait, poLandscape };
    enum TZoomMode : uint8_t { rdzmFullPage, rdzmPageWidth, rdzmCustom };

    explicit TRDDocParameters(const TRDStyle* Owner = nullptr) : FOwner(Owner) {}
    TRDUnits Units = rduInches;
    TRDLength PageWidth = 8.5;
    TRDLength PageHeight = 11;
    TRDLength LeftMargin = 1;
    TRDLength RightMargin = 1;
    TRDLength TopMargin = 1;
    TRDLength BottomMargin = 1;
    // 0.5 counts as not set.
    TRDLength HeaderY = 0.5;
    TRDLength FooterY = 0.5;
    TOrientation Orientation = poPortrait;
    TZoomMode ZoomMode = rdzmCustom;
    int ZoomPercent = 100;
    bool MirrorMargins = false;
    bool FacingPages = false;
    bool TitlePage = false;
    QString Author;
    QString Title;
    QString Comments;

    // The nearest twips of a length in Units, and back.
    int ToTwips(TRDLength Value) const;
    TRDLength FromTwips(int Twips) const;
    // Written by the RTF writer (rtf/write/RDDataRTFWriting.cpp).
    void SaveToRTF(QByteArray& Stream, bool SaveAnsi) const;
    // The collection whose units pixel lengths are in: the document's, also after it changes.
    void SetOwner(const TRDStyle* Owner) { FOwner = Owner; }

private:
    double ToTwipsFactor() const;
    const TRDStyle* FOwner;
};

class TRDDataRootProperties
{
public:
    TRDRTFOptions RTFOptions = RDDefaultRTFOptions;
    bool UseStyleTemplates = false;
    TRDStyleTemplateInsertMode StyleTemplateInsertMode = rdstimUseTargetFormatting;
    TRDDataStates State;
    TRDOptions Options;
    TRDBiDiMode BiDiMode = rdbdUnspecified;
    // Number of the first hyperlink of the document (JumpID + FirstJumpNo).
    int FirstJumpNo = 0;
    std::unique_ptr<TRDDocParameters> DocParameters;
    // The note numbering the document was read with; the style collection's serves when unset (the
    // collection may be shared by many documents).
    struct TNoteNumbering
    {
        TRDSeqType Footnotes = rdseqDecimal;
        TRDSeqType Endnotes = rdseqLowerRoman;
    };
    std::optional<TNoteNumbering> NoteNumbering;
    // The header and footer documents of the control (not owned; nullptr when absent).
    TCustomRDData* GetHeaderFooter(TRDFullHeaderFooterType Kind) const { return FHeaderFooter[Kind]; }
    void SetHeader(TCustomRDData* Header, TRDHFType HeaderType);
    void SetFooter(TCustomRDData* Footer, TRDHFType FooterType);
    bool HasHeaderOrFooter() const;

private:
    std::array<TCustomRDData*, KHeaderFooterKinds> FHeaderFooter{};
};

// Export properties of an item asked while saving.
struct TRDObjectExportProperties
{
    QString Id;
    QString Name;
};

enum TRDRTFSaveArea : uint8_t {
    rd_rtfs_TextStyle,
    rd_rtfs_ParaStyle,
    rd_rtfs_ListStyle,
    rd_rtfs_StyleTemplate,
    rd_rtfs_Doc,
    rd_rtfs_Page,
    rd_rtfs_StyleTemplateText
};

// What the field hook (ReadField) is told about a field and what it answers.
enum TRDFieldResultAction : uint8_t { rdrtffraInsert, rdrtffraCollectText };
struct TRDFieldContext
{
    // False when the field's result text has been collected and is in FieldResultText.
    bool FirstTime = true;
    int ParaNo = 0;
    QString FieldResultText;
};
struct TRDFieldResultData
{
    // rdrtffraCollectText on the first call asks for the result's text first.
    TRDFieldResultAction FieldResultAction = rdrtffraInsert;
    // An item to place instead of the field, or else Text (lines split at line breaks).
    std::unique_ptr<TCustomRDItemInfo> Item;
    QString Text;
    QString Tag;
    // The text style of Text; negative for the current one.
    int StyleNo = -1;
};

// Events of the root document. Every one does nothing unless a subsystem
// installs a descendant (SetRootEvents).
class TRDDataRootEvents
{
public:
    virtual ~TRDDataRootEvents();
    virtual void ReadHyperlink(TCustomRDData* RDData, const QString& Target, const QString& Extras,
                               TRDLoadFormat DocFormat, int& StyleNo, QString& ItemTag, QString& ItemName);
    virtual bool IsOnReadMergeFieldAssigned() const { return false; }
    virtual void ReadMergeField(TCustomRDData* RDData, const QString& FieldName, const QString& Extras,
                                TRDLoadFormat DocFormat, int& StyleNo, QString& ItemTag, QString& ItemName);
    // Target and Extras of hyperlink number Id (JumpID + FirstJumpNo): by default
    // the item's Tag as target.
    virtual void WriteHyperlink(int Id, TCustomRDData* RDData, int ItemNo, TRDSaveFormat SaveFormat,
                                QString& Target, QString& Extras);
    virtual bool IsOnProgressAssigned() const { return false; }
    virtual void Progress(TRDLongOperation Operation, TRDProgressStage Stage, int PercentDone);
    virtual bool IsOnReadFieldAssigned() const { return false; }
    // A field the reader does not know: leaving DoDefault true reads its result as text.
    virtual void ReadField(TCustomRDData* RDData, const QString& FieldCode, const TRDFieldContext& Context,
                           TRDLoadFormat DocFormat, TRDFieldResultData& Result, bool& DoDefault);
    virtual TRDAnsiString GetExtraRTFCode(TRDRTFSaveArea Area, const void* Obj, int Index1, int Index2,
                                          bool InStyleSheet);
    virtual void GetObjectPropertiesForSaving(TCustomRDData* RDData, int ItemNo, TRDSaveFormat SaveFormat,
                                              TRDObjectExportProperties& Props);
    // A picture for a location named by a field (INCLUDEPICTURE); none by default.
    virtual std::unique_ptr<TRDGraphicFM> ImportPicture(const QString& Location, int Width, int Height,
                                                        bool& Invalid);
    // The file name recorded for a picture read from FileName.
    virtual QString GetImageFileName(const QString& FileName);
    // What stands for control Control (item ItemNo of RDData) in a file of SaveFormat; empty
    // (the default) lets the document write the control's picture.
    virtual QString SaveComponentToFile(const QString& Path, QWidget* Control, TCustomRDData* RDData,
                                        int ItemNo, TRDSaveFormat SaveFormat);
    // True when the host writes item ItemNo of RDData itself: Text (the item's text on entry)
    // then holds what to write. False by default.
    virtual bool SaveItemToFile(const QString& Path, TCustomRDData* RDData, int ItemNo,
                                TRDSaveFormat SaveFormat, QString& Text);
};

// What a control implements so that its document can reach it.
class TRDDataHost
{
public:
    virtual ~TRDDataHost() = default;
    // Items were added, inserted, deleted, cleared, joined or their text set.
    virtual void DocumentChanged() = 0;
};

// ------------------------------------------------------------------- documents

class TCustomRDData
{
public:
    TCustomRDData();
    TCustomRDData(const TCustomRDData&) = delete;
    TCustomRDData& operator=(const TCustomRDData&) = delete;
    virtual ~TCustomRDData();

    // ---- items
    int ItemCount() const { return static_cast<int>(FItems.size()); }
    // Index out of range raises ERichDocError.
    TCustomRDItemInfo* GetItem(int ItemNo) const;
    int GetItemStyle(int ItemNo) const { return GetItem(ItemNo)->StyleNo; }
    int GetItemPara(int ItemNo) const { return GetItem(ItemNo)->ParaNo; }
    const QString& GetItemText(int ItemNo) const;
    void SetItemText(int ItemNo, const QString& Text);
    // Appends in place (no copy of the item's text).
    // Pieces: where Text came from (null: it has no known source).
    void AppendItemText(int ItemNo, const QString& Text, const TRDSourcePieces* Pieces = nullptr);
    QString GetItemTag(int ItemNo) const { return GetItem(ItemNo)->Tag; }
    // The text of items ItemNo..: for loops that read text and item together.
    const QString& ItemText(int ItemNo) const { return GetItemText(ItemNo); }
    int IndexOfItem(const TCustomRDItemInfo* Item) const;
    // The text style an item is drawn and written in: a text item's StyleNo, a
    // tab's or label's associated style, -1 for items without one. Not clamped.
    int GetActualStyle(const TCustomRDItemInfo* Item) const;

    // ---- paragraphs. Item 0 always starts a paragraph; any other item starts
    // one unless it is SameAsPrev or BR.
    bool IsParaStart(int ItemNo) const;
    // Starts a line: a paragraph start or a BR item.
    bool IsFromNewLine(int ItemNo) const;
    int GetFirstParaItem(int ItemNo) const;
    int GetLastParaItem(int ItemNo) const;
    // The item's page-break flag (set on paragraph starts, and on a run after a
    // mid-paragraph page break).
    bool PageBreaksBeforeItems(int ItemNo) const;
    void SetPageBreakBefore(int ItemNo, bool Value);

    // ---- the offset model: text items 1..L+1 (an empty text item ends at 2
    // when its style's EmptyWidth > 0), other items 0 and 1.
    int GetOffsBeforeItem(int ItemNo) const;
    int GetOffsAfterItem(int ItemNo) const;

    // ---- adding at the end. ParaNo -1 continues the current paragraph.
    // Appends the item as it is (its flags decide the paragraph); owns it.
    TCustomRDItemInfo* AddItem(const QString& Text, std::unique_ptr<TCustomRDItemInfo> Item);
    // Text of text style StyleNo starting a paragraph of style ParaNo (or
    // continuing the paragraph when ParaNo is -1). Line breaks are not split.
    TCustomRDItemInfo* AddNL(const QString& Text, int StyleNo, int ParaNo);
    // Text continuing the current paragraph.
    TCustomRDItemInfo* Add(const QString& Text, int StyleNo) { return AddNL(Text, StyleNo, -1); }
    // Text split at CR LF, LF and CR: the first line starts a paragraph of
    // FirstParaNo (-1: continues), the others start paragraphs of OtherParaNo,
    // or new lines of the first paragraph with AsSingleParagraph.
    void AddTextNL(const QString& Text, int StyleNo, int FirstParaNo, int OtherParaNo,
                   bool AsSingleParagraph = false);
    TRDTabItemInfo* AddTab(int TextStyleNo, int ParaNo);
    TRDBreakItemInfo* AddBreak(TRDStyleLength Width = 1, TRDBreakStyle Style = rdbsLine,
                               TAlphaColor Color = TAlphaColorNull);
    // A picture; Width/Height 0 = its own size. The item owns the picture.
    TRDGraphicItemInfo* AddPicture(const QString& Name, std::unique_ptr<TRDGraphicFM> Graphic, int ParaNo,
                                   TRDVAlign VAlign = rdvaBaseline, const QString& Tag = QString(),
                                   TRDStyleLength Width = 0, TRDStyleLength Height = 0);
    TRDHotGraphicItemInfo* AddHotPicture(const QString& Name, std::unique_ptr<TRDGraphicFM> Graphic,
                                         int ParaNo, TRDVAlign VAlign = rdvaBaseline,
                                         const QString& Tag = QString());

    // ---- inserting and deleting
    // Puts the item at Index (0..ItemCount) with its hooks (Inserting, Inserted).
    TCustomRDItemInfo* InsertItem(int Index, QString Text, std::unique_ptr<TCustomRDItemInfo> Item);
    // The first item of a read or insertion: joins text into the text item
    // before Index when it continues its paragraph in the same style and tag
    // (Placed = nullptr then), otherwise inserts it (Placed = the item). False
    // when the document refuses (protected content).
    virtual bool InsertFirstRDFItem(int Index, QString& Text, std::unique_ptr<TCustomRDItemInfo> Item,
                                    bool EditFlag, bool& FullReformat, int& NewListNo,
                                    TCustomRDItemInfo*& Placed);
    // Takes items out without freeing them.
    std::unique_ptr<TCustomRDItemInfo> ExtractItem(int ItemNo, QString* Text = nullptr);
    // Puts Item in place of item ItemNo (the text stays); returns the old item.
    std::unique_ptr<TCustomRDItemInfo> ReplaceItem(int ItemNo, std::unique_ptr<TCustomRDItemInfo> Item);
    void DeleteItems(int FirstItemNo, int Count);
    virtual void Clear();
    bool IsEmpty() const { return FItems.empty(); }

    // Splits a text item at offset Offs (1 < Offs < L+1): the second part goes
    // into a new item of the same style right after it, continuing the line.
    // Returns the index of the second part, or -1 when Offs is at an end.
    int SplitTextItem(int ItemNo, int Offs);
    // Joins adjacent text items of equal style, tag, hint and jump (never one
    // with a checkpoint or a page break into its predecessor) within
    // the paragraphs of FirstItemNo..LastItemNo; with Final also removes empty
    // text items that share a line with other items. Linear in the range;
    // tolerates an empty document and FirstItemNo -1. Returns the number of
    // items removed.
    int NormalizeItemRange(int FirstItemNo, int LastItemNo, bool Final);
    // NormalizeItemRange over the whole document, joining only.
    void MassSimpleConcateAll() { NormalizeItemRange(0, ItemCount() - 1, false); }
    // Whether item ItemNo (text) can take the text of item ItemNo + 1.
    bool CanJoinItems(int ItemNo) const;

    // ---- checkpoints (bookmarks)
    TRDCPInfo* SetCheckpoint(int ItemNo, const QString& Name);
    // Registers an item's checkpoint at ItemNo (the reader calls it after placing).
    void UpdateCPPos(TRDCPInfo* CP, int ItemNo);
    int GetCheckpointCount() const;
    // ItemNo of the checkpoint named Name, or -1.
    int FindCheckpointItemNo(const QString& Name) const;

    // ---- text helpers
    // Tabs become spaces when the style collection's SpacesInTab > 0.
    QString ReplaceTabs(const QString& Text) const;

    // ---- the tree of documents
    virtual TCustomRDData* GetParentData() const { return nullptr; }
    TCustomRDData* GetRootData();
    const TCustomRDData* GetRootData() const;
    TCustomRDData* GetAbsoluteRootData() { return GetRootData(); }
    virtual TRDDataFlags Flags() const { return {}; }
    virtual TRDStyle* GetRDStyle() const;
    virtual TRDDataRootProperties* GetRootProperties() const;
    virtual TRDDataRootEvents* GetRootEvents() const;
    virtual TRDDataHost* GetHost() const;
    TRDCodePage GetDefaultCodePage() const;
    TRDBiDiMode GetBiDiMode() const;
    TRDDocParameters* GetDocParameters(bool AllowCreate);
    // With style templates on: the text style like StyleNo but formatted by the
    // template of paragraph style ParaNo (found or added); StyleNo itself otherwise.
    int GetStyleFromStyleTemplate(int StyleNo, int ParaNo);
    // Stores the text style an item's text is shown in.
    static void ModifyStyleNoByTemplate(TCustomRDItemInfo& Item, int StyleNo);
    // The sub-document being edited inside an item; none in a plain document.
    virtual TCustomRDData* GetChosenRDData() const { return nullptr; }

    // ---- notifications with no-op defaults
    // A style was added to the collection while reading.
    virtual void AfterAddStyle(TCustomRDInfo* Style);
    virtual void DoStyleTemplatesChange();
    virtual void DoBeforeSaving();
    // Tells the control that shows the document.
    void Changed();

    // ---- saving ranges
    TRDFSaveScope GetRDFSaveScope(bool SelectionOnly) const;
    // First and last item and the offsets in them that a save of Scope covers;
    // SelectedItem is an item only partly selected (a table), else nullptr.
    // The whole document: item 0 at its start offset to the last item at its
    // end offset. An empty document gives StartItemNo -1.
    virtual void RDFGetLimits(TRDFSaveScope Scope, int& StartItemNo, int& EndItemNo, int& StartOffs,
                              int& EndOffs, TCustomRDItemInfo*& SelectedItem) const;

    // ---- the RTF reader's part (bodies in rtf/read/builder/RDDataRTFReading.cpp)
    // The reading settings of the control showing the document, asked from the root.
    virtual TPersistent* GetRTFProperties();
    bool LoadRTFFromStream(QIODevice& Stream);
    bool LoadRTF(const QString& FileName);
    bool LoadRTFOrDocXFromStream(QIODevice& Stream, TRDLoadFormat DocFormat);
    bool LoadRTFOrDocXFromFile(const QString& FileName, TRDLoadFormat DocFormat);

    // ---- the RTF writer's part (bodies in rtf/write/RDDataRTFWriting.cpp)
    virtual bool SaveRTFToStream(QByteArray& Stream, bool SelectionOnly, int Level, TAlphaColor Color,
                                 TRDBackgroundProperties* Background, TRDRTFSavingData& SavingData,
                                 TRDRTFDocType DocType, bool CompleteDocument, bool HiddenParent,
                                 TCustomRDData* Header, TCustomRDData* Footer, TCustomRDData* FirstPageHeader,
                                 TCustomRDData* FirstPageFooter, TCustomRDData* EvenPagesHeader,
                                 TCustomRDData* EvenPagesFooter);
    bool SaveRTF(const QString& FileName, bool SelectionOnly, TAlphaColor Color,
                 TRDBackgroundProperties* Background);
    void MakeFontTable(TCustomRDRTFTables* RTFTables, TRDIntegerList* StyleToFont,
                       std::unique_ptr<TRDIntegerList>& StyleTemplateToFont);
    void MakeRTFTables(TCustomRDRTFTables* RTFTables, TRDIntegerList* ListOverrideCountList,
                       bool AddDefColors);
    void FillRTFTables(TCustomRDRTFTables* RTFTables, TRDIntegerList* ListOverrideCountList);
    bool GetRTFObjectId(int ItemNo, int& Id);
    bool NeedFormatForRTFSaving() const;

    // An item with its text, as the document keeps it.
    struct TItemEntry
    {
        QString Text;
        std::unique_ptr<TCustomRDItemInfo> Item;
    };
    // Exchanges all items with Items at once (the editor's undo keeps whole
    // documents aside this way).
    void SwapItems(std::vector<TItemEntry>& Items);

protected:
    // Paragraph flags of an item appended after the current last item.
    void PrepareAppended(TCustomRDItemInfo& Item, int ParaNo) const;
    std::vector<TItemEntry> FItems;
};

// A document that can be shown: it keeps the selection the editor sets.
class TCustomRDFormattedData : public TCustomRDData
{
public:
    ~TCustomRDFormattedData() override;
    // The anchor is Start; Start may lie after End. Offsets in the offset model.
    void SetSelectionBounds(int StartItemNo, int StartItemOffs, int EndItemNo, int EndItemOffs);
    void GetSelectionBounds(int& StartItemNo, int& StartItemOffs, int& EndItemNo, int& EndItemOffs) const;
    // Start and end in document order.
    void GetNormalizedSelectionBounds(int& StartItemNo, int& StartItemOffs, int& EndItemNo,
                                      int& EndItemOffs) const;
    bool SelectionExists() const;
    void Deselect();
    void Clear() override;
    void RDFGetLimits(TRDFSaveScope Scope, int& StartItemNo, int& EndItemNo, int& StartOffs, int& EndOffs,
                      TCustomRDItemInfo*& SelectedItem) const override;
    // An item partly selected (a table with selected cells), set by the editor.
    TCustomRDItemInfo* FPartialSelectedItem = nullptr;

private:
    int FSelStartNo = -1, FSelStartOffs = 0, FSelEndNo = -1, FSelEndOffs = 0;
};

// The root document of a control (or a document of its own, as in tests and
// the print document): it holds the style collection, the root properties and
// events, and the RTF reading settings.
class TRichDocRDData : public TCustomRDFormattedData
{
public:
    // Style is the shared collection (not owned); nullptr makes one of its own.
    explicit TRichDocRDData(TRDStyle* Style = nullptr);
    ~TRichDocRDData() override;

    TRDDataFlags Flags() const override { return {rdflRoot}; }
    TRDStyle* GetRDStyle() const override { return FStyle; }
    void SetRDStyle(TRDStyle* Style);
    TRDDataRootProperties* GetRootProperties() const override { return FRootProperties.get(); }
    TRDDataRootEvents* GetRootEvents() const override { return FRootEvents.get(); }
    void SetRootEvents(std::unique_ptr<TRDDataRootEvents> Events);
    TRDDataHost* GetHost() const override { return FHost; }
    void SetHost(TRDDataHost* Host) { FHost = Host; }

    // The control's RTF reading settings, created on first use.
    TPersistent* RTFReadProperties();
    TPersistent* GetRTFProperties() override { return RTFReadProperties(); }

    // Gives the document its own six header and footer documents (registered with the root
    // properties), or takes them away with their content.
    void SetHasHeaderFooter(bool Value);
    bool HasHeaderFooter() const { return FHeaderFooter[0] != nullptr; }

private:
    TRDStyle* FStyle;
    std::unique_ptr<TRDStyle> FOwnStyle;
    std::unique_ptr<TRDDataRootProperties> FRootProperties;
    std::unique_ptr<TRDDataRootEvents> FRootEvents;
    std::unique_ptr<TPersistent> FRTFReadProperties;
    TRDDataHost* FHost = nullptr;
    // Last, so that the documents go before the root objects they use.
    std::array<std::unique_ptr<TCustomRDData>, KHeaderFooterKinds> FHeaderFooter;
};

// A document inside another (a table cell, a note): style, properties and
// events come from the parent's root.
class TRDSubData : public TCustomRDFormattedData
{
public:
    explicit TRDSubData(TCustomRDData* Parent);
    ~TRDSubData() override;
    TCustomRDData* GetParentData() const override { return FParent; }
    void SetParentData(TCustomRDData* Parent) { FParent = Parent; }
    // Written by the RTF writer (rtf/write/RDDataRTFWriting.cpp).
    bool SaveRTFToStream(QIODevice& Stream, const QString& Path);
    bool SaveRTF(const QString& FileName);
    using TCustomRDData::SaveRTFToStream;

private:
    TCustomRDData* FParent;
};

// The text of a footnote, endnote, sidenote or text box.
class TRDNoteData : public TRDSubData
{
public:
    using TRDSubData::TRDSubData;
    ~TRDNoteData() override;
};

// A header or footer of a control's document: it shares the main document's styles and settings.
class TRDHeaderFooterData : public TRDSubData
{
public:
    using TRDSubData::TRDSubData;
    ~TRDHeaderFooterData() override;
};

// The document of one table cell.
class TRDTableCellData : public TRDSubData
{
public:
    using TRDSubData::TRDSubData;
    ~TRDTableCellData() override;
    // Copies the attributes below (not the content).
    void AssignAttributesFrom(const TRDTableCellData& Source);

    TAlphaColor Color = 0;            // background, 0 = none
    TAlphaColor BorderColor = 0;      // 0 = the table's cell border colour
    TAlphaColor BorderLightColor = 0; // 0 = the table's light cell border colour
    int BestWidth = 0;                // > 0 style units, < 0 percent (negated), 0 = none
    int BestHeight = 0;               // style units, 0 = none
    TRDBooleanRect VisibleBorders;
    TRDCellVAlign VAlign = rdcVDefault;
    TRDDocRotation Rotation = rdrotNone;
    bool IgnoreContentHeight = false; // the best height is exact
    int ColSpan = 1;
    int RowSpan = 1;
};

// Made by the RTF reader (rtf/read/builder/RDDataRTFReading.cpp): the reading settings object of a control.
std::unique_ptr<TPersistent> RDCreateRTFReaderProperties(TCustomRDData* ARDData);
// Also the reader's: sets the folder relative picture paths are resolved against.
void RDSetRTFReadBasePath(TPersistent* Props, const QString& Path);
