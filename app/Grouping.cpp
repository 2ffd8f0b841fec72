#include "app/Grouping.h"

#include <QHash>
#include <QSet>

namespace {
char16_t FoldAscii(char16_t C)
{
    return C >= u'A' && C <= u'Z' ? static_cast<char16_t>(C + 32) : C;
}

// The text that every text of the same group folds to: hashing it finds a group at once, so that
// grouping a long list costs no more than reading it.
QString FoldedGroupText(QStringView Text)
{
    QString Folded(Text.size(), Qt::Uninitialized);
    for (qsizetype I = 0; I < Text.size(); ++I)
        Folded[I] = QChar(FoldAscii(Text[I].unicode()));
    return Folded;
}

const QString& KeyOf(const TFindingKeys& Finding, int EntryKind)
{
    return EntryKind == gkChapter ? Finding.Chapter : Finding.Qualifiers;
}

// Appends an entry of Kind for each distinct key of that kind, in list order.
void AppendEntries(const std::vector<TFindingKeys>& Findings, int Kind, std::vector<TGroupEntry>& Entries)
{
    QSet<QString> Seen;
    for (const TFindingKeys& Finding : Findings) {
        const QString& Key = KeyOf(Finding, Kind);
        const qsizetype Before = Seen.size();
        Seen.insert(FoldedGroupText(Key));
        if (Seen.size() != Before)
            Entries.push_back({Key, Kind});
    }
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
    AppendEntries(Findings, gkChapter, Entries);
    Entries.push_back({QString::fromUtf16(KGroupQualifiersText), gkQualifiersHeading});
    AppendEntries(Findings, gkQualifier, Entries);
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
    // The findings of each group in list order, found by their folded key.
    QHash<QString, std::vector<int>> Groups;
    for (size_t I = 0; I < Findings.size(); ++I)
        Groups[FoldedGroupText(KeyOf(Findings[I], EntryKind))].push_back(static_cast<int>(I));
    const auto AppendGroup = [&](QStringView Text) {
        // Taken out once shown: an entry met again adds nothing.
        const std::vector<int> Group = Groups.take(FoldedGroupText(Text));
        Order.insert(Order.end(), Group.begin(), Group.end());
    };
    if (SelectedFirst)
        AppendGroup(Selection.Text);
    for (const TGroupEntry& Entry : Entries)
        if (Entry.Kind == EntryKind)
            AppendGroup(Entry.Text);
    return Order;
}
