// The parser's construction, its engine (byte reader, parse loop, group state
// stack) and the keyword parser with its dispatch.
#include "rtf/read/parser/RDRTFReader.h"

#include "rtf/read/parser/RDRTFControlWords.h"
#include "platform/richdoc/model/RDCodePages.h"

#include <QFile>
#include <QIODevice>
#include <algorithm>
#include <array>

namespace {

constexpr int KInputBufferSize = 4096;
constexpr int KProgressRefills = 500;
constexpr int64_t KProgressThreshold = 20480;

bool IsLetter(uint8_t Ch)
{
    return (Ch >= 'a' && Ch <= 'z') || (Ch >= 'A' && Ch <= 'Z');
}

bool IsDigit(uint8_t Ch)
{
    return Ch >= '0' && Ch <= '9';
}

// The known control words as the handlers take them, made once for every reader: a handler
// that keeps one shares it.
const TRDAnsiString& KnownKeywordText(int Index)
{
    static const std::vector<TRDAnsiString> KTexts = [] {
        std::vector<TRDAnsiString> Texts;
        for (const TRDRTFsymbol& Symbol : RDRTFSymbols())
            Texts.emplace_back(Symbol.Keyword.data(), static_cast<qsizetype>(Symbol.Keyword.size()));
        return Texts;
    }();
    return KTexts[static_cast<size_t>(Index)];
}

// Errors that come from the input itself; the text read before them is still
// delivered, so that a damaged document loses as little as possible.
bool IsInputError(TRDRTFErrorCode Code)
{
    switch (Code) {
        case rtf_ec_StackUnderflow:
        case rtf_ec_StackOverflow:
        case rtf_ec_UnmatchedBrace:
        case rtf_ec_InvalidHex:
        case rtf_ec_EndOfFile:
        case rtf_ec_InvalidPicture:
            return true;
        default:
            return false;
    }
}

constexpr std::array<std::string_view, rtf_ec_Aborted + 1> KErrorCodeNames = {
    "rtf_ec_OK",
    "rtf_ec_StackUnderflow",
    "rtf_ec_StackOverflow",
    "rtf_ec_UnmatchedBrace",
    "rtf_ec_InvalidHex",
    "rtf_ec_BadTable",
    "rtf_ec_Assertion",
    "rtf_ec_EndOfFile",
    "rtf_ec_FileOpenError",
    "rtf_ec_Exception",
    "rtf_ec_InvalidPicture",
    "rtf_ec_Aborted",
};

} // namespace

std::string_view RDRTFErrorCodeName(TRDRTFErrorCode Code)
{
    return Code < KErrorCodeNames.size() ? KErrorCodeNames[Code] : std::string_view("rtf_ec_Unknown");
}

// ---- group state ----------------------------------------------------------

TRDRTFReaderState::TRDRTFReaderState() = default;
TRDRTFReaderState::~TRDRTFReaderState() = default;

TRDRTFRowProperties& TRDRTFReaderState::RowProps()
{
    if (!FRowProps)
        FRowProps = std::make_unique<TRDRTFRowProperties>();
    return *FRowProps;
}

void TRDRTFReaderState::Reset()
{
    FDefLanguage = 0;
    // -1: the document's default font, whatever \deff and the font table turn out to be.
    FCharProps.Reset(0, -1);
    FFieldTextCharProps.reset();
    FParaProps.Reset();
    FSectProps.Reset();
    FRowProps.reset();
    FFieldCode.clear();
    FBmkStartName.clear();
    FFieldPictureIncluded = false;
    FFieldInserted = false;
    FFieldNeedCollectText = false;
    FInNote = false;
    FInShape = false;
    FInTextBox = false;
    FNoHTMLOutput = false;
    FCurrentBorderType = rtf_bt_Para;
    DefFontNumber = 0;
    DefFontIndex = -1;
    FHFType = rtf_hf_MainText;
    FInvalidFieldPicture.reset();
}

void TRDRTFReaderState::Assign(const TRDRTFReaderState& Source)
{
    if (&Source == this)
        return;
    FParaProps.Assign(Source.FParaProps);
    FCharProps.Assign(Source.FCharProps);
    if (Source.FFieldTextCharProps)
        FFieldTextCharProps = std::make_unique<TRDRTFCharProperties>(*Source.FFieldTextCharProps);
    else
        FFieldTextCharProps.reset();
    FSectProps.Assign(Source.FSectProps);
    FDefLanguage = Source.FDefLanguage;
    if (Source.FRowProps)
        RowProps().Assign(*Source.FRowProps, true);
    else
        FRowProps.reset();
    rds = Source.rds;
    ris = Source.ris;
    FCurrentBorderType = Source.FCurrentBorderType;
    FHFType = Source.FHFType;
    FFieldCode = Source.FFieldCode;
    FFieldInserted = Source.FFieldInserted;
    FFieldNeedCollectText = Source.FFieldNeedCollectText;
    FInNote = Source.FInNote;
    FInShape = Source.FInShape;
    FInTextBox = Source.FInTextBox;
    FNoHTMLOutput = Source.FNoHTMLOutput;
}

size_t TRDRTFReaderState::SavedBytes() const
{
    size_t Bytes = sizeof(*this);
    if (const TRDRTFTabList* Tabs = FParaProps.TabsOrNull())
        Bytes += static_cast<size_t>(Tabs->Count()) * sizeof(TRDRTFTab);
    if (FRowProps)
        Bytes += sizeof(TRDRTFRowProperties) +
                 static_cast<size_t>(FRowProps->CellProps().Count()) * sizeof(TRDRTFCellProperties);
    return Bytes;
}

// ---- shared reader base ---------------------------------------------------------

TCustomRDMSWordReader::TCustomRDMSWordReader() = default;
TCustomRDMSWordReader::~TCustomRDMSWordReader() = default;

std::unique_ptr<TRDRTFStyleSheet> TCustomRDMSWordReader::CreateStyleSheet()
{
    return std::make_unique<TRDRTFStyleSheet>();
}

void TCustomRDMSWordReader::Clear()
{
    if (!FStyleSheet)
        FStyleSheet = CreateStyleSheet();
    FStyleSheet->Clear();
    FListTable.Clear();
    FListTable.FPictures.clear();
    FListOverrideTable.Clear();
    FDocProps.Reset();
    FWidowOrphanControl = false;
    FEndingCell = false;
}

bool TCustomRDMSWordReader::IsMarkerValid(const TRDRTFMarkerProperties& Marker)
{
    return Marker.FLevel > 0;
}

void TCustomRDMSWordReader::GetFontFromCharProps(const TRDRTFCharProperties& ACharProps, QString& FontName,
                                                 TRDFontCharset& Charset)
{
    FontName = ACharProps.FontName();
    Charset = DEFAULT_CHARSET;
}

void TCustomRDMSWordReader::CreateListsFromOverrides()
{
    for (int I = 0; I < FListOverrideTable.Count(); ++I) {
        TRDRTFListOverride97& Override = FListOverrideTable[I];
        if (!Override.HasFormatOverride() || Override.FListIndex < 0 ||
            Override.FListIndex >= FListTable.Count())
            continue;
        const int64_t NewIndex = FListTable.Count();
        TRDRTFList97& Source = FListTable[static_cast<int>(Override.FListIndex)];
        TRDRTFList97& Copy = FListTable.AddNew();
        // Levels past those a list keeps are never used (and cannot be reached).
        const int Kept = Source.KeptCount();
        Copy.AddNew(Kept);
        for (int J = 0; J < Kept; ++J)
            Copy.Get(J)->Assign(*Source.Get(J));
        const int Levels = std::min(Override.Count(), Kept);
        for (int J = 0; J < Levels; ++J)
            if (Override[J].FOverrideFormat && Override[J].ListLevelOrNull())
                Copy.Get(J)->AssignDefinedProperties(*Override[J].ListLevelOrNull());
        Override.FListIndex = NewIndex;
    }
}

bool TCustomRDMSWordReader::GetWidowOrphanControl(const TRDRTFParaProperties& ParaProps) const
{
    switch (ParaProps.FWidowOrphanControl) {
        case rtf_woc_On:
            return true;
        case rtf_woc_Off:
            return false;
        default:
            return FWidowOrphanControl;
    }
}

// ---- construction ---------------------------------------------------------------

TRDRTFReader::TRDRTFReader() : FRTFState(std::make_unique<TRDRTFReaderState>())
{
    FStyleSheet = CreateStyleSheet();
}

TRDRTFReader::~TRDRTFReader() = default;

void TRDRTFReader::Clear()
{
    TCustomRDMSWordReader::Clear();
    FFontTable.Clear();
    FColorTable.Clear();
    SaveList.clear();
    FSavedSizes.clear();
    FSavedBytes = 0;
    FSavedFieldCodes = 0;
    FRTFState->Reset();
    // A reader may be used again after a read that failed half-way: nothing of
    // that read's destination or input state may carry over.
    FRTFState->rds = rdsNorm;
    FRTFState->ris = risNorm;
    static_cast<TRDRTFParseState&>(*this) = TRDRTFParseState{};
    FCodePage = DefCodePage;
    FFieldCodePage = DefCodePage;
    if (PixelsPerInch == 0)
        PixelsPerInch = 96;
}

// ---- reading ----------------------------------------------------------------------

bool TRDRTFReader::ReadFromStream(QIODevice* AStream)
{
    Stream = AStream;
    const bool RandomAccess = AStream && !AStream->isSequential();
    StreamInitialPosition = RandomAccess ? AStream->pos() : 0;
    StreamSize = RandomAccess ? AStream->size() : 0;
    Clear();
    InputString.resize(KInputBufferSize);
    FInputData = InputString.constData();
    FBufferBase = 0;
    InputStringLength = 0;
    InputStringIndex = 0;
    FInputEnded = !AStream || !AStream->isReadable();
    FCallProgress = OnProgress && StreamSize - StreamInitialPosition > KProgressThreshold;
    FProgress = 0;
    FProgressCounter = KProgressRefills;
    try {
        if (FCallProgress)
            OnProgress(this, rdprtfprStarting, 0);
        FErrorCode = Parse();
    } catch (...) {
        FErrorCode = rtf_ec_Exception;
    }
    InputString = QByteArray();
    FInputData = nullptr;
    InputStringLength = 0;
    InputStringIndex = 0;
    try {
        if (FCallProgress)
            OnProgress(this, rdprtfprEnding, 0);
    } catch (...) {
        if (FErrorCode == rtf_ec_OK)
            FErrorCode = rtf_ec_Exception;
    }
    Stream = nullptr;
    return FErrorCode == rtf_ec_OK;
}

bool TRDRTFReader::ReadFromFile(const QString& AFileName)
{
    FErrorCode = rtf_ec_FileOpenError;
    QFile File(AFileName);
    if (!File.open(QIODevice::ReadOnly))
        return false;
    return ReadFromStream(&File);
}

// ---- byte reader ------------------------------------------------------------------

void TRDRTFReader::ReportRunningProgress()
{
    if (--FProgressCounter > 0)
        return;
    FProgressCounter = KProgressRefills;
    const int64_t Total = StreamSize - StreamInitialPosition;
    if (Total <= 0)
        return;
    const int64_t Done = Stream->pos() - StreamInitialPosition;
    const int32_t Percent = static_cast<int32_t>(std::clamp<int64_t>(Done * 100 / Total, 0, 100));
    if (Percent != FProgress) {
        FProgress = Percent;
        OnProgress(this, rdprtfprRunning, static_cast<uint8_t>(Percent));
    }
}

bool TRDRTFReader::FillBuffer()
{
    if (FInputEnded)
        return false;
    if (FCallProgress)
        ReportRunningProgress();
    for (TRDRTFSourceCapture* Capture : {&FPictureWords, &FNonShpPict}) {
        TakeCaptured(*Capture, InputStringLength);
        Capture->From = 0;
    }
    FBufferBase += InputStringLength;
    // A device that returns fewer bytes than asked is read again; one that
    // returns none (or fails) has ended, so a short read can never loop.
    const qint64 Count = Stream->read(InputString.data(), KInputBufferSize);
    InputStringIndex = 0;
    if (Count <= 0) {
        InputStringLength = 0;
        FInputEnded = true;
        return false;
    }
    InputStringLength = static_cast<int>(Count);
    return true;
}

// ---- parse loop -------------------------------------------------------------------

TRDRTFErrorCode TRDRTFReader::Parse()
{
    while (!IsEndOfInput()) {
        const uint8_t Ch = GetByte();
        if (cGroup < 0)
            return rtf_ec_StackUnderflow;
        TRDRTFErrorCode Code = rtf_ec_OK;
        switch (FRTFState->ris) {
            case risBin:
                // No group can be put around a byte of binary data: it would be read as data.
                SetCharSource(-1, -1, false);
                Code = ParseChar(Ch);
                break;
            case risHex:
                // Inside \'hh only the two digits count; a brace or backslash there is
                // as damaged as any other non-digit.
                if (Ch != 10 && Ch != 13)
                    Code = ParseHexDigit(Ch);
                break;
            case risNorm:
                if (FTrailPending && TrailFollows(Ch)) {
                    Code = TakeTrailByte(Ch);
                    break;
                }
                if (FGroupJustOpened && Ch != 10 && Ch != 13) {
                    FGroupJustOpened = false;
                    if (TakesLostStar(Ch))
                        break;
                }
                switch (Ch) {
                    case '\\':
                        if (RecordSourcePieces)
                            FEscapeStart = LastByteOffset();
                        FTextWithoutBraces |= cGroup == 0;
                        Code = ParseKeyword();
                        break;
                    case 10:
                    case 13:
                        break;
                    case '{':
                        SkipNext = 0;
                        Code = PushState();
                        break;
                    case '}':
                        SkipNext = 0;
                        Code = PopState();
                        // In a text without braces a group is one of its own, not the text's end.
                        if (Code == rtf_ec_OK && cGroup == 0 && !FTextWithoutBraces)
                            return FinishParse(false);
                        break;
                    default:
                        if (fSkipDestIfUnk) {
                            // "\*" before text rather than a word: the group is ignorable all
                            // the same, and its text is no part of the document's.
                            fSkipDestIfUnk = false;
                            FRTFState->rds = rdsSkip;
                        }
                        FTextWithoutBraces |= cGroup == 0;
                        Code = ParsePlainBytes(Ch);
                        break;
                }
                break;
            default:
                Code = rtf_ec_Assertion;
                break;
        }
        if (Code != rtf_ec_OK) {
            if (IsInputError(Code))
                FlushContinue();
            return Code;
        }
    }
    return FinishParse(true);
}

const char* TRDRTFReader::TakePlainBytes(int& Count)
{
    const char* Start = FInputData + InputStringIndex;
    const char* End = FInputData + InputStringLength;
    const char* P = Start;
    while (P < End && *P != '\\' && *P != '{' && *P != '}' && *P != '\r' && *P != '\n')
        ++P;
    Count = static_cast<int>(P - Start);
    InputStringIndex += Count;
    return Start;
}

// Plain bytes are the bulk of every document. In body text and in skipped
// groups the run of them up to the next special byte is handled at once.
TRDRTFErrorCode TRDRTFReader::ParsePlainBytes(uint8_t First)
{
    if (SkipNext > 0) {
        ExtendFallbackPiece(ParsedByteOffset() + 1);
        SkipFallbackByte(First);
        return rtf_ec_OK;
    }
    const TRTFrds Rds = FRTFState->rds;
    const TRDCodePage DoubleByte = RawTextCodePage();
    // The run starts with the byte just read; anything else (a byte given back
    // at a buffer boundary) takes the byte-by-byte road.
    const bool InBuffer =
        InputStringIndex > 0 && static_cast<uint8_t>(FInputData[InputStringIndex - 1]) == First;
    if (!InBuffer || (Rds != rdsSkip && Rds != rdsNorm)) {
        const char Byte = static_cast<char>(First);
        TrackRawBytes(&Byte, 1, DoubleByte);
        FPlainByteRead = InBuffer;
        SetCharSource(ParsedByteOffset(), ParsedByteOffset() + 1, true);
        const TRDRTFErrorCode Code = ParseChar(First);
        FPlainByteRead = false;
        return Code;
    }
    int Count = 0;
    if (Rds == rdsSkip) {
        TakePlainBytes(Count);
        return rtf_ec_OK;
    }
    // A 0 ends the run, and so does a tab that is delivered on its own.
    auto EndsRun = [this](char Ch) { return Ch == 0 || (Ch == '\t' && TabAsSeparateChar); };
    if (EndsRun(static_cast<char>(First))) {
        SetCharSource(ParsedByteOffset(), ParsedByteOffset() + 1, true);
        return ParseChar(First);
    }
    const char* Start = FInputData + InputStringIndex - 1;
    TakePlainBytes(Count);
    int Plain = 0;
    while (Plain < Count && !EndsRun(Start[1 + Plain]))
        ++Plain;
    InputStringIndex -= Count - Plain;
    TrackRawBytes(Start, Plain + 1, DoubleByte);
    PutPlainText(Start, Plain + 1, DoubleByte);
    return rtf_ec_OK;
}

// Raw text in a double-byte code page: which code page that is, 0 for none.
TRDCodePage TRDRTFReader::RawTextCodePage() const
{
    const TRTFrds Rds = FRTFState->rds;
    if (Rds != rdsNorm && Rds != rdsHTMLTag && Rds != rdsFldTextFromResult)
        return 0;
    const TRDCodePage CodePage = GetCurrentCodePage();
    return RDIsDoubleByteCodePage(CodePage) ? CodePage : 0;
}

// Walks the characters of raw text to see whether its last byte opens one.
void TRDRTFReader::TrackRawBytes(const char* Data, int Count, TRDCodePage CodePage)
{
    if (CodePage == 0) {
        FTrailPending = false;
        return;
    }
    int I = 0;
    while (I < Count)
        I += RDIsLeadByte(CodePage, static_cast<uint8_t>(Data[I])) ? 2 : 1;
    FTrailPending = I > Count;
}

// The byte Offset places ahead of the read position, when it is in the buffer already.
bool TRDRTFReader::PeekByte(int Offset, uint8_t& Byte) const
{
    if (UseLastChar) {
        if (Offset == 0) {
            Byte = LastChar;
            return true;
        }
        --Offset;
    }
    if (InputStringIndex + Offset >= InputStringLength)
        return false;
    Byte = static_cast<uint8_t>(FInputData[InputStringIndex + Offset]);
    return true;
}

// The second half of a double-byte character comes as a raw byte, as one \'hh, or escaped as
// a control symbol (\\, \{, \}, \~). Word leaves a raw backslash, which then stands before a
// control word: "\\u" is that, not an escaped backslash. Line ends are never part of a character.
bool TRDRTFReader::TrailFollows(uint8_t Ch)
{
    if (Ch == 10 || Ch == 13)
        return false;
    if (Ch != '\\')
        return true;
    uint8_t Next = 0;
    if (!PeekByte(0, Next) && (IsEndOfInput() || !PeekByte(0, Next)))
        return true;
    if (Next == '\\') {
        uint8_t Third = 0;
        return PeekByte(1, Third) && (IsLetter(Third) || Third == '\'');
    }
    switch (Next) {
        case '\'':
        case '{':
        case '}':
        case '~':
        case '-':
        case '_':
        case '|':
        case ':':
        case '*':
            return false;
        default:
            return true;
    }
}

TRDRTFErrorCode TRDRTFReader::TakeTrailByte(uint8_t Ch)
{
    // A raw brace or backslash ends the character only where it stands: the source of such a
    // character cannot be told apart from what follows it.
    const bool StandsAlone = Ch != '\\' && Ch != '{' && Ch != '}';
    if (SkipNext > 0) {
        ExtendFallbackPiece(ParsedByteOffset() + 1);
        if (!StandsAlone)
            DropFallbackPieceSource();
        SkipFallbackByte(Ch);
        return rtf_ec_OK;
    }
    FTrailPending = false;
    if (StandsAlone) {
        // Cut from its first half, the second would be read as a byte of its own.
        SetCharSource(ParsedByteOffset(), ParsedByteOffset() + 1, false);
        FCharSrcJoins = true;
    } else {
        SetCharSource(-1, -1, false);
        if (Ch == '\\')
            FUnwrappableAt = ParsedByteOffset() + 1;
        // Nor has its first half.
        if (RecordSourcePieces && !FRunPieces.empty() && FRunPieces.back().SrcEnd == ParsedByteOffset()) {
            TRDRTFRunPiece& Last = FRunPieces.back();
            if (Last.Raw && Last.Count > 1) {
                --Last.Count;
                --Last.SrcEnd;
                FRunPieces.push_back(TRDRTFRunPiece{Last.Start + Last.Count, 1, -1, -1, false});
            } else {
                Last.SrcStart = Last.SrcEnd = -1;
                Last.Raw = false;
            }
        }
    }
    return ParseChar(Ch);
}

// The 8-bit fallback of a \u character is bytes, a raw byte or one \'hh each; Word leaves the
// second byte of a double-byte fallback raw even when it is a brace or a backslash.
void TRDRTFReader::SkipFallbackByte(uint8_t Byte)
{
    --SkipNext;
    if (FTrailPending || SkipNext == 0 || Byte < 0x81) {
        FTrailPending = false;
        return;
    }
    TRDCodePage CodePage = GetCurrentCodePage();
    if (!RDIsDoubleByteCodePage(CodePage))
        CodePage = FCodePage;
    FTrailPending = RDIsLeadByte(CodePage, Byte);
}

TRDRTFErrorCode TRDRTFReader::ParseHexDigit(uint8_t Ch)
{
    const int Digit = RDRTFHexDigitValue(Ch);
    if (Digit < 0)
        return rtf_ec_InvalidHex;
    FHexValue = static_cast<uint8_t>((FHexValue << 4) | Digit);
    if (++FHexDigits < 2)
        return rtf_ec_OK;
    const uint8_t Byte = FHexValue;
    FHexValue = 0;
    FHexDigits = 0;
    FRTFState->ris = risNorm;
    if (SkipNext > 0) {
        ExtendFallbackPiece(ParsedByteOffset() + 1);
        SkipFallbackByte(Byte);
        return rtf_ec_OK;
    }
    FTrailPending = false;
    SetCharSource(FEscapeStart, LastByteOffset() + 1, false);
    return ParseChar(Byte);
}

TRDRTFErrorCode TRDRTFReader::FinishParse(bool InputEnded)
{
    // The last text of a truncated document is delivered before the error, and that of a text
    // without braces before the tables it is in end (after them it would start a table again).
    TRDRTFErrorCode FlushCode = rtf_ec_OK;
    if (cGroup > 0 || (cGroup == 0 && (!Text.isEmpty() || !TextW.isEmpty())))
        FlushCode = FlushContinue();
    RaiseUpdateMarker();
    // A text without braces has no outermost group whose end ends the text: it ends here, so that
    // a note or a row it leaves open ends with it, as in a text in braces.
    if (InputEnded && cGroup == 0 && FlushCode == rtf_ec_OK && OnEndParsing)
        OnEndParsing(this);
    for (int32_t I = 0; I < CurrentNestingLevel; ++I)
        DoTableEvent(rdf_tbl_TableForcedEnd, false);
    CurrentNestingLevel = 0;
    // The colour table lost its unfinished entry when it closed; a document
    // that ends inside it drops it here.
    if (FColorTableOpen && FColorTable.Count() > 0)
        FColorTable.DeleteLast();
    FColorTableOpen = false;
    if (cGroup < 0)
        return rtf_ec_StackUnderflow;
    if (FlushCode != rtf_ec_OK)
        return FlushCode;
    if (cGroup > 0)
        return rtf_ec_UnmatchedBrace;
    return rtf_ec_OK;
}

// ---- group state stack ------------------------------------------------------------

TRDRTFErrorCode TRDRTFReader::PushState()
{
    const size_t Bytes = FRTFState->SavedBytes();
    if (cGroup >= KMaxGroupDepth || FSavedBytes + Bytes > KMaxSavedStateBytes)
        return rtf_ec_StackOverflow;
    FlushPendingAnsi();
    std::unique_ptr<TRDRTFReaderState> Saved;
    if (!FSpareStates.empty()) {
        Saved = std::move(FSpareStates.back());
        FSpareStates.pop_back();
    } else {
        Saved = std::make_unique<TRDRTFReaderState>();
    }
    Saved->Assign(*FRTFState);
    SaveList.push_back(std::move(Saved));
    FSavedSizes.push_back(Bytes);
    FSavedBytes += Bytes;
    FSavedFieldCodes += SaveList.back()->FieldCode().isEmpty() ? 0 : 1;
    FRTFState->ris = risNorm;
    ++cGroup;
    FGroupJustOpened = true;
    if (FRTFState->rds == rdsStyleSheet) {
        TRDRTFStyleSheetEntry& Entry = FStyleSheet->AddNew();
        Entry.FNumber = 0;
        Entry.FStyleType = rtf_sst_Par;
        FRTFState->rds = rdsStyleSheetEntry;
        FTmpString.clear();
    }
    return rtf_ec_OK;
}

TRDRTFErrorCode TRDRTFReader::PopState()
{
    if (SaveList.empty())
        return rtf_ec_StackUnderflow;
    if (FNonShpPict.Active && cGroup == FNonShpPictGroup)
        EndNonShpPict();
    if (FPictureWords.Active && cGroup == FPictureBinGroup)
        EndPictureBinGroup();
    FlushPendingAnsi();
    TRDRTFReaderState& Saved = *SaveList.back();
    TRDRTFReaderState& Live = *FRTFState;
    const TRTFrds LiveRds = Live.rds;
    const bool Outermost = SaveList.size() == 1;

    if (LiveRds == rdsStyleSheetEntry && Saved.rds == rdsStyleSheet && FStyleSheet->Count() > 0)
        FStyleSheet->Last().AssignFromState(Live);
    if (LiveRds == rdsFldInst)
        HandOverFieldCode(Saved);
    const bool EndsNote = Live.FInNote && !Saved.FInNote;
    const bool EndsTextBox = Live.FInTextBox && !Saved.FInTextBox;
    const bool EndsShape = Live.FInShape && !Saved.FInShape;
    const bool EndsSubDoc = EndsNote || EndsTextBox;

    if (LiveRds == rdsNorm || LiveRds == rdsHTMLTag) {
        // A text box's text ends with its last paragraph mark, as the main text does.
        TRDRTFPosition Pending =
            EndsNote || (ProcessFinalPar && Outermost) ? rtf_ts_NewLine : rtf_ts_ContinuePara;
        const TRDRTFErrorCode Code = FlushText(Pending);
        if (Code != rtf_ec_OK)
            return Code;
        Position = EndsSubDoc ? rtf_ts_ContinuePara : Pending;
    }
    if (Outermost) {
        RaiseUpdateMarker();
        if (OnEndParsing)
            OnEndParsing(this);
    }
    if (LiveRds != Saved.rds) {
        const TRDRTFErrorCode Code = EndGroupAction(LiveRds, Saved);
        if (Code != rtf_ec_OK)
            return Code;
    }
    EndHeaderFooter(Saved);
    HandOverFieldData(Saved);

    Live.Assign(Saved);

    if (EndsNote) {
        ForceEndTables();
        if (OnNote)
            OnNote(this, rtf_ne_End, Position);
    }
    EndShapeGroups(LiveRds, Saved.rds, EndsTextBox, EndsShape);
    if (LiveRds == rdsPN && Live.rds != rdsPN && FMarkerProps) {
        Live.ParaProps().MarkerProps().Assign(*FMarkerProps);
        FMarkerProps.reset();
    }
    FSavedFieldCodes -= SaveList.back()->FieldCode().isEmpty() ? 0 : 1;
    FSpareStates.push_back(std::move(SaveList.back()));
    SaveList.pop_back();
    FSavedBytes -= FSavedSizes.back();
    FSavedSizes.pop_back();
    --cGroup;
    return rtf_ec_OK;
}

void TRDRTFReader::SetSavedFieldCode(TRDRTFReaderState& Saved, const QString& Code)
{
    FSavedFieldCodes += (Code.isEmpty() ? 0 : 1) - (Saved.FFieldCode.isEmpty() ? 0 : 1);
    Saved.FFieldCode = Code;
}

// ---- keywords ---------------------------------------------------------------------

// The common case: the whole control word and the byte after it lie in the buffer, so they are
// scanned there directly. Returns false, having taken nothing, when the word may go on past the
// buffer's end; the byte-by-byte road then reads it.
bool TRDRTFReader::ScanKeywordInBuffer(TRDRTFKeywordScan& Scan)
{
    const char* const Start = FInputData + InputStringIndex;
    const char* const End = FInputData + InputStringLength;
    const char* P = Start;
    if (UseLastChar || P == End || !IsLetter(static_cast<uint8_t>(*P)))
        return false;
    while (P < End && IsLetter(static_cast<uint8_t>(*P)))
        ++P;
    // Letters beyond the longest keyword are passed over, as on the other road.
    Scan.Length = static_cast<int>(std::min<std::ptrdiff_t>(P - Start, KMaxKeywordLength + 1));
    std::copy(Start, Start + Scan.Length, Scan.Word);
    bool Negative = false;
    if (P < End && *P == '-') {
        Negative = true;
        ++P;
    }
    int64_t Value = 0;
    int Digits = 0;
    while (P < End && IsDigit(static_cast<uint8_t>(*P))) {
        if (++Digits <= KMaxParamDigits)
            Value = Value * 10 + (*P - '0');
        ++P;
    }
    if (P == End)
        return false;
    Scan.HasParam = Digits > 0;
    const int64_t Limit = Negative ? int64_t(2147483648LL) : int64_t(2147483647LL);
    if (Digits > KMaxParamDigits || Value > Limit)
        Value = 0;
    Scan.Param = Negative ? -Value : Value;
    // The space that ends a control word belongs to it.
    if (*P == ' ')
        ++P;
    InputStringIndex += static_cast<int>(P - Start);
    LastChar = static_cast<uint8_t>(P[-1]);
    return true;
}

TRDRTFErrorCode TRDRTFReader::ParseKeyword()
{
    lParam = 0;
    TRDRTFKeywordScan Scan;
    if (ScanKeywordInBuffer(Scan)) {
        lParam = Scan.Param;
        return TranslateKeywordInGroup(std::string_view(Scan.Word, static_cast<size_t>(Scan.Length)), lParam,
                                       Scan.HasParam);
    }
    if (IsEndOfInput())
        return rtf_ec_EndOfFile;
    uint8_t Ch = GetByte();
    if (!IsLetter(Ch)) {
        const char Symbol = static_cast<char>(Ch);
        return TranslateKeyword(std::string_view(&Symbol, 1), 0, false);
    }

    // Letters beyond the longest keyword are read but not kept: such a word is
    // unknown, and its letters must not become text.
    char Word[KMaxKeywordLength + 1];
    int Length = 0;
    bool HaveCh = true;
    while (HaveCh && IsLetter(Ch)) {
        if (Length <= KMaxKeywordLength)
            Word[Length++] = static_cast<char>(Ch);
        HaveCh = !IsEndOfInput();
        if (HaveCh)
            Ch = GetByte();
    }
    bool Negative = false;
    if (HaveCh && Ch == '-') {
        Negative = true;
        HaveCh = !IsEndOfInput();
        if (HaveCh)
            Ch = GetByte();
    }
    bool HasParam = false;
    if (HaveCh && IsDigit(Ch)) {
        HasParam = true;
        int64_t Value = 0;
        int Digits = 0;
        while (HaveCh && IsDigit(Ch)) {
            if (++Digits <= KMaxParamDigits)
                Value = Value * 10 + (Ch - '0');
            HaveCh = !IsEndOfInput();
            if (HaveCh)
                Ch = GetByte();
        }
        const int64_t Limit = Negative ? int64_t(2147483648LL) : int64_t(2147483647LL);
        if (Digits > KMaxParamDigits || Value > Limit)
            Value = 0;
        lParam = Negative ? -Value : Value;
    }
    if (HaveCh && Ch != ' ')
        UngetByte();
    return TranslateKeywordInGroup(std::string_view(Word, static_cast<size_t>(Length)), lParam, HasParam);
}

TRDRTFErrorCode TRDRTFReader::TranslateKeywordInGroup(std::string_view Keyword, int64_t Param, bool HasParam)
{
    const bool InText = FRTFState->rds == rdsNorm;
    const TRDRTFErrorCode Code = TranslateKeyword(Keyword, Param, HasParam);
    if (InText && Code == rtf_ec_OK && FRTFState->rds != rdsNorm && FTextGroup == cGroup &&
        (!Text.isEmpty() || !TextW.isEmpty()))
        return FlushContinue();
    return Code;
}

// "{*" followed by a backslash: a "{\*" that lost its backslash, or text that starts with a star.
bool TRDRTFReader::TakesLostStar(uint8_t Ch)
{
    if (Ch != '*' || IsEndOfInput())
        return false;
    const uint8_t Next = GetByte();
    UngetByte();
    FLostStar = Next == '\\';
    return FLostStar;
}

// The group is ignorable when its word is one that "\*" makes the reader skip: an unknown word
// or a destination skipped by name. Otherwise the star was text.
TRDRTFErrorCode TRDRTFReader::ResolveLostStar(std::string_view Keyword, int Index)
{
    FLostStar = false;
    const bool Letters = !Keyword.empty() && IsLetter(static_cast<uint8_t>(Keyword.front()));
    const TRDRTFsymbol* Symbol = Index >= 0 ? &RDRTFSymbols()[static_cast<size_t>(Index)] : nullptr;
    if (Letters && (!Symbol || (Symbol->Kwd == rtf_kwd_Dest && Symbol->Idx == idestSkip))) {
        fSkipDestIfUnk = true;
        return rtf_ec_OK;
    }
    // The star stood just before the backslash.
    SetCharSource(FEscapeStart - 1, FEscapeStart, true);
    return ParseChar('*');
}

TRDRTFErrorCode TRDRTFReader::TranslateKeyword(std::string_view Keyword, int64_t Param, bool HasParam)
{
    const int Index = Keyword.size() > KMaxKeywordLength ? -1 : RDRTFFindKeyword(Keyword);
    // An escaped second half (\\, \{, \}, \~) completes its character; \' leaves it to the digits.
    if (Keyword != "'")
        FTrailPending = false;
    if (FLostStar)
        if (const TRDRTFErrorCode Code = ResolveLostStar(Keyword, Index); Code != rtf_ec_OK)
            return Code;
    bool TextMade = false;
    if (OnTranslateKeyword) {
        TRDAnsiString Inserted;
        bool DoDefault = true;
        const TRDAnsiString& Word = Index >= 0 ? KnownKeywordText(Index) : KeywordText(Keyword);
        TextMade = Index < 0;
        OnTranslateKeyword(this, Word, static_cast<int32_t>(Param), HasParam, Inserted, DoDefault);
        for (char Ch : std::as_const(Inserted)) {
            SetEscapeSource();
            const TRDRTFErrorCode Code = ParseChar(static_cast<uint8_t>(Ch));
            if (Code != rtf_ec_OK)
                return Code;
        }
        if (!DoDefault)
            return rtf_ec_OK;
    }
    if (Index < 0)
        return TranslateUnknownKeyword(Keyword, Param, HasParam, TextMade);

    const TRDRTFsymbol& Symbol = RDRTFSymbols()[static_cast<size_t>(Index)];
    if (Symbol.Kwd != rtf_kwd_Dest)
        fSkipDestIfUnk = false;
    switch (Symbol.Kwd) {
        case rtf_kwd_Char:
            if (SkipNext > 0) {
                ExtendFallbackPiece(ConsumedOffset());
                --SkipNext;
                return rtf_ec_OK;
            }
            SetEscapeSource();
            return ParseChar(static_cast<uint8_t>(Symbol.Idx));
        case rtf_kwd_WideChar:
            return TranslateWideChar(Symbol.DefValue, Symbol.Idx);
        case rtf_kwd_Dest: {
            TRDRTFErrorCode Code = rtf_ec_OK;
            if (!(FHTMLDeEncapsulation && fSkipDestIfUnk && Symbol.Idx != idestHTMLTag))
                Code = ChangeDest(static_cast<TRTFIDEST>(Symbol.Idx), 0);
            fSkipDestIfUnk = false;
            return Code;
        }
        case rtf_kwd_Prop: {
            const int32_t Value = Symbol.UseDef || !HasParam ? Symbol.DefValue : static_cast<int32_t>(Param);
            if (FRTFState->rds == rdsNorm &&
                (Symbol.AffectTo == rtf_af_CharProp || Symbol.AffectTo == rtf_af_BothProp)) {
                const TRDRTFErrorCode Code = FlushContinue();
                if (Code != rtf_ec_OK)
                    return Code;
            }
            if (FRTFState->rds == rdsPict)
                NotePictureFormatWord(static_cast<TRTFIPROP>(Symbol.Idx), Keyword, Param, HasParam);
            return ApplyPropChange(static_cast<TRTFIPROP>(Symbol.Idx), Value);
        }
        case rtf_kwd_Spec:
            return ParseSpecialKeyword(static_cast<TRTFIPFN>(Symbol.Idx));
    }
    return rtf_ec_BadTable;
}

// The keyword as the handlers take it, in one buffer the reader reuses, so that handing a word
// over allocates nothing (a handler that keeps a copy makes the next word go to a new buffer).
const TRDAnsiString& TRDRTFReader::KeywordText(std::string_view Keyword)
{
    FKeywordText.resize(static_cast<qsizetype>(Keyword.size()));
    std::copy(Keyword.begin(), Keyword.end(), FKeywordText.data());
    return FKeywordText;
}

TRDRTFErrorCode TRDRTFReader::TranslateUnknownKeyword(std::string_view Keyword, int64_t Param, bool HasParam,
                                                      bool TextMade)
{
    static const TRDAnsiString KNoWord;
    if (TRDRTFErrorCode Code; TranslateShapeKeyword(Keyword, Param, HasParam, Code))
        return Code;
    const TRTFrds Rds = FRTFState->rds;
    // A document in the Mac character set; an \ansicpg after it still names the code page.
    if (Keyword == "mac" && Rds == rdsNorm) {
        FCodePage = CP_MACCP;
        fSkipDestIfUnk = false;
        return rtf_ec_OK;
    }
    const bool Offered =
        Rds == rdsNorm || Rds == rdsFldInst || Rds == rdsFldTextFromResult || Rds == rdsHTMLTag;
    const TRDAnsiString& Word = !Offered ? KNoWord : TextMade ? FKeywordText : KeywordText(Keyword);
    if (Offered && FRTFState->CharProps().CanParseKeyword(Word)) {
        if (Rds == rdsNorm || Rds == rdsHTMLTag) {
            const TRDRTFErrorCode Code = FlushContinue();
            if (Code != rtf_ec_OK)
                return Code;
        }
        FRTFState->CharProps().ParseKeyword(Word, static_cast<int32_t>(Param), HasParam);
    } else if (Keyword == "do") {
        // An old-style drawing object: the document has no drawings, so the read
        // says so, unless it is the fallback of a shape that was kept.
        if (Rds != rdsSkip)
            NoteDroppedContent(rdrtfdcShape);
        FRTFState->rds = rdsSkip;
    } else if (Rds == rdsSkip && (Keyword == "shptxt" || Keyword == "dptxbx") && !InKeptShape()) {
        // The text of a text box in a shape's instructions, a shape group or an old drawing
        // object: the document cannot hold it.
        NoteDroppedContent(rdrtfdcObject);
    } else if (fSkipDestIfUnk || Keyword == "sp") {
        // {\*\word ...} with a word we do not know: the whole group is skipped,
        // in body text as anywhere else. So is a shape's property group, which may
        // stand in the shape without a \*.
        FRTFState->rds = rdsSkip;
    }
    fSkipDestIfUnk = false;
    return rtf_ec_OK;
}

TRDRTFErrorCode TRDRTFReader::TranslateWideChar(int32_t Unicode, int32_t AnsiFallback)
{
    if (SkipNext > 0) {
        ExtendFallbackPiece(ConsumedOffset());
        --SkipNext;
        return rtf_ec_OK;
    }
    SetEscapeSource();
    const TRTFrds Rds = FRTFState->rds;
    if (((Rds == rdsNorm || Rds == rdsHTMLTag) && OnNewUnicodeText) || Rds == rdsFldInst ||
        Rds == rdsFldTextFromResult)
        return ParseUnicodeChar(static_cast<char16_t>(Unicode));
    if (AnsiFallback == 0)
        return rtf_ec_OK;
    return ParseChar(static_cast<uint8_t>(AnsiFallback));
}

TRDRTFErrorCode TRDRTFReader::ParseSpecialKeyword(TRTFIPFN Action)
{
    if (Action == ipfnBin) {
        // Binary data is honoured even in skipped groups, so that its bytes are
        // skipped as data and never read as braces.
        if (lParam > 0 && FPicture && FRTFState->rds == rdsPict)
            CaptureBeforeBinaryData();
        if (lParam > 0) {
            FRTFState->ris = risBin;
            cbBin = lParam;
        }
        return rtf_ec_OK;
    }
    const TRTFrds Rds = FRTFState->rds;
    if (Rds == rdsSkip || Rds == rdsUpr)
        return rtf_ec_OK;
    switch (Action) {
        case ipfnHex:
            FRTFState->ris = risHex;
            FHexValue = 0;
            FHexDigits = 0;
            return rtf_ec_OK;
        case ipfnSkipDest:
            fSkipDestIfUnk = true;
            return rtf_ec_OK;
        default:
            return rtf_ec_BadTable;
    }
}
