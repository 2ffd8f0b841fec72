// The property dispatcher: what each property control word changes, by the
// destination it arrives in.
#include "rtf/read/parser/RDRTFReader.h"

#include <QString>

// Table structure and list membership are not kept yet: a read that meets
// them flattens the text.
void TRDRTFReader::NoteUnkeptProp(TRTFIPROP Prop)
{
    switch (Prop) {
        case ipropInTbl:
        case ipropCellEnd:
        case ipropRowEnd:
        case ipropTRowD:
            // Without a table handler the cells run together as paragraphs.
            if (!OnTable)
                NoteDroppedContent(rdrtfdcTable);
            break;
        default:
            break;
    }
}

TRDRTFErrorCode TRDRTFReader::ApplyPropChange(TRTFIPROP Prop, int32_t Val)
{
    FlushPendingAnsi();
    // FlushPendingAnsi runs for every property word, whatever the destination, before any of the
    // changes below touch the state.
    TRDRTFReaderState& S = *FRTFState;
    // The destination picks the handler first. Only style-sheet entries, fields and body-like
    // destinations fall through to the general chain below; tables, pictures, objects and list
    // definitions return from here.
    switch (S.rds) {
        case rdsStyleSheetEntry:
            // When the style sheet has no entry yet, or the word is not an entry-only word,
            // character and paragraph words fall through and land in the current state's
            // properties.
            if (ApplyStyleSheetEntryProp(Prop, Val))
                return rtf_ec_OK;
            break;
        case rdsColorTable:
            return ApplyColorTableProp(Prop, Val);
        case rdsPict:
            return ApplyPictureProp(Prop, Val);
        case rdsObject:
        case rdsObjData:
            return ApplyObjectProp(Prop, Val);
        case rdsPN:
        case rdsPNSecLvl:
        case rdsList:
        case rdsListLevel:
        case rdsLO:
        case rdsLOLevel:
        case rdsLOListLevel:
            return ApplyListProp(Prop, Val);
        case rdsSkip:
        case rdsUpr:
        case rdsListPicture:
            return rtf_ec_OK;
        case rdsHTMLTag:
            if (Prop == ipropU)
                return ApplyUnicodeChar(Val);
            if (Prop == ipropUC)
                S.CharProps().FSkipAnsiCount = Val;
            return rtf_ec_OK;
        default:
            break;
    }
    // Every word that reaches the general chain is checked for table structure, even when a later
    // handler takes it.
    NoteUnkeptProp(Prop);
    // While HTML is being de-encapsulated the general chain is bypassed entirely, so ordinary
    // formatting words change nothing.
    if (FHTMLDeEncapsulation)
        return ApplyHTMLProp(Prop, Val);
    // Only the family, charset and font-number words go to the font entry; any other word in the
    // font table continues down the chain.
    if (S.rds == rdsFontTable && (Prop == ipropFontFamily || Prop == ipropFCharset || Prop == ipropF))
        return ApplyFontTableProp(Prop, Val);
    // List words met in the body are tried before the general handlers and end the dispatch when
    // taken.
    if (ApplyBodyListProp(Prop, Val))
        return rtf_ec_OK;

    bool Handled = false;
    TRDRTFErrorCode Code = ApplyTextProp(Prop, Val, Handled);
    if (!Handled)
        Code = ApplyCharProp(Prop, Val, Handled);
    if (!Handled)
        Code = ApplyTableProp(Prop, Val, Handled);
    if (!Handled)
        Code = ApplyParaProp(Prop, Val, Handled);
    if (!Handled)
        Code = ApplyBorderProp(Prop, Val, Handled);
    if (!Handled)
        Code = ApplySectionProp(Prop, Val, Handled);
    // A word no handler knows ends at ApplySectionProp, which leaves it unhandled and yields
    // rtf_ec_OK, so unknown words are silently ignored.
    return Code;
}

// \f, \u and \htmlrtf are all that count while HTML is taken out of the RTF.
TRDRTFErrorCode TRDRTFReader::ApplyHTMLProp(TRTFIPROP Prop, int32_t Val)
{
    switch (Prop) {
        case ipropF:
            ApplyFontNumber(Val);
            return rtf_ec_OK;
        case ipropU:
            return ApplyUnicodeChar(Val);
        case ipropHTML_RTF:
            // Only the exact value 1 suppresses output, so \htmlrtf0, or any other value, turns it
            // back on.
            FRTFState->FNoHTMLOutput = Val == 1;
            return rtf_ec_OK;
        default:
            return rtf_ec_OK;
    }
}

TRDRTFErrorCode TRDRTFReader::ApplyTextProp(TRTFIPROP Prop, int32_t Val, bool& Handled)
{
    // Handled is set up front, so only the default branch has to clear it.
    Handled = true;
    TRDRTFReaderState& S = *FRTFState;
    switch (Prop) {
        case ipropU:
            return ApplyUnicodeChar(Val);
        case ipropUC:
            S.CharProps().FSkipAnsiCount = Val;
            return rtf_ec_OK;
        case ipropAnsiCodePage:
            // The text before it is in the code page it was read under.
            if (S.rds == rdsNorm)
                if (const TRDRTFErrorCode Code = FlushContinue(); Code != rtf_ec_OK)
                    return Code;
            FCodePage = static_cast<TRDCodePage>(Val);
            return rtf_ec_OK;
        case ipropFromHTML:
            // \fromhtml only switches de-encapsulation on when the reader was set up for HTML
            // encapsulation; any other setting keeps it off even for a non-zero value.
            FHTMLDeEncapsulation = Val != 0 && EncapsulationType == rtf_enc_HTML;
            return rtf_ec_OK;
        case ipropObjAttph:
            return ApplyAttachmentPosition();
        default:
            Handled = false;
            return rtf_ec_OK;
    }
}

TRDRTFErrorCode TRDRTFReader::ApplyUnicodeChar(int32_t Val)
{
    TRDRTFReaderState& S = *FRTFState;
    const char16_t Unit = static_cast<char16_t>(static_cast<uint32_t>(Val) & 0xFFFF);
    switch (S.rds) {
        case rdsFontTable:
        case rdsStyleSheetEntry:
        case rdsBmkStart:
        case rdsAuthor:
        case rdsTitle:
        case rdsDocComm:
        case rdsFldInst:
        case rdsFldTextFromResult:
        case rdsPNTextAfter:
        case rdsPNTextBefore:
        case rdsListLevelText:
        case rdsLOListLevelText:
            // In these metadata destinations the character is parsed directly and the next
            // FSkipAnsiCount fallback characters are skipped. Under de-encapsulation they go to
            // the body path below instead.
            if (!FHTMLDeEncapsulation) {
                SkipNext = S.CharProps().FSkipAnsiCount;
                return ParseUnicodeChar(Unit);
            }
            break;
        default:
            break;
    }
    if (S.rds == rdsNorm || S.rds == rdsHTMLTag || FHTMLDeEncapsulation) {
        // Without a Unicode handler the 8-bit fallback that follows is the text.
        if (!OnNewUnicodeText)
            return rtf_ec_OK;
        SkipNext = S.CharProps().FSkipAnsiCount;
        // The fallback link is cleared before the character is parsed and is only set again when
        // the new run piece is seen to start at this escape.
        FFallbackPiece = -1;
        SetEscapeSource();
        const TRDRTFErrorCode Code = ParseUnicodeChar(Unit);
        // The fallback that follows belongs to the character's source.
        if (RecordSourcePieces && SkipNext > 0 && !FRunPieces.empty() && !FRunPieces.back().Raw &&
            FRunPieces.back().SrcStart == FEscapeStart)
            FFallbackPiece = static_cast<int>(FRunPieces.size()) - 1;
        return Code;
    }
    // Any other destination gets the character as bytes of the current ANSI code page, fed through
    // ParseChar one by one while the real fallback is skipped.
    FFallbackPiece = -1;
    if (S.CharProps().FSkipAnsiCount <= 0)
        return rtf_ec_OK;
    SkipNext = S.CharProps().FSkipAnsiCount;
    const TRDAnsiString Bytes = UnicodeToAnsi(QString(QChar(Unit)));
    for (char Byte : Bytes) {
        SetEscapeSource();
        const TRDRTFErrorCode Code = ParseChar(static_cast<uint8_t>(Byte));
        if (Code != rtf_ec_OK)
            return Code;
    }
    return rtf_ec_OK;
}

TRDRTFErrorCode TRDRTFReader::ApplyAttachmentPosition()
{
    // Without a handler the \objattph word is ignored and the character after it is not skipped.
    if (!OnAttachmentPosition)
        return rtf_ec_OK;
    QString Inserted;
    OnAttachmentPosition(this, Inserted);
    for (QChar Ch : Inserted) {
        // Inserted characters carry no source position (-1, -1), since they come from the handler
        // rather than the input.
        SetCharSource(-1, -1, false);
        const TRDRTFErrorCode Code = ParseUnicodeChar(Ch.unicode());
        if (Code != rtf_ec_OK)
            return Code;
    }
    // Exactly one character after the word is skipped, whether or not the handler inserted
    // anything.
    SkipNext = 1;
    FFallbackPiece = -1;
    return rtf_ec_OK;
}

// ---- font table, colour table, style sheet ------------------------------------------------

TRDRTFErrorCode TRDRTFReader::ApplyFontTableProp(TRTFIPROP Prop, int32_t Val)
{
    if (Prop == ipropF) {
        ApplyFontNumber(Val);
        return rtf_ec_OK;
    }
    // Family and charset words only apply once an \f has opened an entry; before that they are
    // dropped.
    if (FFontTable.Count() == 0)
        return rtf_ec_OK;
    // Family and charset always apply to the newest font entry, the one the last \f opened.
    TRDRTFFont& Font = FFontTable.Last();
    if (Prop == ipropFontFamily)
        Font.Family = static_cast<TRDRTFFontFamily>(Val);
    else
        Font.Charset = Val < 0 || Val > 255 ? 77 : static_cast<TRDFontCharset>(Val);
    return rtf_ec_OK;
}

TRDRTFErrorCode TRDRTFReader::ApplyColorTableProp(TRTFIPROP Prop, int32_t Val)
{
    // Only \red, \green and \blue are handled here; any other word leaves Shift at -1 and returns
    // without a change.
    int Shift = -1;
    if (Prop == ipropRed)
        Shift = 16;
    else if (Prop == ipropGreen)
        Shift = 8;
    else if (Prop == ipropBlue)
        Shift = 0;
    if (Shift < 0 || FColorTable.Count() == 0)
        return rtf_ec_OK;
    // A component always goes to the newest entry. Which entry that is depends on how entries are
    // appended to the colour table.
    const int64_t Last = FColorTable.Count() - 1;
    const TAlphaColor Byte = static_cast<TAlphaColor>(static_cast<uint32_t>(Val) & 0xFF);
    // The old byte at Shift is masked out and the new one or-ed in. For example, \green300 keeps
    // 300 & 0xFF = 44 and writes 0x2C into bits 8..15, leaving red, blue and the top byte as they
    // were.
    FColorTable.Put(Last, (FColorTable.Get(Last) & ~(TAlphaColor(0xFF) << Shift)) | (Byte << Shift));
    return rtf_ec_OK;
}

bool TRDRTFReader::ApplyStyleSheetEntryProp(TRTFIPROP Prop, int32_t Val)
{
    // Returning false sends the word on to the general chain, so formatting words arriving before
    // any entry exists land in the current state.
    if (FStyleSheet->Count() == 0)
        return false;
    TRDRTFStyleSheetEntry& Entry = FStyleSheet->Last();
    switch (Prop) {
        case ipropS:
            // The style number does not set a field. It switches the destination to the matching
            // style kind with Val as its number, and ChangeDest does the rest.
            ChangeDest(idestStyleSheetParaStyle, Val);
            return true;
        case ipropCS:
            ChangeDest(idestStyleSheetCharStyle, Val);
            return true;
        case ipropDS:
            ChangeDest(idestStyleSheetSectStyle, Val);
            return true;
        case ipropTS:
            ChangeDest(idestStyleSheetTableStyle, Val);
            return true;
        case ipropSBasedOn:
            Entry.FBasedOnNumber = Val;
            return true;
        case ipropSNext:
            Entry.FNextNumber = Val;
            return true;
        case ipropSLink:
            Entry.FLinkNumber = Val;
            return true;
        // \additive, \shidden and \sqkeepdefault take no value: their presence sets the flag, and
        // a 0 parameter still sets it.
        case ipropAdditive:
            Entry.FAdditive = true;
            return true;
        case ipropSHidden:
            Entry.FHidden = true;
            return true;
        case ipropSQuickAccess:
            Entry.FQuickAccess = true;
            return true;
        default:
            return false;
    }
}

// ---- character properties -----------------------------------------------------------------

void TRDRTFReader::ApplyFontNumber(int32_t Val)
{
    TRDRTFReaderState& S = *FRTFState;
    switch (S.rds) {
        // In the font table \fN closes the previous entry. The bytes gathered in FTmpString are
        // decoded with that entry's charset and appended to its name; only then is a new entry
        // with number Val opened and the buffer cleared.
        case rdsFontTable:
            if (FFontTable.Count() > 0) {
                TRDRTFFont& Font = FFontTable.Last();
                Font.Name += DecodeInCharset(FTmpString, Font.Charset);
            }
            FFontTable.Add(Val);
            FTmpString.clear();
            return;
        case rdsNorm:
        case rdsStyleSheetEntry:
        case rdsBmkStart:
        case rdsFldInst:
        case rdsFldTextFromResult:
        case rdsListLevel:
        case rdsListLevelText:
        case rdsLOListLevelText:
            break;
        // In any other destination the font word is ignored, unless HTML is being de-encapsulated.
        default:
            if (!FHTMLDeEncapsulation)
                return;
            break;
    }
    // An unknown font number falls back to the state's default font number.
    S.CharProps().FFontIndex = FFontTable.FindFontIndex(Val, S.DefFontNumber);
    // Inside a field instruction the code page and charset of the chosen font are recorded.
    // Without a usable font index the charset falls back to DEFAULT_CHARSET.
    if (S.rds == rdsFldInst && FFontTable.Count() > 0) {
        FFieldCodePage = GetCurrentCodePage();
        const int64_t Index = FontIndexOf(S.CharProps());
        FFieldCharset = Index >= 0 ? FFontTable[Index].Charset : DEFAULT_CHARSET;
    }
}

void TRDRTFReader::ApplyAssociatedFont(int32_t Val)
{
    TRDRTFReaderState& S = *FRTFState;
    TRDRTFCharProperties& C = S.CharProps();
    // \afN is ignored after \loch/\hich-style range words have set FAssocNotCS, and also outside
    // the body, style-sheet entries and field results.
    if (C.FAssocNotCS || (S.rds != rdsNorm && S.rds != rdsStyleSheetEntry && S.rds != rdsFldTextFromResult))
        return;
    // With -1 as the fallback an unknown number leaves FFontNameCS unchanged; the bounds test
    // guards the lookup's result.
    const int64_t Index = FFontTable.FindFontIndex(Val, -1);
    if (Index >= 0 && Index < FFontTable.Count())
        C.FFontNameCS = FFontTable[Index].Name;
}

int64_t TRDRTFReader::DefaultFontIndex()
{
    TRDRTFReaderState& S = *FRTFState;
    // A negative index means not yet looked up. The lookup runs once per state and is cached until
    // something resets DefFontIndex.
    if (S.DefFontIndex < 0)
        S.DefFontIndex = FFontTable.FindFontIndex(S.DefFontNumber, S.DefFontNumber);
    return S.DefFontIndex;
}

void TRDRTFReader::ApplyPlain()
{
    TRDRTFReaderState& S = *FRTFState;
    const int64_t FontIndex = DefaultFontIndex();
    const int32_t SkipAnsiCount = S.CharProps().FSkipAnsiCount;
    S.CharProps().Reset(S.FDefLanguage, FontIndex);
    S.CharProps().FSkipAnsiCount = SkipAnsiCount;
}

bool TRDRTFReader::ColorFromTable(int32_t Index, TAlphaColor& Color) const
{
    // An invalid index leaves Color untouched and returns false, so callers keep their current
    // value.
    if (!FColorTable.IsValidIndex(Index))
        return false;
    Color = FColorTable.Get(Index);
    return true;
}

namespace {

// A background of opaque black is what an empty colour-table entry holds: no
// background at all.
TAlphaColor BackgroundOf(TAlphaColor Color)
{
    return Color == TAlphaColors::Black ? TAlphaColors::Null : Color;
}

} // namespace

TRDRTFErrorCode TRDRTFReader::ApplyCharProp(TRTFIPROP Prop, int32_t Val, bool& Handled)
{
    Handled = true;
    TRDRTFReaderState& S = *FRTFState;
    TRDRTFCharProperties& C = S.CharProps();
    switch (Prop) {
        // Bold, italic, strike and underline take their on/off value from Val; what Val means is
        // decided by ChangeFontStyleNormal.
        case ipropBold:
            C.ChangeFontStyleNormal(fsBold, Val);
            break;
        case ipropItalic:
            C.ChangeFontStyleNormal(fsItalic, Val);
            break;
        case ipropStrike:
            C.ChangeFontStyleNormal(fsStrikeOut, Val);
            break;
        case ipropUnderline:
            C.ChangeFontStyleNormal(fsUnderline, Val);
            C.FUnderlineType = rtf_rdut_Normal;
            C.ChangeFontStyleEx(rtf_fs_UnkeptUnderline, 0);
            break;
        case ipropUnderlineType:
            C.ChangeFontStyleNormal(fsUnderline, Val);
            C.ChangeFontStyleEx(rtf_fs_UnkeptUnderline, 0);
            // An explicit parameter outside the kinds keeps the kind as it was.
            if (Val > 0 && Val <= rtf_rdut_ThickDashDotDotted)
                C.FUnderlineType = static_cast<TRDRTFUnderlineType>(Val);
            break;
        case ipropUnderlineColor:
            ColorFromTable(Val, C.FUnderlineColor);
            break;
        case ipropAllCaps:
            C.ChangeFontStyleEx(rtf_fs_AllCaps, Val);
            break;
        case ipropSmallCaps:
            C.ChangeFontStyleEx(rtf_fs_SmallCaps, Val);
            break;
        case ipropDoubleStrike:
            C.ChangeFontStyleEx(rtf_fs_DoubleStrike, Val);
            break;
        case ipropOutline:
            C.ChangeFontStyleEx(rtf_fs_Outline, Val);
            break;
        case ipropShadow:
            C.ChangeFontStyleEx(rtf_fs_Shadow, Val);
            break;
        case ipropEmboss:
            C.ChangeFontStyleEx(rtf_fs_Emboss, Val);
            break;
        case ipropImprint:
            C.ChangeFontStyleEx(rtf_fs_Imprint, Val);
            break;
        case ipropUnkeptUnderline:
            C.ChangeFontStyleEx(rtf_fs_UnkeptUnderline, Val);
            break;
        // Right-to-left text clears FAssocNotCS, so complex-script words apply again.
        case ipropTextBiDi:
            C.FBiDiMode = static_cast<TRDRTFBiDiMode>(Val);
            if (C.FBiDiMode == rtf_bidi_RTL)
                C.FAssocNotCS = false;
            break;
        case ipropAssocRange:
            C.FAssocNotCS = true;
            break;
        // The complex-script variants only apply while no associated range word has set
        // FAssocNotCS.
        case ipropBoldCS:
            if (!C.FAssocNotCS)
                C.ChangeFontStyleCS(fsBold, Val);
            break;
        case ipropItalicCS:
            if (!C.FAssocNotCS)
                C.ChangeFontStyleCS(fsItalic, Val);
            break;
        case ipropFontSizeCS:
            if (!C.FAssocNotCS)
                C.FSizeDoubleCS = Val;
            break;
        case ipropProtect:
            C.FIsProtected = Val != 0;
            break;
        case ipropCharScaleX:
            C.FCharScaleX = Val;
            break;
        case ipropCharSpacing:
            C.FCharSpacingTw = Val;
            break;
        case ipropSScript:
            C.FSScriptType = static_cast<TRDRTFSScriptType>(Val);
            break;
        case ipropVShiftUp:
            C.FVShiftPt = Val;
            break;
        case ipropVShiftDown:
            // Negation is done in 64 bits so that Val = INT32_MIN does not overflow before
            // RDRTFClamp32 brings it back to 32 bits.
            C.FVShiftPt = RDRTFClamp32(-int64_t(Val));
            break;
        case ipropFontSize:
            C.FSizeDoubleNormal = Val;
            break;
        case ipropTextColor:
            ColorFromTable(Val, C.FColor);
            break;
        case ipropTextBackColor: {
            TAlphaColor Color = C.FBackColor;
            // A highlight already in force wins: \cb is ignored while FHasHighlight is set, and an
            // invalid colour index changes nothing.
            if (!C.FHasHighlight && ColorFromTable(Val, Color))
                C.FBackColor = BackgroundOf(Color);
            break;
        }
        case ipropHighlight:
            ApplyHighlight(Val);
            break;
        case ipropLanguage:
            C.FLanguage = static_cast<uint32_t>(Val);
            break;
        case ipropDefLanguage:
            S.FDefLanguage = static_cast<uint32_t>(Val);
            break;
        case ipropF:
            ApplyFontNumber(Val);
            break;
        case ipropAF:
            ApplyAssociatedFont(Val);
            break;
        case ipropDefF:
            // In the body, text so far is flushed before the default font changes, so it keeps the
            // old default.
            if (S.rds == rdsNorm)
                if (const TRDRTFErrorCode Code = FlushContinue(); Code != rtf_ec_OK)
                    return Code;
            // The default font number only changes in the body and field destinations; in others
            // \deff is taken but has no effect.
            if (S.rds == rdsNorm || S.rds == rdsFldInst || S.rds == rdsFldTextFromResult)
                S.DefFontNumber = Val;
            break;
        case ipropPlain:
            ApplyPlain();
            break;
        case ipropHidden:
            // \v may flush text, so its error code is returned directly instead of falling through
            // to the rtf_ec_OK below.
            return ApplyHidden(Val);
        case ipropCS:
            // \csN outside a style-sheet entry looks up the character style by number and stores
            // its index.
            C.FStyleSheetIndex = FStyleSheet->GetCharEntry(Val);
            break;
        case ipropCharBorderSide:
            // \chbrdr only selects the character as border target; the following border words fill
            // it in.
            S.FCurrentBorderType = rtf_bt_Char;
            break;
        default:
            Handled = false;
            break;
    }
    return rtf_ec_OK;
}

void TRDRTFReader::ApplyHighlight(int32_t Val)
{
    TRDRTFCharProperties& C = FRTFState->CharProps();
    // Any positive value counts as highlighted, and that in turn blocks later \cb words.
    C.FHasHighlight = Val > 0;
    switch (ConvertHighlight) {
        // ConvertHighlight decides the meaning of Val. In the fixed-colours mode it maps through
        // RDRTFHighlightColor; in the colour-table mode it indexes the colour table; in the ignore
        // mode only FHasHighlight changes.
        case rtf_hl_FixedColors:
            C.FBackColor = RDRTFHighlightColor(Val);
            break;
        case rtf_hl_ColorTable: {
            // 0 switches the highlight off; it is no reference to colour entry 0.
            if (Val <= 0) {
                C.FBackColor = TAlphaColors::Null;
                break;
            }
            TAlphaColor Color = C.FBackColor;
            if (ColorFromTable(Val, Color))
                C.FBackColor = BackgroundOf(Color);
            break;
        }
        case rtf_hl_Ignore:
            break;
    }
}

// ---- paragraph properties -------------------------------------------------------------------

TRDRTFTab& TRDRTFReader::PendingTab()
{
    TRDRTFParaProperties& Para = FRTFState->ParaProps();
    // After Finalize the list holds only finished tabs; a tab word that comes
    // later in the paragraph starts a new pending tab instead of changing them.
    if (!Para.HasTabs() || Para.FTabsReady) {
        Para.Tabs().AddNew();
        Para.FTabsReady = false;
    }
    return Para.Tabs().Last();
}

TRDRTFErrorCode TRDRTFReader::ApplyParaProp(TRTFIPROP Prop, int32_t Val, bool& Handled)
{
    Handled = true;
    TRDRTFReaderState& S = *FRTFState;
    TRDRTFParaProperties& P = S.ParaProps();
    switch (Prop) {
        case ipropParD:
            // \pard returns every paragraph property to its reset state, tabs included as far as
            // Reset covers them.
            P.Reset();
            break;
        case ipropLeftInd:
            P.FLeftIndentTw = Val;
            break;
        case ipropRightInd:
            P.FRightIndentTw = Val;
            break;
        case ipropFirstInd:
            P.FFirstIndentTw = Val;
            break;
        case ipropSpaceBefore:
            P.FSpaceBeforeTw = Val;
            break;
        case ipropSpaceAfter:
            P.FSpaceAfterTw = Val;
            break;
        case ipropSL:
            P.FLineSpacing = Val;
            P.FLineSpacingMulti = false;
            break;
        case ipropSLMult:
            // Only the low byte of \slmult is tested, so for example \slmult256 counts as off.
            P.FLineSpacingMulti = (Val & 0xFF) != 0;
            break;
        case ipropJust:
            P.FAlignment = static_cast<TRDRTFAlignment>(Val);
            break;
        case ipropParaBiDi:
            P.FBiDiMode = static_cast<TRDRTFBiDiMode>(Val);
            break;
        case ipropOutLineLevel:
            // RTF counts outline levels from 0 but one is added before storing, so \outlinelevel0
            // stores 1. The sum is computed in 64 bits so INT32_MAX does not overflow before
            // clamping.
            P.FOutlineLevel = RDRTFClamp32(int64_t(Val) + 1);
            break;
        case ipropPageBreakBefore:
            P.FPageBreakBefore = true;
            break;
        case ipropKeepLinesTogether:
            P.FKeepLinesTogether = true;
            break;
        case ipropKeepWithNext:
            P.FKeepWithNext = true;
            break;
        case ipropParaWidowOrphanControl:
            // Only the value 1 switches widow and orphan control on; any other value switches it
            // off.
            P.FWidowOrphanControl = Val == 1 ? rtf_woc_On : rtf_woc_Off;
            break;
        case ipropParaColor:
            // An invalid index leaves P.FColor as it was; a valid entry of opaque black becomes no
            // background.
            if (ColorFromTable(Val, P.FColor))
                P.FColor = BackgroundOf(P.FColor);
            break;
        case ipropParaFColor:
            ColorFromTable(Val, P.ForeColor);
            break;
        case ipropParaShading:
            P.Shading = Val;
            break;
        case ipropS: {
            // A style that is found also brings its outline level, replacing any \outlinelevel
            // read before it. An unknown style stores its negative index and keeps the level.
            const int64_t Index = FStyleSheet->GetParaEntry(Val);
            P.FStyleSheetIndex = Index;
            if (Index >= 0)
                P.FOutlineLevel = (*FStyleSheet)[Index].FParaProps.FOutlineLevel;
            break;
        }
        case ipropPage:
            return ApplyPage();
        case ipropSpltPgPar:
            FSpltPgPar = true;
            break;
        case ipropTX:
            // \txN finishes the pending tab with its position and then opens a new empty one.
            // Alignment and leader words placed before the next \tx therefore go to the new tab.
            PendingTab().FPositionTW = Val;
            P.Tabs().AddNew();
            break;
        case ipropTabAlign:
            PendingTab().FAlign = static_cast<TRDRTFTabAlign>(Val);
            break;
        case ipropTabLeader:
            PendingTab().FLeader = static_cast<TRDRTFTabLeader>(Val);
            break;
        case ipropListTab:
            PendingTab().FIsListTab = true;
            break;
        default:
            Handled = false;
            break;
    }
    return rtf_ec_OK;
}

TRDRTFErrorCode TRDRTFReader::ApplyPage()
{
    // Without a page-break handler nothing is flushed, and only the paragraph flag below is set.
    if (OnRequiredPageBreak) {
        const TRDRTFErrorCode Code = FlushContinue();
        if (Code != rtf_ec_OK)
            return Code;
        OnRequiredPageBreak(this);
    }
    // The flag is copied from FSpltPgPar, which \spltpgpar sets and nothing in this file clears.
    FRTFState->ParaProps().FPageBreakPara = FSpltPgPar;
    return rtf_ec_OK;
}

// ---- borders -----------------------------------------------------------------------------

namespace {

// A border width of zero is replaced by KHalfPointEmu when a border kind is set. KEmuPerTwip
// converts twip values to EMU.
constexpr int32_t KHalfPointEmu = 6350;
constexpr int64_t KEmuPerTwip = 635;

} // namespace

TRDRTFBorderSide* TRDRTFReader::CurrentBorderSide()
{
    TRDRTFReaderState& S = *FRTFState;
    switch (S.FCurrentBorderType) {
        case rtf_bt_Para: {
            TRDRTFParaProperties& P = S.ParaProps();
            // When the paragraph target is all sides there is no single side to return; callers
            // then apply the value to all four.
            if (P.FCurBorderSide == rtf_side_All)
                return nullptr;
            return &P.Border().GetSides(P.FCurBorderSide);
        }
        case rtf_bt_Row: {
            TRDRTFRowProperties& Row = S.RowProps();
            // Row borders always have a side to return; cell borders need at least one cell
            // defined, otherwise nullptr is returned.
            return &Row.Border().GetSides(Row.FCurBorderSide);
        }
        case rtf_bt_Cell: {
            TRDRTFRowProperties& Row = S.RowProps();
            if (Row.CellProps().Count() == 0)
                return nullptr;
            TRDRTFCellProperties& Cell = Row.CellProps().Last();
            return &Cell.Border().GetSides(Cell.FCurBorderSide);
        }
        default:
            return nullptr;
    }
}

TRDRTFErrorCode TRDRTFReader::ApplyBorderProp(TRTFIPROP Prop, int32_t Val, bool& Handled)
{
    Handled = true;
    TRDRTFReaderState& S = *FRTFState;
    switch (Prop) {
        // \brdrt, \brdrl and similar words only select the paragraph side; they flush nothing and
        // set no value.
        case ipropParaBorderSide:
            S.FCurrentBorderType = rtf_bt_Para;
            S.ParaProps().FCurBorderSide = static_cast<TRDRTFSideEx>(Val);
            return rtf_ec_OK;
        case ipropParaBorderType:
        case ipropParaBorderWidth:
        case ipropParaBorderColor:
        case ipropParaBorderSpace:
            break;
        default:
            Handled = false;
            return rtf_ec_OK;
    }
    // A character border changes the character formatting: the text before it
    // keeps the old one.
    if (S.FCurrentBorderType == rtf_bt_Char && S.rds == rdsNorm) {
        const TRDRTFErrorCode Code = FlushContinue();
        if (Code != rtf_ec_OK)
            return Code;
    }
    if (Prop == ipropParaBorderType)
        ApplyBorderType(static_cast<TRDRTFBorderType>(Val));
    else
        ApplyBorderValue(Prop, Val);
    return rtf_ec_OK;
}

void TRDRTFReader::ApplyBorderType(TRDRTFBorderType Type)
{
    TRDRTFReaderState& S = *FRTFState;
    // Width is filled in only when it is still zero, so a \brdrw read before the kind is kept. For
    // example, \brdrs alone gives a width of 6350 EMU.
    auto SetType = [Type](TRDRTFBorderType& Kind, int32_t& Width) {
        Kind = Type;
        if (Type != rtf_brdr_None && Width == 0)
            Width = KHalfPointEmu;
    };
    TRDRTFBorderSide* Side = CurrentBorderSide();
    // A side takes the first kind word it sees; a second kind word for the same side falls through
    // to the whole border below.
    if (Side && Side->FBorderType == rtf_brdr_None) {
        SetType(Side->FBorderType, Side->FWidthEMU);
        return;
    }
    // A second kind for the same side, or no single side: the kind goes to the
    // whole character or paragraph border.
    if (S.FCurrentBorderType == rtf_bt_Char) {
        SetType(S.CharProps().FBorderType, S.CharProps().FBorderWidthEMU);
    } else if (S.FCurrentBorderType == rtf_bt_Para) {
        for (TRDRTFSide Index : {rtf_side_Left, rtf_side_Top, rtf_side_Right, rtf_side_Bottom}) {
            TRDRTFBorderSide& ParaSide = S.ParaProps().Border().GetSides(Index);
            SetType(ParaSide.FBorderType, ParaSide.FWidthEMU);
        }
    }
}

void TRDRTFReader::ApplyBorderValue(TRTFIPROP Prop, int32_t Val)
{
    TRDRTFReaderState& S = *FRTFState;
    TAlphaColor Color = 0;
    // A colour word with an invalid index changes nothing at all.
    if (Prop == ipropParaBorderColor && !ColorFromTable(Val, Color))
        return;
    // The width is computed for every value word but only used for \brdrw. For example, \brdrw15
    // gives 15 × 635 = 9525 EMU, clamped to 32 bits.
    const int32_t WidthEMU = RDRTFClamp32(int64_t(Val) * KEmuPerTwip);
    auto SetOn = [&](TRDRTFBorderSide& Side) {
        if (Prop == ipropParaBorderWidth)
            Side.FWidthEMU = WidthEMU;
        else if (Prop == ipropParaBorderColor)
            Side.FColor = Color;
        else
            Side.FSpaceTw = Val;
    };
    if (TRDRTFBorderSide* Side = CurrentBorderSide()) {
        SetOn(*Side);
    } else if (S.FCurrentBorderType == rtf_bt_Char) {
        TRDRTFCharProperties& C = S.CharProps();
        if (Prop == ipropParaBorderWidth)
            C.FBorderWidthEMU = WidthEMU;
        else if (Prop == ipropParaBorderColor)
            C.FBorderColor = Color;
        else
            C.FBorderSpacingTw = Val;
    } else if (S.FCurrentBorderType == rtf_bt_Para) {
        for (TRDRTFSide Index : {rtf_side_Left, rtf_side_Top, rtf_side_Right, rtf_side_Bottom})
            SetOn(S.ParaProps().Border().GetSides(Index));
    }
}

// ---- section, document and notes ------------------------------------------------------------

TRDRTFErrorCode TRDRTFReader::ApplySectionProp(TRTFIPROP Prop, int32_t Val, bool& Handled)
{
    Handled = true;
    TRDRTFReaderState& S = *FRTFState;
    TRDRTFSectionProperties& Sect = S.SectProps();
    TRDRTFDocProperties& Doc = FDocProps;
    switch (Prop) {
        case ipropSectd:
            // \sectd resets the section's own properties; the document-wide ones set below in
            // FDocProps stay.
            Sect.Reset();
            break;
        case ipropCols:
            Sect.FColumnCount = Val;
            break;
        case ipropSbk:
            Sect.FSectionBreakType = static_cast<TRDRTFSectionBreakType>(Val);
            break;
        case ipropPgnX:
            Sect.FPageNumberXTw = Val;
            break;
        case ipropPgnY:
            Sect.FPageNumberYTw = Val;
            break;
        case ipropPgnFormat:
            Sect.FPageNumberType = static_cast<TRDRTFPageNumberType>(Val);
            break;
        case ipropHeaderY:
            Sect.FHeaderYTw = Val;
            break;
        case ipropFooterY:
            Sect.FFooterYTw = Val;
            break;
        case ipropTitlePg:
            Sect.FHasTitlePage = true;
            break;
        case ipropXaPage:
            Doc.FPaperWidthTw = Val;
            break;
        case ipropYaPage:
            Doc.FPaperHeightTw = Val;
            break;
        case ipropXaLeft:
            Doc.FLeftMarginTw = Val;
            break;
        case ipropXaRight:
            Doc.FRightMarginTw = Val;
            break;
        case ipropYaTop:
            Doc.FTopMarginTw = Val;
            break;
        case ipropYaBottom:
            Doc.FBottomMarginTw = Val;
            break;
        case ipropPgnStart:
            Doc.FPageNumberStart = Val;
            break;
        case ipropFacingp:
            Doc.FFacingPages = true;
            break;
        case ipropMirrorMargins:
            Doc.FMirrorMargins = true;
            break;
        case ipropLandscape:
            Doc.FLandscape = true;
            break;
        case ipropViewScale:
            Doc.FViewScale = Val;
            break;
        case ipropViewZoomKind:
            // A kind this reader does not know is ignored rather than stored.
            if ((Val & 0xFF) <= rtf_zk_BestFit)
                Doc.FZoomKind = static_cast<TRDRTFZoomKind>(Val & 0xFF);
            break;
        case ipropDefWidowOrphanControl:
            // \widowctrl sets the reader-wide flag; the paragraph-level \widctlpar is handled with
            // the paragraph words.
            FWidowOrphanControl = true;
            break;
        case ipropFootNoteRestart:
            Doc.FFootnotePageRestart = Val != 0;
            break;
        case ipropFootnoteNumbering:
            Doc.FFootnoteNumbering = static_cast<TRDRTFSeqType>(Val);
            break;
        case ipropEndnoteNumbering:
            Doc.FEndnoteNumbering = static_cast<TRDRTFSeqType>(Val);
            break;
        case ipropThisIsEndnote:
            // An endnote marker only reports when read inside a note and a note handler is set.
            if (S.FInNote && OnNote)
                OnNote(this, rtf_ne_EndNote, Position);
            break;
        case ipropNoteCharacter:
            return ApplyNoteCharacter();
        default:
            Handled = false;
            break;
    }
    return rtf_ec_OK;
}

TRDRTFErrorCode TRDRTFReader::ApplyNoteCharacter()
{
    if (!OnNote)
        return rtf_ec_OK;
    // Text before the note mark is flushed first, so the handler is called at the mark's position.
    const TRDRTFErrorCode Code = FlushContinue();
    if (Code != rtf_ec_OK)
        return Code;
    // The mark is text of the paragraph: a table the paragraph has left ends first.
    UpdateNestingLevel(true);
    // The paragraph's pending tabs and other properties are finalized before the handler runs.
    // Position then becomes rtf_ts_ContinuePara, so text after the mark continues the same
    // paragraph.
    FRTFState->ParaProps().Finalize();
    OnNote(this, rtf_ne_Character, Position);
    Position = rtf_ts_ContinuePara;
    return rtf_ec_OK;
}

TRDRTFErrorCode TRDRTFReader::ApplyHidden(int32_t Val)
{
    TRDRTFReaderState& S = *FRTFState;
    const bool Hidden = Val != 0;
    // Nothing happens unless the hidden state actually changes. In a style-sheet entry only the
    // flag is stored.
    if (Hidden != S.CharProps().FHidden && S.rds != rdsStyleSheetEntry) {
        // Hidden text that is dropped must not take a pending paragraph start with it: the start
        // is delivered before such text starts, into the table the paragraph opens, not before
        // it. Hidden text that is kept brings the start itself, once the paragraph's words (its
        // list words too) are all read.
        ForceEvenEmptyNewLine = Hidden && SkipHiddenText;
        // With no text buffered, dropped hidden text marks the properties hidden before the flush.
        if (ForceEvenEmptyNewLine && Text.isEmpty() && TextW.isEmpty())
            S.CharProps().FHidden = true;
        // Directly after a table row nothing is flushed or re-nested; only the flag is updated.
        if (!AfterTableRow) {
            // Dropping hidden text at a paragraph start settles the table nesting first, so the
            // start goes into the table the paragraph opens.
            if (ForceEvenEmptyNewLine && Position != rtf_ts_ContinuePara)
                UpdateNestingLevel(true);
            FlushContinue();
        }
        ForceEvenEmptyNewLine = false;
    }
    S.CharProps().FHidden = Hidden;
    return rtf_ec_OK;
}
