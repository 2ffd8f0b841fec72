// SEQ, PAGE and NUMPAGES fields become items of their own, counted and shown
// by the document; ignored or hidden ones are not made.
#include <gtest/gtest.h>

#include "BuilderTestUtil.h"
#include "platform/richdoc/model/RDFieldItems.h"
#include "platform/richdoc/model/RDNoteItem.h"
#include "platform/richdoc/model/RDTableItem.h"
#include "rtf/read/parser/RDRTFReader.h"

using namespace buildertest;

namespace {

// Wraps Body in a minimal RTF document with one font, an opening \pard and a closing \par.
QByteArray Rtf(const QByteArray& Body)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard " + Body + "\\par}";
}

// Builds one field group. The default result "9" lets a test tell when a frozen result shows up as
// text.
QByteArray Field(const QByteArray& Instruction, const QByteArray& Result = "9")
{
    return "{\\field{\\*\\fldinst " + Instruction + "}{\\fldrslt " + Result + "}}";
}

// Collects pointers to the items whose dynamic type is T, in item order.
template <class T>
std::vector<T*> ItemsOf(TCustomRDData& Doc)
{
    std::vector<T*> Out;
    for (int I = 0; I < Doc.ItemCount(); ++I)
        if (auto* Item = dynamic_cast<T*>(Doc.GetItem(I)))
            Out.push_back(Item);
    return Out;
}

// One parameterized case: the instruction and the sequence name, number type and restart flag it
// must give; StartFrom is checked only when Reset is set.
struct TSeqCase
{
    const char* Name;
    QByteArray Instruction;
    QString SeqName;
    TRDSeqType Type;
    bool Reset;
    int StartFrom;
};

class BuilderSeq : public testing::TestWithParam<TSeqCase>
{};

TEST_P(BuilderSeq, BecomesASequenceItem)
{
    const TSeqCase& C = GetParam();
    TRichDocRDData Doc(nullptr);
    // "\\\\*" in an instruction becomes "\\*" in the RTF, which the reader sees as the field
    // switch \*.
    ASSERT_TRUE(Read(Doc, Rtf("Figure " + Field(C.Instruction) + " roof")));
    EXPECT_TRUE(Props(Doc).DroppedContent().IsEmpty());
    const auto Seqs = ItemsOf<TRDSeqItemInfo>(Doc);
    ASSERT_EQ(Seqs.size(), 1u) << Dump(Doc);
    EXPECT_EQ(Seqs[0]->StyleNo, rdsoSequence);
    EXPECT_EQ(Seqs[0]->SeqName, C.SeqName);
    EXPECT_EQ(Seqs[0]->NumberType, C.Type);
    EXPECT_EQ(Seqs[0]->Reset, C.Reset);
    if (C.Reset) {
        // StartFrom is compared only on restart cases; otherwise its value is left unchecked.
        EXPECT_EQ(Seqs[0]->StartFrom, C.StartFrom);
    }
    EXPECT_TRUE(Seqs[0]->SameAsPrev());
    // The field's frozen result is not read as text.
    EXPECT_EQ(DocText(Doc), QStringLiteral("Figure  roof"));
}

// In these cases, \* ROMAN gives upper roman and \r 5 restarts at 5. A \r followed by another
// switch instead of digits sets no restart, and \* alphabetic gives lower-case letters. Quotes
// keep the space in "Photo list", and the note sequence gains a leading underscore.
const TSeqCase KSeqCases[] = {
    {"Plain", "SEQ Figure", "Figure", rdseqDecimal, false, 0},
    {"UpperRomanRestart", "SEQ Figure \\\\* ROMAN \\\\r 5", "Figure", rdseqUpperRoman, true, 5},
    {"RestartWithoutDigits", "SEQ Table \\\\r \\\\* alphabetic", "Table", rdseqLowerAlpha, false, 0},
    {"QuotedName", "SEQ \"Photo list\" \\\\* roman", "Photo list", rdseqLowerRoman, false, 0},
    {"NoteSequenceIsKeptApart", "SEQ @footnote@", "_@footnote@", rdseqDecimal, false, 0},
    // Digits past any integer do not wrap into a negative start.
    {"AbsurdStart", "SEQ Figure \\\\r 99999999999999999999", "Figure", rdseqDecimal, true, 2147483647},
};

// Each instantiation is named after its case, so a failure shows which instruction broke.
INSTANTIATE_TEST_SUITE_P(Cases, BuilderSeq, testing::ValuesIn(KSeqCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(BuilderPageFields, PageNumberAndCountKeepTheirTypes)
{
    TRichDocRDData Doc(nullptr);
    // The fields expect decimal-dash page numbers for PAGE \* ArabicDash, upper roman page counts
    // for NUMPAGES \* ROMAN, decimal page counts for DOCPROPERTY Pages, and the default type for a
    // bare PAGE.
    ASSERT_TRUE(
        Read(Doc, Rtf("Page " + Field("PAGE \\\\* ArabicDash") + " of " + Field("NUMPAGES \\\\* ROMAN") +
                      " and " + Field("DOCPROPERTY Pages") + " and " + Field("PAGE"))));
    EXPECT_TRUE(Props(Doc).DroppedContent().IsEmpty());
    const auto Pages = ItemsOf<TRDPageNumberItemInfo>(Doc);
    ASSERT_EQ(Pages.size(), 4u) << Dump(Doc);
    EXPECT_EQ(Pages[0]->StyleNo, rdsoPageNumber);
    EXPECT_EQ(Pages[0]->NumberType, rdpntDecimalDash);
    EXPECT_EQ(Pages[1]->StyleNo, rdsoPageCount);
    EXPECT_EQ(Pages[1]->NumberType, rdpntUpperRoman);
    EXPECT_EQ(Pages[2]->StyleNo, rdsoPageCount);
    EXPECT_EQ(Pages[2]->NumberType, rdpntDecimal);
    EXPECT_EQ(Pages[3]->NumberType, rdpntDefault);
    // Each field's "9" result is dropped, leaving only the text between the fields.
    EXPECT_EQ(DocText(Doc), QStringLiteral("Page  of  and  and "));
}

TEST(BuilderPageFields, FieldsTakeTheStyleOfTheirCharacters)
{
    TRichDocRDData Doc(nullptr);
    ASSERT_TRUE(Read(Doc, Rtf("a {\\b " + Field("PAGE") + "}")));
    const auto Pages = ItemsOf<TRDPageNumberItemInfo>(Doc);
    ASSERT_EQ(Pages.size(), 1u);
    // The page item records the bold text style of the group it was read in.
    const int Style = Pages[0]->AssociatedTextStyleNo();
    ASSERT_GE(Style, 0);
    EXPECT_TRUE(Doc.GetRDStyle()->TextStyles[Style]->Style.Contains(fsBold));
}

// Ignored kinds and hidden fields (while hidden text is skipped) make no item;
// an ignored field's result is read as text and the read is marked.
TEST(BuilderPageFields, IgnoredAndHiddenFieldsMakeNoItems)
{
    {
        TRichDocRDData Doc(nullptr);
        // Ignoring sequences turns SEQ into its result text "3" and marks the read, while PAGE
        // still becomes an item.
        Props(Doc).SetIgnoreSequences(true);
        ASSERT_TRUE(Read(Doc, Rtf(Field("SEQ Figure", "3") + Field("PAGE", "4"))));
        EXPECT_TRUE(ItemsOf<TRDSeqItemInfo>(Doc).empty());
        EXPECT_EQ(ItemsOf<TRDPageNumberItemInfo>(Doc).size(), 1u);
        EXPECT_EQ(DocText(Doc), QStringLiteral("3"));
        EXPECT_TRUE(Props(Doc).DroppedContent().Contains(rdrtfdcField));
    }
    {
        TRichDocRDData Doc(nullptr);
        // Ignoring fields leaves SEQ an item but turns NUMPAGES into its result text "4".
        Props(Doc).SetIgnoreFields(true);
        ASSERT_TRUE(Read(Doc, Rtf(Field("SEQ Figure", "3") + Field("NUMPAGES", "4"))));
        EXPECT_EQ(ItemsOf<TRDSeqItemInfo>(Doc).size(), 1u);
        EXPECT_TRUE(ItemsOf<TRDPageNumberItemInfo>(Doc).empty());
        EXPECT_EQ(DocText(Doc), QStringLiteral("4"));
    }
    {
        TRichDocRDData Doc(nullptr);
        // The \v group is hidden text, so the field inside it is skipped together with its result.
        Props(Doc).SetSkipHiddenText(true);
        ASSERT_TRUE(Read(Doc, Rtf("a{\\v " + Field("PAGE", "4") + "}b")));
        EXPECT_TRUE(ItemsOf<TRDPageNumberItemInfo>(Doc).empty());
        EXPECT_EQ(DocText(Doc), QStringLiteral("ab"));
    }
}

// Sequences count per name in document order; a restart sets the count.
TEST(BuilderSeq, NumbersCountPerNameInDocumentOrder)
{
    TRichDocRDData Doc(nullptr);
    // Expected numbering: Figure 1, Table A, Figure 2. After the paragraph, Figure restarts at 7
    // as "vii", then Table B. The last Figure continues the count as 8 in decimal, since its own
    // instruction names no type.
    ASSERT_TRUE(Read(Doc, Rtf(Field("SEQ Figure") + Field("SEQ Table \\\\* ALPHABETIC") +
                              Field("SEQ Figure") + "\\par " + Field("SEQ Figure \\\\r 7 \\\\* roman") +
                              Field("SEQ Table \\\\* ALPHABETIC") + Field("SEQ Figure"))));
    // RDNumberSequences assigns the counts that DisplayText then shows.
    RDNumberSequences(Doc);
    QStringList Shown;
    for (const TRDSeqItemInfo* Seq : ItemsOf<TRDSeqItemInfo>(Doc))
        Shown << Seq->DisplayText(0, 0);
    EXPECT_EQ(Shown.join(u','), QStringLiteral("1,A,2,vii,B,8"));
}

// A text just read already shows its sequences' numbers, before any layout.
TEST(BuilderSeq, ReadingNumbersTheSequences)
{
    TRichDocRDData Doc(nullptr);
    // Every frozen result is "1", yet the read numbers them 1, 2 and 3, and the ROMAN switch shows
    // the third as III.
    ASSERT_TRUE(Read(
        Doc, Rtf(Field("SEQ Photo", "1") + Field("SEQ Photo", "1") + Field("SEQ Photo \\\\* ROMAN", "1"))));
    QStringList Shown;
    for (const TRDSeqItemInfo* Seq : ItemsOf<TRDSeqItemInfo>(Doc))
        Shown << Seq->DisplayText(0, 0);
    EXPECT_EQ(Shown.join(u','), QStringLiteral("1,2,III"));
}

// Notes are sequences of their own kind: they neither count among a document's
// sequences nor take a sequence's number; a sequence in a cell counts in
// document order.
TEST(BuilderSeq, NotesAndCellsKeepTheirOwnNumbers)
{
    TRichDocRDData Doc(nullptr);
    // A footnote sits between the first sequence and a one-cell table row that holds the second;
    // the third follows the table.
    ASSERT_TRUE(Read(Doc, Rtf(Field("SEQ Figure") + "A*{\\footnote See photo.}" +
                              "\\par\\trowd\\cellx2000\\pard\\intbl " + Field("SEQ Figure") +
                              "\\cell\\row\\pard " + Field("SEQ Figure"))));
    EXPECT_TRUE(Props(Doc).DroppedContent().IsEmpty());
    RDCalcNoteNumbers(Doc);
    // Note numbers are computed before sequence numbers, so the note must not shift the sequences'
    // count.
    RDNumberSequences(Doc);
    QStringList Shown;
    RDForEachItem(Doc, [&](TCustomRDItemInfo& Item) {
        if (const auto* Seq = dynamic_cast<const TRDSeqItemInfo*>(&Item))
            Shown << QStringLiteral("%1:%2").arg(Seq->StyleNo).arg(Seq->Text);
        return true;
    });
    // Each entry pairs an item's StyleNo with its Text. The note has a StyleNo of its own and
    // keeps its text, while the three sequences count 1, 2, 3 across body, cell and body.
    EXPECT_EQ(Shown.join(u','), QStringLiteral("-202:1,-203:*,-202:2,-202:3"));
}

TEST(BuilderFieldItems, DeeplyNestedFieldsEndWithoutCrashing)
{
    QByteArray Body;
    // Each field leaves two groups open ({\field and {\fldrslt), so with a group limit of L, L/2+1
    // nested fields open at least L+2 groups, past the limit.
    const int Fields = TRDRTFReader::KMaxGroupDepth / 2 + 1;
    for (int I = 0; I < Fields; ++I)
        Body += "{\\field{\\*\\fldinst SEQ F}{\\fldrslt ";
    Body += "x";
    for (int I = 0; I < Fields; ++I)
        Body += "}}";
    // Deeper than the reader's group limit: the read stops with an error and
    // keeps what came before.
    TRichDocRDData Doc(nullptr);
    EXPECT_FALSE(Read(Doc, Rtf("before " + Body + " end " + Field("PAGE"))));
    RDNumberSequences(Doc);
    EXPECT_TRUE(DocText(Doc).startsWith(QStringLiteral("before ")));
    // At most one sequence item per field, however many were made before the read stopped.
    EXPECT_LE(ItemsOf<TRDSeqItemInfo>(Doc).size(), static_cast<size_t>(Fields));
}

TEST(FieldItemTexts, NumbersInEveryType)
{
    struct
    {
        int64_t Number;
        TRDSeqType Type;
        const char* Text;
    } const KSeq[] = {
        {1, rdseqDecimal, "1"},
        {27, rdseqLowerAlpha, "aa"},
        {52, rdseqUpperAlpha, "ZZ"},
        {1994, rdseqUpperRoman, "MCMXCIV"},
        {4, rdseqLowerRoman, "iv"},
        {0, rdseqLowerRoman, "0"},
        {-3, rdseqUpperAlpha, "-3"},
        {4000, rdseqUpperRoman, "4000"},
        {2147483647, rdseqLowerAlpha, "2147483647"},
    };
    // Letters repeat after z (27 is "aa", 52 is "ZZ"). Numbers with no roman or letter form here
    // (0, -3, 4000, and the largest int for letters) come out as decimals.
    for (const auto& C : KSeq)
        EXPECT_EQ(RDSeqNumberText(C.Number, C.Type), QString::fromLatin1(C.Text)) << C.Number;
    struct
    {
        int64_t Number;
        TRDPageNumberType Type;
        const char* Text;
    } const KPage[] = {
        {1, rdpntDefault, "1"},      {2, rdpntDecimalDash, "- 2 -"}, {3, rdpntLowerAlpha, "c"},
        {3, rdpntUpperRoman, "III"}, {12, rdpntDecimal, "12"},
    };
    // The decimal-dash type wraps the number as "- 2 -", and lower alpha gives "c" for 3.
    for (const auto& C : KPage)
        EXPECT_EQ(RDPageNumberText(C.Number, C.Type), QString::fromLatin1(C.Text)) << C.Number;
}

TEST(FieldItemTexts, PageFieldsShowOneOnScreenAndTheRealPageInPrint)
{
    auto Page = TRDPageNumberItemInfo::CreateEx(nullptr, rdpntUpperRoman, 0);
    auto Count = TRDPageCountItemInfo::CreateEx(nullptr, rdpntDecimal, 0);
    EXPECT_EQ(Page->DisplayText(0, 0), QStringLiteral("I"));
    EXPECT_EQ(Page->DisplayText(4, 9), QStringLiteral("IV"));
    EXPECT_EQ(Count->DisplayText(0, 0), QStringLiteral("1"));
    EXPECT_EQ(Count->DisplayText(4, 9), QStringLiteral("9"));
}

} // namespace
