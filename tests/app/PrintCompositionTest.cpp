// The print document that "Print to PDF..." composes: the heading, the included findings in the
// order of the grouping, their pictures at three eighths, and the buyer's responses.

#include "PrintFixture.h"

#include "app/ImageListHelper.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Image.h"
#include "platform/richdoc/model/RDFieldItems.h"
#include "platform/richdoc/model/RDNoteItem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLocale>
#include <QScopeGuard>

namespace {
// Expected StyleNo of paragraphs that carry no text style, such as the separating line and the
// picture row; being non-negative it is compared, whereas an expected -1 skips both the style and
// the paragraph-number checks.
constexpr int KNoStyle = INT_MAX;

// One heading variant: Expected holds the first composed paragraphs in order, and the finding's
// separator and text are looked for right after them.
struct THeadingCase
{
    const char* Name;
    const char* Address;
    // Tested with *CoverPage, so an empty string means the heading is built from the title and
    // address instead.
    const char* CoverPage; // RTF, or empty
    std::vector<TPrintedPara> Expected;
};

// The title is expected to be the file name without "RepairRequest - ", after "Repair Request
// List: "; an empty address drops its paragraph, and the cover page's paragraphs keep styles from
// the RTF, so theirs are left at -1.
const THeadingCase KHeadingCases[] = {
    {"title and address",
     "7 Oak Lane, Springfield",
     "",
     {{"Repair Request List: 7 Oak Lane", 7, 1, {}, {}}, {"7 Oak Lane, Springfield", 1, 1, {}, {}}}},
    {"title only", "", "", {{"Repair Request List: 7 Oak Lane", 7, 1, {}, {}}}},
    {"cover page",
     "7 Oak Lane, Springfield",
     "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs40 Home Inspection Report\\par\\fs22 Prepared for the "
     "buyer\\par}",
     {{"Home Inspection Report", -1, -1, {}, {}}, {"Prepared for the buyer", -1, -1, {}, {}}}},
};
} // namespace

TEST_F(PrintTest, HeadingIsTheCoverPageOrTheTitleAndAddress)
{
    for (const THeadingCase& C : KHeadingCases) {
        SCOPED_TRACE(C.Name);
        OpenPrintList(QStringLiteral("RepairRequest - 7 Oak Lane.tzmo"), {{"Roof", "A finding"}},
                      QString::fromUtf8(C.Address), QString::fromUtf8(C.CoverPage));
        Print(PdfPath());
        ASSERT_GE(Composed.size(), C.Expected.size());
        for (size_t I = 0; I < C.Expected.size(); ++I) {
            EXPECT_EQ(Composed[I].Text, C.Expected[I].Text);
            // A negative expected StyleNo means the style comes from stored RTF and is not fixed
            // by this test.
            if (C.Expected[I].StyleNo >= 0) {
                EXPECT_EQ(Composed[I].StyleNo, C.Expected[I].StyleNo);
                EXPECT_EQ(Composed[I].ParaNo, C.Expected[I].ParaNo);
            }
        }
        // Then the first finding, after its separating line.
        EXPECT_EQ(Composed[C.Expected.size()].Text, QStringLiteral("\n"));
        EXPECT_EQ(Composed[C.Expected.size() + 1].Text, QStringLiteral("A finding"));
        // A cover page stands in for the title and the address.
        if (*C.CoverPage) {
            EXPECT_TRUE(ParasStartingWith(QStringLiteral("Repair Request List")).isEmpty());
            EXPECT_TRUE(ParasStartingWith(QString::fromUtf8(C.Address)).isEmpty());
        }
    }
}

TEST_F(PrintTest, EachFindingIsSeparatorTextPicturesAndResponse)
{
    const QByteArray Photo = Base64TestPicture(800, 600);
    // The fields after the text are: included, request 2, amount 1500, the comment, and two copies
    // of the photo.
    OpenPrintList(QStringLiteral("RepairRequest - 1 Elm.tzmo"),
                  {{"Roof", "Shingles are missing.", true, 2, 1500, "Quote attached", {Photo, Photo}}});
    Print(PdfPath());
    // The 800 x 600 photo prints at three eighths, 300 x 225; both pictures share one paragraph,
    // named in order. The response heading has style 2, and each response line has style 6.
    const std::vector<TPrintedPara> Expected = {
        {"Repair Request List: 1 Elm", 7, 1, {}, {}},
        {"3 Test Road", 1, 1, {}, {}},
        {"\n", KNoStyle, 0, {}, {}},
        {"Shingles are missing.", -1, -1, {}, {}},
        {"", KNoStyle, 0, {QSize(300, 225), QSize(300, 225)}, {"Photo 1", "Photo 2"}},
        {"Buyer response: ", 2, 0, {}, {}},
        {"Requests monetary compensation of $1,500.00.", 6, 0, {}, {}},
        {"Quote attached", 6, 0, {}, {}},
    };
    // Joining the texts with '|' shows the whole composition when the count differs.
    ASSERT_EQ(Composed.size(), Expected.size()) << Texts(Composed).join(u'|').toStdString();
    for (size_t I = 0; I < Expected.size(); ++I) {
        SCOPED_TRACE(I);
        EXPECT_EQ(Composed[I].Text, Expected[I].Text);
        if (Expected[I].StyleNo >= 0) {
            EXPECT_EQ(Composed[I].StyleNo, Expected[I].StyleNo);
            EXPECT_EQ(Composed[I].ParaNo, Expected[I].ParaNo);
        }
        EXPECT_EQ(Composed[I].Pictures, Expected[I].Pictures);
        EXPECT_EQ(Composed[I].PictureNames, Expected[I].PictureNames);
    }
}

TEST_F(PrintTest, ResponseTellsTheRequestWithMoneyAndTheComment)
{
    struct TCase
    {
        int Request;
        int Amount;
        const char* Comment;
        // Request -1 means no request, so only the comment can follow the heading; with an empty
        // comment too, the heading stands alone and Expected is empty.
        QStringList Expected; // the paragraphs after "Buyer response: "
    };
    // Requests 0 to 3 give the four wordings below; amounts print with thousands separators and
    // two decimals, as $123,456.00 from 123456.
    const TCase Cases[] = {
        {0, 0, "", {"Repair or Replace"}},
        {1, 0, "Before closing", {"Replace", "Before closing"}},
        {2, 1500, "", {"Requests monetary compensation of $1,500.00."}},
        {3,
         250,
         "Roofer's estimate",
         {"Requested a credit amount of $250.00 towards purchase price.", "Roofer's estimate"}},
        {3, 123456, "", {"Requested a credit amount of $123,456.00 towards purchase price."}},
        {-1, 0, "Only a note", {"Only a note"}},
        {-1, 0, "", {}},
        // A comment's line breaks are new lines of its one paragraph.
        {-1, 0, "First line\nSecond line", {"First line\nSecond line"}},
    };
    std::vector<TPrintRow> Specs;
    for (const TCase& C : Cases)
        Specs.push_back({"Roof", "Finding text.", true, C.Request, C.Amount, C.Comment, {}});
    OpenPrintList(QStringLiteral("responses.tzmo"), Specs);
    Print(PdfPath());
    std::vector<QStringList> Responses;
    // Each response heading opens a new list, and the style-6 paragraphs after it are added to
    // that list; style-6 paragraphs before the first heading are skipped by the empty check.
    for (const TPrintedPara& Para : Composed) {
        if (Para.Text == u"Buyer response: ") {
            EXPECT_EQ(Para.StyleNo, 2);
            Responses.emplace_back();
        } else if (!Responses.empty() && Para.StyleNo == 6) {
            Responses.back() << Para.Text;
            EXPECT_EQ(Para.ParaNo, 0);
        }
    }
    // One heading for each case, even those with no request and no comment, so every included
    // finding gets a response.
    ASSERT_EQ(Responses.size(), std::size(Cases));
    for (size_t I = 0; I < std::size(Cases); ++I)
        EXPECT_EQ(Responses[I], Cases[I].Expected) << "case " << I;
}

// The seller is asked for dollars, also when the desktop runs in another locale.
TEST_F(PrintTest, AmountsPrintAsDollarsUnderAnyLocale)
{
    // A copy of the default locale taken now; the scope guard puts it back even when an assertion
    // leaves the test early.
    const QLocale Before;
    const auto Restore = qScopeGuard([&] { QLocale::setDefault(Before); });
    // Under this locale a currency format would not give dollars, so "$" in the results shows the
    // amount is not formatted by the default locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    OpenPrintList(QStringLiteral("pounds.tzmo"), {{"Roof", "Finding text.", true, 2, 1850, "", {}},
                                                  {"Roof", "Finding text.", true, 3, 2250, "", {}}});
    Print(PdfPath());
    EXPECT_EQ(ParasStartingWith(QStringLiteral("Requests monetary")),
              QStringList{QStringLiteral("Requests monetary compensation of $1,850.00.")});
    EXPECT_EQ(ParasStartingWith(QStringLiteral("Requested a credit")),
              QStringList{QStringLiteral("Requested a credit amount of $2,250.00 towards purchase price.")});
}

// The print reads the stored RTF as the panels do: one byte a character.
TEST_F(PrintTest, RawBytesOfTheTextsArePrintedAsTheyRead)
{
    // Built with fromLatin1 so each byte stays one character, just as the panels read it; the
    // bytes above 127 under \ansicpg1253 must come out as the characters that code page gives
    // them, listed on the next lines.
    const QString Cover = QString::fromLatin1("{\\rtf1\\ansi\\ansicpg1253{\\fonttbl{\\f0\\fcharset161 "
                                              "Arial;}}\\f0 \xC5\xEB\xE5\xE3\xF7\xEF\xF2\\par}");
    // The finding text is given as UTF-8 bytes, and its two multi-byte sequences are expected to
    // print as the two characters below.
    OpenPrintList(QStringLiteral("bytes.tzmo"),
                  {{"Roof", "Fa\xC3\xA7"
                            "ade \xE2\x84\xA6"}},
                  QString(), Cover);
    Print(PdfPath());
    EXPECT_EQ(ParasStartingWith(QStringLiteral("\u0395")),
              QStringList{QStringLiteral("\u0395\u03BB\u03B5\u03B3\u03C7\u03BF\u03C2")});
    EXPECT_EQ(ParasStartingWith(QStringLiteral("Fa")), QStringList{QStringLiteral("Fa\u00E7ade \u2126")});
}

TEST_F(PrintTest, IncludedFindingsInTheOrderOfTheGrouping)
{
    // Finding 2 is excluded by its third field, so it is missing from every grouping below.
    OpenPrintList(QStringLiteral("order.tzmo"), {{"Roof", "Finding 0"},
                                                 {"Attic", "Finding 1"},
                                                 {"Roof", "Finding 2", false},
                                                 {"Basement", "Finding 3"},
                                                 {"Attic", "Finding 4"}});
    struct TCase
    {
        const char* Group;
        QStringList Expected;
    };
    // Chapters gathers Roof, then Attic (1 and 4), then Basement; naming one chapter moves its
    // findings to the front and keeps the rest in received order.
    const TCase Cases[] = {
        {"- None (group as received) -", {"Finding 0", "Finding 1", "Finding 3", "Finding 4"}},
        {"--- Chapters ---", {"Finding 0", "Finding 1", "Finding 4", "Finding 3"}},
        {"Basement", {"Finding 3", "Finding 0", "Finding 1", "Finding 4"}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Group);
        Window->cmbGroupBy->setCurrentIndex(Window->cmbGroupBy->findText(QString::fromUtf8(C.Group)));
        // Regrouping completes through the event loop, so the print waits until the window is
        // idle.
        ASSERT_TRUE(WaitForIdle(*Window));
        Print(PdfPath());
        EXPECT_EQ(ParasStartingWith(QStringLiteral("Finding ")), C.Expected);
    }

    // What the buyer changes before printing counts; excluded findings never print.
    for (TFindingPanel* Panel : PanelsInOrder())
        Panel->cbInclude->setChecked(Panel->Index() == 2);
    Print(PdfPath());
    EXPECT_EQ(ParasStartingWith(QStringLiteral("Finding ")), QStringList{"Finding 2"});
}

TEST_F(PrintTest, NoFindingIncludedPrintsTheHeadingOnly)
{
    OpenPrintList(QStringLiteral("RepairRequest - 7 Oak Lane.tzmo"),
                  {{"Roof", "Finding 0", false}, {"Attic", "Finding 1", false}});
    Print(PdfPath());
    // With no finding included, not even a separating line is composed after the heading.
    EXPECT_EQ(Texts(Composed), (QStringList{"Repair Request List: 7 Oak Lane", "3 Test Road"}));
    // A single true means the print completed once and succeeded.
    ASSERT_EQ(Finished, std::vector<bool>{true});
}

TEST_F(PrintTest, PicturesAtThreeEighthsAndBrokenOnesShownAsBroken)
{
    OpenPrintList(QStringLiteral("pictures.tzmo"),
                  {{"Roof",
                    "Pictures",
                    true,
                    0,
                    0,
                    "",
                    {Base64TestPicture(800, 600), Base64TestPicture(3, 5), QByteArray("not a picture")}}});
    // Three pictures: a decodable one, one too small for three eighths to be obvious, and bytes
    // that are no picture at all.
    Print(PdfPath());
    // The broken picture's print size comes from the window's own broken-image bitmap through the
    // same sizing, so the test does not depend on that bitmap's pixels.
    const QSize Broken = PrintPictureSize(Window->imgBrokenImage->Bitmap().size());
    ASSERT_FALSE(Broken.isEmpty());
    std::vector<QSize> Pictures;
    QStringList Names;
    for (const TPrintedPara& Para : Composed) {
        Pictures.insert(Pictures.end(), Para.Pictures.begin(), Para.Pictures.end());
        Names << Para.PictureNames;
    }
    // 3 x 5 pixels: 1.125 rounds to 1 and 1.875 to 2.
    EXPECT_EQ(Pictures, (std::vector<QSize>{QSize(300, 225), QSize(1, 2), Broken}));
    EXPECT_EQ(Names, (QStringList{"Photo 1", "Photo 2", "Photo 3"}));
    ASSERT_EQ(Finished, std::vector<bool>{true});
}

TEST_F(PrintTest, FindingWithoutTextOrPicturesStillGetsItsResponse)
{
    // No text and no pictures: only the separator and the response for request 1 are expected.
    OpenPrintList(QStringLiteral("bare.tzmo"), {{"Roof", "", true, 1}});
    Print(PdfPath());
    EXPECT_EQ(Texts(Composed),
              (QStringList{"Repair Request List: bare", "3 Test Road", "\n", "Buyer response: ", "Replace"}));
}

namespace {
// The marks of a document's notes in reading order (cells and boxes included).
QStringList NoteMarks(const TCustomRDData& Data)
{
    QStringList Marks;
    RDForEachItemWithBoxes(Data, [&Marks](TCustomRDItemInfo& Item) {
        // Text boxes share the note item class; their style tells them apart, and their contents
        // are reached through the walk over boxes.
        if (const auto* Note = dynamic_cast<const TCustomRDNoteItemInfo*>(&Item);
            Note && Item.StyleNo != rdsoTextBox)
            Marks << Note->Text;
        return true;
    });
    return Marks;
}

QString NotesRtf(const char* Numbering, const char* Body)
{
    // Numbering control words go into the document header after \ansi, where they set the note
    // numbering types for the whole text.
    return QStringLiteral("{\\rtf1\\ansi%1{\\fonttbl{\\f0 Arial;}}\\f0 %2\\par}")
        .arg(QString::fromUtf8(Numbering), QString::fromUtf8(Body));
}

// The numbers of a document's sequence fields in reading order (cells included).
QStringList SequenceNumbers(const TCustomRDData& Data)
{
    QStringList Numbers;
    RDForEachItem(Data, [&Numbers](TCustomRDItemInfo& Item) {
        // Notes are sequences too, of their own kind.
        if (const auto* Seq = dynamic_cast<const TRDSeqItemInfo*>(&Item); Seq && Item.StyleNo == rdsoSequence)
            Numbers << Seq->Text;
        return true;
    });
    return Numbers;
}

QString Seq(const char* Instruction)
{
    // Every field's stored result is 9, a number no expectation holds, so each number checked must
    // have been computed again.
    return QStringLiteral("{\\field{\\*\\fldinst SEQ %1}{\\fldrslt 9}}").arg(QString::fromUtf8(Instruction));
}

constexpr const char* KFoot = "{\\super\\chftn}{\\footnote{\\super\\chftn} A footnote.}";
// \ftnalt turns the note into an endnote; otherwise it is the same as KFoot.
constexpr const char* KEnd = "{\\super\\chftn}{\\footnote\\ftnalt{\\super\\chftn} An endnote.}";
} // namespace

// The print reads every finding into one document, yet each finding's notes keep the numbers its
// panel shows: its own numbering types, counted from its own start.
TEST_F(PrintTest, EachFindingNumbersItsNotesAsItsPanelDoes)
{
    // Roof sets arabic endnotes, Attic keeps the defaults, and Deck sets lowercase-letter
    // footnotes with lowercase-roman endnotes; the cover sets uppercase-roman footnotes.
    const std::vector<QString> Texts = {
        NotesRtf("\\aftnnar",
                 (QStringLiteral("Gutter%1 and roof%2, flashing%3.").arg(KEnd, KEnd, KFoot)).toUtf8()),
        NotesRtf("", (QStringLiteral("Attic%1 and vents%2, insulation%3.").arg(KFoot, KFoot, KEnd)).toUtf8()),
        NotesRtf("\\ftnnalc\\aftnnrlc",
                 (QStringLiteral("Deck%1, rail%2, stair%3.").arg(KFoot, KFoot, KEnd)).toUtf8()),
    };
    const QString Cover =
        NotesRtf("\\ftnnruc", (QStringLiteral("Report%1 for%2 the buyer").arg(KFoot, KFoot)).toUtf8());
    OpenPrintList(QStringLiteral("notes.tzmo"), {{"Roof", ""}, {"Attic", ""}, {"Deck", ""}},
                  QStringLiteral("3 Test Road"), Cover);
    for (size_t I = 0; I < Texts.size(); ++I)
        Window->SummaryReport()->Summary[I]->LinkedText = Texts[I];
    QStringList Printed;
    // The signal gives the composed document before it is written out, so its note marks are read
    // at that point.
    QObject::connect(Window.get(), &TfrmBrivone::PrintComposed, Window.get(),
                     [&Printed](TPanelEditor* Document) { Printed = NoteMarks(*Document->RDData()); });
    Print(PdfPath());
    ASSERT_EQ(Finished, std::vector<bool>{true});
    // Cover I II; Roof endnotes 1 2 and footnote 1; Attic footnotes 1 2 and endnote i; Deck
    // footnotes a b and endnote i. Each finding starts counting again.
    EXPECT_EQ(Printed, (QStringList{"I", "II", "1", "2", "1", "1", "2", "i", "a", "b", "i"}))
        << Printed.join(u' ').toStdString();
}

// Notes and sequences together, after a cover page that numbers its own: each finding counts from
// its own start (or the start it sets), in the composed document and on the printed page.
TEST_F(PrintTest, EachFindingNumbersItsNotesAndSequencesInThePrint)
{
    const std::vector<QString> Texts = {
        NotesRtf("\\aftnnar", (QStringLiteral("Roof Photo %1 and Photo %2, gutter%3 and ridge%4.")
                                   .arg(Seq("Photo"), Seq("Photo"), KFoot, KEnd))
                                  .toUtf8()),
        NotesRtf("", (QStringLiteral("Attic Photo %1 and Photo %2, Figure %3; vents%4 and fans%5.")
                          .arg(Seq("Photo \\\\r 5"), Seq("Photo"), Seq("Figure"), KFoot, KFoot))
                         .toUtf8()),
        NotesRtf(
            "",
            (QStringLiteral("Deck Figure %1 and Photo %2, stair%3.").arg(Seq("Figure"), Seq("Photo"), KEnd))
                .toUtf8()),
    };
    const QString Cover = NotesRtf(
        "\\ftnnruc", (QStringLiteral("Cover Photo %1 of the report%2").arg(Seq("Photo"), KFoot)).toUtf8());
    OpenPrintList(QStringLiteral("numbers.tzmo"), {{"Roof", ""}, {"Attic", ""}, {"Deck", ""}},
                  QStringLiteral("3 Test Road"), Cover);
    for (size_t I = 0; I < Texts.size(); ++I)
        Window->SummaryReport()->Summary[I]->LinkedText = Texts[I];
    QStringList Marks, Numbers;
    QObject::connect(Window.get(), &TfrmBrivone::PrintComposed, Window.get(), [&](TPanelEditor* Document) {
        Marks = NoteMarks(*Document->RDData());
        Numbers = SequenceNumbers(*Document->RDData());
    });
    const QString Pdf = PdfPath();
    Print(Pdf);
    ASSERT_EQ(Finished, std::vector<bool>{true});
    // Cover footnote I; Roof footnote 1 and arabic endnote 1; Attic footnotes 1 2; Deck endnote i.
    EXPECT_EQ(Marks, (QStringList{"I", "1", "1", "1", "2", "i"})) << Marks.join(u' ').toStdString();
    // Cover 1; Roof 1 2; Attic 5 6, then Figure 1; Deck Figure 1 and Photo 1, since the Photo
    // count does not carry over from Attic.
    EXPECT_EQ(Numbers, (QStringList{"1", "1", "2", "5", "6", "1", "1", "1"}))
        << Numbers.join(u' ').toStdString();
    // simplified() collapses the layout's line breaks and runs of spaces, so a phrase split across
    // lines on the page still matches.
    const QString Text =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Pdf, QStringLiteral("-")})
            .simplified();
    for (const char* Printed : {"Cover Photo 1 of", "Roof Photo 1 and Photo 2, gutter",
                                "Attic Photo 5 and Photo 6, Figure 1;", "Deck Figure 1 and Photo 1, stair"})
        EXPECT_TRUE(Text.contains(QString::fromUtf8(Printed))) << Printed << "\n" << Text.toStdString();
}
