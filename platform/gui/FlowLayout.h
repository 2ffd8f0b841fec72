#pragma once

// A layout that places its items left to right and starts a new line when the next item
// does not fit. Gaps between items and between lines are set separately; lines may be centred.

#include <QLayout>
#include <QWidget>

#include <vector>

class TFlowLayout : public QLayout
{
    Q_OBJECT
public:
    enum class TJustify { Left, Center };

    explicit TFlowLayout(QWidget* Parent = nullptr);
    ~TFlowLayout() override;

    void SetHorizontalGap(int Gap);
    void SetVerticalGap(int Gap);
    int HorizontalGap() const { return FHorizontalGap; }
    int VerticalGap() const { return FVerticalGap; }
    // How every line is placed, and separately the last one.
    void SetJustify(TJustify Justify, TJustify LastLine);

    void addItem(QLayoutItem* Item) override;
    int count() const override;
    QLayoutItem* itemAt(int Index) const override;
    QLayoutItem* takeAt(int Index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int Width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& Rect) override;

private:
    int DoLayout(const QRect& Rect, bool Apply) const;

    std::vector<QLayoutItem*> FItems; // owned: a layout owns its items by Qt's rule
    int FHorizontalGap = 0;
    int FVerticalGap = 0;
    TJustify FJustify = TJustify::Left;
    TJustify FJustifyLastLine = TJustify::Left;
};

// A widget whose children flow: the flow layout's container.
class TFlowPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TFlowPanel(QWidget* Parent = nullptr);
    TFlowLayout* Flow() const { return FFlow; }
    // Adds a child widget at the end of the flow.
    void AddControl(QWidget* Control);

private:
    TFlowLayout* FFlow; // owned by this widget as its layout
};
