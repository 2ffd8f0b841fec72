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
    if (AStyle == rdbDouble) {
        Width = RoundEven(Total / 3.0);
        InternalWidth = std::max(Total - 2 * Width, 1);
    } else if (AStyle == rdbTriple) {
        Width = RoundEven(Total / 5.0);
        InternalWidth = RoundEven((Total - 3 * Width) / 2.0);
    } else {
        Width = RoundEven(Total / 4.0);
        InternalWidth = std::max(Total - 3 * Width, 1);
    }
}
