/*
 * Implements the item base class and the simple items: option flags, checkpoint linking,
 * capability flags, properties set by number, unit conversion and copying. Each override of the
 * property getters and setters handles its own properties and passes the rest to its parent, so an
 * unknown property reaches the base and returns false. Assign chains the same way, and each level
 * copies its fields only when dynamic_cast shows the source shares its class. Clone builds an
 * empty item of the same StyleNo through the factory and then Assigns into it. Unit conversion
 * multiplies every length by the ratio from RDUnitFactor.
 */
#include "platform/richdoc/model/RDItem.h"

#include <algorithm>

// ---------------------------------------------------------- TCustomRDItemInfo

TCustomRDItemInfo::TCustomRDItemInfo(TCustomRDData* RDData) : FOwnerData(RDData) {}

TCustomRDItemInfo::~TCustomRDItemInfo() = default;

void TCustomRDItemInfo::SetSameAsPrev(bool Value)
{
    ItemOptions.Set(rdioSameAsPrev, Value);
    // Clearing the flag leaves rdioBR as it is; only setting it removes rdioBR.
    if (Value)
        ItemOptions.Exclude(rdioBR);
}

void TCustomRDItemInfo::SetBR(bool Value)
{
    ItemOptions.Set(rdioBR, Value);
    if (Value)
        ItemOptions.Exclude(rdioSameAsPrev);
}

// An existing checkpoint is reused, so a rename keeps its Tag, ItemNo, RaiseEvent and Persistent.
// The returned pointer stays owned by this item.
TRDCPInfo* TCustomRDItemInfo::SetCheckpoint(const QString& Name)
{
    if (!Checkpoint)
        Checkpoint = std::make_unique<TRDCPInfo>();
    Checkpoint->Name = Name;
    Checkpoint->ItemInfo = this;
    return Checkpoint.get();
}

bool TCustomRDItemInfo::GetBoolValue(TRDItemBoolProperty Prop) const
{
    // Every item is valid and can save Unicode; all other flags are false unless a subclass
    // overrides them.
    switch (Prop) {
        case rdbpValid:
        case rdbpCanSaveUnicode:
            return true;
        default:
            return false;
    }
}

bool TCustomRDItemInfo::GetBoolValueEx(TRDItemBoolPropertyEx Prop, const TRDStyle* RDStyle) const
{
    // Only a text item can be a link through its style: it takes the Jump flag of text style
    // StyleNo. Non-text items, a null style, or a StyleNo past the end give false. For example,
    // StyleNo 3 with 2 text styles gives false.
    if (Prop == rdbpJump && IsText() && RDStyle && StyleNo < RDStyle->TextStyles.Count())
        return RDStyle->TextStyles[StyleNo]->Jump;
    return false;
}

// The base has no integer properties, so subclass chains end here with false.
bool TCustomRDItemInfo::SetExtraIntProperty(TRDExtraItemProperty, int)
{
    return false;
}
bool TCustomRDItemInfo::GetExtraIntProperty(TRDExtraItemProperty, int&) const
{
    return false;
}

// Hint and Tag are stored on every item, so any subclass that passes unknown string properties
// down supports them.
bool TCustomRDItemInfo::SetExtraStrProperty(TRDExtraItemStrProperty Prop, const QString& Value)
{
    switch (Prop) {
        case rdespHint:
            Hint = Value;
            return true;
        case rdespTag:
            Tag = Value;
            return true;
        default:
            return false;
    }
}

bool TCustomRDItemInfo::GetExtraStrProperty(TRDExtraItemStrProperty Prop, QString& Value) const
{
    switch (Prop) {
        case rdespHint:
            Value = Hint;
            return true;
        case rdespTag:
            Value = Tag;
            return true;
        default:
            return false;
    }
}

// The base has no lengths, so there is nothing to rescale.
void TCustomRDItemInfo::ConvertToDifferentUnits(const TRDStyle&, TRDUnits, TRDUnits, bool) {}

namespace {

// The inverse of this value is the length of one unit in inches. Pixels, like any unlisted unit,
// fall through to the style's UnitsPixelsPerInch, or 96 when that is not positive.
double UnitsPerInchOf(const TRDStyle& RDStyle, TRDUnits Units)
{
    switch (Units) {
        case rduInches:
            return 1;
        case rduCentimeters:
            return 2.54;
        case rduMillimeters:
            return 25.4;
        case rduPicas:
            return 6;
        case rduPoints:
            return 72;
        case rduPixels:
            break;
    }
    return RDStyle.UnitsPixelsPerInch > 0 ? RDStyle.UnitsPixelsPerInch : 96;
}

// Lengths of items are never negative; conversion keeps them so.
TRDStyleLength Convert(TRDStyleLength Value, double Factor)
{
    // Rounds the scaled length and floors it at 0, so a tiny or negative product never gives a
    // negative length.
    return std::max(0, RDRound(Value * Factor));
}

} // namespace

double RDUnitFactor(const TRDStyle& RDStyle, TRDUnits FromUnits, TRDUnits ToUnits)
{
    // The ratio of target to source units per inch. For example, points to centimeters is 2.54/72,
    // so Convert(144, 2.54/72) rounds 5.08 to 5. Pixels at 96 ppi to points is 0.75, so 20 px
    // becomes 15.
    return UnitsPerInchOf(RDStyle, ToUnits) / UnitsPerInchOf(RDStyle, FromUnits);
}

void TCustomRDItemInfo::Assign(const TCustomRDItemInfo& Source)
{
    StyleNo = Source.StyleNo;
    ParaNo = Source.ParaNo;
    ItemOptions = Source.ItemOptions;
    Tag = Source.Tag;
    Hint = Source.Hint;
    JumpID = Source.JumpID;
    // SourcePieces is deep-copied so the two items never share it, and a null source stays null.
    // FOwnerData and Checkpoint are not copied here.
    SourcePieces = Source.SourcePieces ? std::make_unique<TRDSourcePieces>(*Source.SourcePieces) : nullptr;
}

std::unique_ptr<TCustomRDItemInfo> TCustomRDItemInfo::Clone(TCustomRDData* RDData) const
{
    // Text style numbers and kinds with a registered creator get a fresh item. Any other kind
    // throws ERichDocError, for example a bullet copied before any creator of that kind has
    // registered it.
    auto Copy = RDCreateItemByStyleNo(RDData, StyleNo);
    if (!Copy)
        throw ERichDocError(QStringLiteral("Cannot copy an item of kind %1").arg(StyleNo));
    Copy->Assign(*this);
    if (Checkpoint) {
        // The copied checkpoint still points at the source until ItemInfo is redirected, which
        // happens here. ItemNo is copied unchanged.
        Copy->Checkpoint = std::make_unique<TRDCPInfo>(*Checkpoint);
        Copy->Checkpoint->ItemInfo = Copy.get();
    }
    return Copy;
}

void TCustomRDItemInfo::Inserting(TCustomRDData* RDData, QString&, bool)
{
    // Both hooks record the receiving document as the owner, so an item moved between documents
    // follows the last one it was inserted into.
    FOwnerData = RDData;
}
void TCustomRDItemInfo::Inserted(TCustomRDData* RDData, int)
{
    FOwnerData = RDData;
}
void TCustomRDItemInfo::BeforeLoading(TRDLoadFormat) {}
void TCustomRDItemInfo::AfterLoading(TRDLoadFormat) {}

// The base writes nothing to RTF and adds nothing to the tables; each kind supplies its own
// override.
void TCustomRDItemInfo::SaveRTF(QByteArray&, TCustomRDData*, int, int, TRDRTFSavingData&, TRDRTFDocType, bool)
{}
void TCustomRDItemInfo::FillRTFTables(TCustomRDRTFTables*, TRDIntegerList*, TCustomRDData*) {}

// ---------------------------------------------------------------- descendants

TRDTextItemInfo::~TRDTextItemInfo() = default;

TRDNonTextItemInfo::~TRDNonTextItemInfo() = default;

void TRDNonTextItemInfo::Assign(const TCustomRDItemInfo& Source)
{
    TCustomRDItemInfo::Assign(Source);
    // Hidden and DeleteProtect are copied only from another non-text item; a text source leaves
    // them unchanged.
    if (auto* S = dynamic_cast<const TRDNonTextItemInfo*>(&Source)) {
        Hidden = S->Hidden;
        DeleteProtect = S->DeleteProtect;
    }
}

bool TRDNonTextItemInfo::SetExtraIntProperty(TRDExtraItemProperty Prop, int Value)
{
    switch (Prop) {
        case rdepHidden:
            // Any nonzero value sets the flag, and the getter reports it back as 0 or 1.
            Hidden = Value != 0;
            return true;
        case rdepDeleteProtect:
            DeleteProtect = Value != 0;
            return true;
        default:
            return TCustomRDItemInfo::SetExtraIntProperty(Prop, Value);
    }
}

bool TRDNonTextItemInfo::GetExtraIntProperty(TRDExtraItemProperty Prop, int& Value) const
{
    switch (Prop) {
        case rdepHidden:
            Value = Hidden;
            return true;
        case rdepDeleteProtect:
            Value = DeleteProtect;
            return true;
        default:
            return TCustomRDItemInfo::GetExtraIntProperty(Prop, Value);
    }
}

TRDTabItemInfo::TRDTabItemInfo(TCustomRDData* RDData) : TRDNonTextItemInfo(RDData)
{
    StyleNo = rdsoTab;
}

TRDTabItemInfo::~TRDTabItemInfo() = default;

bool TRDTabItemInfo::GetBoolValue(TRDItemBoolProperty Prop) const
{
    // A tab is drawn in its associated text style, so it switches to that style and changes the
    // font when drawn.
    if (Prop == rdbpSwitchToAssStyleNo || Prop == rdbpDrawingChangesFont)
        return true;
    return TRDNonTextItemInfo::GetBoolValue(Prop);
}

void TRDTabItemInfo::Assign(const TCustomRDItemInfo& Source)
{
    TRDNonTextItemInfo::Assign(Source);
    if (auto* S = dynamic_cast<const TRDTabItemInfo*>(&Source)) {
        TextStyleNo = S->TextStyleNo;
        Leader = S->Leader;
    }
}

TRDRectItemInfo::~TRDRectItemInfo() = default;

void TRDRectItemInfo::Assign(const TCustomRDItemInfo& Source)
{
    TRDNonTextItemInfo::Assign(Source);
    // Layout fields are copied only between rectangle items; otherwise only the base fields are
    // copied.
    if (auto* S = dynamic_cast<const TRDRectItemInfo*>(&Source)) {
        VAlign = S->VAlign;
        Spacing = S->Spacing;
        OuterHSpacing = S->OuterHSpacing;
        OuterVSpacing = S->OuterVSpacing;
        BorderWidth = S->BorderWidth;
        BorderColor = S->BorderColor;
        BackgroundColor = S->BackgroundColor;
        VShift = S->VShift;
        VShiftAbs = S->VShiftAbs;
    }
}

bool TRDRectItemInfo::SetExtraIntProperty(TRDExtraItemProperty Prop, int Value)
{
    switch (Prop) {
        case rdepVShift:
            VShift = Value;
            return true;
        case rdepVShiftAbs:
            VShiftAbs = Value != 0;
            return true;
        case rdepSpacing:
            // Spacing and border lengths are floored at 0. VShift is stored as given because it
            // can be negative (downwards).
            Spacing = std::max(Value, 0);
            return true;
        case rdepBorderWidth:
            BorderWidth = std::max(Value, 0);
            return true;
        case rdepBorderColor:
            // Colours travel through int by cast, and GetExtraIntProperty casts back, so a colour
            // survives a set and get round trip.
            BorderColor = static_cast<TAlphaColor>(Value);
            return true;
        case rdepOuterHSpacing:
            OuterHSpacing = std::max(Value, 0);
            return true;
        case rdepOuterVSpacing:
            OuterVSpacing = std::max(Value, 0);
            return true;
        case rdepBackgroundColor:
            BackgroundColor = static_cast<TAlphaColor>(Value);
            return true;
        default:
            return TRDNonTextItemInfo::SetExtraIntProperty(Prop, Value);
    }
}

bool TRDRectItemInfo::GetExtraIntProperty(TRDExtraItemProperty Prop, int& Value) const
{
    switch (Prop) {
        case rdepVShift:
            Value = VShift;
            return true;
        case rdepVShiftAbs:
            Value = VShiftAbs;
            return true;
        case rdepSpacing:
            Value = Spacing;
            return true;
        case rdepBorderWidth:
            Value = BorderWidth;
            return true;
        case rdepBorderColor:
            Value = static_cast<int>(BorderColor);
            return true;
        case rdepOuterHSpacing:
            Value = OuterHSpacing;
            return true;
        case rdepOuterVSpacing:
            Value = OuterVSpacing;
            return true;
        case rdepBackgroundColor:
            Value = static_cast<int>(BackgroundColor);
            return true;
        default:
            return TRDNonTextItemInfo::GetExtraIntProperty(Prop, Value);
    }
}

void TRDRectItemInfo::ConvertToDifferentUnits(const TRDStyle& RDStyle, TRDUnits FromUnits, TRDUnits ToUnits,
                                              bool)
{
    const double F = RDUnitFactor(RDStyle, FromUnits, ToUnits);
    Spacing = Convert(Spacing, F);
    OuterHSpacing = Convert(OuterHSpacing, F);
    OuterVSpacing = Convert(OuterVSpacing, F);
    BorderWidth = Convert(BorderWidth, F);
    // A percentage shift has no unit, so VShift is rescaled only when absolute. It is not floored
    // at 0 because downward shifts are negative.
    if (VShiftAbs)
        VShift = RDRound(VShift * F);
}

TRDGraphicItemInfo::TRDGraphicItemInfo(TCustomRDData* RDData) : TRDRectItemInfo(RDData)
{
    StyleNo = rdsoPicture;
}

TRDGraphicItemInfo::~TRDGraphicItemInfo() = default;

bool TRDGraphicItemInfo::GetBoolValueEx(TRDItemBoolPropertyEx Prop, const TRDStyle* RDStyle) const
{
    // Pictures are images and are printed at their actual size; other properties go to the
    // rectangle base.
    if (Prop == rdbpIsImage || Prop == rdbpActualPrintSize)
        return true;
    return TRDRectItemInfo::GetBoolValueEx(Prop, RDStyle);
}

void TRDGraphicItemInfo::Assign(const TCustomRDItemInfo& Source)
{
    TRDRectItemInfo::Assign(Source);
    if (auto* S = dynamic_cast<const TRDGraphicItemInfo*>(&Source)) {
        // The graphic is cloned, not shared, so each item owns its own Image; a null source image
        // gives null.
        Image = S->Image ? S->Image->Clone() : nullptr;
        ImageWidth = S->ImageWidth;
        ImageHeight = S->ImageHeight;
        ImageFileName = S->ImageFileName;
        Alt = S->Alt;
        NoHTMLImageSize = S->NoHTMLImageSize;
    }
}

bool TRDGraphicItemInfo::SetExtraIntProperty(TRDExtraItemProperty Prop, int Value)
{
    switch (Prop) {
        case rdepImageWidth:
            // Negative sizes become 0, which means the picture's own size.
            ImageWidth = std::max(Value, 0);
            return true;
        case rdepImageHeight:
            ImageHeight = std::max(Value, 0);
            return true;
        default:
            return TRDRectItemInfo::SetExtraIntProperty(Prop, Value);
    }
}

bool TRDGraphicItemInfo::GetExtraIntProperty(TRDExtraItemProperty Prop, int& Value) const
{
    switch (Prop) {
        case rdepImageWidth:
            Value = ImageWidth;
            return true;
        case rdepImageHeight:
            Value = ImageHeight;
            return true;
        default:
            return TRDRectItemInfo::GetExtraIntProperty(Prop, Value);
    }
}

bool TRDGraphicItemInfo::SetExtraStrProperty(TRDExtraItemStrProperty Prop, const QString& Value)
{
    switch (Prop) {
        case rdespAlt:
            Alt = Value;
            return true;
        case rdespImageFileName:
            ImageFileName = Value;
            return true;
        default:
            return TRDRectItemInfo::SetExtraStrProperty(Prop, Value);
    }
}

bool TRDGraphicItemInfo::GetExtraStrProperty(TRDExtraItemStrProperty Prop, QString& Value) const
{
    switch (Prop) {
        case rdespAlt:
            Value = Alt;
            return true;
        case rdespImageFileName:
            Value = ImageFileName;
            return true;
        default:
            return TRDRectItemInfo::GetExtraStrProperty(Prop, Value);
    }
}

void TRDGraphicItemInfo::ConvertToDifferentUnits(const TRDStyle& RDStyle, TRDUnits FromUnits,
                                                 TRDUnits ToUnits, bool Recursive)
{
    // The rectangle lengths are converted first, then the image sizes. A size of 0 stays 0 and so
    // keeps meaning the picture's own size.
    TRDRectItemInfo::ConvertToDifferentUnits(RDStyle, FromUnits, ToUnits, Recursive);
    const double F = RDUnitFactor(RDStyle, FromUnits, ToUnits);
    ImageWidth = Convert(ImageWidth, F);
    ImageHeight = Convert(ImageHeight, F);
}

TRDHotGraphicItemInfo::TRDHotGraphicItemInfo(TCustomRDData* RDData) : TRDGraphicItemInfo(RDData)
{
    StyleNo = rdsoHotPicture;
}

TRDHotGraphicItemInfo::~TRDHotGraphicItemInfo() = default;

bool TRDHotGraphicItemInfo::GetBoolValueEx(TRDItemBoolPropertyEx Prop, const TRDStyle* RDStyle) const
{
    // A hot picture is always a link and otherwise answers as a plain picture, including being an
    // image.
    if (Prop == rdbpJump)
        return true;
    return TRDGraphicItemInfo::GetBoolValueEx(Prop, RDStyle);
}

TRDBreakItemInfo::TRDBreakItemInfo(TCustomRDData* RDData) : TRDNonTextItemInfo(RDData)
{
    StyleNo = rdsoBreak;
}

TRDBreakItemInfo::~TRDBreakItemInfo() = default;

std::unique_ptr<TRDBreakItemInfo> TRDBreakItemInfo::CreateEx(TCustomRDData* RDData, TRDStyleLength LineWidth,
                                                             TRDBreakStyle Style, TAlphaColor Color)
{
    auto Item = std::make_unique<TRDBreakItemInfo>(RDData);
    // The line is at least 1 unit wide, so CreateEx with 0 or a negative width gives 1.
    Item->LineWidth = std::max(LineWidth, 1);
    Item->Style = Style;
    Item->Color = Color;
    return Item;
}

bool TRDBreakItemInfo::SetExtraIntProperty(TRDExtraItemProperty Prop, int Value)
{
    switch (Prop) {
        case rdepColor:
            Color = static_cast<TAlphaColor>(Value);
            return true;
        case rdepLineWidth:
            // The same floor of 1 applies when the width is set by number.
            LineWidth = std::max(Value, 1);
            return true;
        default:
            return TRDNonTextItemInfo::SetExtraIntProperty(Prop, Value);
    }
}

bool TRDBreakItemInfo::GetExtraIntProperty(TRDExtraItemProperty Prop, int& Value) const
{
    switch (Prop) {
        case rdepColor:
            Value = static_cast<int>(Color);
            return true;
        case rdepLineWidth:
            Value = LineWidth;
            return true;
        default:
            return TRDNonTextItemInfo::GetExtraIntProperty(Prop, Value);
    }
}

void TRDBreakItemInfo::ConvertToDifferentUnits(const TRDStyle& RDStyle, TRDUnits FromUnits, TRDUnits ToUnits,
                                               bool)
{
    // The floor of 1 also applies after conversion. For example, 1 px to inches at 96 ppi rounds
    // 1/96 to 0 and so becomes 1.
    LineWidth = std::max(1, RDRound(LineWidth * RDUnitFactor(RDStyle, FromUnits, ToUnits)));
}

bool TRDBreakItemInfo::GetBoolValue(TRDItemBoolProperty Prop) const
{
    // A break always fills a whole line.
    if (Prop == rdbpFullWidth)
        return true;
    return TRDNonTextItemInfo::GetBoolValue(Prop);
}

void TRDBreakItemInfo::Assign(const TCustomRDItemInfo& Source)
{
    TRDNonTextItemInfo::Assign(Source);
    // Colour, width and style are copied only from another break.
    if (auto* S = dynamic_cast<const TRDBreakItemInfo*>(&Source)) {
        Color = S->Color;
        LineWidth = S->LineWidth;
        Style = S->Style;
    }
}
