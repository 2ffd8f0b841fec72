#include "platform/richdoc/model/RDBoxProperties.h"

#include <algorithm>
#include <cmath>

namespace {

// Halves to even, so that a width read twice splits the same way.
TRDStyleLength RoundEven(double V)
{
    return static_cast<TRDStyleLength>(std::nearbyint(V));
}

} // namespace

void TRDBoxBorder::SetFromTotalWidth(TRDBorderStyle AStyle, TRDStyleLength Total, TRDStyleLength OnePixel)
{
    Style = AStyle;
    // One line has no gap: it keeps the box border's default of none.
    InternalWidth = 0;
    switch (AStyle) {
        case rdbNone:
            Width = 0;
            return;
        case rdbSingle:
            Width = Total;
            return;
        default:
            InternalWidth = OnePixel;
            break;
    }
    if (Total == 0) {
        Width = InternalWidth = 0;
        return;
    }
    // A thin frame still has whole strokes and gaps of a pixel at least: rounded to none, the
    // line would vanish. Such a frame comes out wider, once; read again it splits the same way.
    const TRDStyleLength Least = std::max<TRDStyleLength>(OnePixel, 1);
    if (AStyle == rdbDouble) {
        Width = std::max(RoundEven(Total / 3.0), Least);
        InternalWidth = std::max(Total - 2 * Width, Least);
    } else if (AStyle == rdbTriple) {
        Width = std::max(RoundEven(Total / 5.0), Least);
        InternalWidth = std::max(RoundEven((Total - 3 * Width) / 2.0), Least);
    } else {
        Width = std::max(RoundEven(Total / 4.0), Least);
        InternalWidth = std::max(Total - 3 * Width, Least);
    }
}
