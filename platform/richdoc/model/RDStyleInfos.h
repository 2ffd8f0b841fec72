// The styles a document's items and paragraphs refer to by number: text
// styles (TFontInfo), paragraph styles (TParaInfo) with their borders,
// backgrounds and tabs, and list styles (TRDListInfo) with their levels.
// Bodies in RDStyle.cpp.
#pragma once

#include "platform/richdoc/model/RDGraphic.h"
#include "platform/richdoc/model/RDTypes.h"
#include "platform/richdoc/model/RDUtils.h"

#include <QImage>
#include <QString>
#include <memory>
#include <unordered_map>
#include <vector>

class TRDStyle;
class TFontInfos;
class TParaInfos;

// ---------------------------------------------------------------- enumerations

enum TRDFontStyleEx : uint8_t { rdfsOverline, rdfsAllCaps, rdfsSmallCaps, rdfsDoubleStrikeOut };
using TRDFontStyles = TRDSet<TRDFontStyleEx>;

enum TRDUnderlineType : uint8_t {
    rdutNormal,
    rdutThick,
    rdutDouble,
    rdutDotted,
    rdutThickDotted,
    rdutDashed,
    rdutThickDashed,
    rdutLongDashed,
    rdutThickLongDashed,
    rdutDashDotted,
    rdutThickDashDotted,
    rdutDashDotDotted,
    rdutThickDashDotDotted
};

enum TRDSubSuperScriptType : uint8_t { rdsssNormal, rdsssSubscript, rdsssSuperScript };

enum TRDTextOption : uint8_t {
    rdteoHTMLCode,
    rdteoRTFCode,
    rdteoDocXCode,
    rdteoDocXInRunCode,
    rdteoHidden,
    rdteHighlightable
};
using TRDTextOptions = TRDSet<TRDTextOption>;

enum TRDProtectOption : uint8_t {
    rdprStyleProtect,
    rdprStyleSplitProtect,
    rdprModifyProtect,
    rdprDeleteProtect,
    rdprConcateProtect,
    rdprDoNotAutoSwitch,
    rdprParaStartProtect,
    rdprSticking,
    rdprStickToTop,
    rdprStickToBottom,
    rdprFormatProtect
};
using TRDProtectOptions = TRDSet<TRDProtectOption>;

enum TRDAlignment : uint8_t { rdaLeft, rdaRight, rdaCenter, rdaJustify, rdaDistribute };
enum TRDLastLineAlignment : uint8_t { rdllaDefault, rdllaLeft, rdllaRight, rdllaCenter, rdllaJustify };
enum TRDLineSpacingType : uint8_t {
    rdlsPercent,
    rdlsSpaceBetween,
    rdlsLineHeightAtLeast,
    rdlsLineHeightExact
};

enum TRDParaOption : uint8_t {
    rdpaoNoWrap,
    rdpaoReadOnly,
    rdpaoStyleProtect,
    rdpaoDoNotWantReturns,
    rdpaoKeepLinesTogether,
    rdpaoKeepWithNext,
    rdpaoWidowOrphanControl
};
using TRDParaOptions = TRDSet<TRDParaOption>;

enum TRDTabAlign : uint8_t { rdtaLeft, rdtaRight, rdtaCenter, rdtaDecimal };

enum TRDBorderStyle : uint8_t { rdbNone, rdbSingle, rdbDouble, rdbTriple, rdbThickInside, rdbThickOutside };

// The text properties a template can fix.
enum TRDFontInfoProperty : uint8_t {
    rdfiFontName,
    rdfiSize,
    rdfiCharset,
    rdfiBold,
    rdfiItalic,
    rdfiUnderline,
    rdfiStrikeOut,
    rdfiOverline,
    rdfiAllCaps,
    rdfiSubSuperScriptType,
    rdfiVShift,
    rdfiColor,
    rdfiBackColor,
    rdfiHoverColor,
    rdfiHoverBackColor,
    rdfiUnderlineType,
    rdfiUnderlineColor,
    rdfiCharScale,
    rdfiCharSpacing,
    rdfiBiDiMode,
    rdfiHidden,
    rdfiProtection
};
using TRDFontInfoProperties = TRDSet<TRDFontInfoProperty>;
constexpr int KFontInfoPropertyCount = rdfiProtection + 1;

// The paragraph properties a template can fix.
enum TRDParaInfoProperty : uint8_t {
    rdpiAlignment,
    rdpiLastLineAlignment,
    rdpiFirstIndent,
    rdpiLeftIndent,
    rdpiRightIndent,
    rdpiSpaceBefore,
    rdpiSpaceAfter,
    rdpiLineSpacing, // with its type
    rdpiOutlineLevel,
    rdpiBackground_Color,
    rdpiBackground_Opacity,
    rdpiBackground_BorderOffsets,
    rdpiBorder_Style,
    rdpiBorder_Width,
    rdpiBorder_InternalWidth,
    rdpiBorder_Color,
    rdpiBorder_VisibleBorders,
    rdpiBorder_BorderOffsets,
    rdpiBiDiMode,
    rdpiNoWrap,
    rdpiReadOnly,
    rdpiStyleProtect,
    rdpiDoNotWantReturns,
    rdpiKeepLinesTogether,
    rdpiKeepWithNext,
    rdpiWidowOrphanControl,
    rdpiTabs
};
using TRDParaInfoProperties = TRDSet<TRDParaInfoProperty>;
constexpr int KParaInfoPropertyCount = rdpiTabs + 1;

// --------------------------------------------------------- paragraph sub-parts

struct TRDBooleanRect
{
    bool Left = true;
    bool Top = true;
    bool Right = true;
    bool Bottom = true;
    bool operator==(const TRDBooleanRect&) const = default;
};

// The width of all of a border's lines and gaps.
TRDStyleLength RDBorderTotalWidth(TRDBorderStyle Style, TRDStyleLength Width, TRDStyleLength InternalWidth);

class TRDBorder
{
public:
    TAlphaColor Color = TAlphaColors::Black;
    TRDBorderStyle Style = rdbNone;
    TRDStyleLength Width = 1;
    TRDStyleLength InternalWidth = 1;
    TRDBooleanRect VisibleBorders;
    TRDRect BorderOffsets;

    // Thickness of the drawn lines: single = Width, double = 2W + internal, ...
    TRDStyleLength GetTotalWidth() const;
    bool IsEqual(const TRDBorder& O) const { return *this == O; }
    bool operator==(const TRDBorder&) const = default;
};

class TRDBackgroundRect
{
public:
    TAlphaColor Color = TAlphaColorNull;
    // 0 (transparent) .. 100000 (opaque).
    int Opacity = 100000;
    TRDRect BorderOffsets;
    bool operator==(const TRDBackgroundRect&) const = default;
};

struct TRDTabInfo
{
    TRDStyleLength Position = 0;
    TRDTabAlign Align = rdtaLeft;
    QString Leader;
    bool operator==(const TRDTabInfo&) const = default;
};

// Tab stops in the order they were added.
class TRDTabInfos
{
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TRDTabInfo& Add() { return FItems.emplace_back(); }
    void Add(const TRDTabInfo& Tab) { FItems.push_back(Tab); }
    TRDTabInfo& operator[](int i) { return FItems.at(static_cast<std::size_t>(i)); }
    const TRDTabInfo& operator[](int i) const { return FItems.at(static_cast<std::size_t>(i)); }
    void Clear() { FItems.clear(); }
    bool IsEqual(const TRDTabInfos& O) const { return FItems == O.FItems; }
    bool operator==(const TRDTabInfos&) const = default;
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::vector<TRDTabInfo> FItems;
};

// ------------------------------------------------------------------ text styles

// A style's link to the collection that holds it. A copy of a style takes
// its properties, never its place: copying leaves the link as it is, so that a
// copy belongs to no collection until one adds it and a style assigned to
// stays in its own.
template <class TOwner>
class TRDOwnerLink
{
public:
    TRDOwnerLink() = default;
    TRDOwnerLink(const TRDOwnerLink&) {}
    TRDOwnerLink& operator=(const TRDOwnerLink&) { return *this; }
    TRDOwnerLink& operator=(TOwner* Owner)
    {
        FOwner = Owner;
        return *this;
    }
    operator TOwner*() const { return FOwner; }
    TOwner* operator->() const { return FOwner; }

private:
    TOwner* FOwner = nullptr;
};

// Common part of text and paragraph styles.
class TCustomRDInfo
{
public:
    virtual ~TCustomRDInfo() = default;
    QString StyleName;
    // True for the styles a program defines; false for styles made by reading
    // or by style conversion.
    bool Standard = true;
    int StyleTemplateId = -1;
};

class TCustomRDFontInfo : public TCustomRDInfo
{
public:
    TCustomRDFontInfo() = default;
    // Copies every property; the owner link stays (see TRDOwnerLink).
    TCustomRDFontInfo(const TCustomRDFontInfo&) = default;
    TCustomRDFontInfo& operator=(const TCustomRDFontInfo&) = default;
    ~TCustomRDFontInfo() override;

    QString FontName = QStringLiteral("Arial");
    // Size in half-points (twice the size in points).
    float SizeDouble = 20;
    TFontStyles Style;
    TRDFontStyles StyleEx;
    TAlphaColor Color = TAlphaColors::Black;
    TAlphaColor BackColor = TAlphaColorNull;
    TAlphaColor HoverColor = TAlphaColorNull;
    TAlphaColor HoverBackColor = TAlphaColorNull;
    TRDFontCharset Charset = DEFAULT_CHARSET;
    int CharScale = 100;
    TRDStyleLength CharSpacing = 0;
    TRDSubSuperScriptType SubSuperScriptType = rdsssNormal;
    // Vertical shift in percent of the font size, positive upwards.
    int VShift = 0;
    TRDUnderlineType UnderlineType = rdutNormal;
    TAlphaColor UnderlineColor = TAlphaColorNull;
    TRDTextOptions Options;
    TRDBiDiMode BiDiMode = rdbdUnspecified;
    TRDProtectOptions Protection;
    bool Jump = false;
    // Width of an empty text item in this style; > 0 makes it selectable.
    TRDStyleLength EmptyWidth = 0;
    int ParaStyleTemplateId = -1;
    // Work field of template insertion: what the text formats directly, kept
    // when a template is applied. No formatting: not compared.
    TRDFontInfoProperties ModifiedProperties;

    float FontSize() const { return SizeDouble / 2; }
    void SetFontSize(float Points) { SizeDouble = Points * 2; }

    // Copies every property, the name and Standard included. A style that
    // belongs to a collection tells it, so that its find-or-add index stays right.
    virtual void Assign(const TCustomRDFontInfo& Source);
    // Equal in every formatting property (font name with letter case folded);
    // the name and Standard are no formatting.
    bool IsEqual(const TCustomRDFontInfo& O) const;
    // Hash of the properties that both IsEqual and the RTF reader's exact match
    // compare exactly (see TFontInfos::SameKeyStyles).
    std::size_t KeyHash() const;

    // Written by the RTF writer (rtf/write/RDStyleRTFWriting.cpp).
    void SaveRTFToStream(QByteArray& Stream, TRDIntegerList* StyleToFont, TCustomRDRTFTables* RTFTables,
                         TRDStyle* ARDStyle, bool InheritedStyle) const;

private:
    friend class TFontInfos;
    TRDOwnerLink<TFontInfos> FOwner;
};

class TFontInfo : public TCustomRDFontInfo
{
public:
    using TCustomRDFontInfo::TCustomRDFontInfo;
    // Style that Enter gives the next paragraph's text; -1 = the same.
    int NextStyleNo = -1;
    void Assign(const TCustomRDFontInfo& Source) override;
};

// Text styles, found or added by value. A hash of the key properties is kept
// beside the list so that find-or-add stays fast with thousands of styles; it
// indexes lazily, so a style filled right after Add is indexed with its final
// properties. Whoever changes a listed style's fields directly (not through
// Assign) must call InvalidateIndex.
class TFontInfos
{
public:
    TFontInfos() = default;
    TFontInfos(const TFontInfos&) = delete;
    TFontInfos& operator=(const TFontInfos&) = delete;

    int Count() const { return static_cast<int>(FItems.size()); }
    // Index out of range raises ERichDocError.
    TFontInfo* GetItem(int Index) const;
    TFontInfo* operator[](int Index) const { return GetItem(Index); }
    // Appends a style with the defaults and returns it.
    TFontInfo* Add();
    TFontInfo* AddCopy(const TCustomRDFontInfo& Source);
    void Delete(int Index);
    void Clear();
    void AssignFrom(const TFontInfos& Source);

    // First style equal (IsEqual) to Style, or -1.
    int FindSuchStyle(const TCustomRDFontInfo& Style) const;
    // Indexes, ascending, of every style whose key properties equal Key's: a
    // matcher with its own rules (the RTF reader's) tests only these.
    const std::vector<int>& SameKeyStyles(const TCustomRDFontInfo& Key) const;
    void InvalidateIndex() const;

private:
    void UpdateIndex() const;
    std::vector<std::unique_ptr<TFontInfo>> FItems;
    mutable std::unordered_map<std::size_t, std::vector<int>> FIndex;
    mutable int FIndexedCount = 0;
};

// ------------------------------------------------------------- paragraph styles

class TCustomRDParaInfo : public TCustomRDInfo
{
public:
    TCustomRDParaInfo() = default;
    // Copies every property; the owner link stays (see TRDOwnerLink).
    TCustomRDParaInfo(const TCustomRDParaInfo&) = default;
    TCustomRDParaInfo& operator=(const TCustomRDParaInfo&) = default;
    ~TCustomRDParaInfo() override;

    TRDAlignment Alignment = rdaLeft;
    TRDLastLineAlignment LastLineAlignment = rdllaDefault;
    TRDStyleLength FirstIndent = 0;
    TRDStyleLength LeftIndent = 0;
    TRDStyleLength RightIndent = 0;
    TRDStyleLength SpaceBefore = 0;
    TRDStyleLength SpaceAfter = 0;
    // Percent for rdlsPercent, else a length.
    int LineSpacing = 100;
    TRDLineSpacingType LineSpacingType = rdlsPercent;
    int OutlineLevel = 0;
    TRDBackgroundRect Background;
    TRDBorder Border;
    TRDParaOptions Options;
    TRDTabInfos Tabs;
    TRDBiDiMode BiDiMode = rdbdUnspecified;
    int NextParaNo = -1;
    int DefStyleNo = -1;
    // Work field of template insertion, as in the text style; not compared.
    TRDParaInfoProperties ModifiedProperties;

    bool IsHeading(int MaxLevel) const { return OutlineLevel >= 1 && OutlineLevel <= MaxLevel; }

    virtual void Assign(const TCustomRDParaInfo& Source);
    bool IsEqual(const TCustomRDParaInfo& O) const;
    std::size_t KeyHash() const;

    // Written by the RTF writer (rtf/write/RDStyleRTFWriting.cpp).
    void SaveRTFToStream(QByteArray& Stream, TCustomRDRTFTables* RTFTables, TRDStyleLength MinAllowedTabPos,
                         const TRDAnsiString& FILIText, TRDStyle* ARDStyle) const;

private:
    friend class TParaInfos;
    TRDOwnerLink<TParaInfos> FOwner;
};

class TParaInfo : public TCustomRDParaInfo
{
public:
    using TCustomRDParaInfo::TCustomRDParaInfo;
    void Assign(const TCustomRDParaInfo& Source) override;
};

class TParaInfos
{
public:
    TParaInfos() = default;
    TParaInfos(const TParaInfos&) = delete;
    TParaInfos& operator=(const TParaInfos&) = delete;

    int Count() const { return static_cast<int>(FItems.size()); }
    TParaInfo* GetItem(int Index) const;
    TParaInfo* operator[](int Index) const { return GetItem(Index); }
    TParaInfo* Add();
    TParaInfo* AddCopy(const TCustomRDParaInfo& Source);
    void Delete(int Index);
    void Clear();
    void AssignFrom(const TParaInfos& Source);

    int FindSuchStyle(const TCustomRDParaInfo& Style) const;
    const std::vector<int>& SameKeyStyles(const TCustomRDParaInfo& Key) const;
    void InvalidateIndex() const;

private:
    void UpdateIndex() const;
    std::vector<std::unique_ptr<TParaInfo>> FItems;
    mutable std::unordered_map<std::size_t, std::vector<int>> FIndex;
    mutable int FIndexedCount = 0;
};

// ------------------------------------------------------------------ list styles
// A list style (TRDListInfo) has up to nine levels. A numbered level's
// FormatString is a pattern whose "%0:s".."%8:s" (or "%s" for the first) stand
// for the numbers of levels 1..9; a bullet level shows FormatString as it is,
// a Unicode bullet FormatStringW. FormatString holds UTF-8.

class TImageList;

enum TRDListType : uint8_t {
    rdlstBullet,
    rdlstPicture,
    rdlstImageList,
    rdlstImageListCounter,
    rdlstDecimal,
    rdlstLowerAlpha,
    rdlstUpperAlpha,
    rdlstLowerRoman,
    rdlstUpperRoman,
    rdlstDecimalLeadingZero,
    rdlstUnicodeBullet
};
enum TRDMarkerAlignment : uint8_t { rdmaLeft, rdmaRight, rdmaCenter };
enum TRDListLevelOption : uint8_t { rdloContinuous, rdloLevelReset, rdloLegalStyleNumbering };
using TRDListLevelOptions = TRDSet<TRDListLevelOption>;

class TRDMarkerFont
{
public:
    QString Name = QStringLiteral("Arial");
    TAlphaColor Color = TAlphaColors::Black;
    TRDFontCharset Charset = DEFAULT_CHARSET;
    float Size = 10;
    TFontStyles Style;
    bool operator==(const TRDMarkerFont&) const = default;
};

// The most pixels a list marker, its picture or its font, stands on either side.
constexpr int RDMaxMarkerPixels = 400;

class TRDListLevel
{
public:
    TRDListType ListType = rdlstBullet;
    int StartFrom = 1;
    TRDAnsiString FormatString;
    QString FormatStringW;
    TRDStyleLength LeftIndent = 0;
    TRDStyleLength FirstIndent = 10;
    TRDStyleLength MarkerIndent = 0;
    TRDMarkerAlignment MarkerAlignment = rdmaLeft;
    TRDListLevelOptions Options = {rdloContinuous, rdloLevelReset};
    TRDMarkerFont Font;
    // The picture of a picture bullet (rdlstPicture).
    TRDGraphicValue Picture;
    // The host's image list of rdlstImageList and rdlstImageListCounter levels (it must outlive
    // the style) and the first image they show; a counter shows image ImageIndex + number - 1.
    const TImageList* ImageList = nullptr;
    int ImageIndex = 0;
    bool UsesFont() const
    {
        return ListType != rdlstPicture && ListType != rdlstImageList && ListType != rdlstImageListCounter;
    }
};

class TRDListInfo : public TCustomRDInfo
{
public:
    std::vector<TRDListLevel> Levels;
    bool OneLevelPreview = false;
    int ListID = 0;
    int LevelCount() const { return static_cast<int>(Levels.size()); }
    // Level out of range: nullptr (markers read from files may point anywhere).
    const TRDListLevel* GetLevel(int Level) const;
};

class TRDListInfos
{
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    // nullptr when Index is out of range.
    TRDListInfo* GetItem(int Index) const;
    TRDListInfo* Add();
    // Index out of range: nothing happens.
    void Delete(int Index);
    void Clear() { FItems.clear(); }
    void AssignFrom(const TRDListInfos& Source);

private:
    std::vector<std::unique_ptr<TRDListInfo>> FItems;
};
