// The item base class and the simple items: text, tabs, pictures (plain and
// hyperlinked) and horizontal lines; the style numbers of every item kind, the
// item flags and properties, bookmarks, and the factory that makes an item from
// its style number. An item's text is kept by the document beside the item
// object, not in the item. The other kinds have headers of their own (see the
// factory below). Written to RTF by rtf/write/RDItemRTFWriting.cpp; text runs
// by rtf/write/RDRTFWriterState.cpp.
#pragma once

#include "platform/richdoc/model/RDGraphic.h"
#include "platform/richdoc/model/RDSourcePieces.h"
#include "platform/richdoc/model/RDStyle.h"
#include "platform/richdoc/model/RDTypes.h"

#include <QString>
#include <functional>
#include <memory>

class TCustomRDData;
class TCustomRDItemInfo;

// Style numbers of items that are no text (text items have StyleNo >= 0, the
// index of their text style).
constexpr int rdsoBreak = -1;
constexpr int rdsoPicture = -3;
constexpr int rdsoHotspot = -4;
constexpr int rdsoComponent = -5;
constexpr int rdsoBullet = -6;
constexpr int rdsoHotPicture = -10;
constexpr int rdsoListMarker = -11;
constexpr int rdsoTab = -12;
constexpr int rdsoTable = -60;
constexpr int rdsoLabel = -200;
constexpr int rdsoSequence = -202;
constexpr int rdsoFootnote = -203;
constexpr int rdsoEndnote = -204;
constexpr int rdsoNoteReference = -205;
constexpr int rdsoSidenote = -206;
constexpr int rdsoTextBox = -207;
constexpr int rdsoPageNumber = -208;
constexpr int rdsoPageCount = -209;

enum TRDItemOption : uint8_t {
    rdioSameAsPrev,      // continues the paragraph (and line) of the previous item
    rdioBR,              // starts a new line inside the paragraph
    rdioPageBreakBefore, // a page break before this paragraph
    rdioClearLeft,
    rdioClearRight,
    rdioGroupWithNext,
};
using TRDItemOptions = TRDSet<TRDItemOption>;

enum TRDItemBoolProperty : uint8_t {
    rdbpFullWidth, // the item fills a whole line (tables, breaks)
    rdbpValid,
    rdbpDisplayActiveState,
    rdbpDrawingChangesFont,
    rdbpCanSaveUnicode,
    rdbpAlwaysInText,
    rdbpResizable,
    rdbpHasSubRDData,
    rdbpClickSelect,
    rdbpSwitchToAssStyleNo,
    rdbpFloating,
    rdbpNeedFormatForRTFSaving,
};

enum TRDItemBoolPropertyEx : uint8_t {
    rdbpIsImage,
    rdbpJump, // the item is a hyperlink
    rdbpAllowsFocus,
    rdbpKeepWithNext,
    rdbpActualPrintSize,
};

// Properties of items set by number (a reader need not know the item's class).
enum TRDExtraItemProperty : uint8_t {
    rdepUnknown,
    rdepVShift,
    rdepVShiftAbs,
    rdepImageWidth,
    rdepImageHeight,
    rdepSpacing,
    rdepBorderWidth,
    rdepBorderColor,
    rdepOuterHSpacing,
    rdepOuterVSpacing,
    rdepBackgroundColor,
    rdepHidden,
    rdepDeleteProtect,
    rdepColor,
    rdepLineWidth
};
enum TRDExtraItemStrProperty : uint8_t { rdespUnknown, rdespHint, rdespAlt, rdespImageFileName, rdespTag };

// A named position (bookmark) attached to an item.
class TRDCPInfo
{
public:
    QString Name;
    QString Tag;
    int ItemNo = -1;
    TCustomRDItemInfo* ItemInfo = nullptr;
    bool RaiseEvent = false;
    bool Persistent = false;
};

class TCustomRDItemInfo
{
public:
    explicit TCustomRDItemInfo(TCustomRDData* RDData = nullptr);
    TCustomRDItemInfo(const TCustomRDItemInfo&) = delete;
    TCustomRDItemInfo& operator=(const TCustomRDItemInfo&) = delete;
    virtual ~TCustomRDItemInfo();

    int StyleNo = 0;
    int ParaNo = 0;
    TRDItemOptions ItemOptions;
    QString Tag;
    QString Hint;
    // Hyperlink number inside the document; -1 when the item is no link.
    int JumpID = -1;
    // Owned by the item; ItemInfo points back.
    std::unique_ptr<TRDCPInfo> Checkpoint;
    // Where the item's characters came from in the RTF it was read from; null
    // when it was read without recording (or its text changed since).
    std::unique_ptr<TRDSourcePieces> SourcePieces;

    bool SameAsPrev() const { return ItemOptions.Contains(rdioSameAsPrev); }
    // Continuing a paragraph excludes a new line. A page break stays: the
    // reader marks a run after a mid-paragraph \page with both.
    void SetSameAsPrev(bool Value);
    bool BR() const { return ItemOptions.Contains(rdioBR); }
    // A new line inside the paragraph excludes continuing the line.
    void SetBR(bool Value);
    bool PageBreakBefore() const { return ItemOptions.Contains(rdioPageBreakBefore); }
    void SetPageBreakBefore(bool Value) { ItemOptions.Set(rdioPageBreakBefore, Value); }
    bool IsText() const { return StyleNo >= 0; }

    // Makes Checkpoint (or renames it) and links it both ways.
    TRDCPInfo* SetCheckpoint(const QString& Name);

    virtual bool GetBoolValue(TRDItemBoolProperty Prop) const;
    virtual bool GetBoolValueEx(TRDItemBoolPropertyEx Prop, const TRDStyle* RDStyle) const;
    // The text style an item without text of its own uses (tabs, labels); -1.
    virtual int AssociatedTextStyleNo() const { return -1; }
    virtual void SetAssociatedTextStyleNo(int) {}

    // False when the item has no such property.
    virtual bool SetExtraIntProperty(TRDExtraItemProperty Prop, int Value);
    virtual bool GetExtraIntProperty(TRDExtraItemProperty Prop, int& Value) const;
    virtual bool SetExtraStrProperty(TRDExtraItemStrProperty Prop, const QString& Value);
    virtual bool GetExtraStrProperty(TRDExtraItemStrProperty Prop, QString& Value) const;
    // Rescales the item's lengths from one unit to another (pixels at the
    // collection's pixels per inch); Recursive also converts owned documents.
    virtual void ConvertToDifferentUnits(const TRDStyle& RDStyle, TRDUnits FromUnits, TRDUnits ToUnits,
                                         bool Recursive);

    // Copies the properties (not the checkpoint) of an item of the same class.
    virtual void Assign(const TCustomRDItemInfo& Source);
    // A copy made by the item factory and Assign, checkpoint included.
    std::unique_ptr<TCustomRDItemInfo> Clone(TCustomRDData* RDData) const;

    // Hooks around placing an item into a document.
    virtual void Inserting(TCustomRDData* RDData, QString& Text, bool Safe);
    virtual void Inserted(TCustomRDData* RDData, int ItemNo);
    virtual void BeforeLoading(TRDLoadFormat Format);
    virtual void AfterLoading(TRDLoadFormat Format);

    // The RTF writer's part: the base writes nothing; each kind's overrides live
    // in the rtf/write file its header names.
    virtual void SaveRTF(QByteArray& Stream, TCustomRDData* ARDData, int ItemNo, int ALevel,
                         TRDRTFSavingData& SavingData, TRDRTFDocType DocType, bool HiddenParent);
    virtual void FillRTFTables(TCustomRDRTFTables* RTFTables, TRDIntegerList* ListOverrideCountList,
                               TCustomRDData* ARDData);
    virtual TRDRTFDocType GetSubDocRTFDocType() const { return rdrtfdtMain; }

protected:
    TCustomRDData* FOwnerData = nullptr;
};

// Text (StyleNo >= 0); its text is kept by the document.
class TRDTextItemInfo : public TCustomRDItemInfo
{
public:
    using TCustomRDItemInfo::TCustomRDItemInfo;
    ~TRDTextItemInfo() override;
};

// Items that are no text: they can be hidden and protected from deletion.
class TRDNonTextItemInfo : public TCustomRDItemInfo
{
public:
    using TCustomRDItemInfo::TCustomRDItemInfo;
    ~TRDNonTextItemInfo() override;
    bool Hidden = false;
    bool DeleteProtect = false;
    void Assign(const TCustomRDItemInfo& Source) override;
    bool SetExtraIntProperty(TRDExtraItemProperty Prop, int Value) override;
    bool GetExtraIntProperty(TRDExtraItemProperty Prop, int& Value) const override;
};

// A tab character (-12), drawn in its associated text style.
class TRDTabItemInfo : public TRDNonTextItemInfo
{
public:
    explicit TRDTabItemInfo(TCustomRDData* RDData = nullptr);
    ~TRDTabItemInfo() override;
    int TextStyleNo = 0;
    QString Leader;
    int AssociatedTextStyleNo() const override { return TextStyleNo; }
    void SetAssociatedTextStyleNo(int Value) override { TextStyleNo = Value; }
    bool GetBoolValue(TRDItemBoolProperty Prop) const override;
    void Assign(const TCustomRDItemInfo& Source) override;
    void SaveRTF(QByteArray& Stream, TCustomRDData* ARDData, int ItemNo, int ALevel,
                 TRDRTFSavingData& SavingData, TRDRTFDocType DocType, bool HiddenParent) override;
};

// Items drawn in a rectangle with spacing and a border.
class TRDRectItemInfo : public TRDNonTextItemInfo
{
public:
    using TRDNonTextItemInfo::TRDNonTextItemInfo;
    ~TRDRectItemInfo() override;
    TRDVAlign VAlign = rdvaBaseline;
    TRDStyleLength Spacing = 0;
    TRDStyleLength OuterHSpacing = 0;
    TRDStyleLength OuterVSpacing = 0;
    TRDStyleLength BorderWidth = 0;
    TAlphaColor BorderColor = TAlphaColorNull;
    TAlphaColor BackgroundColor = TAlphaColorNull;
    // Shift for rdvaBaseline (positive upwards), in percent when VShiftAbs is false.
    int VShift = 0;
    bool VShiftAbs = false;
    void Assign(const TCustomRDItemInfo& Source) override;
    bool SetExtraIntProperty(TRDExtraItemProperty Prop, int Value) override;
    bool GetExtraIntProperty(TRDExtraItemProperty Prop, int& Value) const override;
    void ConvertToDifferentUnits(const TRDStyle& RDStyle, TRDUnits FromUnits, TRDUnits ToUnits,
                                 bool Recursive) override;
};

// A picture (-3). ImageWidth/ImageHeight 0 mean the picture's own size.
class TRDGraphicItemInfo : public TRDRectItemInfo
{
public:
    explicit TRDGraphicItemInfo(TCustomRDData* RDData = nullptr);
    ~TRDGraphicItemInfo() override;
    std::unique_ptr<TRDGraphicFM> Image;
    TRDStyleLength ImageWidth = 0;
    TRDStyleLength ImageHeight = 0;
    QString ImageFileName;
    QString Alt;
    bool NoHTMLImageSize = false;
    // The picture's owner, under the name the reader uses.
    std::unique_ptr<TRDGraphicFM>& GraphicHolder() { return Image; }
    bool GetBoolValueEx(TRDItemBoolPropertyEx Prop, const TRDStyle* RDStyle) const override;
    void Assign(const TCustomRDItemInfo& Source) override;
    bool SetExtraIntProperty(TRDExtraItemProperty Prop, int Value) override;
    bool GetExtraIntProperty(TRDExtraItemProperty Prop, int& Value) const override;
    bool SetExtraStrProperty(TRDExtraItemStrProperty Prop, const QString& Value) override;
    bool GetExtraStrProperty(TRDExtraItemStrProperty Prop, QString& Value) const override;
    void ConvertToDifferentUnits(const TRDStyle& RDStyle, TRDUnits FromUnits, TRDUnits ToUnits,
                                 bool Recursive) override;
    void SaveRTF(QByteArray& Stream, TCustomRDData* ARDData, int ItemNo, int ALevel,
                 TRDRTFSavingData& SavingData, TRDRTFDocType DocType, bool HiddenParent) override;
    void FillRTFTables(TCustomRDRTFTables* RTFTables, TRDIntegerList* ListOverrideCountList,
                       TCustomRDData* ARDData) override;
};

// A picture that is a hyperlink (-10).
class TRDHotGraphicItemInfo : public TRDGraphicItemInfo
{
public:
    explicit TRDHotGraphicItemInfo(TCustomRDData* RDData = nullptr);
    ~TRDHotGraphicItemInfo() override;
    bool GetBoolValueEx(TRDItemBoolPropertyEx Prop, const TRDStyle* RDStyle) const override;
};

enum TRDBreakStyle : uint8_t { rdbsLine, rdbsRectangle, rdbs3d, rdbsDotted, rdbsDashed };

// A horizontal line filling its own line (-1).
class TRDBreakItemInfo : public TRDNonTextItemInfo
{
public:
    explicit TRDBreakItemInfo(TCustomRDData* RDData = nullptr);
    ~TRDBreakItemInfo() override;
    static std::unique_ptr<TRDBreakItemInfo> CreateEx(TCustomRDData* RDData, TRDStyleLength LineWidth,
                                                      TRDBreakStyle Style, TAlphaColor Color);
    // 0 = the colour of the text.
    TAlphaColor Color = TAlphaColorNull;
    TRDStyleLength LineWidth = 1;
    TRDBreakStyle Style = rdbsLine;
    bool GetBoolValue(TRDItemBoolProperty Prop) const override;
    void Assign(const TCustomRDItemInfo& Source) override;
    bool SetExtraIntProperty(TRDExtraItemProperty Prop, int Value) override;
    bool GetExtraIntProperty(TRDExtraItemProperty Prop, int& Value) const override;
    void ConvertToDifferentUnits(const TRDStyle& RDStyle, TRDUnits FromUnits, TRDUnits ToUnits,
                                 bool Recursive) override;
    void SaveRTF(QByteArray& Stream, TCustomRDData* ARDData, int ItemNo, int ALevel,
                 TRDRTFSavingData& SavingData, TRDRTFDocType DocType, bool HiddenParent) override;
    void FillRTFTables(TCustomRDRTFTables* RTFTables, TRDIntegerList* ListOverrideCountList,
                       TCustomRDData* ARDData) override;
};

// The other item kinds derive from TRDNonTextItemInfo or TRDRectItemInfo and
// register a creator with RDRegisterItemClass: tables (RDTableItem.h), list
// markers (RDMarkerItem.h), notes and text boxes (RDNoteItem.h), labels,
// sequences and page numbers (RDFieldItems.h), bullets and hotspots
// (RDImageListItems.h), widgets (RDControlItem.h).

using TRDItemCreator = std::function<std::unique_ptr<TCustomRDItemInfo>(TCustomRDData*)>;

class TRDItemFactory
{
public:
    TRDItemFactory();
    std::unique_ptr<TCustomRDItemInfo> CreateTextItem(TCustomRDData* RDData) const;
    std::unique_ptr<TRDTabItemInfo> CreateTabItem(TCustomRDData* RDData) const;
    // The item class of a style number (text for >= 0); nullptr for a kind no
    // class is registered for.
    std::unique_ptr<TCustomRDItemInfo> CreateItemByStyleNo(TCustomRDData* RDData, int StyleNo) const;
    void RegisterItemClass(int StyleNo, TRDItemCreator Creator);

private:
    std::vector<std::pair<int, TRDItemCreator>> FCreators;
};

TRDItemFactory& RDItemFactory();
// What a length in FromUnits is multiplied by to be in ToUnits.
double RDUnitFactor(const TRDStyle& RDStyle, TRDUnits FromUnits, TRDUnits ToUnits);
std::unique_ptr<TCustomRDItemInfo> RDCreateItemByStyleNo(TCustomRDData* RDData, int StyleNo);
inline void RDRegisterItemClass(int StyleNo, TRDItemCreator Creator)
{
    RDItemFactory().RegisterItemClass(StyleNo, std::move(Creator));
}
