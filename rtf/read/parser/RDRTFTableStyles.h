// Table styles as the platform's other readers describe them: per part of a
// table (whole table, heading row, bands, corners) the character, paragraph
// and row formatting. The RTF parser itself makes none.
#pragma once

#include "rtf/read/parser/RDRTFProperties.h"

#include <QString>
#include <memory>
#include <vector>

enum TRDRTFTableStyleOverrideType : uint8_t {
    rtf_tsot_Band1Horz,
    rtf_tsot_Band1Vert,
    rtf_tsot_Band2Horz,
    rtf_tsot_Band2Vert,
    rtf_tsot_FirstCol,
    rtf_tsot_HeadingRow,
    rtf_tsot_LastCol,
    rtf_tsot_LastRow,
    rtf_tsot_neCell,
    rtf_tsot_nwCell,
    rtf_tsot_seCell,
    rtf_tsot_swCell,
    rtf_tsot_WholeTable
};

class TRDRTFTableStyleItem
{
public:
    explicit TRDRTFTableStyleItem(TRDRTFTableStyleOverrideType AType = rtf_tsot_WholeTable);
    virtual ~TRDRTFTableStyleItem() = default;
    TRDRTFTableStyleItem(const TRDRTFTableStyleItem&) = delete;
    TRDRTFTableStyleItem& operator=(const TRDRTFTableStyleItem&) = delete;

    // Copies the override type and the three formattings, the row with its cells.
    void Assign(const TRDRTFTableStyleItem& Source);

    TRDRTFTableStyleOverrideType StyleOverrideType;
    TRDRTFCharProperties& CharProperties() { return FCharProperties; }
    TRDRTFParaProperties& ParaProperties() { return FParaProperties; }
    TRDRTFRowProperties& RowProperties() { return *FRowProperties; }
    const TRDRTFCharProperties& CharProperties() const { return FCharProperties; }
    const TRDRTFParaProperties& ParaProperties() const { return FParaProperties; }
    const TRDRTFRowProperties& RowProperties() const { return *FRowProperties; }

protected:
    // A descendant's reader may keep rows of its own kind.
    virtual std::unique_ptr<TRDRTFRowProperties> CreateRowProperties() const;
    void MakeRowProperties() { FRowProperties = CreateRowProperties(); }

private:
    TRDRTFCharProperties FCharProperties;
    TRDRTFParaProperties FParaProperties;
    std::unique_ptr<TRDRTFRowProperties> FRowProperties;
};

class TRDRTFTableStyleItemsCollection
{
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TRDRTFTableStyleItem& AddNew(TRDRTFTableStyleOverrideType AType);
    // Index of the first item of that type; when there is none, AllowAdd adds
    // one (its index is returned), else -1.
    int FindItem(TRDRTFTableStyleOverrideType AType, bool AllowAdd);
    TRDRTFTableStyleItem* FindItemObj(TRDRTFTableStyleOverrideType AType, bool AllowAdd);
    // Index out of range raises ERichDocError.
    TRDRTFTableStyleItem& GetItem(int Index) const;
    void SetItem(int Index, const TRDRTFTableStyleItem& Value);
    void Assign(const TRDRTFTableStyleItemsCollection& Source);
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TRDRTFTableStyleItem>> FItems;
};

class TRDRTFTableStyle
{
public:
    TRDRTFTableStyle();
    virtual ~TRDRTFTableStyle() = default;
    TRDRTFTableStyle(const TRDRTFTableStyle&) = delete;
    TRDRTFTableStyle& operator=(const TRDRTFTableStyle&) = delete;

    // Copies the items only: name and based-on stay.
    void Assign(const TRDRTFTableStyle& Source) { FItems->Assign(*Source.FItems); }

    QString Name;
    int32_t BasedOnIndex = -1;
    TRDRTFTableStyleItemsCollection& Items() { return *FItems; }
    const TRDRTFTableStyleItemsCollection& Items() const { return *FItems; }

protected:
    virtual std::unique_ptr<TRDRTFTableStyleItemsCollection> CreateItemsCollection() const;
    void MakeItems() { FItems = CreateItemsCollection(); }

private:
    std::unique_ptr<TRDRTFTableStyleItemsCollection> FItems;
};

class TRDRTFTableStyleSheet
{
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TRDRTFTableStyle& Add() { return *FItems.emplace_back(std::make_unique<TRDRTFTableStyle>()); }
    TRDRTFTableStyle& GetItem(int Index) const;
    void SetItem(int Index, const TRDRTFTableStyle& Value);
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TRDRTFTableStyle>> FItems;
};
