// The RTF parser: reads a byte stream group by group and hands the document to
// its owner through events. It knows nothing of documents itself; the builder
// listens to the events and makes items and styles.
//
// The parser's files (rtf/read/parser): RDRTFReader.cpp (construction, byte reader, parse loop,
// keyword dispatch), RDRTFReaderPropDispatch.cpp (what each property word changes),
// RDRTFReaderDest/Text/Fields/Lists/Pictures/Tables.cpp (destinations, characters and the words
// of each kind), RDRTFControlWords (the keyword table), and the value classes it fills:
// RDRTFProperties, RDRTFListProperties, RDRTFStyleSheet, RDRTFPicture, RDRTFFieldCodes, RDRTFTypes.
#pragma once

#include "platform/richdoc/model/RDGraphic.h"
#include "rtf/read/parser/RDRTFListProperties.h"
#include "rtf/read/parser/RDRTFPicture.h"
#include "rtf/read/parser/RDRTFProperties.h"
#include "rtf/read/parser/RDRTFStyleSheet.h"
#include "rtf/read/parser/RDRTFTextBox.h"
#include "rtf/read/parser/RDRTFTypes.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class QIODevice;
class TCustomRDData;
class TCustomRDMSWordReader;

using TRDGraphic = TRDGraphicFM;

// Events. Every handler receives the reader as Sender first; a handler answers
// through the arguments passed by reference.
using TRDRTFNotifyEvent = std::function<void(TCustomRDMSWordReader* Sender)>;
using TRDRTFNewTextEvent =
    std::function<void(TCustomRDMSWordReader* Sender, const TRDAnsiString& Text, TRDRTFPosition Position)>;
using TRDRTFNewUnicodeTextEvent =
    std::function<void(TCustomRDMSWordReader* Sender, const QString& Text, TRDRTFPosition Position)>;
using TRDRTFTranslateKeywordEvent =
    std::function<void(TCustomRDMSWordReader* Sender, const TRDAnsiString& Keyword, int32_t Param,
                       bool HasParam, TRDAnsiString& Text, bool& DoDefault)>;
// A handler that keeps the picture moves it out of Graphic.
using TRDRTFNewPictureEvent = std::function<void(
    TCustomRDMSWordReader* Sender, TRDRTFPicture* RTFPicture, std::unique_ptr<TRDGraphic>& Graphic,
    TRDRTFPosition Position, const QString& FileName, bool& Inserted)>;
using TRDRTFImportPictureEvent = std::function<void(TCustomRDMSWordReader* Sender, const QString& Location,
                                                    std::unique_ptr<TRDGraphic>& Graphic, bool& Invalid)>;
using TRDRTFNewObjectEvent = std::function<void(TCustomRDMSWordReader* Sender, TRDRTFObject* RTFObject,
                                                TRDRTFPosition Position, bool& Inserted)>;
using TRDRTFFieldEvent =
    std::function<void(TCustomRDMSWordReader* Sender, const QString& FieldCode, const QString& FieldResult,
                       TRDRTFPosition& Position, bool FistTime, TRDRTFFieldResultMode& ResultMode)>;
using TRDRTFNewSeqEvent =
    std::function<void(TCustomRDMSWordReader* Sender, TRDRTFPosition Position, const QString& SeqName,
                       TRDRTFSeqType NumberingType, bool Reset, int32_t StartFrom)>;
using TRDRTFNewPageNumberEvent = std::function<void(TCustomRDMSWordReader* Sender, TRDRTFPosition Position,
                                                    TRDRTFPageNumberType NumberingType)>;
using TRDRTFBookmarkStartEvent =
    std::function<void(TCustomRDMSWordReader* Sender, const QString& BookmarkName)>;
using TRDRTFNoteEvent =
    std::function<void(TCustomRDMSWordReader* Sender, TRDRTFNoteEventType What, TRDRTFPosition Position)>;
using TRDRTFTextBoxEvent =
    std::function<void(TCustomRDMSWordReader* Sender, TRDTextBoxEventType What, TRDRTFPosition Position,
                       const TRDRTFTextBox& TextBoxProperties)>;
using TRDRTFHeaderFooterEvent = std::function<void(
    TCustomRDMSWordReader* Sender, TRDRTFHeaderFooterType HFType, bool Starting, bool& Supported)>;
using TRDRTFTableEvent = std::function<void(TCustomRDMSWordReader* Sender, TRDRTFTableEventKind WhatHappens,
                                            bool ForRootTable, bool& Processed)>;
using TRDRTFUpdateMarkerEvent =
    std::function<void(TCustomRDMSWordReader* Sender, TRDUpdateMarkerParts CanUpdateParts)>;
using TRDRTFAttachmentPositionEvent =
    std::function<void(TCustomRDMSWordReader* Sender, QString& TextToInsert)>;
using TRDRTFProgressEvent =
    std::function<void(TCustomRDMSWordReader* Sender, TRDRTFProgressStage Stage, uint8_t PercentDone)>;
using TRDRTFNoteTextEvent = std::function<void(TCustomRDMSWordReader* Sender, const QString& Text)>;
using TRDRTFNewHorizontalLineEvent =
    std::function<void(TCustomRDMSWordReader* Sender, TAlphaColor Color, bool ThreeD, int32_t WidthEMU)>;

// The formatting and destination state of one RTF group. An opening brace
// pushes a copy, a closing brace restores the enclosing one.
class TRDRTFReaderState
{
public:
    TRDRTFReaderState();
    ~TRDRTFReaderState();
    TRDRTFReaderState(const TRDRTFReaderState&) = delete;
    TRDRTFReaderState& operator=(const TRDRTFReaderState&) = delete;

    // Back to the defaults; rds and ris keep their values.
    void Reset();
    void Assign(const TRDRTFReaderState& Source);
    // About what a saved copy of the state takes in memory, its tabs and cells included.
    size_t SavedBytes() const;

    TRDRTFCharProperties& CharProps() { return FCharProps; }
    const TRDRTFCharProperties& CharProps() const { return FCharProps; }
    TRDRTFParaProperties& ParaProps() { return FParaProps; }
    const TRDRTFParaProperties& ParaProps() const { return FParaProps; }
    TRDRTFSectionProperties& SectProps() { return FSectProps; }
    // Created on first use.
    TRDRTFRowProperties& RowProps();
    bool HasRowProps() const { return FRowProps != nullptr; }
    const QString& FieldCode() const { return FFieldCode; }

    uint32_t FDefLanguage = 0;
    TRDRTFCharProperties FCharProps;
    std::unique_ptr<TRDRTFCharProperties> FFieldTextCharProps;
    TRDRTFParaProperties FParaProps;
    TRDRTFSectionProperties FSectProps;
    std::unique_ptr<TRDRTFRowProperties> FRowProps;
    bool FInNote = false;
    // Inside a drawing shape's group, and inside the text of a text box.
    bool FInShape = false;
    bool FInTextBox = false;
    TRDRTFCurrentBorderType FCurrentBorderType = rtf_bt_Para;
    TRTFrds rds = rdsNorm;
    TRTFris ris = risNorm;
    QString FFieldCode;
    QString FBmkStartName;
    bool FFieldPictureIncluded = false;
    bool FFieldInserted = false;
    bool FFieldNeedCollectText = false;
    std::unique_ptr<TRDGraphic> FInvalidFieldPicture;
    int32_t DefFontNumber = 0;
    int64_t DefFontIndex = -1;
    TRDRTFHeaderFooterType FHFType = rtf_hf_MainText;
    bool FNoHTMLOutput = false;
};

// What every reader of word-processor formats shares: the current formatting,
// the style sheet, the list tables, the document properties, the settings the
// builder passes in, and the events.
class TCustomRDMSWordReader
{
public:
    TCustomRDMSWordReader();
    virtual ~TCustomRDMSWordReader();
    TCustomRDMSWordReader(const TCustomRDMSWordReader&) = delete;
    TCustomRDMSWordReader& operator=(const TCustomRDMSWordReader&) = delete;

    virtual TRDRTFCharProperties& CurCharProps() = 0;
    virtual TRDRTFParaProperties& CurParaProps() = 0;
    virtual TRDRTFRowProperties& CurRowProps() = 0;
    virtual TRDRTFSectionProperties& CurSectProps() = 0;
    virtual std::unique_ptr<TRDRTFStyleSheet> CreateStyleSheet();
    virtual void Clear();
    virtual bool ReadFromStream(QIODevice* AStream) = 0;
    virtual bool ReadFromFile(const QString& AFileName) = 0;
    virtual bool IsMarkerValid(const TRDRTFMarkerProperties& Marker);
    virtual QString GetMarkerFontName(const TRDRTFCustomMarkerProperties& Marker) = 0;
    virtual TRDFontCharset GetMarkerCharset(const TRDRTFCustomMarkerProperties& Marker) = 0;
    virtual void GetFontFromCharProps(const TRDRTFCharProperties& ACharProps, QString& FontName,
                                      TRDFontCharset& Charset);
    virtual QString GetCurFieldCode() = 0;

    // Gives every override that replaces the formatting of some levels a list
    // of its own (a copy of the overridden list with those levels replaced), so
    // that each list style the builder makes has one definition.
    void CreateListsFromOverrides();
    bool GetWidowOrphanControl(const TRDRTFParaProperties& ParaProps) const;
    bool GetCurrentWidowOrphanControl() { return GetWidowOrphanControl(CurParaProps()); }
    void GetCurFont(QString& FontName, TRDFontCharset& Charset)
    {
        GetFontFromCharProps(CurCharProps(), FontName, Charset);
    }

    TRDRTFStyleSheet& StyleSheet() { return *FStyleSheet; }
    TRDRTFListTable97& ListTable() { return FListTable; }
    TRDRTFListOverrideTable97& ListOverrideTable() { return FListOverrideTable; }
    TRDRTFDocProperties& DocProps() { return FDocProps; }
    bool WidowOrphanControl() const { return FWidowOrphanControl; }
    bool EndingCell() const { return FEndingCell; }

    // Settings.
    bool SkipHiddenText = false;
    QString BasePath;
    bool TabAsSeparateChar = false;
    // Pictures are kept undecoded with their size, for the caller to decode elsewhere.
    bool DeferPictureDecoding = false;
    // The document the builder fills; the parser only carries it.
    TCustomRDData* RDData = nullptr;

    // Events.
    TRDRTFNotifyEvent OnStyleSheet;
    TRDRTFNewUnicodeTextEvent OnNewUnicodeText;
    TRDRTFNewPictureEvent OnNewPicture;
    TRDRTFImportPictureEvent OnImportPicture;
    TRDRTFNewObjectEvent OnNewObject;
    TRDRTFFieldEvent OnField;
    TRDRTFNewSeqEvent OnNewSeq;
    TRDRTFNewPageNumberEvent OnNewPageNumber;
    TRDRTFNewPageNumberEvent OnNewPageCount;
    TRDRTFBookmarkStartEvent OnBookmarkStart;
    TRDRTFNoteEvent OnNote;
    TRDRTFTextBoxEvent OnTextBox;
    TRDRTFHeaderFooterEvent OnHeaderFooter;
    TRDRTFNotifyEvent OnRequiredPageBreak;
    TRDRTFTableEvent OnTable;
    TRDRTFUpdateMarkerEvent OnUpdateMarker;
    TRDRTFAttachmentPositionEvent OnAttachmentPosition;
    TRDRTFProgressEvent OnProgress;
    TRDRTFNotifyEvent OnEndParsing;
    // Raised only by readers of other formats.
    TRDRTFNoteTextEvent OnNoteText;
    TRDRTFNewHorizontalLineEvent OnNewHorizontalLine;

protected:
    std::unique_ptr<TRDRTFStyleSheet> FStyleSheet;
    TRDRTFListTable97 FListTable;
    TRDRTFListOverrideTable97 FListOverrideTable;
    TRDRTFDocProperties FDocProps;
    bool FWidowOrphanControl = false;
    bool FEndingCell = false;
};

// Kinds of content that a read met but could not keep in the document. A
// document read with any of them is not a faithful copy of its source and must
// not be written back over it.
enum TRDRTFDroppedContent : uint8_t {
    rdrtfdcTable,
    rdrtfdcList,
    rdrtfdcPicture,
    rdrtfdcObject,
    rdrtfdcField,
    rdrtfdcNote,
    rdrtfdcHeaderFooter,
    // A drawing shape other than a text box (its fallback result is read).
    rdrtfdcShape,
    // A character effect the document has no place for (outline, shadow, emboss, engrave,
    // word and wave underlines).
    rdrtfdcFormatting,
};
using TRDRTFDroppedContents = TRDSet<TRDRTFDroppedContent>;

// A piece of the input kept byte for byte as it is read, across refills of the buffer. Bytes
// passed over while it is paused (a picture's data) are not kept.
struct TRDRTFSourceCapture
{
    bool Active = false;
    bool Paused = false;
    // Something could not be kept (more than a capture may hold, or picture data that cannot be
    // told from the words around it): what was kept is incomplete.
    bool Lost = false;
    // The buffer index of the first byte not yet kept.
    int From = 0;
    qsizetype Limit = 0;
    QByteArray Bytes;
};

// Where a stretch of the text not yet delivered came from: Count characters of Text (or of
// TextW) from Start, read from the input's bytes SrcStart..SrcEnd (offsets from the start of the
// read; SrcStart -1 when they have none). A raw piece is plain bytes, one a character, in order;
// any other is one escape (or the few that make one character) that stands whole.
struct TRDRTFRunPiece
{
    int Start = 0;
    int Count = 0;
    qint64 SrcStart = -1;
    qint64 SrcEnd = -1;
    bool Raw = false;
};
using TRDRTFRunPieces = std::vector<TRDRTFRunPiece>;

// What one read builds up as it goes: the parse loop's counters, the text not yet delivered
// and the destinations open. Clear starts every read from a fresh one.
struct TRDRTFParseState
{
    TRDRTFErrorCode FErrorCode = rtf_ec_OK;
    TRDRTFDroppedContents FDroppedContent;

    // Input.
    uint8_t LastChar = 0;
    bool UseLastChar = false;
    TRDAnsiString FKeywordText;

    // Parse loop.
    int32_t cGroup = 0;
    // Text or words came before any group: the text has no outermost group.
    bool FTextWithoutBraces = false;
    int64_t cbBin = 0;
    int64_t lParam = 0;
    int32_t SkipNext = 0;
    // The byte read last opened a double-byte character: the next byte is its second half,
    // even a brace or a backslash.
    bool FTrailPending = false;
    bool fSkipDestIfUnk = false;
    // A group has just opened, and it opened with a "*" whose backslash was lost: whether the
    // group is an ignorable one depends on the word that follows.
    bool FGroupJustOpened = false;
    bool FLostStar = false;
    // The character being parsed is the byte just before the reader's place in its buffer, not
    // one an escape or a fallback made.
    bool FPlainByteRead = false;
    uint8_t FHexValue = 0;
    int FHexDigits = 0;
    uint8_t PicHexVal = 0;
    bool PicHexStrt = true;
    // Pixels of the pictures read so far, against the document's budget.
    qint64 FPicturePixels = 0;
    TRDRTFPosition Position = rtf_ts_NewPara;
    int32_t CurrentNestingLevel = 0;

    // Text.
    TRDAnsiString Text;
    QString TextW;
    TRDAnsiString FTmpString;
    // 8-bit text of a field instruction not yet converted: it is converted in
    // runs, since a double-byte character must not be split.
    TRDAnsiString FPendingAnsi;
    QString FFieldResultText;
    TRDFontCharset FFieldCharset = DEFAULT_CHARSET;
    bool ForceEvenEmptyNewLine = false;
    bool AfterTableRow = false;
    // The depth of the group in which the text not yet delivered began.
    int32_t FTextGroup = -1;
    // Where the characters of Text or TextW came from, when the reader records it.
    TRDRTFRunPieces FRunPieces;
    // Where the escape being read began, and the source of the character about to be put in the
    // text (set just before, taken by the one that puts it).
    qint64 FEscapeStart = -1;
    qint64 FCharSrcStart = -1;
    qint64 FCharSrcEnd = -1;
    bool FCharSrcRaw = false;
    // The character is the second half of the one before it: their pieces become one.
    bool FCharSrcJoins = false;
    // Where a group may not begin: right after a raw backslash that ended a character, where a
    // brace would be read as escaped.
    qint64 FUnwrappableAt = -1;
    // The piece of a \u character whose fallback bytes are being skipped, -1 for none.
    int FFallbackPiece = -1;

    // Destinations.
    std::unique_ptr<TRDRTFPicture> FPicture;
    std::unique_ptr<TRDRTFObject> FObject;
    std::unique_ptr<TRDRTFMarkerProperties> FMarkerProps;
    bool FSpltPgPar = false;
    int32_t FCurPNSecLvl = 0;
    bool ShpPictInserted = false;
    bool ObjectInserted = false;
    bool FHTMLDeEncapsulation = false;
    std::array<bool, 7> FHFRead{};
    // The input's own bytes kept while a picture group's words are read, and while the group
    // beside a shape's picture that was placed is skipped (RDRTFReaderPictures.cpp).
    TRDRTFSourceCapture FPictureWords;
    TRDRTFSourceCapture FNonShpPict;
    // The depth of that group, and the source of the shape's picture it stands beside.
    int32_t FNonShpPictGroup = -1;
    // The depth of a group "{\bin...}" that holds a picture's binary data: it is no word of the
    // picture's group either.
    int32_t FPictureBinGroup = -1;
    std::shared_ptr<TRDPictureSource> FShpPictSource;
    // The drawing shape being read (RDRTFReaderShapes.cpp); none outside shapes.
    std::unique_ptr<TRDRTFShapeReading> FShape;
    // Where the main text stood when a header or footer began; it goes on from there.
    TRDRTFPosition FPositionBeforeHF = rtf_ts_NewPara;
    bool FColorTableOpen = false;
};

class TRDRTFReader : public TCustomRDMSWordReader, private TRDRTFParseState
{
public:
    // Limits that keep hostile input from exhausting the stack or memory.
    // Groups nest as deep as mail programs write them (HTML in RTF); the states they save are
    // held within a memory budget, which a state full of tabs or cells reaches sooner.
    static constexpr int KMaxGroupDepth = 100000;
    static constexpr size_t KMaxSavedStateBytes = size_t(96) << 20;
    static constexpr int KMaxKeywordLength = 32;
    static constexpr int KMaxParamDigits = 10;

    TRDRTFReader();
    ~TRDRTFReader() override;

    TRDRTFCharProperties& CurCharProps() override { return FRTFState->CharProps(); }
    TRDRTFParaProperties& CurParaProps() override { return FRTFState->ParaProps(); }
    TRDRTFRowProperties& CurRowProps() override { return FRTFState->RowProps(); }
    TRDRTFSectionProperties& CurSectProps() override { return FRTFState->SectProps(); }
    void Clear() override;
    bool ReadFromStream(QIODevice* AStream) override;
    bool ReadFromFile(const QString& AFileName) override;
    bool IsMarkerValid(const TRDRTFMarkerProperties& Marker) override;
    QString GetMarkerFontName(const TRDRTFCustomMarkerProperties& Marker) override;
    TRDFontCharset GetMarkerCharset(const TRDRTFCustomMarkerProperties& Marker) override;
    void GetFontFromCharProps(const TRDRTFCharProperties& ACharProps, QString& FontName,
                              TRDFontCharset& Charset) override;
    QString GetCurFieldCode() override { return FRTFState->FieldCode(); }

    // The code page of the current font: runs delivered through OnNewText are in
    // it.
    TRDCodePage GetCurrentCodePage() const;
    // The font-table index of the font of CharProps (a negative one stands for the
    // document's default font), or -1 when no font of the table applies.
    int64_t FontIndexOf(const TRDRTFCharProperties& CharProps) const;
    QString AnsiToUnicode(const TRDAnsiString& Text, TRDCodePage ACodePage) const;
    TRDAnsiString UnicodeToAnsi(const QString& Text) const;

    TRDRTFFontList& FontTable() { return FFontTable; }
    TRDRTFColorList& ColorTable() { return FColorTable; }
    TRDRTFReaderState& RTFState() { return *FRTFState; }
    TRDCodePage CodePage() const { return FCodePage; }
    TRDRTFErrorCode ErrorCode() const { return FErrorCode; }
    // What the last read dropped or flattened (see TRDRTFDroppedContent).
    TRDRTFDroppedContents DroppedContent() const { return FDroppedContent; }
    void NoteDroppedContent(TRDRTFDroppedContent Kind) { FDroppedContent.Include(Kind); }

    // Settings.
    TRDRTFNewTextEvent OnNewText;
    TRDRTFTranslateKeywordEvent OnTranslateKeyword;
    TRDCodePage DefCodePage = 0;
    TRDCodePage DefCharsetCodePage = 0;
    TRDRTFHighlightConvert ConvertHighlight = rtf_hl_FixedColors;
    bool ExtractMetafileBitmaps = true;
    int32_t PixelsPerInch = 0;
    bool ProcessFinalPar = false;
    TRDRTFEncapsulationType EncapsulationType = rtf_enc_None;
    // Records, for the text each run delivers, where its characters came from (RunPieces).
    bool RecordSourcePieces = false;
    // During OnNewText and OnNewUnicodeText: where the run's characters came from, in order.
    const TRDRTFRunPieces& RunPieces() const { return FRunPieces; }
    // The owner turns HYPERLINK field results into links, so such fields are
    // not dropped content (RDRTFReaderFields.cpp).
    bool KeepHyperlinks = false;

    // The enclosing hyperlink field of the text being read.
    TRDRTFReaderState* FindHypertextState();
    bool IsCurHypertext() { return FindHypertextState() != nullptr; }
    bool GetCurHypertextFieldCode(QString& S);
    // The innermost MERGEFIELD whose result is being read, and its code.
    TRDRTFReaderState* FindMergeFieldState();
    bool GetCurMergeFieldCode(QString& S);

private:
    // The innermost state (current or saved) whose field code is of the kind IsField accepts.
    TRDRTFReaderState* FindFieldState(bool (*IsField)(const QString&));
    bool GetCurFieldCode(bool (*IsField)(const QString&), QString& S);
    void NoteUnkeptProp(TRTFIPROP Prop);
    // Engine.
    TRDRTFErrorCode Parse();
    // InputEnded: the input ran out, rather than the outermost group closed.
    TRDRTFErrorCode FinishParse(bool InputEnded);
    bool FillBuffer();
    uint8_t GetByte()
    {
        if (UseLastChar) {
            UseLastChar = false;
            return LastChar;
        }
        if (InputStringIndex >= InputStringLength && !FillBuffer())
            return 0;
        LastChar = static_cast<uint8_t>(FInputData[InputStringIndex++]);
        return LastChar;
    }
    void UngetByte() { UseLastChar = true; }
    // Offsets from the start of the read: of the byte read last, and of the next to be read.
    qint64 LastByteOffset() const { return FBufferBase + InputStringIndex - 1; }
    // The offset of the byte being parsed: the one read last, or the one before it when that was
    // looked at and given back.
    qint64 ParsedByteOffset() const { return LastByteOffset() - (UseLastChar ? 1 : 0); }
    qint64 ConsumedOffset() const { return FBufferBase + ConsumedIndex(); }
    // The source of the next character put in the text (SrcStart -1: none).
    void SetCharSource(qint64 SrcStart, qint64 SrcEnd, bool Raw)
    {
        FCharSrcStart = SrcStart;
        FCharSrcEnd = SrcEnd;
        FCharSrcRaw = Raw;
    }
    void SetEscapeSource() { SetCharSource(FEscapeStart, ConsumedOffset(), false); }
    void AddRunPiece(int Start, int Count, qint64 SrcStart, qint64 SrcEnd, bool Raw);
    void AddCharPiece(int Start);
    // A fallback byte (or word) of a \u character was skipped; its source ends at SrcEnd.
    void ExtendFallbackPiece(qint64 SrcEnd);
    // The \u character being read has no source that stands alone.
    void DropFallbackPieceSource();
    bool IsEndOfInput() { return !UseLastChar && InputStringIndex >= InputStringLength && !FillBuffer(); }
    // Plain bytes that follow in the buffer (up to the next brace, backslash or
    // line end), handed over as one block; Count is how many were taken.
    const char* TakePlainBytes(int& Count);
    TRDRTFErrorCode ParsePlainBytes(uint8_t First);
    bool PeekByte(int Offset, uint8_t& Byte) const;
    bool TrailFollows(uint8_t Ch);
    bool TakesLostStar(uint8_t Ch);
    TRDRTFErrorCode ResolveLostStar(std::string_view Keyword, int Index);
    TRDRTFErrorCode TakeTrailByte(uint8_t Ch);
    void SkipFallbackByte(uint8_t Byte);
    TRDCodePage RawTextCodePage() const;
    void TrackRawBytes(const char* Data, int Count, TRDCodePage CodePage);
    TRDRTFErrorCode PushState();
    TRDRTFErrorCode PopState();
    TRDRTFErrorCode ParseHexDigit(uint8_t Ch);
    void ReportRunningProgress();

    // Keywords.
    struct TRDRTFKeywordScan
    {
        char Word[KMaxKeywordLength + 1];
        int Length = 0;
        int64_t Param = 0;
        bool HasParam = false;
    };
    bool ScanKeywordInBuffer(TRDRTFKeywordScan& Scan);
    const TRDAnsiString& KeywordText(std::string_view Keyword);
    TRDRTFErrorCode ParseKeyword();
    // A word that turns the group's text into another destination delivers the text read in the
    // group first: it is the group's formatting that the text has, and the group's end, which
    // delivers text in its formatting, delivers none of another destination.
    TRDRTFErrorCode TranslateKeywordInGroup(std::string_view Keyword, int64_t Param, bool HasParam);
    TRDRTFErrorCode TranslateKeyword(std::string_view Keyword, int64_t Param, bool HasParam);
    // TextMade: FKeywordText already holds the word.
    TRDRTFErrorCode TranslateUnknownKeyword(std::string_view Keyword, int64_t Param, bool HasParam,
                                            bool TextMade);
    // Drawing shapes and annotations (RDRTFReaderShapes.cpp): words the keyword table does not hold.
    bool TranslateShapeKeyword(std::string_view Keyword, int64_t Param, bool HasParam, TRDRTFErrorCode& Code);
    TRDRTFErrorCode StartShape();
    TRDRTFErrorCode StartShapeText();
    void ApplyShapeWord(std::string_view Keyword, int64_t Param);
    void ApplyShapeProperty();
    void ApplyShapeLine();
    void ShapeChar(uint8_t Ch);
    static bool IsShapeRds(TRTFrds Rds);
    // Inside a shape that became a text box, outside its text: its fallback result.
    bool InKeptShape() const;
    // At the end of a group: the end of a text box's text, or of a whole shape.
    void EndShapeGroups(TRTFrds LiveRds, TRTFrds SavedRds, bool EndsTextBox, bool EndsShape);
    TRDRTFErrorCode TranslateWideChar(int32_t Unicode, int32_t AnsiFallback);
    TRDRTFErrorCode ParseSpecialKeyword(TRTFIPFN Action);

    // Destinations.
    TRDRTFErrorCode ChangeDest(TRTFIDEST Dest, int32_t Number);
    TRDRTFErrorCode ChangeDestInUpr(TRTFIDEST Dest);
    TRDRTFErrorCode StartHeaderFooter(TRDRTFHeaderFooterType HFType);
    TRDRTFErrorCode StartNote();
    TRDRTFErrorCode EndGroupAction(TRTFrds Rds, TRDRTFReaderState& Saved);
    void EndFontTable();
    void HandOverFieldCode(TRDRTFReaderState& Saved);
    void HandOverFieldData(TRDRTFReaderState& Saved);
    void EndHeaderFooter(const TRDRTFReaderState& Saved);
    TRDRTFErrorCode EndFieldResult();
    TRDRTFErrorCode EndField();
    void EndFieldInstruction();
    bool ProcessSpecialFieldCode(const QString& Code);
    bool DoIncludePictureField(const QString& Code);
    std::unique_ptr<TRDGraphic> LoadIncludedPicture(const QString& Name, QString& Path, bool& MarkedInvalid);
    TRDRTFErrorCode PlaceInvalidFieldPicture(std::unique_ptr<TRDGraphic> Graphic);
    // The group (this one or an enclosing one) that holds a field's invalid picture.
    TRDRTFReaderState* InvalidFieldPictureState();
    bool DoSymbolField(const QString& Code);
    bool DoSeqField(const QString& Code);
    bool DoPageField(const QString& Code);
    bool DoDocPropertyField(const QString& Code);
    bool DoCustomField();
    void InsertSymbol(uint32_t CharCode, bool IsUnicode);
    void StartFieldInstruction() { FInstructionUnjudged = true; }
    void EndFieldGroup();
    // An instruction began but its end was never interpreted (a destination
    // inside it skipped the rest of its group).
    bool FInstructionUnjudged = false;

    // Text.
    TRDRTFErrorCode ParseChar(uint8_t Ch);
    TRDRTFErrorCode ParseUnicodeChar(char16_t Ch);
    TRDRTFErrorCode PutChar(uint8_t Ch, bool AllowClose, bool UpdateNesting);
    // DoubleByte: the double-byte code page the bytes are read in, 0 for none.
    void PutPlainText(const char* Data, int Count, TRDCodePage DoubleByte);
    TRDRTFErrorCode FlushText(TRDRTFPosition& PendingPosition);
    TRDRTFErrorCode FlushContinue();
    TRDRTFErrorCode RaiseNewText(TRDRTFPosition& PendingPosition);
    void TranslateOemOrMacRun();
    void RememberFieldTextCharProps();
    bool HiddenTextDropped() const;
    bool HTMLOutputOff() const;
    void FlushPendingAnsi();
    TRDCodePage DefaultCharsetCodePage() const;
    QString DecodeInCharset(const TRDAnsiString& Bytes, TRDFontCharset Charset) const;
    QString DecodeInFontOf(const TRDAnsiString& Bytes, const TRDRTFCharProperties& CharProps) const;
    QString TakeTmpString(const TRDRTFCharProperties& CharProps);

    // Properties.
    TRDRTFErrorCode ApplyPropChange(TRTFIPROP Prop, int32_t Val);
    TRDRTFErrorCode ApplyTextProp(TRTFIPROP Prop, int32_t Val, bool& Handled);
    TRDRTFErrorCode ApplyCharProp(TRTFIPROP Prop, int32_t Val, bool& Handled);
    TRDRTFErrorCode ApplyParaProp(TRTFIPROP Prop, int32_t Val, bool& Handled);
    TRDRTFErrorCode ApplyBorderProp(TRTFIPROP Prop, int32_t Val, bool& Handled);
    TRDRTFErrorCode ApplySectionProp(TRTFIPROP Prop, int32_t Val, bool& Handled);
    // Table words (RDRTFReaderTables.cpp).
    TRDRTFErrorCode ApplyTableProp(TRTFIPROP Prop, int32_t Val, bool& Handled);
    bool ApplyRowProp(TRTFIPROP Prop, int32_t Val);
    bool ApplyCellProp(TRTFIPROP Prop, int32_t Val);
    TRDRTFErrorCode ApplyCellEnd(bool ForRootTable);
    TRDRTFErrorCode ApplyRowEnd(bool ForRootTable);
    TRDRTFErrorCode ApplyFontTableProp(TRTFIPROP Prop, int32_t Val);
    TRDRTFErrorCode ApplyColorTableProp(TRTFIPROP Prop, int32_t Val);
    bool ApplyStyleSheetEntryProp(TRTFIPROP Prop, int32_t Val);
    TRDRTFErrorCode ApplyHTMLProp(TRTFIPROP Prop, int32_t Val);
    TRDRTFErrorCode ApplyUnicodeChar(int32_t Val);
    TRDRTFErrorCode ApplyHidden(int32_t Val);
    void ApplyFontNumber(int32_t Val);
    void ApplyAssociatedFont(int32_t Val);
    static bool IsShapeFieldCode(const QString& Code);
    void ApplyPlain();
    TRDRTFErrorCode ApplyPage();
    TRDRTFErrorCode ApplyNoteCharacter();
    TRDRTFErrorCode ApplyAttachmentPosition();
    int64_t DefaultFontIndex();
    bool ColorFromTable(int32_t Index, TAlphaColor& Color) const;
    TRDRTFBorderSide* CurrentBorderSide();
    void ApplyBorderType(TRDRTFBorderType Type);
    void ApplyBorderValue(TRTFIPROP Prop, int32_t Val);
    void ApplyHighlight(int32_t Val);
    TRDRTFTab& PendingTab();

    // Pictures (RDRTFReaderPictures.cpp).
    static constexpr qsizetype KMaxPictureDataSize = 256 * 1024 * 1024;
    // The most a picture group's words may take, and the group beside a shape's picture.
    static constexpr qsizetype KMaxPictureWordsSize = 1024 * 1024;
    static constexpr qsizetype KMaxNonShpPictSize = 2 * KMaxPictureDataSize + KMaxPictureWordsSize;
    // Where the next byte to be read stands in the buffer.
    int ConsumedIndex() const { return InputStringIndex - (UseLastChar ? 1 : 0); }
    void StartCapture(TRDRTFSourceCapture& Capture, qsizetype Limit);
    // Keeps the bytes up to buffer index To.
    void TakeCaptured(TRDRTFSourceCapture& Capture, int To);
    QByteArray StopCapture(TRDRTFSourceCapture& Capture);
    // Keeps what came before the \bin word that starts binary data, without the word.
    void CaptureBeforeBinaryData();
    void EndPictureBinGroup();
    std::shared_ptr<TRDPictureSource> TakePictureSource(bool& Kept);
    void StartNonShpPict(bool Starred);
    void EndNonShpPict();
    TRDRTFErrorCode StartPicture();
    TRDRTFErrorCode ApplyPictureProp(TRTFIPROP Prop, int32_t Val);
    void NotePictureFormatWord(TRTFIPROP Prop, std::string_view Keyword, int64_t Param, bool HasParam);
    bool PictureDataWhole() const;
    TRDRTFErrorCode ParsePictureChar(uint8_t Ch);
    bool AppendPictureData(const char* Data, qsizetype Count);
    void ReadPictureBin(uint8_t First);
    void ReadPictureHex(uint8_t First);
    void ReadPictureDigits(uint8_t First);
    std::unique_ptr<TRDGraphic> DecodePicture();
    std::unique_ptr<TRDGraphic> LoadPicture(const QByteArray& Bytes, TRDGraphicType Type);
    TRDRTFErrorCode EndPicture();
    void EndListPicture();
    TRDRTFErrorCode RaiseNewPicture(std::unique_ptr<TRDGraphic>& Graphic, bool& Inserted);
    // The picture being read has damaged data or is too large: it is not kept.
    bool FPictureBroken = false;
    TRDRTFErrorCode StartObject();
    TRDRTFErrorCode StartObjectData();
    TRDRTFErrorCode ApplyObjectProp(TRTFIPROP Prop, int32_t Val);
    TRDRTFErrorCode ParseObjectDataChar(uint8_t Ch);
    TRDRTFErrorCode EndObjectData();
    void EndObject();
    bool FObjectBroken = false;

    // Tables and markers.
    bool DoTableEvent(TRDRTFTableEventKind Kind, bool ForRootTable);
    void UpdateNestingLevel(bool AllowClose);
    void ForceEndTables();
    void EndTables();
    void RaiseUpdateMarker();

    // Paragraph numbering and list tables (RDRTFReaderLists.cpp).
    static bool IsListRds(TRTFrds Rds);
    TRDRTFErrorCode ChangeListDest(TRTFIDEST Dest);
    bool ApplyBodyListProp(TRTFIPROP Prop, int32_t Val);
    TRDRTFErrorCode ApplyListProp(TRTFIPROP Prop, int32_t Val);
    void ApplyPNProp(TRTFIPROP Prop, int32_t Val);
    void ApplyListLevelProp(TRDRTFListLevel97& Level, TRTFIPROP Prop, int32_t Val);
    TRDRTFListLevel97* CurrentListLevel();
    TRDRTFMarkerProperties* CurrentPNTarget();
    TRDCodePage ListTextCodePage();
    QString* ListTextTarget();
    void FlushListText();
    void ListChar(uint8_t Ch);
    void ListUnicodeChar(char16_t Ch);
    void EndListGroup(TRTFrds Rds, TRDRTFReaderState& Saved);

    // Tables of the document.
    TRDRTFFontList FFontTable;
    TRDRTFColorList FColorTable;
    std::unique_ptr<TRDRTFReaderState> FRTFState;
    std::vector<std::unique_ptr<TRDRTFReaderState>> SaveList;
    // SavedBytes of each state in SaveList, in the same order, and their sum.
    std::vector<size_t> FSavedSizes;
    size_t FSavedBytes = 0;
    // States in SaveList with a field code: with none, looking for a field's state need not
    // walk a deep stack for every run of text.
    int FSavedFieldCodes = 0;
    void SetSavedFieldCode(TRDRTFReaderState& Saved, const QString& Code);
    // States of closed groups kept for the next groups, so that a document of
    // many small groups does not allocate per brace.
    std::vector<std::unique_ptr<TRDRTFReaderState>> FSpareStates;
    // Kept out of the parse state: they start from the DefCodePage setting.
    TRDCodePage FCodePage = 0;
    TRDCodePage FFieldCodePage = 0;

    // Input.
    QIODevice* Stream = nullptr;
    int64_t StreamInitialPosition = 0;
    int64_t StreamSize = 0;
    QByteArray InputString;
    // The buffer's bytes, read without the detach check of QByteArray's
    // operator[] on every byte.
    const char* FInputData = nullptr;
    // The offset of the buffer's first byte from the start of the read.
    qint64 FBufferBase = 0;
    int InputStringIndex = 0;
    int InputStringLength = 0;
    bool FInputEnded = false;
    bool FCallProgress = false;
    int32_t FProgress = 0;
    int32_t FProgressCounter = 500;
};
