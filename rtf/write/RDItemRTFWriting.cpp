// The RTF writer's members of the simple items (RDItem.h): tabs, pictures,
// horizontal lines.
#include "platform/richdoc/model/RDItem.h"
#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/model/RDPictureSource.h"
#include "rtf/write/RDRTFFormat.h"
#include "rtf/write/RDRTFSavingData.h"
#include "rtf/write/RDRTFText.h"
#include "rtf/write/RDRTFWritePictures.h"

void TRDTabItemInfo::SaveRTF(QByteArray& Stream, TCustomRDData*, int, int, TRDRTFSavingData&, TRDRTFDocType,
                             bool HiddenParent)
{
    // A hidden tab gets its own group so that \v does not hide the text after it; a visible tab
    // ends with a space that closes the control word.
    Stream.append(Hidden || HiddenParent ? "{\\v\\tab}" : "\\tab ");
}

void TRDGraphicItemInfo::FillRTFTables(TCustomRDRTFTables* RTFTables, TRDIntegerList*, TCustomRDData*)
{
    // Only a visible border, meaning a positive width and a non-null color, puts its color into
    // the table.
    if (RTFTables && BorderWidth > 0 && BorderColor != TAlphaColorNull)
        RTFTables->AddColor(BorderColor);
}

// A picture item: hidden group outside, character border group inside.
void TRDGraphicItemInfo::SaveRTF(QByteArray& Stream, TCustomRDData* ARDData, int ItemNo, int,
                                 TRDRTFSavingData& SavingData, TRDRTFDocType, bool HiddenParent)
{
    // With no image nothing is written, not even an empty hidden group.
    if (!Image)
        return;
    const TRDStyle& Style = *ARDData->GetRDStyle();
    const TRDRTFHiddenGroup Hide(Stream, Hidden || HiddenParent);
    const bool HasBorder = WriteRTFItemBorderStart(Stream, Style, *this, SavingData.RTFTables.get());
    int BlipTag = 0;
    const bool HasBlipTag = ARDData->GetRTFObjectId(ItemNo, BlipTag);
    // A shape's picture read from RTF goes back as a shape's picture, with the alternative that
    // stood beside it.
    const TRDPictureSource* Source = Image->Source();
    // With no source the picture is written plainly. Otherwise the \*\shppict group holds the
    // picture, and the saved NonShpPict text follows that group unchanged.
    const bool ShpPict = Source && Source->ShpPict;
    if (ShpPict)
        Stream.append("{\\*\\shppict");
    WriteRTFPicture(Stream, Style, Image.get(), ImageWidth, ImageHeight,
                    ARDData->GetRootProperties()->RTFOptions, BlipTag, HasBlipTag, SavingData.PictureRuns);
    if (ShpPict)
        Stream.append('}').append(Source->NonShpPict);
    if (HasBorder)
        Stream.append('}');
}

void TRDBreakItemInfo::SaveRTF(QByteArray& Stream, TCustomRDData* ARDData, int, int ALevel,
                               TRDRTFSavingData& SavingData, TRDRTFDocType, bool HiddenParent)
{
    const TRDStyle* Style = ARDData->GetRDStyle();
    int ColorNo = 0;
    // Color 0 is written when the color is null or there are no tables; a negative index from the
    // lookup is clamped to 0.
    if (Color != TAlphaColorNull && SavingData.RTFTables)
        ColorNo = std::max(0, SavingData.RTFTables->GetColorIndex(Color));
    QByteArray TableContext;
    // Level 1 is a top-level table cell and writes \intbl\itap1; deeper levels write only the
    // depth, so 2 gives \itap2; level 0 adds nothing.
    if (ALevel == 1)
        TableContext = "\\intbl\\itap1";
    else if (ALevel >= 2)
        RDAppendWordInt(TableContext, "\\itap", ALevel);
    // Never thinner than 5 twips, counted in the collection's units.
    const int Width = Style->GetAsTwips(std::max(LineWidth, Style->TwipsToUnits(5)));
    const TRDRTFHiddenGroup Hide(Stream, Hidden || HiddenParent);
    // The line is an empty paragraph with a single bottom border; \fs6 makes that paragraph 3
    // points high.
    Stream.append("\\pard").append(TableContext).append("\\plain\\fs6\\brdrb\\brdrs");
    RDAppendWordInt(Stream, "\\brdrw", Width);
    RDAppendWordInt(Stream, "\\brdrcf", ColorNo);
    // The closing \pard repeats the table context, so the following text starts with reset
    // paragraph properties in the same cell.
    Stream.append("\\par\\pard").append(TableContext);
}

void TRDBreakItemInfo::FillRTFTables(TCustomRDRTFTables* RTFTables, TRDIntegerList*, TCustomRDData*)
{
    // Unlike the picture items, the line's color is added even when it is null.
    if (RTFTables)
        RTFTables->AddColor(Color);
}
