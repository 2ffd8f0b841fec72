/*
 * Parses field instructions held as plain strings. RDTrimFieldCode and RDGetFieldCommandValueEx
 * find the first argument after the keyword, and the recognisers build on them.
 * RDSplitHyperlinkCode cuts the target out and scans what is left for \l and \o switches with
 * ReadSwitchArgument. The SEQ and PAGE recognisers pick a \* format from fixed word tables with
 * FindFormat. No state is shared, and each recogniser writes its output only when it returns true.
 */
#include "rtf/read/parser/RDRTFFieldCodes.h"

#include <cmath>
#include <limits>

namespace {

// Any code unit up to 32 counts as blank, so tabs and line breaks trim and split like spaces.
bool IsBlank(QChar C)
{
    return C.unicode() <= 32;
}

// Removes the backslash of each escaped backslash or quote, scanning from the
// end so that an escaping backslash is never taken as escaped itself.
void UnescapeTarget(QString& T)
{
    for (qsizetype I = T.size() - 1; I > 0; --I)
        if ((T.at(I) == u'\\' || T.at(I) == u'"') && T.at(I - 1) == u'\\') {
            T.remove(I - 1, 1);
            --I;
        }
}

// Reads a switch argument at I (quoted or up to the next space).
QString ReadSwitchArgument(const QString& E, qsizetype& I)
{
    QString Arg;
    const qsizetype N = E.size();
    const bool Quoted = I < N && E.at(I) == u'"';
    if (Quoted)
        ++I;
    while (I < N) {
        const QChar C = E.at(I);
        if (C == u'\\' && I + 1 < N && (E.at(I + 1) == u'\\' || E.at(I + 1) == u'"')) {
            Arg += E.at(I + 1);
            I += 2;
            continue;
        }
        if (Quoted ? C == u'"' : C == u' ') {
            ++I;
            break;
        }
        Arg += C;
        ++I;
    }
    return Arg;
}

} // namespace

QString RDTrimFieldCode(const QString& Code)
{
    qsizetype Start = 0;
    qsizetype End = Code.size();
    while (Start < End && IsBlank(Code.at(Start)))
        ++Start;
    while (End > Start && IsBlank(Code.at(End - 1)))
        --End;
    return Code.mid(Start, End - Start);
}

QString RDGetFieldCommandValueEx(const QString& S, int& StartIndex, int& Len, bool IgnorePrefixes)
{
    StartIndex = 0;
    Len = 0;
    const qsizetype N = S.size();
    qsizetype Start = -1;
    // Scanning starts at 1 and the argument is the first word that begins after a blank, so the
    // keyword itself is never taken and a backslash never starts an argument.
    for (qsizetype I = 1; I < N; ++I) {
        const QChar C = S.at(I);
        // A backslash before the argument that escapes neither a backslash nor a quote is a
        // switch; without IgnorePrefixes it ends the search, so HYPERLINK \l "bm" has no target.
        if (C == u'\\' && !IgnorePrefixes) {
            const QChar Next = I + 1 < N ? S.at(I + 1) : QChar();
            if (Next != u'\\' && Next != u'"')
                return {};
        }
        if (!IsBlank(C) && C != u'\\' && IsBlank(S.at(I - 1))) {
            Start = I;
            break;
        }
    }
    if (Start < 0)
        return {};
    qsizetype End = N;
    if (S.at(Start) == u'"') {
        // A quoted value ends at a blank right after an unescaped closing quote.
        for (qsizetype J = Start + 2; J < N; ++J)
            if (IsBlank(S.at(J)) && S.at(J - 1) == u'"' && S.at(J - 2) != u'\\') {
                End = J;
                break;
            }
    } else {
        for (qsizetype J = Start + 1; J < N; ++J)
            if (IsBlank(S.at(J))) {
                End = J;
                break;
            }
    }
    // StartIndex is 1-based so that 0 can mean no argument, and Len counts the quotes: for
    // HYPERLINK "x", StartIndex is 11, Len is 3 and the value is x.
    StartIndex = static_cast<int>(Start + 1);
    Len = static_cast<int>(End - Start);
    QString Value = S.mid(Start, End - Start);
    if (Value.size() >= 2 && Value.at(0) == u'"')
        Value = Value.mid(1, Value.size() - 2);
    return Value;
}

QString RDGetFieldCommandValue(const QString& S)
{
    int Start = 0, Len = 0;
    return RDGetFieldCommandValueEx(S, Start, Len, true);
}

bool RDIsHyperlinkField(const QString& Code)
{
    return Code.startsWith(QLatin1String("HYPERLINK")) || Code.startsWith(QLatin1String("REF")) ||
           Code.startsWith(QLatin1String("PAGEREF"));
}

bool RDIsMergeField(const QString& Code)
{
    return Code.startsWith(QLatin1String("MERGEFIELD"));
}

TRDHyperlinkCode RDSplitHyperlinkCode(const QString& Code)
{
    TRDHyperlinkCode R;
    int Start = 0, Len = 0;
    R.Target = RDGetFieldCommandValueEx(Code, Start, Len, false);
    QString Rest = Code;
    // The target is cut from a copy at Start - 1, and mid(9) then drops HYPERLINK, so Extras holds
    // only the switches.
    if (Start > 0)
        Rest.remove(Start - 1, Len);
    R.Extras = RDTrimFieldCode(Rest.mid(9));
    UnescapeTarget(R.Target);
    QString Location;
    const QString& E = R.Extras;
    const qsizetype N = E.size();
    bool InQuotes = false;
    qsizetype I = 0;
    while (I < N) {
        const QChar C = E.at(I);
        if (C == u'"')
            InQuotes = !InQuotes;
        if (InQuotes || C != u'\\' || I + 1 >= N) {
            ++I;
            continue;
        }
        const QChar Letter = E.at(I + 1);
        // Only \l and \o followed by a space take an argument, which is appended to any earlier
        // one; any other backslash outside quotes sets OtherSwitches.
        if ((Letter == u'l' || Letter == u'o') && I + 2 < N && E.at(I + 2) == u' ') {
            I += 3;
            const QString Arg = ReadSwitchArgument(E, I);
            (Letter == u'o' ? R.Hint : Location) += Arg;
        } else {
            R.OtherSwitches = true;
            ++I;
        }
    }
    // HYPERLINK "a.htm" \l "top" gives the target a.htm#top; a location that already starts with #
    // does not get a second one.
    if (!Location.isEmpty()) {
        if (!Location.startsWith(u'#'))
            Location.prepend(u'#');
        R.Target += Location;
    }
    return R;
}

bool RDIsPlainHyperlinkCode(const QString& Code)
{
    QString C = RDTrimFieldCode(Code);
    if (!C.startsWith(QLatin1String("HYPERLINK")))
        return false;
    const TRDHyperlinkCode H = RDSplitHyperlinkCode(C);
    return !H.OtherSwitches && H.Hint.isEmpty();
}

namespace {

// The text from From up to the next blank (or the end).
QString WordAt(const QString& S, qsizetype From)
{
    qsizetype End = From;
    while (End < S.size() && S.at(End) != u' ')
        ++End;
    return From < S.size() ? S.mid(From, End - From) : QString();
}

// The first of Words found right after "\* ", then right after "\*".
template <class T, size_t N>
bool FindFormat(const QString& Code, const char* const (&Words)[N], const T (&Values)[N], T& Format)
{
    // All words are tried with "\* " before any is tried with "\*", and the first word in array
    // order wins; contains() is case-sensitive, and Format is left as it was when nothing matches.
    for (const char* Prefix : {"\\* ", "\\*"})
        for (size_t I = 0; I < N; ++I)
            if (Code.contains(QLatin1String(Prefix) + QLatin1String(Words[I]))) {
                Format = Values[I];
                return true;
            }
    return false;
}

} // namespace

bool RDProcessSymbolField(const QString& Code, TRDSymbolField& Symbol)
{
    if (!Code.toUpper().startsWith(QLatin1String("SYMBOL")))
        return false;
    const QString Rest = RDTrimFieldCode(Code.mid(7));
    const qsizetype Blank = Rest.indexOf(u' ');
    // The number must be followed by a space, so a code that ends right after the number is
    // rejected.
    if (Blank < 0)
        return false;
    const QString Number = Rest.left(Blank);
    bool Ok = false;
    const uint Value = Number.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
                           ? Number.mid(2).toUInt(&Ok, 16)
                           : Number.toUInt(&Ok, 10);
    if (!Ok)
        return false;
    TRDSymbolField R;
    R.CharCode = Value;
    if (const qsizetype F = Rest.indexOf(QLatin1String("\\f")); F >= 0) {
        // F + 3 skips \f and one blank; a quoted font name without its closing quote rejects the
        // whole field.
        const qsizetype From = F + 3;
        if (From < Rest.size() && Rest.at(From) == u'"') {
            const qsizetype Close = Rest.indexOf(u'"', From + 1);
            if (Close < 0)
                return false;
            R.FontName = Rest.mid(From + 1, Close - From - 1);
        } else {
            R.FontName = WordAt(Rest, From);
        }
    }
    R.IsUnicode = Rest.contains(QLatin1String("\\u"));
    if (const qsizetype Sz = Rest.indexOf(QLatin1String("\\s")); Sz >= 0) {
        const double Points = WordAt(Rest, Sz + 3).toDouble(&Ok);
        // The size is doubled and rounded to half-points, so \s 9.3 gives 19; zero, negative or
        // huge sizes leave -1.
        if (Ok && Points > 0 && Points < 1e6)
            R.SizeDouble = static_cast<int32_t>(std::lround(Points * 2));
    }
    Symbol = R;
    return true;
}

bool RDProcessSeqField(const QString& Code, TRDSeqField& Seq)
{
    if (!Code.toUpper().startsWith(QLatin1String("SEQ")))
        return false;
    TRDSeqField R;
    int Start = 0, Len = 0;
    R.Name = RDGetFieldCommandValueEx(Code, Start, Len, true);
    QString Rest = Code;
    // The name is cut out before the keyword so that Start still matches the unchanged code;
    // remove(0, 3) then drops SEQ.
    if (Start > 0)
        Rest.remove(Start - 1, Len);
    Rest.remove(0, 3);
    static constexpr const char* KWords[] = {"alphabetic", "ALPHABETIC", "roman", "ROMAN"};
    static constexpr TRDRTFSeqType KValues[] = {rtf_seqLowerAlpha, rtf_seqUpperAlpha, rtf_seqLowerRoman,
                                                rtf_seqUpperRoman};
    FindFormat(Rest, KWords, KValues, R.Format);
    if (const qsizetype Reset = Rest.indexOf(QLatin1String("\\r ")); Reset >= 0) {
        qsizetype End = Reset + 3;
        // Only ASCII digits right after "\r " are read: \r 5 gives Reset true and StartFrom 5,
        // while \r x gives Reset false and StartFrom 0.
        while (End < Rest.size() && Rest.at(End).isDigit() && Rest.at(End).unicode() < 128)
            ++End;
        bool Ok = false;
        const int Value = Rest.mid(Reset + 3, End - Reset - 3).toInt(&Ok);
        // Digits past the largest number restart from the largest number.
        R.Reset = End > Reset + 3;
        R.StartFrom = Ok ? Value : R.Reset ? std::numeric_limits<int32_t>::max() : 0;
    }
    Seq = R;
    return true;
}

bool RDProcessPageField(const QString& Code, bool& IsPage, TRDRTFPageNumberType& Format)
{
    const QString Upper = Code.toUpper();
    // PAGEREF also starts with PAGE, so it is turned away first.
    if (Upper.startsWith(QLatin1String("PAGEREF")))
        return false;
    QString Rest;
    if (Upper.startsWith(QLatin1String("PAGE"))) {
        IsPage = true;
        Rest = Code.mid(4);
    } else if (Upper.startsWith(QLatin1String("NUMPAGES"))) {
        IsPage = false;
        Rest = Code.mid(8);
    } else {
        return false;
    }
    // From "ROMAN" back to "Arabic", so that "ArabicDash" wins over "Arabic".
    static constexpr const char* KWords[] = {"ROMAN",      "roman",      "ALPHABETIC",
                                             "alphabetic", "ArabicDash", "Arabic"};
    static constexpr TRDRTFPageNumberType KValues[] = {rtf_pntUpperRoman,  rtf_pntLowerRoman,
                                                       rtf_pntUpperAlpha,  rtf_pntLowerAlpha,
                                                       rtf_pntDecimalDash, rtf_pntDecimal};
    Format = rtf_pntDefault;
    FindFormat(Rest, KWords, KValues, Format);
    return true;
}

bool RDProcessDocPropertyField(const QString& Code)
{
    if (!Code.toUpper().startsWith(QLatin1String("DOCPROPERTY")))
        return false;
    int Start = 0, Len = 0;
    // True only when the argument, with its quotes removed, is exactly Pages (case-sensitive).
    return RDGetFieldCommandValueEx(Code, Start, Len, true) == QLatin1String("Pages");
}
