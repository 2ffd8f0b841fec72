/*
 * Converts style lengths to pixels and gives each character's displayed form and advance, the
 * per-character measure that TRDTextWalk adds up.
 */
#include "platform/richdoc/layout/RDLayoutMeasure.h"

#include "platform/richdoc/layout/RDLayoutFonts.h"
#include "platform/richdoc/model/RDStyle.h"

qreal RDStylePixels(const TRDStyle& Style, TRDStyleLength Value, TRDPixelRounding Rounding)
{
    // Exact converts at 96 dpi without rounding; the default uses the style's whole-pixel
    // conversion.
    if (Rounding == TRDPixelRounding::Exact)
        return Style.GetAsDevicePixels(Value, 96);
    return qreal(Style.GetAsStandardPixels(Value));
}

char32_t RDDisplayChar(const TRDTextLook& Look, char32_t C)
{
    if (Look.AllCaps) {
        const char32_t Upper = QChar::toUpper(C);
        // Only one-for-one case mappings keep positions and characters aligned.
        if ((C < 0x10000) == (Upper < 0x10000))
            return Upper;
    }
    return C;
}

qreal RDCharAdvance(const TRDTextLook& Look, char32_t C)
{
    if (!Look.Font)
        return 0;
    // The font's advance is scaled by Look.Scale, then the letter spacing is added. A look without
    // a font measures 0.
    return Look.Font->Advance(RDDisplayChar(Look, C)) * Look.Scale + Look.Spacing;
}
