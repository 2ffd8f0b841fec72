// The builder's notes: footnotes and endnotes read into documents of their own
// at their mark's place, custom marks, hostile nesting.
#include "BuilderTestUtil.h"

#include "platform/richdoc/model/RDNoteItem.h"
#include "platform/richdoc/model/RDTableItem.h"

#include <gtest/gtest.h>

using namespace buildertest;

namespace {

// Reads the body into a fresh document on construction and keeps the result in Ok, so tests assert
// Ok before looking at Doc.
struct TRead
{
    TRichDocRDData Doc;
    bool Ok = false;
    explicit TRead(const char* Body) { Ok = Read(Doc, Rtf(Body)); }
    // Returns the Nth note item (0-based) among the top-level items, or null when there are fewer;
    // Nth is counted down only on note items. Text boxes are found this way too and are cast
    // further by the caller.
    TCustomRDNoteItemInfo* Note(int Nth = 0) const
    {
        for (int I = 0; I < Doc.ItemCount(); ++I)
            if (auto* N = dynamic_cast<TCustomRDNoteItemInfo*>(Doc.GetItem(I)); N && Nth-- == 0)
                return N;
        return nullptr;
    }
    // True once the read has marked any kind of content as dropped.
    bool Dropped() { return !Props(Doc).DroppedContent().IsEmpty(); }
};

} // namespace

TEST(BuilderNotes, ReferenceCharacterAndFootnoteMakeOneFootnoteInPlace)
{
    // The reference's \chftn becomes the footnote item at index 1, right after "Roof", and adds no
    // body text; the \chftn inside the note becomes its note-reference item at index 0, showing
    // the same "1".
    TRead R("\\f0 Roof{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} Replace the flashing.} "
            "ends.\\par");
    ASSERT_TRUE(R.Ok);
    EXPECT_FALSE(R.Dropped());
    EXPECT_EQ(DocText(R.Doc), QStringLiteral("Roof ends."));
    ASSERT_EQ(R.Doc.GetItemStyle(1), rdsoFootnote);
    auto* Note = R.Note();
    ASSERT_TRUE(Note);
    EXPECT_EQ(Note->Text, QStringLiteral("1"));
    EXPECT_TRUE(Note->FormatString.isEmpty());
    // The mark keeps the superscript text style of the reference.
    EXPECT_EQ(R.Doc.GetRDStyle()->TextStyles[Note->TextStyleNo]->SubSuperScriptType, rdsssSuperScript);
    EXPECT_EQ(DocText(*Note->Document), QStringLiteral(" Replace the flashing."));
    ASSERT_EQ(Note->Document->GetItemStyle(0), rdsoNoteReference);
    EXPECT_EQ(static_cast<TRDNoteReferenceItemInfo*>(Note->Document->GetItem(0))->Text, QStringLiteral("1"));
    EXPECT_EQ(Note->Document->GetParentData(), &R.Doc);
}

TEST(BuilderNotes, FootnoteWithoutReferenceTakesTheLastCharacterAsItsMark)
{
    // With no \chftn, the "*" just before the footnote is taken out of the body text and becomes
    // both the format string and the mark.
    TRead R("\\f0 Gutter*{\\footnote See photo.} done.\\par");
    ASSERT_TRUE(R.Ok);
    EXPECT_EQ(DocText(R.Doc), QStringLiteral("Gutter done."));
    auto* Note = R.Note();
    ASSERT_TRUE(Note);
    EXPECT_EQ(Note->FormatString, QStringLiteral("*"));
    EXPECT_EQ(Note->Text, QStringLiteral("*"));
    EXPECT_EQ(DocText(*Note->Document), QStringLiteral("See photo."));
}

TEST(BuilderNotes, EndnoteBecomesAnEndnoteInTheSamePlace)
{
    // \ftnalt makes the first note an endnote; the second stays a footnote.
    TRead R("\\f0 A\\chftn{\\footnote\\ftnalt\\pard Late text.}B\\chftn{\\footnote\\pard Foot text.}\\par");
    ASSERT_TRUE(R.Ok);
    EXPECT_EQ(DocText(R.Doc), QStringLiteral("AB"));
    auto* End = dynamic_cast<TRDEndnoteItemInfo*>(R.Note(0));
    ASSERT_TRUE(End);
    EXPECT_EQ(End->SeqName, QStringLiteral("@endnote@"));
    EXPECT_EQ(DocText(*End->Document), QStringLiteral("Late text."));
    EXPECT_EQ(End->Document->GetParentData(), &R.Doc);
    auto* Foot = dynamic_cast<TRDFootnoteItemInfo*>(R.Note(1));
    ASSERT_TRUE(Foot);
    // Each kind counts on its own: endnotes in lower roman by default.
    EXPECT_EQ(End->Text, QStringLiteral("i"));
    EXPECT_EQ(Foot->Text, QStringLiteral("1"));
}

TEST(BuilderNotes, NotesAreIgnoredOnRequest)
{
    TRichDocRDData Doc;
    // Set before the read; the notes are skipped, their text is lost from the body, and the read
    // is marked with rdrtfdcNote.
    Props(Doc).SetIgnoreNotes(true);
    ASSERT_TRUE(Read(Doc, Rtf("\\f0 A\\chftn{\\footnote\\pard Note.}B\\par")));
    EXPECT_EQ(DocText(Doc), QStringLiteral("AB"));
    EXPECT_TRUE(Props(Doc).DroppedContent().Contains(rdrtfdcNote));
}

// Hostile and unusual places: no crash, no text lost, dropped content marked
// only where something could not be kept.
TEST(BuilderNotes, UnusualPlacesKeepTheirText)
{
    struct TCase
    {
        const char* Name;
        const char* Body;
        const char* Text;
        bool Dropped;
    };
    const TCase Cases[] = {
        {"note in note", "\\f0 A\\chftn{\\footnote\\pard x\\chftn{\\footnote y}z}B\\par", "AB", true},
        {"note end without start", "\\f0 A}B\\par", "A", false},
        {"note in a header", "{\\header H\\chftn{\\footnote x}}\\f0 A\\par", "A", true},
        {"note left open", "\\f0 A\\chftn{\\footnote\\pard open", "A", false},
        {"endnote word outside a note", "\\f0 A\\ftnalt B\\par", "AB", false},
    };
    for (const TCase& C : Cases) {
        TRichDocRDData Doc;
        // The read's result is not checked here; only the kept text and the drop mark matter for
        // these inputs.
        Read(Doc, Rtf(C.Body));
        EXPECT_EQ(DocText(Doc), QString::fromUtf8(C.Text)) << C.Name;
        EXPECT_EQ(!Props(Doc).DroppedContent().IsEmpty(), C.Dropped) << C.Name;
    }
}

TEST(BuilderNotes, NoteInATableCellStaysInTheCell)
{
    TRead R("\\f0\\trowd\\cellx2000\\pard\\intbl C\\chftn{\\footnote\\pard N.}\\cell\\row\\pard After\\par");
    ASSERT_TRUE(R.Ok);
    auto* Table = dynamic_cast<TRDTableItemInfo*>(R.Doc.GetItem(0));
    ASSERT_TRUE(Table);
    TCustomRDData* Cell = Table->Cells(0, 0);
    // The cell holds its text "C" and the footnote, two items, and the note's document shares the
    // main document's style.
    ASSERT_EQ(Cell->ItemCount(), 2);
    auto* Note = dynamic_cast<TRDFootnoteItemInfo*>(Cell->GetItem(1));
    ASSERT_TRUE(Note);
    EXPECT_EQ(DocText(*Note->Document), QStringLiteral("N."));
    EXPECT_EQ(Note->Text, QStringLiteral("1"));
    EXPECT_EQ(Note->Document->GetRDStyle(), R.Doc.GetRDStyle());
}

TEST(BuilderNotes, ThousandsOfNotesAreNumberedInOrder)
{
    QByteArray Body("\\f0 ");
    // Each of 3000 words is followed by a footnote, giving 6000 items that alternate word and
    // note; the last note, at index 5999, must show "3000", so numbering neither wraps nor
    // restarts.
    for (int I = 0; I < 3000; ++I)
        Body += "w\\chftn{\\footnote\\pard n}";
    Body += "\\par";
    TRichDocRDData Doc;
    ASSERT_TRUE(Read(Doc, Rtf(Body.constData())));
    ASSERT_EQ(Doc.ItemCount(), 6000);
    EXPECT_EQ(static_cast<TCustomRDNoteItemInfo*>(Doc.GetItem(5999))->Text, QStringLiteral("3000"));
}

// Word's text box: the shape's text becomes a text box with the shape's frame;
// the drawing-object fallback with the same text is not read again, and marks
// nothing as dropped (the box was kept).
TEST(BuilderNotes, TextBoxShapeBecomesATextBox)
{
    // The frame's corners give a width of 3100 - 100 = 3000 twips and a height of 1200 - 200 =
    // 1000 twips. The \shprslt fallback, holding the same box text and "Fallback", is skipped, so
    // the body keeps both spaces around the box: "Before  after".
    TRead R("\\f0 Before {\\shp{\\*\\shpinst\\shpleft100\\shptop200\\shpright3100\\shpbottom1200\\shpfhdr0"
            "\\shpbxcolumn\\shpbxignore\\shpbypara\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt0\\shpz0"
            "{\\sp{\\sn shapeType}{\\sv 202}}{\\sp{\\sn fillColor}{\\sv 255}}{\\sp{\\sn fLine}{\\sv 1}}"
            "{\\sp{\\sn lineWidth}{\\sv 12700}}{\\sp{\\sn anchorText}{\\sv 1}}"
            "{\\shptxt \\pard Boxed text\\par}}{\\shprslt{\\*\\do\\dobxcolumn\\dobypara\\dptxbx"
            "{\\dptxbxtext\\pard Boxed text\\par}\\dpx100\\dpy200\\dpxsize3000\\dpysize1000}"
            "\\pard Fallback\\par}} after\\par");
    ASSERT_TRUE(R.Ok);
    EXPECT_FALSE(R.Dropped());
    EXPECT_EQ(DocText(R.Doc), QStringLiteral("Before  after"));
    auto* Box = dynamic_cast<TRDTextBoxItemInfo*>(R.Note());
    ASSERT_TRUE(Box);
    EXPECT_EQ(DocText(*Box->Document), QStringLiteral("Boxed text"));
    const TRDStyle& S = *R.Doc.GetRDStyle();
    EXPECT_EQ(Box->BoxProperties.Width, S.TwipsToUnits(3000));
    EXPECT_EQ(Box->BoxProperties.Height, S.TwipsToUnits(1000));
    EXPECT_EQ(Box->BoxProperties.HeightType, rdbhtAbsolute);
    EXPECT_EQ(Box->BoxProperties.Background.Color, 0xFFFF0000u);
    EXPECT_EQ(Box->BoxProperties.Border.Style, rdbSingle);
    EXPECT_EQ(Box->BoxProperties.VAlign, tlCenter);
    // The horizontal offset comes from \shpleft100, and \shpbypara anchors the box vertically to
    // the paragraph.
    EXPECT_EQ(Box->BoxPosition.HorizontalOffset, S.TwipsToUnits(100));
    EXPECT_EQ(Box->BoxPosition.VerticalAnchor, rdvanParagraph);
}

// The line of a box comes from fLine, lineStyle and lineWidth in any order; a line
// without a width has the drawing default's three quarters of a point.
TEST(BuilderNotes, TextBoxLineFromItsProperties)
{
    struct TCase
    {
        const char* Name;
        const char* Props;
        TRDBorderStyle Style;
        int WidthEMU;
    };
    const TCase Cases[] = {
        {"line without width", "{\\sp{\\sn fLine}{\\sv 1}}", rdbSingle, 9525},
        {"style before the line",
         "{\\sp{\\sn lineStyle}{\\sv 1}}{\\sp{\\sn fLine}{\\sv 1}}"
         "{\\sp{\\sn lineWidth}{\\sv 76200}}",
         rdbDouble, 76200},
        {"width before the line", "{\\sp{\\sn lineWidth}{\\sv 25400}}{\\sp{\\sn fLine}{\\sv 1}}", rdbSingle,
         25400},
        {"line switched off after its style", "{\\sp{\\sn lineStyle}{\\sv 4}}{\\sp{\\sn fLine}{\\sv 0}}",
         rdbNone, 0},
        {"no line said: a line, as LibreOffice's bordered frames", "{\\sp{\\sn lineWidth}{\\sv 12700}}",
         rdbSingle, 12700},
        {"no line said, no width", "", rdbSingle, 9525},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Each case builds a shape of the same type with only that case's properties and the text
        // "In box".
        const std::string Body = std::string("\\f0 A{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 202}}") +
                                 C.Props + "{\\shptxt \\pard In box\\par}}}B\\par";
        TRead R(Body.c_str());
        ASSERT_TRUE(R.Ok);
        auto* Box = dynamic_cast<TRDTextBoxItemInfo*>(R.Note());
        ASSERT_TRUE(Box);
        const TRDStyle& S = *R.Doc.GetRDStyle();
        EXPECT_EQ(Box->BoxProperties.Border.Style, C.Style);
        // A box whose line is switched off has no width to compare.
        if (C.Style != rdbNone) {
            EXPECT_EQ(Box->BoxProperties.Border.GetTotalWidth(), S.EMUToUnits(C.WidthEMU));
        }
    }
}

// Each case must read successfully, keep the surrounding body text and still mark dropped content,
// because the shape, annotation or nested box is not kept.
TEST(BuilderNotes, ShapesAndAnnotationsThatCannotBeKeptMarkTheRead)
{
    struct TCase
    {
        const char* Name;
        const char* Body;
        const char* Text;
    };
    const TCase Cases[] = {
        {"line shape", "\\f0 A{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 20}}}{\\shprslt B}}C\\par",
         "ABC"},
        {"annotation", "\\f0 A{\\*\\atnid R}\\chatn{\\*\\annotation\\pard Check this.}B\\par", "AB"},
        {"box in a note",
         "\\f0 A\\chftn{\\footnote\\pard n{\\shp{\\*\\shpinst{\\shptxt X}}{\\shprslt Y}}}B\\par", "AB"},
        {"box in a box", "\\f0 A{\\shp{\\*\\shpinst{\\shptxt X{\\shp{\\*\\shpinst{\\shptxt Z}}}}}}B\\par",
         "AB"},
    };
    for (const TCase& C : Cases) {
        TRichDocRDData Doc;
        EXPECT_TRUE(Read(Doc, Rtf(C.Body))) << C.Name;
        EXPECT_EQ(DocText(Doc), QString::fromUtf8(C.Text)) << C.Name;
        EXPECT_FALSE(Props(Doc).DroppedContent().IsEmpty()) << C.Name;
    }
}

TEST(BuilderNotes, TextBoxInsideAHyperlinkIsNoLink)
{
    // The box lies in a hyperlink's result, but it gets no tag; a picture in a link gets the
    // link's target as its tag instead.
    TRead R("\\f0{\\field{\\*\\fldinst HYPERLINK \"http://x.example/\"}{\\fldrslt Link "
            "{\\shp{\\*\\shpinst{\\shptxt \\pard In box\\par}}}}}\\par");
    ASSERT_TRUE(R.Ok);
    auto* Box = dynamic_cast<TRDTextBoxItemInfo*>(R.Note());
    ASSERT_TRUE(Box);
    EXPECT_TRUE(Box->Tag.isEmpty());
    EXPECT_EQ(DocText(*Box->Document), QStringLiteral("In box"));
}

// The texts of the notes and boxes of a document, one after another.
QString RDNotesText(const TCustomRDData& Doc)
{
    QString Out;
    for (int I = 0; I < Doc.ItemCount(); ++I)
        if (auto* N = dynamic_cast<const TCustomRDNoteItemInfo*>(Doc.GetItem(I)))
            Out += N->Text + DocText(*N->Document);
    return Out;
}

// Fixtures that the fuzzer also starts from.
TEST(BuilderNotes, HostileNotesReadWithoutLosingTheBody)
{
    TRichDocRDData Doc;
    Doc.SetHasHeaderFooter(true);
    const QByteArray Source =
        FileBytes(QStringLiteral(BRIVONE_TEST_DATA "/rtf/hostile/notes_nested_and_many.rtf"));
    ASSERT_FALSE(Source.isEmpty());
    // The file holds hostile input, so the read's result is not asserted; each kept string may end
    // up in the body or in a note.
    Read(Doc, Source);
    for (const char* Kept : {"A", "B C", "in link", "xR"})
        EXPECT_TRUE(DocText(Doc).contains(QString::fromUtf8(Kept)) || RDNotesText(Doc).contains(Kept))
            << Kept;
    EXPECT_FALSE(Props(Doc).DroppedContent().IsEmpty());
    int Notes = 0;
    for (int I = 0; I < Doc.ItemCount(); ++I)
        Notes += Doc.GetItemStyle(I) == rdsoFootnote;
    // At least 200 footnotes must survive the nesting.
    EXPECT_GE(Notes, 200);
}

TEST(BuilderNotes, WordProcessorNotesAndBoxReadCompletely)
{
    TRichDocRDData Doc;
    // A file from a word processor must read with nothing dropped: exactly two footnotes, one
    // endnote and one text box.
    ASSERT_TRUE(Read(Doc, FileBytes(QStringLiteral(BRIVONE_TEST_DATA "/rtf/read/notes_and_box.rtf"))));
    EXPECT_TRUE(Props(Doc).DroppedContent().IsEmpty());
    int Foot = 0, End = 0, Boxes = 0;
    for (int I = 0; I < Doc.ItemCount(); ++I) {
        Foot += Doc.GetItemStyle(I) == rdsoFootnote;
        End += Doc.GetItemStyle(I) == rdsoEndnote;
        Boxes += Doc.GetItemStyle(I) == rdsoTextBox;
    }
    EXPECT_EQ(Foot, 2);
    EXPECT_EQ(End, 1);
    EXPECT_EQ(Boxes, 1);
}
