/*
 * Item objects of a rich document: a base holding style, paragraph, options, tag, hint and an
 * optional checkpoint, and kinds for tabs, pictures, hot pictures and breaks, each adding its own
 * fields. Copying runs through Assign, where each kind first calls its parent's Assign and then
 * copies its own fields only when the source is of its kind or derived from it, so assigning
 * across kinds leaves the target's own fields as they were. Clone creates a fresh item of the same
 * StyleNo through one process-wide factory, assigns into it and deep-copies the checkpoint. The
 * factory makes plain text items for non-negative style numbers and looks negative ones up among
 * registered creators.
 */
#include "platform/richdoc/RDItem.h"

#include "platform/richdoc/RDData.h"

// ---------------------------------------------------------- TCustomRDItemInfo

TCustomRDItemInfo::TCustomRDItemInfo(TCustomRDData* RDData) : FOwnerData(RDData) {}

TCustomRDItemInfo::~TCustomRDItemInfo() = default;

// Same-as-previous and line break exclude each other: setting one clears the other, while clearing
// one leaves the other alone.
void TCustomRDItemInfo::SetSameAsPrev(bool Value) {
  ItemOptions.Set(rdioSameAsPrev, Value);
  if (Value) ItemOptions.Exclude(rdioBR);
}

void TCustomRDItemInfo::SetBR(bool Value) {
  ItemOptions.Set(rdioBR, Value);
  if (Value) ItemOptions.Exclude(rdioSameAsPrev);
}

// Creates the checkpoint on the first call and afterwards only renames it; the back-pointer ties
// it to this item, which keeps ownership of the returned pointer.
TRDCPInfo* TCustomRDItemInfo::SetCheckpoint(const QString& Name) {
  if (!Checkpoint) Checkpoint = std::make_unique<TRDCPInfo>();
  Checkpoint->Name = Name;
  Checkpoint->ItemInfo = this;
  return Checkpoint.get();
}

// Base answers: every item is valid and can save Unicode; any other property is false unless a
// kind overrides it.
bool TCustomRDItemInfo::GetBoolValue(TRDItemBoolProperty Prop) const {
  switch (Prop) {
    case rdbpValid:
    case rdbpCanSaveUnicode:
      return true;
    default:
      return false;
  }
}

// A text item is a jump exactly when its text style says so; the count check keeps a style number
// past the style list from indexing out of range, and a null style gives false.
bool TCustomRDItemInfo::GetBoolValueEx(TRDItemBoolPropertyEx Prop, const TRDStyle* RDStyle) const {
  if (Prop == rdbpJump && IsText() && RDStyle && StyleNo < RDStyle->TextStyles.Count())
    return RDStyle->TextStyles[StyleNo]->Jump;
  return false;
}

// Copies the shared fields only: the owner data and the checkpoint stay the target's, which is why
// Clone copies the checkpoint itself.
void TCustomRDItemInfo::Assign(const TCustomRDItemInfo& Source) {
  StyleNo = Source.StyleNo;
  ParaNo = Source.ParaNo;
  ItemOptions = Source.ItemOptions;
  Tag = Source.Tag;
  Hint = Source.Hint;
  JumpID = Source.JumpID;
}

// Example: cloning an item with StyleNo rdsoBreak asks the factory for rdsoBreak, gets a
// TRDBreakItemInfo and assigns into it. An unregistered negative StyleNo throws rather than
// returning null.
std::unique_ptr<TCustomRDItemInfo> TCustomRDItemInfo::Clone(TCustomRDData* RDData) const {
  auto Copy = RDCreateItemByStyleNo(RDData, StyleNo);
  if (!Copy)
    throw ERichDocError(QStringLiteral("Cannot copy an item of kind %1").arg(StyleNo));
  Copy->Assign(*this);
  if (Checkpoint) {
    // The copied checkpoint would still point at the source item, so its back-pointer is moved to
    // the copy.
    Copy->Checkpoint = std::make_unique<TRDCPInfo>(*Checkpoint);
    Copy->Checkpoint->ItemInfo = Copy.get();
  }
  return Copy;
}

// Both insertion hooks rebind the item to the data it now belongs to; the loading and RTF hooks do
// nothing in the base.
void TCustomRDItemInfo::Inserting(TCustomRDData* RDData, QString&, bool) { FOwnerData = RDData; }
void TCustomRDItemInfo::Inserted(TCustomRDData* RDData, int) { FOwnerData = RDData; }
void TCustomRDItemInfo::BeforeLoading(TRDLoadFormat) {}
void TCustomRDItemInfo::AfterLoading(TRDLoadFormat) {}

void TCustomRDItemInfo::SaveRTF(QByteArray&, TCustomRDData*, int, int, TRDRTFSavingData&,
                                TRDRTFDocType, bool) {}
void TCustomRDItemInfo::FillRTFTables(TCustomRDRTFTables*, TRDIntegerList*, TCustomRDData*) {}

// ---------------------------------------------------------------- descendants

TRDTextItemInfo::~TRDTextItemInfo() = default;

TRDNonTextItemInfo::~TRDNonTextItemInfo() = default;

// The dynamic_cast succeeds only when Source is this kind or derived from it; otherwise the hidden
// and delete-protect flags keep their current values.
void TRDNonTextItemInfo::Assign(const TCustomRDItemInfo& Source) {
  TCustomRDItemInfo::Assign(Source);
  if (auto* S = dynamic_cast<const TRDNonTextItemInfo*>(&Source)) {
    Hidden = S->Hidden;
    DeleteProtect = S->DeleteProtect;
  }
}

// Each kind's constructor fixes its own negative StyleNo, the number the factory and Clone key on.
TRDTabItemInfo::TRDTabItemInfo(TCustomRDData* RDData) : TRDNonTextItemInfo(RDData) {
  StyleNo = rdsoTab;
}

TRDTabItemInfo::~TRDTabItemInfo() = default;

// A tab draws with its associated text style, so it reports switching to that style and changing
// the font.
bool TRDTabItemInfo::GetBoolValue(TRDItemBoolProperty Prop) const {
  if (Prop == rdbpSwitchToAssStyleNo || Prop == rdbpDrawingChangesFont) return true;
  return TRDNonTextItemInfo::GetBoolValue(Prop);
}

void TRDTabItemInfo::Assign(const TCustomRDItemInfo& Source) {
  TRDNonTextItemInfo::Assign(Source);
  if (auto* S = dynamic_cast<const TRDTabItemInfo*>(&Source)) {
    TextStyleNo = S->TextStyleNo;
    Leader = S->Leader;
  }
}

TRDRectItemInfo::~TRDRectItemInfo() = default;

void TRDRectItemInfo::Assign(const TCustomRDItemInfo& Source) {
  TRDNonTextItemInfo::Assign(Source);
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

TRDGraphicItemInfo::TRDGraphicItemInfo(TCustomRDData* RDData) : TRDRectItemInfo(RDData) {
  StyleNo = rdsoPicture;
}

TRDGraphicItemInfo::~TRDGraphicItemInfo() = default;

bool TRDGraphicItemInfo::GetBoolValueEx(TRDItemBoolPropertyEx Prop, const TRDStyle* RDStyle) const {
  if (Prop == rdbpIsImage || Prop == rdbpActualPrintSize) return true;
  return TRDRectItemInfo::GetBoolValueEx(Prop, RDStyle);
}

void TRDGraphicItemInfo::Assign(const TCustomRDItemInfo& Source) {
  TRDRectItemInfo::Assign(Source);
  if (auto* S = dynamic_cast<const TRDGraphicItemInfo*>(&Source)) {
    // The image is cloned rather than shared, so each item owns its own; a source without an image
    // clears the target's.
    Image = S->Image ? S->Image->Clone() : nullptr;
    ImageWidth = S->ImageWidth;
    ImageHeight = S->ImageHeight;
    ImageFileName = S->ImageFileName;
    Alt = S->Alt;
    NoHTMLImageSize = S->NoHTMLImageSize;
  }
}

TRDHotGraphicItemInfo::TRDHotGraphicItemInfo(TCustomRDData* RDData) : TRDGraphicItemInfo(RDData) {
  StyleNo = rdsoHotPicture;
}

TRDHotGraphicItemInfo::~TRDHotGraphicItemInfo() = default;

bool TRDHotGraphicItemInfo::GetBoolValueEx(TRDItemBoolPropertyEx Prop,
                                           const TRDStyle* RDStyle) const {
  // A hot picture is always a jump, whatever its text style says.
  if (Prop == rdbpJump) return true;
  return TRDGraphicItemInfo::GetBoolValueEx(Prop, RDStyle);
}

TRDBreakItemInfo::TRDBreakItemInfo(TCustomRDData* RDData) : TRDNonTextItemInfo(RDData) {
  StyleNo = rdsoBreak;
}

TRDBreakItemInfo::~TRDBreakItemInfo() = default;

bool TRDBreakItemInfo::GetBoolValue(TRDItemBoolProperty Prop) const {
  if (Prop == rdbpFullWidth) return true;
  return TRDNonTextItemInfo::GetBoolValue(Prop);
}

void TRDBreakItemInfo::Assign(const TCustomRDItemInfo& Source) {
  TRDNonTextItemInfo::Assign(Source);
  if (auto* S = dynamic_cast<const TRDBreakItemInfo*>(&Source)) {
    Color = S->Color;
    LineWidth = S->LineWidth;
    Style = S->Style;
  }
}

// ------------------------------------------------------------------ factory

TRDItemFactory::TRDItemFactory() {
  // Registers one creator per non-text kind; since RegisterItemClass replaces an entry with the
  // same number, later registrations can override these.
  RegisterItemClass(rdsoTab, [](TCustomRDData* D) { return std::make_unique<TRDTabItemInfo>(D); });
  RegisterItemClass(rdsoPicture,
                    [](TCustomRDData* D) { return std::make_unique<TRDGraphicItemInfo>(D); });
  RegisterItemClass(rdsoHotPicture,
                    [](TCustomRDData* D) { return std::make_unique<TRDHotGraphicItemInfo>(D); });
  RegisterItemClass(rdsoBreak, [](TCustomRDData* D) { return std::make_unique<TRDBreakItemInfo>(D); });
}

std::unique_ptr<TCustomRDItemInfo> TRDItemFactory::CreateTextItem(TCustomRDData* RDData) const {
  return std::make_unique<TRDTextItemInfo>(RDData);
}

std::unique_ptr<TRDTabItemInfo> TRDItemFactory::CreateTabItem(TCustomRDData* RDData) const {
  return std::make_unique<TRDTabItemInfo>(RDData);
}

std::unique_ptr<TCustomRDItemInfo> TRDItemFactory::CreateItemByStyleNo(TCustomRDData* RDData,
                                                                       int StyleNo) const {
  // Any non-negative StyleNo names a text style and yields a text item carrying it; no check
  // against the style count is made here.
  if (StyleNo >= 0) {
    auto Item = CreateTextItem(RDData);
    Item->StyleNo = StyleNo;
    return Item;
  }
  // Linear search over the registered creators; a number without one gives nullptr.
  for (const auto& [No, Creator] : FCreators)
    if (No == StyleNo) return Creator(RDData);
  return nullptr;
}

// Replaces the creator of an already registered number, else appends, so each number has at most
// one entry.
void TRDItemFactory::RegisterItemClass(int StyleNo, TRDItemCreator Creator) {
  for (auto& [No, C] : FCreators)
    if (No == StyleNo) {
      C = std::move(Creator);
      return;
    }
  FCreators.emplace_back(StyleNo, std::move(Creator));
}

TRDItemFactory& RDItemFactory() {
  // Built on first use and shared by every caller for the rest of the process; the language makes
  // this first construction thread-safe.
  static TRDItemFactory Factory;
  return Factory;
}

std::unique_ptr<TCustomRDItemInfo> RDCreateItemByStyleNo(TCustomRDData* RDData, int StyleNo) {
  return RDItemFactory().CreateItemByStyleNo(RDData, StyleNo);
}
