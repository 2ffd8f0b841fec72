#include "app/JsonSummaryReportWriter.h"

#include "app/Base64Decode.h"
#include "app/JsonSummaryReportFields.h"
#include "app/LargeBuffer.h"
#include "platform/richdoc/model/RDUtils.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <type_traits>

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

inline bool IsPlainUnit(char16_t C)
{
    return C >= 0x20 && C <= 0x7F && C != '"' && C != '\\';
}

inline qsizetype EscapedUnitSize(char16_t C)
{
    if (IsPlainUnit(C))
        return 1;
    if (C == '"' || C == '\\' || C == 0x08 || C == 0x09 || C == 0x0A || C == 0x0C || C == 0x0D)
        return 2;
    return 6;
}

inline char* AppendEscapedUnit(char* D, char16_t C)
{
    if (IsPlainUnit(C)) {
        *D++ = char(C);
        return D;
    }
    *D++ = '\\';
    switch (C) {
        case '"':
            *D++ = '"';
            return D;
        case '\\':
            *D++ = '\\';
            return D;
        case 0x08:
            *D++ = 'b';
            return D;
        case 0x09:
            *D++ = 't';
            return D;
        case 0x0A:
            *D++ = 'n';
            return D;
        case 0x0C:
            *D++ = 'f';
            return D;
        case 0x0D:
            *D++ = 'r';
            return D;
        default:
            break;
    }
    *D++ = 'u';
    *D++ = KHexDigits[(C >> 12) & 0xF];
    *D++ = KHexDigits[(C >> 8) & 0xF];
    *D++ = KHexDigits[(C >> 4) & 0xF];
    *D++ = KHexDigits[C & 0xF];
    return D;
}

#if defined(__SSE2__)
// True when all eight units at s are written as they are.
inline bool EightPlainUnits(__m128i X)
{
    const __m128i Below = _mm_cmplt_epi16(X, _mm_set1_epi16(0x20)); // also every unit from 0x8000 up
    const __m128i Above = _mm_cmpgt_epi16(X, _mm_set1_epi16(0x7F));
    const __m128i Quote = _mm_cmpeq_epi16(X, _mm_set1_epi16('"'));
    const __m128i Backslash = _mm_cmpeq_epi16(X, _mm_set1_epi16('\\'));
    const __m128i Special = _mm_or_si128(_mm_or_si128(Below, Above), _mm_or_si128(Quote, Backslash));
    return _mm_movemask_epi8(Special) == 0;
}
#endif

qsizetype EscapedSize(const char16_t* S, qsizetype N)
{
    qsizetype Size = 0;
    qsizetype I = 0;
#if defined(__SSE2__)
    for (; N - I >= 8; I += 8) {
        if (EightPlainUnits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(S + I)))) {
            Size += 8;
            continue;
        }
        for (qsizetype K = 0; K < 8; ++K)
            Size += EscapedUnitSize(S[I + K]);
    }
#endif
    for (; I < N; ++I)
        Size += EscapedUnitSize(S[I]);
    return Size;
}

char* AppendEscaped(char* D, const char16_t* S, qsizetype N)
{
    qsizetype I = 0;
#if defined(__SSE2__)
    for (; N - I >= 8; I += 8) {
        const __m128i X = _mm_loadu_si128(reinterpret_cast<const __m128i*>(S + I));
        if (EightPlainUnits(X)) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(D), _mm_packus_epi16(X, X));
            D += 8;
            continue;
        }
        for (qsizetype K = 0; K < 8; ++K)
            D = AppendEscapedUnit(D, S[I + K]);
    }
#endif
    for (; I < N; ++I)
        D = AppendEscapedUnit(D, S[I]);
    return D;
}

// Byte text (see TJsonImage::ImageText): runs of plain ASCII are copied as they stand; any other
// byte starts a UTF-16 unit in UTF-8 form, or stands for itself when it starts no whole one.

// The unit that starts at S, and where the next one starts.
inline char16_t UnitAt(const char*& S, const char* E)
{
    const auto Byte = [](const char* At) { return char16_t(static_cast<unsigned char>(*At)); };
    const auto Follows = [&](qsizetype K) { return E - S > K && (Byte(S + K) & 0xC0) == 0x80; };
    const char16_t C = Byte(S);
    if (C >= 0xC0 && C < 0xE0 && Follows(1)) {
        const char16_t Unit = char16_t(((C & 0x1F) << 6) | (Byte(S + 1) & 0x3F));
        S += 2;
        return Unit;
    }
    if (C >= 0xE0 && C < 0xF0 && Follows(1) && Follows(2)) {
        const char16_t Unit =
            char16_t(((C & 0x0F) << 12) | ((Byte(S + 1) & 0x3F) << 6) | (Byte(S + 2) & 0x3F));
        S += 3;
        return Unit;
    }
    ++S;
    return C;
}

qsizetype EscapedBytesSize(const char* S, const char* E)
{
    qsizetype Size = 0;
    for (;;) {
        const char* Special = FindSpecialByte(S, E);
        Size += Special - S;
        S = Special;
        if (S == E)
            return Size;
        Size += EscapedUnitSize(UnitAt(S, E));
    }
}

char* AppendEscapedBytes(char* D, const char* S, const char* E)
{
    for (;;) {
        const char* Special = FindSpecialByte(S, E);
        std::memcpy(D, S, size_t(Special - S));
        D += Special - S;
        S = Special;
        if (S == E)
            return D;
        D = AppendEscapedUnit(D, UnitAt(S, E));
    }
}

inline const char16_t* Units(const QString& S)
{
    return reinterpret_cast<const char16_t*>(S.constData());
}

// Measures the text.
struct TSizeSink
{
    qsizetype Size = 0;

    void Raw(std::string_view S) { Size += qsizetype(S.size()); }
    void Str(const QString& S) { Size += 2 + EscapedSize(Units(S), S.size()); }
    void Picture(const TJsonImage& Image)
    {
        const QByteArray& Text = Image.ImageText;
        Size += 2 + (Text.isEmpty() ? Base64Size(Image.Image.size())
                                    : EscapedBytesSize(Text.constData(), Text.constData() + Text.size()));
    }
    void Bool(bool B) { Size += B ? 4 : 5; }
    void Int(int V)
    {
        char Buffer[16];
        Size += std::to_chars(Buffer, Buffer + sizeof Buffer, V).ptr - Buffer;
    }
};

// A picture's bytes for a text written whole; throws when its store cannot give them back.
inline QByteArray StoredBytes(const TJsonImage& Image)
{
    std::optional<QByteArray> Bytes = Image.Image.Read();
    if (!Bytes)
        throw std::runtime_error("A picture could not be read back from its store.");
    return std::move(*Bytes);
}

// Writes the text into a buffer that TSizeSink has measured.
struct TFillSink
{
    char* D;

    void Raw(std::string_view S)
    {
        std::memcpy(D, S.data(), S.size());
        D += S.size();
    }
    void Str(const QString& S)
    {
        *D++ = '"';
        D = AppendEscaped(D, Units(S), S.size());
        *D++ = '"';
    }
    // Text that was not base64 goes back as it came; a picture file goes as base64.
    void Picture(const TJsonImage& Image)
    {
        const QByteArray& Text = Image.ImageText;
        *D++ = '"';
        D = Text.isEmpty() ? EncodeBase64(StoredBytes(Image), D)
                           : AppendEscapedBytes(D, Text.constData(), Text.constData() + Text.size());
        *D++ = '"';
    }
    void Bool(bool B) { Raw(B ? "true" : "false"); }
    void Int(int V) { D = std::to_chars(D, D + 16, V).ptr; }
};

// Writes the text a piece at a time, each piece handed on once the buffer is full, so that a
// list of gigabytes of pictures is never held twice.
class TPieceSink
{
public:
    explicit TPieceSink(const TListPieceWrite& Write)
        : FWrite(Write), FBuffer(KListWritePiece, Qt::Uninitialized)
    {}

    void Raw(std::string_view S)
    {
        char* D = Room(qsizetype(S.size()));
        std::memcpy(D, S.data(), S.size());
        FUsed += qsizetype(S.size());
    }
    void Str(const QString& S)
    {
        char* D = Room(2 + 6 * S.size());
        *D++ = '"';
        D = AppendEscaped(D, Units(S), S.size());
        *D++ = '"';
        FUsed = D - FBuffer.data();
    }
    void Picture(const TJsonImage& Image)
    {
        const QByteArray& Text = Image.ImageText;
        if (!Text.isEmpty()) {
            char* D = Room(2 + 6 * Text.size());
            *D++ = '"';
            D = AppendEscapedBytes(D, Text.constData(), Text.constData() + Text.size());
            *D++ = '"';
            FUsed = D - FBuffer.data();
            return;
        }
        // A picture that its store cannot give back fails the write: the file would lose it.
        const std::optional<QByteArray> Read = Image.Image.Read();
        if (!Read) {
            FFailed = true;
            return;
        }
        Raw("\"");
        // Slices of whole groups of three bytes encode as the whole would.
        constexpr qsizetype KSlice = 3 * (KListWritePiece / 16);
        const QByteArrayView Bytes(*Read);
        for (qsizetype At = 0; At < Bytes.size(); At += KSlice) {
            const QByteArrayView Slice = Bytes.sliced(At, std::min(KSlice, Bytes.size() - At));
            FUsed = EncodeBase64(Slice, Room(Base64Size(Slice.size()))) - FBuffer.data();
        }
        Raw("\"");
    }
    void Bool(bool B) { Raw(B ? "true" : "false"); }
    void Int(int V)
    {
        char* D = Room(16);
        FUsed = std::to_chars(D, D + 16, V).ptr - FBuffer.data();
    }

    // Hands on what is left; false when a piece could not be written.
    bool Finish()
    {
        Flush();
        return !FFailed;
    }

private:
    // Room for Need more bytes at the end of the buffer, flushing it first when it is short.
    char* Room(qsizetype Need)
    {
        if (FUsed + Need > FBuffer.size()) {
            Flush();
            if (Need > FBuffer.size())
                FBuffer.resize(Need);
        }
        return FBuffer.data() + FUsed;
    }
    void Flush()
    {
        if (FUsed > 0 && !FFailed)
            FFailed = !FWrite(QByteArrayView(FBuffer.constData(), FUsed));
        FUsed = 0;
    }

    const TListPieceWrite& FWrite;
    QByteArray FBuffer;
    qsizetype FUsed = 0;
    bool FFailed = false;
};

template <typename TSinkKind, typename T, size_t N, typename TOnArray>
void WriteObject(TSinkKind& Sink, const T& Object, const TField<T> (&Fields)[N], TOnArray&& OnArray,
                 const std::vector<TJsonExtraMember>& Extras = {})
{
    Sink.Raw("{");
    bool First = true;
    for (const TField<T>& Field : Fields) {
        Sink.Raw(First ? "\"" : ",\"");
        First = false;
        Sink.Raw(Field.Key);
        Sink.Raw("\":");
        switch (Field.Kind) {
            case EFieldKind::String:
                Sink.Str(Object.*Field.Str);
                break;
            case EFieldKind::Picture:
                if constexpr (std::is_same_v<T, TJsonImage>)
                    Sink.Picture(Object);
                break;
            case EFieldKind::Boolean:
                Sink.Bool(Object.*Field.Bool);
                break;
            case EFieldKind::Integer:
                Sink.Int(Object.*Field.Int);
                break;
            case EFieldKind::Array:
                OnArray();
                break;
        }
    }
    for (const TJsonExtraMember& Extra : Extras) {
        Sink.Raw(",");
        Sink.Str(Extra.Name);
        Sink.Raw(":");
        Sink.Raw(std::string_view(Extra.Value.constData(), size_t(Extra.Value.size())));
    }
    Sink.Raw("}");
}

template <typename TSinkKind, typename E, typename TWriteElement>
void WriteArray(TSinkKind& Sink, const std::vector<std::unique_ptr<E>>& List, TWriteElement&& WriteElement)
{
    Sink.Raw("[");
    bool First = true;
    for (const std::unique_ptr<E>& Element : List) {
        if (!Element) // an empty slot holds no data to keep
            continue;
        if (!First)
            Sink.Raw(",");
        First = false;
        WriteElement(*Element);
    }
    Sink.Raw("]");
}

template <typename TSinkKind>
void WriteReport(TSinkKind& Sink, const TJsonSummaryReport& Report)
{
    WriteObject(
        Sink, Report, KReportFields,
        [&] {
            WriteArray(Sink, Report.Summary, [&](const TItem& Item) {
                WriteObject(
                    Sink, Item, KItemFields,
                    [&] {
                        WriteArray(Sink, Item.Images, [&](const TJsonImage& Image) {
                            WriteObject(
                                Sink, Image, KImageFields, [] {}, Image.ExtraMembers);
                        });
                    },
                    Item.ExtraMembers);
            });
        },
        Report.ExtraMembers);
}

QByteArray WriteWithPrefix(const TJsonSummaryReport& Report, std::string_view Prefix)
{
    TSizeSink Size;
    WriteReport(Size, Report);
    QByteArray Bytes = NewLargeBuffer(qsizetype(Prefix.size()) + Size.Size);
    if (!Prefix.empty())
        std::memcpy(Bytes.data(), Prefix.data(), Prefix.size());
    TFillSink Fill{Bytes.data() + Prefix.size()};
    WriteReport(Fill, Report);
    Q_ASSERT(Fill.D == Bytes.data() + Bytes.size());
    return Bytes;
}

} // namespace

QString WriteSummaryReport(const TJsonSummaryReport& Report)
{
    return QString::fromLatin1(WriteWithPrefix(Report, {}));
}

QByteArray WriteSummaryReportUtf8(const TJsonSummaryReport& Report)
{
    return WriteWithPrefix(Report, {});
}

QByteArray WriteSummaryReportFileBytes(const TJsonSummaryReport& Report)
{
    return WriteWithPrefix(Report, KByteOrderMark);
}

bool WriteSummaryReportFilePieces(const TJsonSummaryReport& Report, const TListPieceWrite& Write)
{
    TPieceSink Sink(Write);
    Sink.Raw(KByteOrderMark);
    WriteReport(Sink, Report);
    return Sink.Finish();
}
