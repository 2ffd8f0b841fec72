// The RTF writer's members of the document model's classes (RDData.h): the
// core that writes one document or a nested one, the file and stream entry
// points, the tables a write collects, and the page setup.
#include <QSaveFile>
#include <cmath>

#include "platform/richdoc/model/RDCodePages.h"
#include "platform/richdoc/edit/RDEditRDData.h"
#include "platform/richdoc/model/RDData.h"
#include "rtf/write/RDRTFSave.h"
#include "rtf/write/RDRTFStyleSheetWriting.h"
#include "rtf/write/RDRTFText.h"
#include "rtf/write/RDRTFWriterState.h"

namespace {

// The bytes between OldSize and the end of Stream are taken back when a
// write fails, so that a caller never receives half a document.
class TRDStreamRollback
{
public:
    // The size at construction marks where this write's output begins.
    explicit TRDStreamRollback(QByteArray& AStream) : FStream(AStream), FOldSize(AStream.size()) {}
    ~TRDStreamRollback()
    {
        // Without Commit, everything appended since construction is removed, also when an
        // exception unwinds past the owner.
        if (!FCommitted)
            FStream.truncate(FOldSize);
    }
    void Commit() { FCommitted = true; }

private:
    QByteArray& FStream;
    qsizetype FOldSize;
    bool FCommitted = false;
};

// Empty when no start item was found (-1) or the end lies before the start; e.g. start 3, end 2 is
// empty.
bool IsRangeEmpty(int StartItemNo, int EndItemNo)
{
    return StartItemNo < 0 || EndItemNo < StartItemNo;
}

// Decides the closing \par: a whole-document write always reaches the end; a selection does only
// when it ends in the last item at or past that item's end offset.
bool RangeReachesDocumentEnd(const TCustomRDData& Data, bool SelectionOnly, int EndItemNo, int EndOffs)
{
    if (!SelectionOnly)
        return true;
    return EndItemNo == Data.ItemCount() - 1 && EndOffs >= Data.GetOffsAfterItem(EndItemNo);
}

// Keeps the trailing slash: "/a/b/doc.rtf" gives "/a/b/"; a name without '/' gives an empty path.
QString FolderOf(const QString& FileName)
{
    const qsizetype Slash = FileName.lastIndexOf(QLatin1Char('/'));
    return Slash < 0 ? QString() : FileName.left(Slash + 1);
}

bool IsAscii(const QString& Text)
{
    for (QChar C : Text)
        if (C.unicode() >= 128)
            return false;
    return true;
}

void WriteInfoEntry(QByteArray& Stream, const char* Keyword, const QString& Text, bool SaveAnsi)
{
    const TRDAnsiString U = MakeRTFText(Text, 0, {.DuplicateAnsi = SaveAnsi});
    if (IsAscii(Text)) {
        Stream.append("{\\").append(Keyword).append(' ').append(U).append('}');
        return;
    }
    const TRDAnsiString A = EscapeRTFAnsiText(RDUnicodeToAnsi(0, Text), false, true, false, false);
    Stream.append("{\\upr{\\").append(Keyword).append(' ').append(A);
    Stream.append("}{\\*\\ud{\\").append(Keyword).append(' ').append(U).append("}}}");
}

// The order of the three steps matters: CR LF first becomes LF, so it is not doubled; e.g.
// "a\r\nb\rc" becomes "a\nb\nc", then "a\r\nb\r\nc".
QString WithCrLf(QString Text)
{
    Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return Text;
}

// One message per thread, so writes on different threads do not overwrite each other's. Only
// NoteWriteError sets it; a successful write leaves the previous message in place.
thread_local QString GLastWriteError;

void NoteWriteError(const std::exception_ptr& Error)
{
    // Rethrowing lets the catch clauses sort the error by type; std::bad_alloc must come before
    // std::exception, which it derives from.
    try {
        std::rethrow_exception(Error);
    } catch (const ERichDocError& E) {
        GLastWriteError = E.Message();
    } catch (const std::bad_alloc&) {
        GLastWriteError = QStringLiteral("There is not enough memory to write the text.");
    } catch (const std::exception& E) {
        GLastWriteError = QString::fromLocal8Bit(E.what());
    } catch (...) {
        GLastWriteError = QStringLiteral("The text could not be written.");
    }
}

} // namespace

QString RDLastRTFWriteError()
{
    return GLastWriteError;
}

// ------------------------------------------------------------------ the core

bool TCustomRDData::SaveRTFToStream(QByteArray& Stream, bool SelectionOnly, int Level, TAlphaColor Color,
                                    TRDBackgroundProperties* Background, TRDRTFSavingData& SavingData,
                                    TRDRTFDocType DocType, bool CompleteDocument, bool HiddenParent,
                                    TCustomRDData* Header, TCustomRDData* Footer,
                                    TCustomRDData* FirstPageHeader, TCustomRDData* FirstPageFooter,
                                    TCustomRDData* EvenPagesHeader, TCustomRDData* EvenPagesFooter)
{
    // Only a whole-document write runs the preparation before saving.
    if (!SelectionOnly)
        DoBeforeSaving();
    if (SelectionOnly) {
        // When a nested document is chosen, the selection lies inside it, so it writes the
        // selection as a complete document of its own, with no header or footer documents.
        if (TCustomRDData* Chosen = GetChosenRDData())
            return Chosen->SaveRTFToStream(Stream, true, Level, Color, Background, SavingData, DocType, true,
                                           HiddenParent, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           nullptr);
    }
    int StartItemNo = -1, EndItemNo = -1, StartOffs = 0, EndOffs = 0;
    TCustomRDItemInfo* PartlySelected = nullptr;
    RDFGetLimits(GetRDFSaveScope(SelectionOnly), StartItemNo, EndItemNo, StartOffs, EndOffs, PartlySelected);
    // A partly selected item writes nothing and still counts as success.
    if (PartlySelected)
        return true;
    const bool TopLevel = Level == 0 && CompleteDocument;
    const bool Empty = IsRangeEmpty(StartItemNo, EndItemNo);
    // A nested empty document (an empty cell) writes nothing; a complete
    // document is always a valid RTF document, even without paragraphs.
    if (Empty && !TopLevel)
        return true;

    // Made after the early returns, so it covers everything the state appends, header included.
    TRDStreamRollback Rollback(Stream);
    const THeaderFooterDocs HeaderFooter = {Header,          Footer,          FirstPageHeader,
                                            FirstPageFooter, EvenPagesHeader, EvenPagesFooter};
    TRDRTFWriterState State(Stream, *this, SavingData, Level, HiddenParent, Color, DocType, HeaderFooter);
    TRDDataRootEvents* RootEvents = GetRootEvents();
    // Progress is reported only for a top-level, non-empty write whose item span End - Start
    // exceeds KProgressMinItems, and only when a handler is assigned.
    const bool ReportProgress = Level == 0 && !Empty && RootEvents &&
                                EndItemNo - StartItemNo > KProgressMinItems &&
                                RootEvents->IsOnProgressAssigned();
    // Only a top-level write creates these tables and resets them afterwards, whether or not it
    // failed; a nested write never replaces them mid-document.
    if (TopLevel) {
        SavingData.RTFTables = std::make_unique<TRDRTFTables>();
        SavingData.StyleToFont = std::make_unique<TRDIntegerList>();
        SavingData.ListOverrideOffsetsList1 = std::make_unique<TRDIntegerList>();
        SavingData.ListOverrideOffsetsList2 = std::make_unique<TRDIntegerList>();
    }
    if (ReportProgress)
        RootEvents->Progress(rdloRTFWrite, rdpstgStarting, 0);
    bool Result = true;
    try {
        if (TopLevel) {
            State.BuildTables();
            State.SaveRTFHeader();
            if (SelectionOnly && !Empty)
                State.SaveSelectionListStart(StartItemNo);
        }
        if (!Empty)
            State.SaveBody(StartItemNo, EndItemNo, StartOffs, EndOffs, SelectionOnly);
        if (TopLevel) {
            // A selection that stops before the document's end gets no closing \par, so copied
            // text does not end with an extra paragraph break; nor is one written after a final
            // table item.
            if (!Empty && RangeReachesDocumentEnd(*this, SelectionOnly, EndItemNo, EndOffs) &&
                GetItemStyle(EndItemNo) != rdsoTable)
                Stream.append("\\par");
            Stream.append('}');
        }
    } catch (...) {
        // Nested writes (cells, notes, headers) hand the failure up, so that the
        // complete document fails as a whole instead of losing a part silently.
        if (!TopLevel)
            throw;
        // Only the top-level write turns the exception into a false result with a message for
        // RDLastRTFWriteError; Commit is then skipped, so Rollback removes the partial output.
        NoteWriteError(std::current_exception());
        Result = false;
    }
    if (TopLevel) {
        SavingData.RTFTables.reset();
        SavingData.StyleToFont.reset();
        SavingData.ListOverrideOffsetsList1.reset();
        SavingData.ListOverrideOffsetsList2.reset();
    }
    // The ending report is sent after a failure too, so every Starting report is paired with one.
    if (ReportProgress)
        RootEvents->Progress(rdloRTFWrite, rdpstgEnding, 100);
    if (Result)
        Rollback.Commit();
    return Result;
}

bool TRDEditRDData::SaveRTFToStream(QByteArray& Stream, bool SelectionOnly, int Level, TAlphaColor Color,
                                    TRDBackgroundProperties* Background, TRDRTFSavingData& SavingData,
                                    TRDRTFDocType DocType, bool CompleteDocument, bool HiddenParent,
                                    TCustomRDData* Header, TCustomRDData* Footer,
                                    TCustomRDData* FirstPageHeader, TCustomRDData* FirstPageFooter,
                                    TCustomRDData* EvenPagesHeader, TCustomRDData* EvenPagesFooter)
{
    // Hyperlink targets come from the items themselves, so an editor's
    // document needs no link numbering around the write.
    return TRichDocRDData::SaveRTFToStream(
        Stream, SelectionOnly, Level, Color, Background, SavingData, DocType, CompleteDocument, HiddenParent,
        Header, Footer, FirstPageHeader, FirstPageFooter, EvenPagesHeader, EvenPagesFooter);
}

bool TCustomRDData::SaveRTF(const QString& FileName, bool SelectionOnly, TAlphaColor Color,
                            TRDBackgroundProperties* Background)
{
    // The file is replaced only when the whole document was written, so a
    // failed save never destroys the previous file.
    QSaveFile File(FileName);
    if (!File.open(QIODevice::WriteOnly))
        throw ERichDocError(
            QStringLiteral("Cannot create file \"%1\": %2").arg(FileName, File.errorString()));
    // An open failure throws, while a failed write returns false; the uncommitted QSaveFile then
    // discards its temporary file when destroyed.
    if (!RDSaveRTFToDevice(*this, File, SelectionOnly, Color, Background, FolderOf(FileName)))
        return false;
    return File.commit();
}

bool TRDSubData::SaveRTFToStream(QIODevice& Stream, const QString& Path)
{
    TRDRTFSavingData SavingData;
    SavingData.Path = Path;
    QByteArray Buffer;
    // Writing into a buffer first means the device receives nothing from a failed write.
    if (!TCustomRDData::SaveRTFToStream(Buffer, false, 0, TAlphaColorNull, nullptr, SavingData, rdrtfdtMain,
                                        true, false, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr))
        return false;
    // A short write, fewer bytes than the buffer holds, counts as failure.
    return Stream.write(Buffer) == Buffer.size();
}

bool TRDSubData::SaveRTF(const QString& FileName)
{
    return TCustomRDData::SaveRTF(FileName, false, TAlphaColorNull, nullptr);
}

// ---------------------------------------------------------- collecting tables

void TCustomRDData::MakeFontTable(TCustomRDRTFTables* RTFTables, TRDIntegerList* StyleToFont,
                                  std::unique_ptr<TRDIntegerList>& StyleTemplateToFont)
{
    const TRDStyle* Style = GetRDStyle();
    RTFTables->ClearFonts();
    // Entry N must be the font of text style N, so the list starts empty.
    if (StyleToFont)
        StyleToFont->Clear();
    for (int N = 0; N < Style->TextStyles.Count(); ++N) {
        const int FontNo = RTFTables->AddFontFromStyle(*Style->TextStyles[N]);
        if (StyleToFont)
            StyleToFont->Add(FontNo);
    }
    // Without style templates the map is reset, so no map from an earlier write is left behind.
    if (GetRootProperties()->UseStyleTemplates)
        StyleTemplateToFont = RDMakeStyleTemplateFonts(*RTFTables, Style->StyleTemplates);
    else
        StyleTemplateToFont.reset();
    for (int L = 0; L < Style->ListStyles.Count(); ++L)
        for (const TRDListLevel& Level : Style->ListStyles.GetItem(L)->Levels)
            if (Level.UsesFont())
                RTFTables->AddMarkerFont(Level.Font);
}

void TCustomRDData::MakeRTFTables(TCustomRDRTFTables* RTFTables, TRDIntegerList* ListOverrideCountList,
                                  bool AddDefColors)
{
    const TRDStyle* Style = GetRDStyle();
    if (ListOverrideCountList)
        ListOverrideCountList->Clear();
    if (RTFTables) {
        RTFTables->ClearColors();
        // Black is added first; the text styles' colours follow it.
        if (AddDefColors)
            RTFTables->AddColor(TAlphaColors::Black);
        for (int N = 0; N < Style->TextStyles.Count(); ++N) {
            const TFontInfo* F = Style->TextStyles[N];
            RTFTables->AddColor(F->Color);
            RTFTables->AddShadingColor(F->BackColor);
            RTFTables->AddColor(F->HoverColor);
            RTFTables->AddShadingColor(F->HoverBackColor);
            RTFTables->AddColor(F->UnderlineColor);
        }
        for (int N = 0; N < Style->ParaStyles.Count(); ++N) {
            const TParaInfo* P = Style->ParaStyles[N];
            // The border colour is collected only for bordered paragraph styles, while the
            // background colour is always passed on as a shading colour.
            if (P->Border.Style != rdbNone)
                RTFTables->AddColor(P->Border.Color);
            RTFTables->AddShadingColor(P->Background.Color);
        }
        if (GetRootProperties()->UseStyleTemplates)
            RDAddStyleTemplateColors(*RTFTables, Style->StyleTemplates);
    }
    for (int L = 0; L < Style->ListStyles.Count(); ++L) {
        // Each list style gets one count of 1, even when no tables are passed; the continue below
        // skips only the colours.
        if (ListOverrideCountList)
            ListOverrideCountList->Add(1);
        if (!RTFTables)
            continue;
        for (const TRDListLevel& Level : Style->ListStyles.GetItem(L)->Levels)
            if (Level.UsesFont())
                RTFTables->AddColor(Level.Font.Color);
    }
}

void TCustomRDData::FillRTFTables(TCustomRDRTFTables* RTFTables, TRDIntegerList* ListOverrideCountList)
{
    for (int I = 0; I < ItemCount(); ++I) {
        TCustomRDItemInfo* Item = GetItem(I);
        // Only items with a negative style number add to the tables; text items' formatting comes
        // from the styles collected above.
        if (Item->StyleNo < 0)
            Item->FillRTFTables(RTFTables, ListOverrideCountList, this);
    }
}

bool TCustomRDData::GetRTFObjectId(int ItemNo, int& Id)
{
    TRDObjectExportProperties Props;
    if (TRDDataRootEvents* Events = GetRootEvents())
        Events->GetObjectPropertiesForSaving(this, ItemNo, rdsfRTF, Props);
    // Id is left unchanged when the host gives no id. A non-numeric id throws, e.g. "12" gives 12
    // while "12a" raises ERichDocError.
    if (Props.Id.isEmpty())
        return false;
    bool Ok = false;
    const int Value = Props.Id.toInt(&Ok);
    if (!Ok)
        throw ERichDocError(QStringLiteral("'%1' is not a valid integer value").arg(Props.Id));
    Id = Value;
    return true;
}

bool TCustomRDData::NeedFormatForRTFSaving() const
{
    for (int I = 0; I < ItemCount(); ++I)
        if (GetItem(I)->GetBoolValue(rdbpNeedFormatForRTFSaving))
            return true;
    return false;
}

// ------------------------------------------------------------------ page setup

void TRDDocParameters::SaveToRTF(QByteArray& Stream, bool SaveAnsi) const
{
    if (Orientation == poLandscape)
        Stream.append("\\landscape");
    RDAppendWordInt(Stream, "\\paperw", ToTwips(PageWidth));
    RDAppendWordInt(Stream, "\\paperh", ToTwips(PageHeight));
    RDAppendWordInt(Stream, "\\margl", ToTwips(LeftMargin));
    RDAppendWordInt(Stream, "\\margr", ToTwips(RightMargin));
    RDAppendWordInt(Stream, "\\margt", ToTwips(TopMargin));
    RDAppendWordInt(Stream, "\\margb", ToTwips(BottomMargin));
    // The 1e-20 tolerance makes this an almost exact comparison: any value other than 0.5 itself
    // is written.
    if (std::fabs(HeaderY - 0.5) > 1e-20)
        RDAppendWordInt(Stream, "\\headery", ToTwips(HeaderY));
    if (std::fabs(FooterY - 0.5) > 1e-20)
        RDAppendWordInt(Stream, "\\footery", ToTwips(FooterY));
    // Only these three modes write zoom words; for any other mode nothing is written.
    switch (ZoomMode) {
        case rdzmFullPage:
            Stream.append("\\viewzk1");
            break;
        case rdzmPageWidth:
            Stream.append("\\viewzk2");
            break;
        case rdzmCustom:
            RDAppendWordInt(Stream, "\\viewscale", ZoomPercent);
            Stream.append("\\viewzk0");
            break;
    }
    if (FacingPages)
        Stream.append("\\facingp");
    if (TitlePage)
        Stream.append("\\titlepg");
    if (MirrorMargins)
        Stream.append("\\margmirror");
    // The info group is written only when at least one of the three fields has text; the comments'
    // line breaks become CR LF first.
    if (!Author.isEmpty() || !Title.isEmpty() || !Comments.isEmpty()) {
        Stream.append("{\\info");
        if (!Author.isEmpty())
            WriteInfoEntry(Stream, "author", Author, SaveAnsi);
        if (!Title.isEmpty())
            WriteInfoEntry(Stream, "title", Title, SaveAnsi);
        if (!Comments.isEmpty())
            WriteInfoEntry(Stream, "doccomm", WithCrLf(Comments), SaveAnsi);
        Stream.append('}');
    }
    Stream.append("\r\n");
}
