#include "app/JsonSummaryReportReader.h"

#include "app/JsonSummaryReportFields.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Lists carry tens of megabytes of base64 pictures and RTF, so reading is a small strict JSON
// parser of our own that goes straight from the text to the document, with no intermediate tree
// and with vectorised scanning of long plain strings.

using namespace JsonSummaryFile;

EJsonReadError::EJsonReadError(const QString& message) : std::runtime_error(message.toStdString()) {}

namespace {

template <typename T, size_t N>
const TField<T>* FindField(const TField<T> (&fields)[N], std::u16string_view key)
{
    for (const TField<T>& field : fields) {
        if (field.Key.size() != key.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < key.size() && same; ++i)
            same = key[i] == static_cast<char16_t>(field.Key[i]);
        if (same)
            return &field;
    }
    return nullptr;
}

QString MemberMessage(std::string_view key, const char* what)
{
    return QStringLiteral("Member \"%1\" must be %2")
        .arg(QLatin1StringView(key.data(), qsizetype(key.size())), QLatin1StringView(what));
}

// ---------------------------------------------------------------------------------------------
// ---------------------------------------------------------------------------------------------
// UTF-8 validation, done over the whole text before parsing so that a bad byte is reported as
// such wherever it stands, and the parser may then decode without checks.

qsizetype FindInvalidUtf8(const unsigned char* s, qsizetype n)
{
    qsizetype i = 0;
    while (i < n) {
#if defined(__SSE2__)
        while (n - i >= 16 &&
               _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i))) == 0)
            i += 16;
        if (i >= n)
            break;
#endif
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80, high = 0xBF; // bounds of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0; // overlong
            else if (c == 0xED)
                high = 0x9F; // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90; // overlong
            else if (c == 0xF4)
                high = 0x8F; // above U+10FFFF
        } else {
            return i;
        }
        if (n - i < length || s[i + 1] < low || s[i + 1] > high)
            return i;
        for (int k = 2; k < length; ++k) {
            if (s[i + k] < 0x80 || s[i + k] > 0xBF)
                return i;
        }
        i += length;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Reading.

struct ESyntax
{};

bool IsJsonSpace(char16_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool IsAsciiSpace(char16_t c)
{
    return IsJsonSpace(c) || c == '\v' || c == '\f';
}
bool IsDigit(char16_t c)
{
    return c >= '0' && c <= '9';
}

int HexValue(char16_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// First code unit at or after s that ends a plain run of string text: a quotation mark, a
// backslash, a control character, or (in UTF-8) any byte of a multi-byte sequence.
const char* FindStringSpecial(const char* s, const char* e)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i space = _mm_set1_epi8(0x20);
    while (e - s >= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        // The signed comparison also catches every byte from 0x80 up.
        const __m128i special = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(x, quote), _mm_cmpeq_epi8(x, backslash)), _mm_cmplt_epi8(x, space));
        const int mask = _mm_movemask_epi8(special);
        if (mask != 0)
            return s + __builtin_ctz(unsigned(mask));
        s += 16;
    }
#endif
    while (s < e) {
        const unsigned char c = static_cast<unsigned char>(*s);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
            return s;
        ++s;
    }
    return e;
}

const char16_t* FindStringSpecial(const char16_t* s, const char16_t* e)
{
    while (s < e && *s != '"' && *s != '\\' && *s >= 0x20)
        ++s;
    return s;
}

inline char16_t Unit(char c)
{
    return static_cast<unsigned char>(c);
}
inline char16_t Unit(char16_t c)
{
    return c;
}

// Where a string's text lies and how many UTF-16 units it decodes to.
template <typename Ch>
struct TStringSpan
{
    const Ch* Begin;
    const Ch* End; // the closing quotation mark
    qsizetype Units;
    bool Plain; // no escapes, and in UTF-8 no multi-byte sequences
};

constexpr std::int64_t KOutOfRange = std::int64_t(1) << 40;

// The exact value of a JSON number when it is whole, KOutOfRange (signed) when it is whole but
// far outside 32 bits, nothing when it has a fractional part. Exact, so that 1.0000000001 is
// never rounded into a whole number.
std::optional<std::int64_t> WholeValue(const std::string& digits, qsizetype fractionDigits,
                                       std::int64_t exponent, bool negative)
{
    const size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return 0;
    const size_t last = digits.find_last_not_of('0');
    const std::int64_t significant = std::int64_t(last - first + 1);
    const std::int64_t scale = exponent - fractionDigits + std::int64_t(digits.size() - 1 - last);
    if (scale < 0)
        return std::nullopt;
    if (significant + scale > 10)
        return negative ? -KOutOfRange : KOutOfRange;
    std::int64_t value = 0;
    for (size_t i = first; i <= last; ++i)
        value = value * 10 + (digits[i] - '0');
    for (std::int64_t i = 0; i < scale; ++i)
        value *= 10;
    return negative ? -value : value;
}

template <typename Ch>
class TListReader
{
public:
    TListReader(const Ch* begin, const Ch* end) : P(begin), Start(begin), End(end) {}

    // A document, or nullptr for blank text and for null.
    std::unique_ptr<TJsonSummaryReport> Read()
    {
        try {
            SkipSpace();
            if (P < End && Unit(*P) == '{')
                return ReadRoot();
            if (P < End && Unit(*P) == 'n')
                return ReadNull();
            // Blank text holds no list, also when its white space is some JSON does not allow.
            if (std::all_of(Start, End, [](Ch ch) { return IsAsciiSpace(Unit(ch)); }))
                return nullptr;
        } catch (const ESyntax&) {
        }
        throw EJsonReadError(QString::fromUtf16(KInvalidObjectMessage));
    }

private:
    const Ch* P;
    const Ch* const Start;
    const Ch* const End;
    std::u16string FKey;
    QString FMismatch; // the first value that does not fit its field

    [[noreturn]] static void Fail() { throw ESyntax{}; }

    void SkipSpace()
    {
        while (P < End && IsJsonSpace(Unit(*P)))
            ++P;
    }
    char16_t PeekAfterSpace()
    {
        SkipSpace();
        if (P == End)
            Fail();
        return Unit(*P);
    }
    void Expect(char c)
    {
        if (PeekAfterSpace() != char16_t(c))
            Fail();
        ++P;
    }
    void ExpectLiteral(std::string_view word)
    {
        if (End - P < qsizetype(word.size()))
            Fail();
        for (char c : word) {
            if (Unit(*P++) != char16_t(c))
                Fail();
        }
    }
    void ExpectEnd()
    {
        SkipSpace();
        if (P != End)
            Fail();
    }

    std::unique_ptr<TJsonSummaryReport> ReadRoot()
    {
        ++P;
        auto report = std::make_unique<TJsonSummaryReport>();
        ReadInto(*report);
        ExpectEnd();
        if (!FMismatch.isEmpty())
            throw EJsonReadError(FMismatch);
        return report;
    }

    std::unique_ptr<TJsonSummaryReport> ReadNull()
    {
        ExpectLiteral("null");
        ExpectEnd();
        return nullptr;
    }

    // A value that does not fit its field fails the read, but only once the whole text is
    // known to be JSON: a syntax error anywhere takes precedence.
    void Mismatch(std::string_view key, const char* what)
    {
        if (FMismatch.isEmpty())
            FMismatch = MemberMessage(key, what);
    }

    // ---- strings ----

    TStringSpan<Ch> ScanString()
    {
        const Ch* const begin = P;
        const Ch* s = P;
        qsizetype saved = 0; // code units of the text beyond the units it decodes to
        bool plain = true;
        for (;;) {
            s = FindStringSpecial(s, End);
            if (s == End)
                Fail();
            const char16_t c = Unit(*s);
            if (c == '"')
                break;
            plain = false;
            if (c == '\\') {
                if (End - s < 2)
                    Fail();
                const char16_t e = Unit(s[1]);
                if (e == 'u') {
                    if (End - s < 6)
                        Fail();
                    for (int k = 2; k < 6; ++k) {
                        if (HexValue(Unit(s[k])) < 0)
                            Fail();
                    }
                    s += 6;
                    saved += 5;
                } else if (e == '"' || e == '\\' || e == '/' || e == 'b' || e == 'f' || e == 'n' ||
                           e == 'r' || e == 't') {
                    s += 2;
                    saved += 1;
                } else {
                    Fail();
                }
            } else if (c < 0x20) {
                Fail();
            } else if constexpr (std::is_same_v<Ch, char>) {
                // A multi-byte sequence, validated beforehand: one unit, or a surrogate pair.
                const int length = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
                s += length;
                saved += length == 4 ? 2 : length - 1;
            } else {
                ++s;
            }
        }
        P = s + 1;
        return {begin, s, (s - begin) - saved, plain};
    }

    static char16_t* DecodeEscape(const Ch*& s, char16_t* out)
    {
        const char16_t e = Unit(s[1]);
        s += 2;
        switch (e) {
            case 'b':
                *out = 0x08;
                break;
            case 'f':
                *out = 0x0C;
                break;
            case 'n':
                *out = 0x0A;
                break;
            case 'r':
                *out = 0x0D;
                break;
            case 't':
                *out = 0x09;
                break;
            case 'u':
                *out = char16_t((HexValue(Unit(s[0])) << 12) | (HexValue(Unit(s[1])) << 8) |
                                (HexValue(Unit(s[2])) << 4) | HexValue(Unit(s[3])));
                s += 4;
                break;
            default:
                *out = e;
                break; // quotation mark, backslash, solidus
        }
        return out + 1;
    }

    static char16_t* DecodeUtf8Sequence(const Ch*& s, char16_t* out)
    {
        const unsigned char c = static_cast<unsigned char>(s[0]);
        auto next = [&](int k) { return char32_t(static_cast<unsigned char>(s[k]) & 0x3F); };
        if (c < 0xE0) {
            *out = char16_t(((c & 0x1F) << 6) | next(1));
            s += 2;
            return out + 1;
        }
        if (c < 0xF0) {
            *out = char16_t(((c & 0x0F) << 12) | (next(1) << 6) | next(2));
            s += 3;
            return out + 1;
        }
        const char32_t code = (char32_t(c & 0x07) << 18) | (next(1) << 12) | (next(2) << 6) | next(3);
        s += 4;
        out[0] = char16_t(0xD800 + ((code - 0x10000) >> 10));
        out[1] = char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
        return out + 2;
    }

    static void DecodeString(const TStringSpan<Ch>& span, char16_t* out)
    {
        const Ch* s = span.Begin;
        while (s < span.End) {
            const char16_t c = Unit(*s);
            if (c == '\\') {
                out = DecodeEscape(s, out);
            } else if (std::is_same_v<Ch, char> && c >= 0x80) {
                out = DecodeUtf8Sequence(s, out);
            } else {
                *out++ = c;
                ++s;
            }
        }
    }

    QString ReadString()
    {
        const TStringSpan<Ch> span = ScanString();
        if (span.Plain) {
            if constexpr (std::is_same_v<Ch, char>)
                return QString::fromLatin1(span.Begin, span.End - span.Begin);
            else
                return QString(reinterpret_cast<const QChar*>(span.Begin), span.End - span.Begin);
        }
        QString text(span.Units, Qt::Uninitialized);
        DecodeString(span, reinterpret_cast<char16_t*>(text.data()));
        return text;
    }

    void ReadKey()
    {
        const TStringSpan<Ch> span = ScanString();
        FKey.resize(size_t(span.Units));
        DecodeString(span, FKey.data());
    }

    // ---- scalars ----

    bool ReadBoolean()
    {
        if (Unit(*P) == 't') {
            ExpectLiteral("true");
            return true;
        }
        ExpectLiteral("false");
        return false;
    }

    std::optional<std::int64_t> ReadNumber()
    {
        const bool negative = Unit(*P) == '-';
        if (negative)
            ++P;
        if (P == End || !IsDigit(Unit(*P)))
            Fail();
        std::string digits;
        auto takeDigits = [&] {
            while (P < End && IsDigit(Unit(*P)))
                digits.push_back(char(Unit(*P++)));
        };
        if (Unit(*P) == '0')
            digits.push_back(char(Unit(*P++)));
        else
            takeDigits();
        qsizetype fractionDigits = 0;
        if (P < End && Unit(*P) == '.') {
            ++P;
            const size_t before = digits.size();
            takeDigits();
            fractionDigits = qsizetype(digits.size() - before);
            if (fractionDigits == 0)
                Fail();
        }
        std::int64_t exponent = 0;
        if (P < End && (Unit(*P) == 'e' || Unit(*P) == 'E')) {
            ++P;
            bool negativeExponent = false;
            if (P < End && (Unit(*P) == '+' || Unit(*P) == '-'))
                negativeExponent = Unit(*P++) == '-';
            if (P == End || !IsDigit(Unit(*P)))
                Fail();
            while (P < End && IsDigit(Unit(*P))) {
                if (exponent < 1'000'000'000) // beyond this the answer no longer changes
                    exponent = exponent * 10 + (Unit(*P) - '0');
                ++P;
            }
            if (negativeExponent)
                exponent = -exponent;
        }
        return WholeValue(digits, fractionDigits, exponent, negative);
    }

    void SkipScalar()
    {
        const char16_t c = Unit(*P);
        if (c == '"') {
            ++P;
            ScanString();
        } else if (c == 't') {
            ExpectLiteral("true");
        } else if (c == 'f') {
            ExpectLiteral("false");
        } else if (c == 'n') {
            ExpectLiteral("null");
        } else if (c == '-' || IsDigit(c)) {
            ReadNumber();
        } else {
            Fail();
        }
    }

    void SkipKey()
    {
        Expect('"');
        ScanString();
        Expect(':');
    }

    // Skips any value, nested to any depth, without recursion: hostile nesting cannot exhaust
    // the stack.
    void SkipValue()
    {
        std::vector<char16_t> open;
        for (;;) {
            const char16_t c = PeekAfterSpace();
            if (c == '{' || c == '[') {
                ++P;
                const char16_t close = c == '{' ? '}' : ']';
                if (PeekAfterSpace() != close) {
                    open.push_back(close);
                    if (c == '{')
                        SkipKey();
                    continue;
                }
                ++P;
            } else {
                SkipScalar();
            }
            for (;;) {
                if (open.empty())
                    return;
                const char16_t d = PeekAfterSpace();
                ++P;
                if (d == ',') {
                    if (open.back() == '}')
                        SkipKey();
                    break;
                }
                if (d != open.back())
                    Fail();
                open.pop_back();
            }
        }
    }

    // ---- objects ----

    // Calls onMember(key) once per member with P at its value; onMember consumes the value.
    template <typename OnMember>
    void ReadMembers(OnMember&& onMember)
    {
        if (PeekAfterSpace() == '}') {
            ++P;
            return;
        }
        for (;;) {
            Expect('"');
            ReadKey();
            Expect(':');
            PeekAfterSpace();
            onMember(std::u16string_view(FKey));
            const char16_t c = PeekAfterSpace();
            ++P;
            if (c == '}')
                return;
            if (c != ',')
                Fail();
        }
    }

    template <typename T>
    void ReadField(T& object, const TField<T>& field)
    {
        const char16_t c = Unit(*P);
        switch (field.Kind) {
            case EFieldKind::String:
                if (c == '"') {
                    ++P;
                    object.*field.Str = ReadString();
                    return;
                }
                Mismatch(field.Key, "a string");
                break;
            case EFieldKind::Boolean:
                if (c == 't' || c == 'f') {
                    object.*field.Bool = ReadBoolean();
                    return;
                }
                Mismatch(field.Key, "true or false");
                break;
            case EFieldKind::Integer:
                if (c == '-' || IsDigit(c)) {
                    const std::optional<std::int64_t> value = ReadNumber();
                    if (!value)
                        Mismatch(field.Key, "a whole number");
                    else if (*value < std::numeric_limits<int>::min() ||
                             *value > std::numeric_limits<int>::max())
                        Mismatch(field.Key, "a whole number from -2147483648 to 2147483647");
                    else
                        object.*field.Int = int(*value);
                    return;
                }
                Mismatch(field.Key, "a whole number");
                break;
            case EFieldKind::Array:
                break;
        }
        SkipValue();
    }

    // A repeated array member replaces the earlier one, as any repeated member does.
    template <typename E>
    void ReadArray(std::vector<std::unique_ptr<E>>& list, std::string_view key)
    {
        if (Unit(*P) != '[') {
            Mismatch(key, "an array");
            SkipValue();
            return;
        }
        ++P;
        list.clear();
        if (PeekAfterSpace() == ']') {
            ++P;
            return;
        }
        for (;;) {
            if (PeekAfterSpace() == '{') {
                ++P;
                auto element = std::make_unique<E>();
                ReadInto(*element);
                list.push_back(std::move(element));
            } else {
                Mismatch(key, "an array of objects");
                SkipValue();
            }
            const char16_t c = PeekAfterSpace();
            ++P;
            if (c == ']')
                return;
            if (c != ',')
                Fail();
        }
    }

    void ReadInto(TJsonImage& image)
    {
        ReadMembers([&](std::u16string_view key) {
            if (const TField<TJsonImage>* field = FindField(KImageFields, key))
                ReadField(image, *field);
            else
                SkipValue();
        });
    }

    void ReadInto(TItem& item)
    {
        ReadMembers([&](std::u16string_view key) {
            const TField<TItem>* field = FindField(KItemFields, key);
            if (!field)
                SkipValue();
            else if (field->Kind == EFieldKind::Array)
                ReadArray(item.Images, field->Key);
            else
                ReadField(item, *field);
        });
    }

    void ReadInto(TJsonSummaryReport& report)
    {
        ReadMembers([&](std::u16string_view key) {
            const TField<TJsonSummaryReport>* field = FindField(KReportFields, key);
            if (!field)
                SkipValue();
            else if (field->Kind == EFieldKind::Array)
                ReadArray(report.Summary, field->Key);
            else
                ReadField(report, *field);
        });
    }
};

std::unique_ptr<TJsonSummaryReport> ReadUtf8(QByteArrayView bytes, qsizetype offset)
{
    const qsizetype bad = FindInvalidUtf8(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    if (bad >= 0)
        throw EJsonReadError(
            QStringLiteral("The text is not valid UTF-8 (invalid byte at offset %1)").arg(bad + offset));
    return TListReader<char>(bytes.data(), bytes.data() + bytes.size()).Read();
}

} // namespace

std::unique_ptr<TJsonSummaryReport> ReadSummaryReport(QStringView text)
{
    const char16_t* begin = text.utf16();
    return TListReader<char16_t>(begin, begin + text.size()).Read();
}

std::unique_ptr<TJsonSummaryReport> ReadSummaryReportUtf8(QByteArrayView utf8)
{
    return ReadUtf8(utf8, 0);
}

std::unique_ptr<TJsonSummaryReport> ReadSummaryReportFileBytes(QByteArrayView bytes)
{
    const QByteArrayView mark(KByteOrderMark.data(), qsizetype(KByteOrderMark.size()));
    if (bytes.startsWith(mark))
        return ReadUtf8(bytes.sliced(mark.size()), mark.size());
    return ReadUtf8(bytes, 0);
}
