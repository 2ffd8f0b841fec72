#pragma once

// The file form of a list that the reader and the writer share: the byte-order mark of a list
// file and the field tables.

#include "app/JsonSummaryReport.h"

#include <string_view>

namespace JsonSummaryFile {

inline constexpr std::string_view KByteOrderMark = "\xEF\xBB\xBF";

// Field tables: one row per member in file order. Reading matches keys against them, writing
// walks them, so the two can never disagree on names or order.

// Bytes is text kept one byte a character (see TJsonImage::Image).
enum class EFieldKind { String, Bytes, Boolean, Integer, Array };

template <typename T>
struct TField
{
    std::string_view Key;
    EFieldKind Kind;
    QString T::*Str = nullptr;
    QByteArray T::*Bytes = nullptr;
    bool T::*Bool = nullptr;
    int T::*Int = nullptr;

    inline constexpr TField(std::string_view Key, QString T::*Field)
        : Key(Key), Kind(EFieldKind::String), Str(Field)
    {}
    inline constexpr TField(std::string_view Key, QByteArray T::*Field)
        : Key(Key), Kind(EFieldKind::Bytes), Bytes(Field)
    {}
    inline constexpr TField(std::string_view Key, bool T::*Field)
        : Key(Key), Kind(EFieldKind::Boolean), Bool(Field)
    {}
    inline constexpr TField(std::string_view Key, int T::*Field)
        : Key(Key), Kind(EFieldKind::Integer), Int(Field)
    {}
    inline constexpr TField(std::string_view Key, EFieldKind Kind) : Key(Key), Kind(Kind) {}
};

using TItem = TJsonSummaryReportListItem;

inline constexpr TField<TJsonSummaryReport> KReportFields[] = {
    {"CoverPage", &TJsonSummaryReport::CoverPage},
    {"PropertyAddress", &TJsonSummaryReport::PropertyAddress},
    {"Summary", EFieldKind::Array},
};

inline constexpr TField<TItem> KItemFields[] = {
    {"Qualifiers", &TItem::Qualifiers}, {"Chapter", &TItem::Chapter},  {"Topic", &TItem::Topic},
    {"LinkedText", &TItem::LinkedText}, {"Images", EFieldKind::Array}, {"Include", &TItem::Include},
    {"Repair", &TItem::Repair},         {"Replace", &TItem::Replace},  {"Fund", &TItem::Fund},
    {"Credit", &TItem::Credit},         {"FundAmt", &TItem::FundAmt},  {"CreditAmt", &TItem::CreditAmt},
    {"Comment", &TItem::Comment},
};

// ImageIndex is run-time state and deliberately absent.
inline constexpr TField<TJsonImage> KImageFields[] = {
    {"Name", &TJsonImage::Name},
    {"Image", &TJsonImage::Image},
};

} // namespace JsonSummaryFile
