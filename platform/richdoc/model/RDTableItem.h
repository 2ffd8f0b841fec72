// A table: one item whose cells are documents of their own (TRDTableCellData).
// Rows hold one cell per grid column; a place covered by a cell that spans
// from an earlier row or column holds nullptr.
// Written to RTF by rtf/write/RDTableItemRTFWriting.cpp.
#pragma once

#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/model/RDItem.h"
#include "platform/richdoc/model/RDTableTypes.h"

#include <memory>
#include <vector>

inline void RDSetAllSides(TRDBooleanRect& R, bool V)
{
    R.Left = R.Top = R.Right = R.Bottom = V;
}
inline bool RDNoSides(const TRDBooleanRect& R)
{
    return !R.Left && !R.Top && !R.Right && !R.Bottom;
}

enum TRDTableBorderStyle : uint8_t { rdtbRaised, rdtbLowered, rdtbColor, rdtbRaisedColor, rdtbLoweredColor };

enum TRDTableOption : uint8_t {
    rdtoIgnoreContentHeight,
    rdtoRTFAllowAutofit,
    rdtoRTFSaveCellPixelBestWidth,
    rdtoHideGridLines
};
using TRDTableOptions = TRDSet<TRDTableOption>;
enum TRDTablePrintOption : uint8_t { rdtoRowsSplit };
using TRDTablePrintOptions = TRDSet<TRDTablePrintOption>;

class TRDTableRow
{
public:
    std::vector<std::unique_ptr<TRDTableCellData>> Cells;
    bool KeepTogether = false;
    bool PageBreakBefore = false;
    int Count() const { return static_cast<int>(Cells.size()); }
    TRDTableCellData* operator[](int Col) const { return Cells[static_cast<size_t>(Col)].get(); }
    // The largest best height of the row's one-row cells; Exact is true unless
    // one of them lets its content grow.
    void GetBestHeight(int& AHeight, bool& Exact) const;
};

class TRDTableItemInfo : public TRDNonTextItemInfo
{
public:
    explicit TRDTableItemInfo(TCustomRDData* RDData);
    TRDTableItemInfo(TCustomRDData* RDData, int Rows, int Cols);
    ~TRDTableItemInfo() override;

    std::vector<TRDTableRow> Rows;
    int RowCount() const { return static_cast<int>(Rows.size()); }
    int ColCount() const { return Rows.empty() ? 0 : Rows.front().Count(); }
    // The cell at a place; nullptr when the place is covered or outside.
    TRDTableCellData* Cells(int Row, int Col) const;
    // The cell covering a place and where it starts; false outside the table.
    bool GetMainCell(int Row, int Col, int& MRow, int& MCol) const;
    // Makes the cell at (TopRow, LeftCol) span the block; the content of the
    // covered cells is appended to it and the covered places become empty.
    void MergeCells(int TopRow, int LeftCol, int ColSpan, int RowSpan);
    // Makes a new empty cell whose parent is the table's document.
    std::unique_ptr<TRDTableCellData> NewCell() const;
    TCustomRDData* OwnerData() const { return FOwnerData; }
    // The colour a cell is filled with (its own; else the table's when asked).
    TAlphaColor GetCellColor(int Row, int Col, bool UseTableColor) const;
    // Column widths in pixels for a table that may take AvailWidth pixels:
    // preferred cell widths are kept where they fit, the rest is shared out.
    std::vector<double> GetColumnWidths(const TRDStyle& Style, double AvailWidth) const;
    // The table's width in pixels for AvailWidth (borders and spacing included).
    double GetWidth(const TRDStyle& Style, double AvailWidth) const;
    // Padding and border on both sides of a cell's content, in pixels.
    double CellOuterH(const TRDStyle& Style) const;
    // From the table's left edge to its first cell, in pixels.
    double EdgeH(const TRDStyle& Style) const;
    // Removes rows whose places are all covered by cells above, shortening the spans.
    void DeleteEmptyRows();
    // Removes columns where no cell starts (every place covered from the left),
    // narrowing the cells that span them.
    void DeleteEmptyCols();

    // Table-wide properties (lengths in style units).
    int BestWidth = 0; // > 0 style units, < 0 percent (negated), 0 = fit
    int BorderWidth = 0;
    int CellBorderWidth = 0;
    int CellHPadding = 0;
    int CellVPadding = 0;
    int CellHSpacing = 0;
    int CellVSpacing = 0;
    int BorderHSpacing = 0;
    int BorderVSpacing = 0;
    TRDTableBorderStyle BorderStyle = rdtbRaisedColor;
    TRDTableBorderStyle CellBorderStyle = rdtbLoweredColor;
    TAlphaColor Color = 0;
    TAlphaColor BorderColor = TAlphaColors::Black;
    TAlphaColor BorderLightColor = TAlphaColors::Black;
    TAlphaColor CellBorderColor = TAlphaColors::Black;
    TAlphaColor CellBorderLightColor = TAlphaColors::Black;
    TRDBooleanRect VisibleBorders;
    int HeadingRowCount = 0;
    TRDTableOptions Options;
    TRDTablePrintOptions PrintOptions{rdtoRowsSplit};

    bool GetBoolValue(TRDItemBoolProperty Prop) const override;
    void Assign(const TCustomRDItemInfo& Source) override;
    void Inserted(TCustomRDData* RDData, int ItemNo) override;
    // Writer (rtf/write/RDTableItemRTFWriting.cpp).
    void SaveRTF(QByteArray& Stream, TCustomRDData* ARDData, int ItemNo, int ALevel,
                 TRDRTFSavingData& SavingData, TRDRTFDocType DocType, bool HiddenParent) override;
    void FillRTFTables(TCustomRDRTFTables* RTFTables, TRDIntegerList* ListOverrideCountList,
                       TCustomRDData* ARDData) override;

private:
    void SetCellParents(TCustomRDData* Parent);
};

std::unique_ptr<TCustomRDItemInfo> RDCreateTableItemForFactory(TCustomRDData* RDData);

// Takes every item out of a document, in order, with its text (linear time).
struct TRDTakenItem
{
    QString Text;
    std::unique_ptr<TCustomRDItemInfo> Item;
};
std::vector<TRDTakenItem> RDTakeAllItems(TCustomRDData& From);
