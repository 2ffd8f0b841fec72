// A table item written down as a short string: rows separated by " | ",
// cells by ",", each cell its text (paragraphs joined by "/"), with its span
// as "<cols x rows>" when it spans more than one place, "-" for a covered place.
#pragma once

#include "platform/richdoc/model/RDTableItem.h"

#include <QString>
#include <QStringList>
#include <string>

namespace tabletest {

inline QString CellText(const TCustomRDData& Doc)
{
    QString Out;
    for (int I = 0; I < Doc.ItemCount(); ++I) {
        if (I > 0 && (Doc.IsParaStart(I) || Doc.GetItem(I)->BR()))
            Out += u'/';
        const TCustomRDItemInfo* Item = Doc.GetItem(I);
        if (Item->IsText())
            Out += Doc.GetItemText(I);
        else if (Item->StyleNo == rdsoTable)
            Out += QStringLiteral("[table]");
    }
    return Out;
}

inline std::string TableDump(const TRDTableItemInfo& T)
{
    QStringList Rows;
    for (int R = 0; R < T.RowCount(); ++R) {
        QStringList Cells;
        for (int C = 0; C < T.ColCount(); ++C) {
            const TRDTableCellData* Cell = T.Cells(R, C);
            if (!Cell) {
                Cells << QStringLiteral("-");
                continue;
            }
            QString S = CellText(*Cell);
            if (Cell->ColSpan > 1 || Cell->RowSpan > 1)
                S += QStringLiteral("<%1x%2>").arg(Cell->ColSpan).arg(Cell->RowSpan);
            Cells << S;
        }
        Rows << Cells.join(u',');
    }
    return Rows.join(QStringLiteral(" | ")).toStdString();
}

// The first table item of a document, or nullptr.
inline const TRDTableItemInfo* FirstTable(const TCustomRDData& Doc)
{
    for (int I = 0; I < Doc.ItemCount(); ++I)
        if (auto* T = dynamic_cast<const TRDTableItemInfo*>(Doc.GetItem(I)))
            return T;
    return nullptr;
}

} // namespace tabletest
