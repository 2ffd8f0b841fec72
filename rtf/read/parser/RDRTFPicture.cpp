/*
 * Restores a picture record to its starting values: full scale, a one-bit one-plane bitmap, no
 * margins, a black border, inline placement and no bytes.
 */
#include "rtf/read/parser/RDRTFPicture.h"

void TRDRTFPicture::Reset()
{
    FPicScaleX = 100;
    FPicScaleY = 100;
    FWBMBitsPixel = 1;
    FWBMPlanes = 1;
    FMarginLeftEMU = 0;
    FMarginTopEMU = 0;
    FMarginRightEMU = 0;
    FMarginBottomEMU = 0;
    FAltText.clear();
    FBackgroundColor = 0;
    FBorderColor = TAlphaColors::Black;
    FBorderWidthEMU = 0;
    FAlignH = rtf_pa_Inline;
    FData.clear();
    FFormatWord.clear();
}
