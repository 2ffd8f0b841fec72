// The Mac code pages ICU has no tables for (Arabic, Hebrew, Thai, Icelandic, Croatian): their
// tables (RDMacCodePageTables.cpp, made by scripts/make-mac-code-pages) and conversions.
#pragma once

#include "platform/richdoc/model/RDTypes.h"

#include <array>
#include <span>

struct TRDMacCodePage
{
    TRDCodePage CodePage;
    std::array<char16_t, 128> High; // bytes 0x80..0xFF
};

// A byte that stands for more than one character.
struct TRDMacSequence
{
    TRDCodePage CodePage;
    uint8_t Byte;
    const char16_t* Text;
};

std::span<const TRDMacCodePage> RDMacCodePages();
std::span<const TRDMacSequence> RDMacSequences();

// The table of CodePage; nullptr when it is not one of these.
const TRDMacCodePage* RDFindMacCodePage(TRDCodePage CodePage);
// Bytes below 0x80 are ASCII and stay as they are.
QString RDMacToUnicode(const TRDMacCodePage& Page, const TRDAnsiString& Text);
// Each character the code page lacks (a surrogate pair counts one) becomes one "?".
TRDAnsiString RDMacFromUnicode(const TRDMacCodePage& Page, const QString& Text);
