#include "app/RtfBytes.h"

#include "app/LargeBuffer.h"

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

QString RtfTextOf(QByteArrayView Bytes)
{
    // A text of megabytes of picture data: its string in large pages, each byte widened in one
    // pass.
    constexpr qsizetype KLarge = 1024 * 1024;
    if (Bytes.size() < KLarge)
        return QString::fromLatin1(Bytes);
    QString Text = NewLargeString(Bytes.size());
    auto* Out = reinterpret_cast<char16_t*>(Text.data());
    const auto* In = reinterpret_cast<const unsigned char*>(Bytes.data());
    for (qsizetype I = 0; I < Bytes.size(); ++I)
        Out[I] = In[I];
    return Text;
}
