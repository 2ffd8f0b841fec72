// Pictures as RTF picture groups.
#pragma once

#include <QByteArray>

#include "platform/richdoc/RDGraphic.h"
#include "platform/richdoc/RDStyle.h"
#include "platform/richdoc/RDTypes.h"

// Largest goal size written, in twips: bigger pictures are scaled down to it
// with their proportions kept.
constexpr int KMaxPictureGoalTwips = 31681;

// Writes "{\pict ...}" for Graphic shown at ImageWidth x ImageHeight (style
// units, 0 = the picture's own size). JPEG and PNG pictures keep their bytes
// when the options ask for it; other pictures become PNG or a
// device-independent bitmap. Nothing is written without a picture. Encoding
// failures raise ERichDocError.
void WriteRTFPicture(QByteArray& Stream, const TRDStyle& RDStyle, const TRDGraphicFM* Graphic,
                     TRDStyleLength ImageWidth, TRDStyleLength ImageHeight, TRDRTFOptions Options,
                     int BlipTag, bool HasBlipTag);
// Scales W x H down so that neither exceeds KMaxPictureGoalTwips.
void LimitPictureGoalSize(int& W, int& H);
