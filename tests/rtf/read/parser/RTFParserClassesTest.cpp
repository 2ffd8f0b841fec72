// The property classes on their own: Reset gives the RTF defaults, Assign
// copies every field (but those it must leave), colour and border arithmetic,
// the Word 97 list classes.
#include "RTFParserDescribe.h"

#include "rtf/read/parser/RDRTFReader.h"

#include <gtest/gtest.h>

namespace {

// Gives every field of the object a value other than its default.
void Mutate(TRDRTFCharProperties& C)
{
    // The numbers 1 to 15 are all different, so Describe shows a field that Assign copied into the
    // wrong member; a field added to the class is covered only once it gets a line here.
    C.FHidden = true;
    C.FIsProtected = true;
    C.FBiDiMode = rtf_bidi_RTL;
    C.FColor = 1;
    C.FBackColor = 2;
    C.FUnderlineColor = 3;
    C.FBorderColor = 4;
    C.FFontIndex = 5;
    C.FStyleSheetIndex = 6;
    C.FSizeDoubleNormal = 7;
    C.FSizeDoubleCS = 8;
    C.FCharScaleX = 9;
    C.FVShiftPt = 10;
    C.FCharSpacingTw = 11;
    C.FSkipAnsiCount = 12;
    C.FBorderWidthEMU = 13;
    C.FHasHighlight = true;
    C.FBorderSpacingTw = 14;
    C.FStyleNormal = {fsBold};
    C.FStyleCS = {fsItalic};
    C.FStyleCSDefined = {fsUnderline};
    C.FStyleEx = {rtf_fs_AllCaps};
    C.FSScriptType = rtf_ss_Superscript;
    C.FLanguage = 15;
    C.FFontNameDef = QStringLiteral("a");
    C.FFontNameASCII = QStringLiteral("b");
    C.FFontNameHANSI = QStringLiteral("c");
    C.FFontNameEastAsia = QStringLiteral("d");
    C.FFontNameCS = QStringLiteral("e");
    C.FUnderlineType = rtf_rdut_ThickDashed;
    C.FBorderType = rtf_brdr_Triple;
    C.FIsCS = true;
}

// The marker fields, used by the marker test and again through the paragraph's own marker.
void Mutate(TRDRTFMarkerProperties& M)
{
    M.FListType = rtf_pn_Bullet;
    M.FFontIndex = 3;
    M.FIndentTw = 4;
    M.FSpaceTw = 5;
    M.FStart = 6;
    M.FFontStyle = {fsItalic};
    M.FColor = 7;
    M.FAlignment = rtf_al_Right;
    M.FDefinedProperties = {rtfmp_Color};
    M.FFontSize = 8;
    M.FLevel = 9;
    M.FHanging = true;
    M.FTextAfter = QStringLiteral(")");
    M.FTextBefore = QStringLiteral("(");
}

// Besides plain fields this creates the paragraph's border side, marker and one tab, so Assign has
// owned sub-objects to copy and Reset has some to drop.
void Mutate(TRDRTFParaProperties& P)
{
    P.FLeftIndentTw = 1;
    P.FRightIndentTw = 2;
    P.FFirstIndentTw = 3;
    P.FMarkerTabTw = 4;
    P.FOutlineLevel = 5;
    P.FWordWrap = false;
    P.FSpaceBeforeTw = 6;
    P.FSpaceAfterTw = 7;
    P.FAlignment = rtf_al_Justify;
    P.FBiDiMode = rtf_bidi_LTR;
    P.FCurBorderSide = rtf_side_All;
    P.FLineSpacing = 8;
    P.FLineSpacingMulti = false;
    P.FPageBreakBefore = true;
    P.FColor = 9;
    P.FNestingLevel = 2;
    P.FInTable = true;
    P.Shading = 10;
    P.ForeColor = 11;
    P.FListOverrideIndex = 12;
    P.FStyleSheetIndex = 13;
    P.FListLevel = 3;
    P.FKeepLinesTogether = true;
    P.FKeepWithNext = true;
    P.NoTableEv = true;
    P.NoResetLev = true;
    P.FWidowOrphanControl = rtf_woc_Off;
    P.FPageBreakPara = true;
    P.FTabsReady = true;
    // Border() and GetSides make the top side on demand; its width 99 is checked again after the
    // source changes.
    P.Border().GetSides(rtf_side_Top).FBorderType = rtf_brdr_Dot;
    P.Border().GetSides(rtf_side_Top).FWidthEMU = 99;
    Mutate(P.MarkerProps());
    P.Tabs().AddNew().FPositionTW = 720;
    P.Tabs().Last().FLeader = rtf_tl_Dot;
}

// Fresh is the text of a newly built object, so Reset(0, 0) must give exactly the construction
// state, while Reset with a language and font index puts those two in, as lang=1033 font=4.
// MissingWords returns the expected words it did not find, so an empty string means all are
// present.
TEST(RTFParserClasses, CharPropertiesResetAndAssign)
{
    const std::string Fresh = Describe(TRDRTFCharProperties());
    TRDRTFCharProperties Source;
    Mutate(Source);
    TRDRTFCharProperties Copy;
    Copy.Assign(Source);
    EXPECT_EQ(Describe(Copy), Describe(Source));
    Copy.Reset(0, 0);
    EXPECT_EQ(Describe(Copy), Fresh);
    Copy.Reset(1033, 4);
    EXPECT_EQ(MissingWords(Describe(Copy), "lang=1033 font=4"), "");
}

TEST(RTFParserClasses, ComplexScriptStyles)
{
    TRDRTFCharProperties C;
    // Complex-script styles are kept apart: bold set for complex script is not seen through
    // Style() until FIsCS is true.
    C.ChangeFontStyleCS(fsBold, 1);
    EXPECT_FALSE(C.Style().Contains(fsBold));
    C.FIsCS = true;
    EXPECT_TRUE(C.Style().Contains(fsBold));
    // With FIsCS true the complex-script set decides, so italic set in the normal set but cleared
    // in the complex-script set is absent.
    C.ChangeFontStyleNormal(fsItalic, 1);
    C.ChangeFontStyleCS(fsItalic, 0);
    EXPECT_FALSE(C.Style().Contains(fsItalic));
    // The size is 24 half-points either way until FSizeDoubleCS changes; FIsCS then chooses
    // between 30 and 24.
    EXPECT_EQ(C.SizeDouble(), 24);
    C.FSizeDoubleCS = 30;
    EXPECT_EQ(C.SizeDouble(), 30);
    C.FIsCS = false;
    EXPECT_EQ(C.SizeDouble(), 24);
    C.FFontNameDef = QStringLiteral("Def");
    C.FFontNameCS = QStringLiteral("CS");
    EXPECT_EQ(C.FontName(), QStringLiteral("Def"));
    // FontName follows the text direction, not FIsCS: with FIsCS false, RTL alone switches to the
    // complex-script name.
    C.FBiDiMode = rtf_bidi_RTL;
    EXPECT_EQ(C.FontName(), QStringLiteral("CS"));
}

TEST(RTFParserClasses, ParaPropertiesResetAndAssign)
{
    const std::string Fresh = Describe(TRDRTFParaProperties());
    TRDRTFParaProperties Source;
    Mutate(Source);
    TRDRTFParaProperties Copy;
    Copy.Assign(Source);
    EXPECT_EQ(Describe(Copy), Describe(Source));
    // The copy owns its own sub-objects.
    Source.Tabs()[0].FPositionTW = 1;
    // Changing the source's tab and border side after the copy must leave the copy's 720 and 99.
    Source.Border().GetSides(rtf_side_Top).FWidthEMU = 1;
    EXPECT_EQ(MissingWords(Describe(Copy), "tabs=720:0:1 borderT=5/99/FF000000/0"), "");
    // Reset after NoResetLev keeps the table level once.
    Copy.Reset();
    // The first Reset keeps nesting 2 and intable but clears the flag, tabs and marker; the second
    // Reset then finds the flag off and returns to Fresh.
    EXPECT_EQ(MissingWords(Describe(Copy), "nesting=2 intable=1 noresetlev=0 tabs= marker=none"), "");
    Copy.Reset();
    EXPECT_EQ(Describe(Copy), Fresh);
    // An empty source frees what the copy had.
    Copy.Assign(Source);
    // Assigning a default object drops the tabs, marker and border the copy got from Source.
    Copy.Assign(TRDRTFParaProperties());
    EXPECT_FALSE(Copy.HasTabs());
    EXPECT_FALSE(Copy.HasMarker());
    EXPECT_EQ(Copy.BorderOrNull(), nullptr);
}

TEST(RTFParserClasses, SectionAndDocumentProperties)
{
    TRDRTFSectionProperties Source;
    Source.FColumnCount = 2;
    Source.FSectionBreakType = rtf_sbk_Odd;
    Source.FPageNumberXTw = 1;
    Source.FPageNumberYTw = 2;
    Source.FPageNumberType = rtf_pntUpperRoman;
    Source.FHeaderYTw = 3;
    Source.FFooterYTw = 4;
    Source.FHasTitlePage = true;
    // Marker level index 10 is reachable, and its change must travel through Assign.
    Source.DefMarkerProps(10).FLevel = 11;
    TRDRTFSectionProperties Copy;
    Copy.Assign(Source);
    // The header and footer distances stay where they were set.
    EXPECT_EQ(Describe(Copy), [&] {
        // Expected takes Source's values except header and footer at 720, the values Copy had
        // before Assign.
        TRDRTFSectionProperties Expected;
        Expected.Assign(Source);
        Expected.FHeaderYTw = 720;
        Expected.FFooterYTw = 720;
        return Describe(Expected);
    }());
    EXPECT_EQ(
        MissingWords(Describe(Copy), "cols=2 sbk=3 pgntype=6 headery=720 footery=720 titlepg=1 levels=11"),
        "");
    EXPECT_EQ(Copy.DefMarkerLevels()[10]->FLevel, 11);
    // The copy shares the definitions until one side changes them.
    Copy.DefMarkerProps(10).FLevel = 5;
    EXPECT_EQ(Source.DefMarkerLevels()[10]->FLevel, 11);
    // The sharing ends from either side: a change through Source after the copy leaves Copy's
    // level 3 at its old value, just as Copy's change to level 10 left Source at 11.
    const int Before = Copy.DefMarkerLevels()[3]->FLevel;
    Source.DefMarkerProps(3).FLevel = Before + 1;
    EXPECT_EQ(Copy.DefMarkerLevels()[3]->FLevel, Before);
    Copy.Reset();
    EXPECT_EQ(Describe(Copy), Describe(TRDRTFSectionProperties()));

    // The default page is 12240 by 15840 twips, 8.5 by 11 inches at 1440 twips per inch, with
    // 1800-twip (1.25 inch) side margins and 1-inch top and bottom margins.
    TRDRTFDocProperties Doc;
    EXPECT_EQ(
        MissingWords(Describe(Doc), "paperw=12240 paperh=15840 margl=1800 margr=1800 margt=1440 margb=1440"),
        "");
    Doc.FAuthor = QStringLiteral("A");
    Doc.FLandscape = true;
    TRDRTFDocProperties DocCopy;
    DocCopy.Assign(Doc);
    EXPECT_EQ(Describe(DocCopy), Describe(Doc));
}

TEST(RTFParserClasses, RowsAndCells)
{
    TRDRTFRowProperties Row;
    // A fresh row already holds one cell, so the loop sets its boundary and then adds the next:
    // boundaries 1000, 2000 and 3000 and a fourth, unset cell at the end.
    EXPECT_EQ(Row.CellProps().Count(), 1);
    for (int I = 1; I <= 3; ++I) {
        Row.CellProps().Last().FRightBoundaryTw = I * 1000;
        Row.CellProps().AddNew();
    }
    Row.CellProps()[1].Shading = 10000;
    Row.CellProps()[1].ForeColor = 0xFF0000FF;
    Row.CellProps()[2].FColor = 0xFF00FF00;
    // Finalize removes that trailing cell, leaving 3, and gives cell 1 the colour of its ForeColor
    // at full 10000 shading, 0xFF0000FF, while cell 2 keeps the FColor set directly; a second
    // Finalize changes nothing.
    Row.Finalize();
    ASSERT_EQ(Row.CellProps().Count(), 3);
    EXPECT_EQ(Row.CellProps()[1].FColor, 0xFF0000FFu);
    EXPECT_EQ(Row.CellProps()[2].FColor, 0xFF00FF00u);
    Row.Finalize();
    EXPECT_EQ(Row.CellProps().Count(), 3);

    Row.FHeading = true;
    Row.FGapHTw = 108;
    Row.InvertWidth = true;
    Row.CellProps()[0].InvertWidth = true;
    Row.Border().GetSides(rtf_side_Left).FBorderType = rtf_brdr_Double;
    TRDRTFRowProperties Copy;
    // Copy's own cell 0 is set false before Assign to show that Assign does not overwrite it.
    Copy.CellProps()[0].InvertWidth = false;
    Copy.Assign(Row, true);
    // The heading flag is copied too: the builder takes its rows' properties through this copy.
    EXPECT_EQ(MissingWords(Describe(Copy), "heading=1 gaph=108 invert=1 cells=3 borderL=4/0/FF000000/0"), "");
    // A cell's InvertWidth stays with the cell object.
    EXPECT_FALSE(Copy.CellProps()[0].InvertWidth);
    TRDRTFRowProperties NoCells;
    // With false the cells are not copied, so the one default cell remains.
    NoCells.Assign(Row, false);
    EXPECT_EQ(NoCells.CellProps().Count(), 1);
    // Reset resets the border sides that exist; it makes no new ones.
    Copy.Reset();
    EXPECT_EQ(
        MissingWords(Describe(Copy), "heading=0 gaph=0 invert=0 cells=1 borderL=0/0/FF000000/0 borderT=none"),
        "");

    // Cell Reset clears FBestWidth but leaves InvertWidth.
    TRDRTFCellProperties Cell;
    Cell.InvertWidth = true;
    Cell.FBestWidth = 5;
    Cell.Reset();
    EXPECT_TRUE(Cell.InvertWidth);
    EXPECT_EQ(Cell.FBestWidth, 0);
}

TEST(RTFParserClasses, ShadingAndHighlight)
{
    // Shading counts out of 10000: 5000 blends white and black half way, 255 × 5000 / 10000 =
    // 127.5, giving 0x7F per channel; 0 keeps the background, 10000 gives the foreground even over
    // a background with zero alpha, and -5 and 99999 act as 0 and 10000.
    EXPECT_EQ(RDRTFMixShading(0xFFFFFFFF, 0xFF000000, 5000), 0xFF7F7F7Fu);
    EXPECT_EQ(RDRTFMixShading(0xFFFFFFFF, 0xFF000000, 0), 0xFFFFFFFFu);
    EXPECT_EQ(RDRTFMixShading(0x00FFFFFF, 0xFF0000FF, 10000), 0xFF0000FFu);
    EXPECT_EQ(RDRTFMixShading(0xFFFFFFFF, 0xFF000000, -5), 0xFFFFFFFFu);
    EXPECT_EQ(RDRTFMixShading(0xFFFFFFFF, 0xFF000000, 99999), 0xFF000000u);
    // Highlight index 0 and indexes outside 1 to 16 give 0.
    EXPECT_EQ(RDRTFHighlightColor(0), 0u);
    EXPECT_EQ(RDRTFHighlightColor(1), 0xFF000000u);
    EXPECT_EQ(RDRTFHighlightColor(16), 0xFFC0C0C0u);
    EXPECT_EQ(RDRTFHighlightColor(17), 0u);
    EXPECT_EQ(RDRTFHighlightColor(-1), 0u);
}

TEST(RTFParserClasses, BorderWidths)
{
    // For width 100 a double totals 300 and a triple 500, a hairline is held at 1, and None and
    // DoubleWavy give 0; in the last case 2000000000 × 5 passes the int32 range and is held at
    // 2147483647.
    const struct
    {
        TRDRTFBorderType Type;
        int32_t Width;
        int32_t Total;
    } Cases[] = {
        {rtf_brdr_None, 100, 0},
        {rtf_brdr_DoubleWavy, 100, 0},
        {rtf_brdr_Hairline, 100, 1},
        {rtf_brdr_SingleThickness, 100, 100},
        {rtf_brdr_DoubleThickness, 100, 200},
        {rtf_brdr_Double, 100, 300},
        {rtf_brdr_Triple, 100, 500},
        {rtf_brdr_ThickThinSmall, 100, 130},
        {rtf_brdr_ThinThickLarge, 100, 780},
        {rtf_brdr_ThinThickThinSmall, 100, 38200},
        {rtf_brdr_ThinThickThinLarge, 100, 38300},
        {rtf_brdr_Outset, 100, 100},
        {rtf_brdr_Triple, 2000000000, 2147483647},
    };
    for (const auto& Case : Cases) {
        TRDRTFBorderSide Side;
        Side.FBorderType = Case.Type;
        Side.FWidthEMU = Case.Width;
        EXPECT_EQ(Side.GetTotalBorderWidthEMU(), Case.Total) << int(Case.Type);
    }
    TRDRTFBorderSide Single;
    Single.FBorderType = rtf_brdr_SingleThickness;
    Single.FWidthEMU = 12700;
    Single.FSpaceTw = 40;
    // 12700 EMU is 20 twips, one point, which adds to FSpaceTw 40 for 60; with no border type
    // there is no extra space.
    EXPECT_EQ(Single.GetAdditionalSpaceTw(), 60);
    Single.FBorderType = rtf_brdr_None;
    EXPECT_EQ(Single.GetAdditionalSpaceTw(), 0);

    TRDRTFParaBorder Border;
    EXPECT_FALSE(Border.HasAnySide());
    // GetSides makes the bottom side, but a side with no border type does not count for
    // HasAnySide; Reset keeps the side object and clears its type.
    Border.GetSides(rtf_side_Bottom);
    EXPECT_FALSE(Border.HasAnySide());
    Border.GetSides(rtf_side_Bottom).FBorderType = rtf_brdr_Dot;
    EXPECT_TRUE(Border.HasAnySide());
    Border.Reset();
    EXPECT_TRUE(Border.HasSide(rtf_side_Bottom));
    EXPECT_FALSE(Border.HasAnySide());
}

TEST(RTFParserClasses, TabList)
{
    TRDRTFTabList Tabs;
    // GetTabAt finds or makes the tab at a position, so asking twice for 720 gives the same
    // object.
    Tabs.GetTabAt(720).FAlign = rtf_tab_Center;
    EXPECT_EQ(&Tabs.GetTabAt(720), &Tabs[0]);
    Tabs.GetTabAt(1440).FIsDeletedTab = true;
    Tabs.AddNew().FPositionTW = 2000;
    // Only the 1440 tab is marked deleted, leaving 720 and 2000.
    Tabs.RemoveDeletedTabs();
    ASSERT_EQ(Tabs.Count(), 2);
    EXPECT_EQ(Tabs[1].FPositionTW, 2000);
    TRDRTFTabList Copy;
    Copy.AddNew();
    // Assign replaces Copy's own tab rather than appending, and a null source empties the list.
    Copy.Assign(&Tabs);
    EXPECT_EQ(Copy.Count(), 2);
    Copy.Assign(nullptr);
    EXPECT_EQ(Copy.Count(), 0);
}

TEST(RTFParserClasses, MarkerResetAssignAndUpdate)
{
    TRDRTFMarkerProperties Source;
    Mutate(Source);
    TRDRTFMarkerProperties Copy;
    Copy.Assign(Source);
    EXPECT_EQ(Describe(Copy), Describe(Source));
    Copy.Reset();
    EXPECT_EQ(Describe(Copy), Describe(TRDRTFMarkerProperties()));

    TRDRTFCharProperties Text;
    Text.FSizeDoubleNormal = 22;
    Text.FColor = 0xFF112233;
    Text.FFontIndex = 2;
    Text.FStyleNormal = {fsBold, fsUnderline};
    TRDRTFMarkerProperties Marker;
    Marker.FDefinedProperties = {rtfmp_Color};
    // UpdateFrom takes the text's font index and bold and halves the size from 22 half-points to
    // 11; colour is listed in FDefinedProperties, so the marker keeps its own 0xFF000000, and
    // underline is not taken.
    Marker.UpdateFrom(Text);
    EXPECT_EQ(Marker.FFontSize, 11);
    EXPECT_EQ(Marker.FColor, 0xFF000000u);
    EXPECT_EQ(Marker.FFontIndex, 2);
    EXPECT_TRUE(Marker.FFontStyle.Contains(fsBold));
    EXPECT_FALSE(Marker.FFontStyle.Contains(fsUnderline));
}

TEST(RTFParserClasses, ListLevelResetAndAssign)
{
    TRDRTFListLevel97 Source;
    Source.FListType = rtf_pn_UpperRoman;
    Source.FDefinedProperties = {rtfmp_ListType};
    Source.FDefinedProperties97 = {rtfmp_Text};
    Source.FOldStyle = true;
    Source.FLegal = true;
    Source.FNoRestart = true;
    Source.FText = QStringLiteral("\x02\x00.");
    Source.FNumbers = "\x01";
    Source.FFollow = rtf_lf_Space;
    Source.FLeftIndentTw = 720;
    Source.FFirstIndentTw = -360;
    Source.FTabPosTw = 900;
    Source.FFontName = QStringLiteral("Symbol");
    Source.FFontSizeDefined = true;
    Source.FIndentsUpdated = true;
    TRDRTFListLevel97 Copy;
    Copy.Assign(Source);
    // The size-defined flag belongs to the level that read the size.
    EXPECT_EQ(MissingWords(Describe(Copy), "sizedef=0"), "");
    // Setting the flag on the copy makes it match Source, so among the fields Describe shows,
    // Assign leaves only this one.
    Copy.FFontSizeDefined = true;
    EXPECT_EQ(Describe(Copy), Describe(Source));
    Copy.Reset();
    // Reset clears type, old style, text and tab position (to -1000) but keeps the indents and
    // font name.
    EXPECT_EQ(
        MissingWords(Describe(Copy), "type=0 old=0 text='' tabpos=-1000 lli=720 lfi=-360 fontname='Symbol'"),
        "");
    // After Reset the level is expected to report IsNumbered() as true.
    EXPECT_FALSE(Copy.IsNumbered() == false);
}

TEST(RTFParserClasses, ListLevelCompletion)
{
    TRDRTFList97 List;
    EXPECT_EQ(List.Get(0), nullptr);
    List.AddNew(1);
    List.Get(0)->FLeftIndentTw = 360;
    List.Get(0)->FFirstIndentTw = -360;
    // Asking for level 3 fills levels 1 to 3 from level 0: each left indent is 720 more (360,
    // 1080, 1800, 2520) and the first-line indent -360 is copied.
    ASSERT_NE(List.Get(3), nullptr);
    ASSERT_EQ(List.Count(), 4);
    EXPECT_EQ(List.Get(1)->FLeftIndentTw, 1080);
    EXPECT_EQ(List.Get(2)->FLeftIndentTw, 1800);
    EXPECT_EQ(List.Get(3)->FLeftIndentTw, 2520);
    EXPECT_EQ(List.Get(3)->FFirstIndentTw, -360);
    // No level outside 0..8, and asking does not grow the list.
    EXPECT_EQ(List.Get(9), nullptr);
    EXPECT_EQ(List.Get(-1), nullptr);
    EXPECT_EQ(List.Count(), 4);
    // Level 8 is the highest and grows the list to 9 levels.
    EXPECT_NE(List.Get(8), nullptr);
    EXPECT_EQ(List.Count(), 9);
}

TEST(RTFParserClasses, ListsFromFormatOverrides)
{
    TRDRTFReader Reader;
    TRDRTFList97& List = Reader.ListTable().AddNew();
    List.FId = 7;
    List.AddNew(2);
    List.Get(0)->FListType = rtf_pn_Decimal;
    List.Get(1)->FListType = rtf_pn_LowerLetter;
    List.Get(1)->FStart = 3;
    // Plain has no level overrides; Formatted has an added level 0 override and a level 1 override
    // with its own format.
    TRDRTFListOverride97& Plain = Reader.ListOverrideTable().AddNew();
    Plain.FListIndex = 0;
    TRDRTFListOverride97& Formatted = Reader.ListOverrideTable().AddNew();
    Formatted.FListIndex = 0;
    Formatted.AddNew();
    TRDRTFListOverrideLevel97& Level1 = Formatted.AddNew();
    Level1.FOverrideFormat = true;
    Level1.ListLevel().FListType = rtf_pn_Bullet;
    Level1.ListLevel().FDefinedProperties = {rtfmp_ListType};

    // Only Formatted gets a new list: ListTable grows to 2, Formatted points at index 1 and Plain
    // stays on 0. The new list has FId 0, a level 0 equal to the original, a level 1 with the
    // override's bullet type and the original's start of 3, and the original list is untouched.
    Reader.CreateListsFromOverrides();
    ASSERT_EQ(Reader.ListTable().Count(), 2);
    EXPECT_EQ(Plain.FListIndex, 0);
    EXPECT_EQ(Formatted.FListIndex, 1);
    TRDRTFList97& Copy = Reader.ListTable()[1];
    EXPECT_EQ(Copy.FId, 0);
    EXPECT_EQ(Describe(*Copy.Get(0)), Describe(*List.Get(0)));
    EXPECT_EQ(Copy.Get(1)->FListType, rtf_pn_Bullet);
    EXPECT_EQ(Copy.Get(1)->FStart, 3);
    EXPECT_EQ(List.Get(1)->FListType, rtf_pn_LowerLetter);
}

TEST(RTFParserClasses, ReaderStateAssign)
{
    TRDRTFReaderState Source;
    Source.FCharProps.FSizeDoubleNormal = 30;
    Source.FParaProps.FLeftIndentTw = 720;
    Source.RowProps().FGapHTw = 108;
    Source.rds = rdsFldInst;
    Source.FFieldCode = QStringLiteral("PAGE");
    Source.FBmkStartName = QStringLiteral("not copied");
    Source.DefFontNumber = 3;
    Source.FInNote = true;
    TRDRTFReaderState Copy;
    // Assign copies the property objects, row properties, destination, field code and note flag,
    // but leaves the bookmark start name empty and DefFontNumber at 0.
    Copy.Assign(Source);
    EXPECT_EQ(Copy.FCharProps.FSizeDoubleNormal, 30);
    EXPECT_EQ(Copy.FParaProps.FLeftIndentTw, 720);
    ASSERT_TRUE(Copy.HasRowProps());
    EXPECT_EQ(Copy.RowProps().FGapHTw, 108);
    EXPECT_EQ(Copy.rds, rdsFldInst);
    EXPECT_EQ(Copy.FFieldCode, QStringLiteral("PAGE"));
    EXPECT_TRUE(Copy.FInNote);
    EXPECT_TRUE(Copy.FBmkStartName.isEmpty());
    EXPECT_EQ(Copy.DefFontNumber, 0);
    // A default source removes the row properties.
    Copy.Assign(TRDRTFReaderState());
    EXPECT_FALSE(Copy.HasRowProps());
    // Reset returns the destination to rdsNorm.
    Copy.Reset();
    EXPECT_EQ(Copy.rds, rdsNorm);
}

} // namespace
