/*
 * Renders the reader's property objects as lines of space-separated key=value words that tests
 * compare. Flags go through the stream as 1 or 0, colors as eight hex digits, font-style sets as a
 * four-letter mask and strings between single quotes. Composite objects build on the smaller
 * descriptions: paragraph properties append their tabs, border sides and marker, rows append their
 * border and each cell in brackets, and section properties append each default marker level.
 * MissingWords checks a table's expected words against such a line, so a test names only the
 * fields it cares about.
 */
#include "RTFParserDescribe.h"

#include <cstdio>
#include <sstream>

namespace {

std::string Hex(uint32_t V)
{
    char Buf[12];
    // Zero-padded upper-case hex, e.g. 0xFF gives 000000FF; eight digits and the terminator fit
    // the buffer.
    std::snprintf(Buf, sizeof Buf, "%08X", V);
    return Buf;
}

std::string Styles(TFontStyles S)
{
    std::string R;
    // Letters follow the fixed order bold, italic, underline, strike-out, with a dash for each
    // absent style: bold with underline gives B-U-.
    R += S.Contains(fsBold) ? 'B' : '-';
    R += S.Contains(fsItalic) ? 'I' : '-';
    R += S.Contains(fsUnderline) ? 'U' : '-';
    R += S.Contains(fsStrikeOut) ? 'S' : '-';
    return R;
}

std::string Q(const QString& S)
{
    // The quotes show where the text starts and ends, so leading or trailing blanks stay visible.
    std::string R(1, '\'');
    R += S.toStdString();
    R += '\'';
    return R;
}

} // namespace

std::string Describe(const TRDRTFCharProperties& C)
{
    std::ostringstream O;
    const TFontStyles S = C.Style();
    // bold through strike come from the combined Style(), while normal, cs and csdef print three
    // separate style sets as masks; enum and small-integer fields are cast to int so they print as
    // numbers, as in script=2, rather than as characters.
    O << "bold=" << S.Contains(fsBold) << " italic=" << S.Contains(fsItalic)
      << " ul=" << S.Contains(fsUnderline) << " strike=" << S.Contains(fsStrikeOut)
      << " normal=" << Styles(C.FStyleNormal) << " cs=" << Styles(C.FStyleCS)
      << " csdef=" << Styles(C.FStyleCSDefined) << " caps=" << C.FStyleEx.Contains(rtf_fs_AllCaps)
      << " hidden=" << C.FHidden << " protect=" << C.FIsProtected << " bidi=" << int(C.FBiDiMode)
      << " color=" << Hex(C.FColor) << " back=" << Hex(C.FBackColor) << " ulcolor=" << Hex(C.FUnderlineColor)
      << " cbcolor=" << Hex(C.FBorderColor) << " font=" << C.FFontIndex << " style=" << C.FStyleSheetIndex
      << " size=" << C.FSizeDoubleNormal << " sizecs=" << C.FSizeDoubleCS << " scalex=" << C.FCharScaleX
      << " vshift=" << C.FVShiftPt << " spacing=" << C.FCharSpacingTw << " skip=" << C.FSkipAnsiCount
      << " cbwidth=" << C.FBorderWidthEMU << " hl=" << C.FHasHighlight << " cbspace=" << C.FBorderSpacingTw
      << " script=" << int(C.FSScriptType) << " lang=" << C.FLanguage << " namedef=" << Q(C.FFontNameDef)
      << " nameascii=" << Q(C.FFontNameASCII) << " namehansi=" << Q(C.FFontNameHANSI)
      << " nameea=" << Q(C.FFontNameEastAsia) << " namecs=" << Q(C.FFontNameCS)
      << " ultype=" << int(C.FUnderlineType) << " cbtype=" << int(C.FBorderType) << " iscs=" << C.FIsCS;
    return O.str();
}

std::string Describe(const TRDRTFBorderSide& S)
{
    // Type/width/color/space, e.g. 1/12700/00000000/20.
    return std::to_string(int(S.FBorderType)) + "/" + std::to_string(S.FWidthEMU) + "/" + Hex(S.FColor) +
           "/" + std::to_string(S.FSpaceTw);
}

std::string Describe(const TRDRTFParaBorder& B)
{
    std::string R;
    // Names follow the side values 0 to 3; each part starts with a blank so callers append the
    // result directly, and a missing side prints none.
    const char* Names[] = {"L", "T", "R", "B"};
    for (int I = 0; I < 4; ++I) {
        const TRDRTFBorderSide* Side = B.Side(static_cast<TRDRTFSide>(I));
        R += std::string(" border") + Names[I] + "=" + (Side ? Describe(*Side) : "none");
    }
    return R;
}

std::string Describe(const TRDRTFParaProperties& P)
{
    std::ostringstream O;
    O << "li=" << P.FLeftIndentTw << " ri=" << P.FRightIndentTw << " fi=" << P.FFirstIndentTw
      << " markertab=" << P.FMarkerTabTw << " outline=" << P.FOutlineLevel << " wrap=" << P.FWordWrap
      << " sb=" << P.FSpaceBeforeTw << " sa=" << P.FSpaceAfterTw << " align=" << int(P.FAlignment)
      << " bidi=" << int(P.FBiDiMode) << " side=" << int(P.FCurBorderSide) << " sl=" << P.FLineSpacing
      << " slmult=" << P.FLineSpacingMulti << " pagebb=" << P.FPageBreakBefore << " color=" << Hex(P.FColor)
      << " nesting=" << P.FNestingLevel << " intable=" << P.FInTable << " shading=" << P.Shading
      << " fore=" << Hex(P.ForeColor) << " ls=" << P.FListOverrideIndex << " style=" << P.FStyleSheetIndex
      << " ilvl=" << P.FListLevel << " keep=" << P.FKeepLinesTogether << " keepn=" << P.FKeepWithNext
      << " notableev=" << P.NoTableEv << " noresetlev=" << P.NoResetLev
      << " woc=" << int(P.FWidowOrphanControl) << " pagebreakpara=" << P.FPageBreakPara
      << " tabsready=" << P.FTabsReady;
    O << " tabs=";
    // Tabs print as position:align:leader, comma-separated, with :list or :deleted added, e.g.
    // 720:0:0,1440:1:0:list; with no tab list nothing follows tabs=.
    if (const TRDRTFTabList* Tabs = P.TabsOrNull())
        for (int I = 0; I < Tabs->Count(); ++I) {
            const TRDRTFTab& T = (*Tabs)[I];
            O << (I ? "," : "") << T.FPositionTW << ":" << int(T.FAlign) << ":" << int(T.FLeader)
              << (T.FIsListTab ? ":list" : "") << (T.FIsDeletedTab ? ":deleted" : "");
        }
    O << " hasborder=" << P.HasBorder();
    // hasborder is printed either way; the border words follow only when a border object exists.
    if (const TRDRTFParaBorder* Border = P.BorderOrNull())
        O << Describe(*Border);
    // Marker properties print in full inline, or none when the paragraph has no marker object.
    O << " marker=" << (P.MarkerPropsOrNull() ? Describe(*P.MarkerPropsOrNull()) : std::string("none"));
    return O.str();
}

std::string Describe(const TRDRTFSectionProperties& S)
{
    std::ostringstream O;
    O << "cols=" << S.FColumnCount << " sbk=" << int(S.FSectionBreakType) << " pgnx=" << S.FPageNumberXTw
      << " pgny=" << S.FPageNumberYTw << " pgntype=" << int(S.FPageNumberType) << " headery=" << S.FHeaderYTw
      << " footery=" << S.FFooterYTw << " titlepg=" << S.FHasTitlePage
      << " levels=" << S.DefMarkerLevels().size();
    // Each default marker level is bracketed after the count, so levels=2 is followed by two [...]
    // groups.
    for (const auto& M : S.DefMarkerLevels())
        O << " [" << Describe(*M) << "]";
    return O.str();
}

std::string Describe(const TRDRTFDocProperties& D)
{
    std::ostringstream O;
    O << "paperw=" << D.FPaperWidthTw << " paperh=" << D.FPaperHeightTw << " margl=" << D.FLeftMarginTw
      << " margt=" << D.FTopMarginTw << " margr=" << D.FRightMarginTw << " margb=" << D.FBottomMarginTw
      << " pgnstart=" << D.FPageNumberStart << " facing=" << D.FFacingPages << " mirror=" << D.FMirrorMargins
      << " landscape=" << D.FLandscape << " viewscale=" << D.FViewScale << " zoom=" << int(D.FZoomKind)
      << " ftnrestart=" << D.FFootnotePageRestart << " author=" << Q(D.FAuthor)
      << " comments=" << Q(D.FComments) << " title=" << Q(D.FTitle) << " ftn=" << int(D.FFootnoteNumbering)
      << " aftn=" << int(D.FEndnoteNumbering);
    return O.str();
}

std::string Describe(const TRDRTFCellProperties& C)
{
    std::ostringstream O;
    // The cell's border words are appended right after besth's value, relying on their leading
    // blank.
    O << "hmerge=" << int(C.FHMerge) << " vmerge=" << int(C.FVMerge) << " invert=" << C.InvertWidth
      << " best=" << C.FBestWidth << " color=" << Hex(C.FColor) << " valign=" << int(C.FVAlign)
      << " side=" << int(C.FCurBorderSide) << " right=" << C.FRightBoundaryTw << " fore=" << Hex(C.ForeColor)
      << " flow=" << int(C.FTextFlow) << " shading=" << C.Shading << " colspan=" << C.FColSpan
      << " besth=" << C.BestHeightTw << Describe(C.Border());
    return O.str();
}

std::string Describe(const TRDRTFRowProperties& R)
{
    std::ostringstream O;
    O << "invert=" << R.InvertWidth << " heading=" << R.FHeading << " lastrow=" << R.FLastRow
      << " aligndef=" << R.FAlignmentDefined << " keep=" << R.FKeepTogether << " exact=" << R.FExactHeight
      << " newcells=" << R.NewCellProps << " autofit=" << R.FAutoFit << " gaph=" << R.FGapHTw
      << " left=" << R.FLeftTw << " height=" << R.FHeightTw << " best=" << R.FBestWidth
      << " side=" << int(R.FCurBorderSide) << " align=" << int(R.FAlignment) << " color=" << Hex(R.FColor)
      << " special=" << R.RichDocSpecial << " assumed=" << R.AssumedLastCell;
    // Padding and spacing print for each index 0 to 3 as value/flag, e.g. pad0=108/1.
    for (int I = 0; I < 4; ++I)
        O << " pad" << I << "=" << R.FPaddingTw[I] << "/" << R.FUsePadding[I] << " spc" << I << "="
          << R.FSpacingTw[I] << "/" << R.FUseSpacing[I];
    O << Describe(const_cast<TRDRTFRowProperties&>(R).Border()) << " cells=" << R.CellProps().Count();
    // cells= gives the count, then each cell's description follows in brackets, in cell order.
    for (int I = 0; I < R.CellProps().Count(); ++I)
        O << " [" << Describe(R.CellProps()[I]) << "]";
    return O.str();
}

namespace {

// Words shared by marker and list-level descriptions; both overloads start with this prefix and
// then append their own words.
void DescribeMarkerBase(std::ostringstream& O, const TRDRTFCustomMarkerProperties& M)
{
    O << "type=" << int(M.FListType) << " mfont=" << M.FFontIndex << " indent=" << M.FIndentTw
      << " space=" << M.FSpaceTw << " start=" << M.FStart << " mstyle=" << Styles(M.FFontStyle)
      << " mcolor=" << Hex(M.FColor) << " malign=" << int(M.FAlignment)
      << " defined=" << M.FDefinedProperties.Bits() << " msize=" << M.FFontSize;
}

} // namespace

std::string Describe(const TRDRTFMarkerProperties& M)
{
    std::ostringstream O;
    DescribeMarkerBase(O, M);
    O << " level=" << M.FLevel << " hanging=" << M.FHanging << " after=" << Q(M.FTextAfter)
      << " before=" << Q(M.FTextBefore);
    return O.str();
}

std::string Describe(const TRDRTFListLevel97& L)
{
    std::ostringstream O;
    DescribeMarkerBase(O, L);
    O << " defined97=" << L.FDefinedProperties97.Bits() << " old=" << L.FOldStyle << " legal=" << L.FLegal
      << " norestart=" << L.FNoRestart << " text=" << Q(L.FText) << " numbers=" << L.FNumbers.toStdString()
      << " follow=" << int(L.FFollow) << " lli=" << L.FLeftIndentTw << " lfi=" << L.FFirstIndentTw
      << " tabpos=" << L.FTabPosTw << " fontname=" << Q(L.FFontName) << " graphic=" << (L.FGraphic != nullptr)
      << " sizedef=" << L.FFontSizeDefined << " updated=" << L.FIndentsUpdated;
    return O.str();
}

std::string MissingWords(const std::string& Description, const std::string& Expected)
{
    std::string Missing;
    std::istringstream Words(Expected);
    std::string Word;
    // Padding both ends and searching for the word between blanks matches whole words only: bold=1
    // is not found inside bold=10.
    const std::string Padded = " " + Description + " ";
    while (Words >> Word)
        if (Padded.find(" " + Word + " ") == std::string::npos)
            Missing += (Missing.empty() ? "" : " ") + Word;
    return Missing;
}
