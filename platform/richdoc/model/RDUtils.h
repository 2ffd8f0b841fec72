// Small utility routines of the rich-text pack: text helpers, URL helpers,
// 8-bit output helpers, rounding, and the integer list.
#pragma once

#include "platform/richdoc/model/RDTypes.h"

#include <QIODevice>
#include <vector>

// Full Unicode lower-casing (font names, file names).
QString RDLowerCase(const QString& S);
// Folds A-Z to a-z only; every other code unit stays.
QString RDLowerCaseAscii(const QString& S);
bool RDSameTextAscii(const QString& A, const QString& B);

enum class TRDSymbolFontKind {
    rdsfkNone,
    rdsfkSymbol,
    rdsfkWingdings,
    rdsfkWingdings2,
    rdsfkWingdings3,
    rdsfkWebdings
};
// Recognises "Symbol", "Wingdings", "Wingdings 2", "Wingdings 3" and "Webdings",
// ignoring ASCII letter case.
TRDSymbolFontKind RDGetSymbolFontKind(const QString& FontName);
// 8-bit text in a symbol font to the Unicode characters that font shows. Symbol
// maps to Greek letters and mathematical signs; the dingbat fonts, whose glyphs
// have no agreed Unicode equals, map to the private-use range U+F000 + byte.
QString RDSymbolFontAnsiToUnicode(const TRDAnsiString& Text, const QString& FontName);
// The same for UTF-16 text (characters below 256, or U+F020..U+F0FF as Windows
// stores symbol text); text in a font that is no symbol font comes back unchanged.
QString RDSymbolFontTextToUnicode(const QString& Text, const QString& FontName);

// Decodes %XX escapes (as UTF-8) and "+" as a blank; decoded line breaks are
// dropped. Malformed escapes stay as they are.
QString RDDecodeURL(const QString& URL);
// Turns a "file:" URL into a local path.
QString RDFileURLToPath(const QString& URL);
// Combines a relative path with BasePath; a target starting with "#", an
// absolute path and a URL with a scheme are returned unchanged.
QString RDExpandRelativePath(const QString& Path, const QString& BasePath);

// 8-bit output. The writer collects its output in a byte array; the QIODevice
// overload writes through.
void RDWriteStringToStream(QByteArray& Stream, const TRDAnsiString& S);
void RDWriteStringToStream(QIODevice& Stream, const TRDAnsiString& S);
// printf-style formatting into an 8-bit string (the writer's "%d", "%s", "%.2x").
TRDAnsiString RDFormatAnsi(const char* Format, ...) __attribute__((format(printf, 1, 2)));
TRDAnsiString RDIntToAnsiStr(long long Value);
// Hexadecimal digits; RTF's escapes are written in lower case, picture bytes and
// JSON escapes in upper case.
inline constexpr char KHexDigits[] = "0123456789ABCDEF";
inline constexpr char KHexDigitsLower[] = "0123456789abcdef";

// A * B / C rounded to the nearest integer (halves away from zero); -1 when C
// is 0 or the result does not fit an int.
int RDMulDiv(int A, int B, int C);
// Rounds halves to even (2.5 -> 2, 3.5 -> 4), clamped to the int range.
int RDRound(double Value);

// A list of integers with the few operations the reader and writer use.
class TRDIntegerList : public std::vector<int>
{
public:
    using std::vector<int>::vector;
    int Count() const { return static_cast<int>(size()); }
    void Add(int Value) { push_back(Value); }
    int IndexOf(int Value) const;
    void Clear() { clear(); }
    // Items[Index] that tolerates an index out of range (returns Default).
    int Get(int Index, int Default = -1) const;
};
