// Helpers of the layout, editor and print tests: a style collection on fixed
// fonts, documents built in code, text snapshots of layouts and rendering.
#pragma once

#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/paint/RDFMXCanvas.h"
#include "platform/richdoc/layout/RDLayoutEngine.h"
#include "platform/richdoc/layout/RDLayoutGeometry.h"
#include "platform/richdoc/paint/RDPainter.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTextStream>
#include <memory>

namespace LayoutTest {

// Reads RTF text into a document through its reading settings.
inline bool ReadRtf(TCustomRDData& Doc, const QByteArray& Rtf)
{
    QBuffer B;
    B.setData(Rtf);
    B.open(QIODevice::ReadOnly);
    return Doc.LoadRTFFromStream(B);
}

// Text styles: 0 plain 10 pt, 1 bold 14 pt, 2 underlined red, 3 yellow
// background, 4 hidden, 5 superscript, 6 all caps, 7 Liberation Mono 10 pt.
// Paragraph styles: 0 left, 1 centred, 2 right, 3 justified, 4 indented with a
// hanging first line and tab stops, 5 with a background and a border.
inline std::unique_ptr<TRDStyle> MakeStyle()
{
    auto S = std::make_unique<TRDStyle>();
    S->TextStyles.Clear();
    S->ParaStyles.Clear();
    auto Text = [&](auto Fill) {
        TFontInfo* F = S->TextStyles.Add();
        F->FontName = QStringLiteral("Liberation Sans");
        F->SizeDouble = 20;
        Fill(*F);
    };
    Text([](TFontInfo&) {});
    Text([](TFontInfo& F) {
        F.SizeDouble = 28;
        F.Style.Include(fsBold);
    });
    Text([](TFontInfo& F) {
        F.Style.Include(fsUnderline);
        F.Color = TAlphaColors::Red;
    });
    Text([](TFontInfo& F) { F.BackColor = TAlphaColors::Yellow; });
    Text([](TFontInfo& F) { F.Options.Include(rdteoHidden); });
    Text([](TFontInfo& F) { F.SubSuperScriptType = rdsssSuperScript; });
    Text([](TFontInfo& F) { F.StyleEx.Include(rdfsAllCaps); });
    Text([](TFontInfo& F) { F.FontName = QStringLiteral("Liberation Mono"); });
    auto Para = [&](auto Fill) {
        TParaInfo* P = S->ParaStyles.Add();
        Fill(*P);
    };
    Para([](TParaInfo&) {});
    Para([](TParaInfo& P) { P.Alignment = rdaCenter; });
    Para([](TParaInfo& P) { P.Alignment = rdaRight; });
    Para([](TParaInfo& P) { P.Alignment = rdaJustify; });
    Para([](TParaInfo& P) {
        P.LeftIndent = 40;
        P.FirstIndent = -40;
        TRDTabInfo T;
        T.Position = 200;
        T.Align = rdtaRight;
        T.Leader = QStringLiteral(".");
        P.Tabs.Add(T);
    });
    Para([](TParaInfo& P) {
        P.Background.Color = 0xFFE0F0FF;
        P.Border.Style = rdbSingle;
        P.Border.Width = 1;
        P.Border.Color = TAlphaColors::Blue;
        P.SpaceBefore = 6;
        P.SpaceAfter = 6;
    });
    return S;
}

inline QString Dump(const TRDDocLayout& L)
{
    QString Out;
    QTextStream S(&Out);
    S.setRealNumberPrecision(1);
    S.setRealNumberNotation(QTextStream::FixedNotation);
    for (const TRDLayoutLine& Line : L.Lines) {
        S << "line p" << Line.Para << " y" << Line.Top << " h" << Line.Height << " [" << Line.StartPos << ","
          << Line.EndPos << ")";
        for (int I = 0; I < Line.FragCount; ++I) {
            const TRDLayoutFrag& F = L.Frags[Line.FirstFrag + I];
            S << " | " << int(F.Kind) << ":" << F.ItemNo << ":" << F.StartOffs << "-" << F.EndOffs << " x"
              << F.Rect.left() << " w" << F.Rect.width();
        }
        S << "\n";
    }
    return Out;
}

inline TRDDocLayout Format(const TCustomRDData& D, qreal Width, bool Wrap = true)
{
    TRDDocLayout L;
    TRDLayoutOptions O;
    O.Width = Width;
    O.WordWrap = Wrap;
    TRDLayoutEngine::Format(D, O, L);
    return L;
}

inline QImage Render(const TCustomRDData& D, const TRDDocLayout& L, int W, int H)
{
    QImage Img(W, H, QImage::Format_ARGB32);
    Img.fill(Qt::white);
    QPainter P(&Img);
    TRDFMXCanvas C(&P, TAlphaColors::Black);
    TRDPainter::Draw(D, L, C, QPointF(0, 0), QRectF(0, 0, W, H));
    P.end();
    return Img;
}

// Bounding box of the pixels darker than Threshold (grey level) in R.
inline QRect InkBox(const QImage& Img, QRect R = QRect(), int Threshold = 160)
{
    if (R.isNull())
        R = Img.rect();
    int X0 = INT_MAX, Y0 = INT_MAX, X1 = -1, Y1 = -1;
    for (int Y = R.top(); Y <= R.bottom(); ++Y)
        for (int X = R.left(); X <= R.right(); ++X)
            if (qGray(Img.pixel(X, Y)) < Threshold) {
                X0 = std::min(X0, X);
                Y0 = std::min(Y0, Y);
                X1 = std::max(X1, X);
                Y1 = std::max(Y1, Y);
            }
    return X1 < 0 ? QRect() : QRect(QPoint(X0, Y0), QPoint(X1, Y1));
}

} // namespace LayoutTest
