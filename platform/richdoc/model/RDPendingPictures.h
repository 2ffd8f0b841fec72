#pragma once

// Pictures that a read kept undecoded (TRDRTFReaderProperties::DeferPictureDecoding), so that
// their decoding can run on another thread: their files are collected on the document's thread,
// decoded anywhere with RDDecodePendingPicture, and the images given back on the document's thread.
// A photo is decoded at the size it is drawn at, never whole: thirty camera photos in a list's
// texts would otherwise hold gigabytes.

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <vector>

class TCustomRDData;
class TRDRasterGraphicFM;

// A pending picture's file and the size it is to be decoded for: its size in the document times
// the scale it is drawn at, at most; invalid for all of it.
struct TRDPictureFile
{
    QByteArray Bytes;
    QSize Wanted;
};

// The pending pictures of a document and of the cells of its tables, in document order, then
// those of its style's picture bullets.
std::vector<TRDRasterGraphicFM*> RDPendingPictures(TCustomRDData& Doc);
// Their files, in the same order, each wanted at its size in the document times Scale, at most
// MaxSide pixels on its longer side where MaxSide is above 0 (a picture bullet at most at a
// marker's largest, RDMaxMarkerPixels). The
// document's budget of pixels (RDMaxDocumentPicturePixels) counts what each is decoded at: a
// picture past it is given up (a broken picture, kept and saved as it came) and has no file.
std::vector<TRDPictureFile> RDPendingPictureFiles(TCustomRDData& Doc, double Scale, int MaxSide = 0);
// The pixels of a pending picture's file, as RDDecodePictureFile gives them: enough of them for
// its wanted size on either side, never more than the picture holds. Safe on any thread.
QImage RDDecodePendingPicture(const TRDPictureFile& File);
// What decoding a pending picture's file holds, as its decode counts it (RDPlanPictureDecode);
// 0 for one that is not decoded.
qint64 RDPendingPictureMemory(const TRDPictureFile& File);
// Gives each pending picture whose file is Files[I] the image Images[I]; a null image leaves it
// a broken picture. Pictures are matched by their files, since the document may have changed
// since they were collected. True when any picture changed.
bool RDApplyDecodedPictures(TCustomRDData& Doc, const std::vector<TRDPictureFile>& Files,
                            const std::vector<QImage>& Images);
// For a document that is printed: the pending pictures of the items from FromItem on (their
// tables' cells included) become pictures decoded only while their page is drawn, at most MaxSide
// pixels on their longer side, so that reading a text never decodes a photo. The pending pictures
// of its picture bullets, which the document's style may share, are decoded now, at most as large.
void RDDeferPendingPictures(TCustomRDData& Doc, int FromItem, int MaxSide);
