// The table of the control words the RTF parser knows, sorted at compile time
// for a binary-search look-up.
#pragma once

#include "rtf/read/parser/RDRTFTypes.h"

#include <array>
#include <cstddef>
#include <string_view>

// One control word: its keyword without the backslash, the value used without
// a parameter (or always, with UseDef), its kind, and the character,
// destination, property or special action it stands for.
struct TRDRTFsymbol
{
    std::string_view Keyword;
    int32_t DefValue;
    bool UseDef;
    TRDRTFKeywordType Kwd;
    int32_t Idx;
    TRDRTFKeywordAffect AffectTo;
};

constexpr std::size_t KRdrtfSymbolCount = 452;

// The table in byte order of the keywords (a keyword that is a prefix of
// another sorts first).
const std::array<TRDRTFsymbol, KRdrtfSymbolCount>& RDRTFSymbols();

// Index of Keyword in RDRTFSymbols(), or -1 when the word is unknown.
int RDRTFFindKeyword(std::string_view Keyword);
