#include "app/RtfBytes.h"

#include <algorithm>
#include <vector>

QByteArray RtfBytesOf(QStringView Text)
{
    QByteArray Bytes;
    Bytes.reserve(Text.size());
    const char16_t* const Units = Text.utf16();
    qsizetype I = 0;
    while (I < Text.size()) {
        // A run of one-byte characters (a photo's digits are megabytes of them) in one copy.
        qsizetype End = I;
        while (End < Text.size() && Units[End] <= 0xFF)
            ++End;
        if (End > I) {
            const qsizetype At = Bytes.size();
            Bytes.resize(At + (End - I));
            char* Out = Bytes.data() + At;
            for (qsizetype K = I; K < End; ++K)
                *Out++ = char(Units[K]);
            I = End;
            continue;
        }
        // A group of its own, so that no \ucN of the text skips a byte after it; a pair of
        // surrogates stays together in it.
        Bytes.append("{\\uc0");
        for (; I < Text.size() && Text[I].unicode() > 0xFF; ++I)
            Bytes.append("\\u").append(QByteArray::number(qint16(Text[I].unicode()))).append(' ');
        Bytes.append('}');
    }
    return Bytes;
}

namespace {

// A written text in pieces: bytes as written, or a picture's data that becomes two digits a
// byte.
struct TPiece
{
    const unsigned char* Bytes = nullptr;
    qsizetype Count = 0;
    bool Digits = false;

    qsizetype Units() const { return Digits ? 2 * Count : Count; }
};

// How many of the piece's characters equal those at Old, of at most Room; of digits, only
// whole bytes count.
qsizetype SameUnits(const TPiece& Piece, const char16_t* Old, qsizetype Room)
{
    if (!Piece.Digits) {
        const qsizetype Count = std::min(Piece.Count, Room);
        qsizetype I = 0;
        while (I < Count && Old[I] == Piece.Bytes[I])
            ++I;
        return I;
    }
    const qsizetype Count = std::min(Piece.Count, Room / 2);
    qsizetype I = 0;
    while (I < Count && Old[2 * I] == char16_t(RDHexDigit(Piece.Bytes[I] >> 4)) &&
           Old[2 * I + 1] == char16_t(RDHexDigit(Piece.Bytes[I] & 15u)))
        ++I;
    return 2 * I;
}

// Writes the piece's characters from From on (for digits, From is even) at Out; past them.
char16_t* WriteUnits(const TPiece& Piece, qsizetype From, char16_t* Out)
{
    if (!Piece.Digits) {
        for (qsizetype I = From; I < Piece.Count; ++I)
            *Out++ = Piece.Bytes[I];
        return Out;
    }
    return RDWriteHexDigits(Piece.Bytes + From / 2, Piece.Count - From / 2, Out);
}

} // namespace

bool StoreRtfText(QString& Text, QByteArrayView Written, const TRDRTFPictureRuns& Runs)
{
    std::vector<TPiece> Pieces;
    Pieces.reserve(2 * Runs.size() + 1);
    qsizetype Units = 0;
    const auto Add = [&](const char* Bytes, qsizetype Count, bool Digits) {
        if (Count <= 0)
            return;
        Pieces.push_back({reinterpret_cast<const unsigned char*>(Bytes), Count, Digits});
        Units += Pieces.back().Units();
    };
    qsizetype From = 0;
    for (const TRDRTFPictureRun& Run : Runs) {
        // A write notes its runs in the order it writes them.
        Q_ASSERT(Run.At >= From && Run.At <= Written.size());
        const qsizetype At = std::clamp(Run.At, From, Written.size());
        Add(Written.data() + From, At - From, false);
        Add(Run.Data.constData() + Run.Start, Run.Count(), true);
        From = At;
    }
    Add(Written.data() + From, Written.size() - From, false);

    // The first character that differs from the text as it stands.
    const auto* Old = reinterpret_cast<const char16_t*>(Text.constData());
    qsizetype Same = 0;
    qsizetype SameInPiece = 0;
    size_t K = 0;
    for (; K < Pieces.size(); ++K) {
        SameInPiece = SameUnits(Pieces[K], Old + Same, Text.size() - Same);
        Same += SameInPiece;
        if (SameInPiece < Pieces[K].Units())
            break;
        SameInPiece = 0;
    }
    if (K == Pieces.size() && Same == Text.size())
        return false;
    // Either may run out of memory: nothing is written before both are done. An unshared text
    // grows where it lies.
    if (Units > Text.capacity())
        Text.reserve(Units);
    Text.resize(Units);
    char16_t* Out = reinterpret_cast<char16_t*>(Text.data()) + Same;
    for (; K < Pieces.size(); ++K, SameInPiece = 0)
        Out = WriteUnits(Pieces[K], SameInPiece, Out);
    return true;
}
