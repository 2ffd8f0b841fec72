// The layout pass: a document, a width and the style collection in, lines of
// fragments out (TRDDocLayout). Measuring goes through TRDLayoutFont, so the
// result does not depend on the device the layout is later drawn on.
#pragma once

#include "platform/richdoc/layout/RDLayout.h"

#include <QDeadlineTimer>
#include <QString>

#include <limits>
#include <memory>

class TCustomRDData;
class TRDStyle;
struct TRDTextLook;

struct TRDLayoutOptions
{
    qreal Width = 0;           // the width lines fill, in pixels
    bool WordWrap = true;      // false: lines end only at paragraph and line breaks
    qreal MaxObjectHeight = 0; // > 0: taller pictures shrink to it (a printed page)
    int PrintPageCount = 0;    // > 0: page numbers take the room of those of this many printed pages
    // The document's list, note and sequence numbers are derived already (RDPrepareNumbers) and
    // it has not changed since: a long text lays out again for a new width without that walk.
    bool NumbersCurrent = false;
};

// Derives the numbers a layout shows from the whole document (list markers, note marks,
// sequences) and keeps them on the items. Touches only Data and what it holds.
void RDPrepareNumbers(const TCustomRDData& Data);

// A layout of one document done a piece at a time, so that a long text never holds the thread
// for long. Out holds what is laid out so far, from the top; once Step answers true it holds what
// Format would have made. The document must not change while the run lives.
class TRDLayoutRun
{
public:
    TRDLayoutRun(const TCustomRDData& Data, const TRDLayoutOptions& Options, TRDDocLayout& Out);
    ~TRDLayoutRun();
    TRDLayoutRun(const TRDLayoutRun&) = delete;
    TRDLayoutRun& operator=(const TRDLayoutRun&) = delete;

    // Lays out at least one more paragraph or note, then more until Deadline has passed or what
    // is laid out is taller than UntilHeight; true once the whole document is laid out.
    bool Step(const QDeadlineTimer& Deadline, qreal UntilHeight = std::numeric_limits<qreal>::infinity());
    bool Done() const;

private:
    struct TState;
    std::unique_ptr<TState> F;
};

class TRDLayoutEngine
{
public:
    // Lays out the whole document into Out (cleared first). Linear in the text.
    static void Format(const TCustomRDData& Data, const TRDLayoutOptions& Options, TRDDocLayout& Out);
    // Lays out again only the paragraphs of Data's items First..Last into Out, Data's whole
    // layout for Options made before those paragraphs changed and ItemDelta items came among
    // them (negative: went), and moves what follows to suit. The document's numbers must be as
    // they were. False, with Out untouched, where the result might differ from Format's (nested
    // layouts in those paragraphs, a notes area, ...): the caller lays out the whole then.
    static bool Relayout(const TCustomRDData& Data, const TRDLayoutOptions& Options, int First, int Last,
                         int ItemDelta, TRDDocLayout& Out);

    // The look of text style StyleNo (a number out of range falls back to 0).
    static TRDTextLook MakeTextLook(const TRDStyle& Style, int StyleNo);
};
