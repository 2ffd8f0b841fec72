#include "app/JsonSummaryReportWriter.h"

#include "app/JsonSummaryReportFields.h"

#include <charconv>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Lists carry tens of megabytes of base64 pictures and RTF, so writing goes straight from the
// document to the text, measuring first and then filling a buffer of exactly that size.

using namespace JsonSummaryFile;

namespace {

// ---------------------------------------------------------------------------------------------
// Writing: every UTF-16 unit outside printable ASCII becomes an escape, so the text is 7-bit.
// The text is measured first and then written into a buffer of exactly that size.

constexpr char KHexDigits[] = "0123456789ABCDEF";

inline bool IsPlainUnit(char16_t c)
{
    return c >= 0x20 && c <= 0x7F && c != '"' && c != '\\';
}

inline qsizetype EscapedUnitSize(char16_t c)
{
    if (IsPlainUnit(c))
        return 1;
    if (c == '"' || c == '\\' || c == 0x08 || c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D)
        return 2;
    return 6;
}

inline char* AppendEscapedUnit(char* d, char16_t c)
{
    if (IsPlainUnit(c)) {
        *d++ = char(c);
        return d;
    }
    *d++ = '\\';
    switch (c) {
        case '"':
            *d++ = '"';
            return d;
        case '\\':
            *d++ = '\\';
            return d;
        case 0x08:
            *d++ = 'b';
            return d;
        case 0x09:
            *d++ = 't';
            return d;
        case 0x0A:
            *d++ = 'n';
            return d;
        case 0x0C:
            *d++ = 'f';
            return d;
        case 0x0D:
            *d++ = 'r';
            return d;
        default:
            break;
    }
    *d++ = 'u';
    *d++ = KHexDigits[(c >> 12) & 0xF];
    *d++ = KHexDigits[(c >> 8) & 0xF];
    *d++ = KHexDigits[(c >> 4) & 0xF];
    *d++ = KHexDigits[c & 0xF];
    return d;
}

#if defined(__SSE2__)
// True when all eight units at s are written as they are.
inline bool EightPlainUnits(__m128i x)
{
    const __m128i below = _mm_cmplt_epi16(x, _mm_set1_epi16(0x20)); // also every unit from 0x8000 up
    const __m128i above = _mm_cmpgt_epi16(x, _mm_set1_epi16(0x7F));
    const __m128i quote = _mm_cmpeq_epi16(x, _mm_set1_epi16('"'));
    const __m128i backslash = _mm_cmpeq_epi16(x, _mm_set1_epi16('\\'));
    const __m128i special = _mm_or_si128(_mm_or_si128(below, above), _mm_or_si128(quote, backslash));
    return _mm_movemask_epi8(special) == 0;
}
#endif

qsizetype EscapedSize(const char16_t* s, qsizetype n)
{
    qsizetype size = 0;
    qsizetype i = 0;
#if defined(__SSE2__)
    for (; n - i >= 8; i += 8) {
        if (EightPlainUnits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)))) {
            size += 8;
            continue;
        }
        for (qsizetype k = 0; k < 8; ++k)
            size += EscapedUnitSize(s[i + k]);
    }
#endif
    for (; i < n; ++i)
        size += EscapedUnitSize(s[i]);
    return size;
}

char* AppendEscaped(char* d, const char16_t* s, qsizetype n)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    for (; n - i >= 8; i += 8) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        if (EightPlainUnits(x)) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(x, x));
            d += 8;
            continue;
        }
        for (qsizetype k = 0; k < 8; ++k)
            d = AppendEscapedUnit(d, s[i + k]);
    }
#endif
    for (; i < n; ++i)
        d = AppendEscapedUnit(d, s[i]);
    return d;
}

inline const char16_t* Units(const QString& s)
{
    return reinterpret_cast<const char16_t*>(s.constData());
}

// Measures the text.
struct TSizeSink
{
    qsizetype Size = 0;

    void Raw(std::string_view s) { Size += qsizetype(s.size()); }
    void Str(const QString& s) { Size += 2 + EscapedSize(Units(s), s.size()); }
    void Bool(bool b) { Size += b ? 4 : 5; }
    void Int(int v)
    {
        char buffer[16];
        Size += std::to_chars(buffer, buffer + sizeof buffer, v).ptr - buffer;
    }
};

// Writes the text into a buffer that TSizeSink has measured.
struct TFillSink
{
    char* D;

    void Raw(std::string_view s)
    {
        std::memcpy(D, s.data(), s.size());
        D += s.size();
    }
    void Str(const QString& s)
    {
        *D++ = '"';
        D = AppendEscaped(D, Units(s), s.size());
        *D++ = '"';
    }
    void Bool(bool b) { Raw(b ? "true" : "false"); }
    void Int(int v) { D = std::to_chars(D, D + 16, v).ptr; }
};

template <typename Sink, typename T, size_t N, typename OnArray>
void WriteObject(Sink& sink, const T& object, const TField<T> (&fields)[N], OnArray&& onArray)
{
    sink.Raw("{");
    bool first = true;
    for (const TField<T>& field : fields) {
        sink.Raw(first ? "\"" : ",\"");
        first = false;
        sink.Raw(field.Key);
        sink.Raw("\":");
        switch (field.Kind) {
            case EFieldKind::String:
                sink.Str(object.*field.Str);
                break;
            case EFieldKind::Boolean:
                sink.Bool(object.*field.Bool);
                break;
            case EFieldKind::Integer:
                sink.Int(object.*field.Int);
                break;
            case EFieldKind::Array:
                onArray();
                break;
        }
    }
    sink.Raw("}");
}

template <typename Sink, typename E, typename WriteElement>
void WriteArray(Sink& sink, const std::vector<std::unique_ptr<E>>& list, WriteElement&& writeElement)
{
    sink.Raw("[");
    bool first = true;
    for (const std::unique_ptr<E>& element : list) {
        if (!element) // an empty slot holds no data to keep
            continue;
        if (!first)
            sink.Raw(",");
        first = false;
        writeElement(*element);
    }
    sink.Raw("]");
}

template <typename Sink>
void WriteReport(Sink& sink, const TJsonSummaryReport& report)
{
    WriteObject(sink, report, KReportFields, [&] {
        WriteArray(sink, report.Summary, [&](const TItem& item) {
            WriteObject(sink, item, KItemFields, [&] {
                WriteArray(sink, item.Images,
                           [&](const TJsonImage& image) { WriteObject(sink, image, KImageFields, [] {}); });
            });
        });
    });
}

QByteArray WriteWithPrefix(const TJsonSummaryReport& report, std::string_view prefix)
{
    TSizeSink size;
    WriteReport(size, report);
    QByteArray bytes(qsizetype(prefix.size()) + size.Size, Qt::Uninitialized);
    if (!prefix.empty())
        std::memcpy(bytes.data(), prefix.data(), prefix.size());
    TFillSink fill{bytes.data() + prefix.size()};
    WriteReport(fill, report);
    Q_ASSERT(fill.D == bytes.data() + bytes.size());
    return bytes;
}

} // namespace

QString WriteSummaryReport(const TJsonSummaryReport& report)
{
    return QString::fromLatin1(WriteWithPrefix(report, {}));
}

QByteArray WriteSummaryReportUtf8(const TJsonSummaryReport& report)
{
    return WriteWithPrefix(report, {});
}

QByteArray WriteSummaryReportFileBytes(const TJsonSummaryReport& report)
{
    return WriteWithPrefix(report, KByteOrderMark);
}
