// The note items: deep copies of their documents, and the numbering of notes.
#include "platform/richdoc/model/RDNoteItem.h"
#include "platform/richdoc/model/RDTableItem.h"

#include <gtest/gtest.h>

namespace {

// Builds a note of kind T and appends it to Doc on the current line. An empty Mark leaves the note
// to be numbered automatically. The note's own document holds a reference item at index 0 and the
// text at index 1, which is why the tests read item 0 for the reference and item 1 for the text.
template <class T>
T* AddNote(TCustomRDData& Doc, const QString& Text, const QString& Mark = {})
{
    auto Note = std::make_unique<T>(&Doc);
    Note->FormatString = Mark;
    Note->SetSameAsPrev(true);
    Note->Document->AddItem(QString(), TRDNoteReferenceItemInfo::CreateEx(Note->Document.get(), 0));
    Note->Document->Add(Text, 0);
    // The pointer must be taken before the move, because Note is empty afterwards. Doc owns the
    // note from then on, so the returned pointer lives as long as Doc does.
    T* Placed = Note.get();
    Doc.InsertItem(Doc.ItemCount(), QString(), std::move(Note));
    return Placed;
}

} // namespace

TEST(NoteItems, FactoryMakesEveryNoteKind)
{
    // Each note kind's style number must yield an item that reports that same style number.
    for (int StyleNo :
         {rdsoLabel, rdsoSequence, rdsoFootnote, rdsoEndnote, rdsoNoteReference, rdsoSidenote, rdsoTextBox}) {
        auto Item = RDCreateItemByStyleNo(nullptr, StyleNo);
        ASSERT_TRUE(Item) << StyleNo;
        EXPECT_EQ(Item->StyleNo, StyleNo);
    }
    EXPECT_TRUE(RDCreateItemByStyleNo(nullptr, rdsoTextBox)->GetBoolValue(rdbpHasSubRDData));
}

// A clone gets its own note document, holding the same text and using the same style collection as
// Doc. Editing the original's text item afterwards leaves the copy's text unchanged.
TEST(NoteItems, CopyingANoteCopiesItsDocumentDeeply)
{
    TRichDocRDData Doc;
    Doc.AddNL(QStringLiteral("x"), 0, 0);
    auto* Box = AddNote<TRDTextBoxItemInfo>(Doc, QStringLiteral("boxed"));
    Box->BoxProperties.Width = 120;
    Box->Checkpoint = nullptr;
    auto Copy = Box->Clone(&Doc);
    auto* C = dynamic_cast<TRDTextBoxItemInfo*>(Copy.get());
    ASSERT_TRUE(C);
    EXPECT_NE(C->Document.get(), Box->Document.get());
    EXPECT_EQ(C->Document->GetItemText(1), QStringLiteral("boxed"));
    EXPECT_EQ(C->BoxProperties.Width, 120);
    EXPECT_EQ(C->Document->GetRDStyle(), Doc.GetRDStyle());
    Box->Document->SetItemText(1, QStringLiteral("changed"));
    EXPECT_EQ(C->Document->GetItemText(1), QStringLiteral("boxed"));
}

// Footnotes and endnotes are counted separately. Footnotes use upper Roman as set here, and the
// endnote shows "i". The note with its own mark "†" keeps that mark and takes no number, so the
// next footnote is II rather than III. A text box gets no number.
TEST(NoteItems, NotesAreNumberedByKindInDocumentOrder)
{
    TRichDocRDData Doc;
    Doc.GetRDStyle()->FootnoteNumbering = rdseqUpperRoman;
    Doc.AddNL(QStringLiteral("x"), 0, 0);
    auto* F1 = AddNote<TRDFootnoteItemInfo>(Doc, QStringLiteral("a"));
    auto* E1 = AddNote<TRDEndnoteItemInfo>(Doc, QStringLiteral("b"));
    auto* Custom = AddNote<TRDFootnoteItemInfo>(Doc, QStringLiteral("c"), QStringLiteral("\u2020"));
    auto* F2 = AddNote<TRDFootnoteItemInfo>(Doc, QStringLiteral("d"));
    auto* Box = AddNote<TRDTextBoxItemInfo>(Doc, QStringLiteral("e"));
    RDCalcNoteNumbers(Doc);
    EXPECT_EQ(F1->Text, QStringLiteral("I"));
    EXPECT_EQ(E1->Text, QStringLiteral("i"));
    EXPECT_EQ(Custom->Text, QStringLiteral("\u2020"));
    EXPECT_EQ(F2->Text, QStringLiteral("II"));
    EXPECT_TRUE(Box->Text.isEmpty());
    // The reference inside a note shows the note's number.
    EXPECT_EQ(static_cast<TRDNoteReferenceItemInfo*>(F2->Document->GetItem(0))->Text, QStringLiteral("II"));
    // RDFindNoteOfDocument maps a note's inner document back to its note. The root document
    // belongs to no note, so it gives null.
    EXPECT_EQ(RDFindNoteOfDocument(F2->Document.get()), F2);
    EXPECT_EQ(RDFindNoteOfDocument(&Doc), nullptr);
    EXPECT_TRUE(RDDocumentHasNotes(Doc));
}

TEST(NoteItems, SeqNumberTexts)
{
    EXPECT_EQ(RDSeqNumberText(4, rdseqDecimal), QStringLiteral("4"));
    EXPECT_EQ(RDSeqNumberText(4, rdseqLowerRoman), QStringLiteral("iv"));
    // Letters repeat past Z: 26 is Z, 27 is AA and 28 is BB.
    EXPECT_EQ(RDSeqNumberText(28, rdseqUpperAlpha), QStringLiteral("BB"));
}
