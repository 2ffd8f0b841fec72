#include "app/RtfBytes.h"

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
