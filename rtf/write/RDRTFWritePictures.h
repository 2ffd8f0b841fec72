// Pictures as RTF picture groups.
#pragma once

#include <QByteArray>

class TImageList;

#include "platform/richdoc/model/RDGraphic.h"
#include "platform/richdoc/model/RDStyle.h"
#include "platform/richdoc/model/RDTypes.h"
#include "rtf/write/RDRTFPictureRuns.h"

// Largest goal size written, in twips: bigger pictures are scaled down to it
// with their proportions kept.
constexpr int KMaxPictureGoalTwips = 31681;

// Writes "{\pict ...}" for Graphic shown at ImageWidth x ImageHeight (style
// units, 0 = the picture's own size). A picture read from RTF goes back as it
// came, its group's words and its own bytes, whatever its size. Of the others,
// JPEG and PNG pictures keep their bytes when the options ask for it; other
// pictures become PNG or a device-independent bitmap. Nothing is written
// without a picture. Encoding failures raise ERichDocError. With Runs, the hexadecimal data of a
// picture read from RTF is left out of Stream and noted there instead.
void WriteRTFPicture(QByteArray& Stream, const TRDStyle& RDStyle, const TRDGraphicFM* Graphic,
                     TRDStyleLength ImageWidth, TRDStyleLength ImageHeight, TRDRTFOptions Options,
                     int BlipTag, bool HasBlipTag, TRDRTFPictureRuns* Runs = nullptr);
// Writes "{\pict ...}" for image ImageIndex of ImageList at the list's best size for
// Width x Height pixels, as a bitmap (or PNG when the options ask for it) on white. Nothing is
// written without a list, for an index outside it, or when the list has no image there.
void WriteRTFImageListPicture(QByteArray& Stream, const TImageList* ImageList, int ImageIndex,
                              TRDRTFOptions Options, int BlipTag, bool HasBlipTag, int Width, int Height);
// Scales W x H down so that neither exceeds KMaxPictureGoalTwips.
void LimitPictureGoalSize(int& W, int& H);
