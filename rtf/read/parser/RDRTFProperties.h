// The formatting the RTF parser keeps while it reads: character and paragraph
// properties with borders and tabs, section and document properties, and the
// table row and cell definitions. The builder reads them when text arrives.
//
// Lengths are kept as RTF gives them: names ending in Tw hold twips, names
// ending in EMU hold English Metric Units (635 per twip), sizes beginning with
// SizeDouble hold half-points, shading is in hundredths of a percent.
#pragma once

#include "rtf/read/parser/RDRTFTypes.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

class TRDRTFMarkerProperties;

enum TRDRTFBiDiMode : uint8_t { rtf_bidi_Unspecified, rtf_bidi_LTR, rtf_bidi_RTL };

enum TRDRTFUnderlineType : uint8_t {
    rtf_rdut_Normal,
    rtf_rdut_Thick,
    rtf_rdut_Double,
    rtf_rdut_Dotted,
    rtf_rdut_ThickDotted,
    rtf_rdut_Dashed,
    rtf_rdut_ThickDashed,
    rtf_rdut_LongDashed,
    rtf_rdut_ThickLongDashed,
    rtf_rdut_DashDotted,
    rtf_rdut_ThickDashDotted,
    rtf_rdut_DashDotDotted,
    rtf_rdut_ThickDashDotDotted
};

enum TRDRTFBorderType : uint8_t {
    rtf_brdr_None,
    rtf_brdr_SingleThickness,
    rtf_brdr_DoubleThickness,
    rtf_brdr_Shadow,
    rtf_brdr_Double,
    rtf_brdr_Dot,
    rtf_brdr_Dash,
    rtf_brdr_Hairline,
    rtf_brdr_DashSmall,
    rtf_brdr_DotDash,
    rtf_brdr_DotDotDash,
    rtf_brdr_Triple,
    rtf_brdr_ThickThinSmall,
    rtf_brdr_ThinThickSmall,
    rtf_brdr_ThinThickThinSmall,
    rtf_brdr_ThickThinMed,
    rtf_brdr_ThinThickMed,
    rtf_brdr_ThinThickThinMed,
    rtf_brdr_ThickThinLarge,
    rtf_brdr_ThinThickLarge,
    rtf_brdr_ThinThickThinLarge,
    rtf_brdr_Wavy,
    rtf_brdr_DoubleWavy,
    rtf_brdr_Striped,
    rtf_brdr_Emboss,
    rtf_brdr_Engrave,
    rtf_brdr_Inset,
    rtf_brdr_Outset
};
constexpr int KRdrtfBorderTypeCount = rtf_brdr_Outset + 1;

enum TRDRTFSScriptType : uint8_t { rtf_ss_Normal, rtf_ss_Subscript, rtf_ss_Superscript };
enum TRDRTFFontStyleEx : uint8_t {
    rtf_fs_AllCaps,
    rtf_fs_SmallCaps,
    rtf_fs_DoubleStrike,
    // Effects the document cannot keep: text with any of them marks the read as dropped.
    rtf_fs_Outline,
    rtf_fs_Shadow,
    rtf_fs_Emboss,
    rtf_fs_Imprint,
    // A word or wave underline.
    rtf_fs_UnkeptUnderline,
};
using TRDRTFFontStylesEx = TRDSet<TRDRTFFontStyleEx>;

enum TRDRTFAlignment : uint8_t {
    rtf_al_Left,
    rtf_al_Right,
    rtf_al_Center,
    rtf_al_Justify,
    rtf_al_Distribute
};

// The four sides, and all of them at once (\box).
enum TRDRTFSideEx : uint8_t { rtf_side_Left, rtf_side_Top, rtf_side_Right, rtf_side_Bottom, rtf_side_All };
using TRDRTFSide = TRDRTFSideEx;

enum TRDRTFTabAlign : uint8_t { rtf_tab_Left, rtf_tab_Right, rtf_tab_Center, rtf_tab_Decimal };
enum TRDRTFTabLeader : uint8_t {
    rtf_tl_None,
    rtf_tl_Dot,
    rtf_tl_MiddleDot,
    rtf_tl_Hyphen,
    rtf_tl_Underline,
    rtf_tl_EqualSign
};
enum TRDRTFParaWidowOrphanControl : uint8_t { rtf_woc_Default, rtf_woc_On, rtf_woc_Off };
enum TRDRTFSectionBreakType : uint8_t {
    rtf_sbk_None,
    rtf_sbk_Column,
    rtf_sbk_Even,
    rtf_sbk_Odd,
    rtf_sbk_Page
};
enum TRDRTFZoomKind : uint8_t { rtf_zk_None, rtf_zk_FullPage, rtf_zk_BestFit };
enum TRDRTFCellMerge : uint8_t { rtf_cm_None, rtf_cm_First, rtf_cm_Merged };
enum TRDRTFVAlign : uint8_t { rtf_val_Top, rtf_val_Bottom, rtf_val_Center };
enum TRDRTFCellTextFlow : uint8_t { rtf_ctf_Normal, rtf_ctf_TopDown, rtf_ctf_BottomUp };

// The colour of a \highlight index in the fixed palette; 0 (no colour) for 0
// and every index outside 1..16.
TAlphaColor RDRTFHighlightColor(int64_t Index);
// Background Color mixed with the pattern colour ForeColor by Shading
// hundredths of a percent (clamped to 0..10000); the result is opaque.
TAlphaColor RDRTFMixShading(TAlphaColor Color, TAlphaColor ForeColor, int64_t Shading);

class TRDRTFCharProperties
{
public:
    TRDRTFCharProperties() { Reset(0, 0); }
    virtual ~TRDRTFCharProperties() = default;
    TRDRTFCharProperties(const TRDRTFCharProperties&) = default;
    TRDRTFCharProperties& operator=(const TRDRTFCharProperties&) = default;

    virtual void Reset(uint32_t DefLanguage, int64_t DefFontIndex);
    virtual void Assign(const TRDRTFCharProperties& Source) { *this = Source; }
    // Extension point for control words the parser does not know; this class
    // takes none.
    virtual bool CanParseKeyword(const TRDAnsiString& Keyword) const;
    virtual void ParseKeyword(const TRDAnsiString& Keyword, int32_t Param, bool HasParam);

    void ChangeFontStyleNormal(TFontStyle FontStyle, int32_t Val) { FStyleNormal.Set(FontStyle, Val != 0); }
    // An explicit "off" for complex-script text overrides as well, so the style
    // is marked defined in every case.
    void ChangeFontStyleCS(TFontStyle FontStyle, int32_t Val);
    void ChangeFontStyleEx(TRDRTFFontStyleEx FontStyle, int32_t Val) { FStyleEx.Set(FontStyle, Val != 0); }

    int32_t SizeDouble() const;
    TFontStyles Style() const;
    QString FontName() const;

    bool FHidden;
    bool FIsProtected;
    TRDRTFBiDiMode FBiDiMode;
    TAlphaColor FColor;
    TAlphaColor FBackColor;
    TAlphaColor FUnderlineColor;
    TAlphaColor FBorderColor;
    int64_t FFontIndex;
    int64_t FStyleSheetIndex;
    int32_t FSizeDoubleNormal;
    int32_t FSizeDoubleCS;
    int32_t FCharScaleX;
    int32_t FVShiftPt;
    int32_t FCharSpacingTw;
    int32_t FSkipAnsiCount;
    int32_t FBorderWidthEMU;
    bool FHasHighlight;
    int32_t FBorderSpacingTw;
    TFontStyles FStyleNormal;
    TFontStyles FStyleCS;
    TFontStyles FStyleCSDefined;
    TRDRTFFontStylesEx FStyleEx;
    TRDRTFSScriptType FSScriptType;
    uint32_t FLanguage;
    QString FFontNameDef;
    QString FFontNameASCII;
    QString FFontNameHANSI;
    QString FFontNameEastAsia;
    QString FFontNameCS;
    TRDRTFUnderlineType FUnderlineType;
    TRDRTFBorderType FBorderType;
    bool FIsCS;
    // An associated word (\af, \ab, \ai, \afs) after \loch, \hich or \dbch is for Latin or
    // East Asian text, not for complex-script text; \rtlch makes them complex-script again.
    bool FAssocNotCS;
    // Some effect that the document cannot keep is on.
    bool HasUnkeptEffect() const;
};

// One side of a border.
class TRDRTFBorderSide
{
public:
    void Reset() { *this = TRDRTFBorderSide(); }
    void Assign(const TRDRTFBorderSide& Source) { *this = Source; }
    // Full width of the side for its kind (double lines count twice, ...).
    int32_t GetTotalBorderWidthEMU() const;
    // Space the side takes beside the content: its spacing plus its width.
    int32_t GetAdditionalSpaceTw() const;

    TRDRTFBorderType FBorderType = rtf_brdr_None;
    int32_t FWidthEMU = 0;
    TAlphaColor FColor = TAlphaColors::Black;
    int32_t FSpaceTw = 0;
};

// A border of up to four sides; a side exists only once it was asked for.
class TRDRTFParaBorder
{
public:
    // The side, created reset when it did not exist yet.
    TRDRTFBorderSide& GetSides(TRDRTFSide Index);
    bool HasSide(TRDRTFSide Index) const { return FSides[Index].has_value(); }
    const TRDRTFBorderSide* Side(TRDRTFSide Index) const { return FSides[Index] ? &*FSides[Index] : nullptr; }
    // Resets the sides that exist; creates none.
    void Reset();
    void Assign(const TRDRTFParaBorder& Source) { FSides = Source.FSides; }
    // Some existing side has a kind other than none.
    bool HasAnySide() const;

private:
    std::array<std::optional<TRDRTFBorderSide>, 4> FSides;
};

class TRDRTFTab
{
public:
    void Assign(const TRDRTFTab& Source) { *this = Source; }

    int32_t FPositionTW = 0;
    TRDRTFTabAlign FAlign = rtf_tab_Left;
    TRDRTFTabLeader FLeader = rtf_tl_None;
    bool FIsListTab = false;
    bool FIsDeletedTab = false;
};

class TRDRTFTabList
{
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TRDRTFTab& operator[](int Index) { return FItems[static_cast<size_t>(Index)]; }
    const TRDRTFTab& operator[](int Index) const { return FItems[static_cast<size_t>(Index)]; }
    TRDRTFTab& AddNew();
    TRDRTFTab& Last() { return FItems.back(); }
    // The first tab at the position; a new one there when none exists.
    TRDRTFTab& GetTabAt(int32_t PositionTw);
    void Delete(int Index) { FItems.erase(FItems.begin() + Index); }
    void RemoveDeletedTabs();
    void Assign(const TRDRTFTabList* Source);

private:
    std::vector<TRDRTFTab> FItems;
};

class TRDRTFParaProperties
{
public:
    TRDRTFParaProperties();
    ~TRDRTFParaProperties();
    TRDRTFParaProperties(const TRDRTFParaProperties&) = delete;
    TRDRTFParaProperties& operator=(const TRDRTFParaProperties&) = delete;

    void Reset();
    void Assign(const TRDRTFParaProperties& Source);
    // Tidies the properties before they are handed to the builder: mixes the
    // shading into the background once, drops the tab under construction and
    // turns list tabs into the marker tab.
    void Finalize();

    bool HasBorder() const;
    bool HasMarker() const { return FMarkerProps != nullptr; }
    bool HasTabs() const { return FTabs && FTabs->Count() > 0; }
    // These create the sub-object on first use.
    TRDRTFParaBorder& Border();
    TRDRTFMarkerProperties& MarkerProps();
    TRDRTFTabList& Tabs();
    const TRDRTFParaBorder* BorderOrNull() const { return FBorder.get(); }
    const TRDRTFMarkerProperties* MarkerPropsOrNull() const { return FMarkerProps.get(); }
    const TRDRTFTabList* TabsOrNull() const { return FTabs.get(); }
    void FreeMarkerProps();

    int32_t FLeftIndentTw;
    int32_t FRightIndentTw;
    int32_t FFirstIndentTw;
    int32_t FMarkerTabTw;
    int32_t FOutlineLevel;
    bool FWordWrap;
    int32_t FSpaceBeforeTw;
    int32_t FSpaceAfterTw;
    TRDRTFAlignment FAlignment;
    TRDRTFBiDiMode FBiDiMode;
    TRDRTFSideEx FCurBorderSide;
    int32_t FLineSpacing;
    bool FLineSpacingMulti;
    bool FPageBreakBefore;
    TAlphaColor FColor;
    int32_t FNestingLevel = 1;
    bool FInTable = false;
    int32_t Shading;
    TAlphaColor ForeColor;
    int64_t FListOverrideIndex;
    int64_t FStyleSheetIndex;
    int32_t FListLevel;
    bool FKeepLinesTogether;
    bool FKeepWithNext;
    bool NoTableEv = false;
    bool NoResetLev = false;
    TRDRTFParaWidowOrphanControl FWidowOrphanControl;
    bool FPageBreakPara;
    bool FTabsReady;

private:
    std::unique_ptr<TRDRTFParaBorder> FBorder;
    std::unique_ptr<TRDRTFMarkerProperties> FMarkerProps;
    std::unique_ptr<TRDRTFTabList> FTabs;
};

class TRDRTFSectionProperties
{
public:
    static constexpr int KDefMarkerLevels = 11;

    TRDRTFSectionProperties();
    ~TRDRTFSectionProperties();
    TRDRTFSectionProperties(const TRDRTFSectionProperties&) = delete;
    TRDRTFSectionProperties& operator=(const TRDRTFSectionProperties&) = delete;

    void Reset();
    // Header and footer distances stay with the object in which they were set.
    void Assign(const TRDRTFSectionProperties& Source);
    bool HasDefMarkerProps() const { return FDefMarkerPropsList != nullptr; }
    // The eleven paragraph-numbering level definitions, created on first use.
    // Index 0..10 stands for the levels 1..11.
    TRDRTFMarkerProperties& DefMarkerProps(int Index);
    // The level definitions as they stand, none before the first use.
    const std::vector<std::unique_ptr<TRDRTFMarkerProperties>>& DefMarkerLevels() const;

    int32_t FColumnCount;
    TRDRTFSectionBreakType FSectionBreakType;
    int32_t FPageNumberXTw;
    int32_t FPageNumberYTw;
    TRDRTFPageNumberType FPageNumberType;
    int32_t FHeaderYTw;
    int32_t FFooterYTw;
    bool FHasTitlePage;

private:
    // Every group copies its section's properties: the level definitions are shared between the
    // copies and copied only by the one that changes them.
    using TDefMarkerList = std::vector<std::unique_ptr<TRDRTFMarkerProperties>>;
    std::shared_ptr<TDefMarkerList> FDefMarkerPropsList;
};

class TRDRTFDocProperties
{
public:
    void Reset() { *this = TRDRTFDocProperties(); }
    void Assign(const TRDRTFDocProperties& Source) { *this = Source; }

    int32_t FPaperWidthTw = 12240;
    int32_t FPaperHeightTw = 15840;
    int32_t FLeftMarginTw = 1800;
    int32_t FTopMarginTw = 1440;
    int32_t FRightMarginTw = 1800;
    int32_t FBottomMarginTw = 1440;
    int32_t FPageNumberStart = 1;
    bool FFacingPages = false;
    bool FMirrorMargins = false;
    bool FLandscape = false;
    int32_t FViewScale = 100;
    TRDRTFZoomKind FZoomKind = rtf_zk_None;
    bool FFootnotePageRestart = false;
    QString FAuthor;
    QString FComments;
    QString FTitle;
    TRDRTFSeqType FFootnoteNumbering = rtf_seqDecimal;
    TRDRTFSeqType FEndnoteNumbering = rtf_seqLowerRoman;
};

class TRDRTFCellProperties
{
public:
    TRDRTFCellProperties() { Reset(); }
    // InvertWidth keeps its value in both.
    void Reset();
    void Assign(const TRDRTFCellProperties& Source);
    TRDRTFParaBorder& Border() { return FBorder; }
    const TRDRTFParaBorder& Border() const { return FBorder; }

    TRDRTFCellMerge FHMerge;
    TRDRTFCellMerge FVMerge;
    bool InvertWidth = false;
    int32_t FBestWidth;
    TAlphaColor FColor;
    TRDRTFVAlign FVAlign;
    TRDRTFParaBorder FBorder;
    TRDRTFSide FCurBorderSide;
    int32_t FRightBoundaryTw;
    TAlphaColor ForeColor;
    TRDRTFCellTextFlow FTextFlow;
    int32_t Shading;
    int32_t FColSpan;
    int32_t BestHeightTw;
};

class TRDRTFCellPropsList
{
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TRDRTFCellProperties& operator[](int Index) { return *FItems[static_cast<size_t>(Index)]; }
    const TRDRTFCellProperties& operator[](int Index) const { return *FItems[static_cast<size_t>(Index)]; }
    TRDRTFCellProperties& Last() { return *FItems.back(); }
    TRDRTFCellProperties& AddNew();
    void Delete(int Index) { FItems.erase(FItems.begin() + Index); }
    void Clear() { FItems.clear(); }
    void AssignItems(const TRDRTFCellPropsList& Source);

private:
    std::vector<std::unique_ptr<TRDRTFCellProperties>> FItems;
};

class TRDRTFRowProperties
{
public:
    TRDRTFRowProperties() { TRDRTFRowProperties::Reset(); }
    virtual ~TRDRTFRowProperties() = default;
    TRDRTFRowProperties(const TRDRTFRowProperties&) = delete;
    TRDRTFRowProperties& operator=(const TRDRTFRowProperties&) = delete;

    virtual void Reset();
    virtual void Assign(const TRDRTFRowProperties& Source, bool AssignCells);
    // Drops the cell under construction and mixes each cell's shading once.
    void Finalize();

    TRDRTFParaBorder& Border() { return FBorder; }
    TRDRTFCellPropsList& CellProps() { return FCellProps; }
    const TRDRTFCellPropsList& CellProps() const { return FCellProps; }
    int32_t GetPaddingTw(TRDRTFSide Side) const { return FPaddingTw[Side]; }
    int32_t GetSpacingTw(TRDRTFSide Side) const { return FSpacingTw[Side]; }
    bool GetUsePadding(TRDRTFSide Side) const { return FUsePadding[Side]; }
    bool GetUseSpacing(TRDRTFSide Side) const { return FUseSpacing[Side]; }
    void SetSpacingTw(TRDRTFSide Side, int32_t Value) { FSpacingTw[Side] = Value; }

    bool InvertWidth;
    bool FHeading;
    bool FLastRow;
    bool FAlignmentDefined;
    bool FKeepTogether;
    bool FExactHeight;
    bool NewCellProps;
    bool FAutoFit;
    int32_t FGapHTw;
    int32_t FLeftTw;
    int32_t FHeightTw;
    int32_t FBestWidth;
    TRDRTFParaBorder FBorder;
    TRDRTFSide FCurBorderSide;
    TRDRTFCellPropsList FCellProps;
    TRDRTFAlignment FAlignment;
    TAlphaColor FColor;
    bool RichDocSpecial;
    std::array<int32_t, 4> FPaddingTw;
    std::array<int32_t, 4> FSpacingTw;
    std::array<bool, 4> FUsePadding;
    std::array<bool, 4> FUseSpacing;
    bool AssumedLastCell;
};
