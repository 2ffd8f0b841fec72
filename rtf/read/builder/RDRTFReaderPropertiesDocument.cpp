// The builder's handlers for the document as a whole: headers and footers, and
// the page set-up and note numbering taken over when the read ends.
#include "platform/richdoc/model/RDNoteItem.h"
#include "platform/richdoc/model/RDFieldItems.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"

#include "platform/richdoc/model/RDData.h"
#include "rtf/read/parser/RDRTFReader.h"

#include <algorithm>
#include <cstdint>

namespace {

// Sane bounds for page set-up read from a file: paper from one to 200 inches (what
// PDF pages allow), the zoom of a word processor.
constexpr int32_t KMinPaperTw = 1440;
constexpr int32_t KMaxPaperTw = 200 * 1440;
constexpr int32_t KMinTextTw = 720;
constexpr int KMinZoom = 10;
constexpr int KMaxZoom = 500;

// Margins never negative, and the two of a pair leave at least KMinTextTw of text between them.
void ClampMarginPair(int32_t Paper, int32_t& First, int32_t& Second)
{
    First = std::max(First, 0);
    Second = std::max(Second, 0);
    const int64_t Room = Paper - KMinTextTw;
    const int64_t Sum = int64_t(First) + Second;
    if (Sum <= Room)
        return;
    First = int32_t(int64_t(First) * Room / Sum);
    Second = int32_t(Room - First);
}

TRDDocParameters::TZoomMode ZoomModeOf(TRDRTFZoomKind Kind)
{
    switch (Kind) {
        case rtf_zk_FullPage:
            return TRDDocParameters::rdzmFullPage;
        case rtf_zk_BestFit:
            return TRDDocParameters::rdzmPageWidth;
        case rtf_zk_None:
            break;
    }
    return TRDDocParameters::rdzmCustom;
}

} // namespace

TRDFullHeaderFooterType TRDRTFReaderProperties::HFTypeToFullHFType(TRDRTFHeaderFooterType AHFType)
{
    switch (AHFType) {
        case rtf_hf_Footer:
            return rdfhftNormalFooter;
        case rtf_hf_HeaderL:
            return rdfhftEvenPagesHeader;
        case rtf_hf_FooterL:
            return rdfhftEvenPagesFooter;
        case rtf_hf_HeaderF:
            return rdfhftFirstPageHeader;
        case rtf_hf_FooterF:
            return rdfhftFirstPageFooter;
        case rtf_hf_Header:
        case rtf_hf_MainText:
            break;
    }
    return rdfhftNormalHeader;
}

void TRDRTFReaderProperties::DoHeaderFooter(TCustomRDMSWordReader*, TRDRTFHeaderFooterType AHFType,
                                            bool Starting, bool& Supported)
{
    Supported = false;
    if (Starting) {
        TCustomRDData* D = GetHFRDData(AHFType);
        if (!D)
            return;
        D->Clear();
        CurrentRDData = D;
        Supported = true;
        HFType = AHFType;
    } else if (HFType != rtf_hf_MainText) {
        // The header's own tables end with it, a row it left unfinished too: the parser forgets
        // them there, and a later cell end would carry the main text into the header.
        EndOpenTables();
        CurrentRDData->MassSimpleConcateAll();
        CurrentRDData = RDData;
        HFType = rtf_hf_MainText;
    }
    // A marker waiting for its paragraph's properties belongs to the document just left.
    LastMarkerIndex = -1;
    FRDStyle = CurrentRDData->GetRDStyle();
}

void TRDRTFReaderProperties::DoEndParsing(TCustomRDMSWordReader* Sender)
{
    // A note still open at the end of the text ends with it.
    FNotes.PopAllSubDocContexts();
    // The parser's count of open tables may fall short of the builder's (a \row forgets a nested
    // level left open): whatever is still open ends with the text, its cells kept.
    EndOpenTables();
    if (Sender)
        FTextNoteNumbering = {static_cast<TRDSeqType>(Sender->DocProps().FFootnoteNumbering),
                              static_cast<TRDSeqType>(Sender->DocProps().FEndnoteNumbering)};
    if (!FIgnoreNotes && !FReadNoteNumberingType && !EditFlag && !InsertFlag && Sender && RDData)
        KeepNoteNumbering(*Sender);
    if (FNumberAfterRead && !FIgnoreNotes && RDData)
        RDCalcNoteNumbers(*RDData);
    // Sequences show their numbers as soon as the text is read, not only once laid out.
    if (FNumberAfterRead && !FIgnoreSequences && RDData)
        RDNumberSequences(*RDData);
    if (EditFlag || InsertFlag || !Sender)
        return;
    if (FReadDocParameters)
        ReadDocumentParameters(*Sender);
    if (!FIgnoreNotes) {
        RDData->GetRDStyle()->FootnotePageReset = Sender->DocProps().FFootnotePageRestart;
        if (FReadNoteNumberingType)
            ReadNoteNumbering(*Sender);
    }
}

void TRDRTFReaderProperties::ReadDocumentParameters(TCustomRDMSWordReader& R)
{
    TRDDocParameters* P = RDData->GetAbsoluteRootData()->GetDocParameters(true);
    const TRDRTFDocProperties& D = R.DocProps();
    const int32_t Width = std::clamp(D.FPaperWidthTw, KMinPaperTw, KMaxPaperTw);
    const int32_t Height = std::clamp(D.FPaperHeightTw, KMinPaperTw, KMaxPaperTw);
    int32_t Left = D.FLeftMarginTw, Right = D.FRightMarginTw;
    int32_t Top = D.FTopMarginTw, Bottom = D.FBottomMarginTw;
    ClampMarginPair(Width, Left, Right);
    ClampMarginPair(Height, Top, Bottom);
    P->PageWidth = P->FromTwips(Width);
    P->PageHeight = P->FromTwips(Height);
    P->LeftMargin = P->FromTwips(Left);
    P->RightMargin = P->FromTwips(Right);
    P->TopMargin = P->FromTwips(Top);
    P->BottomMargin = P->FromTwips(Bottom);
    P->ZoomPercent = std::clamp(D.FViewScale, KMinZoom, KMaxZoom);
    P->FacingPages = D.FFacingPages;
    P->ZoomMode = ZoomModeOf(D.FZoomKind);
    P->MirrorMargins = D.FMirrorMargins;
    P->Author = D.FAuthor;
    P->Title = D.FTitle;
    P->Comments = D.FComments;
    P->Orientation = D.FLandscape ? TRDDocParameters::poLandscape : TRDDocParameters::poPortrait;
    const TRDRTFSectionProperties& S = R.CurSectProps();
    // A header or footer placed beyond the middle of the page is taken as at the middle.
    if (S.FFooterYTw >= 0)
        P->FooterY = P->FromTwips(std::min(S.FFooterYTw, Height / 2));
    if (S.FHeaderYTw >= 0)
        P->HeaderY = P->FromTwips(std::min(S.FHeaderYTw, Height / 2));
    P->TitlePage = S.FHasTitlePage;
}

// The style collection may serve many documents: a document's own numbering stays with it, so
// that its notes show and are written back numbered as it asked.
void TRDRTFReaderProperties::KeepNoteNumbering(TCustomRDMSWordReader& R)
{
    if (TRDDataRootProperties* Root = RDData->GetRootProperties())
        Root->NoteNumbering =
            TRDDataRootProperties::TNoteNumbering{static_cast<TRDSeqType>(R.DocProps().FFootnoteNumbering),
                                                  static_cast<TRDSeqType>(R.DocProps().FEndnoteNumbering)};
}

void TRDRTFReaderProperties::ReadNoteNumbering(TCustomRDMSWordReader& R)
{
    // The numbering types share their ordinals.
    TRDStyle* Style = RDData->GetRDStyle();
    Style->FootnoteNumbering = static_cast<TRDSeqType>(R.DocProps().FFootnoteNumbering);
    Style->EndnoteNumbering = static_cast<TRDSeqType>(R.DocProps().FEndnoteNumbering);
}
