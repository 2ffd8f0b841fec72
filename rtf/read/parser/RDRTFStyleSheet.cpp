/*
 * Keeps the font table and the style sheet built while reading RTF. Fonts sit in a vector with a
 * hash from font number to index, where the first font with a number wins, and a lookup falls back
 * to a default number. Style sheet entries are collected first; CalculateLinks then trims their
 * names, turns next, based-on and link numbers into indices, drops self links and cuts based-on
 * cycles. GetEntry uses the number hash only while it matches the entry count, and falls back to a
 * linear scan after entries are added.
 */
#include "rtf/read/parser/RDRTFStyleSheet.h"

#include "rtf/read/parser/RDRTFReader.h"

#include <vector>

// ---- fonts ----------------------------------------------------------------

TRDRTFFont& TRDRTFFontList::Add(int32_t Number)
{
    FItems.emplace_back();
    FItems.back().Number = Number;
    // The first font with a number is the one a reference finds.
    if (!FIndexByNumber.contains(Number))
        FIndexByNumber.insert(Number, static_cast<int64_t>(FItems.size() - 1));
    return FItems.back();
}

int64_t TRDRTFFontList::IndexOfNumber(int32_t Number) const
{
    auto It = FIndexByNumber.constFind(Number);
    if (It == FIndexByNumber.constEnd())
        return -1;
    return It.value();
}

// Never negative: when neither number is known the first font, index 0, is used.
int64_t TRDRTFFontList::GetFontIndex(int32_t Number, int32_t Default) const
{
    const int64_t Index = FindFontIndex(Number, Default);
    return Index < 0 ? 0 : Index;
}

int64_t TRDRTFFontList::FindFontIndex(int32_t Number, int32_t Default) const
{
    const int64_t Index = IndexOfNumber(Number);
    // The default number is looked up only when it differs from the one that already failed.
    return Index < 0 && Number != Default ? IndexOfNumber(Default) : Index;
}

void TRDRTFFontList::Clear()
{
    FItems.clear();
    FIndexByNumber.clear();
}

// ---- style sheet ----------------------------------------------------------

void TCustomRDRTFStyleSheetEntry::AssignFromState(const TRDRTFReaderState& Source)
{
    FParaProps.Assign(Source.ParaProps());
    FCharProps.Assign(Source.CharProps());
}

int32_t TCustomRDRTFStyleSheetEntry::GetOutlineLevelFromName() const
{
    // Only a name of exactly nine characters, "heading " plus one digit from 1 to 6, gives a
    // level: "heading 3" gives 3, while "heading 7" or "heading 10" gives 0.
    if (FName.size() != 9 || !FName.startsWith(QLatin1String("heading ")))
        return 0;
    const QChar Digit = FName.at(8);
    if (Digit < QLatin1Char('1') || Digit > QLatin1Char('6'))
        return 0;
    return Digit.unicode() - '0';
}

void TRDRTFStyleSheetEntry::Adjust()
{
    // Only paragraph styles take a level from their name, and an existing outline level is kept
    // when the name gives none.
    if (FStyleType != rtf_sst_Par)
        return;
    const int32_t Level = GetOutlineLevelFromName();
    if (Level > 0)
        FParaProps.FOutlineLevel = Level;
}

TRDRTFStyleSheetEntry& TCustomRDRTFStyleSheet::AddNew()
{
    FItems.push_back(std::make_unique<TRDRTFStyleSheetEntry>());
    return *FItems.back();
}

void TCustomRDRTFStyleSheet::Adjust()
{
    for (auto& Entry : FItems)
        Entry->Adjust();
}

namespace {

// Trims blanks and control characters at both ends.
QString TrimName(const QString& Name)
{
    qsizetype Start = 0;
    qsizetype End = Name.size();
    // Anything at or below code 32 counts as a blank: the space and all control characters.
    while (Start < End && Name.at(Start).unicode() <= 32)
        ++Start;
    while (End > Start && Name.at(End - 1).unicode() <= 32)
        --End;
    return Name.mid(Start, End - Start);
}

} // namespace

void TRDRTFStyleSheet::IndexNumbers()
{
    FIndexByNumber.clear();
    // Walking backwards makes the lowest index win for duplicate numbers, the same entry the
    // linear scan in GetEntry finds.
    for (int64_t I = Count() - 1; I >= 0; --I)
        FIndexByNumber.insert((*this)[I].FNumber, I);
    // FIndexedCount lets GetEntry notice entries added after indexing.
    FIndexedCount = Count();
}

void TRDRTFStyleSheet::CalculateLinks()
{
    IndexNumbers();
    for (int64_t I = 0; I < Count(); ++I) {
        TRDRTFStyleSheetEntry& Entry = (*this)[I];
        Entry.FName = TrimName(Entry.FName);
        Entry.FNextIndex = GetEntry(Entry.FNextNumber);
        Entry.FBasedOnIndex = GetEntry(Entry.FBasedOnNumber);
        Entry.FLinkIndex = GetEntry(Entry.FLinkNumber);
        // A style based on or linked to itself would make whoever follows the
        // links loop for ever.
        if (Entry.FBasedOnIndex == I)
            Entry.FBasedOnIndex = -1;
        if (Entry.FLinkIndex == I)
            Entry.FLinkIndex = -1;
    }
    BreakBasedOnCycles();
}

// Follows based-on links from each entry, marking those on the current chain; a link back onto the
// chain is cut where it is found. For A→B→C→A, starting at A, C's link is removed. Finished chains
// are marked as ending, so later starts stop at once.
void TRDRTFStyleSheet::BreakBasedOnCycles()
{
    const int64_t N = Count();
    // 0 not visited, 1 on the chain being followed, 2 known to end.
    std::vector<uint8_t> Mark(static_cast<size_t>(N), 0);
    for (int64_t Start = 0; Start < N; ++Start) {
        int64_t Cur = Start;
        std::vector<int64_t> Chain;
        while (Cur >= 0 && Mark[static_cast<size_t>(Cur)] == 0) {
            Mark[static_cast<size_t>(Cur)] = 1;
            Chain.push_back(Cur);
            const int64_t Next = (*this)[Cur].FBasedOnIndex;
            if (Next >= 0 && Mark[static_cast<size_t>(Next)] == 1) {
                (*this)[Cur].FBasedOnIndex = -1;
                break;
            }
            Cur = Next;
        }
        for (int64_t Index : Chain)
            Mark[static_cast<size_t>(Index)] = 2;
    }
}

int64_t TRDRTFStyleSheet::GetEntry(int32_t Number) const
{
    if (Number < 0)
        return -1;
    // The hash is used only while the count is unchanged since IndexNumbers; otherwise a scan
    // returns the first entry with the number.
    if (FIndexedCount == Count())
        return FIndexByNumber.value(Number, -1);
    for (int64_t I = 0; I < Count(); ++I)
        if ((*this)[I].FNumber == Number)
            return I;
    return -1;
}

int64_t TRDRTFStyleSheet::GetCharEntry(int32_t Number)
{
    // The cached index is reused only if it is still in range and its entry still has that number.
    if (FLastCharIndex >= 0 && FLastCharIndex < Count() && (*this)[FLastCharIndex].FNumber == Number)
        return FLastCharIndex;
    FLastCharIndex = GetEntry(Number);
    return FLastCharIndex;
}

int64_t TRDRTFStyleSheet::GetParaEntry(int32_t Number)
{
    if (FLastParaIndex >= 0 && FLastParaIndex < Count() && (*this)[FLastParaIndex].FNumber == Number)
        return FLastParaIndex;
    FLastParaIndex = GetEntry(Number);
    return FLastParaIndex;
}

void TRDRTFStyleSheet::Clear()
{
    TCustomRDRTFStyleSheet::Clear();
    FIndexByNumber.clear();
    // Resetting FIndexedCount to -1 makes GetEntry scan until IndexNumbers runs again.
    FIndexedCount = -1;
    FLastParaIndex = -1;
    FLastCharIndex = -1;
}
