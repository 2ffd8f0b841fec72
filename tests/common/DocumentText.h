#pragma once

// A document's whole text for comparing two reads: paragraphs and line breaks, tabs, list
// markers and the text of every table cell (nested tables too), in reading order.

#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/model/RDItem.h"
#include "platform/richdoc/model/RDMarkerItem.h"
#include "platform/richdoc/model/RDTableItem.h"

#include <QString>

inline void AppendDocumentText(const TCustomRDData& Doc, QString& Out)
{
    for (int I = 0; I < Doc.ItemCount(); ++I) {
        const TCustomRDItemInfo* Item = Doc.GetItem(I);
        if (I > 0 && (Doc.IsParaStart(I) || Item->BR()))
            Out += u'\n';
        if (Item->IsText()) {
            Out += Doc.GetItemText(I);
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
                        AppendDocumentText(*Cell, Out);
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
