#pragma once
// Pictures encoded by libjpeg itself, with the sampling and scans a test needs: what cameras,
// phones and editors write, photo-like.

#include <QByteArray>

#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

// A sampling of one component: blocks across and down in each MCU.
struct TSampling
{
    int H;
    int V;
};

// What a test asks libjpeg to write: Sampling per component (one is grey, two unknown, three
// YCbCr, four CMYK), progressive with libjpeg's own script, or sequential with one scan of every
// component or, with ScanPerComponent, one scan for each; restart markers every so many MCUs.
struct TLibjpegEncoding
{
    int Width = 0;
    int Height = 0;
    std::vector<TSampling> Sampling;
    bool Progressive = false;
    bool ScanPerComponent = false;
    int RestartInterval = 0;
};

// A photo-like picture encoded by libjpeg itself: smooth gradients with a little noise.
inline QByteArray LibjpegEncode(const TLibjpegEncoding& E)
{
    jpeg_compress_struct Info;
    jpeg_error_mgr Error;
    Info.err = jpeg_std_error(&Error);
    jpeg_create_compress(&Info);
    unsigned char* Out = nullptr;
    unsigned long OutSize = 0;
    jpeg_mem_dest(&Info, &Out, &OutSize);
    const int Components = int(E.Sampling.size());
    Info.image_width = JDIMENSION(E.Width);
    Info.image_height = JDIMENSION(E.Height);
    Info.input_components = Components;
    Info.in_color_space = Components == 1   ? JCS_GRAYSCALE
                          : Components == 3 ? JCS_RGB
                          : Components == 4 ? JCS_CMYK
                                            : JCS_UNKNOWN;
    jpeg_set_defaults(&Info);
    jpeg_set_quality(&Info, 90, TRUE);
    for (int C = 0; C < Components; ++C) {
        Info.comp_info[C].h_samp_factor = E.Sampling[size_t(C)].H;
        Info.comp_info[C].v_samp_factor = E.Sampling[size_t(C)].V;
    }
    Info.restart_interval = unsigned(E.RestartInterval);
    std::vector<jpeg_scan_info> Scans(static_cast<size_t>(Components));
    if (E.Progressive) {
        jpeg_simple_progression(&Info);
    } else if (E.ScanPerComponent) {
        for (int C = 0; C < Components; ++C)
            Scans[size_t(C)] = jpeg_scan_info{1, {C}, 0, 63, 0, 0};
        Info.scan_info = Scans.data();
        Info.num_scans = Components;
    }
    jpeg_start_compress(&Info, TRUE);
    std::vector<JSAMPLE> Row(size_t(E.Width) * size_t(Components));
    quint32 Seed = 7;
    while (Info.next_scanline < Info.image_height) {
        for (int X = 0; X < E.Width * Components; ++X) {
            Seed = Seed * 1664525u + 1013904223u;
            Row[size_t(X)] = JSAMPLE((X / Components + int(Info.next_scanline)) / 4 + (Seed >> 28));
        }
        JSAMPROW Pointer = Row.data();
        jpeg_write_scanlines(&Info, &Pointer, 1);
    }
    jpeg_finish_compress(&Info);
    const QByteArray Bytes(reinterpret_cast<const char*>(Out), qsizetype(OutSize));
    jpeg_destroy_compress(&Info);
    std::free(Out);
    return Bytes;
}

inline QByteArray LibjpegEncode(int Width, int Height, const std::vector<TSampling>& Sampling,
                                bool Progressive, bool ScanPerComponent = false)
{
    return LibjpegEncode({Width, Height, Sampling, Progressive, ScanPerComponent, 0});
}

inline const std::vector<TSampling> K420 = {{2, 2}, {1, 1}, {1, 1}};
inline const std::vector<TSampling> K444 = {{1, 1}, {1, 1}, {1, 1}};
