// Where the characters of an item the builder makes came from: the parser's pieces of a run
// (in bytes of its 8-bit text, or in units of its UTF-16 text) turned into pieces of the item's
// text.
#pragma once

#include "platform/richdoc/model/RDSourcePieces.h"
#include "rtf/read/parser/RDRTFReader.h"

// Run: the parser's pieces of the run. Ansi: the run's 8-bit text (null for UTF-16 text), which
// decodes to Decoded in CodePage (KRDSymbolCodePage: a symbol font's, a character a byte). Final: the item's
// text made of Decoded; when it differs, its characters have no source that can be told.
constexpr TRDCodePage KRDSymbolCodePage = ~TRDCodePage(0);

TRDSourcePieces RDRTFRunSourcePieces(const TRDRTFRunPieces& Run, const TRDAnsiString* Ansi,
                                     const QString& Decoded, TRDCodePage CodePage, const QString& Final,
                                     int StyleNo);
