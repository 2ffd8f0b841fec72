// Where an item's characters came from in the RTF bytes the reader was given.
// The reader records it when asked (TRDRTFReaderProperties::RecordSourcePieces),
// so that an edit can change the stored RTF in place around exactly the
// characters it touches. The model keeps the record true while items are split,
// joined, copied and moved; a change of an item's text by other means drops it.
#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>
#include <vector>

// Where a run of an item's characters came from in the RTF bytes the reader was given.
struct TRDSourcePiece
{
    int CharStart = 0;      // first UTF-16 unit of the run in the item's text (0 for an item without text)
    int CharCount = 0;      // UTF-16 units (1 for a tab or another item without text of its own)
    qint64 SrcStart = -1;   // byte offset of the run's source; -1: the characters have no source
                            // (a number a list makes, text a field computes, ...)
    qint64 SrcEnd = -1;     // one past its last byte
    bool OneToOne = false;  // each UTF-16 unit is one source byte, in order: the run may be cut anywhere
    int SourceStyleNo = -1; // the text style the source gives these characters as stored

    bool HasSource() const { return SrcStart >= 0; }
    bool operator==(const TRDSourcePiece&) const = default;
};
using TRDSourcePieces = std::vector<TRDSourcePiece>;

// A text of Length units that has no source: one piece, or none for an empty text.
TRDSourcePieces RDPiecesWithoutSource(int Length, int SourceStyleNo = -1);

// Pieces cover a text of Length units, in order, without gaps or overlaps.
bool RDPiecesCover(const TRDSourcePieces& Pieces, int Length);

// The pieces of a text of Length units followed by Tail's of TailLength units. A null side
// that meets pieces on the other is taken to have no source; both null stay null.
void RDAppendSourcePieces(std::unique_ptr<TRDSourcePieces>& Pieces, int Length, const TRDSourcePieces* Tail,
                          int TailLength);

// Cuts Pieces (of a text) at unit Offset: Pieces keeps what comes before, the result holds what
// comes after, counted from 0. A piece that stands whole and is cut loses its source on both
// sides. Null stays null.
std::unique_ptr<TRDSourcePieces> RDSplitSourcePieces(std::unique_ptr<TRDSourcePieces>& Pieces, int Offset);

class TCustomRDData;
class TCustomRDItemInfo;

// Calls Visit for every item of Data and of the documents its items hold (table cells, notes,
// text boxes), in reading order, with the document that holds it and its index there.
void RDForEachItemInTree(TCustomRDData& Data,
                         const std::function<void(TCustomRDData& Doc, int ItemNo)>& Visit);

// The end of a read that recorded sources into Data: every text item, and every item drawn in a
// text style of its own (a tab), gets pieces, without a source where it had none; and every piece
// names its item's text style as the source gives it.
void RDCompleteSourcePieces(TCustomRDData& Data);
