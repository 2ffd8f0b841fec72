/*
 * Keeps a document's text and paragraph styles in owning lists that are searched by value through
 * a lazily built hash index, and keeps its list styles in a plain owning list. A style that
 * belongs to a list reaches it through its owner link, and its Assign clears that list's index.
 * The owner link is not copied with a style. TRDStyle bundles the lists, appends a non-standard
 * copy when a find-or-add finds no equal style, and converts lengths through UnitsPerInch.
 * Out-of-range numbers throw for text and paragraph styles and give nullptr or do nothing for list
 * styles.
 */
#include "platform/richdoc/model/RDStyle.h"

#include "platform/richdoc/model/RDCodePages.h"

#include <QHash>
#include <cstring>

namespace {

// boost-style mixing: good enough to spread a few small integers.
void HashMix(std::size_t& Seed, std::size_t Value)
{
    // Folds Value into Seed; the result depends on the order of calls, so KeyHash must always mix
    // its fields in the same order.
    Seed ^= Value + 0x9e3779b97f4a7c15ULL + (Seed << 6) + (Seed >> 2);
}

// Hashes the float's bit pattern, so values that compare equal with == give the same number.
std::size_t FloatBits(float F)
{
    if (F == 0)
        F = 0; // -0 and +0 compare equal, so they must hash equal
    uint32_t Bits;
    std::memcpy(&Bits, &F, sizeof Bits);
    return Bits;
}

// Both IsEqual and the RTF reader compare font names with letter case folded.
bool SameFontName(const QString& A, const QString& B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// Checks Index before the access, e.g. index 5 of 3 items throws "Text style index 5 out of range
// (0..2)"; an empty list reports "(0..-1)".
template <class TItem>
TItem* ItemAt(const std::vector<std::unique_ptr<TItem>>& Items, int Index, const char* What)
{
    if (Index < 0 || Index >= static_cast<int>(Items.size()))
        throw ERichDocError(QStringLiteral("%1 index %2 out of range (0..%3)")
                                .arg(QLatin1String(What))
                                .arg(Index)
                                .arg(static_cast<int>(Items.size()) - 1));
    return Items[static_cast<std::size_t>(Index)].get();
}

} // namespace

// ------------------------------------------------------------------ TRDBorder

TRDStyleLength RDBorderTotalWidth(TRDBorderStyle Style, TRDStyleLength Width, TRDStyleLength InternalWidth)
{
    // With Width 2 and InternalWidth 1: single 2, double 2*2+1 = 5, triple 3*2+2 = 8, thick inside
    // or outside 3*2+1 = 7.
    switch (Style) {
        case rdbNone:
            return 0;
        case rdbSingle:
            return Width;
        case rdbDouble:
            return 2 * Width + InternalWidth;
        case rdbTriple:
            return 3 * Width + 2 * InternalWidth;
        case rdbThickInside:
        case rdbThickOutside:
            return 3 * Width + InternalWidth;
    }
    // Reached only by a value outside the enumeration, which then counts as no border.
    return 0;
}

TRDStyleLength TRDBorder::GetTotalWidth() const
{
    return RDBorderTotalWidth(Style, Width, InternalWidth);
}

// --------------------------------------------------------- TCustomRDFontInfo

TCustomRDFontInfo::~TCustomRDFontInfo() = default;

// The self-assignment check skips a needless index clear. The defaulted operator= copies every
// base property but not the owner link, so the style stays in its own list, and that list's index
// is cleared because the style's hash may change.
void TCustomRDFontInfo::Assign(const TCustomRDFontInfo& Source)
{
    if (&Source == this)
        return;
    TCustomRDFontInfo::operator=(Source);
    if (FOwner)
        FOwner->InvalidateIndex();
}

// StyleName, Standard and ModifiedProperties are left out, so styles that differ only in these
// count as equal.
bool TCustomRDFontInfo::IsEqual(const TCustomRDFontInfo& O) const
{
    return SizeDouble == O.SizeDouble && Style == O.Style && StyleEx == O.StyleEx && Color == O.Color &&
           BackColor == O.BackColor && HoverColor == O.HoverColor && HoverBackColor == O.HoverBackColor &&
           Charset == O.Charset && CharScale == O.CharScale && CharSpacing == O.CharSpacing &&
           SubSuperScriptType == O.SubSuperScriptType && VShift == O.VShift &&
           UnderlineType == O.UnderlineType && UnderlineColor == O.UnderlineColor && Options == O.Options &&
           BiDiMode == O.BiDiMode && Protection == O.Protection && Jump == O.Jump &&
           EmptyWidth == O.EmptyWidth && StyleTemplateId == O.StyleTemplateId &&
           ParaStyleTemplateId == O.ParaStyleTemplateId && SameFontName(FontName, O.FontName);
}

// Any two styles that IsEqual accepts must hash equal, so every field mixed in here has to be one
// IsEqual compares exactly. Fields left out (hover colours, Options, Protection, Jump, EmptyWidth,
// template ids) only put more styles in one bucket, and the callers then filter that bucket.
std::size_t TCustomRDFontInfo::KeyHash() const
{
    // Case-folded per code unit, like the case-insensitive comparison.
    std::size_t H = 0;
    for (QChar C : FontName)
        HashMix(H, C.toCaseFolded().unicode());
    HashMix(H, FloatBits(SizeDouble));
    HashMix(H, Color);
    HashMix(H, BackColor);
    HashMix(H, Style.Bits());
    HashMix(H, StyleEx.Bits());
    HashMix(H, Charset);
    HashMix(H, static_cast<std::size_t>(CharScale));
    HashMix(H, static_cast<std::size_t>(CharSpacing));
    HashMix(H, SubSuperScriptType);
    HashMix(H, static_cast<std::size_t>(VShift));
    HashMix(H, UnderlineType);
    HashMix(H, UnderlineColor);
    HashMix(H, BiDiMode);
    return H;
}

// The base part is copied first; NextStyleNo is taken only from another TFontInfo, otherwise this
// style keeps its own.
void TFontInfo::Assign(const TCustomRDFontInfo& Source)
{
    TCustomRDFontInfo::Assign(Source);
    if (auto* F = dynamic_cast<const TFontInfo*>(&Source))
        NextStyleNo = F->NextStyleNo;
}

// ----------------------------------------------------------------- TFontInfos

TFontInfo* TFontInfos::GetItem(int Index) const
{
    return ItemAt(FItems, Index, "Text style");
}

TFontInfo* TFontInfos::Add()
{
    FItems.push_back(std::make_unique<TFontInfo>());
    FItems.back()->FOwner = this;
    return FItems.back().get();
}

// The new style sits past FIndexedCount, so the next lookup indexes it with the copied properties
// and nothing needs to be cleared.
TFontInfo* TFontInfos::AddCopy(const TCustomRDFontInfo& Source)
{
    TFontInfo* F = Add();
    // Not indexed yet, so the index stays valid.
    static_cast<TCustomRDFontInfo&>(*F) = Source;
    if (auto* S = dynamic_cast<const TFontInfo*>(&Source))
        F->NextStyleNo = S->NextStyleNo;
    return F;
}

// GetItem throws on a bad index before erase runs; erasing shifts every later index, so the whole
// index is rebuilt.
void TFontInfos::Delete(int Index)
{
    GetItem(Index);
    FItems.erase(FItems.begin() + Index);
    InvalidateIndex();
}

void TFontInfos::Clear()
{
    FItems.clear();
    InvalidateIndex();
}

void TFontInfos::AssignFrom(const TFontInfos& Source)
{
    if (&Source == this)
        return;
    Clear();
    for (const auto& F : Source.FItems)
        AddCopy(*F);
}

void TFontInfos::InvalidateIndex() const
{
    FIndex.clear();
    FIndexedCount = 0;
}

// Indexes only the styles appended since the last call, in ascending order, so each bucket lists
// its indexes ascending.
void TFontInfos::UpdateIndex() const
{
    for (; FIndexedCount < Count(); ++FIndexedCount)
        FIndex[FItems[static_cast<std::size_t>(FIndexedCount)]->KeyHash()].push_back(FIndexedCount);
}

// The static empty vector gives a valid reference when no bucket matches. A bucket can grow on the
// next lookup and is emptied by InvalidateIndex, so a caller should not keep the reference across
// changes to the list.
const std::vector<int>& TFontInfos::SameKeyStyles(const TCustomRDFontInfo& Key) const
{
    static const std::vector<int> KNone;
    UpdateIndex();
    auto It = FIndex.find(Key.KeyHash());
    return It == FIndex.end() ? KNone : It->second;
}

// Hash collisions are filtered by IsEqual; among equal styles the lowest index wins.
int TFontInfos::FindSuchStyle(const TCustomRDFontInfo& Style) const
{
    for (int I : SameKeyStyles(Style))
        if (FItems[static_cast<std::size_t>(I)]->IsEqual(Style))
            return I;
    return -1;
}

// --------------------------------------------------------- TCustomRDParaInfo

TCustomRDParaInfo::~TCustomRDParaInfo() = default;

void TCustomRDParaInfo::Assign(const TCustomRDParaInfo& Source)
{
    if (&Source == this)
        return;
    TCustomRDParaInfo::operator=(Source);
    if (FOwner)
        FOwner->InvalidateIndex();
}

bool TCustomRDParaInfo::IsEqual(const TCustomRDParaInfo& O) const
{
    return Alignment == O.Alignment && LastLineAlignment == O.LastLineAlignment &&
           FirstIndent == O.FirstIndent && LeftIndent == O.LeftIndent && RightIndent == O.RightIndent &&
           SpaceBefore == O.SpaceBefore && SpaceAfter == O.SpaceAfter && LineSpacing == O.LineSpacing &&
           LineSpacingType == O.LineSpacingType && OutlineLevel == O.OutlineLevel &&
           Background == O.Background && Border == O.Border && Options == O.Options && Tabs == O.Tabs &&
           BiDiMode == O.BiDiMode && NextParaNo == O.NextParaNo && DefStyleNo == O.DefStyleNo &&
           StyleTemplateId == O.StyleTemplateId;
}

// Like the text-style hash, this must agree with IsEqual. Tabs, LastLineAlignment, NextParaNo,
// DefStyleNo and StyleTemplateId are compared but not hashed.
std::size_t TCustomRDParaInfo::KeyHash() const
{
    std::size_t H = Alignment;
    HashMix(H, static_cast<std::size_t>(FirstIndent));
    HashMix(H, static_cast<std::size_t>(LeftIndent));
    HashMix(H, static_cast<std::size_t>(RightIndent));
    HashMix(H, static_cast<std::size_t>(SpaceBefore));
    HashMix(H, static_cast<std::size_t>(SpaceAfter));
    HashMix(H, static_cast<std::size_t>(LineSpacing));
    HashMix(H, LineSpacingType);
    HashMix(H, static_cast<std::size_t>(OutlineLevel));
    HashMix(H, Background.Color);
    HashMix(H, static_cast<std::size_t>(Background.Opacity));
    HashMix(H, Border.Style);
    HashMix(H, Options.Bits());
    HashMix(H, BiDiMode);
    return H;
}

// TParaInfo adds no fields, so the base copy and index clearing are all it needs.
void TParaInfo::Assign(const TCustomRDParaInfo& Source)
{
    TCustomRDParaInfo::Assign(Source);
}

// ----------------------------------------------------------------- TParaInfos

TParaInfo* TParaInfos::GetItem(int Index) const
{
    return ItemAt(FItems, Index, "Paragraph style");
}

TParaInfo* TParaInfos::Add()
{
    FItems.push_back(std::make_unique<TParaInfo>());
    FItems.back()->FOwner = this;
    return FItems.back().get();
}

TParaInfo* TParaInfos::AddCopy(const TCustomRDParaInfo& Source)
{
    TParaInfo* P = Add();
    static_cast<TCustomRDParaInfo&>(*P) = Source;
    return P;
}

void TParaInfos::Delete(int Index)
{
    GetItem(Index);
    FItems.erase(FItems.begin() + Index);
    InvalidateIndex();
}

void TParaInfos::Clear()
{
    FItems.clear();
    InvalidateIndex();
}

void TParaInfos::AssignFrom(const TParaInfos& Source)
{
    if (&Source == this)
        return;
    Clear();
    for (const auto& P : Source.FItems)
        AddCopy(*P);
}

void TParaInfos::InvalidateIndex() const
{
    FIndex.clear();
    FIndexedCount = 0;
}

void TParaInfos::UpdateIndex() const
{
    for (; FIndexedCount < Count(); ++FIndexedCount)
        FIndex[FItems[static_cast<std::size_t>(FIndexedCount)]->KeyHash()].push_back(FIndexedCount);
}

const std::vector<int>& TParaInfos::SameKeyStyles(const TCustomRDParaInfo& Key) const
{
    static const std::vector<int> KNone;
    UpdateIndex();
    auto It = FIndex.find(Key.KeyHash());
    return It == FIndex.end() ? KNone : It->second;
}

int TParaInfos::FindSuchStyle(const TCustomRDParaInfo& Style) const
{
    for (int I : SameKeyStyles(Style))
        if (FItems[static_cast<std::size_t>(I)]->IsEqual(Style))
            return I;
    return -1;
}

// ------------------------------------------------------------------- lists

const TRDListLevel* TRDListInfo::GetLevel(int Level) const
{
    // A level number read from a file may be anything, so out of range gives nullptr instead of
    // throwing.
    if (Level < 0 || Level >= LevelCount())
        return nullptr;
    return &Levels[static_cast<std::size_t>(Level)];
}

TRDListInfo* TRDListInfos::GetItem(int Index) const
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    return FItems[static_cast<std::size_t>(Index)].get();
}

TRDListInfo* TRDListInfos::Add()
{
    FItems.push_back(std::make_unique<TRDListInfo>());
    return FItems.back().get();
}

// An out-of-range index is ignored, unlike text and paragraph styles, which throw.
void TRDListInfos::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    FItems.erase(FItems.begin() + Index);
}

// The self check matters here because Clear would otherwise destroy the source's lists before they
// are copied. Each list is copied with its levels, and a level's ImageList pointer is copied as a
// pointer, so both copies point to the same image list.
void TRDListInfos::AssignFrom(const TRDListInfos& Source)
{
    if (&Source == this)
        return;
    Clear();
    for (const auto& L : Source.FItems)
        *Add() = *L;
}

// ------------------------------------------------------------------ TRDStyle

TRDStyle::TRDStyle()
{
    // A collection is never empty: style 0 is what out-of-range numbers fall back to.
    TextStyles.Add();
    ParaStyles.Add();
}

// AddCopy appends, so the new style's index is Count() - 1; e.g. with 3 styles and no match the
// result is 3.
int TRDStyle::FindTextStyle(const TCustomRDFontInfo& Style)
{
    const int Found = TextStyles.FindSuchStyle(Style);
    if (Found >= 0)
        return Found;
    TFontInfo* F = TextStyles.AddCopy(Style);
    F->Standard = false;
    return TextStyles.Count() - 1;
}

int TRDStyle::FindParaStyle(const TCustomRDParaInfo& Style)
{
    const int Found = ParaStyles.FindSuchStyle(Style);
    if (Found >= 0)
        return Found;
    TParaInfo* P = ParaStyles.AddCopy(Style);
    P->Standard = false;
    return ParaStyles.Count() - 1;
}

// Every conversion below divides or multiplies by this value. Falling back to 96 when
// UnitsPixelsPerInch is 0 or negative keeps the GetAs methods from dividing by zero.
double TRDStyle::UnitsPerInch() const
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
        case rduPixels:
            return UnitsPixelsPerInch > 0 ? UnitsPixelsPerInch : 96;
        case rduPoints:
            return 72;
    }
    // Reached only by a Units value outside the enumeration.
    return 96;
}

// A twip is 1/1440 inch; with pixel units at 96 per inch, 720 twips give 720*96/1440 = 48.
TRDStyleLength TRDStyle::TwipsToUnits(double Twips) const
{
    return RDRound(Twips * UnitsPerInch() / 1440.0);
}

// An inch is 914400 EMU; in millimetres, 914400 EMU gives 25.4 before rounding.
TRDStyleLength TRDStyle::EMUToUnits(double EMU) const
{
    return RDRound(EMU * UnitsPerInch() / 914400.0);
}

TRDStyleLength TRDStyle::StandardPixelsToUnits(double Pixels) const
{
    return RDRound(Pixels * UnitsPerInch() / 96.0);
}

TRDStyleLength TRDStyle::PointsToUnits(double Points) const
{
    return RDRound(Points * UnitsPerInch() / 72.0);
}

// In points, a value of 72 gives 72*96/72 = 96 pixels.
int TRDStyle::GetAsStandardPixels(TRDStyleLength Value) const
{
    return RDRound(Value * 96.0 / UnitsPerInch());
}

int TRDStyle::GetAsTwips(TRDStyleLength Value) const
{
    return RDRound(Value * 1440.0 / UnitsPerInch());
}

// Unlike GetAsTwips and GetAsStandardPixels, this result is not rounded.
double TRDStyle::GetAsPoints(TRDStyleLength Value) const
{
    return Value * 72.0 / UnitsPerInch();
}

double TRDStyle::GetAsDevicePixels(TRDStyleLength Value, double DevicePixelsPerInch) const
{
    return Value * DevicePixelsPerInch / UnitsPerInch();
}

// Checking the range first keeps TextStyles[], which throws, from being reached with a bad number.
TRDCodePage TRDStyle::GetStyleCodePage(int StyleNo) const
{
    if (StyleNo < 0 || StyleNo >= TextStyles.Count())
        return DefCodePage;
    const TRDCodePage Cp = RDCharsetToCodePage(TextStyles[StyleNo]->Charset);
    // A code page of 0 means the charset maps to none, and DefCodePage is used instead.
    return Cp == 0 ? DefCodePage : Cp;
}

// This relies on the constructor's style 0. With 5 styles, StyleNo 5 or -1 both give 0.
int TRDStyle::ValidTextStyleNo(int StyleNo) const
{
    return (StyleNo >= 0 && StyleNo < TextStyles.Count()) ? StyleNo : 0;
}

int TRDStyle::ValidParaStyleNo(int ParaNo) const
{
    return (ParaNo >= 0 && ParaNo < ParaStyles.Count()) ? ParaNo : 0;
}
