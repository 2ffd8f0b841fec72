/*
 * Stand-alone helpers of the document model: case folding and ASCII-only comparison of names,
 * mapping text in symbol fonts to Unicode, decoding URLs and file URLs, resolving relative link
 * paths, writing and formatting 8-bit strings, rounding integer arithmetic, and lookups in integer
 * lists. The functions share no state. The two symbol-font converters first ask
 * RDGetSymbolFontKind for the font's kind. They then send each character through
 * SymbolCharToUnicode, which uses the Symbol table only for the Symbol font and the private-use
 * block for the others.
 */
#include "platform/richdoc/model/RDUtils.h"

#include <QDir>
#include <QUrl>

#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

QString RDLowerCase(const QString& S)
{
    return S.toLower();
}

// Folds only A..Z, so non-ASCII letters keep their case, unlike RDLowerCase, which uses Qt's
// Unicode rules.
QString RDLowerCaseAscii(const QString& S)
{
    QString R = S;
    for (QChar& C : R)
        if (C.unicode() >= 'A' && C.unicode() <= 'Z')
            C = QChar(C.unicode() + 32);
    return R;
}

namespace {

// Compared in place, without making strings: font names are asked for every run of text read.
template <class TA, class TB>
bool SameTextAscii(const TA& A, const TB& B)
{
    if (A.size() != B.size())
        return false;
    // The lengths are already equal, so one index walks both strings; only ASCII letters are
    // folded, and other characters must match exactly.
    for (qsizetype i = 0; i < A.size(); ++i) {
        char16_t X = A[i].unicode(), Y = B[i].unicode();
        if (X >= 'A' && X <= 'Z')
            X += 32;
        if (Y >= 'A' && Y <= 'Z')
            Y += 32;
        if (X != Y)
            return false;
    }
    return true;
}

} // namespace

bool RDSameTextAscii(const QString& A, const QString& B)
{
    return SameTextAscii(A, B);
}

TRDSymbolFontKind RDGetSymbolFontKind(const QString& FontName)
{
    struct TRow
    {
        const char* Name;
        TRDSymbolFontKind Kind;
    };
    static constexpr TRow KRows[] = {
        {"symbol", TRDSymbolFontKind::rdsfkSymbol},
        {"wingdings", TRDSymbolFontKind::rdsfkWingdings},
        {"wingdings 2", TRDSymbolFontKind::rdsfkWingdings2},
        {"wingdings 3", TRDSymbolFontKind::rdsfkWingdings3},
        {"webdings", TRDSymbolFontKind::rdsfkWebdings},
    };
    // The match is a whole name ignoring ASCII case, so "Wingdings" finds the "wingdings" row but
    // "Wingdings 2" does not, and matches its own row.
    for (const auto& R : KRows)
        if (SameTextAscii(FontName, QLatin1StringView(R.Name)))
            return R.Kind;
    return TRDSymbolFontKind::rdsfkNone;
}

namespace {

// The Symbol font's characters 0x20..0xFF as Unicode (0 = no equal, kept in the
// private-use range).
constexpr std::array<char16_t, 224> KSymbolToUnicode = {
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B, // 20
    0x0028, 0x0029, 0x2217, 0x002B, 0x002C, 0x2212, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033,
    0x0034, 0x0035, 0x0036, 0x0037, // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x2245, 0x0391, 0x0392, 0x03A7,
    0x0394, 0x0395, 0x03A6, 0x0393, // 40
    0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F, 0x03A0, 0x0398, 0x03A1, 0x03A3,
    0x03A4, 0x03A5, 0x03C2, 0x03A9, // 50
    0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D, 0x22A5, 0x005F, 0xF8E5, 0x03B1, 0x03B2, 0x03C7,
    0x03B4, 0x03B5, 0x03C6, 0x03B3, // 60
    0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1, 0x03C3,
    0x03C4, 0x03C5, 0x03D6, 0x03C9, // 70
    0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0x0000, 0,      0,      0,      0,
    0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0, // 80
    0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,
    0,      0,      0,      0,                                      // 90
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663, // A0
    0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193, 0x00B0, 0x00B1, 0x2033, 0x2265,
    0x00D7, 0x221D, 0x2202, 0x2022, // B0
    0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5, 0x2135, 0x2111, 0x211C, 0x2118,
    0x2297, 0x2295, 0x2205, 0x2229, // C0
    0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209, 0x2220, 0x2207, 0x00AE, 0x00A9,
    0x2122, 0x220F, 0x221A, 0x22C5, // D0
    0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3, 0x25CA, 0x2329, 0x00AE, 0x00A9,
    0x2122, 0x2211, 0x239B, 0x239C, // E0
    0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA, 0x0000, 0x232A, 0x222B, 0x2320,
    0x23AE, 0x2321, 0x239E, 0x239F, // F0
    0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD, 0x0000,
};

char16_t SymbolCharToUnicode(TRDSymbolFontKind Kind, unsigned Code)
{
    // Control codes below 0x20 pass through unchanged for every kind of font.
    if (Code < 0x20)
        return static_cast<char16_t>(Code);
    if (Kind == TRDSymbolFontKind::rdsfkSymbol && Code < 0x100) {
        // The table starts at character 0x20, hence the offset; a zero entry falls through to the
        // private-use mapping below.
        const char16_t U = KSymbolToUnicode[Code - 0x20];
        if (U)
            return U;
    }
    // Fonts other than Symbol, and Symbol codes with no table entry, map into the block from
    // 0xF000; for example, Wingdings 0x41 becomes 0xF041.
    return static_cast<char16_t>(0xF000 + (Code & 0xFF));
}

} // namespace

QString RDSymbolFontAnsiToUnicode(const TRDAnsiString& Text, const QString& FontName)
{
    const TRDSymbolFontKind Kind = RDGetSymbolFontKind(FontName);
    if (Kind == TRDSymbolFontKind::rdsfkNone)
        return QString::fromLatin1(Text);
    QString R(Text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < Text.size(); ++i)
        R[i] = QChar(SymbolCharToUnicode(Kind, static_cast<unsigned char>(Text[i])));
    return R;
}

QString RDSymbolFontTextToUnicode(const QString& Text, const QString& FontName)
{
    const TRDSymbolFontKind Kind = RDGetSymbolFontKind(FontName);
    if (Kind == TRDSymbolFontKind::rdsfkNone)
        return Text;
    QString R = Text;
    for (QChar& C : R) {
        const char16_t U = C.unicode();
        // Characters already in 0xF020..0xF0FF are taken back to their byte, so the Symbol table
        // still applies to them; other characters at or above 0x100 stay as they are.
        if (U < 0x100)
            C = QChar(SymbolCharToUnicode(Kind, U));
        else if (U >= 0xF020 && U <= 0xF0FF)
            C = QChar(SymbolCharToUnicode(Kind, U - 0xF000));
    }
    return R;
}

namespace {
int HexValue(char16_t C)
{
    if (C >= '0' && C <= '9')
        return C - '0';
    if (C >= 'a' && C <= 'f')
        return C - 'a' + 10;
    if (C >= 'A' && C <= 'F')
        return C - 'A' + 10;
    return -1;
}
} // namespace

QString RDDecodeURL(const QString& URL)
{
    // Bytes are collected so that a multi-byte UTF-8 character split over
    // several escapes decodes as one character.
    QByteArray Bytes;
    Bytes.reserve(URL.size());
    QString Result;
    auto Flush = [&] {
        if (!Bytes.isEmpty())
            Result += QString::fromUtf8(Bytes);
        Bytes.clear();
    };
    for (qsizetype i = 0; i < URL.size(); ++i) {
        const char16_t C = URL[i].unicode();
        // An escape needs two hex digits after the percent sign; otherwise the '%' is kept as a
        // plain character.
        if (C == '%' && i + 2 < URL.size() && HexValue(URL[i + 1].unicode()) >= 0 &&
            HexValue(URL[i + 2].unicode()) >= 0) {
            const int B = HexValue(URL[i + 1].unicode()) * 16 + HexValue(URL[i + 2].unicode());
            i += 2;
            // Escaped carriage returns and line feeds are dropped, so the decoded URL stays on one
            // line.
            if (B != '\r' && B != '\n')
                Bytes.append(static_cast<char>(B));
        } else if (C == '+') {
            Bytes.append(' ');
        } else if (C < 0x80) {
            Bytes.append(static_cast<char>(C));
        } else {
            // Pending bytes are decoded before a non-ASCII character is appended, which keeps the
            // output in input order.
            Flush();
            Result += QChar(C);
        }
    }
    Flush();
    return Result;
}

QString RDFileURLToPath(const QString& URL)
{
    if (!URL.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return URL;
    const QUrl U(URL);
    if (U.isValid() && U.isLocalFile())
        return U.toLocalFile();
    // A form QUrl rejects ("file:\\server\x"): drop the prefix and its slashes.
    qsizetype i = 5;
    while (i < URL.size() && (URL[i] == u'/' || URL[i] == u'\\'))
        ++i;
    // For example, "file:\\server\x" becomes "/server/x".
    return QLatin1Char('/') + URL.mid(i).replace(u'\\', u'/');
}

QString RDExpandRelativePath(const QString& Path, const QString& BasePath)
{
    // A "#" path is an anchor inside the document, not a file, so it is returned unchanged, as are
    // empty paths and paths with no base to resolve against.
    if (Path.isEmpty() || Path.startsWith(u'#') || BasePath.isEmpty())
        return Path;
    if (QDir::isAbsolutePath(Path))
        return Path;
    // A scheme ("http:", "mailto:") makes it no relative file path.
    const qsizetype Colon = Path.indexOf(u':');
    // A leading colon (Colon == 0) is not a scheme; a single letter before the colon, as in "C:x",
    // counts as one and is returned as is.
    if (Colon > 0) {
        bool Scheme = true;
        for (qsizetype i = 0; i < Colon && Scheme; ++i)
            Scheme = Path[i].isLetterOrNumber() || Path[i] == u'+' || Path[i] == u'-' || Path[i] == u'.';
        if (Scheme)
            return Path;
    }
    // cleanPath resolves "." and ".." segments, so "../a.png" against "/doc/sub" gives
    // "/doc/a.png".
    return QDir::cleanPath(QDir(BasePath).filePath(Path));
}

void RDWriteStringToStream(QByteArray& Stream, const TRDAnsiString& S)
{
    Stream.append(S);
}

void RDWriteStringToStream(QIODevice& Stream, const TRDAnsiString& S)
{
    // A short write counts as a failure and raises ERichDocError carrying the device's error text.
    if (!S.isEmpty() && Stream.write(S) != S.size())
        throw ERichDocError(QStringLiteral("Cannot write to the stream: %1").arg(Stream.errorString()));
}

TRDAnsiString RDFormatAnsi(const char* Format, ...)
{
    char Buf[256];
    va_list Args;
    va_start(Args, Format);
    // N is the full formatted length without the terminator, even when the output did not fit.
    const int N = std::vsnprintf(Buf, sizeof Buf, Format, Args);
    va_end(Args);
    if (N < 0)
        return TRDAnsiString();
    if (N < static_cast<int>(sizeof Buf))
        return TRDAnsiString(Buf, N);
    // The second pass needs N + 1 bytes for the terminator vsnprintf writes; truncating to N drops
    // it. The va_list is restarted because the first pass used it up.
    TRDAnsiString R(N + 1, Qt::Uninitialized);
    va_start(Args, Format);
    std::vsnprintf(R.data(), R.size(), Format, Args);
    va_end(Args);
    R.truncate(N);
    return R;
}

TRDAnsiString RDIntToAnsiStr(long long Value)
{
    return TRDAnsiString::number(Value);
}

int RDMulDiv(int A, int B, int C)
{
    // Division by zero gives -1, the same value as an out-of-range result.
    if (C == 0)
        return -1;
    // The product is formed in 64 bits, so it cannot overflow for any int inputs.
    const long long P = static_cast<long long>(A) * B;
    long long Q = P / C;
    const long long Rem = P % C;
    // Round halves away from zero: compare twice the remainder with the divisor.
    if (2 * std::llabs(Rem) >= std::llabs(static_cast<long long>(C)))
        Q += ((P < 0) != (C < 0)) ? -1 : 1;
    if (Q > std::numeric_limits<int>::max() || Q < std::numeric_limits<int>::min())
        return -1;
    return static_cast<int>(Q);
}

int RDRound(double Value)
{
    if (std::isnan(Value))
        return 0;
    // For example, 2.5 rounds to 2 and 3.5 to 4; values beyond the int range are clamped to its
    // ends, and NaN gives 0.
    const double R = std::nearbyint(Value); // the default mode rounds halves to even
    if (R >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (R <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(R);
}

int TRDIntegerList::IndexOf(int Value) const
{
    // Linear search returning the index of the first match, or -1 when there is none.
    for (std::size_t i = 0; i < size(); ++i)
        if ((*this)[i] == Value)
            return static_cast<int>(i);
    return -1;
}

int TRDIntegerList::Get(int Index, int Default) const
{
    // Any index outside the list, including negative ones, returns Default instead of raising an
    // error.
    return (Index >= 0 && static_cast<std::size_t>(Index) < size()) ? (*this)[Index] : Default;
}
