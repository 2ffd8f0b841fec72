#pragma once

// A mark stored as an edit of an RTF text: words inserted around the marked characters, a colour
// added to the colour table where one is needed, and nothing else of the text written again.
// The text is the stored one, one character a byte (a character above U+00FF stands for itself).

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// What a mark gives characters; an unset property is left as the text has it.
struct TRDMark
{
    // ARGB; 0 (the null colour): no highlight.
    std::optional<uint32_t> BackColor;
    // ARGB; 0: the automatic colour.
    std::optional<uint32_t> TextColor;
    // -1: no underline; else the kind of underline (TRDUnderlineType).
    std::optional<int> Underline;

    bool IsEmpty() const { return !BackColor && !TextColor && !Underline; }
    bool operator==(const TRDMark&) const = default;
};

// Characters of the text to mark: positions [Start, End), whose bytes hold nothing but
// characters (letters, escapes of characters, character words such as \tab).
struct TRDMarkRun
{
    qsizetype Start = 0;
    qsizetype End = 0;
    TRDMark Mark;
};

// A group the program made around marked characters: '{' at Open, WordsLength characters of
// words, the characters up to Close, '}' at Close.
struct TRDMarkWrap
{
    qsizetype Open = 0;
    qsizetype WordsLength = 0;
    qsizetype Close = 0;
    TRDMark Mark;

    qsizetype Content() const { return Open + 1 + WordsLength; }
};

// Where an edit moved the text: characters from At on moved by By.
struct TRDTextShift
{
    qsizetype At = 0;
    qsizetype By = 0;
};

class TRDMarkEdit
{
public:
    // In order of At, in positions of the text before the edit.
    std::vector<TRDTextShift> Shifts;

    bool Changed() const { return !Shifts.empty(); }
    // Where the character that stood at Position stands now.
    qsizetype MapStart(qsizetype Position) const;
    // Where the end of characters that ended at Position (one past them) is now: an insertion
    // right at Position comes after it.
    qsizetype MapEnd(qsizetype Position) const;
};

// Marks Runs (in order, not overlapping) in Text. Runs of the same mark apart by line ends only
// become one group; a group whose characters are those of one of Wraps (the program's own
// earlier groups) has that group's words rewritten, else it gets a group of its own. Wraps moves
// with the edit and takes the new groups. When the text does not open with a group (it is read as
// plain text) or has no place for a colour table, nothing is changed and false comes back. When memory runs out, std::bad_alloc leaves Text and Wraps as
// they were.
bool RDMarkStoredText(QString& Text, const std::vector<TRDMarkRun>& Runs, std::vector<TRDMarkWrap>& Wraps,
                      TRDMarkEdit& Edit);
