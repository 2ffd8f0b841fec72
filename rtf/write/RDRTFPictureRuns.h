// Picture data that a write leaves out of the bytes it writes, for a caller that puts it in
// itself. A photo's digits are nearly all of a text: a caller that holds the text as it stood
// before can then write only what changed, without a second copy of the digits.
#pragma once

#include <QByteArray>
#include <array>
#include <vector>

#include "platform/richdoc/model/RDUtils.h"

struct TRDRTFPictureRun
{
    // Where in the written bytes the picture's digits belong.
    qsizetype At = 0;
    // The picture's bytes from Start on, each written as the two digits of KRDHexPairs.
    QByteArray Data;
    qsizetype Start = 0;

    qsizetype Count() const { return Data.size() - Start; }
};

using TRDRTFPictureRuns = std::vector<TRDRTFPictureRun>;

// The two hexadecimal digits the writer writes for each byte of a picture's data.
inline constexpr std::array<std::array<char, 2>, 256> KRDHexPairs = [] {
    std::array<std::array<char, 2>, 256> Pairs{};
    for (int Byte = 0; Byte < 256; ++Byte)
        Pairs[size_t(Byte)] = {KHexDigits[Byte >> 4], KHexDigits[Byte & 15]};
    return Pairs;
}();
