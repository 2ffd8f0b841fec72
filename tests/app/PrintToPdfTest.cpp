// "Print to PDF..." from the click to the file: the dialog, the PDF itself (pages, size, text),
// the messages, the viewer, and every way the print can fail.

#include "PrintFixture.h"

#include "platform/desktop/DesktopServices.h"
#include "platform/gui/AniIndicator.h"
#include "platform/gui/Controls.h"
#include "platform/gui/MainThreadCall.h"
#include "platform/gui/TaskPool.h"
#include "platform/gui/FlowLayout.h"
#include "platform/gui/Image.h"
#include "platform/richdoc/model/RDDeferredGraphic.h"
#include "platform/richdoc/model/RDStyle.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QPainter>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QThreadPool>

namespace {
QString PdfText(const QString& Path)
{
    return RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Path, QStringLiteral("-")});
}

int PdfPages(const QString& Path)
{
    const QString Info = RunTool(QStringLiteral("pdfinfo"), {Path});
    for (const QString& Line : Info.split(u'\n'))
        if (Line.startsWith(QStringLiteral("Pages:")))
            return Line.mid(6).trimmed().toInt();
    return -1;
}

QString PdfPageSize(const QString& Path)
{
    const QString Info = RunTool(QStringLiteral("pdfinfo"), {Path});
    for (const QString& Line : Info.split(u'\n'))
        if (Line.startsWith(QStringLiteral("Page size:")))
            return Line.mid(10).trimmed();
    return {};
}

// A finding text long enough to fill most of a page.
QString LongText(int Paragraphs)
{
    QString Rtf = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs22 ");
    for (int I = 0; I < Paragraphs; ++I)
        Rtf += QStringLiteral("Paragraph %1 of the observation, long enough to wrap across the printed line "
                              "at least once on an A4 page with narrow margins.\\par ")
                   .arg(I + 1);
    return Rtf + u'}';
}

bool FileButtonsEnabled(const TfrmBrivone& Window)
{
    return Window.btnOpen->isEnabled() && Window.btnSave->isEnabled() && Window.btnSaveAs->isEnabled() &&
           Window.btnPrint->isEnabled();
}
} // namespace

TEST_F(PrintTest, DialogOffersTheListNameAsPdf)
{
    OpenPrintList(QStringLiteral("RepairRequest - 7 Oak Lane.tzmo"), {{"Roof", "A finding"}});
    Dialogs->SaveAnswers.push_back(QString()); // cancel
    Window->btnPrintClick();
    ASSERT_EQ(Dialogs->SaveSettings.size(), 1u);
    const TFileDialogSettings& Settings = Dialogs->SaveSettings.front();
    EXPECT_EQ(Settings.FileName, QStringLiteral("RepairRequest - 7 Oak Lane.pdf"));
    EXPECT_EQ(Settings.DefaultExt, QStringLiteral("pdf"));
    EXPECT_EQ(Settings.Filter, QStringLiteral("PDF Files|*.pdf"));
    EXPECT_EQ(Settings.FilterIndex, 1);
    EXPECT_TRUE(Settings.OverwritePrompt);
    // Cancelling starts nothing.
    EXPECT_FALSE(Window->TaskRunning());
    EXPECT_TRUE(FileButtonsEnabled(*Window));
    EXPECT_EQ(ComposedCount, 0);
    EXPECT_TRUE(Dialogs->Messages.isEmpty());
}

TEST_F(PrintTest, WritesAnA4PdfOfTheRequestsAndOpensIt)
{
    OpenPrintList(QStringLiteral("RepairRequest - 7 Oak Lane.tzmo"),
                  {{"Roof", "Shingles are missing near the ridge.", true, 2, 1500, "Roofer quoted this."},
                   {"Attic", "Insulation is thin.", false, 0},
                   {"Basement", "Sump pump does not run.", true, 3, 250}});
    const QString Pdf = PdfPath("RepairRequest - 7 Oak Lane.pdf");
    Print(Pdf);
    ASSERT_EQ(Finished, std::vector<bool>{true});
    ASSERT_TRUE(QFileInfo::exists(Pdf));
    EXPECT_EQ(PdfPages(Pdf), 1);
    EXPECT_TRUE(PdfPageSize(Pdf).startsWith(QStringLiteral("595"))) << PdfPageSize(Pdf).toStdString();
    EXPECT_TRUE(PdfPageSize(Pdf).contains(QStringLiteral("(A4)"))) << PdfPageSize(Pdf).toStdString();
    const QString Text = PdfText(Pdf);
    const QStringList InOrder = {"Repair Request List: 7 Oak Lane",
                                 "3 Test Road",
                                 "Shingles are missing near the ridge.",
                                 "Buyer response:",
                                 "Requests monetary compensation of $1,500.00.",
                                 "Roofer quoted this.",
                                 "Sump pump does not run.",
                                 "Buyer response:",
                                 "Requested a credit amount of $250.00 towards purchase price."};
    qsizetype At = 0;
    for (const QString& Expected : InOrder) {
        const qsizetype Found = Text.indexOf(Expected, At);
        EXPECT_GE(Found, 0) << Expected.toStdString() << "\n" << Text.toStdString();
        if (Found >= 0)
            At = Found + Expected.size();
    }
    EXPECT_FALSE(Text.contains(QStringLiteral("Insulation is thin.")));

    EXPECT_EQ(Dialogs->Messages,
              QStringList{"PDF file created successfully!\nRepairRequest - 7 Oak Lane.pdf"});
    EXPECT_EQ(Opened, QStringList{Pdf});
    EXPECT_EQ(Window->FileToSave(), Pdf);
    EXPECT_FALSE(Window->RDPrint1->VirtualPrinter.Active);
    EXPECT_EQ(Window->RDPrint1->TopMarginMM, 10);
    EXPECT_EQ(Window->RDPrint1->BottomMarginMM, 10);
    EXPECT_EQ(Window->RDPrint1->LeftMarginMM, 10);
    EXPECT_EQ(Window->RDPrint1->RightMarginMM, 10);
    EXPECT_TRUE(FileButtonsEnabled(*Window));
    EXPECT_FALSE(Window->AniIndicator1->isVisible());
}

TEST_F(PrintTest, LongListsRunOverSeveralPages)
{
    std::vector<TPrintRow> Specs;
    const QByteArray Photo = Base64TestPicture(1200, 900);
    for (int I = 0; I < 6; ++I)
        Specs.push_back({"Roof", "", true, 0, 0, "", {Photo, Photo}});
    OpenPrintList(QStringLiteral("long.tzmo"), Specs);
    for (auto& Item : Window->SummaryReport()->Summary)
        Item->LinkedText = LongText(12);
    const QString Pdf = PdfPath();
    Print(Pdf);
    ASSERT_EQ(Finished, std::vector<bool>{true});
    const int Pages = PdfPages(Pdf);
    EXPECT_GT(Pages, 3);
    EXPECT_EQ(Pages, Window->RDPrint1->PagesCount());
    EXPECT_EQ(PdfText(Pdf).count(QStringLiteral("Buyer response:")), 6);
    // Every picture is in the PDF with all its 1200 by 900 pixels (drawn at 450 by 338 layout
    // pixels, 256 per inch), not resampled; the one photo used twelve times is embedded once.
    const QString Images = RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), Pdf});
    const QRegularExpression Use(QStringLiteral("\\bimage\\s+1200\\s+900\\s+\\S+\\s+\\d+\\s+\\d+\\s+\\S+\\s+"
                                                "\\S+\\s+(\\d+)\\s+\\d+\\s+(\\d+)\\s+(\\d+)\\s"));
    QSet<QString> Objects;
    int Uses = 0;
    for (auto Match = Use.globalMatch(Images); Match.hasNext(); ++Uses) {
        const QRegularExpressionMatch Found = Match.next();
        Objects.insert(Found.captured(1));
        EXPECT_EQ(Found.captured(2), QStringLiteral("256")) << Images.toStdString();
        EXPECT_EQ(Found.captured(3), QStringLiteral("256")) << Images.toStdString();
    }
    EXPECT_EQ(Uses, 12) << Images.toStdString();
    EXPECT_EQ(Objects.size(), 1) << Images.toStdString();
}

namespace {
// A photo of two halves, red and blue, in the given format.
QByteArray TwoHalvesFile(int Width, int Height, const char* Format, bool SeeThrough = false)
{
    QImage Image(Width, Height, SeeThrough ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    Image.fill(Qt::transparent);
    QPainter P(&Image);
    P.fillRect(QRect(0, 0, Width / 2, Height), QColor(220, 30, 30));
    if (!SeeThrough)
        P.fillRect(QRect(Width / 2, 0, Width - Width / 2, Height), QColor(30, 30, 220));
    P.end();
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Image.save(&Buffer, Format, 90);
    return Bytes;
}

// The columns of each image row of pdfimages' list of a PDF's images; Listing is the list as it
// came, for failure messages.
QList<QStringList> ListedImages(const QString& Pdf, QString& Listing)
{
    Listing = RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), Pdf});
    QList<QStringList> Rows;
    for (const QString& Line : Listing.split(u'\n').mid(2)) {
        const QStringList C = Line.simplified().split(u' ');
        if (C.size() > 11)
            Rows << C;
    }
    return Rows;
}

// The JPEG files pdfimages takes out of a PDF as they are, extracted into Folder.
QList<QByteArray> ExtractedJpegs(const QString& Pdf, const QString& Folder)
{
    RunTool(QStringLiteral("pdfimages"),
            {QStringLiteral("-all"), Pdf, QDir(Folder).filePath(QStringLiteral("extracted"))});
    QList<QByteArray> Files;
    for (const QFileInfo& File : QDir(Folder).entryInfoList({QStringLiteral("extracted-*.jpg")})) {
        QFile In(File.filePath());
        EXPECT_TRUE(In.open(QIODevice::ReadOnly)) << File.filePath().toStdString();
        Files << In.readAll();
    }
    return Files;
}

// Page N of a PDF as a reader shows it.
QImage RenderPage(const QString& Pdf, int N, int Dpi, const QString& Folder)
{
    const QString Prefix = QDir(Folder).filePath(QStringLiteral("page"));
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(Dpi),
                                         QStringLiteral("-f"), QString::number(N), QStringLiteral("-l"),
                                         QString::number(N), QStringLiteral("-singlefile"), Pdf, Prefix});
    return QImage(Prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

int PixelsNear(const QImage& Page, QColor Color)
{
    int Count = 0;
    for (int Y = 0; Y < Page.height(); ++Y)
        for (int X = 0; X < Page.width(); ++X) {
            const QColor C = Page.pixelColor(X, Y);
            Count += std::abs(C.red() - Color.red()) + std::abs(C.green() - Color.green()) +
                         std::abs(C.blue() - Color.blue()) <
                     40;
        }
    return Count;
}
} // namespace

// A JPEG photo is printed as its own bytes, once however often it is used; a JPEG above the
// print's pixel cap, a PNG with transparency and a cut-off JPEG print from their pixels.
TEST_F(PrintTest, PhotosGoIntoThePdfAsTheirOwnFiles)
{
    const QByteArray Photo = TwoHalvesFile(640, 480, "JPG");
    const QByteArray Large = TwoHalvesFile(2000, 1000, "JPG");
    const QByteArray SeeThrough = TwoHalvesFile(200, 100, "PNG", true);
    const QByteArray Whole = TwoHalvesFile(400, 300, "JPG");
    const QByteArray Cut = Whole.left(Whole.size() * 2 / 3);
    OpenPrintList(
        QStringLiteral("photos.tzmo"),
        {{"Roof", "Photos", true, 0, 0, "", {Photo.toBase64(), Large.toBase64(), Photo.toBase64()}},
         {"Attic", "More", true, 0, 0, "", {SeeThrough.toBase64(), Cut.toBase64(), Photo.toBase64()}}});
    const QString Pdf = PdfPath();
    Print(Pdf);
    ASSERT_EQ(Finished, std::vector<bool>{true});

    QString Listing;
    QMap<QString, QStringList> Objects; // type and object number: the uses, "type width height enc"
    for (const QStringList& C : ListedImages(Pdf, Listing))
        Objects[C[2] + C[10]] << QStringList{C[2], C[3], C[4], C[8]}.join(u' ');
    QStringList Uses;
    for (const QStringList& Object : Objects)
        Uses << QStringLiteral("%1 x%2").arg(Object.front()).arg(Object.size());
    Uses.sort();
    // The cut-off JPEG is never passed on: it is decoded as far as it goes.
    EXPECT_EQ(Uses, (QStringList{"image 1600 800 jpeg x1", "image 200 100 image x1", "image 400 300 jpeg x1",
                                 "image 640 480 jpeg x3", "smask 200 100 image x1"}))
        << Listing.toStdString();
    EXPECT_EQ(ExtractedJpegs(Pdf, Temp.path()).count(Photo), 3);

    // The pictures are on the page, the right way round: red and blue halves, and the
    // transparent half of the PNG shows the white page.
    const QImage Page = RenderPage(Pdf, 1, 48, Temp.path());
    ASSERT_FALSE(Page.isNull());
    EXPECT_GT(PixelsNear(Page, QColor(220, 30, 30)), 2000);
    EXPECT_GT(PixelsNear(Page, QColor(30, 30, 220)), 1000);
}

// Qt's shared pool as a one-CPU machine has it: one thread, which the main thread waits on while
// it paints. Open, regroup, print and reopen run their tasks elsewhere: none of them waits there
// for the main thread.
TEST_F(PrintTest, NoTaskWaitsForTheMainThreadOnQtsSharedPool)
{
    QThreadPool* Shared = QThreadPool::globalInstance();
    const int Threads = Shared->maxThreadCount();
    Shared->setMaxThreadCount(1);
    const auto Restore = qScopeGuard([&] { Shared->setMaxThreadCount(Threads); });
    TMainThreadCall::ResetStatistics();
    const QByteArray Photo = TwoHalvesFile(640, 480, "JPG");
    OpenPrintList(QStringLiteral("road.tzmo"),
                  {{"Roof", "Loose shingles.", true, 0, 0, "", {Photo.toBase64()}},
                   {"Attic", "Wet insulation.", true, 2, 150}});
    ASSERT_EQ(Window->Panels().size(), 2U);
    ASSERT_GT(Window->cmbGroupBy->count(), 1);
    Window->cmbGroupBy->setCurrentIndex(Window->cmbGroupBy->count() - 1);
    ASSERT_TRUE(WaitForIdle(*Window));
    (void)Window->grab();
    Print(PdfPath());
    EXPECT_EQ(Finished, std::vector<bool>{true});
    Open(CorpusList());
    EXPECT_GT(Window->Panels().size(), 2U);
    EXPECT_GT(TMainThreadCall::CallCount(), 0);
    EXPECT_EQ(TMainThreadCall::SharedPoolCallCount(), 0);
}

// Phones' photos stand upright in the panel and in print: the one turned by a quarter that print
// brings down goes in turned, one that print keeps whole goes in as its own bytes (turned by its
// placement). A JPEG with a broken segment and one built to hold a decoder for minutes show as the
// broken picture, saying why, and print as it.
TEST_F(PrintTest, PhonePhotosStandUprightAndBrokenJpegsShowAsBrokenPictures)
{
    const auto Fixture = [](const char* Name) {
        QFile File(QStringLiteral(BRIVONE_TEST_DATA "/pictures/") + QLatin1String(Name));
        EXPECT_TRUE(File.open(QIODevice::ReadOnly)) << Name;
        return File.readAll();
    };
    const QByteArray Phone = Fixture("photo-exif-orientation-6.jpg");
    const QByteArray Small = Fixture("orientation-6.jpg");
    const QByteArray Broken = Fixture("jpeg-restart-segment-length-2.jpg");
    const QByteArray Hostile = Fixture("progressive-scans-600.jpg");
    OpenPrintList(QStringLiteral("phones.tzmo"),
                  {{"Roof", "Phone", true, 0, 0, "", {Phone.toBase64(), Small.toBase64()}},
                   {"Attic", "Broken", true, 0, 0, "", {Broken.toBase64(), Hostile.toBase64()}}});
    const auto Panels = PanelsInOrder();
    ASSERT_EQ(Panels.size(), 2u);
    const auto Phones = Panels[0]->flowPictures->findChildren<TImage*>();
    ASSERT_EQ(Phones.size(), 2);
    EXPECT_EQ(Phones[0]->Bitmap().size(), QSize(640, 853));
    EXPECT_EQ(Phones[1]->Bitmap().size(), QSize(640, 427));
    EXPECT_TRUE(Phones[0]->toolTip().isEmpty());
    const auto Refused = Panels[1]->flowPictures->findChildren<TImage*>();
    ASSERT_EQ(Refused.size(), 2);
    for (TImage* Image : Refused)
        EXPECT_EQ(Image->Bitmap(), Window->imgBrokenImage->Bitmap());
    EXPECT_EQ(Refused[0]->toolTip(), QStringLiteral("The picture cannot be decoded: its file is damaged"));
    EXPECT_EQ(
        Refused[1]->toolTip(),
        QStringLiteral("The picture cannot be decoded: it has 600 scans, more than any camera or program "
                       "writes"));
    const QString Pdf = PdfPath();
    Print(Pdf);
    ASSERT_EQ(Finished, std::vector<bool>{true});

    QString Listing;
    QStringList Images;
    for (const QStringList& C : ListedImages(Pdf, Listing))
        Images << QStringList{C[3], C[4], C[8]}.join(u' ');
    Images.sort();
    // The phone's photo is taller than wide; the small one is stored lying, as the camera held it.
    EXPECT_EQ(Images, (QStringList{"1200 1600 jpeg", "320 240 jpeg", "320 240 jpeg", "40 60 jpeg"}))
        << Listing.toStdString();
    const QList<QByteArray> Extracted = ExtractedJpegs(Pdf, Temp.path());
    EXPECT_EQ(Extracted.count(Small), 1);
    EXPECT_FALSE(Extracted.contains(Broken));
}

// A phone's photo inside a finding's text, given three inches by four, is composed from its file,
// undecoded, and printed upright with the pixels print keeps (1600 on its longer side), decoded
// while the PDF is written. The cover page's photos too.
TEST_F(PrintTest, TextPhotosAreDecodedOnlyWhileThePdfIsWritten)
{
    QFile File(QStringLiteral(BRIVONE_TEST_DATA "/pictures/photo-exif-orientation-6.jpg"));
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    const QByteArray Phone = File.readAll();
    const QString Photo =
        "{\\pict\\jpegblip\\picwgoal4320\\pichgoal5760 " + QString::fromLatin1(Phone.toHex()) + "}";
    const std::string Text = ("Water stains.\\par " + Photo).toStdString();
    OpenPrintList(QStringLiteral("text-photos.tzmo"), {{"Roof", Text.c_str()}}, QStringLiteral("3 Test Road"),
                  "{\\rtf1\\ansi Report\\par " + Photo + "\\par}");
    std::vector<bool> Deferred;
    QObject::connect(
        Window.get(), &TfrmBrivone::PrintComposed, Window.get(), [&Deferred](TPanelEditor* Document) {
            const TCustomRDData& Data = *Document->RDData();
            for (int I = 0; I < Data.ItemCount(); ++I)
                if (const auto* Picture = dynamic_cast<const TRDGraphicItemInfo*>(Data.GetItem(I)))
                    Deferred.push_back(dynamic_cast<const TRDDeferredGraphicFM*>(Picture->Image.get()) !=
                                       nullptr);
        });
    const QString Pdf = PdfPath();
    Print(Pdf);
    ASSERT_EQ(Finished, std::vector<bool>{true});
    EXPECT_EQ(Deferred, (std::vector<bool>{true, true}));
    std::vector<QSize> Sizes;
    for (const TPrintedPara& Para : Composed)
        Sizes.insert(Sizes.end(), Para.Pictures.begin(), Para.Pictures.end());
    EXPECT_EQ(Sizes, (std::vector<QSize>{QSize(288, 384), QSize(288, 384)}));
    QString Listing;
    QStringList Images;
    for (const QStringList& C : ListedImages(Pdf, Listing))
        Images << QStringList{C[3], C[4], C[8]}.join(u' ');
    EXPECT_EQ(Images, (QStringList{"1200 1600 jpeg", "1200 1600 jpeg"})) << Listing.toStdString();
}

// Each finding's sequence fields count from its own start, as its panel shows them, though the
// print puts all findings into one document.
TEST_F(PrintTest, EachFindingNumbersItsOwnSequences)
{
    OpenPrintList(QStringLiteral("seq.tzmo"), {{"Roof", "", true}, {"Attic", "", true}});
    const QString Rtf = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 "
                                       "Photo {\\field{\\*\\fldinst SEQ Photo}{\\fldrslt 9}} and "
                                       "Photo {\\field{\\*\\fldinst SEQ Photo}{\\fldrslt 9}}.\\par}");
    for (auto& Item : Window->SummaryReport()->Summary)
        Item->LinkedText = Rtf;
    const QString Pdf = PdfPath();
    Print(Pdf);
    ASSERT_EQ(Finished, std::vector<bool>{true});
    const QString Text = PdfText(Pdf);
    EXPECT_EQ(Text.count(QStringLiteral("Photo 1 and Photo 2.")), 2) << Text.toStdString();
}

TEST_F(PrintTest, PrintedMarksAreTheOnesMadeInTheWindow)
{
    OpenPrintList(QStringLiteral("marks.tzmo"), {{"Roof", "Plain words and marked words."}});
    TPanelEditor* Editor = PanelsInOrder().front()->Editor;
    Window->RichDocEdit1Enter(Editor);
    const TCustomRDData& Data = *Editor->RDData();
    const int Item = 0;
    const int At = static_cast<int>(Data.GetItemText(Item).indexOf(QStringLiteral("marked")));
    ASSERT_GE(At, 0);
    Editor->SetSelectionBounds(Item, At + 1, Item, At + 7);
    Window->btnUnderlineClick(PanelsInOrder().front()->btnUnderline);
    QStringList Underlined;
    QObject::connect(Window.get(), &TfrmBrivone::PrintComposed, Window.get(), [&](TPanelEditor* Document) {
        const TCustomRDData& Printed = *Document->RDData();
        const TRDStyle& Styles = *Printed.GetRDStyle();
        for (int I = 0; I < Printed.ItemCount(); ++I) {
            const int StyleNo = Printed.GetItemStyle(I);
            if (StyleNo >= 0 && StyleNo < Styles.TextStyles.Count() &&
                Styles.TextStyles[StyleNo]->Style.Contains(fsUnderline))
                Underlined << Printed.GetItemText(I);
        }
    });
    Print(PdfPath());
    ASSERT_EQ(Finished, std::vector<bool>{true});
    // The print document reads the finding's text as written back, with the mark.
    EXPECT_EQ(Underlined, QStringList{"marked"});
    EXPECT_EQ(ParasStartingWith(QStringLiteral("Plain words")), QStringList{"Plain words and marked words."});
}

TEST_F(PrintTest, FailuresAreReportedAndLeaveNoFile)
{
    struct TCase
    {
        const char* Name;
        QString CoverPage;
        QString FindingText;
        bool InMissingFolder;
        bool WithoutSaver;
        QStringList Messages;
    };
    const QString Good = OneParagraphRtf("A finding");
    const QString Broken = QStringLiteral("{\\rtf1\\ansi A finding\\par \\'zz more\\par}");
    const QString Missing = Temp.filePath(QStringLiteral("missing/out.pdf"));
    // After the failure itself, the message says what stopped it.
    const TCase Cases[] = {
        {"folder missing",
         {},
         Good,
         true,
         false,
         {"Failed to create PDF file.\nThe file could not be written:\n" + Missing}},
        {"no PDF saver", {}, Good, false, true, {"Cannot save pdf", "Failed to create PDF file."}},
        {"cover page unreadable",
         Broken,
         Good,
         false,
         false,
         {"Failed to create PDF file.\nThe cover page could not be read to its end."}},
        {"finding text unreadable",
         {},
         Broken,
         false,
         false,
         {"Failed to create PDF file.\nThe text of the finding \"Roof - Ridge shingles\" could not be "
          "read "
          "to "
          "its end."}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        OpenPrintList(QStringLiteral("fail.tzmo"), {{"Roof", "x"}}, QStringLiteral("3 Test Road"),
                      C.CoverPage);
        Window->SummaryReport()->Summary.front()->LinkedText = C.FindingText;
        Window->SummaryReport()->Summary.front()->Topic = QStringLiteral("Ridge shingles");
        Dialogs->Messages.clear();
        Finished.clear();
        Opened.clear();
        const QString Pdf = C.InMissingFolder ? Missing : PdfPath("fail.pdf");
        if (C.WithoutSaver)
            UnregisterRDSkiaPDFSaver();
        Print(Pdf);
        if (C.WithoutSaver)
            RegisterRDSkiaPDFSaver();
        EXPECT_EQ(Dialogs->Messages, C.Messages);
        EXPECT_EQ(Finished, std::vector<bool>{false});
        EXPECT_TRUE(Opened.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(Pdf));
        EXPECT_FALSE(Window->RDPrint1->VirtualPrinter.Active);
        EXPECT_TRUE(FileButtonsEnabled(*Window));
        EXPECT_FALSE(Window->AniIndicator1->isVisible());
        EXPECT_FALSE(Window->TaskRunning());
    }
}

TEST_F(PrintTest, AFailedSaveKeepsTheOldFile)
{
    OpenPrintList(QStringLiteral("keep.tzmo"), {{"Roof", "A finding"}});
    // A folder stands where the PDF should go: nothing can replace it.
    const QString Pdf = PdfPath("taken.pdf");
    ASSERT_TRUE(QDir(Temp.path()).mkdir(QStringLiteral("taken.pdf")));
    Print(Pdf);
    EXPECT_EQ(Dialogs->Messages,
              QStringList{"Failed to create PDF file.\nThe file could not be written:\n" + Pdf});
    EXPECT_TRUE(QFileInfo(Pdf).isDir());

    // An earlier PDF of the same name stays whole when the next print of it fails.
    const QString Earlier = PdfPath("earlier.pdf");
    Print(Earlier);
    ASSERT_EQ(Finished.back(), true);
    QFile File(Earlier);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    const QByteArray Bytes = File.readAll();
    File.close();
    Window->SummaryReport()->Summary.front()->LinkedText = QStringLiteral("{\\rtf1 broken \\'zz}");
    Print(Earlier);
    EXPECT_EQ(Finished.back(), false);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    EXPECT_EQ(File.readAll(), Bytes);
}

TEST_F(PrintTest, ViewerThatCannotOpenThePdfIsReported)
{
    OpenPrintList(QStringLiteral("viewer.tzmo"), {{"Roof", "A finding"}});
    OpenSucceeds = false;
    const QString Pdf = PdfPath("viewer.pdf");
    Print(Pdf);
    EXPECT_EQ(Opened, QStringList{Pdf});
    EXPECT_EQ(Dialogs->Messages, (QStringList{"PDF file created successfully!\nviewer.pdf",
                                              "The PDF file could not be opened:\n" + Pdf}));
    EXPECT_TRUE(QFileInfo::exists(Pdf));
}

TEST_F(PrintTest, PathsWithShellCharactersReachTheViewerUnchanged)
{
    OpenPrintList(QStringLiteral("quotes.tzmo"), {{"Roof", "A finding"}});
    const QString Pdf = PdfPath("Oak \"Lane\" $HOME `id` \\ 'x'.pdf");
    Print(Pdf);
    ASSERT_EQ(Finished, std::vector<bool>{true});
    EXPECT_TRUE(QFileInfo::exists(Pdf));
    EXPECT_EQ(Opened, QStringList{Pdf});
}

TEST_F(PrintTest, PrintRequestedDuringARegroupWaitsForIt)
{
    OpenPrintList(QStringLiteral("wait.tzmo"), {{"Roof", "Finding 0"}, {"Attic", "Finding 1"}});
    Window->cmbGroupBy->setCurrentIndex(Window->cmbGroupBy->findText(QStringLiteral("Attic")));
    ASSERT_TRUE(Window->TaskRunning());
    Dialogs->SaveAnswers.push_back(PdfPath());
    Window->btnPrintClick();
    ASSERT_TRUE(WaitForIdle(*Window));
    ASSERT_EQ(Finished, std::vector<bool>{true});
    EXPECT_EQ(ParasStartingWith(QStringLiteral("Finding ")), (QStringList{"Finding 1", "Finding 0"}));
    EXPECT_TRUE(FileButtonsEnabled(*Window));
}

TEST_F(PrintTest, ClosingTheWindowDuringAPrintEndsIt)
{
    std::vector<TPrintRow> Specs;
    const QByteArray Photo = Base64TestPicture(1600, 1200);
    for (int I = 0; I < 40; ++I)
        Specs.push_back({"Roof", "A finding with pictures", true, 0, 0, "", {Photo, Photo, Photo}});
    OpenPrintList(QStringLiteral("close.tzmo"), Specs);
    const QString Pdf = PdfPath("closed.pdf");
    Dialogs->SaveAnswers.push_back(Pdf);
    Window->btnPrintClick();
    ASSERT_TRUE(Window->TaskRunning());
    Window->close();
    EXPECT_FALSE(Window->TaskRunning());
    Window.reset();
    while (!TTaskPool::WaitForDone(10))
        QCoreApplication::processEvents();
    EXPECT_TRUE(Opened.isEmpty());
}

// The toolbar button takes no focus: an amount and a comment being typed are printed as typed.
TEST_F(PrintTest, TypingIsStoredBeforePrinting)
{
    Window->activateWindow();
    OpenPrintList(QStringLiteral("typing.tzmo"),
                  {{"Roof", "First", true, 2, 10}, {"Attic", "Second", true, 0}});
    const auto Panels = PanelsInOrder();
    Panels[0]->nbFundAmt->setFocus();
    Panels[0]->nbFundAmt->selectAll();
    QTest::keyClicks(Panels[0]->nbFundAmt, QStringLiteral("2500"));
    Print(PdfPath());
    EXPECT_EQ(ParasStartingWith(QStringLiteral("Requests")),
              QStringList{"Requests monetary compensation of $2,500.00."});

    Panels[1]->txtComment->setFocus();
    QTest::keyClicks(Panels[1]->txtComment, QStringLiteral("Typed just now"));
    Print(PdfPath());
    EXPECT_EQ(ParasStartingWith(QStringLiteral("Typed")), QStringList{"Typed just now"});
}

// The desktop's opener runs with the path as one argument and is watched without blocking the
// window: an opener that fails (no viewer installed) is reported, one that succeeds is not.
TEST_F(PrintTest, TheOpenersFailureIsReported)
{
    const QString Bin = Temp.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(Bin));
    const QString Record = Temp.filePath(QStringLiteral("opened.txt"));
    QFile Opener(Bin + QStringLiteral("/xdg-open"));
    ASSERT_TRUE(Opener.open(QIODevice::WriteOnly));
    Opener.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nsleep 0.2\nexit \"$OPENER_EXIT\"\n")
                     .arg(Record)
                     .toUtf8());
    Opener.close();
    Opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray Path = qgetenv("PATH");
    const auto Restore = qScopeGuard([&] {
        qputenv("PATH", Path);
        qunsetenv("OPENER_EXIT");
    });
    qputenv("PATH", Bin.toLocal8Bit() + ':' + Path);
    Window->FOpenDocument = [this](const QString& Pdf, std::function<void(bool)> Done) {
        OpenInDefaultViewer(Pdf, Window.get(), std::move(Done));
    };
    OpenPrintList(QStringLiteral("viewer.tzmo"), {{"Roof", "A finding"}});
    const QString Pdf = PdfPath("Oak \"Lane\" $HOME `id`.pdf");
    const auto PrintAndWait = [&](const char* Exit, int Messages) {
        Dialogs->Messages.clear();
        qputenv("OPENER_EXIT", Exit);
        Print(Pdf);
        // The window does not wait for an opener that runs.
        if (Messages == 2 && QByteArray(Exit) != "0") {
            EXPECT_EQ(Dialogs->Messages.size(), 1);
        }
        QDeadlineTimer Deadline(10000);
        while (Dialogs->Messages.size() < Messages && !Deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Time for a report that should not come.
        QTest::qWait(400);
    };
    PrintAndWait("3", 2);
    EXPECT_EQ(Dialogs->Messages, (QStringList{"PDF file created successfully!\n" + FileNamePart(Pdf),
                                              "The PDF file could not be opened:\n" + Pdf}));
    QFile Opened(Record);
    ASSERT_TRUE(Opened.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(Opened.readAll()), Pdf);
    PrintAndWait("0", 1);
    EXPECT_EQ(Dialogs->Messages, QStringList{"PDF file created successfully!\n" + FileNamePart(Pdf)});
    // No opener at all.
    qputenv("PATH", QDir(Temp.filePath(QStringLiteral("none"))).absolutePath().toLocal8Bit());
    PrintAndWait("0", 2);
    EXPECT_EQ(Dialogs->Messages.size(), 2);
}

// A list loaded from the desktop prints under its own title.
TEST_F(PrintTest, AListOpenedFromTheDesktopPrintsItsTitle)
{
    const QString List = WriteTemp(QStringLiteral("RepairRequest - 5 Pine Court.tzmo"),
                                   PrintListBytes({{"Roof", "A finding"}}, {}, {}));
    Window->OpenFileHandler(List);
    ASSERT_TRUE(WaitForIdle(*Window));
    Print(PdfPath());
    ASSERT_FALSE(Composed.empty());
    EXPECT_EQ(Composed.front().Text, u"Repair Request List: 5 Pine Court"_qs);
}
