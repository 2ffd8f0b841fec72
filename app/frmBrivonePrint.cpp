// "Print to PDF...": the print task composes a hidden document of the included findings in the
// order of the current grouping, and the print component writes it as PDF.
//
// The print document shares the style collection with the visible editors (reading RTF may add
// styles to it), so every operation on it runs on the main thread, one synchronous call per
// finding; the pool thread only orders the findings and decodes their pictures.

#include "app/frmBrivone.h"

#include "app/ImageListHelper.h"
#include "app/JsonSummaryReport.h"
#include "app/ListFile.h"
#include "app/Totals.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/gui/Image.h"
#include "platform/richdoc/RDGraphic.h"
#include "platform/richdoc/RDPrint.h"

#include <QBuffer>
#include <QScopeGuard>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <climits>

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
// Findings whose pictures are decoded together: enough to keep every core busy, few enough
// that only a small part of the pictures waits decoded outside the document.
constexpr size_t KDecodeBatch = 16;
} // namespace

// One finding as the print task sees it: copies of what it prints (texts are shared, not copied).
struct TPrintFinding
{
    TFindingKeys Keys;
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
    std::vector<QString> Pictures; // base64 picture files
};

struct TPrintJob
{
    QString Title;
    QString PropertyAddress;
    QString CoverPage;
    std::vector<TPrintFinding> Findings; // list order
    std::vector<TGroupEntry> Entries;
    TGroupSelection Selection;
    QImage BrokenPicture; // at print size
    bool Composed = false;
    bool Written = false;
};

namespace {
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

// Appends RTF to the document; false when the reader could not read all of it.
bool AddRTF(TPanelEditor* Document, const QString& Rtf)
{
    QByteArray bytes = Rtf.toUtf8();
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    return Document->LoadRTFFromStream(stream);
}

// Decodes the pictures of some findings at print size, all cores at once; an undecodable
// picture becomes the broken-picture picture.
std::vector<std::vector<QImage>> DecodePrintPictures(const std::vector<const TPrintFinding*>& Findings,
                                                     const QImage& Broken, const std::atomic<bool>& Cancel)
{
    std::vector<std::vector<QImage>> pictures(Findings.size());
    std::vector<std::pair<size_t, size_t>> jobs;
    for (size_t f = 0; f < Findings.size(); ++f) {
        pictures[f].resize(Findings[f]->Pictures.size());
        for (size_t p = 0; p < Findings[f]->Pictures.size(); ++p)
            jobs.emplace_back(f, p);
    }
    QThreadPool pool;
    pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    QtConcurrent::blockingMap(&pool, jobs, [&](const std::pair<size_t, size_t>& Job) {
        if (Cancel)
            return;
        QImage image = DecodePrintPicture(Findings[Job.first]->Pictures[Job.second]);
        pictures[Job.first][Job.second] = image.isNull() ? Broken : std::move(image);
    });
    return pictures;
}
} // namespace

void TfrmBrivone::btnPrintClick()
{
    if (!fSummaryReport)
        return;
    CommitPendingEdit();
    QString name = FileNamePart(fFileToLoad);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    TFileDialogSettings settings;
    settings.FileName = name + QStringLiteral(".pdf");
    settings.DefaultExt = QStringLiteral("pdf");
    settings.Filter = QStringLiteral("PDF Files|*.pdf");
    settings.FilterIndex = 1;
    settings.OverwritePrompt = true;
    QString path;
    if (!FDialogs->ExecuteSave(this, settings, path))
        return;
    DisableFileButtons();
    fFileToSave = path;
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
    auto job = std::make_shared<TPrintJob>();
    job->Title = fTitle;
    job->PropertyAddress = fSummaryReport->PropertyAddress;
    job->CoverPage = fSummaryReport->CoverPage;
    job->Entries = GroupEntries();
    job->Selection = CurrentSelection();
    job->BrokenPicture = PrintSizedPicture(imgBrokenImage->Bitmap());
    job->Findings.reserve(fSummaryReport->Summary.size());
    for (const auto& item : fSummaryReport->Summary) {
        TPrintFinding finding{{item->Chapter, item->Qualifiers},
                              item->Include,
                              item->LinkedText,
                              item->Repair,
                              item->Replace,
                              item->Fund,
                              item->Credit,
                              item->FundAmt,
                              item->CreditAmt,
                              item->Comment,
                              {},
                              {}};
        for (const auto& image : item->Images) {
            finding.PictureNames.push_back(image->Name);
            finding.Pictures.push_back(image->Image);
        }
        job->Findings.push_back(std::move(finding));
    }
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    FTask = cancel;
    QThreadPool::globalInstance()->start([this, cancel, job] { RunPrintTask(cancel, job); });
}

// Runs on a pool thread. Touches the window and the print document only inside
// TMainThreadCall::Run; what the calls share lives in the job, never on this stack, because a
// call may still be running when a closed window lets the task go.
void TfrmBrivone::RunPrintTask(const TCancelFlag& Cancel, const std::shared_ptr<TPrintJob>& Job)
{
    try {
        if (!TMainThreadCall::Run(Cancel, [this, Job] { Job->Composed = ComposeHeading(*Job); }))
            return;
        std::vector<TFindingKeys> keys;
        for (const TPrintFinding& finding : Job->Findings)
            keys.push_back(finding.Keys);
        std::vector<const TPrintFinding*> included;
        for (int index : OrderOfFindings(keys, Job->Entries, Job->Selection))
            if (Job->Findings[index].Include)
                included.push_back(&Job->Findings[index]);
        for (size_t first = 0; Job->Composed && first < included.size(); first += KDecodeBatch) {
            const auto last = included.begin() + std::min(first + KDecodeBatch, included.size());
            const std::vector<const TPrintFinding*> batch(included.begin() + first, last);
            auto pictures = std::make_shared<std::vector<std::vector<QImage>>>(
                DecodePrintPictures(batch, Job->BrokenPicture, *Cancel));
            for (size_t i = 0; Job->Composed && i < batch.size(); ++i)
                if (!TMainThreadCall::Run(Cancel, [this, Job, finding = batch[i], pictures, i] {
                        Job->Composed = ComposeFinding(FPrintDocument.get(), *finding, (*pictures)[i]);
                    }))
                    return;
        }
        if (Job->Composed && !TMainThreadCall::Run(Cancel, [this, Job] {
                emit PrintComposed(FPrintDocument.get());
                Job->Written = SavePrintDocument(FPrintDocument.get());
            }))
            return;
    } catch (...) {
        // A failure ends the print without a PDF; the finishing step runs all the same.
        Job->Written = false;
    }
    TMainThreadCall::Run(Cancel, [this, Job] {
        FPrintDocument.reset();
        FinishPrint(Job->Written);
    });
}

// Creates the print document and adds its heading: the cover page, or the title and the
// property address. False when the cover page could not be read completely.
bool TfrmBrivone::ComposeHeading(const TPrintJob& Job)
{
    FPrintDocument.reset(CreateRichDocEdit(nullptr));
    if (!Job.CoverPage.isEmpty())
        return AddRTF(FPrintDocument.get(), Job.CoverPage);
    AddParagraph(*FPrintDocument->RDData(), Job.Title, KStyleTitle, KParaCentered);
    if (!Job.PropertyAddress.isEmpty())
        AddParagraph(*FPrintDocument->RDData(), Job.PropertyAddress, KStyleHeading, KParaCentered);
    return true;
}

// Adds one finding: a separating empty line, its text, its pictures in one paragraph, and the
// buyer's response. False when its text could not be read completely.
bool TfrmBrivone::ComposeFinding(TPanelEditor* Document, const TPrintFinding& Finding,
                                 std::vector<QImage>& Pictures)
{
    if (!Document)
        return false;
    TRDEditRDData& data = *Document->RDData();
    AddParagraph(data, QStringLiteral("\r\n"), KStyleNone, KParaNormal);
    if (!Finding.LinkedText.isEmpty() && !AddRTF(Document, Finding.LinkedText))
        return false;
    if (!Pictures.empty()) {
        AddParagraph(data, QString(), KStyleNone, KParaNormal);
        for (size_t i = 0; i < Pictures.size(); ++i) {
            data.AddPicture(Finding.PictureNames[i], TRDRasterGraphicFM::CreateFromBitmap(Pictures[i]), -1,
                            rdvaBaseline);
            Pictures[i] = QImage();
        }
    }
    AddParagraph(data, QStringLiteral("Buyer response: "), KStyleSubheading, KParaNormal);
    const QString request = RequestText(Finding);
    if (!request.isEmpty())
        AddParagraph(data, request, KStyleResponse, KParaNormal);
    if (!Finding.Comment.isEmpty())
        AddParagraph(data, Finding.Comment, KStyleResponse, KParaNormal);
    return true;
}

// Paginates the document and writes the PDF; the virtual printer is on only around the save.
bool TfrmBrivone::SavePrintDocument(TPanelEditor* Document)
{
    if (!Document)
        return false;
    RDPrint1->AssignSource(Document);
    if (!RDPrint1->CanSavePDF()) {
        FDialogs->ShowMessage(this, QStringLiteral("Cannot save pdf"));
        return false;
    }
    RDPrint1->TopMarginMM = KPrintMarginMM;
    RDPrint1->BottomMarginMM = KPrintMarginMM;
    RDPrint1->LeftMarginMM = KPrintMarginMM;
    RDPrint1->RightMarginMM = KPrintMarginMM;
    RDPrint1->VirtualPrinter.Active = true;
    const auto off = qScopeGuard([this] { RDPrint1->VirtualPrinter.Active = false; });
    return RDPrint1->SavePDF(fFileToSave, nullptr);
}

void TfrmBrivone::FinishPrint(bool Written)
{
    RestoreButtons();
    HideActivity();
    if (Written) {
        FDialogs->ShowMessage(
            this, QStringLiteral("PDF file created successfully!\n%1").arg(FileNamePart(fFileToSave)));
        if (!FOpenDocument || !FOpenDocument(fFileToSave))
            FDialogs->ShowMessage(this,
                                  QStringLiteral("The PDF file could not be opened:\n%1").arg(fFileToSave));
    } else {
        FDialogs->ShowMessage(this, QStringLiteral("Failed to create PDF file."));
    }
    TaskEnded();
    emit PrintFinished(Written);
}
