#pragma once

// A mark goes into a finding's stored text as an edit of it: words around the characters whose
// style the mark changed, found through where the reader saw each character in the text. The
// rest of the text, all the window does not show of it included, stays as it came.

#include "platform/richdoc/edit/RichDocEdit.h"
#include "rtf/edit/RDMarkEdit.h"

#include <QString>

#include <functional>
#include <vector>

class TCustomRDData;

// Visits the source pieces of every item of Data: its cells, notes and boxes, and the headers
// and footers of its root.
void ForEachSourcePieces(TCustomRDData& Data, const std::function<void(TRDSourcePieces&)>& Visit);

// Whether the reader told where every character of Data came from.
bool HasSourcePieces(const TCustomRDData& Data);

// The reader sees RtfBytesOf(Text): makes its places in those bytes places in Text, and gives
// the pieces whose style it could not tell the style they were read in.
void PiecesToTextPlaces(TCustomRDData& Data, const QString& Text);

struct TMarkStore
{
    // The stored text changed.
    bool Changed = false;
    // Marked characters with no place in the text were given their style back.
    bool Unsourced = false;
    // The text has no header where a colour table could go: nothing was changed.
    bool NoColorPlace = false;
};

// Stores in Text the marks the window gave Data's characters since they were last stored: within
// Converted (the items a conversion went over), or anywhere when it is null. Wraps holds the
// groups the program made in Text and moves with the edit. When memory runs out, std::bad_alloc
// leaves Text, Wraps and Data as they were.
TMarkStore StoreMarks(QString& Text, std::vector<TRDMarkWrap>& Wraps, TCustomRDData& Data,
                      const std::vector<TCustomRichDocEdit::TConvertedItems>* Converted);
