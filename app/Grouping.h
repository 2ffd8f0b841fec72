#pragma once

// The grouping list of the window and the order in which a grouping shows the findings.
// Plain data, so that the build task can order findings on its own thread, and printing can
// follow the same order.

#include <QString>
#include <QStringView>

#include <vector>

enum TGroupKind : int {
    gkNone = 0,            // "- None (group as received) -"
    gkChaptersHeading = 1, // "--- Chapters ---"
    gkChapter = 2,
    gkQualifiersHeading = 3, // "--- Qualifiers ---"
    gkQualifier = 4,
};

inline constexpr char16_t KGroupNoneText[] = u"- None (group as received) -";
inline constexpr char16_t KGroupChaptersText[] = u"--- Chapters ---";
inline constexpr char16_t KGroupQualifiersText[] = u"--- Qualifiers ---";

struct TGroupEntry
{
    QString Text;
    int Kind = gkNone;
};

// What a finding is grouped by.
struct TFindingKeys
{
    QString Chapter;
    QString Qualifiers;
};

// The selected grouping: kind 0 with no text shows the findings as received.
struct TGroupSelection
{
    QString Text;
    int Kind = gkNone;
};

// Texts are the same group when they differ only in the letter case of ASCII letters.
bool SameGroupText(QStringView A, QStringView B);

// The entries of the grouping list for a list's findings: the three headings and one entry per
// distinct chapter and per distinct qualifier, each written as its first finding has it.
// Entries are distinct within their kind only, so a qualifier equal to a chapter or to a
// heading still gets its entry and no finding drops out of a grouping.
std::vector<TGroupEntry> MakeGroupEntries(const std::vector<TFindingKeys>& Findings);

// The indexes of the findings to show, in order, for a selection against the grouping list.
std::vector<int> OrderOfFindings(const std::vector<TFindingKeys>& Findings,
                                 const std::vector<TGroupEntry>& Entries, const TGroupSelection& Selection);
