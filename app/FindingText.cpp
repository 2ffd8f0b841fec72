#include "app/FindingText.h"

#include "app/MarkStore.h"
#include "app/RtfBytes.h"
#include "platform/richdoc/edit/RDEditRDData.h"
#include "platform/richdoc/layout/RDLayoutEngine.h"
#include "platform/richdoc/model/RDPendingPictures.h"
#include "platform/richdoc/print/RDPrintStyle.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {
// About 10 ms of reading: shorter texts (every usual finding) are read in the panel's own call.
constexpr qsizetype KLongTextChars = 64 * 1024;

// What the read dropped is no reason to refuse a mark: a mark changes nothing but the words
// around the characters it marks.
TFindingTextRead OutcomeOf(bool ReadAll, TCustomRDData& Data, const QString& Rtf)
{
    if (!ReadAll)
        return TFindingTextRead::Incomplete;
    if (!HasSourcePieces(Data))
        return TFindingTextRead::Unsourced;
    PiecesToTextPlaces(Data, Rtf);
    return TFindingTextRead::Complete;
}

// The reading settings of a finding's editor; the build task decodes the text's pictures.
void UseFindingReadingSettings(TRDRTFReaderProperties& Reading)
{
    RDUseEditorReadingSettings(Reading);
    Reading.SetDeferPictureDecoding(true);
    // A mark is stored around the characters it marks, found where the reader saw them.
    Reading.SetRecordSourcePieces(true);
}
} // namespace

TFindingTextRead LoadFindingText(TPanelEditor& Editor, const QString& Rtf)
{
    if (Rtf.isEmpty())
        return TFindingTextRead::Complete;
    QByteArray Bytes = RtfBytesOf(Rtf);
    QBuffer Stream(&Bytes);
    Stream.open(QIODevice::ReadOnly);
    if (auto* Reading = RTFReaderPropertiesOf(Editor))
        UseFindingReadingSettings(*Reading);
    return OutcomeOf(Editor.LoadRTFFromStream(Stream), *Editor.RDData(), Rtf);
}

bool TFindingTextReading::IsLong(const QString& Rtf)
{
    return Rtf.size() > KLongTextChars;
}

int TextPictureSide(const TPanelEditor& Editor)
{
    const QScreen* Screen = Editor.screen() ? Editor.screen() : QGuiApplication::primaryScreen();
    const int Width = std::max(Editor.width(), Screen ? Screen->availableGeometry().width() : 0);
    return Width > 0 ? int(Width * KTextPictureScale) : 0;
}

std::vector<TRDPictureFile> TextPictureFiles(TPanelEditor& Editor)
{
    return RDPendingPictureFiles(*Editor.RDData(), KTextPictureScale, TextPictureSide(Editor));
}

TFindingTextReading::TFindingTextReading(TPanelEditor& Editor, QString Rtf)
    : FRtf(std::move(Rtf)), FPictureSide(TextPictureSide(Editor))
{
    TRichDocRDData& Shown = *Editor.RDData();
    // With style templates a read may start the collection over; such a text is read in place.
    if (Shown.GetRootProperties()->UseStyleTemplates)
        return;
    const TRDStyle& Shared = *Shown.GetRDStyle();
    FStyle = RDCopyStyleForPrint(Shared);
    FTextStyles = Shared.TextStyles.Count();
    FParaStyles = Shared.ParaStyles.Count();
    FListStyles = Shared.ListStyles.Count();
    FData = std::make_unique<TRDEditRDData>(FStyle.get());
    FData->SetHasHeaderFooter(Shown.HasHeaderFooter());
    FData->GetRootProperties()->RTFOptions = Shown.GetRootProperties()->RTFOptions;
    auto* From = RTFReaderPropertiesOf(Shown);
    auto* To = RTFReaderPropertiesOf(*FData);
    if (!From || !To) {
        FData.reset();
        return;
    }
    To->Assign(From);
    To->SetIgnoreBookmarks(From->IgnoreBookmarks());
    To->SetUseCharsetForUnicode(From->UseCharsetForUnicode());
    To->SetCharsetForUnicode(From->CharsetForUnicode());
    To->ExplicitTableWidth = From->ExplicitTableWidth;
    UseFindingReadingSettings(*To);
}

TFindingTextReading::~TFindingTextReading() = default;

void TFindingTextReading::Read()
{
    if (!FData || FRead)
        return;
    QByteArray Bytes = RtfBytesOf(FRtf);
    QBuffer Stream(&Bytes);
    Stream.open(QIODevice::ReadOnly);
    FResult = OutcomeOf(FData->LoadRTFFromStream(Stream), *FData, FRtf);
    RDPrepareNumbers(*FData);
    FPictureFiles = RDPendingPictureFiles(*FData, KTextPictureScale, FPictureSide);
    FRead = true;
}

TFindingTextRead TFindingTextReading::MoveInto(TPanelEditor& Editor,
                                               std::vector<TRDPictureFile>& PictureFiles)
{
    TRDStyle& Shared = *Editor.RDData()->GetRDStyle();
    if (!FRead || Shared.TextStyles.Count() != FTextStyles || Shared.ParaStyles.Count() != FParaStyles ||
        Shared.ListStyles.Count() != FListStyles) {
        const TFindingTextRead Read = LoadFindingText(Editor, FRtf);
        PictureFiles = TextPictureFiles(Editor);
        return Read;
    }
    // The styles the read added come after those it found, with the same numbers.
    for (int I = FTextStyles; I < FStyle->TextStyles.Count(); ++I)
        Shared.TextStyles.AddCopy(*FStyle->TextStyles[I]);
    for (int I = FParaStyles; I < FStyle->ParaStyles.Count(); ++I)
        Shared.ParaStyles.AddCopy(*FStyle->ParaStyles[I]);
    for (int I = FListStyles; I < FStyle->ListStyles.Count(); ++I)
        *Shared.ListStyles.Add() = *FStyle->ListStyles.GetItem(I);
    // What a read sets on the collection itself.
    Shared.FootnotePageReset = FStyle->FootnotePageReset;
    Shared.FootnoteNumbering = FStyle->FootnoteNumbering;
    Shared.EndnoteNumbering = FStyle->EndnoteNumbering;
    FData->SetRDStyle(&Shared);
    Editor.TakeDocument(std::move(FData), /*Numbered=*/true);
    PictureFiles = std::move(FPictureFiles);
    return FResult;
}
