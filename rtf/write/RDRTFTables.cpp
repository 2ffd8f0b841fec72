/*
 * Keeps the numbering of one RTF write: a font table keyed by case-insensitive name plus character
 * set, a colour list without duplicates, and a map from style templates to style-sheet positions.
 * Look-ups report the position an earlier add created, and -1 when there was none, so a value must
 * be added before any look-up can find it.
 */
#include "rtf/write/RDRTFTables.h"

#include <algorithm>

int TRDRTFFontTable::Find(const QString& FontName, TRDFontCharset Charset) const
{
    // The name is lowercased once here and compared with each item's cached lowercase name. The
    // same name under another character set is a separate entry.
    const QString Lower = RDLowerCase(FontName);
    for (std::size_t I = 0; I < FItems.size(); ++I)
        if (FItems[I]->Charset == Charset && FItems[I]->LowerName() == Lower)
            return static_cast<int>(I);
    return -1;
}

int TRDRTFFontTable::AddUnique(const QString& FontName, TRDFontCharset Charset)
{
    const int Found = Find(FontName, Charset);
    if (Found >= 0)
        return Found;
    FItems.push_back(std::make_unique<TRDRTFFontTableItem>(FontName, Charset));
    // The new item is last, so its index is Count() - 1.
    return Count() - 1;
}

const TRDRTFFontTableItem& TRDRTFFontTable::Get(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw ERichDocError(QStringLiteral("Font table index out of bounds (%1)").arg(Index));
    return *FItems[static_cast<std::size_t>(Index)];
}

void TRDRTFFontTable::Put(int Index, const TRDRTFFontTableItem& Value)
{
    if (Index < 0 || Index >= Count())
        throw ERichDocError(QStringLiteral("Font table index out of bounds (%1)").arg(Index));
    FItems[static_cast<std::size_t>(Index)] = std::make_unique<TRDRTFFontTableItem>(Value);
}

void TRDRTFTables::AddColor(TAlphaColor Color)
{
    if (Color == TAlphaColors::Null)
        return;
    if (std::find(FColorList.begin(), FColorList.end(), Color) == FColorList.end())
        FColorList.push_back(Color);
}

int TRDRTFTables::GetColorIndex(TAlphaColor Color) const
{
    if (Color == TAlphaColors::Null)
        return -1;
    const auto It = std::find(FColorList.begin(), FColorList.end(), Color);
    return It == FColorList.end() ? -1 : static_cast<int>(It - FColorList.begin());
}

void TRDRTFTables::AddShadingColor(TAlphaColor Color)
{
    AddColor(Color);
    // Only the first shading in the colour at position 0 adds the second entry. Later calls see
    // FShadingZeroIndex set and add nothing.
    if (FShadingZeroIndex < 0 && GetColorIndex(Color) == 0) {
        FColorList.push_back(Color);
        FShadingZeroIndex = static_cast<int>(FColorList.size()) - 1;
    }
}

int TRDRTFTables::GetShadingColorIndex(TAlphaColor Color) const
{
    const int Index = GetColorIndex(Color);
    // Plain colour look-ups still return 0; only shading look-ups are sent to the second entry.
    // With black at positions 0 and 5, GetColorIndex gives 0 and this gives 5.
    return Index == 0 && FShadingZeroIndex > 0 ? FShadingZeroIndex : Index;
}

int TRDRTFTables::GetStyleSheetIndex(int StyleTemplateNo, bool CharStyle) const
{
    const auto It = FFirstStyleSheetIndex.find(StyleTemplateNo);
    if (It == FFirstStyleSheetIndex.end())
        return -1;
    const auto I = static_cast<std::size_t>(It->second);
    // The emplace in AddStyleSheetMap keeps a template's first position. A template entered twice
    // in a row has a second entry, and character-style look-ups take that one.
    if (CharStyle && I + 1 < FStyleSheetMap.size() && FStyleSheetMap[I + 1] == StyleTemplateNo)
        return static_cast<int>(I + 1);
    return static_cast<int>(I);
}
