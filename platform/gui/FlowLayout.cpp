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
    for (QLayoutItem* item : FItems)
        delete item;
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
    QLayoutItem* item = FItems[Index];
    FItems.erase(FItems.begin() + Index);
    return item;
}

Qt::Orientations TFlowLayout::expandingDirections() const
{
    return {};
}

int TFlowLayout::heightForWidth(int Width) const
{
    return DoLayout(QRect(0, 0, Width, 0), false);
}

QSize TFlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem* item : FItems)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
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
    const QRect area = Rect.marginsRemoved(contentsMargins());
    struct TLine
    {
        size_t First;
        size_t Last;
        int Width;
        int Height;
    };
    std::vector<TLine> lines;
    int x = 0;
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (FItems[i]->isEmpty())
            continue;
        const QSize hint = FItems[i]->sizeHint();
        const bool startLine = lines.empty() || (x > 0 && x + FHorizontalGap + hint.width() > area.width());
        if (startLine) {
            lines.push_back({i, i, hint.width(), hint.height()});
            x = hint.width();
            continue;
        }
        TLine& line = lines.back();
        x += FHorizontalGap + hint.width();
        line.Last = i;
        line.Width = x;
        line.Height = std::max(line.Height, hint.height());
    }
    int y = area.top();
    for (size_t n = 0; n < lines.size(); ++n) {
        const TLine& line = lines[n];
        const TJustify justify = n + 1 == lines.size() ? FJustifyLastLine : FJustify;
        int lineX = area.left();
        if (justify == TJustify::Center)
            lineX += std::max(0, (area.width() - line.Width) / 2);
        for (size_t i = line.First; Apply && i <= line.Last; ++i) {
            if (FItems[i]->isEmpty())
                continue;
            const QSize hint = FItems[i]->sizeHint();
            FItems[i]->setGeometry(QRect(QPoint(lineX, y), hint));
            lineX += hint.width() + FHorizontalGap;
        }
        y += line.Height + (n + 1 < lines.size() ? FVerticalGap : 0);
    }
    return y - area.top() + contentsMargins().top() + contentsMargins().bottom();
}

TFlowPanel::TFlowPanel(QWidget* Parent) : QWidget(Parent), FFlow(new TFlowLayout(this)) {}

void TFlowPanel::AddControl(QWidget* Control)
{
    Control->setParent(this);
    FFlow->addWidget(Control);
}
