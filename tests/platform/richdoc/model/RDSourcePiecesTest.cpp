// The record of where an item's characters came from stays true while the document reshapes its
// items: splits, joins, copies, and text changed by other means.
#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/model/RDSourcePieces.h"

#include <gtest/gtest.h>

namespace {

// "Water" plainly from bytes 10..15, "é" from the escape at 15..19, " x" plainly from 19..21, and
// a surrogate pair from the two escapes at 21..41.
TRDSourcePieces WaterPieces()
{
    // Each piece gives its first character, its character count, its source byte range and whether
    // characters map one to one onto source bytes. The counts 5+1+2+2 cover the ten UTF-16 units
    // of KWaterText with no gap or overlap.
    return {
        {0, 5, 10, 15, true, 0},
        {5, 1, 15, 19, false, 0},
        {6, 2, 19, 21, true, 0},
        {8, 2, 21, 41, false, 0},
    };
}

// fromUcs4 turns the single code point above the basic plane into two UTF-16 units, so the text is
// 5+1+2+2 = 10 units long, matching WaterPieces.
const QString KWaterText = QStringLiteral("Water\u00e9 x") + QString::fromUcs4(U"\U0001F600", 1);

// Writes a record as space-separated "Start+Count@SrcStart..SrcEnd", with "@none" for a piece
// without a source and a trailing "=" for a one-to-one piece. A null record gives "null", so a
// missing record can be told apart from an empty one, which gives "".
std::string Dump(const TRDSourcePieces* Pieces)
{
    if (!Pieces)
        return "null";
    std::string Out;
    for (const TRDSourcePiece& P : *Pieces) {
        if (!Out.empty())
            Out += ' ';
        Out += std::to_string(P.CharStart) + '+' + std::to_string(P.CharCount);
        Out += P.HasSource() ? '@' + std::to_string(P.SrcStart) + ".." + std::to_string(P.SrcEnd) : "@none";
        Out += P.OneToOne ? "=" : "";
    }
    return Out;
}

// Style is declared before Doc because members are built in declaration order, and Doc is handed
// Style's address when it is built.
struct TWaterDoc
{
    TRDStyle Style;
    TRichDocRDData Doc{&Style};
    TWaterDoc()
    {
        Doc.AddNL(KWaterText, 0, 0)->SourcePieces = std::make_unique<TRDSourcePieces>(WaterPieces());
    }
    // Returns a non-owning pointer that is null when the item carries no record.
    const TRDSourcePieces* Pieces(int ItemNo) const { return Doc.GetItem(ItemNo)->SourcePieces.get(); }
};

// Head and Tail are the expected Dump strings of the first and second item after the split.
struct TSplitCase
{
    const char* Name;
    int Offs; // the document's offset: 1 is before the first character
    const char* Head;
    const char* Tail;
};

// Offset 3 leaves two characters in the head, so the one-to-one piece 10..15 is cut at byte 12.
// The tail's pieces are renumbered from character 0. Cuts at offsets 6 and 7 fall on piece
// boundaries, so no escape piece is divided.
const TSplitCase KSplitCases[] = {
    {"InsidePlainLetters", 3, "0+2@10..12=", "0+3@12..15= 3+1@15..19 4+2@19..21= 6+2@21..41"},
    {"BeforeAnEscape", 6, "0+5@10..15=", "0+1@15..19 1+2@19..21= 3+2@21..41"},
    {"AfterAnEscape", 7, "0+5@10..15= 5+1@15..19", "0+2@19..21= 2+2@21..41"},
    // The editor never cuts one character apart; a cut there leaves both halves without a source.
    {"InsideASurrogatePair", 10, "0+5@10..15= 5+1@15..19 6+2@19..21= 8+1@none", "0+1@none"},
};

class TSourcePiecesSplit : public ::testing::TestWithParam<TSplitCase>
{};

TEST_P(TSourcePiecesSplit, CutsThePiecesWhereTheTextIsCut)
{
    TWaterDoc W;
    // SplitTextItem returns the index of the new second item. The ASSERT stops the test before
    // items 0 and 1 are read if the split went elsewhere.
    const int Second = W.Doc.SplitTextItem(0, GetParam().Offs);
    ASSERT_EQ(Second, 1);
    EXPECT_EQ(Dump(W.Pieces(0)), GetParam().Head);
    EXPECT_EQ(Dump(W.Pieces(1)), GetParam().Tail);
    // Joined again, the record is the one the text was read with.
    W.Doc.NormalizeItemRange(0, 1, false);
    // Normalizing rejoins the two halves into one item. The count is asserted because item 0 is
    // read afterwards.
    ASSERT_EQ(W.Doc.ItemCount(), 1);
    EXPECT_EQ(W.Doc.GetItemText(0), KWaterText);
    // In the surrogate-pair case both halves lost their source, so the rejoined record cannot
    // equal the one read. Only coverage is checked there.
    if (std::string(GetParam().Name) != "InsideASurrogatePair") {
        const TRDSourcePieces Read = WaterPieces();
        EXPECT_EQ(Dump(W.Pieces(0)), Dump(&Read));
    }
    // Whatever the cut, the joined record must still cover all ten characters of the text.
    EXPECT_TRUE(RDPiecesCover(*W.Pieces(0), static_cast<int>(KWaterText.size())));
}

INSTANTIATE_TEST_SUITE_P(RDSourcePieces, TSourcePiecesSplit, ::testing::ValuesIn(KSplitCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(RDSourcePieces, JoiningAnItemWithoutPiecesGivesItsTextNoSource)
{
    TWaterDoc W;
    // The typed item has no record. Joined after the ten read characters, it becomes one
    // sourceless piece at character 10 with five characters.
    W.Doc.Add(QStringLiteral("typed"), 0);
    W.Doc.NormalizeItemRange(0, 1, false);
    ASSERT_EQ(W.Doc.ItemCount(), 1);
    EXPECT_EQ(Dump(W.Pieces(0)), "0+5@10..15= 5+1@15..19 6+2@19..21= 8+2@21..41 10+5@none");

    // When neither joined item has a record, the result stays without one rather than gaining
    // sourceless pieces.
    TRDStyle Style;
    TRichDocRDData Plain(&Style);
    Plain.AddNL(QStringLiteral("ab"), 0, 0);
    Plain.Add(QStringLiteral("cd"), 0);
    Plain.NormalizeItemRange(0, 1, false);
    EXPECT_EQ(Dump(Plain.GetItem(0)->SourcePieces.get()), "null");
}

TEST(RDSourcePieces, AppendedTextBringsItsPiecesOrNone)
{
    TWaterDoc W;
    // More's character offsets are relative to the appended text, so its piece starting at 0
    // becomes 10+3 once appended after ten characters.
    const TRDSourcePieces More = {{0, 3, 41, 44, true, 0}};
    W.Doc.AppendItemText(0, QStringLiteral("abc"), &More);
    // Text appended without pieces still gets a piece, 13+1@none, so the record keeps covering the
    // whole item.
    W.Doc.AppendItemText(0, QStringLiteral("d"));
    EXPECT_EQ(Dump(W.Pieces(0)), "0+5@10..15= 5+1@15..19 6+2@19..21= 8+2@21..41 10+3@41..44= 13+1@none");
}

TEST(RDSourcePieces, ChangedTextHasNoKnownSource)
{
    TWaterDoc W;
    // Setting the same text leaves the record as read. Only a text that differs drops it.
    W.Doc.SetItemText(0, KWaterText);
    const TRDSourcePieces Read = WaterPieces();
    EXPECT_EQ(Dump(W.Pieces(0)), Dump(&Read));
    // New text replaces the whole record with a single sourceless piece over its three characters.
    W.Doc.SetItemText(0, QStringLiteral("Wet"));
    EXPECT_EQ(Dump(W.Pieces(0)), "0+3@none");
}

TEST(RDSourcePieces, CopiesAndMovesKeepThePieces)
{
    TWaterDoc W;
    // Clone copies the record deeply. Dumps match (130) while the pointers differ (131), so
    // editing one copy cannot change the other.
    const auto Copy = W.Doc.GetItem(0)->Clone(&W.Doc);
    EXPECT_EQ(Dump(Copy->SourcePieces.get()), Dump(W.Pieces(0)));
    EXPECT_NE(Copy->SourcePieces.get(), W.Pieces(0));

    TRDStyle Style;
    TRichDocRDData Other(&Style);
    QString Text;
    // ExtractItem removes the item and hands its text back through Text. Inserted into another
    // document, the item brings its record along.
    auto Moved = W.Doc.ExtractItem(0, &Text);
    Other.InsertItem(0, Text, std::move(Moved));
    EXPECT_EQ(Dump(Other.GetItem(0)->SourcePieces.get()), Dump(Copy->SourcePieces.get()));
}

TEST(RDSourcePieces, CompletingGivesEveryTextAndTabPiecesInItsStyle)
{
    TRDStyle Style;
    // Adding a copy of style 0 makes text style 1 exist for the tab and the second word.
    Style.TextStyles.AddCopy(*Style.TextStyles[0]);
    TRichDocRDData Doc(&Style);
    Doc.AddNL(QStringLiteral("read"), 0, 0)->SourcePieces =
        std::make_unique<TRDSourcePieces>(TRDSourcePieces{{0, 4, 3, 7, true, -1}});
    Doc.AddTab(1, -1);
    Doc.Add(QStringLiteral("made"), 1);
    // Completion gives each text or tab item without a record one sourceless piece over its
    // length: one character for the tab, four for "made". The read record keeps its range.
    RDCompleteSourcePieces(Doc);
    EXPECT_EQ(Dump(Doc.GetItem(0)->SourcePieces.get()), "0+4@3..7=");
    EXPECT_EQ(Dump(Doc.GetItem(1)->SourcePieces.get()), "0+1@none");
    EXPECT_EQ(Dump(Doc.GetItem(2)->SourcePieces.get()), "0+4@none");
    // After completion, each item's first piece carries the text style number the item was added
    // with: 0 for the read text, 1 for the tab and for "made".
    EXPECT_EQ(Doc.GetItem(0)->SourcePieces->front().SourceStyleNo, 0);
    EXPECT_EQ(Doc.GetItem(1)->SourcePieces->front().SourceStyleNo, 1);
    EXPECT_EQ(Doc.GetItem(2)->SourcePieces->front().SourceStyleNo, 1);
}

} // namespace
