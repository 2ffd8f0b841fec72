// A read records the kinds of content it could not keep, so that a flattened
// text is never written back over its source.
#include <QBuffer>
#include <gtest/gtest.h>

#include "rtf/read/parser/RDRTFReader.h"

namespace {

// One row of the parameterised table: Name becomes the test's name suffix, and Rtf is the whole
// input. Expected is the set of kinds the read must record; an empty brace list means nothing may
// be recorded.
struct TDroppedCase
{
    const char* Name;
    const char* Rtf;
    TRDRTFDroppedContents Expected;
};

// Reads Rtf once with handlers that accept text, keep every picture that has a graphic and build
// every table, so the returned set shows only what those handlers could not take in. A picture
// handler given a null graphic leaves Inserted false, which is how an undecodable picture still
// counts as dropped.
TRDRTFDroppedContents DroppedBy(const QByteArray& Rtf)
{
    // QBuffer takes a non-const pointer, so the const input is copied into a local that lives
    // until the read ends.
    QByteArray Data = Rtf;
    QBuffer Buffer(&Data);
    Buffer.open(QIODevice::ReadOnly);
    TRDRTFReader Reader;
    // Text is swallowed; only the dropped set after the read matters here.
    Reader.OnNewText = [](auto&&...) {};
    // A picture handler that keeps every picture it can show.
    Reader.OnNewPicture = [](TCustomRDMSWordReader*, TRDRTFPicture*, std::unique_ptr<TRDGraphic>& G,
                             TRDRTFPosition, const QString&, bool& Inserted) { Inserted = G != nullptr; };
    // A table handler that builds every table.
    Reader.OnTable = [](TCustomRDMSWordReader*, TRDRTFTableEventKind, bool, bool& Processed) {
        // Marking the table processed is what keeps tables out of the set.
        // ATableWithoutHandlerIsFlattened reads the same table without this handler and expects
        // rdrtfdcTable.
        Processed = true;
    };
    // The success flag is not checked; only DroppedContent is compared.
    Reader.ReadFromStream(&Buffer);
    return Reader.DroppedContent();
}

class RTFParserDroppedContent : public testing::TestWithParam<TDroppedCase>
{};

TEST_P(RTFParserDroppedContent, RecordsWhatTheReadCouldNotKeep)
{
    // Bits compares the whole set, so a row fails on any kind recorded beyond Expected as well as
    // on one that is missing. The RTF is printed with the failure.
    EXPECT_EQ(DroppedBy(GetParam().Rtf).Bits(), GetParam().Expected.Bits()) << GetParam().Rtf;
}

// Rows come in pairs that differ in one respect: a list table alone versus a paragraph that uses a
// list, a picture whose data decodes versus one cut short, and a link versus another field. A bare
// SHAPE instruction, or one carrying only MERGEFORMAT, is kept, versus one with an argument or a
// lone switch. Bookmarks and a field with no instruction record nothing, while the footnote and
// object rows record their kinds even with these handlers.
const TDroppedCase KDroppedCases[] = {
    {"PlainText", "{\\rtf1 {\\b bold} plain\\par}", {}},
    {"HiddenUnknownGroup", "{\\rtf1 {\\*\\unknown x} y}", {}},
    {"Table", "{\\rtf1 \\trowd\\cellx1000 \\pard\\intbl a\\cell\\row}", {}},
    {"NestedTable",
     "{\\rtf1 \\pard\\intbl\\itap2 a\\nestcell{\\*\\nesttableprops\\trowd\\cellx500\\nestrow}"
     "\\pard\\intbl\\itap1\\cell\\trowd\\cellx1000\\row}",
     {}},
    // A list table no paragraph uses changes nothing the reader shows.
    {"ListTable", "{\\rtf1 {\\*\\listtable{\\list\\listid1}} a}", {}},
    {"ListParagraph", "{\\rtf1 \\pard\\ls1 a\\par}", {rdrtfdcList}},
    {"OldNumbering", "{\\rtf1 {\\*\\pn\\pnlvlblt{\\pntxtb x}} a}", {rdrtfdcList}},
    {"Picture",
     "{\\rtf1 {\\pict\\pngblip "
     "89504e470d0a1a0a0000000d4948445200000004000000030806000000b4f4aec6000000097048597300000ec400000ec401952"
     "b0e1b0000001e49444154089963fccfc0d0c0800498181818181819fed7c30418d155000088610482e975ff650000000049454e"
     "44ae426082}}",
     {}},
    {"UndecodablePicture", "{\\rtf1 {\\pict\\pngblip 89504e47}}", {rdrtfdcPicture}},
    {"Metafile", "{\\rtf1 {\\pict\\wmetafile8 0100090000}}", {rdrtfdcPicture}},
    // This reader makes no links (KeepHyperlinks off), so even a link's field is lost.
    {"LinkWithoutLinkOwner", "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt y}}}", {rdrtfdcField}},
    {"PageField", "{\\rtf1 {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}}", {rdrtfdcField}},
    {"FieldWithoutInstruction", "{\\rtf1 {\\field{\\fldrslt y}}}", {}},
    // A SHAPE field is its result: LibreOffice's text box.
    {"ShapeField", "{\\rtf1 {\\field{\\*\\fldinst SHAPE }{\\fldrslt y}}}", {}},
    {"ShapeFieldMergeFormat", "{\\rtf1 {\\field{\\*\\fldinst SHAPE  \\\\* MERGEFORMAT }{\\fldrslt y}}}", {}},
    {"ShapeFieldWithArgument", "{\\rtf1 {\\field{\\*\\fldinst SHAPE x}{\\fldrslt y}}}", {rdrtfdcField}},
    {"ShapeFieldLoneSwitch", "{\\rtf1 {\\field{\\*\\fldinst SHAPE \\\\*}{\\fldrslt y}}}", {rdrtfdcField}},
    {"Bookmark", "{\\rtf1 {\\*\\bkmkstart b}y{\\*\\bkmkend b}}", {}},
    {"Footnote", "{\\rtf1 a{\\footnote b}}", {rdrtfdcNote}},
    {"Object", "{\\rtf1 {\\object{\\*\\objdata 00}{\\result r}}}", {rdrtfdcObject}},
};

// The row's Name becomes the test name, so names must stay unique and use only letters, digits and
// underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Cases, RTFParserDroppedContent, testing::ValuesIn(KDroppedCases),
                         [](const testing::TestParamInfo<TDroppedCase>& Info) {
                             return std::string(Info.param.Name);
                         });

// Same input as the Table row, but without OnTable the reader has no one to build the table and
// records it as flattened.
TEST(RTFParserDroppedContentTables, ATableWithoutHandlerIsFlattened)
{
    QByteArray Rtf = "{\\rtf1 \\trowd\\cellx1000 \\pard\\intbl a\\cell\\row}";
    QBuffer Buffer(&Rtf);
    Buffer.open(QIODevice::ReadOnly);
    TRDRTFReader Reader;
    Reader.OnNewText = [](auto&&...) {};
    Reader.ReadFromStream(&Buffer);
    EXPECT_TRUE(Reader.DroppedContent().Contains(rdrtfdcTable));
}

// The first input's picture data cannot be decoded and no picture handler is set, so
// rdrtfdcPicture is recorded.
TEST(RTFParserDroppedContentClear, ANewReadStartsWithNothingDropped)
{
    QByteArray First = "{\\rtf1 {\\pict\\pngblip 00}}";
    QByteArray Second = "{\\rtf1 plain}";
    QBuffer A(&First), B(&Second);
    A.open(QIODevice::ReadOnly);
    B.open(QIODevice::ReadOnly);
    TRDRTFReader Reader;
    Reader.ReadFromStream(&A);
    EXPECT_TRUE(Reader.DroppedContent().Contains(rdrtfdcPicture));
    // Clear runs between the reads; the next check shows that the plain read afterwards holds none
    // of the first read's picture mark.
    Reader.Clear();
    Reader.ReadFromStream(&B);
    EXPECT_TRUE(Reader.DroppedContent().IsEmpty());
}

} // namespace

// With a marker handler (the builder's) list paragraphs keep their markers.
TEST(RTFParserDroppedContentLists, ListsAreKeptWithAMarkerHandler)
{
    // Both list forms from the table above, the \ls paragraph and the old \pn numbering, are
    // recorded as rdrtfdcList there; here each is read with a marker handler. Each Rtf is taken by
    // value because QBuffer needs a non-const pointer.
    for (QByteArray Rtf : {QByteArray("{\\rtf1 \\pard\\ls1 a\\par}"),
                           QByteArray("{\\rtf1 {\\*\\pn\\pnlvlblt{\\pntxtb x}} a}")}) {
        QBuffer Buffer(&Rtf);
        Buffer.open(QIODevice::ReadOnly);
        TRDRTFReader Reader;
        Reader.OnNewText = [](auto&&...) {};
        // The handler does nothing; its presence alone is what the check below depends on.
        Reader.OnUpdateMarker = [](TCustomRDMSWordReader*, TRDUpdateMarkerParts) {};
        Reader.ReadFromStream(&Buffer);
        EXPECT_TRUE(Reader.DroppedContent().IsEmpty()) << Rtf.constData();
    }
}
