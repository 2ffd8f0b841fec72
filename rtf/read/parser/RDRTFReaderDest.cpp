// Destinations: entering them on a destination word, and finishing their data
// when the group that entered them closes.
#include "rtf/read/parser/RDRTFReader.h"

namespace {

// The header or footer kind of a destination word.
TRDRTFHeaderFooterType HeaderFooterOf(TRTFIDEST Dest)
{
    switch (Dest) {
        case idestHeader:
        case idestHeaderR:
            return rtf_hf_Header;
        case idestFooter:
        case idestFooterR:
            return rtf_hf_Footer;
        case idestHeaderL:
            return rtf_hf_HeaderL;
        case idestFooterL:
            return rtf_hf_FooterL;
        case idestHeaderF:
            return rtf_hf_HeaderF;
        case idestFooterF:
            return rtf_hf_FooterF;
        default:
            return rtf_hf_MainText;
    }
}

// Trims blanks and control characters at both ends.
QString TrimmedCode(const QString& Code)
{
    qsizetype Start = 0;
    qsizetype End = Code.size();
    while (Start < End && Code.at(Start).unicode() <= 32)
        ++Start;
    while (End > Start && Code.at(End - 1).unicode() <= 32)
        --End;
    return Code.mid(Start, End - Start);
}

bool IsHyperlinkCode(const QString& Code)
{
    return Code.startsWith(QLatin1String("HYPERLINK")) || Code.startsWith(QLatin1String("REF")) ||
           Code.startsWith(QLatin1String("PAGEREF"));
}

bool IsMergeCode(const QString& Code)
{
    return Code.startsWith(QLatin1String("MERGEFIELD"));
}

} // namespace

TRDRTFErrorCode TRDRTFReader::ChangeDestInUpr(TRTFIDEST Dest)
{
    if (Dest != idestUd)
        return rtf_ec_OK;
    // The Unicode alternative of an \upr group is read as text of the nearest
    // enclosing destination that is not \upr itself.
    for (auto It = SaveList.rbegin(); It != SaveList.rend(); ++It)
        if ((*It)->rds != rdsUpr) {
            FRTFState->rds = (*It)->rds;
            break;
        }
    return rtf_ec_OK;
}

TRDRTFErrorCode TRDRTFReader::ChangeDest(TRTFIDEST Dest, int32_t Number)
{
    TRDRTFReaderState& S = *FRTFState;
    if (S.rds == rdsUpr)
        return ChangeDestInUpr(Dest);
    if (S.rds == rdsSkip || S.rds == rdsHTMLTag)
        return rtf_ec_OK;
    // Text read before a font table or a style sheet in the body is delivered in the fonts and
    // styles it was read under.
    if (S.rds == rdsNorm && (Dest == idestFontTable || Dest == idestStyleSheet))
        if (const TRDRTFErrorCode Code = FlushContinue(); Code != rtf_ec_OK)
            return Code;
    // A destination inside a collected field result would add its own text
    // (a bookmark name, a comment) to the result; inside a shape's instruction
    // it belongs to a property (a shape's picture), never to the text.
    if (S.rds == rdsFldTextFromResult || IsShapeRds(S.rds)) {
        S.rds = rdsSkip;
        return rtf_ec_OK;
    }
    if (FHTMLDeEncapsulation && Dest != idestFontTable && Dest != idestColorTable && Dest != idestUpr &&
        Dest != idestHTMLTag)
        return rtf_ec_OK;

    switch (Dest) {
        case idestNormal:
            return rtf_ec_OK;
        case idestSkip:
        case idestUd:
            S.rds = rdsSkip;
            return rtf_ec_OK;
        case idestUpr:
            S.rds = rdsUpr;
            return rtf_ec_OK;
        case idestFontTable:
            FFontTable.Clear();
            FTmpString.clear();
            S.rds = rdsFontTable;
            return rtf_ec_OK;
        case idestStyleSheet:
            FStyleSheet->Clear();
            S.rds = OnStyleSheet ? rdsStyleSheet : rdsSkip;
            return rtf_ec_OK;
        case idestColorTable:
            if (FHTMLDeEncapsulation) {
                S.rds = rdsSkip;
                return rtf_ec_OK;
            }
            FColorTable.Clear();
            FColorTable.Add();
            FColorTableOpen = true;
            S.rds = rdsColorTable;
            return rtf_ec_OK;
        case idestStyleSheetParaStyle:
        case idestStyleSheetCharStyle:
        case idestStyleSheetSectStyle:
        case idestStyleSheetTableStyle: {
            if (S.rds != rdsStyleSheetEntry || FStyleSheet->Count() == 0)
                return rtf_ec_OK;
            constexpr TRDRTFStyleSheetType KTypes[] = {rtf_sst_Par, rtf_sst_Char, rtf_sst_Sect,
                                                       rtf_sst_Table};
            TRDRTFStyleSheetEntry& Entry = FStyleSheet->Last();
            Entry.FNumber = Number;
            Entry.FStyleType = KTypes[Dest - idestStyleSheetParaStyle];
            FTmpString.clear();
            return rtf_ec_OK;
        }
        case idestInfo:
            S.rds = rdsInfo;
            return rtf_ec_OK;
        case idestAuthor:
        case idestTitle:
        case idestDocComm:
            if (S.rds != rdsInfo) {
                S.rds = rdsSkip;
                return rtf_ec_OK;
            }
            S.rds = Dest == idestAuthor ? rdsAuthor : Dest == idestTitle ? rdsTitle : rdsDocComm;
            FTmpString.clear();
            return rtf_ec_OK;
        case idestBmkStart:
            FlushContinue();
            S.FBmkStartName.clear();
            FTmpString.clear();
            S.rds = rdsBmkStart;
            return rtf_ec_OK;
        case idestField:
            FlushContinue();
            S.rds = rdsField;
            return rtf_ec_OK;
        case idestFldInst: {
            // An instruction outside a field has no field to belong to; its text is
            // no body text either.
            if (S.rds != rdsField) {
                S.rds = rdsSkip;
                return rtf_ec_OK;
            }
            StartFieldInstruction();
            S.FFieldCode.clear();
            S.FFieldInserted = false;
            S.FFieldPictureIncluded = false;
            S.FInvalidFieldPicture.reset();
            S.rds = rdsFldInst;
            FFieldCodePage = GetCurrentCodePage();
            const int64_t FontIndex = FontIndexOf(S.CharProps());
            FFieldCharset = FontIndex >= 0 ? FFontTable[FontIndex].Charset : DEFAULT_CHARSET;
            return rtf_ec_OK;
        }
        case idestFldRslt:
            if (S.FFieldInserted) {
                S.FFieldInserted = false;
                S.rds = rdsSkip;
            } else if (S.FFieldNeedCollectText) {
                S.FFieldNeedCollectText = false;
                FTmpString.clear();
                S.rds = rdsFldTextFromResult;
            } else {
                S.rds = rdsNorm;
            }
            return rtf_ec_OK;
        case idestNestedTableProps:
            S.rds = rdsNorm;
            return rtf_ec_OK;
        case idestHeader:
        case idestHeaderR:
        case idestFooter:
        case idestFooterR:
        case idestHeaderL:
        case idestFooterL:
        case idestHeaderF:
        case idestFooterF:
            return StartHeaderFooter(HeaderFooterOf(Dest));
        case idestNote:
            return StartNote();
        case idestShpPict:
            // A picture bullet's picture may come wrapped as a shape's picture.
            if (S.rds != rdsListPicture)
                S.rds = rdsShpPict;
            return rtf_ec_OK;
        case idestNonShpPict:
            if (ShpPictInserted && S.rds != rdsListPicture)
                StartNonShpPict(fSkipDestIfUnk);
            S.rds = ShpPictInserted || S.rds == rdsListPicture ? rdsSkip : rdsNorm;
            return rtf_ec_OK;
        case idestHTMLTag:
            S.rds = FHTMLDeEncapsulation ? rdsHTMLTag : rdsSkip;
            return rtf_ec_OK;
        case idestObject:
            // Without an object handler the object's result is read as body text.
            return StartObject();
        case idestObjResult:
            S.rds = ObjectInserted ? rdsSkip : rdsNorm;
            return rtf_ec_OK;
        case idestListName:
            // Outside a list the destination stays as it was.
            return ChangeListDest(Dest);
        case idestPict:
            if (S.rds == rdsFldInst) {
                S.rds = rdsSkip;
                return rtf_ec_OK;
            }
            return StartPicture();
        case idestObjData:
            return StartObjectData();
        case idestPN:
        case idestPNTextAfter:
        case idestPNTextBefore:
        case idestPNSecLvl:
        case idestListTable:
        case idestList:
        case idestListLevel:
        case idestLevelText:
        case idestLevelNumbers:
        case idestLOTable:
        case idestLO:
        case idestLOLevel:
        case idestListPicture:
            return ChangeListDest(Dest);
    }
    S.rds = rdsSkip;
    return rtf_ec_OK;
}

TRDRTFErrorCode TRDRTFReader::StartHeaderFooter(TRDRTFHeaderFooterType HFType)
{
    TRDRTFReaderState& S = *FRTFState;
    // A document keeps one header or footer of each kind, read from the main text only: a second
    // one (a later section's), or one inside a header, note or table, is skipped and reported.
    const bool Nested = S.FHFType != rtf_hf_MainText || S.FInNote || CurrentNestingLevel > 0;
    if (FHFRead[HFType] || Nested || !OnHeaderFooter) {
        NoteDroppedContent(rdrtfdcHeaderFooter);
        S.rds = rdsSkip;
        return rtf_ec_OK;
    }
    // Text before the header belongs to the main text.
    const TRDRTFErrorCode Code = FlushContinue();
    if (Code != rtf_ec_OK)
        return Code;
    FHFRead[HFType] = true;
    bool Supported = true;
    OnHeaderFooter(this, HFType, true, Supported);
    if (!Supported) {
        NoteDroppedContent(rdrtfdcHeaderFooter);
        S.rds = rdsSkip;
        return rtf_ec_OK;
    }
    S.FHFType = HFType;
    FPositionBeforeHF = Position;
    Position = rtf_ts_NewPara;
    // The header's paragraphs are its own, not rows of a table that the main text may be in.
    S.ParaProps().FInTable = false;
    S.ParaProps().FNestingLevel = 0;
    return rtf_ec_OK;
}

TRDRTFErrorCode TRDRTFReader::StartNote()
{
    TRDRTFReaderState& S = *FRTFState;
    // Notes in notes and headers have no place to go: their text is lost, and the read says so.
    // A note in a text box stays in the box's text.
    if (!OnNote || S.FInNote || S.FHFType != rtf_hf_MainText) {
        NoteDroppedContent(rdrtfdcNote);
        S.rds = rdsSkip;
        return rtf_ec_OK;
    }
    const TRDRTFErrorCode Code = FlushContinue();
    if (Code != rtf_ec_OK)
        return Code;
    // A table the paragraph has left ends before the note's mark, not inside the note's text.
    UpdateNestingLevel(true);
    OnNote(this, rtf_ne_Start, Position);
    Position = rtf_ts_NewPara;
    S.rds = rdsNorm;
    S.FFieldCode.clear();
    S.ParaProps().FInTable = false;
    S.ParaProps().FNestingLevel = 0;
    S.FInNote = true;
    CurrentNestingLevel = 0;
    return rtf_ec_OK;
}

// ---- end of a destination -----------------------------------------------------------

TRDRTFErrorCode TRDRTFReader::EndGroupAction(TRTFrds Rds, TRDRTFReaderState& Saved)
{
    (void)Saved;
    TRDRTFReaderState& S = *FRTFState;
    switch (Rds) {
        case rdsFontTable:
            EndFontTable();
            return rtf_ec_OK;
        case rdsColorTable:
            // The entry after the last ";" is the one being defined, never a colour.
            if (FColorTableOpen && FColorTable.Count() > 0)
                FColorTable.DeleteLast();
            FColorTableOpen = false;
            return rtf_ec_OK;
        case rdsStyleSheet:
            FStyleSheet->CalculateLinks();
            FStyleSheet->Adjust();
            if (OnStyleSheet)
                OnStyleSheet(this);
            return rtf_ec_OK;
        case rdsStyleSheetEntry:
            if (FStyleSheet->Count() > 0)
                FStyleSheet->Last().FName += TakeTmpString(S.CharProps());
            FTmpString.clear();
            return rtf_ec_OK;
        case rdsBmkStart:
            S.FBmkStartName += TakeTmpString(S.CharProps());
            if (OnBookmarkStart)
                OnBookmarkStart(this, S.FBmkStartName);
            S.FBmkStartName.clear();
            return rtf_ec_OK;
        case rdsAuthor:
            FDocProps.FAuthor += TakeTmpString(S.CharProps());
            return rtf_ec_OK;
        case rdsTitle:
            FDocProps.FTitle += TakeTmpString(S.CharProps());
            return rtf_ec_OK;
        case rdsDocComm:
            FDocProps.FComments += TakeTmpString(S.CharProps());
            return rtf_ec_OK;
        case rdsFldInst:
            EndFieldInstruction();
            return rtf_ec_OK;
        case rdsField:
            return EndField();
        case rdsFldTextFromResult:
            return EndFieldResult();
        case rdsPict:
            return EndPicture();
        case rdsObjData:
            return EndObjectData();
        case rdsObject:
            EndObject();
            return rtf_ec_OK;
        default:
            if (IsListRds(Rds))
                EndListGroup(Rds, Saved);
            return rtf_ec_OK;
    }
}

namespace {

// Suffixes that some documents append to a font name to name its charset.
struct TCharsetSuffix
{
    TRDFontCharset Charset;
    const char* Suffix;
};
constexpr TCharsetSuffix KCharsetSuffixes[] = {
    {161, " greek"},    {162, " tur"},    {163, " (vietnamese)"}, {177, " (hebrew)"},
    {178, " (arabic)"}, {186, " baltic"}, {204, " cyr"},          {238, " ce"},
};

void StripCharsetSuffix(TRDRTFFont& Font)
{
    for (const TCharsetSuffix& Entry : KCharsetSuffixes) {
        if (Entry.Charset != Font.Charset)
            continue;
        const QLatin1String Suffix(Entry.Suffix);
        if (Font.Name.size() > Suffix.size() && Font.Name.right(Suffix.size()).toLower() == Suffix)
            Font.Name.chop(Suffix.size());
        return;
    }
}

} // namespace

void TRDRTFReader::EndFontTable()
{
    if (FFontTable.Count() > 0) {
        TRDRTFFont& Font = FFontTable.Last();
        Font.Name += DecodeInCharset(FTmpString, Font.Charset);
    }
    FTmpString.clear();
    for (int I = 0; I < FFontTable.Count(); ++I)
        StripCharsetSuffix(FFontTable[I]);
    // A \plain before the font table found no default font yet; look again.
    FRTFState->DefFontIndex = -1;
}

// Field data that closes with an instruction group goes to the enclosing
// group, so that the field group and its result see it.
void TRDRTFReader::HandOverFieldCode(TRDRTFReaderState& Saved)
{
    TRDRTFReaderState& S = *FRTFState;
    const QString Code = TrimmedCode(S.FFieldCode);
    if (Saved.rds == rdsFldInst || IsHyperlinkCode(Code) || IsMergeCode(Code))
        SetSavedFieldCode(Saved, S.FFieldCode);
    Saved.FFieldInserted = S.FFieldInserted;
}

void TRDRTFReader::HandOverFieldData(TRDRTFReaderState& Saved)
{
    TRDRTFReaderState& S = *FRTFState;
    if (S.rds == rdsFldInst) {
        if (S.FFieldInserted)
            Saved.FFieldInserted = true;
        // The result's own copy of an included picture is not read again.
        if (S.FFieldPictureIncluded)
            Saved.FFieldPictureIncluded = true;
        if (S.FFieldNeedCollectText) {
            Saved.FFieldNeedCollectText = true;
            SetSavedFieldCode(Saved, S.FFieldCode);
        }
        if (Saved.rds == rdsFldInst && !Saved.FFieldTextCharProps && S.FFieldTextCharProps)
            Saved.FFieldTextCharProps = std::make_unique<TRDRTFCharProperties>(*S.FFieldTextCharProps);
    } else if (S.rds == rdsFldTextFromResult) {
        if (!Saved.FFieldTextCharProps && S.FFieldTextCharProps)
            Saved.FFieldTextCharProps = std::make_unique<TRDRTFCharProperties>(*S.FFieldTextCharProps);
    }
}

TRDRTFErrorCode TRDRTFReader::EndFieldResult()
{
    TRDRTFReaderState& S = *FRTFState;
    if (!OnField)
        return rtf_ec_OK;
    FFieldResultText += AnsiToUnicode(FTmpString, FCodePage);
    if (S.FFieldTextCharProps) {
        S.CharProps().Assign(*S.FFieldTextCharProps);
        S.FFieldTextCharProps.reset();
    }
    TRDRTFFieldResultMode Mode = rtf_frm_Insert;
    OnField(this, S.FFieldCode, FFieldResultText, Position, false, Mode);
    FFieldResultText.clear();
    FTmpString.clear();
    return rtf_ec_OK;
}

TRDRTFErrorCode TRDRTFReader::EndField()
{
    TRDRTFReaderState& S = *FRTFState;
    EndFieldGroup();
    const TRDRTFErrorCode Code = PlaceInvalidFieldPicture(std::move(S.FInvalidFieldPicture));
    S.FFieldCode.clear();
    S.FFieldPictureIncluded = false;
    S.FInvalidFieldPicture.reset();
    AfterTableRow = false;
    return Code;
}

void TRDRTFReader::EndHeaderFooter(const TRDRTFReaderState& Saved)
{
    const TRDRTFHeaderFooterType HFType = FRTFState->FHFType;
    if (HFType == Saved.FHFType || HFType == rtf_hf_MainText || !OnHeaderFooter)
        return;
    EndTables();
    bool Supported = true;
    OnHeaderFooter(this, HFType, false, Supported);
    Position = FPositionBeforeHF;
}
