// The fonts, colours and style-sheet numbering of one RTF write. Every number
// the output uses (\fN, \cfN, \sN ...) is a position in these lists.
#pragma once

#include <QString>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/richdoc/model/RDStyle.h"
#include "platform/richdoc/model/RDTypes.h"
#include "platform/richdoc/model/RDUtils.h"

// What a writer may ask of the tables of a save. The base class answers the
// style-sheet questions with "none"; TRDRTFTables is the concrete one.
class TCustomRDRTFTables
{
public:
    virtual ~TCustomRDRTFTables() = default;
    virtual void ClearColors() = 0;
    virtual void ClearFonts() = 0;
    virtual void AddColor(TAlphaColor Color) = 0;
    // A font by its family name and character set; the position in the table.
    virtual int AddFontName(const QString& FontName, TRDFontCharset Charset) = 0;
    virtual int GetFontNameIndex(const QString& FontName, TRDFontCharset Charset) const = 0;
    virtual int GetColorIndex(TAlphaColor Color) const = 0;
    int AddFontFromStyle(const TCustomRDFontInfo& TextStyle)
    {
        return AddFontName(TextStyle.FontName, TextStyle.Charset);
    }
    int GetFontStyleIndex(const TCustomRDFontInfo& TextStyle) const
    {
        return GetFontNameIndex(TextStyle.FontName, TextStyle.Charset);
    }
    int AddMarkerFont(const TRDMarkerFont& Font) { return AddFontName(Font.Name, Font.Charset); }
    int GetMarkerFontIndex(const TRDMarkerFont& Font) const
    {
        return GetFontNameIndex(Font.Name, Font.Charset);
    }
    // Background and shading words read colour number 0 as "no shading", so a
    // shading in the colour that stands at position 0 (black) gets an entry of
    // its own further down the table.
    virtual void AddShadingColor(TAlphaColor Color) = 0;
    virtual int GetShadingColorIndex(TAlphaColor Color) const = 0;
    virtual void ClearStyleSheetMap() {}
    virtual void AddStyleSheetMap(int /*StyleTemplateNo*/) {}
    virtual int GetStyleSheetIndex(int /*StyleTemplateNo*/, bool /*CharStyle*/) const { return -1; }
};

class TRDRTFFontTableItem
{
public:
    TRDRTFFontTableItem(const QString& AFontName, TRDFontCharset ACharset)
        : FontName(AFontName), Charset(ACharset), FLowerName(RDLowerCase(AFontName))
    {}
    QString FontName;
    TRDFontCharset Charset;
    const QString& LowerName() const { return FLowerName; }

private:
    QString FLowerName;
};

// Fonts are one entry per (name, character set), names compared without case.
class TRDRTFFontTable
{
public:
    int Find(const QString& FontName, TRDFontCharset Charset) const;
    int AddUnique(const QString& FontName, TRDFontCharset Charset);
    const TRDRTFFontTableItem& Get(int Index) const;
    void Put(int Index, const TRDRTFFontTableItem& Value);
    int Count() const { return static_cast<int>(FItems.size()); }
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TRDRTFFontTableItem>> FItems;
};

class TRDRTFTables : public TCustomRDRTFTables
{
public:
    void ClearColors() override
    {
        FColorList.clear();
        FShadingZeroIndex = -1;
    }
    void ClearFonts() override { FFontTable.Clear(); }
    // The null colour is never a table entry; equality is on all 32 bits.
    void AddColor(TAlphaColor Color) override;
    int AddFontName(const QString& FontName, TRDFontCharset Charset) override
    {
        return FFontTable.AddUnique(FontName, Charset);
    }
    int GetFontNameIndex(const QString& FontName, TRDFontCharset Charset) const override
    {
        return FFontTable.Find(FontName, Charset);
    }
    int GetColorIndex(TAlphaColor Color) const override;
    void AddShadingColor(TAlphaColor Color) override;
    int GetShadingColorIndex(TAlphaColor Color) const override;
    void ClearStyleSheetMap() override
    {
        FStyleSheetMap.clear();
        FFirstStyleSheetIndex.clear();
    }
    void AddStyleSheetMap(int StyleTemplateNo) override
    {
        FFirstStyleSheetIndex.emplace(StyleTemplateNo, static_cast<int>(FStyleSheetMap.size()));
        FStyleSheetMap.push_back(StyleTemplateNo);
    }
    int GetStyleSheetIndex(int StyleTemplateNo, bool CharStyle) const override;

    const TRDRTFFontTable& FontTable() const { return FFontTable; }
    const std::vector<TAlphaColor>& ColorList() const { return FColorList; }

private:
    TRDRTFFontTable FFontTable;
    std::vector<TAlphaColor> FColorList;
    int FShadingZeroIndex = -1; // the second entry of the colour at position 0
    std::vector<int> FStyleSheetMap;
    // Template -> its first position, so that a sheet of many templates is no scan per look-up.
    std::unordered_map<int, int> FFirstStyleSheetIndex;
};
