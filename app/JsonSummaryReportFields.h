#pragma once

// The file form of a list that the reader and the writer share: the byte-order mark of a list
// file and the field tables.

#include "app/JsonSummaryReport.h"

#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace JsonSummaryFile {

inline constexpr std::string_view KByteOrderMark = "\xEF\xBB\xBF";

// First code unit at or after S that ends a plain run of string text: a quotation mark, a
// backslash, a control character, or (in UTF-8) any byte of a multi-byte sequence.
inline const char* FindSpecialByte(const char* S, const char* E)
{
#if defined(__SSE2__)
    const __m128i Quote = _mm_set1_epi8('"');
    const __m128i Backslash = _mm_set1_epi8('\\');
    const __m128i Space = _mm_set1_epi8(0x20);
    while (E - S >= 16) {
        const __m128i X = _mm_loadu_si128(reinterpret_cast<const __m128i*>(S));
        // The signed comparison also catches every byte from 0x80 up.
        const __m128i Special = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(X, Quote), _mm_cmpeq_epi8(X, Backslash)), _mm_cmplt_epi8(X, Space));
        const int Mask = _mm_movemask_epi8(Special);
        if (Mask != 0)
            return S + __builtin_ctz(unsigned(Mask));
        S += 16;
    }
#endif
    while (S < E) {
        const unsigned char C = static_cast<unsigned char>(*S);
        if (C == '"' || C == '\\' || C < 0x20 || C >= 0x80)
            return S;
        ++S;
    }
    return E;
}

// Field tables: one row per member in file order. Reading matches keys against them, writing
// walks them, so the two can never disagree on names or order.

// Picture is the picture file of TJsonImage: bytes in memory, base64 in the file.
enum class EFieldKind { String, Picture, Boolean, Integer, Array };

template <typename T>
struct TField
{
    std::string_view Key;
    EFieldKind Kind;
    QString T::*Str = nullptr;
    bool T::*Bool = nullptr;
    int T::*Int = nullptr;

    inline constexpr TField(std::string_view Key, QString T::*Field)
        : Key(Key), Kind(EFieldKind::String), Str(Field)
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

// ImageIndex is run-time state and deliberately absent; ImageText is the other form of "Image".
inline constexpr TField<TJsonImage> KImageFields[] = {
    {"Name", &TJsonImage::Name},
    {"Image", EFieldKind::Picture},
};

} // namespace JsonSummaryFile
