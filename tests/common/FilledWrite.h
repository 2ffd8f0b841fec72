#pragma once

// What a write that left its pictures' data out stands for: the data put back where its runs
// say, as upper-case digits. Written here without the writer's own tables, to check it.

#include "rtf/write/RDRTFPictureRuns.h"

#include <optional>

// None when a run lies before the one ahead of it or past the written bytes.
inline std::optional<QByteArray> FilledWrite(const QByteArray& Written, const TRDRTFPictureRuns& Runs)
{
    QByteArray Text;
    qsizetype From = 0;
    for (const TRDRTFPictureRun& Run : Runs) {
        if (Run.At < From || Run.At > Written.size() || Run.Start < 0 || Run.Start > Run.Data.size())
            return std::nullopt;
        Text += Written.mid(From, Run.At - From) + Run.Data.mid(Run.Start).toHex().toUpper();
        From = Run.At;
    }
    return Text + Written.mid(From);
}
