// Closest style matching: when reading must not add styles, each run and each
// paragraph gets the existing style that resembles its formatting most, by a
// score of fixed weights.
#include "rtf/read/builder/RDRTFReaderProperties.h"

#include "platform/richdoc/model/RDUtils.h"
#include "rtf/read/parser/RDRTFReader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Best scores start here, so a style must score above zero to win; when none does, the search
// returns index 0.
constexpr int KNoneScore = 0;

// Returns -1, 0 or 1, so TextStyleScore can tell raised, lowered and unshifted text apart.
int Sign(int64_t V)
{
    return (V > 0) - (V < 0);
}

// W for equal values, falling below 0 for values of opposite sign.
int Similarity(int64_t A, int64_t B, int W)
{
    const int64_t Sum = A + B;
    // A zero sum means both values are zero (full W) or equal magnitudes of opposite sign (0), and
    // it avoids a division by zero.
    if (Sum == 0)
        return A == B ? W : 0;
    // The gap is measured against the sum. A=100 and B=80 give 1 - 40/180, about 0.78 of W. A=100
    // and B=0 give -W, and opposite signs go further below: 10 against -5 gives -5W.
    const double Ratio =
        1.0 - 2.0 * static_cast<double>(std::llabs(A - B)) / static_cast<double>(std::llabs(Sum));
    return RDRound(Ratio * W);
}

int Channel(TAlphaColor C, int Shift)
{
    // Takes the 8-bit channel at Shift; callers pass only 16, 8 and 0, so the top byte plays no
    // part.
    return static_cast<int>((C >> Shift) & 0xFF);
}

// Null colours resemble only each other; others lose by channel distance and
// gain Bonus when both are dark or both are not.
int ColorSimilarity(TAlphaColor A, TAlphaColor B, int W, int Bonus)
{
    // Two null colours score 3W above an identical pair of real colours, whose best is Bonus
    // alone.
    if (A == TAlphaColorNull || B == TAlphaColorNull)
        return A == TAlphaColorNull && B == TAlphaColorNull ? 3 * W + Bonus : 0;
    int Score = 0, BrightA = 0, BrightB = 0;
    for (int Shift : {16, 8, 0}) {
        // A full 255 gap costs W per channel. The product is formed before the division, so W=3333
        // and a gap of 51 cost 666.
        Score -= std::abs(Channel(A, Shift) - Channel(B, Shift)) * W / 255;
        // A colour counts as dark when none of its channels exceeds 64.
        BrightA += Channel(A, Shift) > 64;
        BrightB += Channel(B, Shift) > 64;
    }
    if ((BrightA == 0) == (BrightB == 0))
        Score += Bonus;
    return Score;
}

} // namespace

bool TRDRTFReaderProperties::IsStyleAllowed(int StyleNo, bool TextStyle) const
{
    bool Allow = true;
    // With no handler every style is allowed; the handler may clear Allow for a given style number
    // and kind.
    if (OnAllowUseStyle)
        OnAllowUseStyle(StyleNo, TextStyle, Allow);
    return Allow;
}

int TRDRTFReaderProperties::FindClosestTextStyle(bool Hypertext, bool NoteReference, int /*ParaNo*/,
                                                 QString& SymbolFontName)
{
    TFontInfo Expected;
    ExpectedTextStyle(Expected, Hypertext, NoteReference, SymbolFontName, false);
    const TFontInfos& Styles = FRDStyle->TextStyles;
    int Best = 0, BestScore = KNoneScore;
    // Ties keep the lower index, since only a strictly higher score replaces Best.
    for (int I = 0; I < Styles.Count(); ++I) {
        if (!IsStyleAllowed(I, true))
            continue;
        const TFontInfo& S = *Styles[I];
        // Hyperlink text takes only Jump styles; other text skips them unless FUseHypertextStyles
        // is set.
        if (Hypertext ? !S.Jump : (S.Jump && !FUseHypertextStyles))
            continue;
        const int Score = TextStyleScore(S, Expected);
        if (Score > BestScore) {
            BestScore = Score;
            Best = I;
        }
    }
    return Best;
}

int TRDRTFReaderProperties::TextStyleScore(const TFontInfo& S, const TFontInfo& E)
{
    // E carries the expected font while CP holds the current run's raw properties, and the score
    // reads from both.
    const TRDRTFCharProperties& CP = Reader->CurCharProps();
    int Score = 0;
    if (S.FontName.compare(E.FontName, Qt::CaseInsensitive) == 0)
        Score += 10000;
    // A charset match outweighs a font name match fivefold; a default charset on either side earns
    // a quarter of it.
    if (S.Charset == E.Charset)
        Score += 50000;
    else if (S.Charset == DEFAULT_CHARSET || E.Charset == DEFAULT_CHARSET)
        Score += 12500;
    // Direction counts only when the document sets one.
    if (CurrentRDData->GetBiDiMode() != rdbdUnspecified &&
        S.BiDiMode == static_cast<TRDBiDiMode>(CP.FBiDiMode))
        Score += 1000;
    if (S.Protection.Contains(rdprModifyProtect) == CP.FIsProtected)
        Score += 90000;
    // The expected size is truncated and the style's size rounded before they are compared.
    Score += Similarity(static_cast<int64_t>(E.SizeDouble), RDRound(S.SizeDouble), 5000);
    Score += ColorSimilarity(S.Color, CP.FColor, 3333, 3000);
    Score += ColorSimilarity(S.BackColor, CP.FBackColor, 10000, 50000);
    Score += ColorSimilarity(S.UnderlineColor, CP.FUnderlineColor, 10000, 50000);
    if (S.StyleEx.Contains(rdfsAllCaps) == E.StyleEx.Contains(rdfsAllCaps))
        Score += 50000;
    for (TFontStyle F : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
        if (S.Style.Contains(F) == E.Style.Contains(F))
            Score += 50000;
    // When both are underlined but with different kinds, half of the underline match is given
    // back.
    if (S.Style.Contains(fsUnderline) && E.Style.Contains(fsUnderline) && S.UnderlineType != E.UnderlineType)
        Score -= 25000;
    if (S.Style.IsEmpty() == E.Style.IsEmpty())
        Score += 50000;
    // Scores 300 at equal scales and 3 less per percent apart: 100 against 80 gives 240.
    Score += RDRound((1.0 - std::abs(S.CharScale - static_cast<double>(CP.FCharScaleX)) / 100.0) * 300);
    Score += Similarity(CP.FCharSpacingTw, FRDStyle->GetAsTwips(S.CharSpacing), 10000);
    if (S.Options.Contains(rdteoHidden) == CP.FHidden)
        Score += 5000;
    if (S.SubSuperScriptType == E.SubSuperScriptType)
        Score += 50000;
    // The sign test uses the run's shift in points, while the amount is compared with the expected
    // style.
    if (Sign(S.VShift) != Sign(CP.FVShiftPt))
        Score -= 50000;
    else
        Score += Similarity(S.VShift, E.VShift, 50000);
    // Overline and all caps change the look so much that such a style is a
    // poor substitute for anything.
    if (!S.StyleEx.IsEmpty())
        Score /= 4;
    // This is added after the quartering, so a full protection match keeps its weight for every
    // style; the comparer's value is not divided either.
    if (S.Protection == E.Protection)
        Score += 100000;
    // An optional comparer can add its own value for the style against the current run.
    if (StyleComparer)
        Score += StyleComparer->SimilarityValue(S, CP);
    return Score;
}

int TRDRTFReaderProperties::FindClosestParaStyle()
{
    const TRDRTFParaProperties& PP = Reader->CurParaProps();
    TClosestPara Want;
    // Multiple spacing becomes a percent, with 240 as one line, so 360 gives 150. Other spacing
    // stays in twips, and a negative value means exact, as LineSpacingScore reads it.
    Want.LineSpacing =
        PP.FLineSpacingMulti ? static_cast<int64_t>(PP.FLineSpacing) * 100 / 240 : PP.FLineSpacing;
    Want.Before = PP.FSpaceBeforeTw;
    Want.After = PP.FSpaceAfterTw;
    if (PP.HasBorder()) {
        TRDParaBorderValues Border;
        ParaBorderFromParaProps(PP, Border);
        // Offsets are filled only when there is a border; ParaStyleScore checks them to choose how
        // to score borders.
        Want.Offsets = Border.Offsets;
        // Extra space that top and bottom borders add around the text counts toward space before
        // and after.
        for (TRDRTFSide Side : {rtf_side_Top, rtf_side_Bottom}) {
            const TRDRTFBorderSide* S = PP.BorderOrNull()->Side(Side);
            (Side == rtf_side_Top ? Want.Before : Want.After) += S ? S->GetAdditionalSpaceTw() : 0;
        }
    }
    const TParaInfos& Styles = FRDStyle->ParaStyles;
    int Best = 0, BestScore = KNoneScore;
    for (int I = 0; I < Styles.Count(); ++I) {
        if (!IsStyleAllowed(I, false))
            continue;
        const int Score = ParaStyleScore(*Styles[I], Want);
        if (Score > BestScore) {
            BestScore = Score;
            Best = I;
        }
    }
    return Best;
}

int TRDRTFReaderProperties::ParaStyleScore(const TCustomRDParaInfo& S, const TClosestPara& Want)
{
    const TRDRTFParaProperties& PP = Reader->CurParaProps();
    const TRDStyle& St = *FRDStyle;
    int Score = 0;
    if (S.Alignment == static_cast<TRDAlignment>(PP.FAlignment)) {
        // Justify with the default last line, or distribute with a justified last line, earns the
        // higher 66666.
        const bool Exact = (S.Alignment == rdaJustify && S.LastLineAlignment == rdllaDefault) ||
                           (S.Alignment == rdaDistribute && S.LastLineAlignment == rdllaJustify);
        Score += Exact ? 66666 : 50000;
    }
    if (CurrentRDData->GetBiDiMode() != rdbdUnspecified &&
        S.BiDiMode == static_cast<TRDBiDiMode>(PP.FBiDiMode))
        Score += 10000;
    // Any of these options costs 100000 once, however many are set.
    for (TRDParaOption O : {rdpaoNoWrap, rdpaoReadOnly, rdpaoStyleProtect, rdpaoDoNotWantReturns})
        if (S.Options.Contains(O)) {
            Score -= 100000;
            break;
        }
    // Indents and spacing weigh only 66 each, so they decide only between styles that agree on the
    // heavier points.
    Score += Similarity(PP.FLeftIndentTw, St.GetAsTwips(S.LeftIndent), 66) +
             Similarity(PP.FRightIndentTw, St.GetAsTwips(S.RightIndent), 66) +
             Similarity(PP.FFirstIndentTw, St.GetAsTwips(S.FirstIndent), 66);
    Score += Similarity(Want.Before, St.GetAsTwips(S.SpaceBefore), 66) +
             Similarity(Want.After, St.GetAsTwips(S.SpaceAfter), 66);
    if (S.OutlineLevel == PP.FOutlineLevel)
        Score += 50000;
    Score += ColorSimilarity(S.Background.Color, PP.FColor, 10000, 50000);
    if (S.Options.Contains(rdpaoKeepLinesTogether) == PP.FKeepLinesTogether)
        Score += 500;
    if (S.Options.Contains(rdpaoKeepWithNext) == PP.FKeepWithNext)
        Score += 500;
    if (S.Options.Contains(rdpaoWidowOrphanControl) == Reader->GetWidowOrphanControl(PP))
        Score += 500;
    Score += LineSpacingScore(S, Want.LineSpacing);
    Score += TabsScore(S);
    // With a paragraph border, the offsets of both the style's border and its background are
    // compared and each side is scored; without one, a style with no border gains 20000.
    if (Want.Offsets) {
        const TRDRect& O = *Want.Offsets;
        for (const TRDRect* R : {&S.Border.BorderOffsets, &S.Background.BorderOffsets})
            Score += Similarity(O.Left, R->Left, 66) + Similarity(O.Top, R->Top, 66) +
                     Similarity(O.Right, R->Right, 66) + Similarity(O.Bottom, R->Bottom, 66);
        for (TRDRTFSide Side : {rtf_side_Left, rtf_side_Top, rtf_side_Right, rtf_side_Bottom})
            Score += BorderSideScore(S, Side);
    } else if (S.Border.Style == rdbNone) {
        Score += 20000;
    }
    return Score;
}

int TRDRTFReaderProperties::LineSpacingScore(const TCustomRDParaInfo& S, int64_t LS) const
{
    const bool Multi = Reader->CurParaProps().FLineSpacingMulti;
    // Percent styles fit only multiple spacing. At-least and exact styles fit only fixed spacing,
    // and the sign of LS chooses which: LS=-300 against an exact 300 twips scores the full 333.
    switch (S.LineSpacingType) {
        case rdlsPercent:
            return Multi ? Similarity(LS, S.LineSpacing, 5000) : -20000;
        case rdlsLineHeightAtLeast:
            if (Multi)
                return -20000;
            return LS < 0 ? -15000 : Similarity(LS, FRDStyle->GetAsTwips(S.LineSpacing), 333);
        case rdlsLineHeightExact:
            if (Multi)
                return -20000;
            return LS > 0 ? -15000 : Similarity(-LS, FRDStyle->GetAsTwips(S.LineSpacing), 333);
        case rdlsSpaceBetween:
            // Space-between styles never fit.
            return -20000;
    }
    return -20000;
}

int TRDRTFReaderProperties::BorderSideScore(const TCustomRDParaInfo& S, TRDRTFSide Side) const
{
    // Reached only when Want.Offsets is set, which FindClosestParaStyle does only for a paragraph
    // with a border.
    const TRDRTFBorderSide* RTFSide = Reader->CurParaProps().BorderOrNull()->Side(Side);
    TRDBorderStyle Style = rdbNone;
    TRDStyleLength Width = 0, InternalWidth = 0;
    if (RTFSide)
        RTFBorderToRDBorder(RTFSide->FBorderType, RTFSide->FWidthEMU, Style, Width, InternalWidth, *FRDStyle,
                            Side == rtf_side_Right || Side == rtf_side_Bottom);
    const TRDBooleanRect& V = S.Border.VisibleBorders;
    const bool Visible = Side == rtf_side_Left    ? V.Left
                         : Side == rtf_side_Top   ? V.Top
                         : Side == rtf_side_Right ? V.Right
                                                  : V.Bottom;
    const bool Absent = S.Border.Style == rdbNone || !Visible;
    // There is no border on this side in the text, so the style gains 20000 only if it shows none
    // on this side either.
    if (Style == rdbNone)
        return Absent ? 20000 : 0;
    if (Absent)
        return 0;
    // Both sides have a border, so the score is 5000 plus agreement of width, inner width, colour
    // and style.
    return 5000 + Similarity(Width, S.Border.Width, 66) +
           Similarity(InternalWidth, S.Border.InternalWidth, 1000) +
           ColorSimilarity(S.Border.Color, RTFSide->FColor, 3333, 3000) +
           (S.Border.Style == Style ? 1000 : 0);
}

int TRDRTFReaderProperties::TabsScore(const TCustomRDParaInfo& S) const
{
    // When tabs are drawn as spaces, tab stops don't count.
    if (FRDStyle->SpacesInTab > 0)
        return 0;
    const TRDRTFTabList* Tabs = Reader->CurParaProps().TabsOrNull();
    const int RTFCount = Tabs ? Tabs->Count() : 0;
    const int N = std::min(RTFCount, S.Tabs.Count());
    int Score = 0;
    for (int I = 0; I < N; ++I) {
        const TRDRTFTab& T = (*Tabs)[I];
        Score += Similarity(T.FPositionTW, FRDStyle->GetAsTwips(S.Tabs[I].Position), 13);
        if (TabAlignFromRTF(T.FAlign) == S.Tabs[I].Align)
            Score += 100;
        if (TabLeaderText(T.FLeader) == S.Tabs[I].Leader)
            Score += 50;
    }
    // Each tab on either side without a partner at its index costs 400: three tabs against one
    // costs 800.
    return Score - 400 * (RTFCount - N + S.Tabs.Count() - N);
}
