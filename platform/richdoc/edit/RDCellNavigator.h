// The way into the table cells and text boxes of a document, over the document and its layout:
// following a path of chosen cells and boxes to the document it leads to, the place a point hits,
// and the cell an arrow key leads to. It holds no caret; the editor moves its caret to what it
// answers.
#pragma once

#include "platform/richdoc/edit/RDEditRDData.h"
#include "platform/richdoc/layout/RDLayout.h"
#include "platform/richdoc/layout/RDLayoutGeometry.h"

#include <QPointF>
#include <optional>
#include <vector>

class TRDCellNavigator
{
public:
    using TCellPath = std::vector<TRDEditRDData::TChosenCell>;
    // A document (the root, a table cell or a box's text), its layout, and the point of the root's layout
    // where that layout's origin lies.
    struct TEditDoc
    {
        TCustomRDFormattedData* Data = nullptr;
        const TRDDocLayout* Layout = nullptr;
        QPointF Origin;
    };
    // A caret place anywhere: the way to its document and the position there.
    struct TEditPlace
    {
        TCellPath Path;
        TRDLayoutPos Pos;
        bool AtLineEnd = false;
    };
    // Where an up or down arrow leads; no place when it stops where it is.
    struct TVerticalMove
    {
        std::optional<TEditPlace> Place;
        bool Extend = false;
    };
    enum class TCellStep { None, Cell, TableEdge };

    TRDCellNavigator(TCustomRDFormattedData& Root, const TRDDocLayout& Layout) : FRoot(Root), FLayout(Layout)
    {}

    // Follows Path through the documents and their layouts; false when it does not fit.
    bool ResolveDoc(const TCellPath& Path, TEditDoc& Doc) const;
    // The place a point of the root's layout hits: inside the document Prefix leads to,
    // and with Descend inside the table cells and text boxes under the point.
    TEditPlace PlaceAtPoint(const QPointF& LayoutPoint, const TCellPath& Prefix, bool Descend) const;
    // The place in the cell of Anchor's last table nearest to the point (a drag across cells);
    // when Anchor ends in a box, the place in the box's text.
    TEditPlace PlaceInTableAtPoint(const QPointF& LayoutPoint, const TCellPath& Anchor) const;
    // The caret's first or last place in the table that item ItemNo of the document Holder
    // leads to is, entering nested tables.
    bool TableEdgePlace(const TCellPath& Holder, int ItemNo, bool Last, TEditPlace& Place) const;
    // The table paragraph's table item, or -1 when Para holds no table.
    static int TableOfPara(const TEditDoc& Doc, int Para);
    // From the cell Path leads to, the next cell in reading order (Place), or the table's edge;
    // H receives the document holding the table.
    TCellStep StepToCell(const TCellPath& Path, bool Left, TEditPlace& Place, TEditDoc& H) const;
    // An up or down arrow from line Line of Doc (reached by Path) at the root's x X, where it
    // crosses a cell's edge or a table's; false when it does not.
    bool MoveVertically(const TEditDoc& Doc, const TCellPath& Path, int Line, qreal X, bool Up, bool Extend,
                        TVerticalMove& Move) const;

private:
    // Where an up or down arrow from the first or last line of the box Path leads to: the line
    // above or below the box's, or beside the box when there is none.
    TEditPlace PlaceOutOfBox(const TCellPath& Path, qreal X, bool Up) const;

    TCustomRDFormattedData& FRoot;
    const TRDDocLayout& FLayout;
};
