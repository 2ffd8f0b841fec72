// Where an item's characters came from in the RTF bytes the reader was given.
// The reader records it when asked (TRDRTFReaderProperties::RecordSourcePieces),
// so that an edit can change the stored RTF in place around exactly the
// characters it touches. The model keeps the record true while items are split,
// joined, copied and moved; a change of an item's text by other means drops it.
#pragma once

#include <QtGlobal>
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
