#include "platform/richdoc/model/RDCodePages.h"

#include "platform/richdoc/model/RDMacCodePages.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <array>
#include <memory>
#include <unordered_map>

namespace {

struct TCodePageName
{
    TRDCodePage CodePage;
    const char* IcuName;
};

// ICU's canonical names, so that no alias lookup is ambiguous.
constexpr TCodePageName KCodePageNames[] = {
    {437, "ibm-437_P100-1995"},
    {850, "ibm-850_P100-1995"},
    {852, "ibm-852_P100-1995"},
    {866, "ibm-866_P100-1995"},
    {874, "windows-874-2000"},
    {932, "ibm-943_P15A-2003"},
    {936, "windows-936-2000"},
    {949, "windows-949-2000"},
    {950, "windows-950-2000"},
    {1250, "ibm-5346_P100-1998"},
    {1251, "ibm-5347_P100-1998"},
    {1253, "ibm-5349_P100-1998"},
    {1254, "ibm-5350_P100-1998"},
    {1255, "ibm-9447_P100-2002"},
    {1256, "ibm-9448_X100-2005"},
    {1257, "ibm-9449_P100-2002"},
    {1258, "ibm-5354_P100-1998"},
    {10000, "macos-0_2-10.2"},
    // Mac Japanese, Chinese and Korean are Shift-JIS, Big5, EUC-KR and GB 2312 but for a few
    // single bytes (KMacCjkSingles); ICU has no tables of their own.
    {10001, "ibm-943_P15A-2003"},
    {10002, "windows-950-2000"},
    {10003, "windows-949-2000"},
    {10006, "macos-6_2-10.4"},
    {10007, "macos-7_3-10.2"},
    {10008, "windows-936-2000"},
    {10029, "macos-29-10.2"},
    {10081, "macos-35-10.2"},
    {65001, "UTF-8"},
};

// Windows-1252 is by far the most common code page of RTF text, so it is
// converted by table. Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D are undefined in
// it; like Windows we pass them through as the C1 controls of the same value,
// which keeps them round-tripping.
constexpr std::array<char16_t, 32> KCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString Cp1252ToUnicode(const TRDAnsiString& Text)
{
    QString Result(Text.size(), Qt::Uninitialized);
    QChar* Out = Result.data();
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const auto B = static_cast<unsigned char>(Text[I]);
        Out[I] = (B >= 0x80 && B < 0xA0) ? QChar(KCp1252High[B - 0x80]) : QChar(B);
    }
    return Result;
}

char UnicodeToCp1252Byte(char16_t C)
{
    if (C < 0x80 || (C >= 0xA0 && C <= 0xFF))
        return static_cast<char>(C);
    for (std::size_t I = 0; I < KCp1252High.size(); ++I)
        if (KCp1252High[I] == C)
            return static_cast<char>(0x80 + I);
    return '?';
}

TRDAnsiString UnicodeToCp1252(const QString& Text)
{
    TRDAnsiString Result;
    Result.reserve(Text.size());
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const char16_t C = Text[I].unicode();
        // A surrogate pair is one character, so it gives one "?".
        if (QChar::isHighSurrogate(C) && I + 1 < Text.size() && QChar::isLowSurrogate(Text[I + 1].unicode()))
            ++I;
        Result.append(UnicodeToCp1252Byte(C));
    }
    return Result;
}

void ToUQuestionMark(const void*, UConverterToUnicodeArgs* Args, const char*, int32_t,
                     UConverterCallbackReason Reason, UErrorCode* Err)
{
    if (Reason > UCNV_IRREGULAR)
        return; // reset, close, clone
    *Err = U_ZERO_ERROR;
    const UChar Q = u'?';
    ucnv_cbToUWriteUChars(Args, &Q, 1, 0, Err);
}

void FromUQuestionMark(const void*, UConverterFromUnicodeArgs* Args, const UChar*, int32_t, UChar32,
                       UConverterCallbackReason Reason, UErrorCode* Err)
{
    if (Reason > UCNV_IRREGULAR)
        return;
    *Err = U_ZERO_ERROR;
    ucnv_cbFromUWriteBytes(Args, "?", 1, 0, Err);
}

struct TConverterCloser
{
    void operator()(UConverter* C) const { ucnv_close(C); }
};
using TConverterPtr = std::unique_ptr<UConverter, TConverterCloser>;

const char* IcuNameOf(TRDCodePage CodePage)
{
    for (const auto& N : KCodePageNames)
        if (N.CodePage == CodePage)
            return N.IcuName;
    return nullptr;
}

TConverterPtr OpenConverter(TRDCodePage CodePage)
{
    const char* Name = IcuNameOf(CodePage);
    if (!Name)
        return nullptr;
    UErrorCode Err = U_ZERO_ERROR;
    TConverterPtr C(ucnv_open(Name, &Err));
    if (U_FAILURE(Err))
        return nullptr;
    ucnv_setToUCallBack(C.get(), ToUQuestionMark, nullptr, nullptr, nullptr, &Err);
    ucnv_setFromUCallBack(C.get(), FromUQuestionMark, nullptr, nullptr, nullptr, &Err);
    if (U_FAILURE(Err))
        return nullptr;
    return C;
}

// ICU converters keep state, so each thread gets its own, opened once.
UConverter* ConverterFor(TRDCodePage CodePage)
{
    thread_local std::unordered_map<TRDCodePage, TConverterPtr> Cache;
    auto It = Cache.find(CodePage);
    if (It == Cache.end())
        It = Cache.emplace(CodePage, OpenConverter(CodePage)).first;
    return It->second.get();
}

QString IcuRunToUnicode(UConverter* C, const TRDAnsiString& Text)
{
    QString Result(Text.size() * 2 + 2, Qt::Uninitialized);
    UErrorCode Err = U_ZERO_ERROR;
    const int32_t N =
        ucnv_toUChars(C, reinterpret_cast<UChar*>(Result.data()), static_cast<int32_t>(Result.size()),
                      Text.constData(), static_cast<int32_t>(Text.size()), &Err);
    if (U_FAILURE(Err))
        return QString(Text.size(), u'?');
    Result.truncate(N);
    return Result;
}

TRDAnsiString IcuRunFromUnicode(UConverter* C, const QString& Text)
{
    TRDAnsiString Result(Text.size() * ucnv_getMaxCharSize(C) + 8, Qt::Uninitialized);
    UErrorCode Err = U_ZERO_ERROR;
    const int32_t N = ucnv_fromUChars(C, Result.data(), static_cast<int32_t>(Result.size()),
                                      reinterpret_cast<const UChar*>(Text.constData()),
                                      static_cast<int32_t>(Text.size()), &Err);
    if (U_FAILURE(Err))
        return TRDAnsiString(Text.size(), '?');
    Result.truncate(N);
    return Result;
}

// The control codes below 0x20 and 0x7F. ICU's tables for some Windows code pages swap
// 0x1A, 0x1C and 0x7F as IBM's code pages do; Windows keeps every one of them as it is. They
// are never part of a double-byte character, so a text can be cut at them.
bool IsControlCode(char16_t C)
{
    return C < 0x20 || C == 0x7F;
}

QString IcuToUnicode(UConverter* C, const TRDAnsiString& Text)
{
    QString Result;
    qsizetype Start = 0;
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const auto Byte = static_cast<unsigned char>(Text[I]);
        if (!IsControlCode(Byte))
            continue;
        if (I > Start)
            Result += IcuRunToUnicode(C, Text.mid(Start, I - Start));
        Result += QChar(Byte);
        Start = I + 1;
    }
    if (Start == 0)
        return IcuRunToUnicode(C, Text);
    if (Start < Text.size())
        Result += IcuRunToUnicode(C, Text.mid(Start));
    return Result;
}

TRDAnsiString IcuFromUnicode(UConverter* C, const QString& Text)
{
    TRDAnsiString Result;
    qsizetype Start = 0;
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const char16_t Unit = Text[I].unicode();
        if (!IsControlCode(Unit))
            continue;
        if (I > Start)
            Result += IcuRunFromUnicode(C, Text.mid(Start, I - Start));
        Result += static_cast<char>(Unit);
        Start = I + 1;
    }
    if (Start == 0)
        return IcuRunFromUnicode(C, Text);
    if (Start < Text.size())
        Result += IcuRunFromUnicode(C, Text.mid(Start));
    return Result;
}

// The single bytes in which the Mac's Japanese, Chinese and Korean code pages differ from the
// Windows ones they are read by (from Apple's tables, without its transcoding hints). Bytes that
// Apple gives only a private character read as "?", so that they never join the next byte.
struct TMacCjkSingle
{
    TRDCodePage CodePage;
    uint8_t Byte;
    char16_t Char;
};

constexpr TMacCjkSingle KMacCjkSingles[] = {
    {10001, 0x80, u'\\'},  {10001, 0xA0, 0x00A0}, {10001, 0xFD, 0x00A9}, {10001, 0xFE, 0x2122},
    {10001, 0xFF, 0x2026}, {10002, 0x80, u'\\'},  {10002, 0x81, u'?'},   {10002, 0x82, u'?'},
    {10002, 0xA0, 0x00A0}, {10002, 0xFD, 0x00A9}, {10002, 0xFE, 0x2122}, {10002, 0xFF, 0x2026},
    {10003, 0x80, 0x00A0}, {10003, 0x81, 0x20A9}, {10003, 0x82, 0x2013}, {10003, 0x83, 0x00A9},
    {10003, 0x84, 0xFF3F}, {10003, 0xFF, 0x2026}, {10008, 0x80, 0x00FC}, {10008, 0x81, u'?'},
    {10008, 0x82, u'?'},   {10008, 0xA0, 0x00A0}, {10008, 0xFD, 0x00A9}, {10008, 0xFE, 0x2122},
    {10008, 0xFF, 0x2026},
};

// Each Mac page with the Windows page it is read by, and the least byte that ends a pair in it:
// Mac Korean and Simplified Chinese pair only bytes from 0xA1, where Windows pairs lower ones too.
struct TMacCjkPage
{
    TRDCodePage CodePage;
    TRDCodePage WindowsPage;
    uint8_t LeastTrail;
};

constexpr TMacCjkPage KMacCjkPages[] = {
    {10001, 932, 0x40},
    {10002, 950, 0x40},
    {10003, 949, 0xA1},
    {10008, 936, 0xA1},
};

const TMacCjkPage* MacCjkPageOf(TRDCodePage CodePage)
{
    for (const auto& P : KMacCjkPages)
        if (P.CodePage == CodePage)
            return &P;
    return nullptr;
}

bool IsMacCjk(TRDCodePage CodePage)
{
    return MacCjkPageOf(CodePage) != nullptr;
}

const TMacCjkSingle* MacCjkSingleOf(TRDCodePage CodePage, uint8_t Byte)
{
    for (const auto& S : KMacCjkSingles)
        if (S.CodePage == CodePage && S.Byte == Byte)
            return &S;
    return nullptr;
}

// Characters outside ASCII that stand for one of the Mac's own single bytes.
const TMacCjkSingle* MacCjkSingleFor(TRDCodePage CodePage, char16_t C)
{
    if (C < 0x80)
        return nullptr;
    for (const auto& S : KMacCjkSingles)
        if (S.CodePage == CodePage && S.Char == C)
            return &S;
    return nullptr;
}

// Pairs go to ICU whole; a Mac single byte between them is read by the table above. A byte that
// the Mac leaves undefined, though the Windows page starts a pair with it, and a Mac lead byte
// before a byte that cannot end a pair read as "?", and the byte after them as itself.
QString MacCjkToUnicode(TRDCodePage CodePage, UConverter* C, const TRDAnsiString& Text)
{
    const TMacCjkPage& Page = *MacCjkPageOf(CodePage);
    QString Result;
    qsizetype Start = 0;
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const auto Byte = static_cast<uint8_t>(Text[I]);
        char16_t Char = u'?';
        if (RDIsLeadByte(CodePage, Byte)) {
            if (I + 1 == Text.size() || static_cast<uint8_t>(Text[I + 1]) >= Page.LeastTrail) {
                ++I;
                continue;
            }
        } else if (const TMacCjkSingle* Single = MacCjkSingleOf(CodePage, Byte)) {
            Char = Single->Char;
        } else if (!RDIsLeadByte(Page.WindowsPage, Byte)) {
            continue;
        }
        if (I > Start)
            Result += IcuToUnicode(C, Text.mid(Start, I - Start));
        Result += QChar(Char);
        Start = I + 1;
    }
    if (Start < Text.size())
        Result += IcuToUnicode(C, Text.mid(Start));
    return Result;
}

TRDAnsiString MacCjkFromUnicode(TRDCodePage CodePage, UConverter* C, const QString& Text)
{
    TRDAnsiString Result;
    qsizetype Start = 0;
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const TMacCjkSingle* Single = MacCjkSingleFor(CodePage, Text[I].unicode());
        if (!Single || Single->Char == u'?')
            continue;
        if (I > Start)
            Result += IcuFromUnicode(C, Text.mid(Start, I - Start));
        Result += static_cast<char>(Single->Byte);
        Start = I + 1;
    }
    if (Start < Text.size())
        Result += IcuFromUnicode(C, Text.mid(Start));
    return Result;
}

} // namespace

TRDCodePage RDResolveCodePage(TRDCodePage CodePage)
{
    switch (CodePage) {
        case CP_ACP:
            return 1252;
        case CP_OEMCP:
            return 437;
        case CP_MACCP:
            return 10000;
        default:
            return CodePage;
    }
}

bool RDIsCodePageSupported(TRDCodePage CodePage)
{
    const TRDCodePage Cp = RDResolveCodePage(CodePage);
    return Cp == 1252 || RDFindMacCodePage(Cp) || ConverterFor(Cp) != nullptr;
}

QString RDAnsiToUnicode(TRDCodePage CodePage, const TRDAnsiString& Text)
{
    if (Text.isEmpty())
        return QString();
    const TRDCodePage Cp = RDResolveCodePage(CodePage);
    if (const TRDMacCodePage* Mac = RDFindMacCodePage(Cp))
        return RDMacToUnicode(*Mac, Text);
    if (Cp != 1252)
        if (UConverter* C = ConverterFor(Cp))
            return IsMacCjk(Cp) ? MacCjkToUnicode(Cp, C, Text) : IcuToUnicode(C, Text);
    return Cp1252ToUnicode(Text);
}

TRDAnsiString RDUnicodeToAnsi(TRDCodePage CodePage, const QString& Text)
{
    if (Text.isEmpty())
        return TRDAnsiString();
    const TRDCodePage Cp = RDResolveCodePage(CodePage);
    if (const TRDMacCodePage* Mac = RDFindMacCodePage(Cp))
        return RDMacFromUnicode(*Mac, Text);
    if (Cp != 1252)
        if (UConverter* C = ConverterFor(Cp))
            return IsMacCjk(Cp) ? MacCjkFromUnicode(Cp, C, Text) : IcuFromUnicode(C, Text);
    return UnicodeToCp1252(Text);
}

namespace {

struct TLeadByteRange
{
    TRDCodePage CodePage;
    uint8_t First;
    uint8_t Last;
};

constexpr TLeadByteRange KLeadByteRanges[] = {
    {932, 0x81, 0x9F},   {932, 0xE0, 0xFC},  {10001, 0x81, 0x9F}, {10001, 0xE0, 0xFC}, {936, 0x81, 0xFE},
    {10008, 0xA1, 0xFC}, {949, 0x81, 0xFE},  {10003, 0xA1, 0xFE}, {950, 0x81, 0xFE},   {10002, 0xA1, 0xFC},
    {1361, 0x84, 0xD3},  {1361, 0xD8, 0xDE}, {1361, 0xE0, 0xF9},
};

} // namespace

bool RDIsDoubleByteCodePage(TRDCodePage CodePage)
{
    for (const auto& R : KLeadByteRanges)
        if (R.CodePage == CodePage)
            return true;
    return false;
}

bool RDIsLeadByte(TRDCodePage CodePage, uint8_t Byte)
{
    for (const auto& R : KLeadByteRanges)
        if (R.CodePage == CodePage && Byte >= R.First && Byte <= R.Last)
            return true;
    return false;
}

namespace {

struct TCharsetRow
{
    TRDFontCharset Charset;
    TRDCodePage CodePage;
    int Language;
};

// Code pages follow the RTF reader's table; languages the RTF writer's. The Mac character sets
// (77 to 89) take the language of their Windows twins.
constexpr TCharsetRow KCharsetTable[] = {
    {0, 1252, 0},      {1, 0, 0},         {77, 2, 1024},     {78, 10001, 1041}, {79, 10003, 1042},
    {80, 10008, 2052}, {81, 10002, 1028}, {82, 1361, 2066},  {83, 10005, 1037}, {84, 10004, 0},
    {85, 10006, 1032}, {86, 10081, 1055}, {87, 10021, 1054}, {88, 10029, 0},    {89, 10007, 1049},
    {128, 932, 1041},  {129, 949, 1042},  {130, 1361, 2066}, {134, 936, 2052},  {136, 950, 1028},
    {161, 1253, 1032}, {162, 1254, 1055}, {163, 1258, 1066}, {177, 1255, 1037}, {178, 1256, 0},
    {186, 1257, 0},    {204, 1251, 1049}, {222, 874, 1054},  {238, 1250, 0},    {254, 1252, 1024},
    {255, 1, 1024},
};

const TCharsetRow* FindCharset(TRDFontCharset Charset)
{
    for (const auto& R : KCharsetTable)
        if (R.Charset == Charset)
            return &R;
    return nullptr;
}

} // namespace

TRDCodePage RDCharsetToCodePage(TRDFontCharset Charset)
{
    const TCharsetRow* R = FindCharset(Charset);
    return R ? R->CodePage : 0;
}

int RDCharsetToLanguage(TRDFontCharset Charset)
{
    const TCharsetRow* R = FindCharset(Charset);
    return R ? R->Language : 1024;
}
