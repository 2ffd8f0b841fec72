// "Print to PDF...": the print task composes a hidden document of the included findings in the
// order of the current grouping, and the print component writes it as PDF.
//
// The print document shares the style collection with the visible editors (reading RTF may add
// styles to it), so composing it runs on the main thread, one synchronous call per finding; the
// pool thread orders the findings and reads their pictures' files. The PDF itself (pagination,
// picture decoding, writing) runs on the pool, over a copy of the styles, so that the window
// never waits for it.

#include "app/frmBrivone.h"

#include "app/ImageListHelper.h"
#include "app/JsonSummaryReport.h"
#include "app/RtfBytes.h"
#include "app/ListFile.h"
#include "app/Totals.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/gui/BackgroundPriority.h"
#include "platform/gui/Image.h"
#include "platform/richdoc/model/RDDeferredGraphic.h"
#include "platform/richdoc/model/RDFieldItems.h"
#include "platform/richdoc/model/RDGraphic.h"
#include "platform/richdoc/model/RDNoteItem.h"
#include "platform/richdoc/model/RDPendingPictures.h"
#include "platform/gui/TaskPool.h"
#include "platform/richdoc/print/RDPrint.h"
#include "platform/richdoc/print/RDPrintStyle.h"
#include "platform/richdoc/model/RDStyle.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QHash>
#include <QScopeGuard>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <climits>
#include <future>

namespace {
// Text style and paragraph style numbers of the composed document.
constexpr int KStyleHeading = 1;
constexpr int KStyleSubheading = 2;
constexpr int KStyleResponse = 6;
constexpr int KStyleTitle = 7;
constexpr int KParaNormal = 0;
constexpr int KParaCentered = 1;
// Separators and picture paragraphs carry no text style of their own; they show in the
// default style.
constexpr int KStyleNone = INT_MAX;
constexpr double KPrintMarginMM = 10;
// Findings whose pictures are read together: enough to keep every core busy, few enough that
// only a small part of the pictures waits outside the document.
constexpr size_t KDecodeBatch = 16;
// How far the print's picture threads step back. At the usual ten steps, a busy machine gave the
// seven of them together less time than a single thread of normal priority, and the print waited
// longer than when one thread decoded every picture; at four they still yield to the window.
constexpr int KPrintPictureNice = 4;
} // namespace

// One finding as the print task sees it: copies of what it prints (texts are shared, not copied).
struct TPrintFinding
{
    TFindingKeys Keys;
    QString Topic;
    bool Include = false;
    QString LinkedText;
    bool Repair = false;
    bool Replace = false;
    bool Fund = false;
    bool Credit = false;
    int FundAmt = 0;
    int CreditAmt = 0;
    QString Comment;
    std::vector<QString> PictureNames;
    std::vector<TPictureBytes> Pictures; // picture files
};

// What the PDF write uses on the pool. The task keeps it alive, so that a window closed meanwhile
// frees nothing under the write, and it is freed on the main thread, where widgets die.
struct TPrintWrite
{
    std::unique_ptr<TRDStyle> Style;
    std::unique_ptr<TPanelEditor> Document;
    std::shared_ptr<TRDPrint> Print;
};

struct TPrintJob
{
    QString Title;
    QString PropertyAddress;
    QString CoverPage;
    std::vector<TPrintFinding> Findings; // list order
    std::vector<TGroupEntry> Entries;
    TGroupSelection Selection;
    TPrintPicture BrokenPicture;
    QString Path;
    bool Composed = false;
    bool Written = false;
    // Why nothing was printed, for the buyer; empty when a message said it already.
    QString Failure;
    std::shared_ptr<TPrintWrite> Write;
};

namespace {
std::shared_ptr<TPrintWrite> MakePrintWrite()
{
    return std::shared_ptr<TPrintWrite>(new TPrintWrite, [](TPrintWrite* Write) {
        QCoreApplication* App = QCoreApplication::instance();
        if (!App || QThread::currentThread() == App->thread())
            delete Write;
        else
            QMetaObject::invokeMethod(
                App, [Write] { delete Write; }, Qt::QueuedConnection);
    });
}

// A PDF written without the extension would open in nothing and could replace a list file.
QString WithPdfExtension(const QString& Path)
{
    return Path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ? Path : Path + QStringLiteral(".pdf");
}

// What the buyer is told when a finding's text stops the print.
QString UnreadFindingText(const QString& Chapter, const QString& Topic)
{
    return QStringLiteral("The text of the finding \"%1 - %2\" could not be read to its end.")
        .arg(Chapter, Topic);
}

// The request line of a finding: the first request it makes; empty when it makes none.
QString RequestText(const TPrintFinding& Finding)
{
    if (Finding.Repair)
        return QStringLiteral("Repair or Replace");
    if (Finding.Replace)
        return QStringLiteral("Replace");
    if (Finding.Fund)
        return QStringLiteral("Requests monetary compensation of %1.").arg(FormatMoney(Finding.FundAmt));
    if (Finding.Credit)
        return QStringLiteral("Requested a credit amount of %1 towards purchase price.")
            .arg(FormatMoney(Finding.CreditAmt));
    return {};
}

// Adds text as one paragraph of its own; its line breaks stay new lines of that paragraph.
void AddParagraph(TRDEditRDData& Data, const QString& Text, int StyleNo, int ParaNo)
{
    Data.AddTextNL(Text, StyleNo, ParaNo, KParaNormal, true);
}

// Appends the bytes of an RTF text to the document; false when the reader could not read all of
// them. Its pictures are read undecoded, and decoded at their printed size only while the PDF is
// written, on the pool: a text's photos never hold the window.
bool AddRTF(TPanelEditor* Document, const QByteArray& Bytes)
{
    QBuffer Stream;
    Stream.setData(Bytes);
    Stream.open(QIODevice::ReadOnly);
    const int FirstItem = Document->RDData()->ItemCount();
    const bool Read = Document->LoadRTFFromStream(Stream);
    RDDeferPendingPictures(*Document->RDData(), FirstItem, KMaxPrintPictureSide);
    return Read;
}

// Numbers the notes and sequences of the composed print document, as a read numbers those of a
// document it reads; each finding's own numbering is already fixed in its items.
void NumberPrintDocument(TCustomRDData& Data)
{
    RDCalcNoteNumbers(Data);
    RDNumberSequences(Data);
}

// Reads the picture files of some findings for print, all cores at once; one whose header gives
// no size becomes the broken-picture picture. The files stay encoded until their page is drawn,
// so a print holds compressed pictures, not pixels. A picture used more than once, in these
// findings or in those before (Decoded), is read once and shared, so that the PDF embeds it once.
std::vector<std::vector<TPrintPicture>> ReadPrintPictures(const std::vector<const TPrintFinding*>& Findings,
                                                          const TPrintPicture& Broken,
                                                          QHash<TPictureBytes::TKey, TPrintPicture>& Decoded,
                                                          const std::atomic<bool>& Cancel)
{
    std::vector<std::vector<TPrintPicture>> Pictures(Findings.size());
    std::vector<std::pair<size_t, size_t>> Jobs;
    QHash<TPictureBytes::TKey, size_t> JobOfText;
    std::vector<std::pair<std::pair<size_t, size_t>, size_t>> Repeats; // a place and the job that fills it
    for (size_t F = 0; F < Findings.size(); ++F) {
        Pictures[F].resize(Findings[F]->Pictures.size());
        for (size_t P = 0; P < Findings[F]->Pictures.size(); ++P) {
            const TPictureBytes::TKey Text = Findings[F]->Pictures[P].Key();
            if (const auto Known = Decoded.constFind(Text); Known != Decoded.cend()) {
                Pictures[F][P] = *Known;
            } else if (const auto Job = JobOfText.constFind(Text); Job != JobOfText.cend()) {
                Repeats.push_back({{F, P}, *Job});
            } else {
                JobOfText.insert(Text, Jobs.size());
                Jobs.emplace_back(F, P);
            }
        }
    }
    QThreadPool Pool;
    // One core is left to the main thread, which composes the findings read before these.
    Pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
    QtConcurrent::blockingMap(&Pool, Jobs, [&](const std::pair<size_t, size_t>& Job) {
        if (Cancel)
            return;
        LowerThreadPriority(KPrintPictureNice);
        TPrintPicture Picture = ReadPrintPictureFile(Findings[Job.first]->Pictures[Job.second].Bytes());
        Pictures[Job.first][Job.second] = Picture.File.isEmpty() ? Broken : std::move(Picture);
    });
    for (const auto& [Place, Job] : Repeats)
        Pictures[Place.first][Place.second] = Pictures[Jobs[Job].first][Jobs[Job].second];
    if (!Cancel) {
        for (const auto& [F, P] : Jobs)
            Decoded.insert(Findings[F]->Pictures[P].Key(), Pictures[F][P]);
    }
    return Pictures;
}
} // namespace

void TfrmBrivone::btnPrintClick()
{
    if (!fSummaryReport)
        return;
    CommitPendingEdit();
    QString Name = FileNamePart(fFileToLoad);
    const qsizetype Dot = Name.lastIndexOf(u'.');
    if (Dot >= 0)
        Name.truncate(Dot);
    TFileDialogSettings Settings;
    Settings.FileName = Name + QStringLiteral(".pdf");
    Settings.DefaultExt = QStringLiteral("pdf");
    Settings.Filter = QStringLiteral("PDF Files|*.pdf");
    Settings.FilterIndex = 1;
    Settings.OverwritePrompt = true;
    Settings.ForceDefaultExt = true;
    Settings.InitialDir = ListFolder();
    QString Path;
    if (!FDialogs->ExecuteSave(this, Settings, Path))
        return;
    DisableFileButtons();
    fFileToSave = WithPdfExtension(Path);
    ShowActivity();
    if (TaskRunning())
        FPending.push_back([this] { StartPrint(); });
    else
        StartPrint();
}

// Takes what the task prints from the list as it stands and starts the task.
void TfrmBrivone::StartPrint()
{
    if (!fSummaryReport) {
        RestoreButtons();
        HideActivity();
        return;
    }
    DisableFileButtons();
    ShowActivity();
    auto Job = std::make_shared<TPrintJob>();
    Job->Title = fTitle;
    Job->PropertyAddress = fSummaryReport->PropertyAddress;
    Job->CoverPage = fSummaryReport->CoverPage;
    Job->Entries = GroupEntries();
    Job->Selection = CurrentSelection();
    Job->BrokenPicture = PrintSizedPicture(imgBrokenImage->Bitmap());
    Job->Path = fFileToSave;
    Job->Findings.reserve(fSummaryReport->Summary.size());
    for (const auto& Item : fSummaryReport->Summary) {
        TPrintFinding Finding{{Item->Chapter, Item->Qualifiers},
                              Item->Topic,
                              Item->Include,
                              Item->LinkedText,
                              Item->Repair,
                              Item->Replace,
                              Item->Fund,
                              Item->Credit,
                              Item->FundAmt,
                              Item->CreditAmt,
                              Item->Comment,
                              {},
                              {}};
        for (const auto& Image : Item->Images) {
            Finding.PictureNames.push_back(Image->Name);
            Finding.Pictures.push_back(Image->Image);
        }
        Job->Findings.push_back(std::move(Finding));
    }
    auto Cancel = std::make_shared<std::atomic<bool>>(false);
    FTask = Cancel;
    TTaskPool::Start([this, Cancel, Job] { RunPrintTask(Cancel, Job); });
}

// Runs on a pool thread. Touches the window and the print document only inside
// TMainThreadCall::Run; what the calls share lives in the job, never on this stack, because a
// call may still be running when a closed window lets the task go.
void TfrmBrivone::RunPrintTask(const TCancelFlag& Cancel, const std::shared_ptr<TPrintJob>& Job)
{
    // Every picture file read for the print, kept until the task ends: their memory, taken on the
    // pool, goes back on the pool too, not when the main thread deletes the print document.
    QHash<TPictureBytes::TKey, TPrintPicture> Decoded;
    try {
        if (!TMainThreadCall::Run(Cancel, [this, Job] {
                Job->Composed = ComposeHeading(*Job);
                if (!Job->Composed)
                    Job->Failure = QStringLiteral("The cover page could not be read to its end.");
            }))
            return;
        std::vector<TFindingKeys> Keys;
        for (const TPrintFinding& Finding : Job->Findings)
            Keys.push_back(Finding.Keys);
        std::vector<const TPrintFinding*> Included;
        for (int Index : OrderOfFindings(Keys, Job->Entries, Job->Selection))
            if (Job->Findings[Index].Include)
                Included.push_back(&Job->Findings[Index]);
        const auto BatchAt = [&Included](size_t First) {
            const auto Last = Included.begin() + std::min(First + KDecodeBatch, Included.size());
            return std::vector<const TPrintFinding*>(Included.begin() + First, Last);
        };
        // The next batch's pictures are read while the main thread composes this one's findings.
        const auto ReadBatch = [&](std::vector<const TPrintFinding*> Batch) {
            return std::async(std::launch::async, [&, Batch = std::move(Batch)] {
                return ReadPrintPictures(Batch, Job->BrokenPicture, Decoded, *Cancel);
            });
        };
        std::future<std::vector<std::vector<TPrintPicture>>> Next;
        if (Job->Composed)
            Next = ReadBatch(BatchAt(0));
        for (size_t First = 0; Job->Composed && First < Included.size(); First += KDecodeBatch) {
            const std::vector<const TPrintFinding*> Batch = BatchAt(First);
            auto Pictures = std::make_shared<std::vector<std::vector<TPrintPicture>>>(Next.get());
            if (First + KDecodeBatch < Included.size())
                Next = ReadBatch(BatchAt(First + KDecodeBatch));
            for (size_t I = 0; Job->Composed && I < Batch.size(); ++I) {
                // A text holding photos runs to megabytes: its bytes are made here, not in the window.
                auto Rtf = std::make_shared<const QByteArray>(RtfBytesOf(Batch[I]->LinkedText));
                if (!TMainThreadCall::Run(Cancel, [this, Job, Finding = Batch[I], Pictures, I, Rtf] {
                        Job->Composed = ComposeFinding(FPrintDocument.get(), *Finding, *Rtf, (*Pictures)[I]);
                        if (!Job->Composed)
                            Job->Failure = UnreadFindingText(Finding->Keys.Chapter, Finding->Topic);
                    }))
                    return;
            }
        }
        if (Job->Composed && !TMainThreadCall::Run(Cancel, [this, Job] {
                NumberPrintDocument(*FPrintDocument->RDData());
                emit PrintComposed(FPrintDocument.get());
                Job->Write = BeginPrintWrite();
            }))
            return;
        if (Job->Write) {
            Job->Written = Job->Write->Print->SavePDF(Job->Path, nullptr);
            if (!Job->Written)
                Job->Failure = QStringLiteral("The file could not be written:\n%1").arg(Job->Path);
        }
    } catch (...) {
        // A failure ends the print without a PDF; the finishing step runs all the same.
        Job->Written = false;
    }
    TMainThreadCall::Run(Cancel, [this, Job] {
        if (Job->Write)
            Job->Write->Print->VirtualPrinter.Active = false;
        Job->Write.reset();
        FPrintDocument.reset();
        FinishPrint(Job->Written, Job->Failure);
    });
}

// Creates the print document and adds its heading: the cover page, or the title and the
// property address. False when the cover page could not be read completely.
bool TfrmBrivone::ComposeHeading(const TPrintJob& Job)
{
    FPrintDocument.reset(CreateRichDocEdit(nullptr));
    // The printed pages carry no headers or footers, whatever the texts put together bring.
    FPrintDocument->SetHasHeaderFooter(false);
    if (auto* Reading = RTFReaderPropertiesOf(*FPrintDocument)) {
        Reading->SetDeferPictureDecoding(true);
        // Numbered once when whole (NumberPrintDocument), not after each text read into it.
        Reading->SetNumberAfterRead(false);
    }
    if (!Job.CoverPage.isEmpty())
        return AddRTF(FPrintDocument.get(), RtfBytesOf(Job.CoverPage));
    AddParagraph(*FPrintDocument->RDData(), Job.Title, KStyleTitle, KParaCentered);
    if (!Job.PropertyAddress.isEmpty())
        AddParagraph(*FPrintDocument->RDData(), Job.PropertyAddress, KStyleHeading, KParaCentered);
    return true;
}

// Adds one finding: a separating empty line, its text, its pictures in one paragraph, and the
// buyer's response. False when its text could not be read completely.
bool TfrmBrivone::ComposeFinding(TPanelEditor* Document, const TPrintFinding& Finding, const QByteArray& Rtf,
                                 std::vector<TPrintPicture>& Pictures)
{
    if (!Document)
        return false;
    TRDEditRDData& Data = *Document->RDData();
    AddParagraph(Data, QStringLiteral("\r\n"), KStyleNone, KParaNormal);
    const int FirstItem = Data.ItemCount();
    if (!Rtf.isEmpty() && !AddRTF(Document, Rtf))
        return false;
    // Each finding numbers its sequences and notes as it does on screen, not on from the finding
    // before nor in the numbering of the text read first.
    RDRestartSequences(Data, FirstItem);
    if (const auto* Reading = RTFReaderPropertiesOf(*Document); Reading && !Finding.LinkedText.isEmpty())
        RDFixNoteNumbersFrom(Data, FirstItem, Reading->TextNoteNumbering());
    if (!Pictures.empty()) {
        AddParagraph(Data, QString(), KStyleNone, KParaNormal);
        // Drawn at print size from all their pixels (up to KMaxPrintPictureSide): the PDF keeps
        // the pixels, not a copy resampled to the layout's 96 per inch, and a JPEG its own bytes.
        const TRDStyle* Style = Data.GetRDStyle();
        const auto Units = [Style](int Pixels) {
            return Style ? Style->StandardPixelsToUnits(Pixels) : Pixels;
        };
        for (size_t I = 0; I < Pictures.size(); ++I) {
            std::unique_ptr<TRDGraphicFM> Graphic;
            if (Pictures[I].File.isEmpty())
                Graphic = TRDRasterGraphicFM::CreateFromBitmap(Pictures[I].Image);
            else
                Graphic = std::make_unique<TRDDeferredGraphicFM>(Pictures[I].File, KMaxPrintPictureSide);
            Data.AddPicture(Finding.PictureNames[I], std::move(Graphic), -1, rdvaBaseline, QString(),
                            Units(Pictures[I].Size.width()), Units(Pictures[I].Size.height()));
            Pictures[I] = {};
        }
    }
    AddParagraph(Data, QStringLiteral("Buyer response: "), KStyleSubheading, KParaNormal);
    const QString Request = RequestText(Finding);
    if (!Request.isEmpty())
        AddParagraph(Data, Request, KStyleResponse, KParaNormal);
    if (!Finding.Comment.isEmpty())
        AddParagraph(Data, Finding.Comment, KStyleResponse, KParaNormal);
    return true;
}

// Readies the print component for the write and hands it, with the document, to the task; the
// virtual printer is on only around the save. Nothing when no PDF can be written.
std::shared_ptr<TPrintWrite> TfrmBrivone::BeginPrintWrite()
{
    if (!FPrintDocument)
        return nullptr;
    RDPrint1->AssignSource(FPrintDocument.get());
    if (!RDPrint1->CanSavePDF()) {
        FDialogs->ShowMessage(this, QStringLiteral("Cannot save pdf"));
        return nullptr;
    }
    RDPrint1->TopMarginMM = KPrintMarginMM;
    RDPrint1->BottomMarginMM = KPrintMarginMM;
    RDPrint1->LeftMarginMM = KPrintMarginMM;
    RDPrint1->RightMarginMM = KPrintMarginMM;
    RDPrint1->VirtualPrinter.Active = true;
    auto Write = MakePrintWrite();
    // A mark made while the PDF is written adds to the window's styles, never to these.
    Write->Style = RDCopyStyleForPrint(*FPrintDocument->Style());
    FPrintDocument->RDData()->SetRDStyle(Write->Style.get());
    Write->Document = std::move(FPrintDocument);
    Write->Print = RDPrint1;
    return Write;
}

void TfrmBrivone::FinishPrint(bool Written, const QString& Failure)
{
    RestoreButtons();
    HideActivity();
    if (Written) {
        FDialogs->ShowMessage(
            this, QStringLiteral("PDF file created successfully!\n%1").arg(FileNamePart(fFileToSave)));
        const auto Opened = [this, Path = fFileToSave](bool Done) {
            if (!Done)
                FDialogs->ShowMessage(this,
                                      QStringLiteral("The PDF file could not be opened:\n%1").arg(Path));
        };
        if (FOpenDocument)
            FOpenDocument(fFileToSave, Opened);
        else
            Opened(false);
    } else {
        QString Text = QStringLiteral("Failed to create PDF file.");
        if (!Failure.isEmpty())
            Text += u'\n' + Failure;
        FDialogs->ShowMessage(this, Text);
    }
    TaskEnded();
    emit PrintFinished(Written);
}
