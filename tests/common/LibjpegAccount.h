#pragma once
// libjpeg's own account of what it holds and does to decode a file the way the program's decoder
// reads it (no markers saved, libjpeg's default settings, not in buffered-image mode): the judge
// of the walk's figures, for the tests and the fuzz target.
//
// Memory: max_memory_to_use is set to a limit, and libjpeg checks it when it takes its
// coefficient arrays against everything it has allocated so far (its own count, pools and all).
// A probe array of two rows makes that check run for a picture that streams too, which takes no
// arrays.
//
// Work: the blocks each scan takes libjpeg over, as libjpeg set the scan up
// (JpegScanBlocksOf), summed over the scans it reads.
//
// A large frame is skimmed: the arrays libjpeg asks for are counted and asked for one block each
// instead, the limit left for the rest being the limit less what they count, and no scan's data
// is decoded. libjpeg still reads every scan header and sets every scan up (its tables, its
// progression checked), then its marker reader steps over the scan's data to the next marker, as
// it steps over data left after a scan's last MCU. The entropy decoder would stop at that same
// marker: the first FF not followed by 00 or a restart marker (restart markers, which the marker
// reader passes over too, and fill FFs aside). So it reads the scans a decoding reads, however
// large the frame, in the time its headers take.
#include "platform/picture/JpegDecoder.h"
#include "platform/picture/JpegFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// After jpeglib.h: the message codes (JERR_...).
#include <jerror.h>

struct TLibjpegAccount
{
    bool Header = false;
    TJpegDecoderFrame Frame;
    // jpeg_start_decompress was reached, and whether libjpeg then kept the whole picture (it
    // absorbs every scan there, calling the progress monitor, only when it does).
    bool Started = false;
    bool WholePicture = false;
    // The scans libjpeg set up, and the blocks they take it over.
    int Scans = 0;
    qint64 Blocks = 0;
    // It refused to go on for lack of memory under the limit.
    bool OutOfMemory = false;
    // It read every scan to the end of the picture with no error.
    bool Finished = false;
    // The message code of the error that stopped it; -1 when none did.
    int Error = -1;
};

namespace LibjpegAccountDetail {

// The first members of libjpeg's coefficient and input controllers, laid out as its internal
// header (jpegint.h) has them since libjpeg 6b; that header cannot be included next to jpeglib.h
// outside the library. A skim replaces the one and calls the other.
struct TCoefControllerHead
{
    void (*StartInputPass)(j_decompress_ptr);
    int (*ConsumeData)(j_decompress_ptr);
};

struct TInputControllerHead
{
    int (*ConsumeInput)(j_decompress_ptr);
    void (*ResetInputController)(j_decompress_ptr);
    void (*StartInputPass)(j_decompress_ptr);
    void (*FinishInputPass)(j_decompress_ptr);
};

// In place of decoding a scan's data: its last MCU row done, as the coefficient controller ends
// a scan, so that libjpeg's input goes back to its marker reader.
inline int StepOverScan(j_decompress_ptr Info)
{
    Info->input_iMCU_row = Info->total_iMCU_rows;
    reinterpret_cast<TInputControllerHead*>(Info->inputctl)->FinishInputPass(Info);
    return JPEG_SCAN_COMPLETED;
}

struct TState
{
    jpeg_progress_mgr Progress;
    int LastScan = 0;
    bool InStart = false;
    bool Skimming = false;
    qint64 MaxBlocks = 0;
    TLibjpegAccount* Account = nullptr;
    // The arrays libjpeg asked for, counted as its realize step would count them.
    qint64 Requested = 0;
    // A skim: arrays counted, not taken, and no scan data decoded.
    bool Skim = false;
    jvirt_barray_ptr (*Request)(j_common_ptr, int, boolean, JDIMENSION, JDIMENSION, JDIMENSION) = nullptr;
    std::jmp_buf* Stop = nullptr;
};

inline TState*& Current()
{
    thread_local TState* State = nullptr;
    return State;
}

inline jvirt_barray_ptr CountedRequest(j_common_ptr Info, int Pool, boolean PreZero, JDIMENSION BlocksPerRow,
                                       JDIMENSION Rows, JDIMENSION MaxAccess)
{
    TState& S = *Current();
    const qint64 Bytes = qint64(BlocksPerRow) * Rows * qint64(sizeof(JBLOCK));
    S.Requested += Bytes;
    if (!S.Skim)
        return S.Request(Info, Pool, PreZero, BlocksPerRow, Rows, MaxAccess);
    // What the array counts comes off the limit for the rest (0 would mean no limit).
    Info->mem->max_memory_to_use = long(std::max<qint64>(1, Info->mem->max_memory_to_use - Bytes));
    return S.Request(Info, Pool, PreZero, 1, 1, 1);
}

inline void Monitor(j_common_ptr Common)
{
    TState& S = *Current();
    auto* Info = reinterpret_cast<j_decompress_ptr>(Common);
    if (S.InStart)
        S.Account->WholePicture = true;
    // Called first before the first scan's data: from there on every scan's data is stepped over.
    if (S.Skim && !S.Skimming && Info->coef) {
        auto* Coef = reinterpret_cast<TCoefControllerHead*>(Info->coef);
        auto* Input = reinterpret_cast<TInputControllerHead*>(Info->inputctl);
        // The first scan is set up: the input consumes its data. Anything else means another
        // layout, and no reading to judge by.
        if (Input->ConsumeInput != Coef->ConsumeData) {
            std::fprintf(stderr, "libjpeg's controllers are not laid out as the skim expects\n");
            std::abort();
        }
        Input->ConsumeInput = StepOverScan;
        Coef->ConsumeData = StepOverScan;
        S.Skimming = true;
    }
    if (Info->input_scan_number != S.LastScan) {
        S.LastScan = Info->input_scan_number;
        ++S.Account->Scans;
        S.Account->Blocks += JpegScanBlocksOf(*Info);
    }
    if (S.Account->Blocks > S.MaxBlocks)
        std::longjmp(*S.Stop, 2);
}

} // namespace LibjpegAccountDetail

// Reads Data as the program's decoder does, at scale ScaleNum/8, with libjpeg's memory limit at
// MemoryLimit: every scan, decoded, or skimmed for a large frame (Large); it stops once the scans
// take it past MaxBlocks. Only C frames lie between setjmp and longjmp: nothing with a destructor
// is skipped.
inline TLibjpegAccount LibjpegAccount(const uint8_t* Data, size_t Size, qint64 MemoryLimit, int ScaleNum,
                                      bool Large, qint64 MaxBlocks)
{
    using namespace LibjpegAccountDetail;
    TLibjpegAccount Account;
    TState State;
    State.Account = &Account;
    State.MaxBlocks = MaxBlocks;
    State.Skim = Large;
    Current() = &State;
    jpeg_decompress_struct Info;
    TJpegErrorJump Error;
    JpegUseErrorJump(Info, Error);
    State.Stop = &Error.Jump;
    const int Jumped = setjmp(Error.Jump);
    if (Jumped) {
        if (Jumped == 1) {
            Account.Error = Error.Manager.msg_code;
            Account.OutOfMemory =
                Account.Error == JERR_NO_BACKING_STORE || Account.Error == JERR_OUT_OF_MEMORY;
        }
        jpeg_destroy_decompress(&Info);
        Current() = nullptr;
        return Account;
    }
    jpeg_create_decompress(&Info);
    jpeg_mem_src(&Info, Data, static_cast<unsigned long>(Size));
    State.Request = Info.mem->request_virt_barray;
    Info.mem->request_virt_barray = CountedRequest;
    if (jpeg_read_header(&Info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&Info);
        Current() = nullptr;
        return Account;
    }
    Account.Header = true;
    Account.Frame = JpegFrameOf(Info);
    Info.scale_num = unsigned(ScaleNum);
    Info.scale_denom = 8;
    State.Progress.progress_monitor = Monitor;
    Info.progress = &State.Progress;
    // The probe: two rows of one block, which the limit must leave room for.
    State.Request(reinterpret_cast<j_common_ptr>(&Info), JPOOL_IMAGE, FALSE, 1, 2, 1);
    jpeg_calc_output_dimensions(&Info);
    Info.mem->max_memory_to_use = long(MemoryLimit);
    State.InStart = true;
    Account.Started = true;
    jpeg_start_decompress(&Info);
    State.InStart = false;
    if (!Account.WholePicture) {
        // A picture that streams: its one scan is set up, and libjpeg reads no other.
        Account.Scans = 1;
        Account.Blocks = JpegScanBlocksOf(Info);
    }
    Account.Finished = true;
    jpeg_destroy_decompress(&Info);
    Current() = nullptr;
    return Account;
}

// Where libjpeg's account of a file disagrees with the walk's figures W of it; nullptr when it
// does not. libjpeg may not run out of memory under the walk's figure, decides as the walk does
// whether it keeps the whole picture (once that is known: it called the monitor in its start, or
// came back from it), may not pass over more blocks or read more scans than the walk counted,
// and, having read every scan without error, passes over the walk's blocks and scans exactly (a
// picture that streams is set up for its first scan only).
inline const char* LibjpegAccountDisagrees(const TJpegHeader& W, const TLibjpegAccount& A)
{
    if (A.OutOfMemory)
        return "libjpeg runs out of memory under the walk's figure";
    if (A.Started && (A.WholePicture || A.Finished) && A.WholePicture != JpegKeepsWholePicture(W))
        return A.WholePicture ? "libjpeg keeps the whole picture where the walk has it stream"
                              : "libjpeg streams the picture where the walk has it kept whole";
    if (A.Blocks > W.ScanBlocks)
        return "libjpeg passes over more blocks than the walk counted";
    if (A.Scans > W.Scans)
        return "libjpeg reads more scans than the walk counted";
    if (A.Finished && A.Error < 0 && (A.Blocks != W.ScanBlocks || A.Scans != (A.WholePicture ? W.Scans : 1)))
        return "libjpeg read every scan, but not the blocks or scans the walk counted";
    return nullptr;
}
