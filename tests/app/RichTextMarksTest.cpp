// A finding whose text holds more than plain runs (links and bookmarks, lists, pictures, a table)
// can be marked: its text is editable, and the marked text written back keeps that content. A
// finding with content the document cannot keep (a date field, an embedded object) keeps its
// stored text.
#include "ReadRtfAsEditors.h"
#include "TextMarksFixture.h"
#include "platform/gui/Controls.h"

#include "platform/richdoc/model/RDBrokenGraphic.h"
#include "platform/richdoc/model/RDFieldItems.h"
#include "platform/richdoc/model/RDMarkerItem.h"
#include "platform/richdoc/model/RDTableItem.h"

#include <QBuffer>
#include <QFile>

namespace {

// Builds a one-paragraph RTF finding that opens with a bookmark named gutter. Middle goes between
// "see " and " at the north corner.", so every case built here can select the word corner.
QString FindingWith(const QByteArray& Middle)
{
    return QString::fromLatin1("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"
                               "{\\colortbl;\\red0\\green0\\blue255;}"
                               "\\pard\\f0\\fs20 {\\*\\bkmkstart gutter}Gutter pulled away, see " +
                               Middle + " at the north corner.\\par}");
}

QByteArray PictureFile(const char* Name)
{
    QFile File(QStringLiteral(BRIVONE_TEST_DATA "/pictures/") + QLatin1String(Name));
    // A file that cannot be opened gives an empty array, so its hex is empty too.
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

QByteArray PictGroup(const char* Words, const QByteArray& Bytes)
{
    // Wraps Bytes as an RTF picture group: the control words in Words, a space, then the bytes as
    // lowercase hex, two digits a byte.
    return QByteArray("{\\pict") + Words + " " + Bytes.toHex() + "}";
}

QString LinkFinding()
{
    // A HYPERLINK field whose target holds a space inside the quotes. Its shown text is underlined
    // and coloured with colour entry 1.
    return FindingWith("{\\field{\\*\\fldinst HYPERLINK \"https://example.org/gutters guide\"}"
                       "{\\fldrslt \\cf1\\ul the gutter guide}}");
}

QString PicturesFinding()
{
    // A PNG with a goal size and a JPEG without one, in the order PictureFiles expects them.
    return FindingWith(PictGroup("\\pngblip\\picwgoal600\\pichgoal450", PictureFile("red4x3.png")) +
                       PictGroup("\\jpegblip", PictureFile("photo6x4.jpg")));
}

// ls1 is a bullet list (levelnfc23) and ls2 a decimal list (levelnfc0) that starts at 1. Each item
// is a paragraph with its marker in a listtext group.
const char* const KListFinding =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset2 "
    "Symbol;}}"
    "{\\*\\listtable{\\list\\listtemplateid1\\listsimple1{\\listlevel\\levelnfc23\\leveljc0\\levelstartat1"
    "{\\leveltext\\'01\\'b7;}{\\levelnumbers;}\\f1\\fi-360\\li720\\jclisttab\\tx720}\\listid1}"
    "{\\list\\listtemplateid2\\listsimple1{\\listlevel\\levelnfc0\\leveljc0\\levelstartat1"
    "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720\\jclisttab\\tx720}\\listid2}}"
    "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}"
    "{\\listoverride\\listid2\\listoverridecount0\\ls2}}"
    "\\pard\\f0\\fs20 Noted at the roof:\\par"
    "\\pard{\\listtext\\f1\\'b7\\tab}\\ls1\\fi-360\\li720\\tx720 Cracked shingles\\par"
    "\\pard{\\listtext\\f1\\'b7\\tab}\\ls1\\fi-360\\li720\\tx720 Loose flashing\\par"
    "\\pard{\\listtext 1.\\tab}\\ls2\\fi-360\\li720\\tx720 Call a roofer\\par"
    "\\pard{\\listtext 2.\\tab}\\ls2\\fi-360\\li720\\tx720 Replace the flashing\\par}";

QString ListFinding()
{
    return QString::fromLatin1(KListFinding);
}

// A two-by-two table. Only the header row's cells are shaded with colour entry 1 (red 217, green
// 226, blue 243), which Tables prints with alpha ff as ffd9e2f3.
const char* const KTableFinding =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"
    "{\\colortbl;\\red217\\green226\\blue243;}"
    "\\pard\\f0\\fs20 Receptacles tested:\\par"
    "\\trowd\\trgaph108\\trleft-"
    "108\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
    "\\clbrdrr\\brdrs\\brdrw10\\clcbpat1\\cellx3000\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
    "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10\\clcbpat1\\cellx6000"
    "\\pard\\intbl Location\\cell Result\\cell\\row"
    "\\trowd\\trgaph108\\trleft-"
    "108\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
    "\\clbrdrr\\brdrs\\brdrw10\\cellx3000\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
    "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10\\cellx6000"
    "\\pard\\intbl Garage\\cell Did not trip\\cell\\row"
    "\\pard Install GFCI protection in the garage.\\par}";

QString TableFinding()
{
    return QString::fromLatin1(KTableFinding);
}

// The target of the link item whose text contains Word ("" when none).
QString TargetOf(const TCustomRDData& Doc, const QString& Word)
{
    // Takes the first item in document order whose text contains Word and that jumps. An item
    // whose text holds both words answers both lookups.
    for (int I = 0; I < Doc.ItemCount(); ++I)
        if (Doc.GetItemText(I).contains(Word) && Doc.GetItem(I)->GetBoolValueEx(rdbpJump, Doc.GetRDStyle()))
            return Doc.GetItem(I)->Tag;
    return {};
}

// Both link items' targets, and whether the bookmark is there.
QString Links(TCustomRDData& Doc)
{
    // The bool goes through the int overload of arg, so a found bookmark shows as bookmark=1.
    return QStringLiteral("guide=%1;the gutter=%2;bookmark=%3")
        .arg(TargetOf(Doc, QStringLiteral("guide")), TargetOf(Doc, QStringLiteral("the gutter")))
        .arg(Doc.FindCheckpointItemNo(QStringLiteral("gutter")) >= 0);
}

// Each marker with the text of its paragraph.
QStringList MarkerLines(TCustomRDData& Data)
{
    RDCalcMarkers(Data);
    QStringList Out;
    for (int I = 0; I < Data.ItemCount(); ++I) {
        auto* Marker = dynamic_cast<const TRDMarkerItemInfo*>(Data.GetItem(I));
        if (!Marker)
            continue;
        QString Line = Marker->DisplayString + u' ';
        // Gathers the texts of the items after the marker, up to the next paragraph start: marker
        // "1." and item "Call a roofer" give "1. Call a roofer".
        for (int J = I + 1; J < Data.ItemCount() && !Data.IsParaStart(J); ++J)
            Line += Data.GetItemText(J);
        Out << Line;
    }
    return Out;
}

QString Markers(TCustomRDData& Data)
{
    return MarkerLines(Data).join(u'|');
}

// The original bytes of the pictures, in hex.
QString Pictures(TCustomRDData& Doc)
{
    QStringList Out;
    // Only raster pictures count, each by its original bytes, so a picture that was re-encoded
    // would not match the file it came from.
    for (int I = 0; I < Doc.ItemCount(); ++I)
        if (auto* Item = dynamic_cast<const TRDGraphicItemInfo*>(Doc.GetItem(I)))
            if (auto* Raster = dynamic_cast<const TRDRasterGraphicFM*>(Item->Image.get()))
                Out << QString::fromLatin1(Raster->OriginalBytes().toHex());
    return Out.join(u'|');
}

// The format words and bytes of the pictures kept undecoded.
QString BrokenPictures(TCustomRDData& Doc)
{
    QStringList Out;
    // Each undecoded picture gives its format words, a space and its data as hex, which for the
    // metafile case equals the text of the group it was read from.
    for (int I = 0; I < Doc.ItemCount(); ++I)
        if (auto* Item = dynamic_cast<const TRDGraphicItemInfo*>(Doc.GetItem(I)))
            if (auto* Broken = dynamic_cast<const TRDBrokenGraphicFM*>(Item->Image.get()))
                Out << QString::fromLatin1(Broken->Format() + ' ' + Broken->Data().toHex());
    return Out.join(u'|');
}

QString MetafileFinding()
{
    return FindingWith("{\\pict\\wmetafile8\\picw100\\pich100 0100090000}");
}

// The field items, each as its kind and what it shows.
QString Fields(TCustomRDData& Doc)
{
    // RDNumberSequences runs on Doc first. Then each label item gives its style number and
    // DisplayText(0, 0), in document order.
    RDNumberSequences(Doc);
    QStringList Out;
    for (int I = 0; I < Doc.ItemCount(); ++I)
        if (auto* Label = dynamic_cast<const TRDLabelItemInfo*>(Doc.GetItem(I)))
            Out << QStringLiteral("%1=%2").arg(Label->StyleNo).arg(Label->DisplayText(0, 0));
    return Out.join(u'|');
}

QString FieldsFinding()
{
    // The doubled backslashes reach the RTF as \\r, the SEQ switch that resets the Photo count to
    // 3, which the expected 3 shows.
    return FindingWith(
        "photo {\\field{\\*\\fldinst SEQ Photo \\\\r 3}{\\fldrslt 3}}, page "
        "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} of {\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 2}}");
}

QString PictureFiles()
{
    // The expected Pictures value: the two files' hex joined by |, in the same order.
    return QString::fromLatin1(PictureFile("red4x3.png").toHex() + '|' + PictureFile("photo6x4.jpg").toHex());
}

// Each table's cells with their colours, rows joined by "|".
QString Tables(TCustomRDData& Data)
{
    // Each cell gives its first item's text and its colour in hex, and a null cell is skipped.
    // Cells are joined by commas, rows by | and tables by ;.
    QStringList Out;
    for (int I = 0; I < Data.ItemCount(); ++I) {
        auto* Table = dynamic_cast<const TRDTableItemInfo*>(Data.GetItem(I));
        if (!Table)
            continue;
        QStringList Rows;
        for (int R = 0; R < Table->RowCount(); ++R) {
            QStringList Cells;
            for (int C = 0; C < Table->ColCount(); ++C)
                if (const TRDTableCellData* Cell = Table->Cells(R, C))
                    Cells << QStringLiteral("%1#%2").arg(Cell->GetItemText(0)).arg(Cell->Color, 0, 16);
            Rows << Cells.join(u',');
        }
        Out << Rows.join(u'|');
    }
    return Out.join(u';');
}

bool ReadPlain(TRichDocRDData& Doc, const QString& Rtf)
{
    // The text is turned back into UTF-8 bytes and read through the document's own RTF loader. The
    // buffer outlives the read.
    QByteArray Bytes = Rtf.toUtf8();
    QBuffer Stream(&Bytes);
    Stream.open(QIODevice::ReadOnly);
    return Doc.LoadRTFFromStream(Stream);
}

bool ReadAsEditors(TRichDocRDData& Doc, const QString& Rtf)
{
    // Reads with ReadRtfAsEditors, the reader the Lists and Table cases pick.
    return ReadRtfAsEditors(Rtf.toUtf8(), Doc);
}

// One content kind: a finding that carries it, a word to toggle, and how to pull the content out
// of a document.
struct TKeptContentCase
{
    const char* Name;
    QString (*Finding)();
    const char* Word; // the word whose underline is toggled
    bool Underlined;  // the word's underline after the toggle
    // Renders the content as one string, so the panel's document and the document read back
    // compare equal only when the content survived.
    QString (*Kept)(TCustomRDData&);
    QString (*Expected)(); // Kept() of the panel and of the text written back
    bool (*ReadBack)(TRichDocRDData&, const QString&);
};

const TKeptContentCase KKeptContentCases[] = {
    {"LinkTargetAndBookmark", LinkFinding, "guide", false, Links,
     [] {
         // After the toggle, both lookups must still find the full target with its space, and the
         // bookmark must still be found.
         return QStringLiteral("guide=https://example.org/gutters guide;"
                               "the gutter=https://example.org/gutters guide;bookmark=1");
     },
     ReadPlain},
    {"Lists", ListFinding, "roofer", true, Markers,
     [] {
         // Bullet lines, then numbered lines, each marker followed by its paragraph's text.
         return QString::fromUtf8("\xC2\xB7 Cracked shingles|\xC2\xB7 Loose flashing|"
                                  "1. Call a roofer|2. Replace the flashing");
     },
     ReadAsEditors},
    {"PicturesByteForByte", PicturesFinding, "corner", true, Pictures, PictureFiles, ReadPlain},
    {"SequenceAndPageFields", FieldsFinding, "corner", true, Fields,
     [] { return QStringLiteral("-202=3|-208=1|-209=1"); }, ReadPlain},
    {"MetafilePictureByteForByte", MetafileFinding, "corner", true, BrokenPictures,
     [] { return QStringLiteral("\\wmetafile8\\picw100\\pich100 0100090000"); }, ReadPlain},
    {"TableAndItsCells", TableFinding, "GFCI", true, Tables,
     [] { return QStringLiteral("Location#ffd9e2f3,Result#ffd9e2f3|Garage#0,Did not trip#0"); },
     ReadAsEditors},
};

class KeptContentMarksTest : public WindowTest, public ::testing::WithParamInterface<TKeptContentCase>
{};

struct TUnkeptContentCase
{
    const char* Name;
    QString (*Finding)();
};

// A DATE field and an embedded object: content the window does not keep.
const TUnkeptContentCase KUnkeptContentCases[] = {
    {"DateField", [] { return FindingWith("dated {\\field{\\*\\fldinst DATE}{\\fldrslt 5/1/2024}}"); }},
    {"EmbeddedObject",
     [] { return FindingWith("{\\object\\objemb{\\*\\objdata 0100}{\\result the sketch}}"); }},
};

class UnkeptContentMarksTest : public WindowTest, public ::testing::WithParamInterface<TUnkeptContentCase>
{};

} // namespace

TEST_P(KeptContentMarksTest, MarkingKeepsTheContent)
{
    const TKeptContentCase& Case = GetParam();
    const QString Finding = Case.Finding();
    const QString Expected = Case.Expected();
    // The list holds one finding whose text is the case's RTF.
    Open(WriteTemp(QStringLiteral("finding.tzmo"), ListWithTexts({Finding})));
    ASSERT_EQ(PanelsInOrder().size(), 1u);
    TFindingPanel* Panel = PanelsInOrder()[0];
    // The content must be shown and editable before any mark: nothing is flagged incomplete, the
    // editor is writable, and Kept already matches.
    EXPECT_FALSE(Panel->TextIncomplete);
    EXPECT_FALSE(Panel->Editor->ReadOnly());
    EXPECT_EQ(Case.Kept(*Panel->Editor->RDData()), Expected);

    Window->RichDocEdit1Enter(Panel->Editor);
    ASSERT_TRUE(SelectWord(Panel->Editor, QString::fromUtf8(Case.Word)));
    Window->btnUnderlineClick(Panel->btnUnderline);
    ASSERT_NE(LinkedText(0), Finding) << "the marked text is written back";

    TRichDocRDData Back(nullptr);
    // The stored text is read with the case's own reader, and its content must equal what the
    // panel showed before the mark.
    ASSERT_TRUE(Case.ReadBack(Back, LinkedText(0)));
    EXPECT_EQ(Case.Kept(Back), Expected) << LinkedText(0).toStdString();
    const auto Marked = StyleOfText(Back, QString::fromUtf8(Case.Word));
    ASSERT_TRUE(Marked);
    EXPECT_EQ(Marked->Style.Contains(fsUnderline), Case.Underlined);
    // Every case's finding contains the word "the". Finding a style for it shows that text beyond
    // the marked word came back.
    EXPECT_TRUE(StyleOfText(Back, QStringLiteral("the")));
}

// Test names take each case's Name, as in
// Findings/KeptContentMarksTest.MarkingKeepsTheContent/Lists.
INSTANTIATE_TEST_SUITE_P(Findings, KeptContentMarksTest, ::testing::ValuesIn(KKeptContentCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The window does not keep this content, but a mark writes nothing but its own words: the text
// is marked, and every byte of it stays.
TEST_P(UnkeptContentMarksTest, FindingIsMarkedAndKeepsEveryByte)
{
    const QString Finding = GetParam().Finding();
    Open(WriteTemp(QStringLiteral("finding.tzmo"), ListWithTexts({Finding})));
    ASSERT_EQ(PanelsInOrder().size(), 1u);
    TFindingPanel* Panel = PanelsInOrder()[0];
    ASSERT_FALSE(Panel->TextIncomplete);
    Window->RichDocEdit1Enter(Panel->Editor);
    ASSERT_TRUE(SelectWord(Panel->Editor, QStringLiteral("corner")));
    Window->btnUnderlineClick(Panel->btnUnderline);
    const QString& Stored = LinkedText(0);
    // Looks for each character of Finding at or after the place just past the previous match. So
    // Finding must be a subsequence of Stored, and bytes the mark inserted are stepped over.
    qsizetype At = 0;
    for (QChar C : Finding) {
        At = Stored.indexOf(C, At);
        ASSERT_GE(At, 0) << Stored.toStdString();
        ++At;
    }
    TRichDocRDData Back(nullptr);
    // Read back as the editors read it, corner must carry the underline.
    ASSERT_TRUE(ReadAsEditors(Back, Stored));
    const auto Marked = StyleOfText(Back, QStringLiteral("corner"));
    ASSERT_TRUE(Marked);
    EXPECT_TRUE(Marked->Style.Contains(fsUnderline));
}

INSTANTIATE_TEST_SUITE_P(Findings, UnkeptContentMarksTest, ::testing::ValuesIn(KUnkeptContentCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(WindowTest, MarkingAllOfAListFindingKeepsTheMarkers)
{
    Open(WriteTemp(QStringLiteral("lists.tzmo"), ListWithTexts({ListFinding()})));
    TFindingPanel* Panel = PanelsInOrder()[0];
    const QString Shown = Markers(*Panel->Editor->RDData());
    Window->RichDocEdit1Enter(Panel->Editor);
    // Selecting all puts every list paragraph under the underline.
    Panel->Editor->SelectAll();
    Window->btnUnderlineClick(Panel->btnUnderline);
    // The markers must be unchanged in the panel, and also in the stored text as the editors'
    // reader reads it back.
    EXPECT_EQ(Markers(*Panel->Editor->RDData()), Shown);
    TRichDocRDData Back(nullptr);
    ASSERT_TRUE(ReadAsEditors(Back, LinkedText(0)));
    EXPECT_EQ(Markers(Back), Shown);
    // Loose flashing is a bullet item's text, so the list items themselves were underlined.
    const auto Marked = StyleOfText(Back, QStringLiteral("Loose flashing"));
    ASSERT_TRUE(Marked);
    EXPECT_TRUE(Marked->Style.Contains(fsUnderline));
}
