// The RTF writer's members of the table item (RDTableItem.h): per row
// "\trowd" with the row and cell definitions, the cells' paragraphs each
// closed by "\cell", then "\row". Nested tables use "\itap", "\nestcell" and
// "{\*\nesttableprops ... \nestrow}". The system's own words carry the exact
// best sizes for a read back.
#include "platform/richdoc/model/RDTableItem.h"
#include "platform/richdoc/model/RDUtils.h"
#include "rtf/write/RDRTFSavingData.h"
#include "rtf/write/RDRTFText.h"

#include <cmath>

namespace {

// The width tables are formatted for when written: a letter page's text width.
constexpr double KWriteDocWidthPx = 624;
// Readers (ours among them) squeeze a row longer than this, and its narrow cells vanish; a table
// with absurd paddings or widths is written shrunk to it instead, every cell kept.
constexpr int64_t KMaxRowLengthTw = 1 << 22;
// When a row is shrunk, each column adds (C+1) × this value to its scaled end, so no cell can
// collapse to zero width.
constexpr int64_t KMinShrunkCellTw = 16;

// Readers take the paragraph mark right before \cell as the cell's own end (pandoc writes
// every cell so), so an empty last paragraph needs a mark of its own to be read back.
bool EndsWithEmptyParagraph(const TRDTableCellData& Cell)
{
    // A cell holding a single item never counts, even if that item is empty. Otherwise the last
    // item must start a paragraph, be text and hold no characters.
    const int Last = Cell.ItemCount() - 1;
    return Last > 0 && Cell.IsParaStart(Last) && Cell.GetItem(Last)->IsText() &&
           Cell.GetItemText(Last).isEmpty();
}

// One writer serves every row of a table. ColWidths must hold an entry per column, and
// ComputeCellEnds must run before any WriteRowDefinition, because WriteCellDefinitions reads
// CellEnds for every row.
struct TRowWriter
{
    const TRDTableItemInfo& T;
    TRDRTFSavingData& SavingData;
    const TRDStyle& Style;
    QByteArray& Stream;
    // HSpacing is set from CellHSpacing > 0 when the writer is built. It decides whether
    // "\trbrdrh" is written and whether a cell's left and right sides can count as the table's
    // edge.
    bool HSpacing;                 // cells stand apart horizontally
    bool VSpacing;                 // the border stands apart vertically
    std::vector<double> ColWidths; // content widths, pixels
    // The ends are relative to the row's left edge; the left indent is added only when "\cellx" is
    // written.
    std::vector<int64_t> CellEnds; // per column, the "\\cellx" of a cell ending there, from the left

    // Saturated: a table read from damaged input may be wider than 32 bits of twips.
    int Tw(double V) const { return Style.GetAsTwips(RDRound(V)); }
    // Half a length in twips, rounded to the nearest value: 45 twips gives 22, since the default
    // rounding mode sends halves to even.
    int Half(int V) const { return static_cast<int>(std::nearbyint(Tw(V) / 2.0)); }
    // A missing table or an unknown colour (a negative index) gives 0.
    int ColorNo(TAlphaColor C) const
    {
        return SavingData.RTFTables ? std::max(0, SavingData.RTFTables->GetColorIndex(C)) : 0;
    }
    // 1440 twips to an inch at 96 pixels per inch is 15 twips per pixel, so 10 px gives 150.
    int PxToTw(double Px) const { return RDRound(Px * 1440.0 / 96.0); }

    // Raised and lowered borders get no colour word. Every other style, colour variants included,
    // is written as a single line in the given colour.
    void BorderKeyword(TRDTableBorderStyle S, int Width, TAlphaColor Color)
    {
        if (S == rdtbRaised)
            RDAppendWordInt(Stream, "\\brdroutset\\brdrw", Width);
        else if (S == rdtbLowered)
            RDAppendWordInt(Stream, "\\brdrinset\\brdrw", Width);
        else {
            RDAppendWordInt(Stream, "\\brdrs\\brdrw", Width);
            RDAppendWordInt(Stream, "\\brdrcf", ColorNo(Color));
        }
    }
    void ComputeCellEnds();
    void WriteBorders(TRDTableBorderStyle S, int Width, TAlphaColor Color, TAlphaColor Light,
                      const TRDBooleanRect& Visible, const char* Prefix, int MR, int MC);
    void WriteCellWidth(const TRDTableCellData& M, int MC);
    void WriteRowDefinition(int R, int LeftIndent);
    void WritePaddingAndSpacing(int R);
    void WriteRowWidth();
    void WriteCellDefinitions(int R, int LeftIndent);
};

// Serves both the row's borders (Prefix "tr", MR -1) and each cell's ("cl", with the main cell's
// position). The early return skips a row without a border width. It skips a cell only when
// neither the cell nor the table has a border width.
void TRowWriter::WriteBorders(TRDTableBorderStyle S, int Width, TAlphaColor Color, TAlphaColor Light,
                              const TRDBooleanRect& Visible, const char* Prefix, int MR, int MC)
{
    // Cells without borders of their own still carry the table's border on its edge.
    if (Width <= 0 && (MR < 0 || T.BorderWidth <= 0))
        return;
    const int W = Width > 0 ? Tw(Width) : 0;
    // Raised-colour puts the light colour on the left and top; lowered-colour puts it on the right
    // and bottom. Other styles use Color everywhere.
    const TAlphaColor LT = S == rdtbRaisedColor ? Light : Color;
    const TAlphaColor RB = S == rdtbLoweredColor ? Light : Color;
    // In a cell's call with a width of its own, spacing between cells also writes the row's
    // inside-border words ("\trbrdrh", "\trbrdrv") in the left/top colour.
    if (MR >= 0 && W > 0) {
        if (HSpacing) {
            Stream.append("\\trbrdrh");
            BorderKeyword(S, W, LT);
        }
        if (VSpacing) {
            Stream.append("\\trbrdrv");
            BorderKeyword(S, W, LT);
        }
    }
    const TRDTableCellData* Main = MR >= 0 ? T.Cells(MR, MC) : nullptr;
    const bool Absorb = T.BorderWidth > 0;
    // An edge side carries the cell's border, the table's border and the spacing between them, all
    // in twips.
    const int OuterH = W + Tw(T.BorderWidth) + Tw(T.BorderHSpacing);
    const int OuterV = W + Tw(T.BorderWidth) + Tw(T.BorderVSpacing);
    struct TSide
    {
        const char* Word;
        bool On;
        bool RowAllowed;
        bool Outer; // a cell side on the table's edge, where the table's border shows
        int OuterWidth;
        TAlphaColor Color;
    };
    const TRDBooleanRect& TV = T.VisibleBorders;
    // A right or bottom side is outer only where the cell's span reaches the table's end. For
    // example, with 3 columns, a main cell at column 1 spanning 2 has 1 + 2 == 3, so its right
    // side is outer.
    const TSide Sides[4] = {
        {"brdrl", Visible.Left, HSpacing, !HSpacing && MC == 0 && TV.Left, OuterH, LT},
        {"brdrt", Visible.Top, VSpacing, !VSpacing && MR == 0 && TV.Top, OuterV, LT},
        {"brdrr", Visible.Right, HSpacing,
         !HSpacing && Main && MC + Main->ColSpan == T.ColCount() && TV.Right, OuterH, RB},
        {"brdrb", Visible.Bottom, VSpacing,
         !VSpacing && Main && MR + Main->RowSpan == T.RowCount() && TV.Bottom, OuterV, RB},
    };
    for (const TSide& Side : Sides) {
        // The row's call writes a side only where the matching spacing is on; a hidden side is
        // never written.
        if (!Side.On || (MR < 0 && !Side.RowAllowed))
            continue;
        // The widened outer width applies only to cells on the table's edge when the table has a
        // border. A resulting width of 0 skips the side.
        const int SideWidth = MR >= 0 && Absorb && Side.Outer ? Side.OuterWidth : W;
        if (SideWidth <= 0)
            continue;
        // This forms words such as "\clbrdrl" or "\trbrdrb".
        Stream.append('\\').append(Prefix).append(Side.Word);
        BorderKeyword(S, SideWidth, Side.Color);
    }
}

// A positive best width is written in twips. With the pixel option it is the best width plus
// padding and border on both sides. Without it, the widths of the spanned formatted columns are
// summed. A negative best width is a percentage, and a zero best width is automatic.
void TRowWriter::WriteCellWidth(const TRDTableCellData& M, int MC)
{
    if (M.BestWidth > 0 && T.Options.Contains(rdtoRTFSaveCellPixelBestWidth)) {
        RDAppendWordInt(
            Stream, "\\clftsWidth3\\clwWidth",
            Tw(M.BestWidth + 2 * (T.CellHPadding + T.CellBorderWidth) + std::min(0, T.CellHSpacing)));
    } else if (M.BestWidth > 0) {
        double W = 0;
        for (int C = MC; C < MC + M.ColSpan && C < static_cast<int>(ColWidths.size()); ++C)
            W += ColWidths[static_cast<size_t>(C)];
        RDAppendWordInt(Stream, "\\clftsWidth3\\clwWidth",
                        PxToTw(W) + Tw(2 * T.CellBorderWidth + std::min(0, T.CellHSpacing)));
    } else if (M.BestWidth < 0) {
        // Percentages go out in fiftieths: a best width of -25 (25%) is written as
        // "\clwWidth1250".
        RDAppendWordInt(Stream, "\\clftsWidth2\\clwWidth", -static_cast<long long>(M.BestWidth) * 50);
    } else {
        Stream.append("\\clftsWidth1");
    }
    // The style units here are pixels: the exact sizes go out as they are.
    RDAppendWordInt(Stream, "\\richdoccbw", M.BestWidth);
    RDAppendWordInt(Stream, "\\richdoccbh", M.BestHeight);
}

// "\trowd" resets the row's properties, so it comes first; the cell definitions come last, each
// one closed by its "\cellx". For example, "\trgaph" is half the horizontal space around a cell's
// content: spacing 0, padding 5 and border 1 give Half(12).
void TRowWriter::WriteRowDefinition(int R, int LeftIndent)
{
    RDAppendWordInt(Stream, "\\trowd\\trgaph",
                    Half(std::max(0, T.CellHSpacing + 2 * (T.CellHPadding + T.CellBorderWidth))));
    // Without paragraph styles the row gets no alignment word, which leaves it left-aligned.
    const TCustomRDParaInfo* Para =
        Style.ParaStyles.Count() > 0 ? Style.ParaStyles[Style.ValidParaStyleNo(T.ParaNo)] : nullptr;
    if (Para && Para->Alignment == rdaRight)
        Stream.append("\\trqr");
    else if (Para && Para->Alignment == rdaCenter)
        Stream.append("\\trqc");
    RDAppendWordInt(Stream, "\\trleft", LeftIndent);
    if (R < T.HeadingRowCount)
        Stream.append("\\trhdr");
    int H = 0;
    bool Exact = false;
    T.Rows[static_cast<size_t>(R)].GetBestHeight(H, Exact);
    // A negative "\trrh" fixes the height; a height of 0 writes no word at all.
    Exact = Exact || T.Options.Contains(rdtoIgnoreContentHeight);
    const int Htw = Exact ? -Tw(H) : Tw(H);
    if (Htw != 0)
        RDAppendWordInt(Stream, "\\trrh", Htw);
    WritePaddingAndSpacing(R);
    WriteRowWidth();
    // When rows may not split, every row is kept together and with the next one. Otherwise only
    // rows marked KeepTogether get "\trkeep".
    if (!T.PrintOptions.Contains(rdtoRowsSplit))
        Stream.append("\\trkeep\\trkeepfollow");
    else if (T.Rows[static_cast<size_t>(R)].KeepTogether)
        Stream.append("\\trkeep");
    // The last row ends its table, so that a table right after it stays a table of its own.
    if (R == T.RowCount() - 1)
        Stream.append("\\lastrow");
    RDAppendWordInt(Stream, "\\richdoctbw", T.BestWidth);
    WriteBorders(T.BorderStyle, T.BorderWidth, T.BorderColor, T.BorderLightColor, T.VisibleBorders, "tr", -1,
                 -1);
    if (T.Color != 0)
        RDAppendWordInt(Stream, "\\trcbpat", ColorNo(T.Color));
    WriteCellDefinitions(R, LeftIndent);
}

// Padding goes out on all four sides, with unit 3 meaning twips. The spacing words are halved
// because two neighbours share each gap; a side with no spacing is written as 0 with unit 0.
void TRowWriter::WritePaddingAndSpacing(int R)
{
    const int PadH = Tw(T.CellHPadding), PadV = Tw(T.CellVPadding);
    RDAppendWordInt(Stream, "\\trpaddl", PadH);
    RDAppendWordInt(Stream, "\\trpaddt", PadV);
    RDAppendWordInt(Stream, "\\trpaddr", PadH);
    RDAppendWordInt(Stream, "\\trpaddb", PadV);
    Stream.append("\\trpaddfl3\\trpaddft3\\trpaddfr3\\trpaddfb3");
    if (T.CellHSpacing > 0 || T.CellVSpacing > 0 || T.BorderVSpacing >= 0) {
        const int HV = T.CellHSpacing > 0 ? Half(T.CellHSpacing) : 0, HU = T.CellHSpacing > 0 ? 3 : 0;
        // The first row's top and the last row's bottom face the table's border, so they take
        // BorderVSpacing; inner edges take CellVSpacing.
        const int TopLen = R == 0 ? T.BorderVSpacing : T.CellVSpacing;
        const int BotLen = R == T.RowCount() - 1 ? T.BorderVSpacing : T.CellVSpacing;
        RDAppendWordInt(Stream, "\\trspdl", HV);
        RDAppendWordInt(Stream, "\\trspdfl", HU);
        RDAppendWordInt(Stream, "\\trspdr", HV);
        RDAppendWordInt(Stream, "\\trspdfr", HU);
        RDAppendWordInt(Stream, "\\trspdt", TopLen > 0 ? Half(TopLen) : 0);
        RDAppendWordInt(Stream, "\\trspdft", TopLen > 0 ? 3 : 0);
        RDAppendWordInt(Stream, "\\trspdb", BotLen > 0 ? Half(BotLen) : 0);
        RDAppendWordInt(Stream, "\\trspdfb", BotLen > 0 ? 3 : 0);
    }
}

// Writes the row's preferred width: a fixed width, a percentage (in fiftieths), autofit, or
// otherwise the width the table formats to on a 624 px page.
void TRowWriter::WriteRowWidth()
{
    const int ColCount = T.ColCount();
    if (T.BestWidth > 0) {
        // Subtracting the negative spacing of all column gaps widens the row. For example, spacing
        // -1 with 3 columns adds 4 × Tw(1). The result is at least 1.
        RDAppendWordInt(
            Stream, "\\trftsWidth3\\trwWidth",
            std::max(Tw(T.BestWidth + 2 * T.BorderWidth) - std::min(0, Tw(T.CellHSpacing) * (ColCount + 1)),
                     1));
    } else if (T.BestWidth < 0) {
        RDAppendWordInt(Stream, "\\trftsWidth2\\trwWidth", -static_cast<long long>(T.BestWidth) * 50);
    } else if (T.Options.Contains(rdtoRTFAllowAutofit)) {
        Stream.append("\\trftsWidth1\\trautofit1");
    } else {
        RDAppendWordInt(Stream, "\\trftsWidth3\\trwWidth",
                        PxToTw(T.GetWidth(Style, KWriteDocWidthPx)) - 2 * Tw(T.CellBorderWidth) -
                            std::min(0, Tw(T.CellHSpacing) * (ColCount + 1)));
    }
}

// Each column's end is its running position in pixels, converted to twips, plus that cell's
// padding, border and spacing. For example, columns of 100 and 50 px with no outer space end at
// 1500 and 2250. Positive spacing adds half its twips after each column and all of it after the
// last.
void TRowWriter::ComputeCellEnds()
{
    const int ColCount = T.ColCount();
    // Padding, borders and spacing of one cell: in style units, and in pixels
    // for the formatted column positions.
    const int Outer = 2 * (T.CellHPadding + T.CellBorderWidth) + T.CellHSpacing;
    const double OuterPx = Style.GetAsDevicePixels(Outer, 96);
    double Start = 0;
    CellEnds.assign(static_cast<size_t>(ColCount), 0);
    for (int C = 0; C < ColCount; ++C) {
        const double E = Start + ColWidths[static_cast<size_t>(C)];
        int64_t X = int64_t{PxToTw(E)} + Tw(Outer);
        if (T.CellHSpacing > 0)
            X += C + 1 == ColCount ? Tw(T.CellHSpacing) : Tw(T.CellHSpacing) / 2;
        CellEnds[static_cast<size_t>(C)] = X;
        Start = E + OuterPx;
    }
    // Rows within the limit keep their computed ends.
    if (CellEnds.empty() || CellEnds.back() <= KMaxRowLengthTw)
        return;
    // Shrunk in proportion, each cell keeping a few twips, so that every row keeps its shape.
    const double Factor = static_cast<double>(KMaxRowLengthTw - ColCount * KMinShrunkCellTw) /
                          static_cast<double>(CellEnds.back());
    for (int C = 0; C < ColCount; ++C) {
        int64_t& X = CellEnds[static_cast<size_t>(C)];
        // Negative ends are treated as 0 before scaling.
        X = std::llround(static_cast<double>(std::max<int64_t>(X, 0)) * Factor) + (C + 1) * KMinShrunkCellTw;
    }
}

// Writes one definition per cell position a reader will see. Columns inside a horizontal span are
// skipped, since the "\cellx" at the span's last column covers them.
void TRowWriter::WriteCellDefinitions(int R, int LeftIndent)
{
    const int ColCount = T.ColCount();
    for (int C = 0; C < ColCount; ++C) {
        int MR = -1, MC = -1;
        // A position without a main cell, or one that a span from its left covers, gets no
        // definition.
        if (!T.GetMainCell(R, C, MR, MC) || C > MC)
            continue;
        const TRDTableCellData& M = *T.Cells(MR, MC);
        const TRDTableCellData* Here = T.Cells(R, C);
        // A position without a cell of its own lies in a vertical merge. It gets "\clvmgf" when
        // its main cell is in this row and spans rows, and "\clvmrg" when the main cell starts
        // above. No width is written for it.
        if (!Here) {
            if (MR == R && M.RowSpan > 1)
                Stream.append("\\clvmgf");
            if (MR < R)
                Stream.append("\\clvmrg");
        } else {
            if (M.RowSpan > 1)
                Stream.append("\\clvmgf");
            WriteCellWidth(M, MC);
        }
        if (M.Rotation == rdrot90)
            Stream.append("\\cltxtbrl");
        else if (M.Rotation == rdrot270)
            Stream.append("\\cltxbtlr");
        // The cell's own border colours win when they are non-zero; otherwise the table's cell
        // border colours apply.
        WriteBorders(T.CellBorderStyle, T.CellBorderWidth, M.BorderColor ? M.BorderColor : T.CellBorderColor,
                     M.BorderLightColor ? M.BorderLightColor : T.CellBorderLightColor, M.VisibleBorders, "cl",
                     MR, MC);
        if (const TAlphaColor Fill = T.GetCellColor(MR, MC, false); Fill != 0)
            RDAppendWordInt(Stream, "\\clcbpat", ColorNo(Fill));
        if (M.VAlign == rdcMiddle)
            Stream.append("\\clvertalc");
        else if (M.VAlign == rdcBottom)
            Stream.append("\\clvertalb");
        // For example, a span of 2 from column 1 ends at CellEnds[2], shifted by the left indent
        // like "\trleft".
        RDAppendWordInt(Stream, "\\cellx", CellEnds[static_cast<size_t>(MC + M.ColSpan - 1)] + LeftIndent);
    }
}

} // namespace

// Writes each row as one group. A top-level row gets "\pard\intbl", its definition, cells ending
// in "\cell", then the definition again and "\row". A nested row gets "\itap", cells ending in
// "\nestcell", then its definition inside "{\*\nesttableprops ... \nestrow}". A table without rows
// or columns writes nothing.
void TRDTableItemInfo::SaveRTF(QByteArray& Stream, TCustomRDData* ARDData, int, int ALevel,
                               TRDRTFSavingData& SavingData, TRDRTFDocType DocType, bool HiddenParent)
{
    if (RowCount() == 0 || ColCount() == 0)
        return;
    const TRDStyle& Style = *ARDData->GetRDStyle();
    // The writer's vectors start empty and are filled just below.
    TRowWriter W{*this, SavingData, Style, Stream, CellHSpacing > 0, BorderVSpacing > 0, {}, {}};
    const bool Nested = ALevel > 0;
    const TCustomRDParaInfo* Para =
        Style.ParaStyles.Count() > 0 ? Style.ParaStyles[Style.ValidParaStyleNo(ParaNo)] : nullptr;
    // The table paragraph's left indent shifts "\trleft" and every "\cellx". The columns are
    // formatted for 624 px minus that indent, with a negative indent counted as 0.
    const int LeftIndent = Para ? Style.GetAsTwips(Para->LeftIndent) : 0;
    W.ColWidths = GetColumnWidths(
        Style, KWriteDocWidthPx - Style.GetAsDevicePixels(std::max(0, Para ? Para->LeftIndent : 0), 96));
    W.ComputeCellEnds();
    const bool IsHidden = Hidden || HiddenParent;
    for (int R = 0; R < RowCount(); ++R) {
        // \v at a paragraph start makes a reader that drops hidden text deliver that start on its
        // own; after \intbl it falls into the row instead of before the table.
        Stream.append("{\\pard\\intbl");
        if (Nested)
            RDAppendWordInt(Stream, "\\itap", ALevel + 1);
        if (IsHidden)
            Stream.append("\\v");
        if (!Nested)
            W.WriteRowDefinition(R, LeftIndent);
        for (int C = 0; C < ColCount(); ++C) {
            int MR = -1, MC = -1;
            if (!GetMainCell(R, C, MR, MC) || C > MC)
                continue;
            Stream.append('{');
            if (TRDTableCellData* Cell = Cells(R, C)) {
                // A row's page break is passed on only from its first column's cell, and only for
                // rows past index HeadingRowCount. The flag is cleared right after that cell so
                // later cells don't inherit it.
                if (C == 0 && R > HeadingRowCount && Rows[static_cast<size_t>(R)].PageBreakBefore)
                    SavingData.SavePageBreakBeforePara = true;
                // Cells are written one level deeper, so a table inside a cell comes out nested; a
                // hidden table hides its cells' content too.
                Cell->SaveRTFToStream(Stream, false, ALevel + 1, 0, nullptr, SavingData, DocType, true,
                                      IsHidden, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
                SavingData.SavePageBreakBeforePara = false;
                if (EndsWithEmptyParagraph(*Cell))
                    Stream.append("\\par");
            }
            // A position in a vertical merge still gets an empty group with "\cell", so each row's
            // cell count matches its "\cellx" list.
            Stream.append(Nested ? "\\nestcell}" : "\\cell}");
        }
        if (Nested) {
            Stream.append("{\\*\\nesttableprops");
            W.WriteRowDefinition(R, LeftIndent);
            Stream.append("\\nestrow}");
        } else {
            W.WriteRowDefinition(R, LeftIndent);
            Stream.append("\\row");
        }
        Stream.append('}');
    }
}

// Registers every colour the table's words may look up, so indexes resolve when the table is
// written. Cell content is visited even without colour tables so that ListOverrideCountList is
// still filled.
void TRDTableItemInfo::FillRTFTables(TCustomRDRTFTables* RTFTables, TRDIntegerList* ListOverrideCountList,
                                     TCustomRDData*)
{
    if (RTFTables) {
        RTFTables->AddColor(Color);
        auto AddStyleColors = [RTFTables](TRDTableBorderStyle S, TAlphaColor Dark, TAlphaColor Light) {
            if (S == rdtbRaised || S == rdtbLowered) {
                // Raised and lowered styles register the three fixed colours in this list instead
                // of the table's own colours. Plain rdtbColor adds only the dark colour.
                for (TAlphaColor Grey : {0xFFF5F5F5u, 0xFFA9A9A9u, 0xFFD3D3D3u})
                    RTFTables->AddColor(Grey);
            } else {
                RTFTables->AddColor(Dark);
                if (S != rdtbColor)
                    RTFTables->AddColor(Light);
            }
        };
        AddStyleColors(BorderStyle, BorderColor, BorderLightColor);
        AddStyleColors(CellBorderStyle, CellBorderColor, CellBorderLightColor);
    }
    // Empty cell slots are skipped.
    for (TRDTableRow& Row : Rows)
        for (auto& Cell : Row.Cells) {
            if (!Cell)
                continue;
            if (RTFTables) {
                RTFTables->AddColor(Cell->Color);
                RTFTables->AddColor(Cell->BorderColor);
                RTFTables->AddColor(Cell->BorderLightColor);
            }
            Cell->FillRTFTables(RTFTables, ListOverrideCountList);
        }
}
