// The records that carry a picture or an embedded object from the RTF parser
// to the builder.
#pragma once

#include "platform/richdoc/model/RDPictureSource.h"
#include "rtf/read/parser/RDRTFTypes.h"

#include <QByteArray>
#include <memory>

enum TRDRTFPictureType : uint8_t {
    rtf_pict_EMF,
    rtf_pict_PNG,
    rtf_pict_JPEG,
    rtf_pict_MacPict,
    rtf_pict_PmMetafile,
    rtf_pict_WMF,
    rtf_pict_DIB,
    rtf_pict_DDB
};
enum TRDRTFPictureAlign : uint8_t { rtf_pa_Inline, rtf_pa_Left, rtf_pa_Right };

enum TRDRTFObjectType : uint8_t {
    rtf_obj_Emb,
    rtf_obj_Link,
    rtf_obj_AutLink,
    rtf_obj_Sub,
    rtf_obj_Pub,
    rtf_obj_ICEmb,
    rtf_obj_HTML,
    rtf_obj_OCX
};

class TRDRTFPicture
{
public:
    TRDRTFPicture() { Reset(); }
    // Sets the values a new picture starts with and empties the data; the type,
    // the sizes and the flags are set by the parser for every picture.
    void Reset();

    TRDRTFPictureType FType = rtf_pict_EMF;
    int32_t FPicW = 0;
    int32_t FPicH = 0;
    int32_t FPicWGoalTw = 0;
    int32_t FPicHGoalTw = 0;
    int32_t FPicScaleX = 100;
    int32_t FPicScaleY = 100;
    int32_t FMarginLeftEMU = 0;
    int32_t FMarginTopEMU = 0;
    int32_t FMarginRightEMU = 0;
    int32_t FMarginBottomEMU = 0;
    int32_t FWBMWidthBytes = 0;
    int32_t FWBMBitsPixel = 1;
    int32_t FWBMPlanes = 1;
    bool FMetafileWithBitmap = false;
    bool FShpPict = false;
    // A picture of the list table's pictures of picture bullets, not of the text.
    bool FListPicture = false;
    QString FAltText;
    TAlphaColor FBackgroundColor = 0;
    TAlphaColor FBorderColor = TAlphaColors::Black;
    int32_t FBorderWidthEMU = 0;
    TRDRTFPictureAlign FAlignH = rtf_pa_Inline;
    // Bytes of the file header put before \dibitmap data to make a BMP file.
    static constexpr int KBmpFileHeaderSize = 14;
    // The picture's bytes.
    QByteArray FData;
    // The word that named the picture's format, with its parameter as written
    // ("\\wmetafile8"): a picture that cannot be decoded is written back with it.
    QByteArray FFormatWord;
    int32_t SuggestedWidthTw = 0;
    int32_t SuggestedHeightTw = 0;
    // How the group stood in the text, for the picture made of it; none when its words could
    // not be kept.
    std::shared_ptr<const TRDPictureSource> FSource;
};

class TRDRTFObject
{
public:
    TRDRTFObjectType FType = rtf_obj_Emb;
    QByteArray FData;
    int32_t FWidthTw = 0;
    int32_t FHeightTw = 0;
};
