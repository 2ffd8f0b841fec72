// Table words: row and cell properties, cell ends and row ends.
#include "rtf/read/parser/RDRTFReader.h"

namespace {

// Widths keep one number: twips when positive, fiftieths of a percent negated.
void ApplyWidthUnit(int32_t Unit, bool& InvertWidth, int32_t& BestWidth)
{
    // Unit 2 is fiftieths of a percent and negates the width; unit 3 keeps twips; any other unit
    // clears it. InvertWidth stays set, so a width word read after the unit is negated too:
    // trwWidth 2500 and trftsWidth 2 give -2500 in either order.
    if (Unit == 2) {
        InvertWidth = true;
        BestWidth = RDRTFNegate32(BestWidth);
    } else if (Unit != 3) {
        BestWidth = 0;
    }
}

// The system's own best sizes come in pixels at 96 per inch.
int32_t RDPixelsToTwips(int32_t Val)
{
    // At 96 pixels per inch and 1440 twips per inch, one pixel is 15 twips: 100 pixels become
    // 1500. Zero and negative values pass unchanged.
    return Val >= 1 ? RDRTFClamp32(int64_t{Val} * 15) : Val;
}

} // namespace

TRDRTFErrorCode TRDRTFReader::ApplyTableProp(TRTFIPROP Prop, int32_t Val, bool& Handled)
{
    // Handled turns false only when neither the table switch nor the row or cell properties took
    // the property; only cell and row ends can return an error.
    Handled = true;
    TRDRTFReaderState& S = *FRTFState;
    switch (Prop) {
        case ipropInTbl: {
            TRDRTFParaProperties& P = S.ParaProps();
            P.FInTable = true;
            // intbl means level 1 only when itap has not already given a level.
            if (P.FNestingLevel == 0)
                P.FNestingLevel = 1;
            return rtf_ec_OK;
        }
        case ipropItap: {
            TRDRTFParaProperties& P = S.ParaProps();
            P.FNestingLevel = Val;
            // itap 0 leaves FInTable as it was.
            if (Val > 0)
                P.FInTable = true;
            return rtf_ec_OK;
        }
        case ipropNoTableEv:
            S.ParaProps().NoTableEv = true;
            return rtf_ec_OK;
        case ipropNoResetLev:
            S.ParaProps().NoResetLev = true;
            return rtf_ec_OK;
        case ipropCellEnd:
            // A zero parameter marks the end as one in the root table.
            return ApplyCellEnd(Val == 0);
        case ipropRowEnd:
            return ApplyRowEnd(Val == 0);
        case ipropTRowD:
            // trowd starts a row definition afresh, dropping the previous row's properties and
            // cells.
            S.RowProps().Reset();
            return rtf_ec_OK;
        default:
            break;
    }
    if (ApplyRowProp(Prop, Val) || ApplyCellProp(Prop, Val))
        return rtf_ec_OK;
    Handled = false;
    return rtf_ec_OK;
}

bool TRDRTFReader::ApplyRowProp(TRTFIPROP Prop, int32_t Val)
{
    TRDRTFReaderState& S = *FRTFState;
    TRDRTFRowProperties& Row = S.RowProps();
    switch (Prop) {
        case ipropLastRow:
            Row.FLastRow = true;
            break;
        case ipropRowAlign:
            // 1 is right, 2 is centre, and anything else is left.
            Row.FAlignment = Val == 1 ? rtf_al_Right : Val == 2 ? rtf_al_Center : rtf_al_Left;
            Row.FAlignmentDefined = true;
            break;
        case ipropTRGapH:
            Row.FGapHTw = Val;
            break;
        case ipropTRLeft:
            Row.FLeftTw = Val;
            break;
        case ipropTRRowHeight:
            Row.FExactHeight = Val < 0;
            // A negative height means an exact height, stored positive: -300 gives an exact 300
            // twips.
            Row.FHeightTw = Val < 0 ? RDRTFNegate32(Val) : Val;
            break;
        case ipropTRHeader:
            Row.FHeading = true;
            break;
        case ipropTRKeepTogether:
            Row.FKeepTogether = true;
            break;
        case ipropTRAutoFit:
            Row.FAutoFit = Val != 0;
            break;
        case ipropTRPaddL:
        case ipropTRPaddT:
        case ipropTRPaddR:
        case ipropTRPaddB:
            // The offset from the left entry picks the side, so the four padding properties must
            // stay consecutive in left, top, right, bottom order; the flags and spacing below rely
            // on the same order.
            Row.FPaddingTw[static_cast<size_t>(Prop - ipropTRPaddL)] = Val;
            break;
        case ipropTRPaddFL:
        case ipropTRPaddFT:
        case ipropTRPaddFR:
        case ipropTRPaddFB:
            // Padding is used only when its unit is 3, twips.
            Row.FUsePadding[static_cast<size_t>(Prop - ipropTRPaddFL)] = Val == 3;
            break;
        case ipropTRSpdL:
        case ipropTRSpdT:
        case ipropTRSpdR:
        case ipropTRSpdB:
            Row.FSpacingTw[static_cast<size_t>(Prop - ipropTRSpdL)] = Val;
            break;
        case ipropTRSpdFL:
        case ipropTRSpdFT:
        case ipropTRSpdFR:
        case ipropTRSpdFB:
            Row.FUseSpacing[static_cast<size_t>(Prop - ipropTRSpdFL)] = Val == 3;
            break;
        case ipropTRwWidth:
            Row.FBestWidth = Row.InvertWidth ? RDRTFNegate32(Val) : Val;
            break;
        case ipropTRftsWidth:
            ApplyWidthUnit(Val, Row.InvertWidth, Row.FBestWidth);
            break;
        case ipropTRBorderSide:
            // Following border words go to this side of the row.
            S.FCurrentBorderType = rtf_bt_Row;
            Row.FCurBorderSide = static_cast<TRDRTFSide>(Val);
            break;
        case ipropBorderSideUnknown:
            S.FCurrentBorderType = rtf_bt_Other;
            break;
        case ipropRDTableBestWidth:
            Row.FBestWidth = RDPixelsToTwips(Val);
            Row.RichDocSpecial = true;
            break;
        case ipropRDTableBestWidthTw:
            Row.FBestWidth = Val;
            Row.RichDocSpecial = true;
            break;
        default:
            return false;
    }
    return true;
}

bool TRDRTFReader::ApplyCellProp(TRTFIPROP Prop, int32_t Val)
{
    TRDRTFReaderState& S = *FRTFState;
    TRDRTFRowProperties& Row = S.RowProps();
    // cellx sets the right boundary of the last cell and then adds an empty cell for the next
    // cell's words: cellx1000 cellx2000 give boundaries 1000 and 2000 plus a trailing blank entry,
    // which AssumedLastCell marks.
    if (Prop == ipropCellX) {
        if (Row.CellProps().Count() == 0)
            Row.CellProps().AddNew();
        Row.CellProps().Last().FRightBoundaryTw = Val;
        Row.CellProps().AddNew();
        Row.AssumedLastCell = true;
        return true;
    }
    // Only cell properties pass this filter, so other properties never add a cell entry below.
    switch (Prop) {
        case ipropCLHMerge:
        case ipropCLVMerge:
        case ipropCLTextFlow:
        case ipropCLVertAl:
        case ipropCLwWidth:
        case ipropCLftsWidth:
        case ipropCLColor:
        case ipropCLFColor:
        case ipropCLShading:
        case ipropCLBorderSide:
        case ipropRDCellBestWidth:
        case ipropRDCellBestHeight:
        case ipropRDCellBestWidthTw:
        case ipropRDCellBestHeightTw:
            break;
        default:
            return false;
    }
    if (Row.CellProps().Count() == 0)
        Row.CellProps().AddNew();
    TRDRTFCellProperties& Cell = Row.CellProps().Last();
    switch (Prop) {
        case ipropCLHMerge:
            // Once a cell is marked first of a merge, a later merge word cannot change it.
            if (Cell.FHMerge != rtf_cm_First)
                Cell.FHMerge = static_cast<TRDRTFCellMerge>(Val);
            break;
        case ipropCLVMerge:
            if (Cell.FVMerge != rtf_cm_First)
                Cell.FVMerge = static_cast<TRDRTFCellMerge>(Val);
            break;
        case ipropCLTextFlow:
            Cell.FTextFlow = static_cast<TRDRTFCellTextFlow>(Val);
            break;
        case ipropCLVertAl:
            Cell.FVAlign = static_cast<TRDRTFVAlign>(Val);
            break;
        case ipropCLwWidth:
            Cell.FBestWidth = Cell.InvertWidth ? RDRTFNegate32(Val) : Val;
            break;
        case ipropCLftsWidth:
            ApplyWidthUnit(Val, Cell.InvertWidth, Cell.FBestWidth);
            break;
        case ipropCLColor:
            // A black background is stored as 0, but only when the colour index was found in the
            // table.
            if (ColorFromTable(Val, Cell.FColor) && Cell.FColor == TAlphaColors::Black)
                Cell.FColor = 0;
            break;
        case ipropCLFColor:
            ColorFromTable(Val, Cell.ForeColor);
            break;
        case ipropCLShading:
            Cell.Shading = Val;
            break;
        case ipropCLBorderSide:
            S.FCurrentBorderType = rtf_bt_Cell;
            Cell.FCurBorderSide = static_cast<TRDRTFSide>(Val);
            break;
        case ipropRDCellBestWidth:
            Cell.FBestWidth = RDPixelsToTwips(Val);
            Row.RichDocSpecial = true;
            break;
        case ipropRDCellBestHeight:
            // Pixels become twips at 15 each, as RDPixelsToTwips does, but zero and negative
            // values are multiplied too.
            Cell.BestHeightTw = RDRTFClamp32(int64_t{Val} * 15);
            Row.RichDocSpecial = true;
            break;
        case ipropRDCellBestWidthTw:
            Cell.FBestWidth = Val;
            Row.RichDocSpecial = true;
            break;
        case ipropRDCellBestHeightTw:
            Cell.BestHeightTw = Val;
            Row.RichDocSpecial = true;
            break;
        default:
            break;
    }
    return true;
}

TRDRTFErrorCode TRDRTFReader::ApplyCellEnd(bool ForRootTable)
{
    // The cell's last paragraph is closed by a paragraph mark while FEndingCell is set, and
    // nesting is updated before and after it; the cell-end event comes last.
    UpdateNestingLevel(true);
    FEndingCell = true;
    const TRDRTFErrorCode Code = PutChar(13, true, true);
    FEndingCell = false;
    Position = rtf_ts_NewPara;
    UpdateNestingLevel(false);
    DoTableEvent(rdf_tbl_CellEnd, ForRootTable);
    return Code;
}

TRDRTFErrorCode TRDRTFReader::ApplyRowEnd(bool ForRootTable)
{
    // A row end outside any table ends nothing, and its text is kept.
    if (CurrentNestingLevel == 0 && !FRTFState->ParaProps().FInTable)
        return rtf_ec_OK;
    // The row's properties are finalized before the row-end event uses them.
    FRTFState->RowProps().Finalize();
    if (ForRootTable)
        CurrentNestingLevel = 1;
    UpdateNestingLevel(true);
    // Text before the row end stands in no cell; it is delivered all the same (the table
    // builder keeps it in the row), unless it holds nothing but spaces.
    TRDRTFErrorCode Code = rtf_ec_OK;
    // Text made only of spaces is not flushed, and the clearing below discards it.
    if (!Text.trimmed().isEmpty() || !TextW.trimmed().isEmpty())
        Code = FlushContinue();
    // What follows a row starts a paragraph of its own, whether the row's last text was
    // delivered here or already at the end of its group.
    Position = rtf_ts_NewPara;
    Text.clear();
    TextW.clear();
    FRunPieces.clear();
    // The run pieces are gone, so no fallback piece index may point into them.
    FFallbackPiece = -1;
    // The row-end event comes after all buffered text is delivered or dropped.
    DoTableEvent(rdf_tbl_RowEnd, ForRootTable);
    return Code;
}
