// The one road by which document text, names and field texts reach RTF
// output: 7-bit text with the RTF specials escaped, typographic characters as
// named control words, everything else as \uN (optionally followed by its
// bytes in a code page for readers that do not know Unicode).
#pragma once

#include <QByteArray>
#include <QString>

#include "platform/richdoc/model/RDTypes.h"

// How a text is escaped for RTF.
struct TRDRTFTextEscaping
{
    // After each \uN write the character's code-page bytes and start from \uc1
    // (the header's value when this is the document option).
    bool DuplicateAnsi = false;
    // Write the code-page bytes without changing the starting count.
    bool ForceDuplicate = false;
    // Text is RTF code: backslashes, braces and quotes stay as they are.
    bool RawCode = false;
    // A backslash becomes four (inside a field instruction).
    bool DoubleBackslashes = false;
    // Backslash and braces become \'5c, \'7b, \'7d.
    bool HexSpecials = false;
    // A double quote gets two backslashes (a quoted field argument).
    bool EscapeQuotes = false;
};

// Appends Text escaped for RTF to Stream.
void WriteRTFText(QByteArray& Stream, QStringView Text, TRDCodePage CodePage,
                  const TRDRTFTextEscaping& Escaping);
TRDAnsiString MakeRTFText(QStringView Text, TRDCodePage CodePage, const TRDRTFTextEscaping& Escaping = {});
// The same for text in a symbol font: a character that stands for one byte of the
// font's code page is written as that byte, which every reader shows as the font's
// glyph (as \uN it would be read as the Unicode character of that number).
void WriteSymbolFontText(QByteArray& Stream, QStringView Text, TRDCodePage CodePage,
                         const TRDRTFTextEscaping& Escaping);
// A target or bookmark inside a field instruction: duplicates always present,
// backslashes doubled twice over, quotes escaped.
TRDAnsiString MakeRTFFieldInstructionText(QStringView Text, TRDCodePage CodePage, bool DuplicateAnsi);
// Names (fonts, styles, bookmarks) and field results: duplicates always present.
TRDAnsiString MakeRTFTextWithAnsi(QStringView Text, TRDCodePage CodePage, bool DuplicateAnsi);

// Makes 8-bit text safe for RTF: specials escaped, bytes outside 32..127 as
// \'hh (the no-break space as \~ with NbspAsTilde).
TRDAnsiString EscapeRTFAnsiText(const TRDAnsiString& Text8, bool RawCode, bool NbspAsTilde, bool HexSpecials,
                                bool EscapeQuotes);

// Fast number output for control words ("\fs" + 24).
void RDAppendInt(QByteArray& Stream, long long Value);
inline void RDAppendWordInt(QByteArray& Stream, const char* Word, long long Value)
{
    Stream.append(Word);
    RDAppendInt(Stream, Value);
}
