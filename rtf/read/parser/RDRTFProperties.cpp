/*
 * Gives the parser's formatting records their defaults, their copies and the values the builder
 * derives from them. The paragraph's border, marker and tabs, and each border side, exist only
 * once accessed, so their presence is itself information. Finalize on paragraph and row records
 * folds shading into a solid colour and drops the tab or cell still being built, and flags make a
 * second call harmless. Section level definitions are shared between copies until one of them
 * changes them.
 */
#include "rtf/read/parser/RDRTFProperties.h"

#include "rtf/read/parser/RDRTFListProperties.h"

#include <algorithm>

namespace {

// Entry Index-1 is the colour for \highlight Index; RDRTFHighlightColor checks the bounds before
// reading it.
constexpr TAlphaColor KHighlightPalette[16] = {
    0xFF000000, 0xFF0000FF, 0xFF00FFFF, 0xFF00FF00, 0xFFFF00FF, 0xFFFF0000, 0xFFFFFF00, 0xFFFFFFFF,
    0xFF000080, 0xFF008080, 0xFF008000, 0xFF800080, 0xFF800000, 0xFF808000, 0xFF808080, 0xFFC0C0C0,
};

} // namespace

TAlphaColor RDRTFHighlightColor(int64_t Index)
{
    // Index 0 and anything outside 1..16 give Null instead of reading past the table; index 3,
    // say, reads KHighlightPalette[2].
    if (Index < 1 || Index > 16)
        return TAlphaColors::Null;
    return KHighlightPalette[Index - 1];
}

TAlphaColor RDRTFMixShading(TAlphaColor Color, TAlphaColor ForeColor, int64_t Shading)
{
    // Each of the low three bytes is blended on its own as (C*(10000-S)+F*S)/10000, truncated, and
    // the top byte stays 0xFF from the start value: C 255, F 0, Shading 2500 gives 191. Shading
    // above 10000 acts as 10000 and yields ForeColor's channels.
    const int64_t S = std::clamp<int64_t>(Shading, 0, 10000);
    TAlphaColor Result = 0xFF000000;
    for (int Shift = 0; Shift <= 16; Shift += 8) {
        const int64_t C = (Color >> Shift) & 0xFF;
        const int64_t F = (ForeColor >> Shift) & 0xFF;
        Result |= static_cast<TAlphaColor>(((C * (10000 - S) + F * S) / 10000) & 0xFF) << Shift;
    }
    return Result;
}

// ---- character properties ----------------------------------------------

void TRDRTFCharProperties::Reset(uint32_t DefLanguage, int64_t DefFontIndex)
{
    FHidden = false;
    FIsProtected = false;
    FBiDiMode = rtf_bidi_Unspecified;
    FColor = TAlphaColors::Black;
    FBackColor = TAlphaColors::Null;
    FUnderlineColor = TAlphaColors::Null;
    FBorderColor = TAlphaColors::Null;
    FFontIndex = DefFontIndex;
    FStyleSheetIndex = -1;
    FSizeDoubleNormal = 24;
    FSizeDoubleCS = 0;
    FCharScaleX = 100;
    FVShiftPt = 0;
    FCharSpacingTw = 0;
    FSkipAnsiCount = 1;
    FBorderWidthEMU = 0;
    FHasHighlight = false;
    FBorderSpacingTw = 0;
    FStyleNormal = {};
    FStyleCS = {};
    FStyleCSDefined = {};
    FStyleEx = {};
    FSScriptType = rtf_ss_Normal;
    FLanguage = DefLanguage;
    FFontNameDef.clear();
    FFontNameASCII.clear();
    FFontNameHANSI.clear();
    FFontNameEastAsia.clear();
    FFontNameCS.clear();
    FUnderlineType = rtf_rdut_Normal;
    FBorderType = rtf_brdr_None;
    FIsCS = false;
    FAssocNotCS = false;
}

bool TRDRTFCharProperties::HasUnkeptEffect() const
{
    // Only these five count; all caps, small caps and double strike are kept and do not.
    for (TRDRTFFontStyleEx E :
         {rtf_fs_Outline, rtf_fs_Shadow, rtf_fs_Emboss, rtf_fs_Imprint, rtf_fs_UnkeptUnderline})
        if (FStyleEx.Contains(E))
            return true;
    return false;
}

bool TRDRTFCharProperties::CanParseKeyword(const TRDAnsiString&) const
{
    return false;
}

void TRDRTFCharProperties::ParseKeyword(const TRDAnsiString&, int32_t, bool) {}

void TRDRTFCharProperties::ChangeFontStyleCS(TFontStyle FontStyle, int32_t Val)
{
    FStyleCS.Set(FontStyle, Val != 0);
    FStyleCSDefined.Include(FontStyle);
}

int32_t TRDRTFCharProperties::SizeDouble() const
{
    // A complex-script size applies only to complex-script text and only when positive: with FIsCS
    // set, FSizeDoubleCS 0 and FSizeDoubleNormal 24, the result is 24.
    return FIsCS && FSizeDoubleCS > 0 ? FSizeDoubleCS : FSizeDoubleNormal;
}

TFontStyles TRDRTFCharProperties::Style() const
{
    // Complex-script text overrides only the styles a CS word defined; the rest stay as in
    // FStyleNormal. Normal bold and italic with CS bold defined off gives italic only.
    TFontStyles Result = FStyleNormal;
    if (FIsCS)
        for (TFontStyle FontStyle : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
            if (FStyleCSDefined.Contains(FontStyle))
                Result.Set(FontStyle, FStyleCS.Contains(FontStyle));
    return Result;
}

QString TRDRTFCharProperties::FontName() const
{
    // The CS name wins for complex-script or right-to-left text, but only when one was set; the
    // ASCII, HANSI and East Asian names are not consulted here.
    if ((FIsCS || FBiDiMode == rtf_bidi_RTL) && !FFontNameCS.isEmpty())
        return FFontNameCS;
    return FFontNameDef;
}

// ---- borders ------------------------------------------------------------

int32_t TRDRTFBorderSide::GetTotalBorderWidthEMU() const
{
    // Multiples are taken in 64 bits so a large width cannot overflow before RDRTFClamp32 narrows
    // the total. Double with FWidthEMU 12700 gives 38100; kinds not listed keep the plain width.
    const int64_t W = FWidthEMU;
    int64_t Total = W;
    switch (FBorderType) {
        case rtf_brdr_None:
        case rtf_brdr_DoubleWavy:
            Total = 0;
            break;
        case rtf_brdr_Hairline:
            Total = 1;
            break;
        case rtf_brdr_DoubleThickness:
        case rtf_brdr_ThickThinMed:
        case rtf_brdr_ThinThickMed:
            Total = 2 * W;
            break;
        case rtf_brdr_Double:
        case rtf_brdr_ThinThickThinMed:
            Total = 3 * W;
            break;
        case rtf_brdr_Triple:
            Total = 5 * W;
            break;
        case rtf_brdr_ThickThinSmall:
        case rtf_brdr_ThinThickSmall:
            Total = W + 30;
            break;
        case rtf_brdr_ThickThinLarge:
        case rtf_brdr_ThinThickLarge:
            Total = W + 680;
            break;
        case rtf_brdr_ThinThickThinSmall:
            Total = W + 38100;
            break;
        case rtf_brdr_ThinThickThinLarge:
            Total = 2 * W + 38100;
            break;
        default:
            break;
    }
    return RDRTFClamp32(Total);
}

int32_t TRDRTFBorderSide::GetAdditionalSpaceTw() const
{
    // A side of kind None takes no space even if its spacing was set.
    if (FBorderType == rtf_brdr_None)
        return 0;
    // The EMU width becomes twips by dividing by 635, truncating: spacing 40 with a Double side of
    // 12700 EMU gives 40 + 38100/635 = 100.
    return RDRTFClamp32(int64_t(FSpaceTw) + GetTotalBorderWidthEMU() / 635);
}

TRDRTFBorderSide& TRDRTFParaBorder::GetSides(TRDRTFSide Index)
{
    // Index must be one of the four sides; rtf_side_All has no slot in the array.
    std::optional<TRDRTFBorderSide>& Side = FSides[Index];
    if (!Side)
        Side.emplace();
    return *Side;
}

void TRDRTFParaBorder::Reset()
{
    // Existing sides stay present with kind None, so HasSide stays true while HasAnySide becomes
    // false.
    for (std::optional<TRDRTFBorderSide>& Side : FSides)
        if (Side)
            Side->Reset();
}

bool TRDRTFParaBorder::HasAnySide() const
{
    return std::any_of(FSides.begin(), FSides.end(), [](const std::optional<TRDRTFBorderSide>& Side) {
        return Side && Side->FBorderType != rtf_brdr_None;
    });
}

// ---- tabs ---------------------------------------------------------------

TRDRTFTab& TRDRTFTabList::AddNew()
{
    // The returned reference lives in a vector and is invalidated by the next AddNew or Delete.
    FItems.emplace_back();
    return FItems.back();
}

TRDRTFTab& TRDRTFTabList::GetTabAt(int32_t PositionTw)
{
    for (TRDRTFTab& Tab : FItems)
        if (Tab.FPositionTW == PositionTw)
            return Tab;
    TRDRTFTab& Tab = AddNew();
    Tab.FPositionTW = PositionTw;
    return Tab;
}

void TRDRTFTabList::RemoveDeletedTabs()
{
    std::erase_if(FItems, [](const TRDRTFTab& Tab) { return Tab.FIsDeletedTab; });
}

void TRDRTFTabList::Assign(const TRDRTFTabList* Source)
{
    FItems.clear();
    if (Source)
        FItems = Source->FItems;
}

// ---- paragraph properties -------------------------------------------------

TRDRTFParaProperties::TRDRTFParaProperties()
{
    Reset();
}

TRDRTFParaProperties::~TRDRTFParaProperties() = default;

void TRDRTFParaProperties::Reset()
{
    FLeftIndentTw = 0;
    FRightIndentTw = 0;
    FFirstIndentTw = 0;
    FMarkerTabTw = -1000;
    FOutlineLevel = 0;
    FWordWrap = true;
    FSpaceBeforeTw = 0;
    FSpaceAfterTw = 0;
    FAlignment = rtf_al_Left;
    FBiDiMode = rtf_bidi_Unspecified;
    // Sub-objects are freed, not reset, so HasBorder, HasMarker and HasTabs all report false
    // afterwards.
    FBorder.reset();
    FMarkerProps.reset();
    FCurBorderSide = rtf_side_Left;
    FLineSpacing = 240;
    FLineSpacingMulti = true;
    FPageBreakBefore = false;
    FColor = TAlphaColors::Null;
    // NoResetLev spares the nesting level and table flag for a single Reset: it is cleared below,
    // so the next Reset clears them again.
    if (!NoResetLev) {
        FNestingLevel = 1;
        FInTable = false;
    }
    NoTableEv = false;
    NoResetLev = false;
    Shading = 0;
    ForeColor = TAlphaColors::Black;
    FListOverrideIndex = -1;
    FStyleSheetIndex = -1;
    FListLevel = 0;
    FKeepLinesTogether = false;
    FKeepWithNext = false;
    FWidowOrphanControl = rtf_woc_Default;
    FPageBreakPara = false;
    FTabs.reset();
    FTabsReady = false;
}

void TRDRTFParaProperties::Assign(const TRDRTFParaProperties& Source)
{
    if (&Source == this)
        return;
    FLeftIndentTw = Source.FLeftIndentTw;
    FRightIndentTw = Source.FRightIndentTw;
    FFirstIndentTw = Source.FFirstIndentTw;
    FMarkerTabTw = Source.FMarkerTabTw;
    FOutlineLevel = Source.FOutlineLevel;
    FWordWrap = Source.FWordWrap;
    FSpaceBeforeTw = Source.FSpaceBeforeTw;
    FSpaceAfterTw = Source.FSpaceAfterTw;
    FAlignment = Source.FAlignment;
    FBiDiMode = Source.FBiDiMode;
    FCurBorderSide = Source.FCurBorderSide;
    FLineSpacing = Source.FLineSpacing;
    FLineSpacingMulti = Source.FLineSpacingMulti;
    FPageBreakBefore = Source.FPageBreakBefore;
    FColor = Source.FColor;
    FNestingLevel = Source.FNestingLevel;
    FInTable = Source.FInTable;
    Shading = Source.Shading;
    ForeColor = Source.ForeColor;
    FListOverrideIndex = Source.FListOverrideIndex;
    FStyleSheetIndex = Source.FStyleSheetIndex;
    FListLevel = Source.FListLevel;
    FKeepLinesTogether = Source.FKeepLinesTogether;
    FKeepWithNext = Source.FKeepWithNext;
    NoTableEv = Source.NoTableEv;
    NoResetLev = Source.NoResetLev;
    FWidowOrphanControl = Source.FWidowOrphanControl;
    FPageBreakPara = Source.FPageBreakPara;
    FTabsReady = Source.FTabsReady;

    // Sub-objects are copied into instances of our own, created if needed; ones the source lacks
    // are freed so no stale border, marker or tab list survives.
    if (Source.FBorder)
        Border().Assign(*Source.FBorder);
    else
        FBorder.reset();
    if (Source.FMarkerProps)
        MarkerProps().Assign(*Source.FMarkerProps);
    else
        FMarkerProps.reset();
    // HasTabs is false for an empty list too, so an empty source list frees ours.
    if (Source.HasTabs())
        Tabs().Assign(Source.FTabs.get());
    else
        FTabs.reset();
}

void TRDRTFParaProperties::Finalize()
{
    // With no background, shading is mixed over white: Shading 2000 with a black pattern gives
    // channels of 255*8000/10000 = 204. Zeroing Shading stops a second Finalize from mixing again.
    if (Shading != 0) {
        if (FColor == TAlphaColors::Null)
            FColor = TAlphaColors::White;
        FColor = RDRTFMixShading(FColor, ForeColor, Shading);
        Shading = 0;
    }
    if (HasTabs() && !FTabsReady) {
        // The last tab is the one still being built; FTabsReady ensures it is removed only once.
        FTabs->Delete(FTabs->Count() - 1);
        // Walking backwards keeps unvisited indexes valid across Delete; with several list tabs
        // the one nearest the front is visited last, so FMarkerTabTw keeps its position.
        for (int I = FTabs->Count() - 1; I >= 0; --I)
            if ((*FTabs)[I].FIsListTab) {
                FMarkerTabTw = (*FTabs)[I].FPositionTW;
                FTabs->Delete(I);
            }
        FTabsReady = true;
    }
}

bool TRDRTFParaProperties::HasBorder() const
{
    return FBorder && FBorder->HasAnySide();
}

TRDRTFParaBorder& TRDRTFParaProperties::Border()
{
    if (!FBorder)
        FBorder = std::make_unique<TRDRTFParaBorder>();
    return *FBorder;
}

TRDRTFMarkerProperties& TRDRTFParaProperties::MarkerProps()
{
    if (!FMarkerProps)
        FMarkerProps = std::make_unique<TRDRTFMarkerProperties>();
    return *FMarkerProps;
}

TRDRTFTabList& TRDRTFParaProperties::Tabs()
{
    if (!FTabs)
        FTabs = std::make_unique<TRDRTFTabList>();
    return *FTabs;
}

void TRDRTFParaProperties::FreeMarkerProps()
{
    FMarkerProps.reset();
}

// ---- section and document properties ---------------------------------------

TRDRTFSectionProperties::TRDRTFSectionProperties()
{
    Reset();
}

TRDRTFSectionProperties::~TRDRTFSectionProperties() = default;

void TRDRTFSectionProperties::Reset()
{
    FColumnCount = 1;
    FSectionBreakType = rtf_sbk_Page;
    FPageNumberXTw = 720;
    FPageNumberYTw = 720;
    FPageNumberType = rtf_pntDecimal;
    FHeaderYTw = 720;
    FFooterYTw = 720;
    // Releases this object's share only; copies that share the list keep it.
    FDefMarkerPropsList.reset();
    FHasTitlePage = false;
}

void TRDRTFSectionProperties::Assign(const TRDRTFSectionProperties& Source)
{
    if (&Source == this)
        return;
    FColumnCount = Source.FColumnCount;
    FPageNumberXTw = Source.FPageNumberXTw;
    FPageNumberYTw = Source.FPageNumberYTw;
    FPageNumberType = Source.FPageNumberType;
    FSectionBreakType = Source.FSectionBreakType;
    FHasTitlePage = Source.FHasTitlePage;
    // Only the pointer is copied, so both objects share the level definitions until one calls
    // DefMarkerProps.
    FDefMarkerPropsList = Source.FDefMarkerPropsList;
}

TRDRTFMarkerProperties& TRDRTFSectionProperties::DefMarkerProps(int Index)
{
    // Copy on write: with no list, or one shared with another object, a private list of
    // KDefMarkerLevels entries is built, each copied from the shared one if any, before the caller
    // may change it.
    if (!FDefMarkerPropsList || FDefMarkerPropsList.use_count() > 1) {
        auto Own = std::make_shared<TDefMarkerList>();
        for (int I = 0; I < KDefMarkerLevels; ++I) {
            Own->push_back(std::make_unique<TRDRTFMarkerProperties>());
            if (FDefMarkerPropsList)
                Own->back()->Assign(*(*FDefMarkerPropsList)[static_cast<size_t>(I)]);
        }
        FDefMarkerPropsList = std::move(Own);
    }
    // Index is not checked; it must lie in 0..KDefMarkerLevels-1.
    return *(*FDefMarkerPropsList)[static_cast<size_t>(Index)];
}

const std::vector<std::unique_ptr<TRDRTFMarkerProperties>>& TRDRTFSectionProperties::DefMarkerLevels() const
{
    static const TDefMarkerList KNone;
    return FDefMarkerPropsList ? *FDefMarkerPropsList : KNone;
}

// ---- table rows and cells ---------------------------------------------------

void TRDRTFCellProperties::Reset()
{
    FHMerge = rtf_cm_None;
    FVMerge = rtf_cm_None;
    FBestWidth = 0;
    FColor = TAlphaColors::Null;
    FVAlign = rtf_val_Top;
    FBorder.Reset();
    FCurBorderSide = rtf_side_Left;
    FRightBoundaryTw = 0;
    ForeColor = TAlphaColors::Black;
    FTextFlow = rtf_ctf_Normal;
    Shading = 0;
    FColSpan = 1;
    BestHeightTw = 0;
}

void TRDRTFCellProperties::Assign(const TRDRTFCellProperties& Source)
{
    // The whole record is copied by default assignment, then the saved InvertWidth is put back.
    const bool KeepInvertWidth = InvertWidth;
    *this = Source;
    InvertWidth = KeepInvertWidth;
}

TRDRTFCellProperties& TRDRTFCellPropsList::AddNew()
{
    // Each cell is allocated on its own, so references from AddNew or operator[] stay valid while
    // more cells are added.
    FItems.push_back(std::make_unique<TRDRTFCellProperties>());
    return *FItems.back();
}

void TRDRTFCellPropsList::AssignItems(const TRDRTFCellPropsList& Source)
{
    // Clearing FItems on a self-copy would destroy the cells being copied.
    if (&Source == this)
        return;
    FItems.clear();
    for (const auto& Cell : Source.FItems)
        AddNew().Assign(*Cell);
}

void TRDRTFRowProperties::Reset()
{
    InvertWidth = false;
    FHeading = false;
    FLastRow = false;
    FAlignmentDefined = false;
    FKeepTogether = false;
    FExactHeight = false;
    NewCellProps = true;
    FAutoFit = false;
    FGapHTw = 0;
    FLeftTw = 0;
    FHeightTw = 0;
    FBestWidth = 0;
    FBorder.Reset();
    FCurBorderSide = rtf_side_Left;
    // A row starts with one cell, the one under construction, which AssumedLastCell marks for
    // Finalize to drop.
    FCellProps.Clear();
    FCellProps.AddNew();
    FAlignment = rtf_al_Left;
    FColor = TAlphaColors::Null;
    RichDocSpecial = false;
    FPaddingTw = {};
    FSpacingTw = {};
    FUsePadding = {};
    FUseSpacing = {};
    AssumedLastCell = true;
}

void TRDRTFRowProperties::Assign(const TRDRTFRowProperties& Source, bool AssignCells)
{
    // With AssignCells false the row keeps its own cell list while taking every other field.
    if (&Source == this)
        return;
    FGapHTw = Source.FGapHTw;
    FLeftTw = Source.FLeftTw;
    FHeightTw = Source.FHeightTw;
    FBestWidth = Source.FBestWidth;
    FCurBorderSide = Source.FCurBorderSide;
    FLastRow = Source.FLastRow;
    FHeading = Source.FHeading;
    FPaddingTw = Source.FPaddingTw;
    FSpacingTw = Source.FSpacingTw;
    FUsePadding = Source.FUsePadding;
    FUseSpacing = Source.FUseSpacing;
    NewCellProps = Source.NewCellProps;
    AssumedLastCell = Source.AssumedLastCell;
    FBorder.Assign(Source.FBorder);
    if (AssignCells)
        FCellProps.AssignItems(Source.FCellProps);
    InvertWidth = Source.InvertWidth;
    RichDocSpecial = Source.RichDocSpecial;
    FAlignment = Source.FAlignment;
    FAlignmentDefined = Source.FAlignmentDefined;
    FKeepTogether = Source.FKeepTogether;
    FColor = Source.FColor;
    FExactHeight = Source.FExactHeight;
    FAutoFit = Source.FAutoFit;
}

void TRDRTFRowProperties::Finalize()
{
    // The trailing cell is dropped once and only if one exists; clearing AssumedLastCell keeps a
    // second Finalize from removing a real cell.
    if (AssumedLastCell) {
        if (FCellProps.Count() > 0)
            FCellProps.Delete(FCellProps.Count() - 1);
        AssumedLastCell = false;
    }
    if (NewCellProps) {
        for (int I = 0; I < FCellProps.Count(); ++I) {
            TRDRTFCellProperties& Cell = FCellProps[I];
            if (Cell.Shading <= 0)
                continue;
            if (Cell.FColor == TAlphaColors::Null)
                Cell.FColor = TAlphaColors::White;
            // Unset cell colours are mixed over white, as for paragraphs; Shading is then zeroed
            // and NewCellProps cleared so the mix happens once per new cell definition.
            Cell.FColor = RDRTFMixShading(Cell.FColor, Cell.ForeColor, Cell.Shading);
            Cell.Shading = 0;
        }
        NewCellProps = false;
    }
}
