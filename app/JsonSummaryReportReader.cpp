#include "app/JsonSummaryReportReader.h"

#include "app/Base64Decode.h"
#include "app/JsonSummaryReportFields.h"
#include "app/LargeBuffer.h"
#include "platform/richdoc/model/RDUtils.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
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
#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#endif

// Lists carry tens of megabytes of base64 pictures and RTF, so reading is a small strict JSON
// parser of our own that goes straight from the text to the document, with no intermediate tree
// and with vectorised scanning of long plain strings.

using namespace JsonSummaryFile;

EJsonReadError::EJsonReadError(const QString& Message) : std::runtime_error(Message.toStdString()) {}

namespace {

template <typename T, size_t N>
const TField<T>* FindField(const TField<T> (&Fields)[N], std::u16string_view Key)
{
    for (const TField<T>& Field : Fields) {
        if (Field.Key.size() != Key.size())
            continue;
        bool Same = true;
        for (size_t I = 0; I < Key.size() && Same; ++I)
            Same = Key[I] == static_cast<char16_t>(Field.Key[I]);
        if (Same)
            return &Field;
    }
    return nullptr;
}

QString MemberMessage(std::string_view Key, const char* What)
{
    return QStringLiteral("Member \"%1\" must be %2")
        .arg(QLatin1StringView(Key.data(), qsizetype(Key.size())), QLatin1StringView(What));
}

// ---------------------------------------------------------------------------------------------
// ---------------------------------------------------------------------------------------------
// UTF-8 validation, done over the whole text before parsing so that a bad byte is reported as
// such wherever it stands, and the parser may then decode without checks.

qsizetype FindInvalidUtf8(const unsigned char* S, qsizetype N)
{
    qsizetype I = 0;
    while (I < N) {
#if defined(__SSE2__)
        while (N - I >= 16 &&
               _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(S + I))) == 0)
            I += 16;
        if (I >= N)
            break;
#endif
        const unsigned char C = S[I];
        if (C < 0x80) {
            ++I;
            continue;
        }
        int Length = 0;
        unsigned char Low = 0x80, High = 0xBF; // bounds of the second byte
        if (C >= 0xC2 && C <= 0xDF) {
            Length = 2;
        } else if (C >= 0xE0 && C <= 0xEF) {
            Length = 3;
            if (C == 0xE0)
                Low = 0xA0; // overlong
            else if (C == 0xED)
                High = 0x9F; // surrogates
        } else if (C >= 0xF0 && C <= 0xF4) {
            Length = 4;
            if (C == 0xF0)
                Low = 0x90; // overlong
            else if (C == 0xF4)
                High = 0x8F; // above U+10FFFF
        } else {
            return I;
        }
        if (N - I < Length || S[I + 1] < Low || S[I + 1] > High)
            return I;
        for (int K = 2; K < Length; ++K) {
            if (S[I + K] < 0x80 || S[I + K] > 0xBF)
                return I;
        }
        I += Length;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Reading.

struct ESyntax
{};

bool IsJsonSpace(char16_t C)
{
    return C == ' ' || C == '\t' || C == '\n' || C == '\r';
}
bool IsAsciiSpace(char16_t C)
{
    return IsJsonSpace(C) || C == '\v' || C == '\f';
}
bool IsDigit(char16_t C)
{
    return C >= '0' && C <= '9';
}

int HexValue(char16_t C)
{
    if (C >= '0' && C <= '9')
        return C - '0';
    if (C >= 'A' && C <= 'F')
        return C - 'A' + 10;
    if (C >= 'a' && C <= 'f')
        return C - 'a' + 10;
    return -1;
}

// The byte and the UTF-16 forms of the scan for a templated string reader.
const char* FindStringSpecial(const char* S, const char* E)
{
    return FindSpecialByte(S, E);
}

const char16_t* FindStringSpecial(const char16_t* S, const char16_t* E)
{
    while (S < E && *S != '"' && *S != '\\' && *S >= 0x20)
        ++S;
    return S;
}

inline char16_t Unit(char C)
{
    return static_cast<unsigned char>(C);
}
inline char16_t Unit(char16_t C)
{
    return C;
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

// A text this long (units) gets room for the words of this many units of marks.
constexpr qsizetype KMarkRoomFrom = 64 * 1024;
constexpr qsizetype KMarkRoom = 16 * 1024;

constexpr std::int64_t KOutOfRange = std::int64_t(1) << 40;

// The exact value of a JSON number when it is whole, KOutOfRange (signed) when it is whole but
// far outside 32 bits, nothing when it has a fractional part. Exact, so that 1.0000000001 is
// never rounded into a whole number.
std::optional<std::int64_t> WholeValue(const std::string& Digits, qsizetype FractionDigits,
                                       std::int64_t Exponent, bool Negative)
{
    const size_t First = Digits.find_first_not_of('0');
    if (First == std::string::npos)
        return 0;
    const size_t Last = Digits.find_last_not_of('0');
    const std::int64_t Significant = std::int64_t(Last - First + 1);
    const std::int64_t Scale = Exponent - FractionDigits + std::int64_t(Digits.size() - 1 - Last);
    if (Scale < 0)
        return std::nullopt;
    if (Significant + Scale > 10)
        return Negative ? -KOutOfRange : KOutOfRange;
    std::int64_t Value = 0;
    for (size_t I = First; I <= Last; ++I)
        Value = Value * 10 + (Digits[I] - '0');
    for (std::int64_t I = 0; I < Scale; ++I)
        Value *= 10;
    return Negative ? -Value : Value;
}

// Text that comes in pieces: what the reader has of it ends at End, More brings the next piece.
class TPieceSource
{
public:
    virtual ~TPieceSource() = default;
    // Moves End on over more text; false at the end of the text.
    virtual bool More(const char*& End) = 0;
    // Nothing before Before is read again. Picture counts the text of the pictures read so far.
    virtual void Done(const char* Before, qint64 Picture) = 0;
    // Takes the plain text of a picture, Begin to End, to be decoded into Image apart from the
    // reading; false when the reader is to decode it. Image stays until WaitForPictures. First:
    // the picture is the first finding's.
    virtual bool DecodeApart(const char* /*Begin*/, const char* /*End*/, TJsonImage& /*Image*/,
                             bool /*First*/)
    {
        return false;
    }
    // Returns once every picture taken apart is decoded.
    virtual void WaitForPictures() {}
};

template <typename Ch>
class TListReader
{
public:
    TListReader(const Ch* Begin, const Ch* End) : P(Begin), Start(Begin), End(End) {}

    void ReadInPieces(TPieceSource& Source) { FSource = &Source; }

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
            if (IsBlank())
                return nullptr;
        } catch (const ESyntax&) {
        }
        // A byte that is not UTF-8 is reported wherever it stands, even after the fault.
        while (More()) {
            P = End;
            MemberDone();
        }
        throw EJsonReadError(QString::fromUtf16(KInvalidObjectMessage));
    }

private:
    const Ch* P;
    const Ch* const Start;
    const Ch* End;
    TPieceSource* FSource = nullptr;
    bool FInFirstFinding = false;
    int FFindings = 0;       // findings begun
    qint64 FPictureText = 0; // units of the pictures' texts read so far
    std::u16string FKey;
    QString FMismatch; // the first value that does not fit its field

    [[noreturn]] static void Fail() { throw ESyntax{}; }

    // Brings in more of the text; false at its end.
    bool More()
    {
        if constexpr (std::is_same_v<Ch, char>) {
            if (FSource)
                return FSource->More(End);
        }
        return false;
    }
    // True when Count units from At on are in.
    bool Have(const Ch* At, qsizetype Count)
    {
        while (End - At < Count)
            if (!More())
                return false;
        return true;
    }
    // True when the unit at P is in.
    bool Avail() { return P < End || More(); }

    // Between members: what was read is no longer needed.
    void MemberDone()
    {
        if constexpr (std::is_same_v<Ch, char>) {
            if (FSource)
                FSource->Done(P, FPictureText);
        }
    }

    bool IsBlank()
    {
        const Ch* S = Start;
        do {
            if (!std::all_of(S, End, [](Ch C) { return IsAsciiSpace(Unit(C)); }))
                return false;
            S = End;
            P = End;
            MemberDone();
        } while (More());
        return true;
    }

    void SkipSpace()
    {
        while (Avail() && IsJsonSpace(Unit(*P)))
            ++P;
    }
    char16_t PeekAfterSpace()
    {
        SkipSpace();
        if (P == End)
            Fail();
        return Unit(*P);
    }
    void Expect(char C)
    {
        if (PeekAfterSpace() != char16_t(C))
            Fail();
        ++P;
    }
    void ExpectLiteral(std::string_view Word)
    {
        if (!Have(P, qsizetype(Word.size())))
            Fail();
        for (char C : Word) {
            if (Unit(*P++) != char16_t(C))
                Fail();
        }
    }
    void ExpectEnd()
    {
        SkipSpace();
        if (P != End)
            Fail();
    }

    // No picture decoded apart may outlive the document it goes to, nor write into a picture that
    // a repeated member replaces.
    void WaitForPictures()
    {
        if (FSource)
            FSource->WaitForPictures();
    }
    struct TPicturesWait
    {
        TListReader& Reader;
        ~TPicturesWait() { Reader.WaitForPictures(); }
    };

    std::unique_ptr<TJsonSummaryReport> ReadRoot()
    {
        ++P;
        auto Report = std::make_unique<TJsonSummaryReport>();
        const TPicturesWait Wait{*this};
        ReadInto(*Report);
        ExpectEnd();
        WaitForPictures();
        MemberDone();
        if (!FMismatch.isEmpty())
            throw EJsonReadError(FMismatch);
        return Report;
    }

    std::unique_ptr<TJsonSummaryReport> ReadNull()
    {
        ExpectLiteral("null");
        ExpectEnd();
        return nullptr;
    }

    // A value that does not fit its field fails the read, but only once the whole text is
    // known to be JSON: a syntax error anywhere takes precedence.
    void Mismatch(std::string_view Key, const char* What)
    {
        if (FMismatch.isEmpty())
            FMismatch = MemberMessage(Key, What);
    }

    // ---- strings ----

    TStringSpan<Ch> ScanString()
    {
        const Ch* const Begin = P;
        const Ch* S = P;
        qsizetype Saved = 0; // code units of the text beyond the units it decodes to
        bool Plain = true;
        for (;;) {
            S = FindStringSpecial(S, End);
            if (S == End) {
                if (!More())
                    Fail();
                continue;
            }
            const char16_t C = Unit(*S);
            if (C == '"')
                break;
            Plain = false;
            if (C == '\\') {
                if (!Have(S, 2))
                    Fail();
                const char16_t E = Unit(S[1]);
                if (E == 'u') {
                    if (!Have(S, 6))
                        Fail();
                    for (int K = 2; K < 6; ++K) {
                        if (HexValue(Unit(S[K])) < 0)
                            Fail();
                    }
                    S += 6;
                    Saved += 5;
                } else if (E == '"' || E == '\\' || E == '/' || E == 'b' || E == 'f' || E == 'n' ||
                           E == 'r' || E == 't') {
                    S += 2;
                    Saved += 1;
                } else {
                    Fail();
                }
            } else if (C < 0x20) {
                Fail();
            } else if constexpr (std::is_same_v<Ch, char>) {
                // A multi-byte sequence, validated beforehand: one unit, or a surrogate pair.
                const int Length = C < 0xE0 ? 2 : C < 0xF0 ? 3 : 4;
                S += Length;
                Saved += Length == 4 ? 2 : Length - 1;
            } else {
                ++S;
            }
        }
        P = S + 1;
        return {Begin, S, (S - Begin) - Saved, Plain};
    }

    static char16_t* DecodeEscape(const Ch*& S, char16_t* Out)
    {
        const char16_t E = Unit(S[1]);
        S += 2;
        switch (E) {
            case 'b':
                *Out = 0x08;
                break;
            case 'f':
                *Out = 0x0C;
                break;
            case 'n':
                *Out = 0x0A;
                break;
            case 'r':
                *Out = 0x0D;
                break;
            case 't':
                *Out = 0x09;
                break;
            case 'u':
                *Out = char16_t((HexValue(Unit(S[0])) << 12) | (HexValue(Unit(S[1])) << 8) |
                                (HexValue(Unit(S[2])) << 4) | HexValue(Unit(S[3])));
                S += 4;
                break;
            default:
                *Out = E;
                break; // quotation mark, backslash, solidus
        }
        return Out + 1;
    }

    static char16_t* DecodeUtf8Sequence(const Ch*& S, char16_t* Out)
    {
        const unsigned char C = static_cast<unsigned char>(S[0]);
        auto Next = [&](int K) { return char32_t(static_cast<unsigned char>(S[K]) & 0x3F); };
        if (C < 0xE0) {
            *Out = char16_t(((C & 0x1F) << 6) | Next(1));
            S += 2;
            return Out + 1;
        }
        if (C < 0xF0) {
            *Out = char16_t(((C & 0x0F) << 12) | (Next(1) << 6) | Next(2));
            S += 3;
            return Out + 1;
        }
        const char32_t Code = (char32_t(C & 0x07) << 18) | (Next(1) << 12) | (Next(2) << 6) | Next(3);
        S += 4;
        Out[0] = char16_t(0xD800 + ((Code - 0x10000) >> 10));
        Out[1] = char16_t(0xDC00 + ((Code - 0x10000) & 0x3FF));
        return Out + 2;
    }

    static void DecodeString(const TStringSpan<Ch>& Span, char16_t* Out)
    {
        const Ch* S = Span.Begin;
        while (S < Span.End) {
            const char16_t C = Unit(*S);
            if (C == '\\') {
                Out = DecodeEscape(S, Out);
            } else if (std::is_same_v<Ch, char> && C >= 0x80) {
                Out = DecodeUtf8Sequence(S, Out);
            } else {
                *Out++ = C;
                ++S;
            }
        }
    }

    QString ReadString()
    {
        const TStringSpan<Ch> Span = ScanString();
        // A long text (a finding's RTF with its photos) gets room after it for the words of
        // marks, which are inserted where it lies: without room each would copy it whole.
        const qsizetype Room = Span.Units >= KMarkRoomFrom ? KMarkRoom : 0;
        if (Span.Plain) {
            if constexpr (std::is_same_v<Ch, char>) {
                if (Room == 0)
                    return QString::fromLatin1(Span.Begin, Span.End - Span.Begin);
                QString Text;
                Text.reserve(Span.Units + Room);
                Text.append(QLatin1StringView(Span.Begin, Span.End - Span.Begin));
                return Text;
            } else {
                QString Text;
                Text.reserve(Span.Units + Room);
                Text.append(reinterpret_cast<const QChar*>(Span.Begin), Span.End - Span.Begin);
                return Text;
            }
        }
        // Written once into fresh memory; shortening keeps the room.
        QString Text = NewLargeString(Span.Units + Room);
        DecodeString(Span, reinterpret_cast<char16_t*>(Text.data()));
        Text.resize(Span.Units);
        return Text;
    }

    // The "Image" text: the picture file's bytes when it is base64, else the text itself (see
    // TJsonImage). Plain text is decoded where it stands, with no copy of it. Only the text of
    // pictures held as bytes is counted as picture text.
    void ReadPicture(TJsonImage& Image)
    {
        const TStringSpan<Ch> Span = ScanString();
        std::optional<QByteArray> Bytes;
        QByteArray Text;
        bool Read = false;
        if constexpr (std::is_same_v<Ch, char>) {
            if (Span.Plain && FSource && FSource->DecodeApart(Span.Begin, Span.End, Image, FInFirstFinding)) {
                FPictureText += Span.End - Span.Begin;
                return;
            }
            if (Span.Plain) {
                Bytes = DecodeBase64Picture(QByteArrayView(Span.Begin, Span.End));
                if (!Bytes)
                    Text = QByteArray(Span.Begin, Span.End - Span.Begin);
                Read = true;
            }
        }
        if (!Read) {
            std::u16string Units(size_t(Span.Units), u'\0');
            DecodeString(Span, Units.data());
            Text = UnitsToBytes(Units);
            Bytes = DecodeBase64Picture(Text);
        }
        if (Bytes)
            FPictureText += Span.End - Span.Begin;
        Image.Image = Bytes ? std::move(*Bytes) : QByteArray();
        Image.ImageText = Bytes ? QByteArray() : std::move(Text);
    }

    static QByteArray UnitsToBytes(std::u16string_view Units)
    {
        qsizetype Size = 0;
        for (char16_t C : Units)
            Size += C < 0x80 ? 1 : C < 0x800 ? 2 : 3;
        QByteArray Bytes(Size, Qt::Uninitialized);
        char* D = Bytes.data();
        for (char16_t C : Units) {
            if (C < 0x80) {
                *D++ = char(C);
            } else if (C < 0x800) {
                *D++ = char(0xC0 | (C >> 6));
                *D++ = char(0x80 | (C & 0x3F));
            } else {
                *D++ = char(0xE0 | (C >> 12));
                *D++ = char(0x80 | ((C >> 6) & 0x3F));
                *D++ = char(0x80 | (C & 0x3F));
            }
        }
        return Bytes;
    }

    void ReadKey()
    {
        const TStringSpan<Ch> Span = ScanString();
        FKey.resize(size_t(Span.Units));
        DecodeString(Span, FKey.data());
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
        const bool Negative = Unit(*P) == '-';
        if (Negative)
            ++P;
        if (!Avail() || !IsDigit(Unit(*P)))
            Fail();
        std::string Digits;
        auto TakeDigits = [&] {
            while (Avail() && IsDigit(Unit(*P)))
                Digits.push_back(char(Unit(*P++)));
        };
        if (Unit(*P) == '0')
            Digits.push_back(char(Unit(*P++)));
        else
            TakeDigits();
        qsizetype FractionDigits = 0;
        if (Avail() && Unit(*P) == '.') {
            ++P;
            const size_t Before = Digits.size();
            TakeDigits();
            FractionDigits = qsizetype(Digits.size() - Before);
            if (FractionDigits == 0)
                Fail();
        }
        std::int64_t Exponent = 0;
        if (Avail() && (Unit(*P) == 'e' || Unit(*P) == 'E')) {
            ++P;
            bool NegativeExponent = false;
            if (Avail() && (Unit(*P) == '+' || Unit(*P) == '-'))
                NegativeExponent = Unit(*P++) == '-';
            if (!Avail() || !IsDigit(Unit(*P)))
                Fail();
            while (Avail() && IsDigit(Unit(*P))) {
                if (Exponent < 1'000'000'000) // beyond this the answer no longer changes
                    Exponent = Exponent * 10 + (Unit(*P) - '0');
                ++P;
            }
            if (NegativeExponent)
                Exponent = -Exponent;
        }
        return WholeValue(Digits, FractionDigits, Exponent, Negative);
    }

    void SkipScalar()
    {
        const char16_t C = Unit(*P);
        if (C == '"') {
            ++P;
            ScanString();
        } else if (C == 't') {
            ExpectLiteral("true");
        } else if (C == 'f') {
            ExpectLiteral("false");
        } else if (C == 'n') {
            ExpectLiteral("null");
        } else if (C == '-' || IsDigit(C)) {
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
        std::vector<char16_t> Open;
        for (;;) {
            const char16_t C = PeekAfterSpace();
            if (C == '{' || C == '[') {
                ++P;
                const char16_t Close = C == '{' ? '}' : ']';
                if (PeekAfterSpace() != Close) {
                    Open.push_back(Close);
                    if (C == '{')
                        SkipKey();
                    continue;
                }
                ++P;
            } else {
                SkipScalar();
            }
            for (;;) {
                if (Open.empty())
                    return;
                const char16_t D = PeekAfterSpace();
                ++P;
                if (D == ',') {
                    if (Open.back() == '}')
                        SkipKey();
                    break;
                }
                if (D != Open.back())
                    Fail();
                Open.pop_back();
            }
        }
    }

    // The value at P as compact 7-bit JSON text, P past it: white space between tokens goes,
    // every character outside ASCII in a string becomes a \\u escape, all else stays as it stood.
    QByteArray TakeRawValue()
    {
        const Ch* S = P;
        SkipValue();
        const Ch* const E = P;
        QByteArray Out;
        Out.reserve(E - S);
        bool InString = false;
        while (S < E) {
            const char16_t C = Unit(*S);
            if (InString && C == '\\') {
                Out.append('\\');
                Out.append(char(Unit(S[1])));
                S += 2;
            } else if (C < 0x80) {
                if (C == '"')
                    InString = !InString;
                if (InString || !IsJsonSpace(C))
                    Out.append(char(C));
                ++S;
            } else {
                char16_t Units[2];
                const char16_t* const Last = DecodeUnits(S, Units);
                for (const char16_t* U = Units; U < Last; ++U) {
                    const char Escape[] = {'\\',
                                           'u',
                                           KHexDigits[(*U >> 12) & 0xF],
                                           KHexDigits[(*U >> 8) & 0xF],
                                           KHexDigits[(*U >> 4) & 0xF],
                                           KHexDigits[*U & 0xF]};
                    Out.append(Escape, sizeof Escape);
                }
            }
        }
        return Out;
    }

    // One character of a string's text: its UTF-16 units, S past it.
    static const char16_t* DecodeUnits(const Ch*& S, char16_t* Units)
    {
        if constexpr (std::is_same_v<Ch, char>)
            return DecodeUtf8Sequence(S, Units);
        Units[0] = Unit(*S++);
        return Units + 1;
    }

    void KeepMember(std::vector<TJsonExtraMember>& Extras, std::u16string_view Key)
    {
        // QString::fromUtf16 would take a leading U+FEFF for a byte order mark and drop it.
        Extras.push_back(
            {QString(reinterpret_cast<const QChar*>(Key.data()), qsizetype(Key.size())), TakeRawValue()});
    }

    // ---- objects ----

    // Calls onMember(key) once per member with P at its value; onMember consumes the value.
    template <typename TOnMember>
    void ReadMembers(TOnMember&& OnMember)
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
            OnMember(std::u16string_view(FKey));
            MemberDone();
            const char16_t C = PeekAfterSpace();
            ++P;
            if (C == '}')
                return;
            if (C != ',')
                Fail();
        }
    }

    template <typename T>
    void ReadField(T& Object, const TField<T>& Field)
    {
        const char16_t C = Unit(*P);
        switch (Field.Kind) {
            case EFieldKind::String:
                if (C == '"') {
                    ++P;
                    Object.*Field.Str = ReadString();
                    return;
                }
                Mismatch(Field.Key, "a string");
                break;
            case EFieldKind::Picture:
                if constexpr (std::is_same_v<T, TJsonImage>) {
                    if (C == '"') {
                        ++P;
                        ReadPicture(Object);
                        return;
                    }
                }
                Mismatch(Field.Key, "a string");
                break;
            case EFieldKind::Boolean:
                if (C == 't' || C == 'f') {
                    Object.*Field.Bool = ReadBoolean();
                    return;
                }
                Mismatch(Field.Key, "true or false");
                break;
            case EFieldKind::Integer:
                if (C == '-' || IsDigit(C)) {
                    const std::optional<std::int64_t> Value = ReadNumber();
                    if (!Value)
                        Mismatch(Field.Key, "a whole number");
                    else if (*Value < std::numeric_limits<int>::min() ||
                             *Value > std::numeric_limits<int>::max())
                        Mismatch(Field.Key, "a whole number from -2147483648 to 2147483647");
                    else
                        Object.*Field.Int = int(*Value);
                    return;
                }
                Mismatch(Field.Key, "a whole number");
                break;
            case EFieldKind::Array:
                break;
        }
        SkipValue();
    }

    // A repeated array member replaces the earlier one, as any repeated member does.
    template <typename E>
    void ReadArray(std::vector<std::unique_ptr<E>>& List, std::string_view Key)
    {
        if (Unit(*P) != '[') {
            Mismatch(Key, "an array");
            SkipValue();
            return;
        }
        ++P;
        if (!List.empty())
            WaitForPictures();
        List.clear();
        if (PeekAfterSpace() == ']') {
            ++P;
            return;
        }
        for (;;) {
            if (PeekAfterSpace() == '{') {
                ++P;
                // In the list before it is read: a picture decoded apart may still go to it
                // while a failed read unwinds, until the document waits for its pictures.
                List.push_back(std::make_unique<E>());
                ReadInto(*List.back());
                MemberDone();
            } else {
                Mismatch(Key, "an array of objects");
                SkipValue();
            }
            const char16_t C = PeekAfterSpace();
            ++P;
            if (C == ']')
                return;
            if (C != ',')
                Fail();
        }
    }

    void ReadInto(TJsonImage& Image)
    {
        bool HasPicture = false;
        ReadMembers([&](std::u16string_view Key) {
            const TField<TJsonImage>* Field = FindField(KImageFields, Key);
            if (Field && Field->Kind == EFieldKind::Picture) {
                if (HasPicture)
                    WaitForPictures();
                HasPicture = true;
            }
            if (Field)
                ReadField(Image, *Field);
            else if (Key == u"ImageIndex") // the window's own index, which a file never holds
                SkipValue();
            else
                KeepMember(Image.ExtraMembers, Key);
        });
    }

    void ReadInto(TItem& Item)
    {
        FInFirstFinding = FFindings++ == 0;
        ReadMembers([&](std::u16string_view Key) {
            const TField<TItem>* Field = FindField(KItemFields, Key);
            if (!Field)
                KeepMember(Item.ExtraMembers, Key);
            else if (Field->Kind == EFieldKind::Array)
                ReadArray(Item.Images, Field->Key);
            else
                ReadField(Item, *Field);
        });
        FInFirstFinding = false;
    }

    void ReadInto(TJsonSummaryReport& Report)
    {
        ReadMembers([&](std::u16string_view Key) {
            const TField<TJsonSummaryReport>* Field = FindField(KReportFields, Key);
            if (!Field)
                KeepMember(Report.ExtraMembers, Key);
            else if (Field->Kind == EFieldKind::Array)
                ReadArray(Report.Summary, Field->Key);
            else
                ReadField(Report, *Field);
        });
    }
};

qsizetype ByteOrderMarkSize(QByteArrayView Bytes)
{
    return Bytes.startsWith(QByteArrayView(KByteOrderMark.data(), qsizetype(KByteOrderMark.size())))
               ? qsizetype(KByteOrderMark.size())
               : 0;
}

EJsonReadError InvalidUtf8(qint64 Offset)
{
    return EJsonReadError(
        QStringLiteral("The text is not valid UTF-8 (invalid byte at offset %1)").arg(Offset));
}

// A file's bytes read piece by piece into one buffer of the file's size, of which only the
// pieces not yet read through take memory: each piece is checked for UTF-8 as it comes, and the
// pieces behind the member being read are given back to the system.
class TFilePieces final : public TPieceSource
{
public:
    TFilePieces(qint64 Size, const TListPieceRead& Read, qint64 MaxText, qsizetype Piece,
                const TListPictureShow& Show)
        : FBuffer(NewLargeBuffer(qsizetype(Size))), FBase(FBuffer.data()), FRead(Read), FShow(Show),
          FMaxText(MaxText), FPiece(Piece), FReleased(FBase)
    {}

    // Where the text starts, past a byte-order mark.
    const char* Text()
    {
        while (FFilled < qsizetype(KByteOrderMark.size()) && Fill()) {
        }
        FText = FBase + ByteOrderMarkSize(QByteArrayView(FBase, FFilled));
        FValid = FText;
        return FText;
    }

    bool More(const char*& End) override
    {
        for (;;) {
            const bool Got = Fill();
            Validate(!Got);
            if (FValid > End) {
                End = FValid;
                return true;
            }
            if (!Got)
                return false;
        }
    }

    ~TFilePieces() override
    {
        WaitForPictures();
        if (FPool)
            FPool->waitForDone();
    }

    void Done(const char* Before, qint64 Picture) override
    {
        if ((Before - FText) - (Picture - FFailedText) > FMaxText)
            throw EJsonTooLarge();
        const std::lock_guard Lock(FMutex);
        DropDecoded();
        Release(FApart.empty() ? Before : std::min(Before, FApart.front().Begin));
    }

    // Long pictures are decoded on the other cores while the text is read on, so that reading a
    // list of photos takes about as long as reading its text.
    bool DecodeApart(const char* Begin, const char* End, TJsonImage& Image, bool First) override
    {
        if (End - Begin < KApartBytes)
            return false;
        if (!FPool) {
            FPool = std::make_unique<QThreadPool>();
            FPool->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
            // Without a store the pictures stay in memory, as a list of small ones does.
            FStore = TPictureStore::Create();
        }
        std::unique_lock Lock(FMutex);
        // The text of a picture waiting for its decoding stays in memory: this much at most.
        FDecoded.wait(Lock, [&] {
            DropDecoded();
            return FApartText < KMaxApartText;
        });
        TApart& Slot = FApart.emplace_back(TApart{Begin, End - Begin, false, First && FShow});
        FApartText += Slot.Size;
        Lock.unlock();
        FPool->start([this, &Slot, &Image] { Decode(Slot, Image); });
        return true;
    }

    void WaitForPictures() override
    {
        std::unique_lock Lock(FMutex);
        FDecoded.wait(Lock, [&] {
            DropDecoded();
            return FApart.empty() && FShowing == 0;
        });
    }

private:
    static constexpr qsizetype KApartBytes = qsizetype(256) << 10;
    static constexpr qint64 KMaxApartText = qint64(256) << 20;

    struct TApart
    {
        const char* Begin;
        qsizetype Size;
        bool Decoded;
        bool Show; // made ready to show too
    };

    void Decode(TApart& Slot, TJsonImage& Image)
    {
        const QByteArrayView Text(Slot.Begin, Slot.Size);
        std::optional<QByteArray> Bytes;
        QByteArray ToShow;
        try {
            Bytes = DecodeBase64Picture(Text);
            if (Bytes && Slot.Show)
                ToShow = *Bytes;
            Image.Image = Bytes ? TPictureBytes::Keep(std::move(*Bytes), FStore) : TPictureBytes();
            Image.ImageText = Bytes ? QByteArray() : Text.toByteArray();
        } catch (...) {
            // Out of memory: the picture stays empty, and its text counts as text.
            Bytes.reset();
            ToShow.clear();
        }
        if (!Bytes)
            FFailedText += Slot.Size;
        {
            // The slot may go as soon as it is marked: its text is no longer needed.
            const std::lock_guard Lock(FMutex);
            Slot.Decoded = true;
            FShowing += !ToShow.isEmpty();
            FDecoded.notify_all();
        }
        if (ToShow.isEmpty())
            return;
        QImage Shown = ShownPicture(ToShow);
        const std::lock_guard Lock(FMutex);
        Image.Shown = std::move(Shown);
        --FShowing;
        FDecoded.notify_all();
    }

    // A picture that cannot be shown now is decoded again by the window, which says why.
    QImage ShownPicture(const QByteArray& File) const
    {
        try {
            return FShow(File);
        } catch (...) {
            return QImage();
        }
    }

    // Forgets the decoded pictures at the front, whose text is no longer needed. FMutex is held.
    void DropDecoded()
    {
        while (!FApart.empty() && FApart.front().Decoded) {
            FApartText -= FApart.front().Size;
            FApart.pop_front();
        }
    }

    bool Fill()
    {
        const qsizetype Room = std::min<qsizetype>(FPiece, FBuffer.size() - FFilled);
        if (Room <= 0)
            return false;
        const qsizetype Count = FRead(FBase + FFilled, Room);
        FFilled += std::max<qsizetype>(Count, 0);
        return Count > 0;
    }

    // Checks what came in, up to the last character it holds whole unless All.
    void Validate(bool All)
    {
        const auto* Bytes = reinterpret_cast<const unsigned char*>(FBase);
        qsizetype Limit = FFilled;
        if (!All) {
            for (qsizetype I = FFilled - 1; I >= std::max<qsizetype>(FValid - FBase, FFilled - 3); --I) {
                if (Bytes[I] < 0xC0)
                    continue;
                const int Length = Bytes[I] >= 0xF0 ? 4 : Bytes[I] >= 0xE0 ? 3 : 2;
                if (I + Length > FFilled)
                    Limit = I;
                break;
            }
        }
        const qsizetype From = FValid - FBase;
        const qsizetype Bad = FindInvalidUtf8(Bytes + From, Limit - From);
        if (Bad >= 0)
            throw InvalidUtf8(From + Bad);
        FValid = FBase + Limit;
    }

    void Release([[maybe_unused]] const char* Before)
    {
#if defined(Q_OS_LINUX)
        // Whole large pages, a few dozen megabytes at a time, to keep the calls few.
        constexpr quintptr KPage = quintptr(2) << 20;
        constexpr quintptr KAtOnce = quintptr(32) << 20;
        const quintptr From = std::max((quintptr(FBase) + KPage - 1) & ~(KPage - 1), quintptr(FReleased));
        const quintptr To = quintptr(Before) & ~(KPage - 1);
        if (To < From + KAtOnce)
            return;
        madvise(reinterpret_cast<void*>(From), size_t(To - From), MADV_DONTNEED);
        FReleased = reinterpret_cast<const char*>(To);
#endif
    }

    QByteArray FBuffer;
    char* const FBase;
    const TListPieceRead& FRead;
    const TListPictureShow& FShow;
    const qint64 FMaxText;
    const qsizetype FPiece;
    qsizetype FFilled = 0;
    const char* FText = nullptr;
    const char* FValid = nullptr; // checked for UTF-8 up to here
    const char* FReleased;
    std::unique_ptr<QThreadPool> FPool;
    std::shared_ptr<TPictureStore> FStore; // the long pictures' bytes
    std::mutex FMutex;
    std::condition_variable FDecoded;
    std::deque<TApart> FApart; // in the order of the text
    qint64 FApartText = 0;
    int FShowing = 0;                   // pictures being made ready to show after their slot went
    std::atomic<qint64> FFailedText{0}; // of pictures that are not base64
};

// Reads the UTF-8 text from Offset on.
std::unique_ptr<TJsonSummaryReport> ReadUtf8(QByteArrayView Bytes, qsizetype Offset)
{
    const QByteArrayView Text = Bytes.sliced(Offset);
    const qsizetype Bad = FindInvalidUtf8(reinterpret_cast<const unsigned char*>(Text.data()), Text.size());
    if (Bad >= 0)
        throw InvalidUtf8(Bad + Offset);
    TListReader<char> Reader(Text.data(), Text.data() + Text.size());
    return Reader.Read();
}

} // namespace

std::unique_ptr<TJsonSummaryReport> ReadSummaryReport(QStringView Text)
{
    const char16_t* Begin = Text.utf16();
    return TListReader<char16_t>(Begin, Begin + Text.size()).Read();
}

std::unique_ptr<TJsonSummaryReport> ReadSummaryReportUtf8(QByteArrayView Utf8)
{
    return ReadUtf8(Utf8, 0);
}

std::unique_ptr<TJsonSummaryReport> ReadSummaryReportFileBytes(QByteArrayView Bytes)
{
    return ReadUtf8(Bytes, ByteOrderMarkSize(Bytes));
}

EJsonTooLarge::EJsonTooLarge() : std::runtime_error("too large") {}

std::unique_ptr<TJsonSummaryReport> ReadSummaryReportFilePieces(qint64 Size, const TListPieceRead& Read,
                                                                qint64 MaxText, qsizetype Piece,
                                                                const TListPictureShow& Show)
{
    TFilePieces Pieces(Size, Read, MaxText, std::max<qsizetype>(Piece, 1), Show);
    const char* const Text = Pieces.Text();
    TListReader<char> Reader(Text, Text);
    Reader.ReadInPieces(Pieces);
    return Reader.Read();
}
