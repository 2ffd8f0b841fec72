// The builder's picture handler: a decoded picture of the parser becomes a
// picture item with its display size, margins, alignment, border and
// background.
#include "platform/richdoc/RDBrokenGraphic.h"
#include "platform/richdoc/RDItem.h"
#include "rtf/read/parser/RDRTFReader.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"

#include <algorithm>
#include <cmath>

namespace {

// The parser puts room for a BMP file header before a DIB's data.
constexpr qsizetype KBmpFileHeaderBytes = 14;

// The display length of one side: the suggested length, or the picture's own,
// scaled. 0 (the picture's own size) when nothing changes it.
TRDStyleLength ScaledLength(const TRDStyle& Style, int32_t SuggestedTw, int Pixels, int32_t Scale,
                            bool Scaled)
{
    const TRDStyleLength Natural = Style.StandardPixelsToUnits(Pixels);
    const TRDStyleLength Length = SuggestedTw > 0 ? Style.TwipsToUnits(SuggestedTw) : Natural;
    if (!Scaled && Length == Natural)
        return 0;
    return static_cast<TRDStyleLength>(std::lround(static_cast<double>(Length) / 100.0 * Scale));
}

bool IsMetafile(TRDRTFPictureType Type)
{
    return Type == rtf_pict_WMF || Type == rtf_pict_EMF || Type == rtf_pict_PmMetafile;
}

// The own size of an undecoded picture, in pixels: the size its words give
// (hundredths of a millimetre for metafiles), else its goal size, else a small
// frame. The goal size is its display size, as for any picture.
QSize BrokenPictureSize(const TRDRTFPicture& P)
{
    constexpr int KLargestSide = 2000;
    constexpr QSize KNoSize(64, 48);
    double W = 0, H = 0;
    if (P.FPicW > 0 && P.FPicH > 0) {
        const double Scale = IsMetafile(P.FType) ? 96.0 / 2540.0 : 1.0;
        W = P.FPicW * Scale;
        H = P.FPicH * Scale;
    } else if (P.FPicWGoalTw > 0 && P.FPicHGoalTw > 0) {
        W = P.FPicWGoalTw / 15.0;
        H = P.FPicHGoalTw / 15.0;
    } else {
        return KNoSize;
    }
    return QSize(std::clamp(static_cast<int>(std::lround(W)), 1, KLargestSide),
                 std::clamp(static_cast<int>(std::lround(H)), 1, KLargestSide));
}

// The picture as read, for the writer to put back: the format word and the
// sizes and bitmap words that belong to it, and the bytes (a DIB without the
// file header the parser put before it).
std::unique_ptr<TRDGraphicFM> MakeBrokenPicture(const TRDRTFPicture& P)
{
    QByteArray Format = P.FFormatWord;
    if (P.FPicW > 0)
        Format += "\\picw" + QByteArray::number(P.FPicW);
    if (P.FPicH > 0)
        Format += "\\pich" + QByteArray::number(P.FPicH);
    if (P.FType == rtf_pict_DDB) {
        Format += "\\wbmbitspixel" + QByteArray::number(P.FWBMBitsPixel);
        Format += "\\wbmplanes" + QByteArray::number(P.FWBMPlanes);
    }
    if ((P.FType == rtf_pict_DDB || P.FType == rtf_pict_DIB) && P.FWBMWidthBytes > 0)
        Format += "\\wbmwidthbytes" + QByteArray::number(P.FWBMWidthBytes);
    if (P.FMetafileWithBitmap)
        Format += "\\picbmp";
    const QByteArray Data = P.FType == rtf_pict_DIB ? P.FData.mid(KBmpFileHeaderBytes) : P.FData;
    return std::make_unique<TRDBrokenGraphicFM>(Data, Format, BrokenPictureSize(P));
}

} // namespace

void TRDRTFReaderProperties::DoNewPicture(TCustomRDMSWordReader*, TRDRTFPicture* RTFPicture,
                                          std::unique_ptr<TRDGraphicFM>& Graphic, TRDRTFPosition Position,
                                          const QString&, bool& Inserted)
{
    if (Position == rtf_ts_NewPara)
        LastMarkerIndex = -1;
    Inserted = false;
    if (CurrentTextIsHidden())
        return;
    // An undecodable shape picture gives way to its alternative; any other
    // shows as a broken picture that keeps its bytes.
    if (!Graphic && (!RTFPicture || RTFPicture->FShpPict))
        return;
    if (!Graphic)
        Graphic = MakeBrokenPicture(*RTFPicture);
    if (FLineBreaksAsParagraphs && Position == rtf_ts_NewLine)
        Position = rtf_ts_NewPara;
    // A picture in a link's result is a linked picture, unless the host's hook says otherwise;
    // its tag starts as the target, as link text's does.
    int StyleNo = rdsoPicture;
    QString Target, Hint, Extras, Tag, Name;
    if (GetHyperlinkInfo(Target, Hint, Extras)) {
        StyleNo = rdsoHotPicture;
        Tag = Target;
        CurrentRDData->GetRootEvents()->ReadHyperlink(CurrentRDData, Target, Extras, FDocFormat, StyleNo, Tag,
                                                      Name);
    }
    QString FieldName;
    if (GetMergeFieldName(FieldName))
        CurrentRDData->GetRootEvents()->ReadMergeField(CurrentRDData, FieldName, QString(), FDocFormat,
                                                       StyleNo, Tag, Name);
    std::unique_ptr<TCustomRDItemInfo> Made = RDCreateItemByStyleNo(CurrentRDData, StyleNo);
    // A hook's style that makes no picture item must not lose the picture.
    if (!dynamic_cast<TRDGraphicItemInfo*>(Made.get())) {
        StyleNo = rdsoPicture;
        Made = RDCreateItemByStyleNo(CurrentRDData, StyleNo);
    }
    auto* Item = dynamic_cast<TRDGraphicItemInfo*>(Made.get());
    if (!Item)
        return;
    Item->StyleNo = StyleNo;
    Item->Tag = Tag;
    Item->Hint = Hint;
    Item->GraphicHolder() = std::move(Graphic);
    const TRDStyle& Style = *FRDStyle;
    Item->ConvertToDifferentUnits(Style, rduPixels, Style.Units, false);
    const TRDGraphicFM& G = *Item->GraphicHolder();
    bool Floating = false;
    if (RTFPicture) {
        const TRDRTFPicture& P = *RTFPicture;
        Floating = P.FAlignH != rtf_pa_Inline;
        const bool Scaled = G.GraphicType() == rdgtMetafile || P.FPicScaleX != 100 || P.FPicScaleY != 100;
        if (Scaled || P.SuggestedWidthTw > 0 || P.SuggestedHeightTw > 0) {
            Item->ImageWidth = ScaledLength(Style, P.SuggestedWidthTw, G.Width(), P.FPicScaleX, Scaled);
            Item->ImageHeight = ScaledLength(Style, P.SuggestedHeightTw, G.Height(), P.FPicScaleY, Scaled);
        }
        Item->OuterHSpacing = (Style.EMUToUnits(P.FMarginLeftEMU) + Style.EMUToUnits(P.FMarginRightEMU)) / 2;
        Item->OuterVSpacing = (Style.EMUToUnits(P.FMarginTopEMU) + Style.EMUToUnits(P.FMarginBottomEMU)) / 2;
        Item->Alt = P.FAltText;
        Item->BackgroundColor = P.FBackgroundColor;
        if (P.FAlignH == rtf_pa_Left)
            Item->VAlign = rdvaLeft;
        else if (P.FAlignH == rtf_pa_Right)
            Item->VAlign = rdvaRight;
    }
    const TRDRTFCharProperties& CharProps = Reader->CurCharProps();
    if (!Floating && Item->BackgroundColor == TAlphaColorNull)
        Item->BackgroundColor = CharProps.FBackColor;
    if (CharProps.FBorderWidthEMU > 0 && CharProps.FBorderType != rtf_brdr_None && !Floating) {
        Item->SetExtraIntProperty(rdepBorderWidth, Style.EMUToUnits(CharProps.FBorderWidthEMU));
        Item->SetExtraIntProperty(rdepBorderColor, static_cast<int>(CharProps.FBorderColor));
        Item->SetExtraIntProperty(rdepSpacing, Style.TwipsToUnits(CharProps.FBorderSpacingTw));
    } else if (RTFPicture && RTFPicture->FBorderWidthEMU != 0) {
        Item->SetExtraIntProperty(rdepBorderWidth, Style.EMUToUnits(RTFPicture->FBorderWidthEMU));
        Item->SetExtraIntProperty(rdepBorderColor, static_cast<int>(RTFPicture->FBorderColor));
        Item->SetExtraIntProperty(rdepSpacing, 0);
    }
    Item->ParaNo = GetItemParaNo(Position);
    Item->BeforeLoading(FDocFormat);
    InsertItem(Name, std::move(Made), Position);
    Inserted = true;
}
