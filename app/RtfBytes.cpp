#include "app/RtfBytes.h"

namespace {

// Writes the characters above U+00FF from I on as escapes, in a group of their own, so that no
// \ucN of the text skips a byte after it; a pair of surrogates stays together in it. With
// Places, notes where the group, each escape and the closing brace start (bytes counted from the
// group's start). The place of the first character after them.
qsizetype AppendEscapes(QByteArray& Bytes, QStringView Text, qsizetype I, std::vector<TRtfBytePlace>* Places)
{
    const qsizetype GroupStart = Bytes.size();
    if (Places)
        Places->push_back({0, I, false});
    Bytes.append("{\\uc0");
    for (; I < Text.size() && Text[I].unicode() > 0xFF; ++I) {
        if (Places)
            Places->push_back({Bytes.size() - GroupStart, I, false});
        Bytes.append("\\u").append(QByteArray::number(qint16(Text[I].unicode()))).append(' ');
    }
    if (Places)
        Places->push_back({Bytes.size() - GroupStart, I, false});
    Bytes.append('}');
    return I;
}

} // namespace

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
        I = AppendEscapes(Bytes, Text, I, nullptr);
    }
    return Bytes;
}

std::vector<TRtfBytePlace> RtfBytePlacesOf(QStringView Text)
{
    // Most texts hold no such character: a pass the compiler makes wide tells.
    const char16_t* const Units = Text.utf16();
    char16_t High = 0;
    for (qsizetype I = 0; I < Text.size(); ++I)
        High |= Units[I] & 0xFF00;
    if (High == 0)
        return {};
    std::vector<TRtfBytePlace> Places{{0, 0, true}};
    QByteArray Group;
    qint64 Byte = 0;
    qsizetype I = 0;
    while (I < Text.size()) {
        if (Units[I] <= 0xFF) {
            ++I;
            ++Byte;
            continue;
        }
        Group.clear();
        const qsizetype Start = I;
        I = AppendEscapes(Group, Text, I, &Places);
        for (size_t K = Places.size() - size_t(I - Start) - 2; K < Places.size(); ++K)
            Places[K].Byte += Byte;
        Byte += Group.size();
        Places.push_back({Byte, I, true});
    }
    return Places;
}
