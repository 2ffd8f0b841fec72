#include "app/RtfBytes.h"

QByteArray RtfBytesOf(QStringView Text)
{
    QByteArray Bytes;
    Bytes.reserve(Text.size());
    qsizetype I = 0;
    while (I < Text.size()) {
        const char16_t C = Text[I].unicode();
        if (C <= 0xFF) {
            Bytes.append(char(C));
            ++I;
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
    return QString::fromLatin1(Bytes);
}
