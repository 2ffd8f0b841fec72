#pragma once

// An image control: shows one bitmap scaled to fit its rectangle, keeping the bitmap's
// proportions and centred. The scaled copy is made on first paint and kept for that size, so
// scrolling past hundreds of images stays cheap.

#include <QImage>
#include <QPixmap>
#include <QWidget>

class TImage : public QWidget
{
    Q_OBJECT
public:
    explicit TImage(QWidget* Parent = nullptr);

    void SetBitmap(const QImage& Bitmap);
    const QImage& Bitmap() const { return FBitmap; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QRectF FitRect() const;

    QImage FBitmap;
    QPixmap FScaled; // FBitmap at the device size of the last paint
};
