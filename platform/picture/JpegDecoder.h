#pragma once

// libjpeg, the library Qt's JPEG plugin decodes with, called directly: for reads that must come
// back from an error, where libjpeg's own handler ends the program.

#include "platform/picture/JpegFile.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

struct TJpegErrorJump
{
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
};

// Points Info's error handling at Error: an error jumps back to Error.Jump, which the caller sets
// with setjmp before it creates Info; warnings are not printed. Only C frames may lie between
// that setjmp and the jump.
void JpegUseErrorJump(jpeg_decompress_struct& Info, TJpegErrorJump& Error);
// The frame of a decompressor whose header has been read.
TJpegDecoderFrame JpegFrameOf(const jpeg_decompress_struct& Info);
// The blocks the scan a decompressor has just set up takes it over, data or none: every block of
// its one component, or every MCU of the frame with the blocks each holds of its components.
qint64 JpegScanBlocksOf(const jpeg_decompress_struct& Info);
