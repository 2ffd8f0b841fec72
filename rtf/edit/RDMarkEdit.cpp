#include "rtf/edit/RDMarkEdit.h"

#include <algorithm>
#include <cstring>

qsizetype TRDMarkEdit::MapStart(qsizetype Position) const
{
    qsizetype To = Position;
    for (const TRDTextShift& Shift : Shifts) {
        if (Shift.At > Position)
            break;
        To += Shift.By;
    }
    return To;
}

qsizetype TRDMarkEdit::MapEnd(qsizetype Position) const
{
    qsizetype To = Position;
    for (const TRDTextShift& Shift : Shifts) {
        if (Shift.At >= Position)
            break;
        To += Shift.By;
    }
    return To;
}

namespace {

constexpr uint32_t KOpaque = 0xFF000000u;

bool IsLetter(QChar Q)
{
    const char16_t C = Q.unicode();
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
}

bool IsDigit(QChar Q)
{
    const char16_t C = Q.unicode();
    return C >= '0' && C <= '9';
}

// A control word at I (a backslash and a letter): its name, its parameter and where it ends,
// its delimiting space included.
struct TWord
{
    QStringView Name;
    std::optional<long long> Param;
    qsizetype End = 0;
};

TWord ReadWord(QStringView T, qsizetype I)
{
    TWord Word;
    qsizetype J = I + 1;
    while (J < T.size() && IsLetter(T[J]))
        ++J;
    Word.Name = T.mid(I + 1, J - I - 1);
    const qsizetype Digits = J;
    if (J < T.size() && T[J] == '-')
        ++J;
    long long Value = 0;
    bool Any = false;
    while (J < T.size() && IsDigit(T[J])) {
        if (Value < 1'000'000'000'000LL)
            Value = Value * 10 + (T[J].unicode() - '0');
        Any = true;
        ++J;
    }
    if (Any)
        Word.Param = T[Digits] == '-' ? -Value : Value;
    else
        J = Digits;
    if (J < T.size() && T[J] == ' ')
        ++J;
    Word.End = J;
    return Word;
}

// Past the group that opens at I ('{'); the text's end when it does not close.
qsizetype SkipGroup(QStringView T, qsizetype I)
{
    int Depth = 0;
    while (I < T.size()) {
        const char16_t C = T[I].unicode();
        if (C == '\\' && I + 1 < T.size()) {
            if (IsLetter(T[I + 1])) {
                const TWord Word = ReadWord(T, I);
                I = Word.End;
                if (Word.Name == u"bin" && Word.Param && *Word.Param > 0)
                    I = std::min<qsizetype>(T.size(), I + qsizetype(*Word.Param));
                continue;
            }
            I += 2;
            continue;
        }
        ++I;
        if (C == '{')
            ++Depth;
        else if (C == '}' && --Depth == 0)
            return I;
    }
    return I;
}

// The colour table of the text's header as our reader takes it, and where a colour can go.
struct TColorTable
{
    std::vector<uint32_t> Colors;
    // Its closing brace; -1 when the header has none.
    qsizetype End = -1;
    // Where a table can be made when there is none; -1: nowhere.
    qsizetype NewAt = -1;
};

qsizetype ReadColorTable(QStringView T, qsizetype I, TColorTable& Table)
{
    uint32_t Color = KOpaque;
    int Depth = 0;
    while (I < T.size()) {
        const char16_t C = T[I].unicode();
        if (C == '\\' && I + 1 < T.size()) {
            if (!IsLetter(T[I + 1])) {
                I += 2;
                continue;
            }
            const TWord Word = ReadWord(T, I);
            I = Word.End;
            if (Depth > 0 || !Word.Param)
                continue;
            const int Shift = Word.Name == u"red"     ? 16
                              : Word.Name == u"green" ? 8
                              : Word.Name == u"blue"  ? 0
                                                      : -1;
            if (Shift >= 0)
                Color = (Color & ~(0xFFu << Shift)) | ((uint32_t(*Word.Param) & 0xFFu) << Shift);
            continue;
        }
        if (C == '{') {
            ++Depth;
        } else if (C == '}') {
            if (Depth == 0) {
                Table.End = I;
                return I + 1;
            }
            --Depth;
        } else if (C == ';' && Depth == 0) {
            Table.Colors.push_back(Color);
            Color = KOpaque;
        }
        ++I;
    }
    Table.Colors.clear();
    return I;
}

// The groups a header holds before the text starts.
bool IsHeaderGroup(QStringView Name)
{
    static constexpr const char16_t* KNames[] = {u"fonttbl",           u"stylesheet", u"info",   u"listtable",
                                                 u"listoverridetable", u"filetbl",    u"revtbl", u"rsidtbl",
                                                 u"pgdsctbl",          u"generator"};
    for (const char16_t* Known : KNames)
        if (Name == QStringView(Known))
            return true;
    return false;
}

// Walks the header (the groups and words before the first text) for its colour table.
TColorTable FindColorTable(QStringView T)
{
    TColorTable Table;
    qsizetype I = 0;
    while (I < T.size() && (T[I] == ' ' || T[I] == '\r' || T[I] == '\n'))
        ++I;
    if (I + 4 >= T.size() || T[I] != '{' || T.mid(I + 1, 4) != u"\\rtf")
        return Table;
    I = ReadWord(T, I + 1).End;
    Table.NewAt = I;
    while (I < T.size()) {
        const char16_t C = T[I].unicode();
        if (C == '\r' || C == '\n') {
            ++I;
            continue;
        }
        if (C == '\\' && I + 1 < T.size() && IsLetter(T[I + 1])) {
            const TWord Word = ReadWord(T, I);
            if (Word.Name == u"pard" || Word.Name == u"plain" || Word.Name == u"sectd" ||
                Word.Name == u"par" || Word.Name == u"bin")
                return Table;
            I = Word.End;
            continue;
        }
        if (C != '{')
            return Table;
        qsizetype J = I + 1;
        while (J < T.size() && (T[J] == '\r' || T[J] == '\n'))
            ++J;
        if (J + 1 >= T.size() || T[J] != '\\')
            return Table;
        if (T[J + 1] == '*') {
            I = SkipGroup(T, I);
            continue;
        }
        if (!IsLetter(T[J + 1]))
            return Table;
        const TWord Word = ReadWord(T, J);
        if (Word.Name == u"colortbl") {
            ReadColorTable(T, Word.End, Table);
            return Table;
        }
        if (!IsHeaderGroup(Word.Name))
            return Table;
        I = SkipGroup(T, I);
        if (Word.Name == u"fonttbl")
            Table.NewAt = I;
    }
    return Table;
}

// The colours a mark needs, found in the table or added to it.
class TColors
{
public:
    explicit TColors(QStringView Text) : FTable(FindColorTable(Text)) {}

    // Whether the colours the marks need can be had.
    bool Had() const { return FAdded.empty() || FTable.End >= 0 || FTable.NewAt >= 0; }

    // The entry that reads as Color, added when the table has none.
    int IndexOf(uint32_t Color)
    {
        Color |= KOpaque;
        const auto It = std::find(FTable.Colors.begin(), FTable.Colors.end(), Color);
        if (It != FTable.Colors.end())
            return int(It - FTable.Colors.begin());
        if (FTable.End < 0 && FAdded.empty()) {
            // A new table: its first entry is the automatic colour.
            FTable.Colors.push_back(KOpaque);
            if (Color == KOpaque)
                return 0;
        }
        FTable.Colors.push_back(Color);
        FAdded.push_back(Color);
        return int(FTable.Colors.size()) - 1;
    }

    // The insertion that adds the colours: where, and what.
    bool Insertion(qsizetype& At, QString& Words) const
    {
        if (FAdded.empty())
            return false;
        for (uint32_t Color : FAdded)
            Words += QStringLiteral("\\red%1\\green%2\\blue%3;")
                         .arg((Color >> 16) & 0xFF)
                         .arg((Color >> 8) & 0xFF)
                         .arg(Color & 0xFF);
        if (FTable.End >= 0) {
            At = FTable.End;
        } else {
            At = FTable.NewAt;
            Words = QStringLiteral("{\\colortbl;") + Words + QLatin1Char('}');
        }
        return true;
    }

private:
    TColorTable FTable;
    std::vector<uint32_t> FAdded;
};

const char* UnderlineWord(int Kind)
{
    static constexpr const char* KWords[] = {"ul",        "ulth",     "uldb",      "uld",       "ulthd",
                                             "uldash",    "ulthdash", "ulldash",   "ulthldash", "uldashd",
                                             "ulthdashd", "uldashdd", "ulthdashdd"};
    if (Kind < 0)
        return "ulnone";
    return Kind < int(std::size(KWords)) ? KWords[Kind] : "ul";
}

// The words that give characters Mark, as our reader reads them: \chcbpat is not read while a
// \highlight is on, and \highlight0 takes the background away.
QString WordsOf(const TRDMark& Mark, TColors& Colors)
{
    QString Words;
    if (Mark.BackColor) {
        if (*Mark.BackColor == 0)
            Words += QStringLiteral("\\chcbpat0\\highlight0");
        else
            Words += QStringLiteral("\\highlight0\\chcbpat%1").arg(Colors.IndexOf(*Mark.BackColor));
    }
    if (Mark.TextColor)
        Words += QStringLiteral("\\cf%1").arg(Colors.IndexOf(*Mark.TextColor));
    if (Mark.Underline)
        Words += QLatin1Char('\\') + QLatin1String(UnderlineWord(*Mark.Underline));
    return Words;
}

// A space ends the words when the next character would go on with the last word.
QString Delimited(QString Words, QStringView T, qsizetype Next)
{
    if (Next < T.size()) {
        const char16_t C = T[Next].unicode();
        if (IsLetter(C) || IsDigit(C) || C == '-' || C == ' ')
            Words += QLatin1Char(' ');
    }
    return Words;
}

TRDMark Merged(TRDMark Old, const TRDMark& New)
{
    if (New.BackColor)
        Old.BackColor = New.BackColor;
    if (New.TextColor)
        Old.TextColor = New.TextColor;
    if (New.Underline)
        Old.Underline = New.Underline;
    return Old;
}

bool OpensWithGroup(QStringView T)
{
    for (const QChar C : T)
        if (C != u' ' && C != u'\r' && C != u'\n' && C != u'\t')
            return C == u'{';
    return false;
}

bool OnlyLineEnds(QStringView T, qsizetype From, qsizetype To)
{
    for (qsizetype I = From; I < To; ++I)
        if (T[I] != '\r' && T[I] != '\n')
            return false;
    return true;
}

struct TOp
{
    qsizetype At = 0;
    // Closing braces before opening words at one place.
    int Order = 0;
    qsizetype Remove = 0;
    QString Insert;
    // The new group whose brace this is, or the wrap whose words these are; -1: neither.
    int Group = -1;
    int Wrap = -1;
};

struct TGroup
{
    qsizetype Start = 0;
    qsizetype End = 0;
    TRDMark Mark;
};

} // namespace

bool RDMarkStoredText(QString& Text, const std::vector<TRDMarkRun>& Runs, std::vector<TRDMarkWrap>& Wraps,
                      TRDMarkEdit& Edit)
{
    Edit.Shifts.clear();
    const QStringView T(Text);
    std::vector<TGroup> Groups;
    for (const TRDMarkRun& Run : Runs) {
        if (Run.Mark.IsEmpty() || Run.End <= Run.Start || Run.Start < 0 || Run.End > T.size())
            continue;
        if (!Groups.empty() && Groups.back().Mark == Run.Mark && Groups.back().End <= Run.Start &&
            OnlyLineEnds(T, Groups.back().End, Run.Start)) {
            Groups.back().End = Run.End;
            continue;
        }
        if (!Groups.empty() && Run.Start < Groups.back().End)
            continue;
        Groups.push_back({Run.Start, Run.End, Run.Mark});
    }
    TColors Colors(T);
    std::vector<TOp> Ops;
    std::vector<TRDMark> WrapMarks;
    WrapMarks.reserve(Wraps.size());
    for (const TRDMarkWrap& Wrap : Wraps)
        WrapMarks.push_back(Wrap.Mark);
    for (size_t G = 0; G < Groups.size(); ++G) {
        const TGroup& Group = Groups[G];
        const auto Same = std::find_if(Wraps.begin(), Wraps.end(), [&](const TRDMarkWrap& Wrap) {
            return Wrap.Content() == Group.Start && Wrap.Close == Group.End;
        });
        if (Same != Wraps.end()) {
            const int W = int(Same - Wraps.begin());
            const TRDMark Mark = Merged(Same->Mark, Group.Mark);
            if (Mark == Same->Mark)
                continue;
            WrapMarks[size_t(W)] = Mark;
            Ops.push_back({Same->Open + 1, 1, Same->WordsLength,
                           Delimited(WordsOf(Mark, Colors), T, Group.Start), -1, W});
            continue;
        }
        Ops.push_back({Group.Start, 1, 0,
                       QLatin1Char('{') + Delimited(WordsOf(Group.Mark, Colors), T, Group.Start), int(G),
                       -1});
        Ops.push_back({Group.End, 0, 0, QStringLiteral("}"), int(G), -1});
    }
    if (Ops.empty())
        return true;
    // A text that does not open with a group is read as plain text, up to a brace: a group put
    // around its first characters would end it there.
    if (!OpensWithGroup(T) || !Colors.Had())
        return false;
    {
        TOp Table;
        if (Colors.Insertion(Table.At, Table.Insert))
            Ops.push_back(std::move(Table));
    }
    std::stable_sort(Ops.begin(), Ops.end(), [](const TOp& A, const TOp& B) {
        return A.At != B.At ? A.At < B.At : A.Order < B.Order;
    });

    // Each op's place in the edited text, and the text's new length.
    std::vector<qsizetype> Final(Ops.size());
    qsizetype Delta = 0;
    for (size_t K = 0; K < Ops.size(); ++K) {
        Final[K] = Ops[K].At + Delta;
        Delta += Ops[K].Insert.size() - Ops[K].Remove;
    }
    const qsizetype OldSize = Text.size();
    std::vector<TRDMarkWrap> NewWraps;
    NewWraps.reserve(Wraps.size() + Groups.size());
    std::vector<TRDTextShift> Shifts;
    Shifts.reserve(Ops.size());
    // All that can fail comes first: the text is then changed in place, whole.
    if (Delta > 0)
        Text.resize(OldSize + Delta);
    else
        Text.detach();
    char16_t* const Units = reinterpret_cast<char16_t*>(Text.data());
    // The stretch after op K moves by the sum up to K: those moving left go first, front to back,
    // then those moving right, back to front, so that none is overwritten before it moved.
    auto Stretch = [&](size_t K, qsizetype& From, qsizetype& To, qsizetype& Count) {
        From = Ops[K].At + Ops[K].Remove;
        const qsizetype End = K + 1 < Ops.size() ? Ops[K + 1].At : OldSize;
        Count = End - From;
        To = Final[K] + Ops[K].Insert.size();
    };
    for (size_t K = 0; K < Ops.size(); ++K) {
        qsizetype From, To, Count;
        Stretch(K, From, To, Count);
        if (To < From && Count > 0)
            std::memmove(Units + To, Units + From, size_t(Count) * sizeof(char16_t));
    }
    for (size_t K = Ops.size(); K-- > 0;) {
        qsizetype From, To, Count;
        Stretch(K, From, To, Count);
        if (To > From && Count > 0)
            std::memmove(Units + To, Units + From, size_t(Count) * sizeof(char16_t));
    }
    for (size_t K = 0; K < Ops.size(); ++K)
        std::memcpy(Units + Final[K], Ops[K].Insert.utf16(), size_t(Ops[K].Insert.size()) * sizeof(char16_t));
    if (Delta < 0)
        Text.truncate(OldSize + Delta);

    for (const TOp& Op : Ops)
        Shifts.push_back({Op.At, Op.Insert.size() - Op.Remove});
    Edit.Shifts = std::move(Shifts);
    for (size_t W = 0; W < Wraps.size(); ++W) {
        TRDMarkWrap Wrap = Wraps[W];
        const qsizetype Open = Edit.MapStart(Wrap.Open);
        Wrap.Close = Edit.MapStart(Wrap.Close);
        Wrap.Open = Open;
        Wrap.Mark = WrapMarks[W];
        NewWraps.push_back(Wrap);
    }
    for (size_t K = 0; K < Ops.size(); ++K) {
        const TOp& Op = Ops[K];
        if (Op.Wrap >= 0)
            NewWraps[size_t(Op.Wrap)].WordsLength = Op.Insert.size();
        if (Op.Group < 0 || Op.Order != 1)
            continue;
        TRDMarkWrap Wrap;
        Wrap.Open = Final[K];
        Wrap.WordsLength = Op.Insert.size() - 1;
        Wrap.Mark = Groups[size_t(Op.Group)].Mark;
        for (size_t C = K + 1; C < Ops.size(); ++C)
            if (Ops[C].Group == Op.Group && Ops[C].Order == 0) {
                Wrap.Close = Final[C];
                break;
            }
        NewWraps.push_back(Wrap);
    }
    std::sort(NewWraps.begin(), NewWraps.end(),
              [](const TRDMarkWrap& A, const TRDMarkWrap& B) { return A.Open < B.Open; });
    Wraps = std::move(NewWraps);
    return true;
}
