/*
 * Maps the parser's run pieces, which are source ranges over the bytes or UTF-16 units of a run,
 * onto pieces of the item's final text. RDRTFRunSourcePieces picks one of three paths: Wide for
 * UTF-16 text, ByteForByte for single-byte text where each byte is one character, and ByCharacter
 * for anything else. Every path builds its result through Append, which merges neighbouring
 * pieces. If the final text differs from the decoded text, if decoding disagrees, or if the pieces
 * fail to cover the text, the result becomes pieces without a source. Every resulting piece is
 * then stamped with StyleNo.
 */
#include "rtf/read/builder/RDRTFRunSource.h"

#include "platform/richdoc/model/RDCodePages.h"

#include <algorithm>

namespace {

constexpr TRDCodePage KUtf8 = 65001;

// A negative or empty source range gives a piece without a source, which is never one-to-one.
TRDSourcePiece PieceOf(int Start, int Count, qint64 SrcStart, qint64 SrcEnd, bool OneToOne)
{
    if (SrcStart < 0 || SrcEnd <= SrcStart)
        return TRDSourcePiece{Start, Count, -1, -1, false, -1};
    return TRDSourcePiece{Start, Count, SrcStart, SrcEnd, OneToOne, -1};
}

// Appends P: plain characters that go on where the last piece's ended join it; a piece whose
// source reaches back into the last one's (one escape that made two characters) joins it whole.
void Append(TRDSourcePieces& Out, const TRDSourcePiece& P)
{
    if (!Out.empty()) {
        TRDSourcePiece& Last = Out.back();
        // A piece with a source never joins one without.
        if (Last.HasSource() && P.HasSource()) {
            // Example: {0,3,src 10..13} followed by {3,1,src 13..14} becomes {0,4,src 10..14}.
            if (Last.OneToOne && P.OneToOne && Last.SrcEnd == P.SrcStart) {
                Last.CharCount += P.CharCount;
                Last.SrcEnd = P.SrcEnd;
                return;
            }
            if (P.SrcStart < Last.SrcEnd) {
                Last.CharCount += P.CharCount;
                Last.SrcStart = std::min(Last.SrcStart, P.SrcStart);
                Last.SrcEnd = std::max(Last.SrcEnd, P.SrcEnd);
                Last.OneToOne = false;
                return;
            }
        } else if (!Last.HasSource() && !P.HasSource()) {
            Last.CharCount += P.CharCount;
            return;
        }
    }
    Out.push_back(P);
}

// Text in which every byte is one character: the pieces carry over as they are.
TRDSourcePieces ByteForByte(const TRDRTFRunPieces& Run)
{
    TRDSourcePieces Out;
    Out.reserve(Run.size());
    for (const TRDRTFRunPiece& R : Run)
        Append(Out, PieceOf(R.Start, R.Count, R.SrcStart, R.SrcEnd, R.Raw));
    return Out;
}

// UTF-16 text: a piece per escape, the two halves of a surrogate pair together.
TRDSourcePieces Wide(const TRDRTFRunPieces& Run, const QString& Text)
{
    TRDSourcePieces Out;
    Out.reserve(Run.size());
    for (const TRDRTFRunPiece& R : Run) {
        TRDSourcePiece P = PieceOf(R.Start, R.Count, R.SrcStart, R.SrcEnd, R.Raw);
        // This is a low surrogate whose high half came from the previous run piece, i.e. a pair
        // split between two pieces.
        if (!Out.empty() && R.Start > 0 && R.Start < Text.size() && Text[R.Start - 1].isHighSurrogate() &&
            Text[R.Start].isLowSurrogate()) {
            TRDSourcePiece& Last = Out.back();
            if (Last.HasSource() && P.HasSource()) {
                Last.CharCount += P.CharCount;
                Last.SrcEnd = std::max(Last.SrcEnd, P.SrcEnd);
                Last.OneToOne = false;
                continue;
            }
            // If either half lacks a source, both lose it; Append then joins the two sourceless
            // pieces.
            Last.SrcStart = Last.SrcEnd = P.SrcStart = P.SrcEnd = -1;
            Last.OneToOne = P.OneToOne = false;
        }
        Append(Out, P);
    }
    return Out;
}

// 8-bit text whose characters may take more bytes, or more units, than one: the characters are
// told apart and decoded one by one, which must give the text as a whole decodes to.
bool ByCharacter(const TRDRTFRunPieces& Run, const TRDAnsiString& Ansi, const QString& Decoded,
                 TRDCodePage CodePage, TRDSourcePieces& Out)
{
    const int Size = static_cast<int>(Ansi.size());
    std::vector<qint64> From(static_cast<size_t>(Size), -1);
    std::vector<qint64> To(static_cast<size_t>(Size), -1);
    std::vector<char> Raw(static_cast<size_t>(Size), 0);
    // Each raw byte gets its own one-byte range, while every byte of an escape gets the whole
    // escape's range; bytes outside the text or without a source stay at -1.
    for (const TRDRTFRunPiece& R : Run)
        for (int I = 0; I < R.Count; ++I) {
            const int B = R.Start + I;
            if (B < 0 || B >= Size || R.SrcStart < 0)
                continue;
            const auto U = static_cast<size_t>(B);
            From[U] = R.Raw ? R.SrcStart + I : R.SrcStart;
            To[U] = R.Raw ? R.SrcStart + I + 1 : R.SrcEnd;
            Raw[U] = R.Raw ? 1 : 0;
        }
    const bool DoubleByte = RDIsDoubleByteCodePage(CodePage);
    int Unit = 0;
    int B = 0;
    while (B < Size) {
        int End = B + 1;
        const auto Byte = static_cast<uint8_t>(Ansi[B]);
        // A lead byte takes two bytes, cut short at the end of the text; in UTF-8, continuation
        // bytes of the form 10xxxxxx follow the first byte.
        if (DoubleByte && RDIsLeadByte(CodePage, Byte))
            End = std::min(B + 2, Size);
        else if (CodePage == KUtf8)
            while (End < Size && (static_cast<uint8_t>(Ansi[End]) & 0xC0) == 0x80)
                ++End;
        const QString Char = CodePage == KRDSymbolCodePage ? QString(QChar(Byte))
                                                           : RDAnsiToUnicode(CodePage, Ansi.mid(B, End - B));
        const int Units = static_cast<int>(Char.size());
        // Any disagreement with Decoded means no source can be given; the caller then falls back
        // to sourceless pieces.
        if (Units == 0 || Unit + Units > Decoded.size() || QStringView(Decoded).mid(Unit, Units) != Char)
            return false;
        qint64 SrcStart = From[static_cast<size_t>(B)];
        qint64 SrcEnd = -1;
        for (int I = B; I < End; ++I) {
            // One byte without a source makes the whole character sourceless; the end is the
            // furthest end among its bytes.
            if (From[static_cast<size_t>(I)] < 0)
                SrcStart = -1;
            SrcEnd = std::max(SrcEnd, To[static_cast<size_t>(I)]);
        }
        Append(Out, PieceOf(Unit, Units, SrcStart, SrcEnd,
                            End - B == 1 && Units == 1 && Raw[static_cast<size_t>(B)]));
        Unit += Units;
        B = End;
    }
    // The decoding must use up all of Decoded, not just a prefix of it.
    return Unit == Decoded.size();
}

} // namespace

TRDSourcePieces RDRTFRunSourcePieces(const TRDRTFRunPieces& Run, const TRDAnsiString* Ansi,
                                     const QString& Decoded, TRDCodePage CodePage, const QString& Final,
                                     int StyleNo)
{
    const int Length = static_cast<int>(Final.size());
    TRDSourcePieces Out;
    // An item text that differs from the decoded run has no source that can be traced.
    bool Known = Final == Decoded;
    if (Known) {
        if (!Ansi)
            Out = Wide(Run, Decoded);
        else if (Ansi->size() == Decoded.size() && !RDIsDoubleByteCodePage(CodePage) && CodePage != KUtf8)
            Out = ByteForByte(Run);
        else
            Known = ByCharacter(Run, *Ansi, Decoded, CodePage, Out);
    }
    // Pieces that fail to cover the final length are replaced by sourceless ones of that length.
    if (!Known || !RDPiecesCover(Out, Length))
        Out = RDPiecesWithoutSource(Length);
    for (TRDSourcePiece& P : Out)
        P.SourceStyleNo = StyleNo;
    return Out;
}
