#include "app/Base64Decode.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// What Qt's strict decoder makes of the text: the decoder must agree with it on every input.
std::optional<QByteArray> QtDecoded(const QByteArray& Text)
{
    auto Result = QByteArray::fromBase64Encoding(Text, QByteArray::AbortOnBase64DecodingErrors);
    if (!Result)
        return std::nullopt;
    return Result.decoded;
}

} // namespace

TEST(Base64Decode, AgreesWithQtOnEveryKindOfText)
{
    const QByteArray Cases[] = {
        "",
        "TQ==",
        "TWE=",
        "TWFu",
        "TWFuTWFu",
        "SGVsbG8sIHdvcmxkIQ==",
        // Not canonical: unpadded, trailing bits set, padding in the middle or too long.
        "TQ",
        "TWE",
        "TR==",
        "TWF=",
        "TQ==TWFu",
        "T===",
        "====",
        "TWFu=",
        "TWFu==",
        // Characters outside the standard alphabet.
        "TW-u",
        "TW_u",
        "TW u",
        "TWFu\n",
        "TW\x80u",
        // Only the final group may be padded.
        "TQ=xTWFu",
        "TWFuT===",
    };
    for (const QByteArray& Text : Cases) {
        const std::optional<QByteArray> Ours = DecodeBase64Strict(Text);
        EXPECT_EQ(Ours, QtDecoded(Text)) << Text.toStdString();
    }
}

TEST(Base64Decode, DecodesEveryLengthAndByte)
{
    std::mt19937 Random(7);
    for (int Length = 0; Length < 200; ++Length) {
        QByteArray Bytes(Length, Qt::Uninitialized);
        for (char& Byte : Bytes)
            Byte = static_cast<char>(Random());
        const QByteArray Text = Bytes.toBase64();
        EXPECT_EQ(DecodeBase64Strict(Text), std::optional<QByteArray>(Bytes)) << Length;
        QByteArray Ours(Base64Size(Length), Qt::Uninitialized);
        EXPECT_EQ(EncodeBase64(Bytes, Ours.data()), Ours.data() + Ours.size()) << Length;
        EXPECT_EQ(Ours, Text) << Length;
        // Wrapped over lines, as mail and other tools do, the text decodes the same.
        QByteArray Wrapped = Text;
        for (qsizetype I = 76; I < Wrapped.size(); I += 78)
            Wrapped.insert(I, "\r\n");
        EXPECT_EQ(DecodeBase64Picture(Wrapped + " \t"), std::optional<QByteArray>(Bytes)) << Length;
        // One byte changed anywhere to something outside the alphabet is refused, as by Qt.
        if (!Text.isEmpty()) {
            QByteArray Damaged = Text;
            Damaged[Random() % Damaged.size()] = '*';
            EXPECT_EQ(DecodeBase64Strict(Damaged), std::nullopt) << Length;
        }
    }
}
