// Writing a document as RTF to a device. The other entry points are members
// of the document classes (platform/richdoc/RDData.h, CustomRichDoc.h); their
// bodies live in this folder, one file per model header
// (RDDataRTFWriting.cpp, RDItemRTFWriting.cpp, ...).
#pragma once

#include <QIODevice>
#include <QString>
#include <array>

#include "platform/richdoc/model/RDData.h"
#include "rtf/write/RDRTFPictureRuns.h"

// Writes Data as one complete RTF document to Stream (whole document or its
// selection). Nothing reaches the device unless the whole document was made;
// false when writing failed.
bool RDSaveRTFToDevice(TCustomRDData& Data, QIODevice& Stream, bool SelectionOnly, TAlphaColor Color,
                       TRDBackgroundProperties* Background, const QString& Path = QString());
// The same for a whole document with its header and footer documents (in the order of
// TRDFullHeaderFooterType; nullptr for none).
bool RDSaveRTFWithHeaderFooterToDevice(TCustomRDData& Data, QIODevice& Stream, TAlphaColor Color,
                                       TRDBackgroundProperties* Background,
                                       const std::array<TCustomRDData*, KHeaderFooterKinds>& HeaderFooter,
                                       const QString& Path = QString());
// Why the last write on this thread that returned false failed, as a sentence for the user.
QString RDLastRTFWriteError();
// Whether a control writes its header and footer documents with Data: its options ask for them
// and it has some.
bool RDWritesHeaderFooter(const TCustomRDData& Data);
// The header and footer documents a control writes with Data; those of another style collection
// are left out, as they would name styles that are not written.
std::array<TCustomRDData*, KHeaderFooterKinds> RDControlHeaderFooter(const TCustomRDData& Data);
// Writes Data whole as its control writes it: with its headers and footers when it writes them.
bool RDSaveRTFAsControlToDevice(TCustomRDData& Data, QIODevice& Stream, TRDBackgroundProperties* Background);
// The same three, appending to Out, which keeps what was there and, on failure, is left as it was:
// a caller that reserved room for a long text has the text written into it without a copy.
// With Runs, the hexadecimal data of each picture read from RTF is left out of Out and noted
// in Runs, where it goes (see RDRTFPictureRuns.h); on failure Runs is left as it was too.
bool RDSaveRTFToBytes(TCustomRDData& Data, QByteArray& Out, bool SelectionOnly, TAlphaColor Color,
                      TRDBackgroundProperties* Background, const QString& Path = QString(),
                      TRDRTFPictureRuns* Runs = nullptr);
bool RDSaveRTFWithHeaderFooterToBytes(TCustomRDData& Data, QByteArray& Out, TAlphaColor Color,
                                      TRDBackgroundProperties* Background,
                                      const std::array<TCustomRDData*, KHeaderFooterKinds>& HeaderFooter,
                                      const QString& Path = QString(), TRDRTFPictureRuns* Runs = nullptr);
bool RDSaveRTFAsControlToBytes(TCustomRDData& Data, QByteArray& Out, TRDBackgroundProperties* Background,
                               TRDRTFPictureRuns* Runs = nullptr);
