#include "app/Base64Decode.h"

#include <array>

namespace {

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

// Text of whole groups of four, padded with at most two '=' at its end, the only text decoded
// here; everything else goes to Qt's decoder, which says what is wrong with it.
std::optional<QByteArray> DecodeCanonical(QByteArrayView Text)
{
    const qsizetype Size = Text.size();
    if (Size == 0 || Size % 4 != 0)
        return std::nullopt;
    const auto* In = reinterpret_cast<const uchar*>(Text.data());
    const int Padding = In[Size - 1] != '=' ? 0 : In[Size - 2] == '=' ? 2 : 1;
    QByteArray Out(Size / 4 * 3 - Padding, Qt::Uninitialized);
    auto* At = reinterpret_cast<uchar*>(Out.data());
    const auto Quad = [&](qsizetype I, int Digits) {
        int Value = 0;
        int Bad = 0;
        for (int D = 0; D < 4; ++D) {
            const int Digit = D < Digits ? KDigits[In[I + D]] : 0;
            Bad |= Digit;
            Value = (Value << 6) | (Digit & 0x3F);
        }
        for (int B = 0; B < Digits - 1; ++B)
            *At++ = static_cast<uchar>(Value >> (16 - 8 * B));
        return Bad >= 0;
    };
    const qsizetype Whole = Padding ? Size - 4 : Size;
    for (qsizetype I = 0; I < Whole; I += 4)
        if (!Quad(I, 4))
            return std::nullopt;
    if (Padding && !Quad(Size - 4, 4 - Padding))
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
