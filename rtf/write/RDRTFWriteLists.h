// The list table, the list override table and the paragraph start of a
// numbered paragraph, as the RTF writer writes them.
#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>

#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/model/RDStyle.h"
#include "rtf/write/RDRTFTables.h"

// The list and template ids are drawn from one process-wide generator, seeded
// from the clock; tests seed it to get the same ids on every run.
void RDSeedListIds(uint32_t Seed);

// Writes "{\*\listtable...}" and "{\*\listoverridetable...}" (nothing
// without list styles) and turns the per-list override counts in Offsets into
// the \ls number of each list's first override.
void RDSaveRTFListTable97(QByteArray& Stream, TCustomRDData& Data, TCustomRDRTFTables* RTFTables,
                          TRDIntegerList& Offsets, const std::array<TCustomRDData*, 6>& HeaderFooter);

// Numbers Data's markers unless this write has numbered them already: the
// list table numbers the main document, a nested document (a note's) is
// numbered when its first marker is written, a cell with its table's document.
void RDNumberMarkersOnce(TCustomRDData& Data);

// The indent words of a paragraph that begins with Marker (taken from its
// list level); nullptr and no words when Marker is not a marker with a level.
const TRDListLevel* RDMarkerParaIndents(const TCustomRDItemInfo* Marker, const TRDStyle* Style,
                                        TRDAnsiString& FILIText);
