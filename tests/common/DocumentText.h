#pragma once

// A document's whole text for comparing two reads: paragraphs and line breaks, tabs, list
// markers and the text of every table cell (nested tables too), in reading order.

#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/model/RDItem.h"
#include "platform/richdoc/model/RDMarkerItem.h"
#include "platform/richdoc/model/RDNoteItem.h"
#include "platform/richdoc/model/RDTableItem.h"

#include <QString>
#include <algorithm>
#include <iterator>

// LineBreaks false leaves line breaks out: a paragraph's text only, where a line end character
// in the text (shown and written as a line break) is a blank.
inline void AppendDocumentText(const TCustomRDData& Doc, QString& Out, bool LineBreaks = true)
{
    for (int I = 0; I < Doc.ItemCount(); ++I) {
        const TCustomRDItemInfo* Item = Doc.GetItem(I);
        if (I > 0 && (Doc.IsParaStart(I) || (LineBreaks && Item->BR())))
            Out += u'\n';
        if (Item->IsText()) {
            QString Text = Doc.GetItemText(I);
            if (!LineBreaks)
                Text.replace(u'\r', u' ').replace(u'\n', u' ');
            Out += Text;
        } else if (Item->StyleNo == rdsoTab) {
            Out += u'\t';
        } else if (dynamic_cast<const TRDMarkerItemInfo*>(Item)) {
            Out += QStringLiteral("<marker>");
        } else if (const auto* Table = dynamic_cast<const TRDTableItemInfo*>(Item)) {
            Out += QStringLiteral("<table>");
            for (int R = 0; R < Table->RowCount(); ++R)
                for (int C = 0; C < Table->ColCount(); ++C)
                    if (const TRDTableCellData* Cell = Table->Cells(R, C)) {
                        Out += u'|';
                        AppendDocumentText(*Cell, Out, LineBreaks);
                    }
            Out += QStringLiteral("</table>");
        }
    }
}

inline QString DocumentText(const TCustomRDData& Doc)
{
    QString Out;
    AppendDocumentText(Doc, Out);
    return Out;
}

// The same, reduced to the characters only: what a write and a read back may not lose, while
// the grid of a table or the paragraph a break falls in may change.
inline QString DocumentCharacters(const TCustomRDData& Doc)
{
    QString Out;
    for (QChar Ch : DocumentText(Doc))
        if (!Ch.isSpace() && Ch != u'|')
            Out += Ch;
    return Out.remove(QStringLiteral("<table>")).remove(QStringLiteral("</table>"));
}

// The mark and the text (as Text gives it) of every note and text box in Doc, its cells' and its
// notes' included, each in braces, in reading order.
template <typename TTextOf>
void AppendNotesText(const TCustomRDData& Doc, QString& Out, TTextOf TextOf)
{
    for (int I = 0; I < Doc.ItemCount(); ++I) {
        const TCustomRDItemInfo* Item = Doc.GetItem(I);
        if (const auto* Note = dynamic_cast<const TCustomRDNoteItemInfo*>(Item)) {
            if (!Note->Document)
                continue;
            Out += u'{' + Note->Text + TextOf(*Note->Document) + u'}';
            AppendNotesText(*Note->Document, Out, TextOf);
        } else if (const auto* Table = dynamic_cast<const TRDTableItemInfo*>(Item)) {
            for (int R = 0; R < Table->RowCount(); ++R)
                for (int C = 0; C < Table->ColCount(); ++C)
                    if (const TRDTableCellData* Cell = Table->Cells(R, C))
                        AppendNotesText(*Cell, Out, TextOf);
        }
    }
}

// The text (as Text gives it) of Doc, then of its notes and text boxes, then of each header and
// footer document, with their notes and boxes.
template <typename TTextOf>
QString RoadText(const TCustomRDData& Doc, TTextOf TextOf)
{
    QString Out = TextOf(Doc);
    AppendNotesText(Doc, Out, TextOf);
    for (int Kind = 0; Kind < KHeaderFooterKinds; ++Kind) {
        const TCustomRDData* HF =
            Doc.GetRootProperties()->GetHeaderFooter(static_cast<TRDFullHeaderFooterType>(Kind));
        if (!HF || HF == &Doc)
            continue;
        Out += u'[' + TextOf(*HF);
        AppendNotesText(*HF, Out, TextOf);
        Out += u']';
    }
    return Out;
}

// What the document road may not lose: the characters of every part of the document.
inline QString RoadCharacters(const TCustomRDData& Doc)
{
    return RoadText(Doc, DocumentCharacters);
}

// What the road may not change either: the paragraphs of every part, empty ones included, and
// the cells of its tables; blanks and line breaks within a paragraph are not compared (a line
// end character may come back as a line break).
inline QString RoadParagraphs(const TCustomRDData& Doc)
{
    return RoadText(Doc, [](const TCustomRDData& Part) {
        QString Text, Out;
        AppendDocumentText(Part, Text, false);
        for (QChar Ch : Text)
            if (Ch == u'\n' || !Ch.isSpace())
                Out += Ch;
        return Out;
    });
}

// Every character a reader may have delivered into Doc as text, wherever it went (cells, notes,
// boxes, a custom note mark, a label), without blanks, sorted: a text the parser delivered whole
// has each of its characters here at least as often.
inline void AppendStoredCharacters(const TCustomRDData& Doc, QString& Out)
{
    for (int I = 0; I < Doc.ItemCount(); ++I) {
        const TCustomRDItemInfo* Item = Doc.GetItem(I);
        if (Item->IsText()) {
            Out += Doc.GetItemText(I);
        } else if (const auto* Table = dynamic_cast<const TRDTableItemInfo*>(Item)) {
            for (int R = 0; R < Table->RowCount(); ++R)
                for (int C = 0; C < Table->ColCount(); ++C)
                    if (const TRDTableCellData* Cell = Table->Cells(R, C))
                        AppendStoredCharacters(*Cell, Out);
        } else if (const auto* Note = dynamic_cast<const TCustomRDNoteItemInfo*>(Item)) {
            Out += Note->FormatString;
            if (Note->Document)
                AppendStoredCharacters(*Note->Document, Out);
        } else if (const auto* Label = dynamic_cast<const TRDLabelItemInfo*>(Item)) {
            Out += Label->Text;
        }
    }
}

inline QString SortedNonBlank(const QString& Text)
{
    QString Out;
    for (QChar Ch : Text)
        if (!Ch.isSpace())
            Out += Ch;
    std::sort(Out.begin(), Out.end());
    return Out;
}

inline QString StoredCharacters(const TCustomRDData& Doc)
{
    QString Out;
    AppendStoredCharacters(Doc, Out);
    for (int Kind = 0; Kind < KHeaderFooterKinds; ++Kind) {
        const TCustomRDData* HF =
            Doc.GetRootProperties()->GetHeaderFooter(static_cast<TRDFullHeaderFooterType>(Kind));
        if (HF && HF != &Doc)
            AppendStoredCharacters(*HF, Out);
    }
    return SortedNonBlank(Out);
}

// The characters of Delivered (sorted, without blanks) that Stored (the same) lacks.
inline QString MissingCharacters(const QString& Delivered, const QString& Stored)
{
    QString Missing;
    std::set_difference(Delivered.begin(), Delivered.end(), Stored.begin(), Stored.end(),
                        std::back_inserter(Missing));
    return Missing;
}
