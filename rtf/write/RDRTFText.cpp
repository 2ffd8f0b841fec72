#include "rtf/write/RDRTFText.h"

#include <charconv>

#include "platform/richdoc/model/RDCodePages.h"
#include "platform/richdoc/model/RDUtils.h"

namespace {

struct TNamedChar
{
    char16_t Char;
    const char* Rtf;
};

// Characters that RTF has words for; readers that know no Unicode still show them.
constexpr TNamedChar KNamedChars[] = {
    {0x00A0, "\\~"},          {0x00AD, "\\-"},       {0x2002, "{\\enspace }"}, {0x2003, "{\\emspace }"},
    {0x2005, "{\\qmspace }"}, {0x200C, "\\zwnj "},   {0x200D, "\\zwj "},       {0x2013, "\\endash "},
    {0x2014, "\\emdash "},    {0x2018, "\\lquote "}, {0x2019, "\\rquote "},    {0x201C, "\\ldblquote "},
    {0x201D, "\\rdblquote "}, {0x2022, "\\bullet "},
};

const char* NamedCharRtf(char16_t C)
{
    // A range test comes first, so most characters skip the table scan. Every table entry is
    // either 0x00A0, 0x00AD or in 0x2002..0x2022.
    if (C != 0x00A0 && C != 0x00AD && (C < 0x2002 || C > 0x2022))
        return nullptr;
    for (const auto& N : KNamedChars)
        if (N.Char == C)
            return N.Rtf;
    return nullptr;
}

void AppendByteEscape(QByteArray& Out, unsigned char B)
{
    // Hex digits are lowercase, so byte 0xE9 becomes \'e9.
    const char Esc[4] = {'\\', '\'', KHexDigitsLower[B >> 4], KHexDigitsLower[B & 15]};
    Out.append(Esc, 4);
}

bool IsRtfSpecial(unsigned char B)
{
    return B == '\\' || B == '{' || B == '}';
}

void AppendEscapedByte(QByteArray& Out, unsigned char B, bool RawCode, bool NbspAsTilde, bool HexSpecials,
                       bool EscapeQuotes)
{
    if (IsRtfSpecial(B)) {
        // HexSpecials wins over RawCode, so '{' becomes \'7b either way. Without it, RawCode keeps
        // the brace bare and the default prefixes a backslash, giving \{.
        if (HexSpecials) {
            AppendByteEscape(Out, B);
            return;
        }
        if (!RawCode)
            Out.append('\\');
        Out.append(static_cast<char>(B));
        return;
    }
    // The three bytes written are backslash, backslash, quote.
    if (B == '"' && EscapeQuotes && !RawCode && !HexSpecials) {
        Out.append("\\\\\"", 3);
        return;
    }
    // Bytes 32 to 127 pass unchanged; anything else falls through to \~ or \'hh below.
    if (B >= 32 && B <= 127) {
        Out.append(static_cast<char>(B));
        return;
    }
    if (B == 160 && NbspAsTilde) {
        Out.append("\\~", 2);
        return;
    }
    AppendByteEscape(Out, B);
}

// Plain printable ASCII goes out in one piece.
qsizetype PlainAsciiRunLength(const char16_t* P, qsizetype N, bool EscapeQuotes)
{
    qsizetype I = 0;
    while (I < N) {
        const char16_t C = P[I];
        // The run stops at the first character that needs work: control characters, anything above
        // 126, backslash, braces, and the double quote when quotes are escaped.
        if (C < 32 || C > 126 || C == '\\' || C == '{' || C == '}' || (C == '"' && EscapeQuotes))
            break;
        ++I;
    }
    return I;
}

void AppendLatin1(QByteArray& Out, const char16_t* P, qsizetype N)
{
    // Grows the buffer once and narrows each unit to one byte. The run holds only 32..126, so
    // nothing is lost.
    const qsizetype Old = Out.size();
    Out.resize(Old + N);
    char* D = Out.data() + Old;
    for (qsizetype I = 0; I < N; ++I)
        D[I] = static_cast<char>(P[I]);
}

TRDAnsiString ToCodePage(TRDCodePage CodePage, char16_t C)
{
    const QChar Q(C);
    return RDUnicodeToAnsi(CodePage, QString(&Q, 1));
}

} // namespace

void RDAppendInt(QByteArray& Stream, long long Value)
{
    char Buf[24];
    // 24 bytes hold any long long in decimal with its sign, so to_chars cannot run short.
    const auto R = std::to_chars(Buf, Buf + sizeof(Buf), Value);
    Stream.append(Buf, R.ptr - Buf);
}

void WriteRTFText(QByteArray& Stream, QStringView Text, TRDCodePage CodePage,
                  const TRDRTFTextEscaping& Escaping)
{
    const bool RawCode = Escaping.RawCode;
    const int U0 = Escaping.DuplicateAnsi ? 1 : 0;
    int U = U0;
    const bool Duplicates = Escaping.DuplicateAnsi || Escaping.ForceDuplicate;
    const auto* P = reinterpret_cast<const char16_t*>(Text.utf16());
    const qsizetype N = Text.size();
    for (qsizetype I = 0; I < N;) {
        const qsizetype Run = PlainAsciiRunLength(P + I, N - I, Escaping.EscapeQuotes);
        if (Run > 0) {
            AppendLatin1(Stream, P + I, Run);
            I += Run;
            continue;
        }
        const char16_t C = P[I++];
        // Only ASCII controls, the specials and a quote being escaped reach here, because the
        // plain run took everything else.
        if (C >= 1 && C <= 127) {
            if (!RawCode && C == '\\' && Escaping.DoubleBackslashes)
                Stream.append("\\\\\\\\", 4);
            else
                AppendEscapedByte(Stream, static_cast<unsigned char>(C), RawCode, false, Escaping.HexSpecials,
                                  Escaping.EscapeQuotes);
            continue;
        }
        if (!RawCode) {
            if (const char* Named = NamedCharRtf(C)) {
                Stream.append(Named);
                continue;
            }
        }
        TRDAnsiString A;
        if (Duplicates) {
            A = ToCodePage(CodePage, C);
            if (A.size() != U) {
                U = static_cast<int>(A.size());
                RDAppendWordInt(Stream, "\\uc", U);
            }
        }
        RDAppendWordInt(Stream, "\\u", C);
        Stream.append(' ');
        // Braces and backslashes of a fallback go as \'hh: as the second byte of a double-byte
        // character, some readers take them for RTF.
        if (Duplicates && !A.isEmpty())
            Stream.append(EscapeRTFAnsiText(A, false, true, true, Escaping.EscapeQuotes));
    }
    // The delimiter keeps a following blank or digit from being taken into the word.
    if (U != U0) {
        RDAppendWordInt(Stream, "\\uc", U0);
        Stream.append(' ');
    }
}

void WriteSymbolFontText(QByteArray& Stream, QStringView Text, TRDCodePage CodePage,
                         const TRDRTFTextEscaping& Escaping)
{
    qsizetype Start = 0;
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const QChar C = Text[I];
        // Characters below 128 stay in the current piece for WriteRTFText.
        if (C.unicode() < 128)
            continue;
        const TRDAnsiString Byte = RDUnicodeToAnsi(CodePage, QString(C));
        // Only a character that is exactly one byte of 128 or more, and that maps back to itself,
        // is written as a byte. All others stay in the piece.
        if (Byte.size() != 1 || static_cast<unsigned char>(Byte[0]) < 128 ||
            RDAnsiToUnicode(CodePage, Byte) != QString(C))
            continue;
        // The text before the byte goes through the general writer, then the byte itself goes out
        // as \'hh.
        WriteRTFText(Stream, Text.mid(Start, I - Start), CodePage, Escaping);
        Stream.append(EscapeRTFAnsiText(Byte, false, false, false, Escaping.EscapeQuotes));
        Start = I + 1;
    }
    WriteRTFText(Stream, Text.mid(Start), CodePage, Escaping);
}

TRDAnsiString MakeRTFText(QStringView Text, TRDCodePage CodePage, const TRDRTFTextEscaping& Escaping)
{
    TRDAnsiString Out;
    WriteRTFText(Out, Text, CodePage, Escaping);
    return Out;
}

TRDAnsiString MakeRTFFieldInstructionText(QStringView Text, TRDCodePage CodePage, bool DuplicateAnsi)
{
    return MakeRTFText(Text, CodePage,
                       {.DuplicateAnsi = DuplicateAnsi,
                        .ForceDuplicate = true,
                        .DoubleBackslashes = true,
                        .EscapeQuotes = true});
}

TRDAnsiString MakeRTFTextWithAnsi(QStringView Text, TRDCodePage CodePage, bool DuplicateAnsi)
{
    return MakeRTFText(Text, CodePage, {.DuplicateAnsi = DuplicateAnsi, .ForceDuplicate = true});
}

TRDAnsiString EscapeRTFAnsiText(const TRDAnsiString& Text8, bool RawCode, bool NbspAsTilde, bool HexSpecials,
                                bool EscapeQuotes)
{
    TRDAnsiString Out;
    // Leaves room for a few escapes; most bytes copy one to one.
    Out.reserve(Text8.size() + 8);
    for (const char Ch : Text8)
        AppendEscapedByte(Out, static_cast<unsigned char>(Ch), RawCode, NbspAsTilde, HexSpecials,
                          EscapeQuotes);
    return Out;
}
