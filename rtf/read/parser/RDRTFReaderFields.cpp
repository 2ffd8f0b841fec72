// Fields in the parser: which field encloses the text being read, and which
// fields a read cannot keep.
#include "platform/richdoc/model/RDGraphic.h"
#include "platform/richdoc/model/RDUtils.h"
#include "rtf/read/parser/RDRTFFieldCodes.h"
#include "rtf/read/parser/RDRTFIncludePicture.h"
#include "rtf/read/parser/RDRTFReader.h"

TRDRTFReaderState* TRDRTFReader::FindFieldState(bool (*IsField)(const QString&))
{
    // Most states carry no field code: skip the trimming for them.
    auto Matches = [IsField](const TRDRTFReaderState& S) {
        return !S.FieldCode().isEmpty() && IsField(RDTrimFieldCode(S.FieldCode()));
    };
    if (Matches(*FRTFState))
        return FRTFState.get();
    if (FSavedFieldCodes == 0)
        return nullptr;
    for (auto It = SaveList.rbegin(); It != SaveList.rend(); ++It)
        if (Matches(**It))
            return It->get();
    return nullptr;
}

bool TRDRTFReader::GetCurFieldCode(bool (*IsField)(const QString&), QString& S)
{
    const TRDRTFReaderState* State = FindFieldState(IsField);
    S = State ? State->FieldCode() : QString();
    return State != nullptr;
}

TRDRTFReaderState* TRDRTFReader::FindMergeFieldState()
{
    return FindFieldState(RDIsMergeField);
}

bool TRDRTFReader::GetCurMergeFieldCode(QString& S)
{
    return GetCurFieldCode(RDIsMergeField, S);
}

TRDRTFReaderState* TRDRTFReader::FindHypertextState()
{
    return FindFieldState(RDIsHyperlinkField);
}

bool TRDRTFReader::GetCurHypertextFieldCode(QString& S)
{
    return GetCurFieldCode(RDIsHyperlinkField, S);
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
    if (IsShapeFieldCode(Code))
        return;
    NoteDroppedContent(rdrtfdcField);
}

// LibreOffice puts a drawing with text (its text box) in a SHAPE field whose result is the shape:
// the field holds nothing but its result, which is read as any other text (a shape that cannot
// be kept marks the read itself). Formatting switches (\* MERGEFORMAT) change nothing there.
bool TRDRTFReader::IsShapeFieldCode(const QString& Code)
{
    const QStringList Words = Code.split(u' ', Qt::SkipEmptyParts);
    if (Words.isEmpty() || Words.front().compare(QLatin1String("SHAPE"), Qt::CaseInsensitive) != 0)
        return false;
    for (qsizetype I = 1; I < Words.size(); I += 2)
        if (Words[I] != QLatin1String("\\*") || I + 1 >= Words.size())
            return false;
    return true;
}

bool TRDRTFReader::ProcessSpecialFieldCode(const QString& Code)
{
    return DoIncludePictureField(Code) || DoSymbolField(Code) || DoSeqField(Code) || DoPageField(Code) ||
           DoDocPropertyField(Code) || DoCustomField();
}

// A picture that a field names by file: loaded only from inside the folder of
// the file being read (RDIncludePicturePath); otherwise the field's result is
// read. Either way the field is not kept, so the read is marked.
bool TRDRTFReader::DoIncludePictureField(const QString& Code)
{
    if (!OnNewPicture)
        return false;
    const QString Upper = Code.toUpper();
    if (!Upper.startsWith(QLatin1String("INCLUDEPICTURE")) && !Upper.startsWith(QLatin1String("IMPORT")))
        return false;
    QString Name = RDGetFieldCommandValue(Code);
    while (Name.contains(QLatin1String("\\\\")))
        Name.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    QString Path;
    bool Invalid = false;
    std::unique_ptr<TRDGraphic> Graphic = LoadIncludedPicture(Name, Path, Invalid);
    if (!Graphic)
        return false;
    if (Invalid) {
        // The result is read; the picture stands in for it only when the result
        // has no picture of its own that is placed.
        FRTFState->FInvalidFieldPicture = std::move(Graphic);
        return false;
    }
    UpdateNestingLevel(true);
    FRTFState->ParaProps().Finalize();
    bool Inserted = false;
    try {
        OnNewPicture(this, nullptr, Graphic, Position, Path, Inserted);
    } catch (...) {
        Inserted = false;
    }
    if (!Inserted)
        return false;
    AfterTableRow = false;
    Position = rtf_ts_ContinuePara;
    // The result stands for the picture: none of it is read.
    FRTFState->FFieldPictureIncluded = true;
    FRTFState->FFieldInserted = true;
    NoteDroppedContent(rdrtfdcField);
    return true;
}

// The owner is asked first (OnImportPicture), then the file is read; a name
// with %XX escapes is tried once more decoded. Nothing outside BasePath.
std::unique_ptr<TRDGraphic> TRDRTFReader::LoadIncludedPicture(const QString& Name, QString& Path,
                                                              bool& MarkedInvalid)
{
    std::unique_ptr<TRDGraphic> InvalidOne;
    QString InvalidPath;
    QStringList Names{Name};
    const QString Decoded = RDDecodeURL(Name);
    if (Decoded != Name)
        Names << Decoded;
    for (const QString& Candidate : Names) {
        Path = RDIncludePicturePath(Candidate, BasePath);
        if (Path.isEmpty())
            continue;
        std::unique_ptr<TRDGraphic> Graphic;
        bool Invalid = false;
        try {
            if (OnImportPicture)
                OnImportPicture(this, Path, Graphic, Invalid);
            QByteArray Bytes;
            if (!Graphic && RDReadIncludedPictureFile(Path, KMaxPictureDataSize, Bytes) &&
                !RDGraphicHandler().DecoderFormat(Bytes).isEmpty())
                Graphic = LoadPicture(Bytes, RDGraphicHandler().DetectGraphicType(Bytes));
        } catch (...) {
            Graphic.reset();
        }
        if (Graphic && Graphic->Width() == 0 && Graphic->Height() == 0)
            Graphic.reset();
        if (Graphic && !Invalid) {
            MarkedInvalid = false;
            return Graphic;
        }
        if (Graphic) {
            InvalidOne = std::move(Graphic);
            InvalidPath = Path;
        }
    }
    MarkedInvalid = InvalidOne != nullptr;
    Path = InvalidPath;
    return InvalidOne;
}

// A picture that a field named and the host marked invalid, placed where the
// field stands, when the field's result placed no picture of its own.
TRDRTFErrorCode TRDRTFReader::PlaceInvalidFieldPicture(std::unique_ptr<TRDGraphic> Graphic)
{
    if (!Graphic || !OnNewPicture)
        return rtf_ec_OK;
    FRTFState->ParaProps().Finalize();
    UpdateNestingLevel(true);
    bool Inserted = false;
    try {
        OnNewPicture(this, nullptr, Graphic, Position, QString(), Inserted);
    } catch (...) {
        AfterTableRow = false;
        return rtf_ec_Aborted;
    }
    if (Inserted)
        Position = rtf_ts_ContinuePara;
    AfterTableRow = false;
    return rtf_ec_OK;
}

TRDRTFReaderState* TRDRTFReader::InvalidFieldPictureState()
{
    if (FRTFState->FInvalidFieldPicture)
        return FRTFState.get();
    for (auto It = SaveList.rbegin(); It != SaveList.rend(); ++It)
        if ((*It)->FInvalidFieldPicture)
            return It->get();
    return nullptr;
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
        for (int I = 0; I < Count; ++I) {
            SetCharSource(-1, -1, false);
            ParseUnicodeChar(Units[I]);
        }
    } else {
        if (CharCode > 255)
            return;
        SetCharSource(-1, -1, false);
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
