#include "app/Base64Decode.h"

#include "app/LargeBuffer.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr char KAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<signed char, 256> KDigits = [] {
    std::array<signed char, 256> Digits{};
    Digits.fill(-1);
    for (int I = 0; I < 26; ++I) {
        Digits['A' + I] = static_cast<signed char>(I);
        Digits['a' + I] = static_cast<signed char>(26 + I);
    }
    for (int I = 0; I < 10; ++I)
        Digits['0' + I] = static_cast<signed char>(52 + I);
    Digits['+'] = 62;
    Digits['/'] = 63;
    return Digits;
}();

// Each digit's value already in its place among the 24 bits of a group of four; a byte outside
// the alphabet sets a bit above them, so one test after the four lookups finds it.
constexpr std::uint32_t KNotADigit = 0x1000000;
template <int Place>
constexpr std::array<std::uint32_t, 256> KPlaced = [] {
    std::array<std::uint32_t, 256> Placed{};
    for (int C = 0; C < 256; ++C)
        Placed[size_t(C)] =
            KDigits[size_t(C)] < 0 ? KNotADigit : std::uint32_t(KDigits[size_t(C)]) << (18 - 6 * Place);
    return Placed;
}();

// Text of whole groups of four, padded with at most two '=' at its end, the only text decoded
// here; everything else goes to Qt's decoder, which says what is wrong with it.
std::optional<QByteArray> DecodeCanonical(QByteArrayView Text)
{
    const qsizetype Size = Text.size();
    if (Size == 0 || Size % 4 != 0)
        return std::nullopt;
    const auto* In = reinterpret_cast<const uchar*>(Text.data());
    const int Padding = In[Size - 1] != '=' ? 0 : In[Size - 2] == '=' ? 2 : 1;
    QByteArray Out = NewLargeBuffer(Size / 4 * 3 - Padding);
    auto* At = reinterpret_cast<uchar*>(Out.data());
    const qsizetype Whole = Padding ? Size - 4 : Size;
    std::uint32_t Bad = 0;
    for (qsizetype I = 0; I < Whole; I += 4) {
        const std::uint32_t Value =
            KPlaced<0>[In[I]] | KPlaced<1>[In[I + 1]] | KPlaced<2>[In[I + 2]] | KPlaced<3>[In[I + 3]];
        Bad |= Value;
        At[0] = uchar(Value >> 16);
        At[1] = uchar(Value >> 8);
        At[2] = uchar(Value);
        At += 3;
    }
    if (Padding) {
        const qsizetype I = Size - 4;
        const std::uint32_t Value =
            KPlaced<0>[In[I]] | KPlaced<1>[In[I + 1]] | (Padding == 1 ? KPlaced<2>[In[I + 2]] : 0);
        Bad |= Value;
        *At++ = uchar(Value >> 16);
        if (Padding == 1)
            *At++ = uchar(Value >> 8);
    }
    if (Bad & KNotADigit)
        return std::nullopt;
    return Out;
}

} // namespace

std::optional<QByteArray> DecodeBase64Strict(QByteArrayView Text)
{
    if (std::optional<QByteArray> Fast = DecodeCanonical(Text))
        return Fast;
    auto Result = QByteArray::fromBase64Encoding(Text.toByteArray(), QByteArray::AbortOnBase64DecodingErrors);
    if (!Result)
        return std::nullopt;
    return std::move(Result.decoded);
}

std::optional<QByteArray> DecodeBase64Picture(QByteArrayView Text)
{
    // Line breaks and spaces are how base64 is often wrapped; they carry nothing. The text is
    // copied only when it holds some. Bytes from 0x80 up (text that is not ASCII) are refused by
    // the strict decoder.
    const auto Wrap = [](char C) { return C == '\r' || C == '\n' || C == ' ' || C == '\t'; };
    if (std::none_of(Text.begin(), Text.end(), Wrap))
        return DecodeBase64Strict(Text);
    QByteArray Unwrapped = Text.toByteArray();
    Unwrapped.removeIf(Wrap);
    return DecodeBase64Strict(Unwrapped);
}

qsizetype Base64Size(qsizetype Size)
{
    return (Size + 2) / 3 * 4;
}

char* EncodeBase64(QByteArrayView Bytes, char* Out)
{
    const auto* In = reinterpret_cast<const uchar*>(Bytes.data());
    const qsizetype Size = Bytes.size();
    qsizetype I = 0;
    for (; Size - I >= 3; I += 3) {
        const unsigned Value = (unsigned(In[I]) << 16) | (unsigned(In[I + 1]) << 8) | In[I + 2];
        *Out++ = KAlphabet[Value >> 18];
        *Out++ = KAlphabet[(Value >> 12) & 0x3F];
        *Out++ = KAlphabet[(Value >> 6) & 0x3F];
        *Out++ = KAlphabet[Value & 0x3F];
    }
    if (I < Size) {
        const bool Two = Size - I == 2;
        const unsigned Value = (unsigned(In[I]) << 16) | (Two ? unsigned(In[I + 1]) << 8 : 0u);
        *Out++ = KAlphabet[Value >> 18];
        *Out++ = KAlphabet[(Value >> 12) & 0x3F];
        *Out++ = Two ? KAlphabet[(Value >> 6) & 0x3F] : '=';
        *Out++ = '=';
    }
    return Out;
}
