// Conversion between 8-bit code-page text and UTF-16, and the font character
// set tables that RTF needs.
#pragma once

#include "platform/richdoc/model/RDTypes.h"

// 8-bit text in CodePage to UTF-16. Code page 0 is 1252. A byte (or byte
// sequence) the code page does not define becomes "?". An unsupported code page
// is read as 1252.
QString RDAnsiToUnicode(TRDCodePage CodePage, const TRDAnsiString& Text);
// UTF-16 to 8-bit text in CodePage; each character the code page lacks (a lone
// surrogate half included) becomes one "?". An unsupported code page writes 1252.
TRDAnsiString RDUnicodeToAnsi(TRDCodePage CodePage, const QString& Text);
// True when RDAnsiToUnicode/RDUnicodeToAnsi convert CodePage itself rather than
// falling back to 1252 (0, 1 and 2 count as supported).
bool RDIsCodePageSupported(TRDCodePage CodePage);
// Replaces 0, 1 and 2 by the code pages they stand for (1252, 437, 10000).
TRDCodePage RDResolveCodePage(TRDCodePage CodePage);

// True when CodePage writes some characters as two bytes (Shift-JIS, GBK, Hangul, Big5, Johab
// and their Mac forms); Byte is then the first of two when RDIsLeadByte says so, and the byte
// after it belongs to the character whatever its value.
bool RDIsDoubleByteCodePage(TRDCodePage CodePage);
bool RDIsLeadByte(TRDCodePage CodePage, uint8_t Byte);

// \fcharset to code page: 0 -> 1252, 128 -> 932, ... ; 77 -> 2 (Mac), 255 -> 1
// (OEM); every charset not in the table (symbol among them) -> 0.
TRDCodePage RDCharsetToCodePage(TRDFontCharset Charset);
// \fcharset to a Windows language id for \lang / \deflang: 0 for charsets that
// need none (0, 1, 178, 186, 238), 1024 for charsets outside the table.
int RDCharsetToLanguage(TRDFontCharset Charset);
