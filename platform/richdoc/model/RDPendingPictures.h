#pragma once

// Pictures that a read kept undecoded (TRDRTFReaderProperties::DeferPictureDecoding), so that
// their decoding can run on another thread: their files are collected on the document's thread,
// decoded anywhere with RDDecodePictureFile, and the images given back on the document's thread.

#include <QByteArray>
#include <QImage>

#include <vector>

class TCustomRDData;
class TRDRasterGraphicFM;

// The pending pictures of a document and of the cells of its tables, in document order, then
// those of its style's picture bullets.
std::vector<TRDRasterGraphicFM*> RDPendingPictures(TCustomRDData& Doc);
// Their files, in the same order.
std::vector<QByteArray> RDPendingPictureFiles(TCustomRDData& Doc);
// Gives each pending picture whose file is Files[I] the image Images[I]; a null image leaves it
// a broken picture. Pictures are matched by their files, since the document may have changed
// since they were collected. True when any picture changed.
bool RDApplyDecodedPictures(TCustomRDData& Doc, const std::vector<QByteArray>& Files,
                            const std::vector<QImage>& Images);
