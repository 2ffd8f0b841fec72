// The document side of rtf_bench: reads RTF into documents as the
// application's editors do (their reading settings, one style collection set
// up as the window's and shared by every document) and reports items, styles
// and speed.
#pragma once

#include "app/AppStyles.h"
#include "platform/richdoc/edit/RDShownText.h"
#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/model/RDItem.h"
#include "platform/richdoc/layout/RDLayoutLists.h"
#include "platform/richdoc/model/RDMarkerItem.h"
#include "platform/richdoc/model/RDNoteItem.h"
#include "platform/richdoc/model/RDTableItem.h"
#include "platform/richdoc/model/RDStyle.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"

#include <QBuffer>
#include <QString>
#include <QStringList>
#include <chrono>
#include <iterator>
#include <memory>
#include <vector>

struct TRtfBenchDocResult
{
    TRDRTFErrorCode Code = rtf_ec_OK;
    int Items = 0;
    // Styles the reading added to the shared collection (text and paragraph).
    int Styles = 0;
    // Styles added by the reads after the first; anything but 0 is a fault.
    int StylesAddedLater = 0;
    double Seconds = 0;
    // What the read could not keep.
    TRDRTFDroppedContents Dropped;
};

// The dropped kinds as a comma-separated list, "-" for none.
inline QString RtfBenchDroppedNames(TRDRTFDroppedContents Dropped)
{
    static constexpr const char* KNames[] = {"table", "list",         "picture", "object",    "field",
                                             "note",  "headerfooter", "shape",   "formatting"};
    // A kind added to the reader must get its name here.
    static_assert(std::size(KNames) == rdrtfdcFormatting + 1);
    QStringList Names;
    for (int Kind = rdrtfdcTable; Kind <= rdrtfdcFormatting; ++Kind)
        if (Dropped.Contains(static_cast<TRDRTFDroppedContent>(Kind)))
            Names << QString::fromLatin1(KNames[Kind]);
    return Names.isEmpty() ? QStringLiteral("-") : Names.join(u',');
}

inline std::unique_ptr<TRDStyle> RtfBenchWindowStyle()
{
    auto Style = std::make_unique<TRDStyle>();
    SetupRDStyle1(*Style);
    return Style;
}

inline int RtfBenchStyleCount(const TRDStyle& Style)
{
    return Style.TextStyles.Count() + Style.ParaStyles.Count();
}

// Reads Data into a fresh document on Style with the editors' settings.
inline TRDRTFErrorCode RtfBenchReadDocument(const QByteArray& Data, TRichDocRDData& Doc)
{
    auto* Props = RTFReaderPropertiesOf(Doc);
    RDUseEditorReadingSettings(*Props);
    Doc.SetHasHeaderFooter(true);
    QBuffer Device;
    Device.setData(Data);
    Device.open(QIODevice::ReadOnly);
    Doc.LoadRTFFromStream(Device);
    return Props->RTFErrorCode();
}

// Reads Data Repeat times into fresh documents sharing one collection; the
// fastest read counts.
inline TRtfBenchDocResult RtfBenchReadIntoDocuments(const QByteArray& Data, int Repeat)
{
    TRtfBenchDocResult Result;
    std::unique_ptr<TRDStyle> Style = RtfBenchWindowStyle();
    const int Base = RtfBenchStyleCount(*Style);
    int AfterFirst = Base;
    for (int I = 0; I < Repeat; ++I) {
        TRichDocRDData Doc(Style.get());
        const auto Start = std::chrono::steady_clock::now();
        Result.Code = RtfBenchReadDocument(Data, Doc);
        const double Seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        if (I == 0 || Seconds < Result.Seconds)
            Result.Seconds = Seconds;
        if (I == 0)
            AfterFirst = RtfBenchStyleCount(*Style);
        Result.Items = Doc.ItemCount();
        Result.Dropped = RTFReaderPropertiesOf(Doc)->DroppedContent();
    }
    Result.Styles = AfterFirst - Base;
    Result.StylesAddedLater = RtfBenchStyleCount(*Style) - AfterFirst;
    return Result;
}

// The document's text as a word processor's plain-text export gives it: one
// line per paragraph, symbol-font letters as the characters they draw, a tab item as a tab, a line break as a new line, a list
// marker's text and a tab before its paragraph, each table cell's text on its
// own lines, a note's mark in the text, a text box's text on its own lines, and
// the texts of the footnotes and endnotes after the body, each led by its mark.
inline void RtfBenchAppendText(const TCustomRDData& Doc, QString& Text,
                               std::vector<const TCustomRDNoteItemInfo*>& Notes)
{
    RDPrepareMarkers(Doc);
    for (int I = 0; I < Doc.ItemCount(); ++I) {
        const TCustomRDItemInfo* Item = Doc.GetItem(I);
        if (I > 0 && (Doc.IsParaStart(I) || Item->BR()))
            Text += QLatin1Char('\n');
        if (Item->IsText()) {
            Text += RDShownItemText(Doc, I);
        } else if (Item->StyleNo == rdsoTab) {
            Text += QLatin1Char('\t');
        } else if (auto* Marker = dynamic_cast<const TRDMarkerItemInfo*>(Item)) {
            if (!Marker->DisplayString.isEmpty())
                Text += Marker->DisplayString + QLatin1Char('\t');
        } else if (auto* Table = dynamic_cast<const TRDTableItemInfo*>(Item)) {
            for (const TRDTableRow& Row : Table->Rows)
                for (const auto& Cell : Row.Cells)
                    if (Cell) {
                        if (!Text.isEmpty() && !Text.endsWith(QLatin1Char('\n')))
                            Text += QLatin1Char('\n');
                        RtfBenchAppendText(*Cell, Text, Notes);
                    }
        } else if (auto* Box = dynamic_cast<const TRDSidenoteItemInfo*>(Item)) {
            Text += Box->Text + QLatin1Char('\n');
            RtfBenchAppendText(*Box->Document, Text, Notes);
            Text += QLatin1Char('\n');
        } else if (auto* Note = dynamic_cast<const TCustomRDNoteItemInfo*>(Item)) {
            Text += Note->Text;
            Notes.push_back(Note);
        } else if (auto* Label = dynamic_cast<const TRDLabelItemInfo*>(Item)) {
            Text += Label->Text;
        }
    }
}

inline QString RtfBenchDocumentText(const TCustomRDData& Doc)
{
    if (!Doc.GetParentData())
        RDCalcNoteNumbers(const_cast<TCustomRDData&>(Doc));
    QString Text;
    std::vector<const TCustomRDNoteItemInfo*> Notes;
    RtfBenchAppendText(Doc, Text, Notes);
    // Notes inside notes are not written by word processors either.
    for (const TCustomRDNoteItemInfo* Note : Notes) {
        std::vector<const TCustomRDNoteItemInfo*> Inner;
        QString NoteText;
        RtfBenchAppendText(*Note->Document, NoteText, Inner);
        if (!NoteText.startsWith(Note->Text))
            NoteText.prepend(Note->Text);
        Text += QLatin1Char('\n') + NoteText;
    }
    return Text;
}
