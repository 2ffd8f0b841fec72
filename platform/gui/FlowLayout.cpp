/*
 * Implements a wrapping flow layout. DoLayout packs the visible items into lines by their size
 * hints and places them only when asked, so heightForWidth and setGeometry share one pass. Each
 * setter invalidates the layout so that Qt runs the pass again. TFlowPanel takes a flow layout as
 * its own and adds widgets to it.
 */
#include "platform/gui/FlowLayout.h"

#include <QWidget>

#include <algorithm>

TFlowLayout::TFlowLayout(QWidget* Parent) : QLayout(Parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

TFlowLayout::~TFlowLayout()
{
    // The layout owns its items, so it deletes every item that takeAt has not removed.
    for (QLayoutItem* Item : FItems)
        delete Item;
}

void TFlowLayout::SetHorizontalGap(int Gap)
{
    FHorizontalGap = Gap;
    invalidate();
}

void TFlowLayout::SetVerticalGap(int Gap)
{
    FVerticalGap = Gap;
    invalidate();
}

void TFlowLayout::SetJustify(TJustify Justify, TJustify LastLine)
{
    FJustify = Justify;
    FJustifyLastLine = LastLine;
    invalidate();
}

void TFlowLayout::addItem(QLayoutItem* Item)
{
    FItems.push_back(Item);
}

int TFlowLayout::count() const
{
    return static_cast<int>(FItems.size());
}

QLayoutItem* TFlowLayout::itemAt(int Index) const
{
    return Index >= 0 && Index < count() ? FItems[Index] : nullptr;
}

QLayoutItem* TFlowLayout::takeAt(int Index)
{
    if (Index < 0 || Index >= count())
        return nullptr;
    QLayoutItem* Item = FItems[Index];
    FItems.erase(FItems.begin() + Index);
    return Item;
}

Qt::Orientations TFlowLayout::expandingDirections() const
{
    // Claims no growth in either direction; the height comes from heightForWidth instead.
    return {};
}

int TFlowLayout::heightForWidth(int Width) const
{
    return DoLayout(QRect(0, 0, Width, 0), false);
}

QSize TFlowLayout::minimumSize() const
{
    QSize Size;
    // Only the largest item counts, because at a narrow width each item can sit on a line of its
    // own.
    for (const QLayoutItem* Item : FItems)
        Size = Size.expandedTo(Item->minimumSize());
    const QMargins M = contentsMargins();
    return Size + QSize(M.left() + M.right(), M.top() + M.bottom());
}

QSize TFlowLayout::sizeHint() const
{
    return minimumSize();
}

void TFlowLayout::setGeometry(const QRect& Rect)
{
    QLayout::setGeometry(Rect);
    DoLayout(Rect, true);
}

// Breaks the items into lines and, when Apply is set, places them. Returns the height used.
int TFlowLayout::DoLayout(const QRect& Rect, bool Apply) const
{
    const QRect Area = Rect.marginsRemoved(contentsMargins());
    struct TLine
    {
        size_t First;
        size_t Last;
        int Width;
        int Height;
    };
    std::vector<TLine> Lines;
    int X = 0;
    for (size_t I = 0; I < FItems.size(); ++I) {
        if (FItems[I]->isEmpty())
            continue;
        const QSize Hint = FItems[I]->sizeHint();
        // A new line starts at the first visible item, or when the item would cross the right
        // edge. With width 100, gap 5 and items of 60 and 40, the sum 60 + 5 + 40 = 105 exceeds
        // 100, so the 40 starts line two.
        const bool StartLine = Lines.empty() || (X > 0 && X + FHorizontalGap + Hint.width() > Area.width());
        if (StartLine) {
            Lines.push_back({I, I, Hint.width(), Hint.height()});
            X = Hint.width();
            continue;
        }
        TLine& Line = Lines.back();
        X += FHorizontalGap + Hint.width();
        Line.Last = I;
        Line.Width = X;
        Line.Height = std::max(Line.Height, Hint.height());
    }
    int Y = Area.top();
    for (size_t N = 0; N < Lines.size(); ++N) {
        const TLine& Line = Lines[N];
        // The last line uses its own justification, so full lines can be centred while the
        // remainder is aligned left.
        const TJustify Justify = N + 1 == Lines.size() ? FJustifyLastLine : FJustify;
        int LineX = Area.left();
        if (Justify == TJustify::Center)
            LineX += std::max(0, (Area.width() - Line.Width) / 2);
        // When Apply is false, only the heights are summed, which is all heightForWidth needs.
        for (size_t I = Line.First; Apply && I <= Line.Last; ++I) {
            if (FItems[I]->isEmpty())
                continue;
            const QSize Hint = FItems[I]->sizeHint();
            FItems[I]->setGeometry(QRect(QPoint(LineX, Y), Hint));
            LineX += Hint.width() + FHorizontalGap;
        }
        // A gap goes only between lines, never after the last one.
        Y += Line.Height + (N + 1 < Lines.size() ? FVerticalGap : 0);
    }
    // Returns the height of the lines plus the vertical margins; with no visible items, that is
    // just the margins.
    return Y - Area.top() + contentsMargins().top() + contentsMargins().bottom();
}

TFlowPanel::TFlowPanel(QWidget* Parent) : QWidget(Parent), FFlow(new TFlowLayout(this)) {}

void TFlowPanel::AddControl(QWidget* Control)
{
    Control->setParent(this);
    FFlow->addWidget(Control);
}
