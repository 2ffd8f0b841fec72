// Notes in the layout: the marks of notes and note references stand in the
// text as labels in their text style; a text box or sidenote is a framed
// block with its own document laid out inside; the texts of the footnotes and
// endnotes follow the document's text under a short rule, each led by its mark.
#pragma once

#include "platform/richdoc/layout/RDLayout.h"

#include <QPointF>
#include <memory>
#include <vector>

class TCustomRDData;
class TCustomRDItemInfo;
class TCustomRDNoteItemInfo;
class TRDStyle;
class TRDSidenoteItemInfo;
struct TRDLayoutOptions;

// Whether an item is drawn as a framed box of text.
bool RDIsNoteBoxItem(const TCustomRDItemInfo& Item);
// The text a mark item shows.
const QString& RDNoteMarkText(const TCustomRDItemInfo& Item);
// The advance of a mark's text in its look.
qreal RDMeasureNoteMark(const TCustomRDItemInfo& Item, const TRDTextLook& Look);

// Lays out the document of a box for at most Avail pixels: Width and Height
// become the box's outer size (border and padding included).
std::unique_ptr<TRDDocLayout> RDLayoutNoteBox(const TRDSidenoteItemInfo& Box, const TRDStyle& Style,
                                              const TRDLayoutOptions& Options, qreal Avail, qreal& Width,
                                              qreal& Height);

// Numbers the notes of a top-level document (nested ones are numbered with it).
void RDPrepareNotes(const TCustomRDData& Data);

// The notes area after the text of a top-level document that has footnotes or endnotes, laid out
// a note at a time: Begin adds the rule, each Next one note. Y is the bottom of what is laid out
// and moves past what is added.
class TRDNotesArea
{
public:
    // False when the document shows no notes area.
    bool Begin(const TCustomRDData& Data, const TRDLayoutOptions& Options, TRDDocLayout& Out, qreal& Y);
    bool Done() const { return FNext >= FNotes.size(); }
    void Next(const TRDStyle& Style, const TRDLayoutOptions& Options, TRDDocLayout& Out, qreal& Y);

private:
    std::vector<const TCustomRDNoteItemInfo*> FNotes;
    size_t FNext = 0;
};

// The footnotes and endnotes of a document in the order the notes area shows
// them: footnotes first, then endnotes, each in document order (cells and text boxes included).
std::vector<const TCustomRDNoteItemInfo*> RDNotesAreaNotes(const TCustomRDData& Data);

// What a box's frame takes from its content's room: border and padding, in pixels.
struct TRDNoteBoxInsets
{
    qreal Border = 0;
    qreal Left = 0, Top = 0, Right = 0, Bottom = 0;
};
TRDNoteBoxInsets RDNoteBoxInsets(const TRDSidenoteItemInfo& Box, const TRDStyle& Style);
// Where the box's text starts below the box's top, for a box Height pixels tall
// whose text is laid out in Sub (the box's own text alignment included).
qreal RDNoteBoxTextTop(const TRDSidenoteItemInfo& Box, const TRDStyle& Style, const TRDDocLayout& Sub,
                       qreal Height);
// A note's text begins with its own mark when it starts with a reference.
bool RDNoteStartsWithMark(const TCustomRDNoteItemInfo& Note);
// The look of the mark drawn before a note's text.
TRDTextLook RDNoteMarkLook(const TCustomRDNoteItemInfo& Note, const TRDStyle& Style);
