// Picture data that a write leaves out of the bytes it writes, for a caller that puts it in
// itself. A photo's digits are nearly all of a text: a caller that holds the text as it stood
// before can then write only what changed, without a second copy of the digits.
#pragma once

#include <QByteArray>
#include <vector>

struct TRDRTFPictureRun
{
    // Where in the written bytes the picture's digits belong.
    qsizetype At = 0;
    // The picture's bytes from Start on, each written as two digits (RDWriteHexDigits).
    QByteArray Data;
    qsizetype Start = 0;

    qsizetype Count() const { return Data.size() - Start; }
};

using TRDRTFPictureRuns = std::vector<TRDRTFPictureRun>;

// The hexadecimal digit the writer writes for a nibble: upper-case.
constexpr char RDHexDigit(unsigned Nibble)
{
    return char(Nibble + (Nibble > 9 ? 'A' - 10 : '0'));
}

// Writes the two digits of each of Count bytes at Out, in characters of type TUnit (bytes for
// the writer, UTF-16 for a stored text); past them. Reckoned, not looked up, so that the compiler
// writes many at once: a photo's digits are tens of megabytes.
template <typename TUnit>
TUnit* RDWriteHexDigits(const unsigned char* Data, qsizetype Count, TUnit* Out)
{
    for (qsizetype I = 0; I < Count; ++I, Out += 2) {
        Out[0] = TUnit(RDHexDigit(Data[I] >> 4));
        Out[1] = TUnit(RDHexDigit(Data[I] & 15u));
    }
    return Out;
}
