// The builder's picture handler: a decoded picture of the parser becomes a
// picture item with its display size, margins, alignment, border and
// background.
#include "platform/richdoc/RDItem.h"
#include "rtf/read/parser/RDRTFReader.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"

#include <cmath>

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

} // namespace

void TRDRTFReaderProperties::DoNewPicture(TCustomRDMSWordReader*, TRDRTFPicture* RTFPicture,
                                          std::unique_ptr<TRDGraphicFM>& Graphic, TRDRTFPosition Position,
                                          const QString&, bool& Inserted)
{
    if (Position == rtf_ts_NewPara)
        LastMarkerIndex = -1;
    Inserted = false;
    if (CurrentTextIsHidden() || !Graphic)
        return;
    if (FLineBreaksAsParagraphs && Position == rtf_ts_NewLine)
        Position = rtf_ts_NewPara;
    std::unique_ptr<TCustomRDItemInfo> Made = RDCreateItemByStyleNo(CurrentRDData, rdsoPicture);
    auto* Item = dynamic_cast<TRDGraphicItemInfo*>(Made.get());
    if (!Item)
        return;
    Item->StyleNo = rdsoPicture;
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
    QString Name;
    InsertItem(Name, std::move(Made), Position);
    Inserted = true;
}
