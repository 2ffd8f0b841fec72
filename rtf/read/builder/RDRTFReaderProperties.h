// The RTF import settings of one document control, and the builder that turns
// the parser's events into the document's items, paragraphs and styles. A read
// makes one parser, wires the builder's handlers to it, runs it and cleans up.
//
// The builder's files (rtf/read/builder): RDRTFReaderProperties.cpp (settings, the read, text and
// paragraphs), RDRTFReaderPropertiesStyles.cpp (formatting to styles), ...Closest.cpp (closest
// style matching), ...Pictures.cpp, ...Fields.cpp and ...Document.cpp (headers, footers, the end
// of the read); the collaborators RDRTFListBuilder (list styles and markers), RDRTFNoteBuilder
// (notes and text boxes) and RDRTFTableBuilder (tables); RDDataRTFReading.cpp defines the
// document's reading members.
#pragma once

#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/model/RDStyle.h"
#include "platform/richdoc/model/RDStyleTemplates.h"
#include "platform/richdoc/model/RDTypes.h"
#include "rtf/read/builder/RDRTFListBuilder.h"
#include "rtf/read/builder/RDRTFNoteBuilder.h"
#include "rtf/read/parser/RDRTFProperties.h"
#include "rtf/read/parser/RDRTFReader.h"
#include "rtf/read/parser/RDRTFTypes.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;
class TCustomRDMSWordReader;
class TCustomRichDoc;
class TRDRTFReader;
class TRDRTFTableBuilder;
class TRDRTFPicture;

// How read text and paragraphs find their styles.
enum TRDReaderStyleMode : uint8_t { rdrsUseSpecified, rdrsUseClosest, rdrsAddIfNeeded };
// How \highlight becomes a background colour; same ordinals as TRDRTFHighlightConvert.
enum TRDRTFHighlight : uint8_t { rtfhlIgnore, rtfhlFixedColors, rtfhlColorTable };
// Outcome of a read through the DocX reader, which this program does not have.
enum TRDDocXErrorCode : uint8_t { rddocxreOK, rddocxreAssertion, rddocxreException };

// An embedding's own rules for matching and filling text styles.
class TRDRTFStyleComparer
{
public:
    virtual ~TRDRTFStyleComparer() = default;
    virtual bool AreMatched(const TFontInfo& TextStyle, const TRDRTFCharProperties& RTFCharProps) = 0;
    virtual int SimilarityValue(const TCustomRDFontInfo& TextStyle,
                                const TRDRTFCharProperties& RTFCharProps) = 0;
    virtual void AssignFromRTF(TCustomRDFontInfo& TextStyle, const TRDRTFCharProperties& RTFCharProps) = 0;
};

using TRDAllowUseStyleEvent = std::function<void(int StyleNo, bool TextStyle, bool& Allow)>;
// The embedding's own item for a read picture: it may move Graphic into Item
// (a graphic left in Graphic is freed), and name the item. With no item and
// the graphic left, the picture is placed as usual.
using TRDCustomImageItemEvent =
    std::function<void(TCustomRDData* RDData, std::unique_ptr<TRDGraphicFM>& Graphic, bool Hypertext,
                       std::unique_ptr<TCustomRDItemInfo>& Item, TRDRTFPicture* RTFPicture,
                       const QString& FileName, QString& Name)>;

// The border of a paragraph as the paragraph style describes it; Offsets are
// the spaces between border and text, absent when the paragraph has no border.
struct TRDParaBorderValues
{
    TRDBorderStyle Style = rdbNone;
    TRDStyleLength Width = 0;
    TRDStyleLength InternalWidth = 0;
    TAlphaColor Color = TAlphaColorNull;
    std::optional<TRDRect> Offsets;
};

// One RTF border kind and width as a border style with its two widths.
void RTFBorderToRDBorder(TRDRTFBorderType Kind, int32_t WidthEMU, TRDBorderStyle& Style,
                         TRDStyleLength& Width, TRDStyleLength& InternalWidth, const TRDStyle& RDStyle,
                         bool Reversed);
// Widens indents and spacing so that the border and its offsets fit.
void ExtendByBorder(const TRDParaBorderValues& Border, TRDStyleLength& Left, TRDStyleLength& Right,
                    TRDStyleLength& Before, TRDStyleLength& After);
QString TabLeaderText(TRDRTFTabLeader Leader);
TRDTabAlign TabAlignFromRTF(TRDRTFTabAlign Align);

class TRDRTFReaderProperties : public TPersistent
{
public:
    explicit TRDRTFReaderProperties(TCustomRDData* ARDData);
    ~TRDRTFReaderProperties() override;
    TRDRTFReaderProperties(const TRDRTFReaderProperties&) = delete;
    TRDRTFReaderProperties& operator=(const TRDRTFReaderProperties&) = delete;

    // Copies the settings that travel with a properties object (not
    // IgnoreBookmarks, ConvertSymbolFonts, UseCharsetForUnicode, CharsetForUnicode,
    // RecordSourcePieces, ExplicitTableWidth, BasePath, StyleComparer).
    void Assign(const TPersistent* Source) override;
    virtual void TranslateKeywordHook(TCustomRDMSWordReader* Sender, const TRDAnsiString& Keyword,
                                      int32_t Param, bool HasParam, TRDAnsiString& Text, bool& DoDefault);
    // Called by the setters when a setting changes.
    virtual void SettingChanged() {}
    // The parser class of a read; a descendant may return its own.
    virtual std::unique_ptr<TRDRTFReader> GetRDRTFReaderClass() const;

    // ---- reading. Each returns True exactly when the parser ended with
    // rtf_ec_OK; False on a parser error and on any exception (nothing escapes).
    // Items placed before a failure stay in the document.
    bool ReadFromStream(QIODevice& AStream, TCustomRDData* ARDData, bool InsertMode, TRDLoadFormat DocFormat);
    bool ReadFromFile(const QString& AFileName, TCustomRDData* ARDData, bool InsertMode,
                      TRDLoadFormat DocFormat);
    // Inserts at item AIndex of an editor's document; AIndex becomes the index
    // of the first placed item, -1 when nothing was placed.
    bool InsertFromStreamEd(QIODevice& AStream, TCustomRDData* ARDData, int& AIndex, TRDLoadFormat DocFormat);

    // Cuts Text's first line (up to a CR, which a LF follows) into Line.
    static void SplitFirstLine(QString& Text, QString& Line, bool& HasBreak);

    TCustomRDData* GetHFRDData(TRDRTFHeaderFooterType AHFType) const;
    static TRDFullHeaderFooterType HFTypeToFullHFType(TRDRTFHeaderFooterType AHFType);
    void SetHeader(TCustomRDData* Header, TRDHFType HeaderType);
    void SetFooter(TCustomRDData* Footer, TRDHFType FooterType);

    // ---- outcome of the last read
    TRDRTFErrorCode RTFErrorCode() const { return FRTFErrorCode; }
    // What the last read met but could not keep (tables, lists, pictures...): a
    // document read with any of it must not be written back over its source.
    TRDRTFDroppedContents DroppedContent() const { return FDroppedContent; }
    // The note numbering the last text read asked for, kept also when the text was appended to a
    // document that numbers its notes its own way.
    TRDDataRootProperties::TNoteNumbering TextNoteNumbering() const { return FTextNoteNumbering; }
    TRDDocXErrorCode DocXErrorCode() const { return FDocXErrorCode; }
    bool FailedBecauseOfProtect() const { return FFailedBecauseOfProtect; }
    bool FullReformat() const { return FFullReformat; }

    // ---- settings
    TRDReaderStyleMode TextStyleMode() const { return FTextStyleMode; }
    void SetTextStyleMode(TRDReaderStyleMode V) { Change(FTextStyleMode, V); }
    TRDReaderStyleMode ParaStyleMode() const { return FParaStyleMode; }
    void SetParaStyleMode(TRDReaderStyleMode V) { Change(FParaStyleMode, V); }
    bool IgnorePictures() const { return FIgnorePictures; }
    void SetIgnorePictures(bool V) { Change(FIgnorePictures, V); }
    bool IgnoreNotes() const { return FIgnoreNotes; }
    void SetIgnoreNotes(bool V) { Change(FIgnoreNotes, V); }
    bool IgnoreFields() const { return FIgnoreFields; }
    void SetIgnoreFields(bool V) { Change(FIgnoreFields, V); }
    bool IgnoreSequences() const { return FIgnoreSequences; }
    void SetIgnoreSequences(bool V) { Change(FIgnoreSequences, V); }
    bool IgnoreTables() const { return FIgnoreTables; }
    void SetIgnoreTables(bool V) { Change(FIgnoreTables, V); }
    bool IgnoreBookmarks() const { return FIgnoreBookmarks; }
    void SetIgnoreBookmarks(bool V) { Change(FIgnoreBookmarks, V); }
    bool UseHypertextStyles() const { return FUseHypertextStyles; }
    void SetUseHypertextStyles(bool V) { Change(FUseHypertextStyles, V); }
    int TextStyleNo() const { return FTextStyleNo; }
    // Raises "Value must not be negative" for V < 0.
    void SetTextStyleNo(int V);
    int ParaStyleNo() const { return FParaStyleNo; }
    void SetParaStyleNo(int V);
    bool SkipHiddenText() const { return FSkipHiddenText; }
    void SetSkipHiddenText(bool V) { Change(FSkipHiddenText, V); }
    // Pictures are kept undecoded, for a decoding off the reading thread (RDPendingPictures).
    bool DeferPictureDecoding() const { return FDeferPictureDecoding; }
    void SetDeferPictureDecoding(bool V) { Change(FDeferPictureDecoding, V); }
    bool AutoHideTableGridLines() const { return FAutoHideTableGridLines; }
    void SetAutoHideTableGridLines(bool V) { Change(FAutoHideTableGridLines, V); }
    bool LineBreaksAsParagraphs() const { return FLineBreaksAsParagraphs; }
    void SetLineBreaksAsParagraphs(bool V) { Change(FLineBreaksAsParagraphs, V); }
    bool CanReuseNumberedLists() const { return FCanReuseNumberedLists; }
    void SetCanReuseNumberedLists(bool V) { Change(FCanReuseNumberedLists, V); }
    bool ConvertSymbolFonts() const { return FConvertSymbolFonts; }
    void SetConvertSymbolFonts(bool V) { Change(FConvertSymbolFonts, V); }
    bool ReadDocParameters() const { return FReadDocParameters; }
    void SetReadDocParameters(bool V) { Change(FReadDocParameters, V); }
    bool UseSingleCellPadding() const { return FUseSingleCellPadding; }
    void SetUseSingleCellPadding(bool V) { Change(FUseSingleCellPadding, V); }
    bool ExtractMetafileBitmaps() const { return FExtractMetafileBitmaps; }
    void SetExtractMetafileBitmaps(bool V) { Change(FExtractMetafileBitmaps, V); }
    TRDRTFHighlight ConvertHighlight() const { return FConvertHighlight; }
    void SetConvertHighlight(TRDRTFHighlight V) { Change(FConvertHighlight, V); }
    bool BasePathLinks() const { return FBasePathLinks; }
    void SetBasePathLinks(bool V) { Change(FBasePathLinks, V); }
    bool UseCharsetForUnicode() const { return FUseCharsetForUnicode; }
    void SetUseCharsetForUnicode(bool V) { Change(FUseCharsetForUnicode, V); }
    TRDFontCharset CharsetForUnicode() const { return FCharsetForUnicode; }
    void SetCharsetForUnicode(TRDFontCharset V) { Change(FCharsetForUnicode, V); }
    bool ReadNoteNumberingType() const { return FReadNoteNumberingType; }
    void SetReadNoteNumberingType(bool V) { Change(FReadNoteNumberingType, V); }
    // Whether the end of a read numbers the notes and sequences of the whole document. Off for a
    // document put together from many texts, which numbers them once when it is whole: numbering
    // it again after each text would cost the square of its length.
    bool NumberAfterRead() const { return FNumberAfterRead; }
    void SetNumberAfterRead(bool V) { Change(FNumberAfterRead, V); }
    // Whether the read records, for each item it makes, where its characters came
    // from in the bytes read (TCustomRDItemInfo::SourcePieces). Off: nothing is recorded.
    bool RecordSourcePieces() const { return FRecordSourcePieces; }
    void SetRecordSourcePieces(bool V) { Change(FRecordSourcePieces, V); }
    TRDCodePage DefCharsetCodePage() const { return FDefCharsetCodePage; }
    void SetDefCharsetCodePage(TRDCodePage V) { FDefCharsetCodePage = V; }

    // Public settings, not copied by Assign.
    bool ExplicitTableWidth = false;
    QString BasePath;
    // Owned.
    std::unique_ptr<TRDRTFStyleComparer> StyleComparer;
    TRDAllowUseStyleEvent OnAllowUseStyle;
    TRDCustomImageItemEvent OnCustomImageItem;

protected:
    template <class T>
    void Change(T& Field, T Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        SettingChanged();
    }

    // ---- one read
    using TRunReader = std::function<bool(TCustomRDMSWordReader& Reader)>;
    bool Read(TCustomRDData* ARDData, TRDLoadFormat DocFormat, const TRunReader& Run);
    void PrepareAppending(TCustomRDData* ARDData, bool InsertMode, TRDLoadFormat DocFormat);
    std::unique_ptr<TRDRTFReader> CreateReader(TRDLoadFormat DocFormat) const;
    void StoreErrorCode(TRDRTFReader& AReader);
    void SetupReader();
    void AttachHandlers(TRDRTFReader& AReader);
    void DoneReading();

    // ---- events
    void DoNewText(TCustomRDMSWordReader* Sender, const TRDAnsiString& Text, TRDRTFPosition Position);
    void DoNewUnicodeText(TCustomRDMSWordReader* Sender, const QString& Text, TRDRTFPosition Position);
    void DoRequiredPageBreak(TCustomRDMSWordReader* Sender);
    // Headers, footers and the end of reading (RDRTFReaderPropertiesDocument.cpp).
    void DoHeaderFooter(TCustomRDMSWordReader* Sender, TRDRTFHeaderFooterType AHFType, bool Starting,
                        bool& Supported);
    void DoEndParsing(TCustomRDMSWordReader* Sender);
    void ReadDocumentParameters(TCustomRDMSWordReader& R);
    void KeepNoteNumbering(TCustomRDMSWordReader& R);
    void ReadNoteNumbering(TCustomRDMSWordReader& R);
    void DoReaderProgress(TCustomRDMSWordReader* Sender, TRDRTFProgressStage Stage, uint8_t PercentDone);
    // RDRTFReaderPropertiesPictures.cpp.
    void DoNewPicture(TCustomRDMSWordReader* Sender, TRDRTFPicture* RTFPicture,
                      std::unique_ptr<TRDGraphicFM>& Graphic, TRDRTFPosition Position,
                      const QString& FileName, bool& Inserted);
    // The host's picture for a file an INCLUDEPICTURE field names (the parser
    // asks only for files it may load).
    void DoImportPicture(TCustomRDMSWordReader* Sender, const QString& Location,
                         std::unique_ptr<TRDGraphicFM>& Graphic, bool& Invalid);
    std::unique_ptr<TCustomRDItemInfo> MakeCustomImageItem(std::unique_ptr<TRDGraphicFM>& Graphic,
                                                           TRDRTFPicture* RTFPicture, const QString& FileName,
                                                           QString& Hint, QString& Name);
    std::unique_ptr<TCustomRDItemInfo> MakePictureItem(std::unique_ptr<TRDGraphicFM>& Graphic, QString& Hint,
                                                       QString& Name);

    // Tables (RDRTFTableBuilder.cpp).
    friend class TRDRTFTableBuilder;
    void DoTable(TCustomRDMSWordReader* Sender, TRDRTFTableEventKind WhatHappens, bool ForRootTable,
                 bool& Processed);
    std::shared_ptr<TRDRTFTableBuilder> FTableBuilder;
    // Ends the tables the table builder holds open, innermost first.
    void EndOpenTables();

    // Lists (RDRTFListBuilder.cpp).
    friend class TRDRTFListBuilder;
    TRDRTFListBuilder FLists{*this};

    // Notes and text boxes (RDRTFNoteBuilder.cpp).
    friend class TRDRTFNoteBuilder;
    TRDRTFNoteBuilder FNotes{*this};

    // ---- placing items
    void InsertItem(QString& Text, std::unique_ptr<TCustomRDItemInfo> Item, TRDRTFPosition Position);
    void InsertFirstItem(QString& Text, std::unique_ptr<TCustomRDItemInfo> Item);
    void InsertNextItem(QString& Text, std::unique_ptr<TCustomRDItemInfo> Item);
    void InsertIntoSubData(QString& Text, std::unique_ptr<TCustomRDItemInfo> Item);
    bool CanJoinPrevious(const TCustomRDItemInfo& Item) const;
    int GetItemParaNo(TRDRTFPosition Position);
    // A text or tab item for one run; Text receives the item's text.
    std::unique_ptr<TCustomRDItemInfo> CreateRunItem(const TRDAnsiString* AnsiText, const QString* WideText,
                                                     TRDRTFPosition Position, QString& Text);
    // Run: where the run's characters came from, when the text is a run the parser delivered
    // and the read records it.
    std::unique_ptr<TCustomRDItemInfo> CreateTextItem(const TRDAnsiString& AnsiText, const QString& WideText,
                                                      int StyleNo, int ParaNo, bool IsUnicode, QString& Text,
                                                      const QString& SymbolFontName,
                                                      const TRDRTFRunPieces* Run = nullptr);
    bool CurrentTextIsHidden();
    void InsertRun(const TRDAnsiString* AnsiText, const QString* WideText, TRDRTFPosition Position);
    // Fields and bookmarks (RDRTFReaderPropertiesFields.cpp).
    bool IsCurHypertext() const;
    void AttachFieldHandlers(TRDRTFReader& AReader);
    void DoBookmarkStart(TCustomRDMSWordReader* Sender, const QString& BookmarkName);
    bool GetHyperlinkInfo(QString& Target, QString& Hint, QString& Extras) const;
    bool ParseHyperlinkField(const QString& Code, QString& Target, QString& Extras, QString& Hint) const;
    bool ParseRefField(const QString& Code, QString& Target, QString& Extras, QString& Hint) const;
    void ApplyHyperlink(TCustomRDItemInfo& Item, int& StyleNo, QString& Text);
    bool GetMergeFieldName(QString& FieldName) const;
    void ApplyMergeField(TCustomRDItemInfo& Item, int& StyleNo, QString& Text);
    void NoteUnlinkedItem(const TCustomRDItemInfo& Item);
    bool StartFieldItem(TRDRTFPosition& Position, int& ParaNo, int& StyleNo);
    void AddFieldItem(std::unique_ptr<TCustomRDItemInfo> Item, int ParaNo, TRDRTFPosition Position);
    void DoNewSeq(TCustomRDMSWordReader* Sender, TRDRTFPosition Position, const QString& SeqName,
                  TRDRTFSeqType NumberingType, bool Reset, int32_t StartFrom);
    void DoNewPageNumber(TCustomRDMSWordReader* Sender, TRDRTFPosition Position,
                         TRDRTFPageNumberType NumberingType);
    void DoNewPageCount(TCustomRDMSWordReader* Sender, TRDRTFPosition Position,
                        TRDRTFPageNumberType NumberingType);
    void DoField(TCustomRDMSWordReader* Sender, const QString& FieldCode, const QString& FieldResult,
                 TRDRTFPosition& Position, bool FirstTime, TRDRTFFieldResultMode& ResultMode);
    void InsertFieldText(QString Text, int StyleNo, const QString& Tag, int ParaNo, TRDRTFPosition& Position);
    void NoteDroppedField();

    // ---- formatting conversion
    void TextStyleFromCharProps(const TRDRTFCharProperties& CharProps, TCustomRDFontInfo& TextStyle,
                                QString& SymbolFontName, bool UseComparer = true);
    void ParaBorderFromParaProps(const TRDRTFParaProperties& ParaProps, TRDParaBorderValues& Border) const;
    void ParaStyleFromParaProps(const TRDRTFParaProperties& ParaProps, TCustomRDParaInfo& ParaInfo,
                                const TRDParaBorderValues& Border);
    void SetLineSpacing(const TRDRTFParaProperties& ParaProps, TCustomRDParaInfo& ParaInfo) const;
    void SetParaBorder(const TRDRTFParaProperties& ParaProps, TCustomRDParaInfo& ParaInfo,
                       const TRDParaBorderValues& Border) const;

    // ---- style mapping
    int GetCurrentTextStyleNo(bool NoteReference, int ParaNo, QString& SymbolFontName);
    int FindExactTextStyle(bool Hypertext, bool NoteReference, QString& SymbolFontName);
    void FillTextStyle(TCustomRDFontInfo& TextStyle, bool Hypertext, bool NoteReference, int ParaNo,
                       QString& SymbolFontName);
    void ExpectedTextStyle(TCustomRDFontInfo& TextStyle, bool Hypertext, bool NoteReference,
                           QString& SymbolFontName, bool UseComparer);
    bool TextStyleMatches(const TFontInfo& Style, const TCustomRDFontInfo& Expected, bool Hypertext) const;
    int GetCurrentParaStyleNo();
    int FindExactParaStyle(const TRDParaBorderValues& Border);
    void FillParaStyle(TCustomRDParaInfo& ParaInfo, const TRDParaBorderValues& Border);
    void ExpectedParaStyle(TCustomRDParaInfo& ParaInfo, const TRDParaBorderValues& Border);
    bool ParaStyleMatches(const TCustomRDParaInfo& Style, const TCustomRDParaInfo& Expected,
                          bool HasBorder) const;
    void ApplyParaStyleToParagraph(TCustomRDData* ARDData, int FirstItemNo);

    // ---- style sheet into style templates (RDRTFReaderPropertiesStyleSheet.cpp)
    void SetupStyleSheet();
    void DoneStyleSheet();
    void DoStyleSheet(TCustomRDMSWordReader* Sender);
    void ResetStylesToNormalTemplate();
    void StyleSheetToTemplates(TRDStyleTemplateCollection& Templates, TRDIntegerList& Map);
    void LinkTemplates(TRDStyleTemplateCollection& Templates, TRDIntegerList& Map);
    void ApplyTemplatesToTextStyle(TCustomRDFontInfo& TextStyle, bool Hypertext, int ParaNo);
    void ApplyTemplatesToParaStyle(TCustomRDParaInfo& ParaInfo);
    // Style-sheet index -> template index; absent when the style sheet is not read into templates.
    std::unique_ptr<TRDIntegerList> FStyleTemplateMap;
    // While inserting: the templates of the RTF, and their indexes among the document's.
    std::unique_ptr<TRDIntegerList> FStyleTemplateToTemplateMap;
    std::unique_ptr<TRDStyleTemplateCollection> FRTFStyleTemplates;
    // The current paragraph's templates, in the RTF's collection and in the document's.
    TRDStyleTemplate* FRTFParaStyleTemplate = nullptr;
    TRDStyleTemplate* FParaStyleTemplate = nullptr;

    // ---- closest style matching
    // What a paragraph asks for, in twips (offsets in style units).
    struct TClosestPara
    {
        int64_t LineSpacing = 0;
        int64_t Before = 0;
        int64_t After = 0;
        std::optional<TRDRect> Offsets;
    };
    bool IsStyleAllowed(int StyleNo, bool TextStyle) const;
    int FindClosestTextStyle(bool Hypertext, bool NoteReference, int ParaNo, QString& SymbolFontName);
    int TextStyleScore(const TFontInfo& Style, const TFontInfo& Expected);
    int FindClosestParaStyle();
    int ParaStyleScore(const TCustomRDParaInfo& Style, const TClosestPara& Want);
    int LineSpacingScore(const TCustomRDParaInfo& Style, int64_t LineSpacing) const;
    int BorderSideScore(const TCustomRDParaInfo& Style, TRDRTFSide Side) const;
    int TabsScore(const TCustomRDParaInfo& Style) const;

    // ---- settings
    TRDReaderStyleMode FTextStyleMode = rdrsAddIfNeeded;
    TRDReaderStyleMode FParaStyleMode = rdrsAddIfNeeded;
    bool FIgnorePictures = false;
    bool FIgnoreNotes = false;
    bool FIgnoreFields = false;
    bool FIgnoreSequences = false;
    bool FIgnoreTables = false;
    bool FIgnoreBookmarks = false;
    bool FUseHypertextStyles = false;
    int FTextStyleNo = 0;
    int FParaStyleNo = 0;
    bool FSkipHiddenText = true;
    bool FDeferPictureDecoding = false;
    bool FAutoHideTableGridLines = false;
    bool FLineBreaksAsParagraphs = false;
    bool FCanReuseNumberedLists = true;
    bool FConvertSymbolFonts = true;
    bool FReadDocParameters = false;
    bool FUseSingleCellPadding = false;
    bool FExtractMetafileBitmaps = true;
    TRDRTFHighlight FConvertHighlight = rtfhlColorTable;
    bool FBasePathLinks = true;
    bool FUseCharsetForUnicode = false;
    TRDFontCharset FCharsetForUnicode = DEFAULT_CHARSET;
    bool FReadNoteNumberingType = false;
    bool FNumberAfterRead = true;
    bool FRecordSourcePieces = false;
    TRDCodePage FDefCharsetCodePage = 0;

    // ---- builder state, valid during a read
    TCustomRDData* RDData = nullptr;
    TCustomRDData* CurrentRDData = nullptr;
    TRDStyle* FRDStyle = nullptr;
    TRDRTFReader* Reader = nullptr;
    TRDRTFHeaderFooterType HFType = rtf_hf_MainText;
    int InsertPoint = 0;
    int Index = -1;
    bool FirstTime = true;
    int NonFirstItemsAdded = 0;
    bool EditFlag = false;
    bool InsertFlag = false;
    bool InsertFlag2 = false;
    TRDLoadFormat FDocFormat = rdlfText;
    TRDRTFErrorCode FRTFErrorCode = rtf_ec_OK;
    TRDRTFDroppedContents FDroppedContent;
    TRDDataRootProperties::TNoteNumbering FTextNoteNumbering;
    TRDDocXErrorCode FDocXErrorCode = rddocxreOK;
    bool FFailedBecauseOfProtect = false;
    bool FFullReformat = false;
    bool AllowNewPara = true;
    bool PageBreak = false;
    TCustomRDData* PageBreakRDData = nullptr;
    QString FBookmarkName;
    int FEmptyPara = -1;
    int CurrentRow = -1;
    int CurrentCol = -1;
    bool IgnoreLists = false;
    int LastMarkerIndex = -1;
    TRDStyleLength LastMarkerFirstIndent = 0;
    int LastNoteRefIndex = -1;
    // The document LastNoteRefIndex counts in: a mark left in another (a header, the text around a
    // cell) is no mark for a note that comes here.
    const TCustomRDData* LastNoteRefData = nullptr;
    int NoteCharTextStyleNo = -1;
    QString NextNoteFormatString;
};

// The reading settings of the control that shows Data (a cell or note document asks its root),
// typed; nullptr when no control shows it.
TRDRTFReaderProperties* RTFReaderPropertiesOf(TCustomRDData& Data);
// The reading settings of an editor, made on first use.
TRDRTFReaderProperties* RTFReaderPropertiesOf(TCustomRichDoc& Editor);

// The reading settings of the application's editors and print document: hidden
// text kept, symbol fonts and link paths left as the text has them.
inline void RDUseEditorReadingSettings(TRDRTFReaderProperties& Props)
{
    Props.SetSkipHiddenText(false);
    Props.SetConvertSymbolFonts(false);
    Props.SetBasePathLinks(false);
}
