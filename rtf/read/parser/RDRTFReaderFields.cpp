// Fields in the parser: which field encloses the text being read, and which
// fields a read cannot keep.
#include "rtf/read/parser/RDRTFFieldCodes.h"
#include "rtf/read/parser/RDRTFReader.h"

namespace {

bool IsHypertextState(const TRDRTFReaderState& S)
{
    // Most states carry no field code: skip the trimming for them.
    return !S.FieldCode().isEmpty() && RDIsHyperlinkField(RDTrimFieldCode(S.FieldCode()));
}

bool IsMergeFieldState(const TRDRTFReaderState& S)
{
    return !S.FieldCode().isEmpty() && RDIsMergeField(RDTrimFieldCode(S.FieldCode()));
}

} // namespace

TRDRTFReaderState* TRDRTFReader::FindMergeFieldState()
{
    if (IsMergeFieldState(*FRTFState))
        return FRTFState.get();
    for (auto It = SaveList.rbegin(); It != SaveList.rend(); ++It)
        if (IsMergeFieldState(**It))
            return It->get();
    return nullptr;
}

bool TRDRTFReader::GetCurMergeFieldCode(QString& S)
{
    const TRDRTFReaderState* State = FindMergeFieldState();
    S = State ? State->FieldCode() : QString();
    return State != nullptr;
}

TRDRTFReaderState* TRDRTFReader::FindHypertextState()
{
    if (IsHypertextState(*FRTFState))
        return FRTFState.get();
    for (auto It = SaveList.rbegin(); It != SaveList.rend(); ++It)
        if (IsHypertextState(**It))
            return It->get();
    return nullptr;
}

bool TRDRTFReader::GetCurHypertextFieldCode(QString& S)
{
    const TRDRTFReaderState* State = FindHypertextState();
    S = State ? State->FieldCode() : QString();
    return State != nullptr;
}

// The field's result is read as text. Only a plain HYPERLINK that the owner
// turns into a link is kept whole; any other field (page numbers, merge
// fields, cross-references, a link with a screen tip) would be written back
// as its frozen text, so the read records it.
// A field the chain turned into an item (or a symbol's text) is kept too.
void TRDRTFReader::EndFieldInstruction()
{
    FInstructionUnjudged = false;
    QString Code = RDTrimFieldCode(FRTFState->FieldCode());
    if (Code.isEmpty())
        return;
    if (KeepHyperlinks && RDIsPlainHyperlinkCode(Code))
        return;
    if (Code.startsWith(u'\\'))
        Code.remove(0, 1);
    if (ProcessSpecialFieldCode(Code))
        return;
    NoteDroppedContent(rdrtfdcField);
}

// Pictures named by a field (INCLUDEPICTURE, IMPORT) are never loaded: a
// document must not make the program read files; the result's own picture is
// read instead.
bool TRDRTFReader::ProcessSpecialFieldCode(const QString& Code)
{
    return DoSymbolField(Code) || DoSeqField(Code) || DoPageField(Code) || DoDocPropertyField(Code) ||
           DoCustomField();
}

bool TRDRTFReader::DoSymbolField(const QString& Code)
{
    TRDSymbolField Symbol;
    if (!RDProcessSymbolField(Code, Symbol))
        return false;
    TRDRTFReaderState& S = *FRTFState;
    TRDRTFCharProperties& CP = S.CharProps();
    const int32_t SavedSize = CP.FSizeDoubleNormal;
    const QString SavedFont = CP.FFontNameDef;
    const bool SavedCS = CP.FIsCS;
    if (Symbol.SizeDouble > 0)
        CP.FSizeDoubleNormal = Symbol.SizeDouble;
    if (!Symbol.FontName.isEmpty()) {
        CP.FFontNameDef = Symbol.FontName;
        CP.FIsCS = false;
    }
    // The character lands where the field stands.
    const TRTFrds SavedRds = S.rds;
    for (auto It = SaveList.rbegin(); It != SaveList.rend(); ++It)
        if ((*It)->rds != rdsField && (*It)->rds != rdsFldInst) {
            S.rds = (*It)->rds;
            break;
        }
    try {
        InsertSymbol(Symbol.CharCode, Symbol.IsUnicode);
    } catch (...) {
        S.rds = SavedRds;
        CP.FSizeDoubleNormal = SavedSize;
        CP.FFontNameDef = SavedFont;
        CP.FIsCS = SavedCS;
        throw;
    }
    S.rds = SavedRds;
    CP.FSizeDoubleNormal = SavedSize;
    CP.FFontNameDef = SavedFont;
    CP.FIsCS = SavedCS;
    S.FFieldInserted = true;
    AfterTableRow = false;
    return true;
}

// Control characters and code points that are no characters insert nothing:
// they would break the paragraph or make text that cannot be written.
void TRDRTFReader::InsertSymbol(uint32_t CharCode, bool IsUnicode)
{
    if (CharCode < 32)
        return;
    if (IsUnicode) {
        if (CharCode > 0x10FFFF || (CharCode >= 0xD800 && CharCode <= 0xDFFF))
            return;
        char16_t Units[2];
        const int Count = QChar::requiresSurrogates(CharCode) ? 2 : 1;
        if (Count == 2) {
            Units[0] = QChar::highSurrogate(CharCode);
            Units[1] = QChar::lowSurrogate(CharCode);
        } else {
            Units[0] = static_cast<char16_t>(CharCode);
        }
        for (int I = 0; I < Count; ++I)
            ParseUnicodeChar(Units[I]);
    } else {
        if (CharCode > 255)
            return;
        PutChar(static_cast<uint8_t>(CharCode), true, true);
    }
    FlushContinue();
}

bool TRDRTFReader::DoSeqField(const QString& Code)
{
    TRDSeqField Seq;
    if (!OnNewSeq || !RDProcessSeqField(Code, Seq))
        return false;
    FRTFState->ParaProps().Finalize();
    OnNewSeq(this, Position, Seq.Name, Seq.Format, Seq.Reset, Seq.StartFrom);
    Position = rtf_ts_ContinuePara;
    AfterTableRow = false;
    FRTFState->FFieldInserted = true;
    return true;
}

bool TRDRTFReader::DoPageField(const QString& Code)
{
    bool IsPage = false;
    TRDRTFPageNumberType Format = rtf_pntDefault;
    if (!RDProcessPageField(Code, IsPage, Format))
        return false;
    TRDRTFNewPageNumberEvent& Event = IsPage ? OnNewPageNumber : OnNewPageCount;
    if (!Event)
        return false;
    FRTFState->ParaProps().Finalize();
    Event(this, Position, Format);
    Position = rtf_ts_ContinuePara;
    AfterTableRow = false;
    FRTFState->FFieldInserted = true;
    return true;
}

bool TRDRTFReader::DoDocPropertyField(const QString& Code)
{
    if (!OnNewPageCount || !RDProcessDocPropertyField(Code))
        return false;
    FRTFState->ParaProps().Finalize();
    OnNewPageCount(this, Position, rtf_pntDecimal);
    Position = rtf_ts_ContinuePara;
    AfterTableRow = false;
    FRTFState->FFieldInserted = true;
    return true;
}

// Any other field is offered to the owner, who may make an item of it, ask
// for its result text, or let the result be read as text (and the field is
// not kept).
bool TRDRTFReader::DoCustomField()
{
    if (!OnField)
        return false;
    TRDRTFReaderState& S = *FRTFState;
    if (S.FFieldTextCharProps) {
        S.CharProps().Assign(*S.FFieldTextCharProps);
        S.FFieldTextCharProps.reset();
    }
    TRDRTFFieldResultMode Mode = rtf_frm_Insert;
    OnField(this, S.FieldCode(), QString(), Position, true, Mode);
    if (Mode == rtf_frm_Skip) {
        AfterTableRow = false;
        S.FFieldInserted = true;
        return true;
    }
    // A collected result is judged by the owner when it has it.
    if (Mode == rtf_frm_CollectText) {
        S.FFieldNeedCollectText = true;
        return true;
    }
    return false;
}

// A field whose instruction was cut short is not known to be kept.
void TRDRTFReader::EndFieldGroup()
{
    if (FInstructionUnjudged)
        NoteDroppedContent(rdrtfdcField);
    FInstructionUnjudged = false;
}
