#include "app/Grouping.h"

#include <algorithm>

namespace {
char16_t FoldAscii(char16_t C)
{
    return C >= u'A' && C <= u'Z' ? static_cast<char16_t>(C + 32) : C;
}

bool HasEntry(const std::vector<TGroupEntry>& Entries, int Kind, QStringView Text)
{
    return std::any_of(Entries.begin(), Entries.end(), [&](const TGroupEntry& Entry) {
        return Entry.Kind == Kind && SameGroupText(Entry.Text, Text);
    });
}

const QString& KeyOf(const TFindingKeys& Finding, int EntryKind)
{
    return EntryKind == gkChapter ? Finding.Chapter : Finding.Qualifiers;
}

// Appends the findings whose key is the same group as Text, in list order.
void AppendGroup(const std::vector<TFindingKeys>& Findings, int EntryKind, QStringView Text,
                 std::vector<int>& Order)
{
    for (size_t I = 0; I < Findings.size(); ++I)
        if (SameGroupText(KeyOf(Findings[I], EntryKind), Text))
            Order.push_back(static_cast<int>(I));
}
} // namespace

bool SameGroupText(QStringView A, QStringView B)
{
    if (A.size() != B.size())
        return false;
    for (qsizetype I = 0; I < A.size(); ++I)
        if (FoldAscii(A[I].unicode()) != FoldAscii(B[I].unicode()))
            return false;
    return true;
}

std::vector<TGroupEntry> MakeGroupEntries(const std::vector<TFindingKeys>& Findings)
{
    std::vector<TGroupEntry> Entries;
    Entries.push_back({QString::fromUtf16(KGroupNoneText), gkNone});
    Entries.push_back({QString::fromUtf16(KGroupChaptersText), gkChaptersHeading});
    for (const TFindingKeys& Finding : Findings)
        if (!HasEntry(Entries, gkChapter, Finding.Chapter))
            Entries.push_back({Finding.Chapter, gkChapter});
    Entries.push_back({QString::fromUtf16(KGroupQualifiersText), gkQualifiersHeading});
    for (const TFindingKeys& Finding : Findings)
        if (!HasEntry(Entries, gkQualifier, Finding.Qualifiers))
            Entries.push_back({Finding.Qualifiers, gkQualifier});
    return Entries;
}

std::vector<int> OrderOfFindings(const std::vector<TFindingKeys>& Findings,
                                 const std::vector<TGroupEntry>& Entries, const TGroupSelection& Selection)
{
    std::vector<int> Order;
    if (Selection.Kind <= gkNone || Selection.Kind > gkQualifier) {
        for (size_t I = 0; I < Findings.size(); ++I)
            Order.push_back(static_cast<int>(I));
        return Order;
    }
    const bool ByChapter = Selection.Kind == gkChaptersHeading || Selection.Kind == gkChapter;
    const int EntryKind = ByChapter ? gkChapter : gkQualifier;
    const bool SelectedFirst = Selection.Kind == EntryKind;
    if (SelectedFirst)
        AppendGroup(Findings, EntryKind, Selection.Text, Order);
    for (const TGroupEntry& Entry : Entries) {
        if (Entry.Kind != EntryKind)
            continue;
        if (SelectedFirst && SameGroupText(Entry.Text, Selection.Text))
            continue;
        AppendGroup(Findings, EntryKind, Entry.Text, Order);
    }
    return Order;
}
