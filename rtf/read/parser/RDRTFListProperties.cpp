/*
 * Holds the numbering formats the RTF reader gathers. TRDRTFCustomMarkerProperties carries what
 * \pn markers and Word 97 list levels share, and the subclasses add marker text or level text,
 * numbers, indents and picture bullets. Each property a source sets is flagged in
 * FDefinedProperties or FDefinedProperties97. AssignDefinedProperties copies only flagged values,
 * while UpdateFrom fills unflagged ones from character properties. Lists, tables and overrides own
 * their items through unique_ptr, and ResolvePictures links levels to the table's pictures by
 * index.
 */
#include "rtf/read/parser/RDRTFListProperties.h"

#include <algorithm>

// ---- markers --------------------------------------------------------------

void TRDRTFCustomMarkerProperties::Reset()
{
    // FFontSize is in whole points: UpdateFrom fills it by halving a half-point size.
    FListType = rtf_pn_Default;
    FFontIndex = -1;
    FIndentTw = 0;
    FSpaceTw = 0;
    FStart = 0;
    FFontStyle = {};
    FColor = TAlphaColors::Black;
    FAlignment = rtf_al_Left;
    FDefinedProperties = {};
    FFontSize = 12;
}

void TRDRTFCustomMarkerProperties::Assign(const TRDRTFCustomMarkerProperties& Source)
{
    FListType = Source.FListType;
    FFontIndex = Source.FFontIndex;
    FIndentTw = Source.FIndentTw;
    FSpaceTw = Source.FSpaceTw;
    FStart = Source.FStart;
    FFontStyle = Source.FFontStyle;
    FColor = Source.FColor;
    FAlignment = Source.FAlignment;
    FDefinedProperties = Source.FDefinedProperties;
    FFontSize = Source.FFontSize;
}

void TRDRTFCustomMarkerProperties::AssignDefinedProperties(const TRDRTFCustomMarkerProperties& Source)
{
    const TRDRTFMarkerProps D = Source.FDefinedProperties;
    // The defined set is replaced by Source's rather than merged, so a property defined only here
    // keeps its value but is no longer marked as defined.
    FDefinedProperties = D;
    if (D.Contains(rtfmp_ListType))
        FListType = Source.FListType;
    if (D.Contains(rtfmp_Alignment))
        FAlignment = Source.FAlignment;
    if (D.Contains(rtfmp_Indent))
        FIndentTw = Source.FIndentTw;
    if (D.Contains(rtfmp_Space))
        FSpaceTw = Source.FSpaceTw;
    if (D.Contains(rtfmp_Start))
        FStart = Source.FStart;
    if (D.Contains(rtfmp_Color))
        FColor = Source.FColor;
    if (D.Contains(rtfmp_FontIndex))
        FFontIndex = Source.FFontIndex;
    if (D.Contains(rtfmp_Size))
        FFontSize = Source.FFontSize;
    constexpr std::pair<TRDRTFMarkerProp, TFontStyle> KStyles[] = {{rtfmp_Bold, fsBold},
                                                                   {rtfmp_Italic, fsItalic},
                                                                   {rtfmp_Underline, fsUnderline},
                                                                   {rtfmp_StrikeOut, fsStrikeOut}};
    // Each style bit is set or cleared on its own as in Source, so bits Source did not define keep
    // this object's value.
    for (auto [Prop, Style] : KStyles)
        if (D.Contains(Prop))
            FFontStyle.Set(Style, Source.FFontStyle.Contains(Style));
}

void TRDRTFCustomMarkerProperties::UpdateFrom(const TRDRTFCharProperties& CharProps)
{
    if (!FDefinedProperties.Contains(rtfmp_Color))
        FColor = CharProps.FColor;
    if (!FDefinedProperties.Contains(rtfmp_FontIndex))
        FFontIndex = CharProps.FFontIndex;
    // Integer halving: text of 21 half-points (10.5 pt) gives a 10 pt marker.
    if (!FDefinedProperties.Contains(rtfmp_Size))
        FFontSize = CharProps.SizeDouble() / 2;
    const TFontStyles TextStyle = CharProps.Style();
    // Underline is not in this list, so a marker never takes underline from its text.
    constexpr std::pair<TRDRTFMarkerProp, TFontStyle> KStyles[] = {
        {rtfmp_Bold, fsBold}, {rtfmp_Italic, fsItalic}, {rtfmp_StrikeOut, fsStrikeOut}};
    for (auto [Prop, Style] : KStyles)
        if (!FDefinedProperties.Contains(Prop))
            FFontStyle.Set(Style, TextStyle.Contains(Style));
}

void TRDRTFMarkerProperties::Reset()
{
    TRDRTFCustomMarkerProperties::Reset();
    FLevel = 0;
    FTextAfter.clear();
    FTextBefore.clear();
    FHanging = false;
}

void TRDRTFMarkerProperties::Assign(const TRDRTFMarkerProperties& Source)
{
    if (&Source == this)
        return;
    TRDRTFCustomMarkerProperties::Assign(Source);
    FTextAfter = Source.FTextAfter;
    FTextBefore = Source.FTextBefore;
    FHanging = Source.FHanging;
    FLevel = Source.FLevel;
}

// ---- Word 97 list levels -------------------------------------------------------

void TRDRTFListLevel97::Reset()
{
    TRDRTFCustomMarkerProperties::Reset();
    FOldStyle = false;
    FLegal = false;
    FNoRestart = false;
    FText.clear();
    FNumbers.clear();
    FFollow = rtf_lf_Tab;
    FFontSizeDefined = false;
    FIndentsUpdated = false;
    FDefinedProperties97 = {};
    FTabPosTw = -1000;
    FPictureIndex = -1;
    FGraphic.reset();
}

void TRDRTFListLevel97::Assign(const TRDRTFListLevel97& Source)
{
    if (&Source == this)
        return;
    TRDRTFCustomMarkerProperties::Assign(Source);
    FOldStyle = Source.FOldStyle;
    FLegal = Source.FLegal;
    FNoRestart = Source.FNoRestart;
    FText = Source.FText;
    FNumbers = Source.FNumbers;
    FFollow = Source.FFollow;
    FLeftIndentTw = Source.FLeftIndentTw;
    FFirstIndentTw = Source.FFirstIndentTw;
    FTabPosTw = Source.FTabPosTw;
    FIndentsUpdated = Source.FIndentsUpdated;
    FFontName = Source.FFontName;
    FDefinedProperties97 = Source.FDefinedProperties97;
    FPictureIndex = Source.FPictureIndex;
    // The picture is cloned through the graphic handler, so each level owns its own copy.
    FGraphic = Source.FGraphic ? RDGraphicHandler().Clone(*Source.FGraphic) : nullptr;
}

void TRDRTFListLevel97::AssignDefinedProperties(const TRDRTFListLevel97& Source)
{
    TRDRTFCustomMarkerProperties::AssignDefinedProperties(Source);
    const TRDRTFMarkerProps97 D = Source.FDefinedProperties97;
    FDefinedProperties97 = D;
    if (D.Contains(rtfmp_OldStyle))
        FOldStyle = Source.FOldStyle;
    if (D.Contains(rtfmp_Legal))
        FLegal = Source.FLegal;
    if (D.Contains(rtfmp_NoRestart))
        FNoRestart = Source.FNoRestart;
    if (D.Contains(rtfmp_Text))
        FText = Source.FText;
    if (D.Contains(rtfmp_Numbers))
        FNumbers = Source.FNumbers;
    if (D.Contains(rtfmp_Follow))
        FFollow = Source.FFollow;
    if (D.Contains(rtfmp_TabPos))
        FTabPosTw = Source.FTabPosTw;
    if (D.Contains(rtfmp_FirstIndent))
        FFirstIndentTw = Source.FFirstIndentTw;
    if (D.Contains(rtfmp_LeftIndent))
        FLeftIndentTw = Source.FLeftIndentTw;
    // The font name has no flag of its own and is copied whenever Source defined the font index.
    if (Source.FDefinedProperties.Contains(rtfmp_FontIndex))
        FFontName = Source.FFontName;
    if (D.Contains(rtfmp_Graphic)) {
        FPictureIndex = Source.FPictureIndex;
        FGraphic = Source.FGraphic ? RDGraphicHandler().Clone(*Source.FGraphic) : nullptr;
    }
    // FIndentsUpdated is copied whatever Source defined.
    FIndentsUpdated = Source.FIndentsUpdated;
}

// ---- lists --------------------------------------------------------------------

void TRDRTFList97::AddNew(int ACount)
{
    for (int I = 0; I < ACount; ++I)
        FItems.push_back(std::make_unique<TRDRTFListLevel97>());
}

bool TRDRTFList97::HasNumbering() const
{
    return std::any_of(FItems.begin(), FItems.end(), [](const auto& Level) { return Level->IsNumbered(); });
}

TRDRTFListLevel97* TRDRTFList97::Get(int Index)
{
    // Index is checked against KMaxLevels rather than Count(), because missing levels are made up
    // below; a list with no levels has nothing to copy from.
    if (Index < 0 || Index >= KMaxLevels || FItems.empty())
        return nullptr;
    const int LastIndex = Count() - 1;
    // Each added level copies the last level that was read and indents 720 twips further per step.
    // With levels 0 and 1 read and level 1 at 720, Get(3) adds level 2 at 1440 and level 3 at
    // 2160, clamped to 32 bits.
    while (Count() <= Index) {
        const TRDRTFListLevel97& L = *FItems[static_cast<size_t>(LastIndex)];
        auto Level = std::make_unique<TRDRTFListLevel97>();
        Level->Assign(L);
        Level->FFirstIndentTw = L.FFirstIndentTw;
        Level->FTabPosTw = L.FTabPosTw;
        Level->FLeftIndentTw = RDRTFClamp32(int64_t(L.FLeftIndentTw) + int64_t(Count() - LastIndex) * 720);
        Level->FIndentsUpdated = false;
        FItems.push_back(std::move(Level));
    }
    return FItems[static_cast<size_t>(Index)].get();
}

TRDRTFList97& TRDRTFListTable97::AddNew()
{
    FItems.push_back(std::make_unique<TRDRTFList97>());
    return *FItems.back();
}

int64_t TRDRTFListTable97::FindList(int32_t Id) const
{
    // Linear search: the first list with that id wins, and -1 means none.
    for (size_t I = 0; I < FItems.size(); ++I)
        if (FItems[I]->FId == Id)
            return static_cast<int64_t>(I);
    return -1;
}

bool TRDRTFListTable97::ResolvePictures()
{
    bool AllFound = true;
    for (const auto& List : FItems)
        for (int J = 0; J < List->KeptCount(); ++J) {
            TRDRTFListLevel97* Level = List->Get(J);
            if (!Level || Level->FPictureIndex < 0 || Level->FGraphic)
                continue;
            const auto Index = static_cast<size_t>(Level->FPictureIndex);
            // An index past the pictures read, or a picture that could not be decoded (nullptr),
            // leaves the level without a graphic and makes the result false.
            if (Index < FPictures.size() && FPictures[Index])
                Level->FGraphic = FPictures[Index]->Clone();
            else
                AllFound = false;
        }
    return AllFound;
}

// ---- overrides ------------------------------------------------------------------

TRDRTFListOverrideLevel97::TRDRTFListOverrideLevel97() = default;
TRDRTFListOverrideLevel97::~TRDRTFListOverrideLevel97() = default;

TRDRTFListLevel97& TRDRTFListOverrideLevel97::ListLevel()
{
    // The level is made only on the first call, so ListLevelOrNull stays null until ListLevel is
    // called.
    if (!FListLevel)
        FListLevel = std::make_unique<TRDRTFListLevel97>();
    return *FListLevel;
}

TRDRTFListOverrideLevel97& TRDRTFListOverride97::AddNew()
{
    FItems.push_back(std::make_unique<TRDRTFListOverrideLevel97>());
    return *FItems.back();
}

bool TRDRTFListOverride97::HasFormatOverride() const
{
    return std::any_of(FItems.begin(), FItems.end(),
                       [](const auto& Level) { return Level->FOverrideFormat; });
}

TRDRTFListOverride97& TRDRTFListOverrideTable97::AddNew()
{
    FItems.push_back(std::make_unique<TRDRTFListOverride97>());
    return *FItems.back();
}

int64_t TRDRTFListOverrideTable97::FindListOverride(int32_t Number) const
{
    // Overrides are matched by FNumber, not by position; the first match wins, and -1 means none.
    for (size_t I = 0; I < FItems.size(); ++I)
        if (FItems[I]->FNumber == Number)
            return static_cast<int64_t>(I);
    return -1;
}
