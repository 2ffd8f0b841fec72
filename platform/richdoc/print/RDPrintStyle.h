// The style collection of a document printed away from the main thread. The window's collection
// goes on changing while a PDF is written (a mark adds a text style), so the printed document
// reads a copy of its own, made on the main thread before the write begins.
#pragma once

#include "platform/richdoc/model/RDStyle.h"

#include <memory>

// A copy of what layout and painting read from Source: its text, paragraph and list styles, its
// units and its note numbering. Style numbers stay the same.
std::unique_ptr<TRDStyle> RDCopyStyleForPrint(const TRDStyle& Source);
