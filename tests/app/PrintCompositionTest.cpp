// The print document that "Print to PDF..." composes: the heading, the included findings in the
// order of the grouping, their pictures at three eighths, and the buyer's responses.

#include "PrintFixture.h"

#include "app/ImageListHelper.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Image.h"

#include <QCheckBox>
#include <QComboBox>

namespace {
constexpr int KNoStyle = INT_MAX;

struct THeadingCase
{
    const char* Name;
    const char* Address;
    const char* CoverPage; // RTF, or empty
    std::vector<TPrintedPara> Expected;
};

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
    for (const THeadingCase& c : KHeadingCases) {
        SCOPED_TRACE(c.Name);
        OpenPrintList(QStringLiteral("RepairRequest - 7 Oak Lane.tzmo"), {{"Roof", "A finding"}},
                      QString::fromUtf8(c.Address), QString::fromUtf8(c.CoverPage));
        Print(PdfPath());
        ASSERT_GE(Composed.size(), c.Expected.size());
        for (size_t i = 0; i < c.Expected.size(); ++i) {
            EXPECT_EQ(Composed[i].Text, c.Expected[i].Text);
            if (c.Expected[i].StyleNo >= 0) {
                EXPECT_EQ(Composed[i].StyleNo, c.Expected[i].StyleNo);
                EXPECT_EQ(Composed[i].ParaNo, c.Expected[i].ParaNo);
            }
        }
        // Then the first finding, after its separating line.
        EXPECT_EQ(Composed[c.Expected.size()].Text, QStringLiteral("\n"));
        EXPECT_EQ(Composed[c.Expected.size() + 1].Text, QStringLiteral("A finding"));
        // A cover page stands in for the title and the address.
        if (*c.CoverPage) {
            EXPECT_TRUE(ParasStartingWith(QStringLiteral("Repair Request List")).isEmpty());
            EXPECT_TRUE(ParasStartingWith(QString::fromUtf8(c.Address)).isEmpty());
        }
    }
}

TEST_F(PrintTest, EachFindingIsSeparatorTextPicturesAndResponse)
{
    const QString photo = Base64TestPicture(800, 600);
    OpenPrintList(QStringLiteral("RepairRequest - 1 Elm.tzmo"),
                  {{"Roof", "Shingles are missing.", true, 2, 1500, "Quote attached", {photo, photo}}});
    Print(PdfPath());
    const std::vector<TPrintedPara> expected = {
        {"Repair Request List: 1 Elm", 7, 1, {}, {}},
        {"3 Test Road", 1, 1, {}, {}},
        {"\n", KNoStyle, 0, {}, {}},
        {"Shingles are missing.", -1, -1, {}, {}},
        {"", KNoStyle, 0, {QSize(300, 225), QSize(300, 225)}, {"Photo 1", "Photo 2"}},
        {"Buyer response: ", 2, 0, {}, {}},
        {"Requests monetary compensation of $1,500.00.", 6, 0, {}, {}},
        {"Quote attached", 6, 0, {}, {}},
    };
    ASSERT_EQ(Composed.size(), expected.size()) << Texts(Composed).join(u'|').toStdString();
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Composed[i].Text, expected[i].Text);
        if (expected[i].StyleNo >= 0) {
            EXPECT_EQ(Composed[i].StyleNo, expected[i].StyleNo);
            EXPECT_EQ(Composed[i].ParaNo, expected[i].ParaNo);
        }
        EXPECT_EQ(Composed[i].Pictures, expected[i].Pictures);
        EXPECT_EQ(Composed[i].PictureNames, expected[i].PictureNames);
    }
}

TEST_F(PrintTest, ResponseTellsTheRequestWithMoneyAndTheComment)
{
    struct TCase
    {
        int Request;
        int Amount;
        const char* Comment;
        QStringList Expected; // the paragraphs after "Buyer response: "
    };
    const TCase cases[] = {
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
    std::vector<TPrintSpec> specs;
    for (const TCase& c : cases)
        specs.push_back({"Roof", "Finding text.", true, c.Request, c.Amount, c.Comment, {}});
    OpenPrintList(QStringLiteral("responses.tzmo"), specs);
    Print(PdfPath());
    std::vector<QStringList> responses;
    for (const TPrintedPara& para : Composed) {
        if (para.Text == u"Buyer response: ") {
            EXPECT_EQ(para.StyleNo, 2);
            responses.emplace_back();
        } else if (!responses.empty() && para.StyleNo == 6) {
            responses.back() << para.Text;
            EXPECT_EQ(para.ParaNo, 0);
        }
    }
    ASSERT_EQ(responses.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(responses[i], cases[i].Expected) << "case " << i;
}

TEST_F(PrintTest, IncludedFindingsInTheOrderOfTheGrouping)
{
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
    const TCase cases[] = {
        {"- None (group as received) -", {"Finding 0", "Finding 1", "Finding 3", "Finding 4"}},
        {"--- Chapters ---", {"Finding 0", "Finding 1", "Finding 4", "Finding 3"}},
        {"Basement", {"Finding 3", "Finding 0", "Finding 1", "Finding 4"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Group);
        Window->cmbGroupBy->setCurrentIndex(Window->cmbGroupBy->findText(QString::fromUtf8(c.Group)));
        ASSERT_TRUE(WaitForIdle(*Window));
        Print(PdfPath());
        EXPECT_EQ(ParasStartingWith(QStringLiteral("Finding ")), c.Expected);
    }

    // What the buyer changes before printing counts; excluded findings never print.
    for (TFindingPanel* panel : PanelsInOrder())
        panel->cbInclude->setChecked(panel->Index() == 2);
    Print(PdfPath());
    EXPECT_EQ(ParasStartingWith(QStringLiteral("Finding ")), QStringList{"Finding 2"});
}

TEST_F(PrintTest, NoFindingIncludedPrintsTheHeadingOnly)
{
    OpenPrintList(QStringLiteral("RepairRequest - 7 Oak Lane.tzmo"),
                  {{"Roof", "Finding 0", false}, {"Attic", "Finding 1", false}});
    Print(PdfPath());
    EXPECT_EQ(Texts(Composed), (QStringList{"Repair Request List: 7 Oak Lane", "3 Test Road"}));
    ASSERT_EQ(Finished, std::vector<bool>{true});
}

TEST_F(PrintTest, PicturesAtThreeEighthsAndBrokenOnesShownAsBroken)
{
    OpenPrintList(QStringLiteral("pictures.tzmo"), {{"Roof",
                                                     "Pictures",
                                                     true,
                                                     0,
                                                     0,
                                                     "",
                                                     {Base64TestPicture(800, 600), Base64TestPicture(3, 5),
                                                      QStringLiteral("not a picture")}}});
    Print(PdfPath());
    const QSize broken = PrintPictureSize(Window->imgBrokenImage->Bitmap().size());
    ASSERT_FALSE(broken.isEmpty());
    std::vector<QSize> pictures;
    QStringList names;
    for (const TPrintedPara& para : Composed) {
        pictures.insert(pictures.end(), para.Pictures.begin(), para.Pictures.end());
        names << para.PictureNames;
    }
    // 3 x 5 pixels: 1.125 rounds to 1 and 1.875 to 2.
    EXPECT_EQ(pictures, (std::vector<QSize>{QSize(300, 225), QSize(1, 2), broken}));
    EXPECT_EQ(names, (QStringList{"Photo 1", "Photo 2", "Photo 3"}));
    ASSERT_EQ(Finished, std::vector<bool>{true});
}

TEST_F(PrintTest, FindingWithoutTextOrPicturesStillGetsItsResponse)
{
    OpenPrintList(QStringLiteral("bare.tzmo"), {{"Roof", "", true, 1}});
    Print(PdfPath());
    EXPECT_EQ(Texts(Composed),
              (QStringList{"Repair Request List: bare", "3 Test Road", "\n", "Buyer response: ", "Replace"}));
}
