/*
 * Runs one RTF read into a rich document and turns the parser's events into its items. Read
 * creates the parser. The run lambda then sets the insertion flags and calls SetupReader, which
 * resets the per-read state and, through AttachHandlers, connects the parser's callbacks to this
 * object and to its list and note builders. Text passes through InsertRun, CreateRunItem and
 * CreateTextItem to InsertItem. InsertItem adds list markers, flags, bookmarks and page breaks,
 * then sends the item to InsertFirstItem, InsertNextItem or InsertIntoSubData, which share
 * InsertPoint, CurrentRDData, FirstTime and the last marker and reference indexes. DoneReading
 * runs after every read.
 */
#include "rtf/read/builder/RDRTFReaderProperties.h"

#include "platform/richdoc/edit/CustomRichDoc.h"
#include "platform/richdoc/model/RDCodePages.h"
#include "platform/richdoc/model/RDItem.h"
#include "platform/richdoc/model/RDUtils.h"
#include "rtf/read/builder/RDRTFRunSource.h"
#include "rtf/read/parser/RDRTFReader.h"

#include <QIODevice>
#include <algorithm>
#include <exception>

namespace {

// Ends a read silently when the document refuses its first item; the read
// then reports False like every other failure.
class EReadAborted : public std::exception
{
public:
    // Read catches this like any other exception and reports it with the exception error code.
    // InsertFirstItem sets FFailedBecauseOfProtect before throwing it.
    const char* what() const noexcept override { return "Reading aborted"; }
};

bool FillsWholeLine(const TCustomRDData& Data, int ItemNo)
{
    // After an item that fills the whole line, the next item cannot continue that line, so callers
    // clear its SameAsPrev.
    return Data.GetItem(ItemNo)->GetBoolValue(rdbpFullWidth);
}

// A header or footer read with the main text must format by the same style
// templates, or its styles could not be matched to them.
void CheckHeaderFooterTemplates(const TCustomRDData& Main, const TCustomRDData& HF)
{
    // Mismatches throw ERichDocError, and Read turns that into a failed read. With templates in
    // use, both documents need a style, the same StyleTemplates object and the same insert mode.
    // In every case, the two UseStyleTemplates flags must agree.
    const TRDDataRootProperties* M = Main.GetRootProperties();
    const TRDDataRootProperties* H = HF.GetRootProperties();
    const TRDStyle* MainStyle = Main.GetRDStyle();
    const TRDStyle* HFStyle = HF.GetRDStyle();
    const QString Mismatch = QStringLiteral("Headers/footers and main document have mismatched values of "
                                            "UseStyleTemplates and/or StyleTemplateInsertMode");
    if (M->UseStyleTemplates) {
        if (!HFStyle || !MainStyle || &HFStyle->StyleTemplates != &MainStyle->StyleTemplates)
            throw ERichDocError(
                QStringLiteral("Headers/footers must use StyleTemplates of the main document"));
        if (H->StyleTemplateInsertMode != M->StyleTemplateInsertMode)
            throw ERichDocError(Mismatch);
    }
    if (H->UseStyleTemplates != M->UseStyleTemplates)
        throw ERichDocError(Mismatch);
}

enum class TRunDirection : uint8_t { Neutral, LeftToRight, RightToLeft };

// Right-to-left letters make complex-script text: word processors format them with the
// associated words (\ab, \afs, \af), whichever direction word is in force.
TRunDirection DirectionOf(QStringView Text)
{
    // The first right-to-left letter decides at once. Otherwise any left-to-right letter makes the
    // result left-to-right. Text with neither, such as "12 ", stays Neutral, while "12 ab" is
    // left-to-right.
    TRunDirection Result = TRunDirection::Neutral;
    for (const QChar C : Text) {
        const QChar::Direction D = C.direction();
        if (D == QChar::DirR || D == QChar::DirAL)
            return TRunDirection::RightToLeft;
        if (D == QChar::DirL)
            Result = TRunDirection::LeftToRight;
    }
    return Result;
}

bool HasHighBytes(const TRDAnsiString& Text)
{
    // Bytes of 0x80 and above depend on the code page; pure ASCII cannot hold right-to-left
    // letters, so CreateRunItem decodes only text that has such bytes.
    return std::any_of(Text.begin(), Text.end(), [](char Ch) { return static_cast<uint8_t>(Ch) >= 0x80; });
}

bool HasAsciiLetters(const TRDAnsiString& Text)
{
    return std::any_of(Text.begin(), Text.end(),
                       [](char Ch) { return (Ch >= 'A' && Ch <= 'Z') || (Ch >= 'a' && Ch <= 'z'); });
}

} // namespace

// The document hands its settings around as TPersistent; every one of them is made by
// RDCreateRTFReaderProperties, so the cast fails only when there are none.
TRDRTFReaderProperties* RTFReaderPropertiesOf(TCustomRDData& Data)
{
    // The result is null when the cast fails.
    return dynamic_cast<TRDRTFReaderProperties*>(Data.GetRTFProperties());
}

TRDRTFReaderProperties* RTFReaderPropertiesOf(TCustomRichDoc& Editor)
{
    return dynamic_cast<TRDRTFReaderProperties*>(Editor.RTFReadProperties());
}

TRDRTFReaderProperties::TRDRTFReaderProperties(TCustomRDData* ARDData) : RDData(ARDData) {}

TRDRTFReaderProperties::~TRDRTFReaderProperties() = default;

void TRDRTFReaderProperties::Assign(const TPersistent* Source)
{
    // Only the reading options are copied, never the state of a read in progress. A source of
    // another type goes to the base class.
    const auto* S = dynamic_cast<const TRDRTFReaderProperties*>(Source);
    if (!S) {
        TPersistent::Assign(Source);
        return;
    }
    FTextStyleMode = S->FTextStyleMode;
    FParaStyleMode = S->FParaStyleMode;
    FIgnorePictures = S->FIgnorePictures;
    FIgnoreNotes = S->FIgnoreNotes;
    FIgnoreFields = S->FIgnoreFields;
    FIgnoreSequences = S->FIgnoreSequences;
    FIgnoreTables = S->FIgnoreTables;
    FUseHypertextStyles = S->FUseHypertextStyles;
    FTextStyleNo = S->FTextStyleNo;
    FParaStyleNo = S->FParaStyleNo;
    FSkipHiddenText = S->FSkipHiddenText;
    FDeferPictureDecoding = S->FDeferPictureDecoding;
    FAutoHideTableGridLines = S->FAutoHideTableGridLines;
    FLineBreaksAsParagraphs = S->FLineBreaksAsParagraphs;
    FCanReuseNumberedLists = S->FCanReuseNumberedLists;
    FReadDocParameters = S->FReadDocParameters;
    FUseSingleCellPadding = S->FUseSingleCellPadding;
    FExtractMetafileBitmaps = S->FExtractMetafileBitmaps;
    FConvertHighlight = S->FConvertHighlight;
    FBasePathLinks = S->FBasePathLinks;
    FReadNoteNumberingType = S->FReadNoteNumberingType;
    FNumberAfterRead = S->FNumberAfterRead;
    FDefCharsetCodePage = S->FDefCharsetCodePage;
}

// The hook does nothing, so the parser's DoDefault and translation stand as it set them.
void TRDRTFReaderProperties::TranslateKeywordHook(TCustomRDMSWordReader*, const TRDAnsiString&, int32_t, bool,
                                                  TRDAnsiString&, bool&)
{}

std::unique_ptr<TRDRTFReader> TRDRTFReaderProperties::GetRDRTFReaderClass() const
{
    return std::make_unique<TRDRTFReader>();
}

void TRDRTFReaderProperties::SetTextStyleNo(int V)
{
    if (V < 0)
        throw ERichDocError(QStringLiteral("Value must not be negative"));
    Change(FTextStyleNo, V);
}

void TRDRTFReaderProperties::SetParaStyleNo(int V)
{
    if (V < 0)
        throw ERichDocError(QStringLiteral("Value must not be negative"));
    Change(FParaStyleNo, V);
}

TCustomRDData* TRDRTFReaderProperties::GetHFRDData(TRDRTFHeaderFooterType AHFType) const
{
    // The main text has no document of its own here. The result is also null before any document
    // is set.
    if (AHFType == rtf_hf_MainText || !RDData)
        return nullptr;
    return RDData->GetRootProperties()->GetHeaderFooter(HFTypeToFullHFType(AHFType));
}

void TRDRTFReaderProperties::SetHeader(TCustomRDData* Header, TRDHFType HeaderType)
{
    RDData->GetRootProperties()->SetHeader(Header, HeaderType);
}

void TRDRTFReaderProperties::SetFooter(TCustomRDData* Footer, TRDHFType FooterType)
{
    RDData->GetRootProperties()->SetFooter(Footer, FooterType);
}

// ------------------------------------------------------------------- reading

bool TRDRTFReaderProperties::ReadFromStream(QIODevice& AStream, TCustomRDData* ARDData, bool InsertMode,
                                            TRDLoadFormat DocFormat)
{
    // PrepareAppending runs inside the lambda because it ends in SetupReader, which needs the
    // RDData and Reader that Read has just set.
    return Read(ARDData, DocFormat, [&](TCustomRDMSWordReader& R) {
        PrepareAppending(ARDData, InsertMode, DocFormat);
        return R.ReadFromStream(&AStream);
    });
}

bool TRDRTFReaderProperties::ReadFromFile(const QString& AFileName, TCustomRDData* ARDData, bool InsertMode,
                                          TRDLoadFormat DocFormat)
{
    return Read(ARDData, DocFormat, [&](TCustomRDMSWordReader& R) {
        PrepareAppending(ARDData, InsertMode, DocFormat);
        return R.ReadFromFile(AFileName);
    });
}

// A read that appends after the document's items: into a document that has
// items, or a nested one, it counts as an insertion.
void TRDRTFReaderProperties::PrepareAppending(TCustomRDData* ARDData, bool InsertMode,
                                              TRDLoadFormat DocFormat)
{
    FDocFormat = DocFormat;
    EditFlag = false;
    // An empty root document read without InsertMode is filled afresh (InsertFlag false). A
    // document with items, or a nested one, counts as an insertion. InsertFlag2 keeps only the
    // caller's request.
    InsertFlag = InsertMode || !ARDData->IsEmpty() || !ARDData->Flags().Contains(rdflRoot);
    InsertFlag2 = InsertMode;
    InsertPoint = ARDData->ItemCount();
    SetupReader();
}

bool TRDRTFReaderProperties::InsertFromStreamEd(QIODevice& AStream, TCustomRDData* ARDData, int& AIndex,
                                                TRDLoadFormat DocFormat)
{
    const bool Result = Read(ARDData, DocFormat, [&](TCustomRDMSWordReader& R) {
        // Recorded here too, so that inserted items learn the format they came in.
        FDocFormat = DocFormat;
        EditFlag = true;
        InsertFlag = true;
        InsertFlag2 = true;
        // The index is clamped: AIndex 10 in a document of 4 items inserts at 4. AIndex then
        // receives Index, the last placed item, or -1 if none was placed.
        InsertPoint = std::clamp(AIndex, 0, ARDData->ItemCount());
        SetupReader();
        return R.ReadFromStream(&AStream);
    });
    AIndex = Index;
    return Result;
}

// Runs one read: makes the parser, lets Run set up and parse, cleans up in
// every case. No exception leaves this function.
bool TRDRTFReaderProperties::Read(TCustomRDData* ARDData, TRDLoadFormat DocFormat, const TRunReader& Run)
{
    // The reports of the last read are cleared first, so a failure early in the read reports
    // nothing from before.
    Index = -1;
    FDroppedContent = {};
    FTextNoteNumbering = {};
    try {
        if (!ARDData)
            throw ERichDocError(QStringLiteral("No document to read into"));
        RDData = ARDData;
        std::unique_ptr<TRDRTFReader> NewReader = CreateReader(DocFormat);
        if (!NewReader) {
            if (DocFormat == rdlfDocX)
                FDocXErrorCode = rddocxreAssertion;
            else
                FRTFErrorCode = rtf_ec_Assertion;
            return false;
        }
        Reader = NewReader.get();
        bool Result = false;
        std::exception_ptr Failure;
        // Failures are held back rather than left to propagate, so that DoneReading always runs.
        // The first failure is the one rethrown. The list styles are merged only after a
        // successful parse.
        try {
            Result = Run(*Reader);
            StoreErrorCode(*Reader);
            if (Result)
                FLists.MergeReadListStyles();
        } catch (...) {
            Failure = std::current_exception();
        }
        // The clean-up runs whatever happened above.
        try {
            DoneReading();
        } catch (...) {
            if (!Failure)
                Failure = std::current_exception();
        }
        // Reader is cleared before the parser it points to is destroyed.
        Reader = nullptr;
        NewReader.reset();
        if (Failure)
            std::rethrow_exception(Failure);
        const TRDDataRootProperties* Root = RDData->GetRootProperties();
        // Style templates are refreshed unless the source's templates were to be ignored. Source
        // pieces are completed only for a fresh fill.
        if (Root->UseStyleTemplates && Root->StyleTemplateInsertMode != rdstimIgnoreSourceStyleTemplates)
            RDData->DoStyleTemplatesChange();
        if (FRecordSourcePieces && !InsertFlag)
            RDCompleteSourcePieces(*RDData);
        return Result;
    } catch (...) {
        Reader = nullptr;
        if (DocFormat == rdlfDocX)
            FDocXErrorCode = rddocxreException;
        else
            FRTFErrorCode = rtf_ec_Exception;
        return false;
    }
}

std::unique_ptr<TRDRTFReader> TRDRTFReaderProperties::CreateReader(TRDLoadFormat DocFormat) const
{
    // Only RTF has a parser. Read turns a null parser into the assertion error code.
    if (DocFormat == rdlfRTF)
        return GetRDRTFReaderClass();
    // No DocX reader in this program; other formats have none either.
    return nullptr;
}

void TRDRTFReaderProperties::StoreErrorCode(TRDRTFReader& AReader)
{
    // The parser's error code and its report of dropped content become this read's report.
    FRTFErrorCode = AReader.ErrorCode();
    FDroppedContent = AReader.DroppedContent();
}

void TRDRTFReaderProperties::SetupReader()
{
    // FRDStyle is set first because later lines read it. With no spaces in a tab, the parser sends
    // tabs as separate text, which CreateRunItem turns into tab items. Every per-read index, flag
    // and pointer is reset here, so nothing carries over from the last read.
    FRDStyle = RDData->GetRDStyle();
    Reader->RDData = RDData;
    Reader->ProcessFinalPar = EditFlag;
    Reader->ConvertHighlight = static_cast<TRDRTFHighlightConvert>(FConvertHighlight);
    Reader->PixelsPerInch = FRDStyle->UnitsPixelsPerInch;
    Reader->ExtractMetafileBitmaps = FExtractMetafileBitmaps;
    Reader->DefCharsetCodePage = FDefCharsetCodePage;
    Reader->DefCodePage = RDData->GetDefaultCodePage();
    Reader->SkipHiddenText = FSkipHiddenText;
    Reader->DeferPictureDecoding = FDeferPictureDecoding;
    Reader->RecordSourcePieces = FRecordSourcePieces;
    Reader->BasePath = BasePath;
    HFType = rtf_hf_MainText;
    LastMarkerIndex = -1;
    FLists.StartReading();
    AttachHandlers(*Reader);
    SetupStyleSheet();
    LastNoteRefIndex = -1;
    LastNoteRefData = nullptr;
    NextNoteFormatString.clear();
    NoteCharTextStyleNo = -1;
    Reader->TabAsSeparateChar = FRDStyle->SpacesInTab == 0;
    PageBreak = false;
    PageBreakRDData = nullptr;
    NonFirstItemsAdded = 0;
    FirstTime = true;
    FFailedBecauseOfProtect = false;
    FFullReformat = false;
    CurrentRDData = RDData;
    CurrentRow = -1;
    CurrentCol = -1;
    FEmptyPara = -1;
    // Header and footer documents are replaced only by a read that fills the
    // document afresh; appending must keep them.
    if (!EditFlag)
        for (int Kind = rtf_hf_Header; Kind <= rtf_hf_FooterF; ++Kind)
            if (TCustomRDData* HF = GetHFRDData(static_cast<TRDRTFHeaderFooterType>(Kind))) {
                if (!InsertFlag)
                    HF->Clear();
                CheckHeaderFooterTemplates(*RDData, *HF);
            }
    FBookmarkName.clear();
    // The document's own note numbering comes at the end of the read.
    if (!FIgnoreNotes && !InsertFlag) {
        FRDStyle->FootnotePageReset = false;
        if (FReadNoteNumberingType) {
            FRDStyle->FootnoteNumbering = rdseqDecimal;
            FRDStyle->EndnoteNumbering = rdseqLowerRoman;
        }
    }
}

// Content whose handler is not attached is skipped by the parser (tables then
// arrive as plain paragraphs).
void TRDRTFReaderProperties::AttachHandlers(TRDRTFReader& AReader)
{
    // Every handler captures this object. The parser calls them only while Read holds it, and Read
    // clears Reader afterwards.
    AReader.OnNewText = [this](TCustomRDMSWordReader* S, const TRDAnsiString& T, TRDRTFPosition P) {
        DoNewText(S, T, P);
    };
    AReader.OnTranslateKeyword = [this](TCustomRDMSWordReader* S, const TRDAnsiString& K, int32_t Param,
                                        bool HasParam, TRDAnsiString& T, bool& DoDefault) {
        TranslateKeywordHook(S, K, Param, HasParam, T, DoDefault);
    };
    AReader.OnNewUnicodeText = [this](TCustomRDMSWordReader* S, const QString& T, TRDRTFPosition P) {
        DoNewUnicodeText(S, T, P);
    };
    AReader.OnRequiredPageBreak = [this](TCustomRDMSWordReader* S) { DoRequiredPageBreak(S); };
    AReader.OnEndParsing = [this](TCustomRDMSWordReader* S) { DoEndParsing(S); };
    // Without header documents the parser skips headers and footers and reports them dropped.
    if (!EditFlag && RDData->GetRootProperties()->HasHeaderOrFooter())
        AReader.OnHeaderFooter = [this](TCustomRDMSWordReader* S, TRDRTFHeaderFooterType T, bool Starting,
                                        bool& Supported) { DoHeaderFooter(S, T, Starting, Supported); };
    else
        AReader.OnHeaderFooter = nullptr;
    // Markers are made only where list styles may be added; elsewhere the
    // parser records the lists as not kept.
    if (FParaStyleMode == rdrsAddIfNeeded)
        AReader.OnUpdateMarker = [this](TCustomRDMSWordReader* S, TRDUpdateMarkerParts Parts) {
            FLists.DoUpdateMarker(S, Parts);
        };
    else
        AReader.OnUpdateMarker = nullptr;
    // Any table builder left from before is dropped, so tables begin fresh.
    FTableBuilder.reset();
    if (FIgnoreTables)
        AReader.OnTable = nullptr;
    else
        AReader.OnTable = [this](TCustomRDMSWordReader* S, TRDRTFTableEventKind K, bool Root,
                                 bool& Processed) { DoTable(S, K, Root, Processed); };
    // The picture handlers are cleared first, so ignoring pictures leaves none attached.
    AReader.OnNewPicture = nullptr;
    AReader.OnImportPicture = nullptr;
    if (!FIgnorePictures) {
        AReader.OnNewPicture = [this](TCustomRDMSWordReader* S, TRDRTFPicture* P,
                                      std::unique_ptr<TRDGraphicFM>& G, TRDRTFPosition Pos, const QString& F,
                                      bool& Inserted) { DoNewPicture(S, P, G, Pos, F, Inserted); };
        AReader.OnImportPicture = [this](TCustomRDMSWordReader* S, const QString& Location,
                                         std::unique_ptr<TRDGraphicFM>& G,
                                         bool& Invalid) { DoImportPicture(S, Location, G, Invalid); };
    }
    AttachFieldHandlers(AReader);
    FNotes.AttachNoteHandlers(AReader);
    if (RDData->GetRootEvents()->IsOnProgressAssigned())
        AReader.OnProgress = [this](TCustomRDMSWordReader* S, TRDRTFProgressStage Stage, uint8_t Percent) {
            DoReaderProgress(S, Stage, Percent);
        };
    else
        AReader.OnProgress = nullptr;
}

void TRDRTFReaderProperties::DoneReading()
{
    // The note stack and the list state go first; the table builder and the style sheet follow.
    FNotes.DoneReading();
    FLists.DoneReading();
    FTableBuilder.reset();
    DoneStyleSheet();
}

// ------------------------------------------------------------------- events

bool TRDRTFReaderProperties::CurrentTextIsHidden()
{
    // Hidden text is skipped only when the option asks for it.
    return FSkipHiddenText && Reader->CurCharProps().FHidden;
}

void TRDRTFReaderProperties::DoNewText(TCustomRDMSWordReader*, const TRDAnsiString& Text,
                                       TRDRTFPosition Position)
{
    // A new paragraph ends the link to the last marker. This happens before the hidden check, so a
    // hidden paragraph still ends it.
    if (Position == rtf_ts_NewPara)
        LastMarkerIndex = -1;
    if (CurrentTextIsHidden())
        return;
    // The paragraph mark that only carries a page break adds no paragraph.
    if (Text.isEmpty() && Position == rtf_ts_NewPara && Reader->CurParaProps().FPageBreakPara)
        return;
    // Nor does the mark that closes a table cell's last paragraph, unless that
    // paragraph is numbered: its marker is its content.
    if (Text.isEmpty() && Reader->EndingCell() && CurrentRDData != RDData && !CurrentRDData->IsEmpty() &&
        !FillsWholeLine(*CurrentRDData, CurrentRDData->ItemCount() - 1) &&
        !(Position == rtf_ts_NewPara && FLists.NumberedParagraph()))
        return;
    InsertRun(&Text, nullptr, Position);
}

void TRDRTFReaderProperties::DoNewUnicodeText(TCustomRDMSWordReader*, const QString& Text,
                                              TRDRTFPosition Position)
{
    if (Position == rtf_ts_NewPara)
        LastMarkerIndex = -1;
    if (CurrentTextIsHidden())
        return;
    InsertRun(nullptr, &Text, Position);
}

// Both kinds of text go in alike: a line break may stand for a paragraph end.
void TRDRTFReaderProperties::InsertRun(const TRDAnsiString* AnsiText, const QString* WideText,
                                       TRDRTFPosition Position)
{
    if (FLineBreaksAsParagraphs && Position == rtf_ts_NewLine)
        Position = rtf_ts_NewPara;
    QString ItemText;
    std::unique_ptr<TCustomRDItemInfo> Item = CreateRunItem(AnsiText, WideText, Position, ItemText);
    InsertItem(ItemText, std::move(Item), Position);
}

std::unique_ptr<TCustomRDItemInfo> TRDRTFReaderProperties::CreateRunItem(const TRDAnsiString* AnsiText,
                                                                         const QString* WideText,
                                                                         TRDRTFPosition Position,
                                                                         QString& Text)
{
    // An explicit right-to-left character property wins. Unicode text is judged by its characters.
    // ANSI text is decoded by the current code page, and judged, only if it has high bytes and a
    // font table exists. ANSI text without letters in a right-to-left paragraph is neutral.
    // Anything else is left-to-right. For example, "12 " in a right-to-left paragraph is neutral,
    // and so gets complex-script formatting.
    const int ParaNo = GetItemParaNo(Position);
    QString SymbolFontName;
    TRDRTFCharProperties& CP = Reader->CurCharProps();
    const bool SavedCS = CP.FIsCS;
    // Spaces and digits between right-to-left words go with them in a right-to-left paragraph.
    const bool RtlPara = Reader->CurParaProps().FBiDiMode == rtf_bidi_RTL;
    TRunDirection Direction = TRunDirection::LeftToRight;
    if (CP.FBiDiMode == rtf_bidi_RTL)
        Direction = TRunDirection::RightToLeft;
    else if (WideText)
        Direction = DirectionOf(*WideText);
    else if (AnsiText && HasHighBytes(*AnsiText) && Reader->FontTable().Count() > 0)
        Direction = DirectionOf(RDAnsiToUnicode(Reader->GetCurrentCodePage(), *AnsiText));
    else if (AnsiText && RtlPara && !HasAsciiLetters(*AnsiText))
        Direction = TRunDirection::Neutral;
    CP.FIsCS = Direction == TRunDirection::RightToLeft || (Direction == TRunDirection::Neutral && RtlPara);
    const int StyleNo = GetCurrentTextStyleNo(false, ParaNo, SymbolFontName);
    // FIsCS is set only for the style lookup and then restored, so the parser's character state is
    // unchanged.
    CP.FIsCS = SavedCS;
    if (CP.HasUnkeptEffect())
        Reader->NoteDroppedContent(rdrtfdcFormatting);
    // With no spaces in a tab, a lone tab becomes a tab item with empty text. Its source piece is
    // copied only when the parser gave exactly one piece with a known start.
    const bool LoneTab = AnsiText ? *AnsiText == "\t" : *WideText == QStringLiteral("\t");
    if (FRDStyle->SpacesInTab == 0 && LoneTab) {
        std::unique_ptr<TRDTabItemInfo> Tab = RDItemFactory().CreateTabItem(CurrentRDData);
        Tab->StyleNo = rdsoTab;
        Tab->SetAssociatedTextStyleNo(StyleNo);
        Tab->ParaNo = ParaNo;
        Text.clear();
        if (FRecordSourcePieces) {
            const TRDRTFRunPieces& Run = Reader->RunPieces();
            TRDSourcePieces Pieces = RDPiecesWithoutSource(1, StyleNo);
            if (Run.size() == 1 && Run.front().SrcStart >= 0) {
                Pieces.front().SrcStart = Run.front().SrcStart;
                Pieces.front().SrcEnd = Run.front().SrcEnd;
                Pieces.front().OneToOne = Run.front().Raw;
            }
            Tab->SourcePieces = std::make_unique<TRDSourcePieces>(std::move(Pieces));
        }
        return Tab;
    }
    // These static empty strings give the references passed below something to bind to when one
    // kind of text is absent.
    static const TRDAnsiString KNoAnsi;
    static const QString KNoWide;
    return CreateTextItem(AnsiText ? *AnsiText : KNoAnsi, WideText ? *WideText : KNoWide, StyleNo, ParaNo,
                          WideText != nullptr, Text, SymbolFontName,
                          FRecordSourcePieces ? &Reader->RunPieces() : nullptr);
}

std::unique_ptr<TCustomRDItemInfo>
TRDRTFReaderProperties::CreateTextItem(const TRDAnsiString& AnsiText, const QString& WideText, int StyleNo,
                                       int ParaNo, bool IsUnicode, QString& Text,
                                       const QString& SymbolFontName, const TRDRTFRunPieces* Run)
{
    std::unique_ptr<TCustomRDItemInfo> Item = RDItemFactory().CreateTextItem(CurrentRDData);
    Item->BeforeLoading(FDocFormat);
    // KRDSymbolCodePage is left in CodePage for Unicode and symbol-font text; only plain ANSI gets
    // the current font's code page, or 0 without a font table.
    TRDCodePage CodePage = KRDSymbolCodePage;
    if (IsUnicode) {
        Text = SymbolFontName.isEmpty() ? WideText : RDSymbolFontTextToUnicode(WideText, SymbolFontName);
    } else if (!SymbolFontName.isEmpty()) {
        Text = RDSymbolFontAnsiToUnicode(AnsiText, SymbolFontName);
    } else {
        CodePage = Reader->FontTable().Count() > 0 ? Reader->GetCurrentCodePage() : 0;
        Text = RDAnsiToUnicode(CodePage, AnsiText);
    }
    // The decoded text is saved before tabs and hyperlink handling change it, so the source pieces
    // can map the decoded text onto the final text.
    const QString Decoded = Run ? Text : QString();
    if (FRDStyle->SpacesInTab > 0)
        Text = CurrentRDData->ReplaceTabs(Text);
    ApplyHyperlink(*Item, StyleNo, Text);
    ApplyMergeField(*Item, StyleNo, Text);
    Item->StyleNo = StyleNo;
    Item->ParaNo = ParaNo;
    if (Run)
        Item->SourcePieces = std::make_unique<TRDSourcePieces>(
            RDRTFRunSourcePieces(*Run, IsUnicode ? nullptr : &AnsiText, Decoded, CodePage, Text, StyleNo));
    return Item;
}

void TRDRTFReaderProperties::DoRequiredPageBreak(TCustomRDMSWordReader*)
{
    // The break is tied to the current document, so InsertItem applies it only to the next item
    // placed in that same document.
    PageBreakRDData = CurrentRDData;
    PageBreak = true;
}

void TRDRTFReaderProperties::DoReaderProgress(TCustomRDMSWordReader*, TRDRTFProgressStage Stage,
                                              uint8_t PercentDone)
{
    // The stage is used as an index, so this table must follow the order of the parser's stages.
    static constexpr TRDProgressStage KStages[] = {rdpstgStarting, rdpstgRunning, rdpstgEnding};
    RDData->GetRootEvents()->Progress(rdloRTFRead, KStages[Stage], PercentDone);
}

// ----------------------------------------------------------- placing items

int TRDRTFReaderProperties::GetItemParaNo(TRDRTFPosition Position)
{
    // A new paragraph takes the current paragraph style. A continued paragraph takes the paragraph
    // of the item before the insertion point in the main document, or of the last item in a nested
    // document. When there is none (for example, InsertPoint 0), the result is 0.
    if (Position == rtf_ts_NewPara)
        return GetCurrentParaStyleNo();
    if (CurrentRDData == RDData) {
        if (InsertPoint == 0 || InsertPoint > RDData->ItemCount())
            return 0;
        return RDData->GetItemPara(InsertPoint - 1);
    }
    if (CurrentRDData->IsEmpty())
        return 0;
    return CurrentRDData->GetItemPara(CurrentRDData->ItemCount() - 1);
}

void TRDRTFReaderProperties::InsertItem(QString& Text, std::unique_ptr<TCustomRDItemInfo> Item,
                                        TRDRTFPosition Position)
{
    // A numbered paragraph begins with its marker. A table never does: the list
    // properties it meets belong to the paragraph after it. Nor do items moved out of a row
    // that never ended: they bring their markers with them, and the list properties in force
    // are those of wherever the move happens.
    if (Position == rtf_ts_NewPara && Item->StyleNo != rdsoListMarker && Item->StyleNo != rdsoTable &&
        !IgnoreLists && FLists.CreateParagraphMarker(Item->ParaNo))
        Position = rtf_ts_ContinuePara;
    // A continued paragraph joins the previous item. A line break that is not converted, or any
    // break where new paragraphs are not allowed, becomes a line break inside the paragraph.
    if (Position == rtf_ts_ContinuePara)
        Item->SetSameAsPrev(true);
    else if ((Position == rtf_ts_NewLine && !FLineBreaksAsParagraphs) || !AllowNewPara)
        Item->SetBR(true);
    // Non-text items take hidden and protected from the current character properties; tables do
    // not.
    if (auto* NonText = dynamic_cast<TRDNonTextItemInfo*>(Item.get());
        NonText && Item->StyleNo != rdsoTable) {
        const TRDRTFCharProperties& CP = Reader->CurCharProps();
        if (CP.FHidden)
            NonText->Hidden = true;
        if (CP.FIsProtected)
            NonText->DeleteProtect = true;
    }
    NoteUnlinkedItem(*Item);
    // A pending bookmark goes on the next item placed and is then cleared. Its ItemNo is the main
    // document's insertion point, which InsertIntoSubData corrects through UpdateCPPos for nested
    // documents.
    if (!FBookmarkName.isEmpty()) {
        Item->SetCheckpoint(FBookmarkName)->ItemNo = InsertPoint;
        FBookmarkName.clear();
    }
    if (PageBreak && PageBreakRDData == CurrentRDData) {
        Item->SetPageBreakBefore(true);
        PageBreak = false;
        PageBreakRDData = nullptr;
    }
    // A paragraph of the text that starts a page (\pagebb) keeps it as a page break before it;
    // the first paragraph has nothing to break from, a cell's goes to its row.
    if (!Item->SameAsPrev() && !Item->BR() && Item->StyleNo != rdsoTable && CurrentRDData == RDData &&
        InsertPoint > 0 && Reader->CurParaProps().FPageBreakBefore)
        Item->SetPageBreakBefore(true);
    if (CurrentRDData != RDData)
        InsertIntoSubData(Text, std::move(Item));
    else if (FirstTime)
        InsertFirstItem(Text, std::move(Item));
    else
        InsertNextItem(Text, std::move(Item));
}

void TRDRTFReaderProperties::InsertFirstItem(QString& Text, std::unique_ptr<TCustomRDItemInfo> Item)
{
    FirstTime = false;
    // In a fresh read, an item at the start, or after a full-width item, cannot continue a line.
    if (!EditFlag && (InsertPoint == 0 || FillsWholeLine(*RDData, InsertPoint - 1)))
        Item->SetSameAsPrev(false);
    const bool IsMarker = Item->StyleNo == rdsoListMarker;
    const bool IsNoteRef = Item->StyleNo == rdsoNoteReference;
    int NewListNo = -1;
    TCustomRDItemInfo* Placed = nullptr;
    // A refused first item marks the read as failed by protection and ends it through the
    // exception, which Read catches.
    if (!RDData->InsertFirstRDFItem(InsertPoint, Text, std::move(Item), EditFlag, FFullReformat, NewListNo,
                                    Placed)) {
        FFailedBecauseOfProtect = true;
        throw EReadAborted();
    }
    if (!Placed) {
        // The text joined the paragraph at the insertion point: the next item is
        // the first again.
        FirstTime = true;
        return;
    }
    // Index and the marker and reference indexes record the position the item took; each later
    // item in the main document moves InsertPoint by one.
    Placed->AfterLoading(FDocFormat);
    if (!EditFlag && Placed->Checkpoint)
        RDData->UpdateCPPos(Placed->Checkpoint.get(), InsertPoint);
    ++InsertPoint;
    Index = InsertPoint - 1;
    if (IsMarker)
        LastMarkerIndex = Index;
    LastNoteRefIndex = IsNoteRef ? Index : -1;
    LastNoteRefData = RDData;
}

void TRDRTFReaderProperties::InsertNextItem(QString& Text, std::unique_ptr<TCustomRDItemInfo> Item)
{
    // Text joined to the previous item moves neither InsertPoint nor the recorded indexes.
    // Otherwise, for example, an item placed at InsertPoint 7 records 7 as a marker or reference,
    // and InsertPoint becomes 8.
    if (InsertPoint == 0 || FillsWholeLine(*RDData, InsertPoint - 1))
        Item->SetSameAsPrev(false);
    if (CanJoinPrevious(*Item)) {
        RDData->AppendItemText(InsertPoint - 1, Text, Item->SourcePieces.get());
        return;
    }
    const int StyleNo = Item->StyleNo;
    TCustomRDItemInfo* Placed = RDData->InsertItem(InsertPoint, Text, std::move(Item));
    if (!EditFlag && Placed->Checkpoint)
        RDData->UpdateCPPos(Placed->Checkpoint.get(), InsertPoint);
    Placed->AfterLoading(FDocFormat);
    LastNoteRefIndex = StyleNo == rdsoNoteReference ? InsertPoint : -1;
    LastNoteRefData = RDData;
    if (StyleNo == rdsoListMarker)
        LastMarkerIndex = InsertPoint;
    ++InsertPoint;
    ++NonFirstItemsAdded;
}

// Text continuing the paragraph in the same style and tag joins the item
// before it, unless it carries a bookmark or a page break that would be lost.
bool TRDRTFReaderProperties::CanJoinPrevious(const TCustomRDItemInfo& Item) const
{
    // Joining needs an earlier item and text that continues the paragraph. Both items must also
    // have the same style and tag.
    if (InsertPoint <= 0 || !Item.SameAsPrev() || !Item.IsText())
        return false;
    if (Item.Checkpoint || Item.PageBreakBefore())
        return false;
    const TCustomRDItemInfo* Prev = RDData->GetItem(InsertPoint - 1);
    return Prev->StyleNo == Item.StyleNo && Prev->Tag == Item.Tag;
}

void TRDRTFReaderProperties::InsertIntoSubData(QString& Text, std::unique_ptr<TCustomRDItemInfo> Item)
{
    TCustomRDData* Sub = CurrentRDData;
    // Nested documents always take the item at their end. AfterLoading runs there only during a
    // header or footer read, or for a note's document.
    if (Sub->IsEmpty() || FillsWholeLine(*Sub, Sub->ItemCount() - 1))
        Item->SetSameAsPrev(false);
    const int StyleNo = Item->StyleNo;
    const int ItemNo = Sub->ItemCount();
    TCustomRDItemInfo* Placed = Sub->InsertItem(ItemNo, Text, std::move(Item));
    if (Placed->Checkpoint)
        Sub->UpdateCPPos(Placed->Checkpoint.get(), ItemNo);
    if (HFType != rtf_hf_MainText || dynamic_cast<TRDNoteData*>(Sub))
        Placed->AfterLoading(FDocFormat);
    LastNoteRefIndex = StyleNo == rdsoNoteReference ? ItemNo : -1;
    LastNoteRefData = Sub;
    if (StyleNo == rdsoListMarker)
        LastMarkerIndex = ItemNo;
}
