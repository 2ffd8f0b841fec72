#include "app/Grouping.h"

#include <algorithm>

namespace {
char16_t FoldAscii(char16_t C)
{
    return C >= u'A' && C <= u'Z' ? static_cast<char16_t>(C + 32) : C;
}

bool HasEntry(const std::vector<TGroupEntry>& Entries, int Kind, QStringView Text)
{
    return std::any_of(Entries.begin(), Entries.end(), [&](const TGroupEntry& entry) {
        return entry.Kind == Kind && SameGroupText(entry.Text, Text);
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
    for (size_t i = 0; i < Findings.size(); ++i)
        if (SameGroupText(KeyOf(Findings[i], EntryKind), Text))
            Order.push_back(static_cast<int>(i));
}
} // namespace

bool SameGroupText(QStringView A, QStringView B)
{
    if (A.size() != B.size())
        return false;
    for (qsizetype i = 0; i < A.size(); ++i)
        if (FoldAscii(A[i].unicode()) != FoldAscii(B[i].unicode()))
            return false;
    return true;
}

std::vector<TGroupEntry> MakeGroupEntries(const std::vector<TFindingKeys>& Findings)
{
    std::vector<TGroupEntry> entries;
    entries.push_back({QString::fromUtf16(KGroupNoneText), gkNone});
    entries.push_back({QString::fromUtf16(KGroupChaptersText), gkChaptersHeading});
    for (const TFindingKeys& finding : Findings)
        if (!HasEntry(entries, gkChapter, finding.Chapter))
            entries.push_back({finding.Chapter, gkChapter});
    entries.push_back({QString::fromUtf16(KGroupQualifiersText), gkQualifiersHeading});
    for (const TFindingKeys& finding : Findings)
        if (!HasEntry(entries, gkQualifier, finding.Qualifiers))
            entries.push_back({finding.Qualifiers, gkQualifier});
    return entries;
}

std::vector<int> OrderOfFindings(const std::vector<TFindingKeys>& Findings,
                                 const std::vector<TGroupEntry>& Entries, const TGroupSelection& Selection)
{
    std::vector<int> order;
    if (Selection.Kind <= gkNone || Selection.Kind > gkQualifier) {
        for (size_t i = 0; i < Findings.size(); ++i)
            order.push_back(static_cast<int>(i));
        return order;
    }
    const bool byChapter = Selection.Kind == gkChaptersHeading || Selection.Kind == gkChapter;
    const int entryKind = byChapter ? gkChapter : gkQualifier;
    const bool selectedFirst = Selection.Kind == entryKind;
    if (selectedFirst)
        AppendGroup(Findings, entryKind, Selection.Text, order);
    for (const TGroupEntry& entry : Entries) {
        if (entry.Kind != entryKind)
            continue;
        if (selectedFirst && SameGroupText(entry.Text, Selection.Text))
            continue;
        AppendGroup(Findings, entryKind, entry.Text, order);
    }
    return order;
}
