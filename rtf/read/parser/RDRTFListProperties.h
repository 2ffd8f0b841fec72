// Paragraph numbering as the RTF parser collects it: the older \pn markers and
// the Word 97 list table with its overrides.
#pragma once

#include "platform/richdoc/model/RDGraphic.h"
#include "rtf/read/parser/RDRTFProperties.h"

#include <QString>
#include <algorithm>
#include <memory>
#include <vector>

class TRDRTFCharProperties;

enum TRDRTFParaListType : uint8_t {
    rtf_pn_Default,
    rtf_pn_Decimal,
    rtf_pn_DecimalLeadingZero,
    rtf_pn_LowerLetter,
    rtf_pn_UpperLetter,
    rtf_pn_LowerRoman,
    rtf_pn_UpperRoman,
    rtf_pn_Bullet
};

enum TRDRTFMarkerProp : uint8_t {
    rtfmp_ListType,
    rtfmp_Alignment,
    rtfmp_Indent,
    rtfmp_Space,
    rtfmp_Start,
    rtfmp_FontIndex,
    rtfmp_Size,
    rtfmp_Color,
    rtfmp_Bold,
    rtfmp_Italic,
    rtfmp_Underline,
    rtfmp_StrikeOut
};
using TRDRTFMarkerProps = TRDSet<TRDRTFMarkerProp>;

enum TRDRTFMarkerProp97 : uint8_t {
    rtfmp_OldStyle,
    rtfmp_Legal,
    rtfmp_NoRestart,
    rtfmp_Text,
    rtfmp_Numbers,
    rtfmp_Follow,
    rtfmp_LeftIndent,
    rtfmp_FirstIndent,
    rtfmp_TabPos,
    rtfmp_Graphic
};
using TRDRTFMarkerProps97 = TRDSet<TRDRTFMarkerProp97>;

enum TRDRTFLevelFollow97 : uint8_t { rtf_lf_Tab, rtf_lf_Space, rtf_lf_None };

// What both numbering generations share.
class TRDRTFCustomMarkerProperties
{
public:
    TRDRTFCustomMarkerProperties() { TRDRTFCustomMarkerProperties::Reset(); }
    virtual ~TRDRTFCustomMarkerProperties() = default;
    TRDRTFCustomMarkerProperties(const TRDRTFCustomMarkerProperties&) = delete;
    TRDRTFCustomMarkerProperties& operator=(const TRDRTFCustomMarkerProperties&) = delete;

    virtual void Reset();
    void Assign(const TRDRTFCustomMarkerProperties& Source);
    // Takes from Source only what Source defined.
    void AssignDefinedProperties(const TRDRTFCustomMarkerProperties& Source);
    // Fills what the marker did not define from the text's character properties.
    void UpdateFrom(const TRDRTFCharProperties& CharProps);

    TRDRTFParaListType FListType;
    int64_t FFontIndex;
    int32_t FIndentTw;
    int32_t FSpaceTw;
    int32_t FStart;
    TFontStyles FFontStyle;
    TAlphaColor FColor;
    TRDRTFAlignment FAlignment;
    TRDRTFMarkerProps FDefinedProperties;
    int32_t FFontSize;
};

// One \pn marker.
class TRDRTFMarkerProperties : public TRDRTFCustomMarkerProperties
{
public:
    TRDRTFMarkerProperties() { TRDRTFMarkerProperties::Reset(); }
    void Reset() override;
    void Assign(const TRDRTFMarkerProperties& Source);

    int32_t FLevel;
    bool FHanging;
    QString FTextAfter;
    QString FTextBefore;
};

// One level of a Word 97 list.
class TRDRTFListLevel97 : public TRDRTFCustomMarkerProperties
{
public:
    TRDRTFListLevel97() { TRDRTFListLevel97::Reset(); }
    void Reset() override;
    bool IsNumbered() const { return FListType != rtf_pn_Bullet; }
    void Assign(const TRDRTFListLevel97& Source);
    void AssignDefinedProperties(const TRDRTFListLevel97& Source);

    TRDRTFMarkerProps97 FDefinedProperties97;
    bool FOldStyle;
    bool FLegal;
    bool FNoRestart;
    QString FText;
    TRDAnsiString FNumbers;
    TRDRTFLevelFollow97 FFollow;
    int32_t FLeftIndentTw = 0;
    int32_t FFirstIndentTw = 0;
    int32_t FTabPosTw;
    QString FFontName;
    // Picture bullet: its number among the list table's pictures (\levelpicture), -1 for
    // none, and the picture once the list table has been read.
    int32_t FPictureIndex;
    std::unique_ptr<TRDGraphicFM> FGraphic;
    bool FFontSizeDefined;
    bool FIndentsUpdated;
};

// A Word 97 list: up to nine levels.
class TRDRTFList97
{
public:
    static constexpr int KMaxLevels = 9;

    int Count() const { return static_cast<int>(FItems.size()); }
    // Levels a list style takes over: a list may hold more than it can number.
    int KeptCount() const { return std::min(Count(), KMaxLevels); }
    void AddNew(int ACount);
    bool HasNumbering() const;
    // The level at Index, completing missing levels up to it from the last
    // existing one. Answers nullptr ("no level") for an index outside 0..8 and
    // for a list without levels.
    TRDRTFListLevel97* Get(int Index);
    TRDRTFListLevel97& Last() { return *FItems.back(); }

    int32_t FId = 0;
    int32_t FTemplateId = 0;
    bool FSimple = false;
    TRDAnsiString FName;

private:
    std::vector<std::unique_ptr<TRDRTFListLevel97>> FItems;
};

class TRDRTFListTable97
{
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TRDRTFList97& operator[](int Index) { return *FItems[static_cast<size_t>(Index)]; }
    const TRDRTFList97& operator[](int Index) const { return *FItems[static_cast<size_t>(Index)]; }
    TRDRTFList97& AddNew();
    TRDRTFList97& Last() { return *FItems.back(); }
    int64_t FindList(int32_t Id) const;
    // Empties the lists; the pictures stay, since \listpicture may come before the table.
    void Clear() { FItems.clear(); }

    // The pictures of picture bullets in the order \listpicture gives them; nullptr for one
    // that could not be decoded. At most KMaxPictures are kept.
    static constexpr int KMaxPictures = 1000;
    std::vector<std::unique_ptr<TRDGraphicFM>> FPictures;
    // Gives each level that names a picture a copy of it. False when a level names a picture
    // that is missing or could not be decoded: that level shows its text instead.
    bool ResolvePictures();

private:
    std::vector<std::unique_ptr<TRDRTFList97>> FItems;
};

class TRDRTFListOverrideLevel97
{
public:
    TRDRTFListOverrideLevel97();
    ~TRDRTFListOverrideLevel97();
    // Created on first use.
    TRDRTFListLevel97& ListLevel();
    const TRDRTFListLevel97* ListLevelOrNull() const { return FListLevel.get(); }

    bool FUseStart = false;
    bool FOverrideFormat = false;
    int32_t FStart = 1;
    bool Used = false;

private:
    std::unique_ptr<TRDRTFListLevel97> FListLevel;
};

class TRDRTFListOverride97
{
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TRDRTFListOverrideLevel97& operator[](int Index) { return *FItems[static_cast<size_t>(Index)]; }
    TRDRTFListOverrideLevel97* GetLastLevel() { return FItems.empty() ? nullptr : FItems.back().get(); }
    TRDRTFListOverrideLevel97& AddNew();
    bool HasFormatOverride() const;

    int64_t FListIndex = -1;
    int32_t FNumber = 0;
    int32_t FOverrideCount = 0;

private:
    std::vector<std::unique_ptr<TRDRTFListOverrideLevel97>> FItems;
};

class TRDRTFListOverrideTable97
{
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TRDRTFListOverride97& operator[](int Index) { return *FItems[static_cast<size_t>(Index)]; }
    TRDRTFListOverride97& AddNew();
    TRDRTFListOverride97& Last() { return *FItems.back(); }
    int64_t FindListOverride(int32_t Number) const;
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TRDRTFListOverride97>> FItems;
};
