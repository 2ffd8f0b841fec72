// The tables at the head of an RTF document as the parser reads them: fonts,
// colours and the style sheet.
#pragma once

#include "rtf/read/parser/RDRTFProperties.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

class TRDRTFReaderState;

enum TRDRTFFontFamily : uint8_t {
    rtf_ff_Default,
    rtf_ff_Roman,
    rtf_ff_Swiss,
    rtf_ff_Modern,
    rtf_ff_Script,
    rtf_ff_Decorative,
    rtf_ff_Symbol,
    rtf_ff_BiDi
};

// One font of \fonttbl.
class TRDRTFFont
{
public:
    int32_t Number = 0;
    QString Name;
    TRDRTFFontFamily Family = rtf_ff_Default;
    TRDFontCharset Charset = 1;
};

// The fonts in the order of the font table. Character properties refer to a
// font by its index here, not by its number.
class TRDRTFFontList
{
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TRDRTFFont& operator[](int64_t Index) { return FItems[static_cast<size_t>(Index)]; }
    const TRDRTFFont& operator[](int64_t Index) const { return FItems[static_cast<size_t>(Index)]; }
    TRDRTFFont& Last() { return FItems.back(); }
    // Appends a new font with that number.
    TRDRTFFont& Add(int32_t Number);
    // The index of the first font numbered Number, else of the first numbered
    // Default, else 0 (never negative, even for an empty list).
    int64_t GetFontIndex(int32_t Number, int32_t Default) const;
    // The same, but -1 when neither number names a font: the text then has no
    // font of the table and takes the document's default font.
    int64_t FindFontIndex(int32_t Number, int32_t Default) const;
    void Clear();

private:
    int64_t IndexOfNumber(int32_t Number) const;

    std::vector<TRDRTFFont> FItems;
    // Number -> index of the first font with it, so that a look-up per \f is no
    // scan of the whole table.
    QHash<int32_t, int64_t> FIndexByNumber;
};

// The colours of \colortbl in order.
class TRDRTFColorList
{
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    // Appends opaque black.
    void Add() { FItems.push_back(TAlphaColors::Black); }
    TAlphaColor Get(int64_t Index) const { return FItems[static_cast<size_t>(Index)]; }
    void Put(int64_t Index, TAlphaColor Color) { FItems[static_cast<size_t>(Index)] = Color; }
    bool IsValidIndex(int64_t Index) const { return Index >= 0 && Index < Count(); }
    void DeleteLast() { FItems.pop_back(); }
    void Clear() { FItems.clear(); }

private:
    std::vector<TAlphaColor> FItems;
};

enum TRDRTFStyleSheetType : uint8_t { rtf_sst_Char, rtf_sst_Par, rtf_sst_Sect, rtf_sst_Table };

class TCustomRDRTFStyleSheetEntry
{
public:
    TCustomRDRTFStyleSheetEntry() = default;
    virtual ~TCustomRDRTFStyleSheetEntry() = default;
    TCustomRDRTFStyleSheetEntry(const TCustomRDRTFStyleSheetEntry&) = delete;
    TCustomRDRTFStyleSheetEntry& operator=(const TCustomRDRTFStyleSheetEntry&) = delete;

    virtual void Adjust() = 0;
    // Takes copies of the state's current character and paragraph properties.
    void AssignFromState(const TRDRTFReaderState& Source);
    // 1..6 for a name "heading 1" .. "heading 6" exactly; else 0.
    int32_t GetOutlineLevelFromName() const;

    TRDRTFParaProperties FParaProps;
    TRDRTFCharProperties FCharProps;
    bool FAdditive = false;
    bool FHidden = false;
    TRDRTFStyleSheetType FStyleType = rtf_sst_Char;
    QString FName;
    bool FQuickAccess = false;
    int64_t FBasedOnIndex = -1;
    int64_t FNextIndex = -1;
    int64_t FLinkIndex = -1;
};

class TRDRTFStyleSheetEntry : public TCustomRDRTFStyleSheetEntry
{
public:
    // A paragraph style named after a heading level gets that outline level.
    void Adjust() override;

    int32_t FNumber = 0;
    int32_t FBasedOnNumber = -1;
    int32_t FNextNumber = -1;
    int32_t FLinkNumber = -1;
};

class TCustomRDRTFStyleSheet
{
public:
    virtual ~TCustomRDRTFStyleSheet() = default;
    int Count() const { return static_cast<int>(FItems.size()); }
    TRDRTFStyleSheetEntry& operator[](int64_t Index) { return *FItems[static_cast<size_t>(Index)]; }
    const TRDRTFStyleSheetEntry& operator[](int64_t Index) const
    {
        return *FItems[static_cast<size_t>(Index)];
    }
    TRDRTFStyleSheetEntry& AddNew();
    TRDRTFStyleSheetEntry& Last() { return *FItems.back(); }
    virtual void CalculateLinks() = 0;
    void Adjust();
    virtual void Clear() { FItems.clear(); }

protected:
    std::vector<std::unique_ptr<TRDRTFStyleSheetEntry>> FItems;
};

class TRDRTFStyleSheet : public TCustomRDRTFStyleSheet
{
public:
    // Trims the names and resolves the based-on, next and link numbers into
    // indexes. A style never links to itself, and a chain of based-on styles
    // that comes back to a style it passed is cut there.
    void CalculateLinks() override;
    int64_t GetEntry(int32_t Number) const;
    int64_t GetCharEntry(int32_t Number);
    int64_t GetParaEntry(int32_t Number);
    void Clear() override;

private:
    void BreakBasedOnCycles();
    void IndexNumbers();

    int64_t FLastParaIndex = -1;
    // Number -> first entry with it, made when the sheet is complete, so that
    // resolving the links of a long sheet is no scan per link.
    QHash<int32_t, int64_t> FIndexByNumber;
    int64_t FIndexedCount = -1;
    int64_t FLastCharIndex = -1;
};
