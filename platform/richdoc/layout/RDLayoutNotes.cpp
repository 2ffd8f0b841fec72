/*
 * Lays out notes in three ways. It measures the marks of notes and note references, and it sizes
 * text boxes and sidenotes around their own formatted document. It also builds the notes area that
 * follows a top-level document's text. TRDNotesArea holds the collected footnotes, then endnotes,
 * and a cursor into them. Begin must run first to collect them and add the rule line; the caller
 * then calls Next until Done, and each call formats one note into a sub-layout and appends one
 * line with one fragment. RDNoteBoxInsets feeds both the box size and the text's top, so both use
 * the same border and padding.
 */
#include "platform/richdoc/layout/RDLayoutNotes.h"

#include "platform/richdoc/layout/RDLayoutEngine.h"
#include "platform/richdoc/layout/RDLayoutFonts.h"
#include "platform/richdoc/layout/RDLayoutMeasure.h"
#include "platform/richdoc/layout/RDLayoutShape.h"
#include "platform/richdoc/model/RDNoteItem.h"

#include <algorithm>

namespace {

// The notes area: the gap above the rule, the rule's share of the width, the
// room the rule line takes and the gap between notes.
constexpr qreal KAreaGap = 12;
constexpr qreal KRuleShare = 1.0 / 3;
constexpr qreal KRuleLine = 8;
constexpr qreal KNoteGap = 2;
// Between a mark drawn before a note's text and the text.
constexpr qreal KMarkGap = 4;
// A box is never narrower than this, whatever its properties say.
constexpr qreal KMinBoxWidth = 16;

// Walks items inside boxes too and skips hidden notes. Footnotes and endnotes go to separate
// lists, so each list stays in document order.
void CollectNotes(const TCustomRDData& Data, std::vector<const TCustomRDNoteItemInfo*>& Foot,
                  std::vector<const TCustomRDNoteItemInfo*>& End)
{
    RDForEachItemWithBoxes(Data, [&](TCustomRDItemInfo& Item) {
        if (Item.StyleNo == rdsoFootnote || Item.StyleNo == rdsoEndnote) {
            const auto* Note = static_cast<const TCustomRDNoteItemInfo*>(&Item);
            if (!Note->Hidden)
                (Item.StyleNo == rdsoFootnote ? Foot : End).push_back(Note);
        }
        // Answering true keeps the walk going through every item.
        return true;
    });
}

} // namespace

bool RDIsNoteBoxItem(const TCustomRDItemInfo& Item)
{
    return Item.StyleNo == rdsoSidenote || Item.StyleNo == rdsoTextBox;
}

const QString& RDNoteMarkText(const TCustomRDItemInfo& Item)
{
    // Static, so the reference returned for a non-label item outlives the call; such an item shows
    // an empty text.
    static const QString KNone;
    const auto* Label = dynamic_cast<const TRDLabelItemInfo*>(&Item);
    return Label ? Label->Text : KNone;
}

qreal RDMeasureNoteMark(const TCustomRDItemInfo& Item, const TRDTextLook& Look)
{
    // A look without a font gives the mark no width.
    return Look.Font ? RDTextAdvance(RDNoteMarkText(Item), Look) : 0;
}

std::unique_ptr<TRDDocLayout> RDLayoutNoteBox(const TRDSidenoteItemInfo& Box, const TRDStyle& Style,
                                              const TRDLayoutOptions& Options, qreal Avail, qreal& Width,
                                              qreal& Height)
{
    const TRDBoxProperties& P = Box.BoxProperties;
    const TRDNoteBoxInsets I = RDNoteBoxInsets(Box, Style);
    // Avail is raised to the minimum first, so the clamp below always has a non-empty range.
    Avail = std::max(Avail, KMinBoxWidth);
    // Relative widths are thousandths of a percent of the text's width here.
    Width = P.WidthType == rdbwtAbsolute ? RDStylePixels(Style, P.Width) : Avail * P.Width / 100000.0;
    // With Avail 600, a relative Width of 50000 gives 300. The clamp then keeps any width between
    // 16 and Avail.
    Width = std::clamp(Width, KMinBoxWidth, Avail);
    TRDLayoutOptions Inner = Options;
    // The inner width is the outer width less the border on both sides and the padding, and never
    // less than 1.
    Inner.Width = std::max<qreal>(Width - 2 * I.Border - I.Left - I.Right, 1);
    auto Sub = std::make_unique<TRDDocLayout>();
    TRDLayoutEngine::Format(*Box.Document, Inner, *Sub);
    // A sub-layout 100 tall, with a border of 1 and padding of 4 at top and bottom, makes a box
    // 110 tall.
    Height = Sub->Height + 2 * I.Border + I.Top + I.Bottom;
    // A box of a fixed height grows rather than hide its text.
    if (P.HeightType == rdbhtAbsolute)
        Height = std::max(Height, std::clamp<qreal>(RDStylePixels(Style, P.Height), 0, 5000));
    // The caller owns the box's sub-layout.
    return Sub;
}

std::vector<const TCustomRDNoteItemInfo*> RDNotesAreaNotes(const TCustomRDData& Data)
{
    std::vector<const TCustomRDNoteItemInfo*> Foot, End;
    CollectNotes(Data, Foot, End);
    // Endnotes are appended after all footnotes.
    Foot.insert(Foot.end(), End.begin(), End.end());
    return Foot;
}

void RDPrepareNotes(const TCustomRDData& Data)
{
    // Numbering writes only the marks' texts, which the layout shows; a
    // nested document is numbered with the whole.
    if (!Data.GetParentData())
        RDCalcNoteNumbers(const_cast<TCustomRDData&>(Data));
}

namespace {

// The area's lines belong to the last paragraph and show its end, so that the caret and the
// selection never stand inside them.
void AddAreaLine(TRDDocLayout& Out, qreal Top, qreal Height, const TRDLayoutFrag& F)
{
    // Baseline sits at the line's bottom. The line indexes the last paragraph, so Out.Paras must
    // not be empty. FirstFrag is the index of the fragment pushed below, so the line and its
    // fragment must be pushed together.
    TRDLayoutLine L;
    L.Top = Top;
    L.Height = Height;
    L.Baseline = Top + Height;
    L.Left = F.Rect.left();
    L.Right = F.Rect.right();
    L.Para = int(Out.Paras.size()) - 1;
    // An empty range at the last paragraph's end.
    L.StartPos = L.EndPos = Out.Paras.back().TextLength;
    L.Unbreakable = true;
    L.FirstFrag = int(Out.Frags.size());
    L.FragCount = 1;
    Out.Lines.push_back(L);
    Out.Frags.push_back(F);
}

} // namespace

bool TRDNotesArea::Begin(const TCustomRDData& Data, const TRDLayoutOptions& Options, TRDDocLayout& Out,
                         qreal& Y)
{
    // State is reset first, so a reused area starts over, and Done holds whenever Begin returns
    // false.
    FNotes.clear();
    FNext = 0;
    // Nested documents get no area. A layout without paragraphs gets none either, since
    // AddAreaLine needs a last paragraph.
    if (Data.GetParentData() || Out.Paras.empty())
        return false;
    FNotes = RDNotesAreaNotes(Data);
    if (FNotes.empty())
        return false;
    Y += KAreaGap;
    TRDLayoutFrag Rule;
    Rule.Kind = TRDFragKind::NoteRule;
    // The rule spans a third of the width, at least 1 px; a width of 600 gives 200.
    Rule.Rect = QRectF(0, Y, std::max<qreal>(Options.Width * KRuleShare, 1), KRuleLine);
    Rule.ContentRect = Rule.Rect;
    AddAreaLine(Out, Y, KRuleLine, Rule);
    Y += KRuleLine;
    return true;
}

void TRDNotesArea::Next(const TRDStyle& Style, const TRDLayoutOptions& Options, TRDDocLayout& Out, qreal& Y)
{
    // Takes the note at the cursor and advances it, so Next may run only while Done is false.
    const size_t K = FNext++;
    const TCustomRDNoteItemInfo& Note = *FNotes[K];
    qreal Indent = 0;
    // A note whose text starts with its own reference needs no room for a mark. Otherwise the text
    // is indented by the mark's width plus 4.
    if (!RDNoteStartsWithMark(Note))
        Indent = RDMeasureNoteMark(Note, RDNoteMarkLook(Note, Style)) + KMarkGap;
    TRDLayoutOptions Inner = Options;
    Inner.Width = std::max<qreal>(Options.Width - Indent, 1);
    auto Sub = std::make_unique<TRDDocLayout>();
    TRDLayoutEngine::Format(*Note.Document, Inner, *Sub);
    TRDLayoutFrag F;
    F.Kind = TRDFragKind::NoteText;
    // Here ItemNo is the note's index in the area's list, not an item number of the document.
    F.ItemNo = int(K);
    // At least 1 px tall, so an empty note still takes a line.
    F.Rect = QRectF(0, Y, Options.Width, std::max<qreal>(Sub->Height, 1));
    F.ContentRect = QRectF(Indent, Y, Inner.Width, Sub->Height);
    // The baseline of the note's first line, or the note's top when it has no lines.
    F.Baseline = Sub->Lines.empty() ? Y : Y + Sub->Lines.front().Baseline;
    // The index the sub-layout gets in Out.SubLayouts, which takes ownership of it.
    F.SubLayout = int(Out.SubLayouts.size());
    Out.SubLayouts.push_back(std::move(Sub));
    // The line's height includes the gap after the note, and Y moves by the same amount.
    AddAreaLine(Out, Y, F.Rect.height() + KNoteGap, F);
    Y += F.Rect.height() + KNoteGap;
}

TRDNoteBoxInsets RDNoteBoxInsets(const TRDSidenoteItemInfo& Box, const TRDStyle& Style)
{
    const TRDBoxProperties& P = Box.BoxProperties;
    TRDNoteBoxInsets I;
    // A border counts only when it has a style and a colour. It is capped at 20 px, and each
    // padding is kept between 0 and 100 px.
    if (P.Border.Style != rdbNone && P.Border.AlphaColor != TAlphaColorNull)
        I.Border = std::clamp<qreal>(RDStylePixels(Style, P.Border.GetTotalWidth()), 0, 20);
    const TRDRect& O = P.Background.BorderOffsets;
    I.Left = std::clamp<qreal>(RDStylePixels(Style, O.Left), 0, 100);
    I.Top = std::clamp<qreal>(RDStylePixels(Style, O.Top), 0, 100);
    I.Right = std::clamp<qreal>(RDStylePixels(Style, O.Right), 0, 100);
    I.Bottom = std::clamp<qreal>(RDStylePixels(Style, O.Bottom), 0, 100);
    return I;
}

qreal RDNoteBoxTextTop(const TRDSidenoteItemInfo& Box, const TRDStyle& Style, const TRDDocLayout& Sub,
                       qreal Height)
{
    const TRDNoteBoxInsets I = RDNoteBoxInsets(Box, Style);
    qreal Top = I.Border + I.Top;
    // Room is the height left inside the frame. With Height 110, border 1 and padding 4 and 4,
    // Room is 100 and the text starts at 5. A 60-tall text then moves down 20 when centred and 40
    // when bottom-aligned, and never moves up when it overflows.
    const qreal Room = Height - 2 * I.Border - I.Top - I.Bottom;
    if (Box.BoxProperties.VAlign == tlCenter)
        Top += std::max<qreal>((Room - Sub.Height) / 2, 0);
    else if (Box.BoxProperties.VAlign == tlBottom)
        Top += std::max<qreal>(Room - Sub.Height, 0);
    return Top;
}

bool RDNoteStartsWithMark(const TCustomRDNoteItemInfo& Note)
{
    // An empty note document never starts with a mark.
    return !Note.Document->IsEmpty() && Note.Document->GetItemStyle(0) == rdsoNoteReference;
}

TRDTextLook RDNoteMarkLook(const TCustomRDNoteItemInfo& Note, const TRDStyle& Style)
{
    // The note's associated text style passes through ValidTextStyleNo before the look is made.
    return TRDLayoutEngine::MakeTextLook(Style, Style.ValidTextStyleNo(Note.AssociatedTextStyleNo()));
}
