// The text of a document as its reader sees it, for plain-text copies: letters written in a symbol
// font are the characters that font draws. The document keeps the text as it was read, so that it
// is written back unchanged.
#pragma once

#include <QString>

class TCustomRDData;

// The text of item ItemNo of Data (a text item) as shown: in a symbol font ("Symbol", "Wingdings"...)
// each character becomes the one it draws (α for "a" in Symbol); other text is returned as it is.
// The length stays the same, so that offsets into the item's text hold for the result.
QString RDShownItemText(const TCustomRDData& Data, int ItemNo);
