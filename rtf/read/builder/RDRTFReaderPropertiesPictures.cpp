// The builder's picture handler: a decoded picture of the parser becomes a
// picture item with its display size, margins, alignment, border and
// background.
#include "platform/richdoc/model/RDBrokenGraphic.h"
#include "platform/richdoc/model/RDItem.h"
#include "rtf/read/parser/RDRTFReader.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace {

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
    const QByteArray Data =
        P.FType == rtf_pict_DIB ? P.FData.mid(TRDRTFPicture::KBmpFileHeaderSize) : P.FData;
    return std::make_unique<TRDBrokenGraphicFM>(Data, Format, BrokenPictureSize(P));
}

} // namespace

void TRDRTFReaderProperties::DoImportPicture(TCustomRDMSWordReader*, const QString& Location,
                                             std::unique_ptr<TRDGraphicFM>& Graphic, bool& Invalid)
{
    Graphic = CurrentRDData->GetRootEvents()->ImportPicture(Location, 0, 0, Invalid);
}

// The host's own item for a picture (OnCustomImageItem). A link's hook may
// change its style only to one the factory makes of the same class.
std::unique_ptr<TCustomRDItemInfo>
TRDRTFReaderProperties::MakeCustomImageItem(std::unique_ptr<TRDGraphicFM>& Graphic, TRDRTFPicture* RTFPicture,
                                            const QString& FileName, QString& Hint, QString& Name)
{
    QString Target, Extras;
    const bool Hypertext = GetHyperlinkInfo(Target, Hint, Extras);
    std::unique_ptr<TCustomRDItemInfo> Made;
    OnCustomImageItem(CurrentRDData, Graphic, Hypertext, Made, RTFPicture, FileName, Name);
    if (Made && Hypertext) {
        int N = Made->StyleNo;
        QString Tag = Target;
        RDData->GetRootEvents()->ReadHyperlink(CurrentRDData, Target, Extras, FDocFormat, N, Tag, Name);
        const std::unique_ptr<TCustomRDItemInfo> Probe = RDCreateItemByStyleNo(CurrentRDData, N);
        if (Probe && typeid(*Probe) == typeid(*Made))
            Made->StyleNo = N;
        Made->Tag = Tag;
    }
    return Made;
}

// A plain or linked picture item that holds Graphic.
std::unique_ptr<TCustomRDItemInfo>
TRDRTFReaderProperties::MakePictureItem(std::unique_ptr<TRDGraphicFM>& Graphic, QString& Hint, QString& Name)
{
    // A picture in a link's result is a linked picture, unless the host's hook says otherwise;
    // its tag starts as the target, as link text's does.
    int StyleNo = rdsoPicture;
    QString Target, Extras, Tag;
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
        return nullptr;
    Item->StyleNo = StyleNo;
    Item->Tag = Tag;
    Item->GraphicHolder() = std::move(Graphic);
    return Made;
}

void TRDRTFReaderProperties::DoNewPicture(TCustomRDMSWordReader*, TRDRTFPicture* RTFPicture,
                                          std::unique_ptr<TRDGraphicFM>& Graphic, TRDRTFPosition Position,
                                          const QString& FileName, bool& Inserted)
{
    if (Position == rtf_ts_NewPara)
        LastMarkerIndex = -1;
    Inserted = false;
    if (CurrentTextIsHidden())
        return;
    // A picture that cannot be decoded shows as a broken picture that keeps its bytes.
    if (!Graphic && !RTFPicture)
        return;
    if (!Graphic)
        Graphic = MakeBrokenPicture(*RTFPicture);
    if (RTFPicture && RTFPicture->FSource)
        Graphic->SetSource(RTFPicture->FSource);
    if (FLineBreaksAsParagraphs && Position == rtf_ts_NewLine)
        Position = rtf_ts_NewPara;
    QString Hint, Name;
    std::unique_ptr<TCustomRDItemInfo> Made;
    if (OnCustomImageItem)
        Made = MakeCustomImageItem(Graphic, RTFPicture, FileName, Hint, Name);
    // The host made nothing of a picture it left here: it is placed as usual.
    if (!Made && Graphic)
        Made = MakePictureItem(Graphic, Hint, Name);
    if (!Made)
        return;
    const TRDStyle& Style = *FRDStyle;
    Made->ConvertToDifferentUnits(Style, rduPixels, Style.Units, false);
    auto* Item = dynamic_cast<TRDGraphicItemInfo*>(Made.get());
    auto* Rect = dynamic_cast<TRDRectItemInfo*>(Made.get());
    const TRDGraphicFM* G = Item ? Item->GraphicHolder().get() : nullptr;
    const bool Floating = RTFPicture && RTFPicture->FAlignH != rtf_pa_Inline;
    if (RTFPicture && Item && G) {
        const TRDRTFPicture& P = *RTFPicture;
        const bool Scaled = G->GraphicType() == rdgtMetafile || P.FPicScaleX != 100 || P.FPicScaleY != 100;
        if (Scaled || P.SuggestedWidthTw > 0 || P.SuggestedHeightTw > 0) {
            Item->ImageWidth = ScaledLength(Style, P.SuggestedWidthTw, G->Width(), P.FPicScaleX, Scaled);
            Item->ImageHeight = ScaledLength(Style, P.SuggestedHeightTw, G->Height(), P.FPicScaleY, Scaled);
        }
        Item->Alt = P.FAltText;
    }
    if (RTFPicture && Rect) {
        const TRDRTFPicture& P = *RTFPicture;
        Rect->OuterHSpacing = (Style.EMUToUnits(P.FMarginLeftEMU) + Style.EMUToUnits(P.FMarginRightEMU)) / 2;
        Rect->OuterVSpacing = (Style.EMUToUnits(P.FMarginTopEMU) + Style.EMUToUnits(P.FMarginBottomEMU)) / 2;
        Rect->BackgroundColor = P.FBackgroundColor;
        if (P.FAlignH == rtf_pa_Left)
            Rect->VAlign = rdvaLeft;
        else if (P.FAlignH == rtf_pa_Right)
            Rect->VAlign = rdvaRight;
    }
    const TRDRTFCharProperties& CharProps = Reader->CurCharProps();
    if (Rect && !Floating && Rect->BackgroundColor == TAlphaColorNull)
        Rect->BackgroundColor = CharProps.FBackColor;
    if (CharProps.FBorderWidthEMU > 0 && CharProps.FBorderType != rtf_brdr_None && !Floating) {
        Made->SetExtraIntProperty(rdepBorderWidth, Style.EMUToUnits(CharProps.FBorderWidthEMU));
        Made->SetExtraIntProperty(rdepBorderColor, static_cast<int>(CharProps.FBorderColor));
        Made->SetExtraIntProperty(rdepSpacing, Style.TwipsToUnits(CharProps.FBorderSpacingTw));
    } else if (RTFPicture && RTFPicture->FBorderWidthEMU != 0) {
        Made->SetExtraIntProperty(rdepBorderWidth, Style.EMUToUnits(RTFPicture->FBorderWidthEMU));
        Made->SetExtraIntProperty(rdepBorderColor, static_cast<int>(RTFPicture->FBorderColor));
        Made->SetExtraIntProperty(rdepSpacing, 0);
    }
    Made->ParaNo = GetItemParaNo(Position);
    Made->Hint = Hint;
    if (RDData->GetRootProperties()->Options.Contains(rdoAssignImageFileNames))
        Made->SetExtraStrProperty(rdespImageFileName, RDData->GetRootEvents()->GetImageFileName(FileName));
    Made->BeforeLoading(FDocFormat);
    InsertItem(Name, std::move(Made), Position);
    Inserted = true;
}
