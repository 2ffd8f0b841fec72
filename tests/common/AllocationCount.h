#pragma once

// Counts the bytes the program holds in the C library's heap: every malloc, calloc, realloc and
// aligned allocation of every thread and library (Qt, libpng, libtiff, libwebp, operator new),
// live and at their peak. Linked only into the one test program that measures decoders: it
// replaces the allocator's entry points for the whole process.

#include <cstdint>

namespace AllocationCount {

// The bytes held now.
int64_t Live();
// The most held at once since the last ResetPeak.
int64_t Peak();
// Starts a new peak from what is held now.
void ResetPeak();

// For the allocator's counting entry points: Bytes taken, and given back.
void Added(int64_t Bytes);
void Removed(int64_t Bytes);

} // namespace AllocationCount
