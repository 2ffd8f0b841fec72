// The read task: reads and parses a list file on the pool, so that opening a list of tens of
// megabytes never freezes the window, and hands the list to the main thread only once it is read.

#include "app/frmBrivone.h"

#include "app/JsonSummaryReport.h"
#include "app/ImageListHelper.h"
#include "app/ListFile.h"
#include "app/PanelParking.h"
#include "app/Totals.h"
#include "platform/gui/TaskPool.h"
#include "platform/gui/VertScrollBox.h"

#include <QLabel>
#include <QTimer>

namespace {
// Freeing a panel with its controls and editor takes up to a millisecond: this many per call
// keep each call short.
constexpr int KPanelsFreedPerCall = 25;

// What the task hands between its steps; shared with the calls it makes, so that nothing a
// call uses lives on the task's stack.
struct TReadData
{
    std::unique_ptr<TJsonSummaryReport> Report;
    std::unique_ptr<TJsonSummaryReport> OldReport;
    TListFileStamp Stamp;
    // Taken from the new list while only this task holds it: taking them from a list of
    // 100,000 findings held the main thread 60 ms.
    TBuildInputs Inputs;
    std::function<void()> Build;
    bool PanelsLeft = true;
};
} // namespace

void TfrmBrivone::StartRead(const QString& Path, bool Announce)
{
    auto Cancel = std::make_shared<std::atomic<bool>>(false);
    FTask = Cancel;
    DisableFileButtons();
    // The buyer has answered for the open list's changes: its panels take no more input while
    // the new list is read. The scroll box passes input on to its content, so this one switch
    // holds them all.
    VertScrollBox1->setEnabled(false);
    TTaskPool::Start([this, Cancel, Path, Announce] { RunReadTask(Cancel, Path, Announce); });
}

// Runs on a pool thread. Touches the window only inside TMainThreadCall::Run.
void TfrmBrivone::RunReadTask(const TCancelFlag& Cancel, const QString& Path, bool Announce)
{
    auto Data = std::make_shared<TReadData>();
    QString Error;
    try {
        Data->Report = ReadListFile(Path, &Data->Stamp, &DecodeDisplayPicture);
    } catch (const EListFileError& Failure) {
        Error = Failure.Message();
    } catch (const std::exception& Failure) {
        Error = QStringLiteral("The file \"%1\" could not be read: %2")
                    .arg(Path, QString::fromUtf8(Failure.what()));
    }
    if (Data->Report && !(Error = ListTooLongToShow(*Data->Report, Path)).isEmpty())
        Data->Report.reset();
    if (!Data->Report) {
        TMainThreadCall::Run(Cancel, [this, Error] { FailRead(Error); });
        return;
    }
    try {
        Data->Inputs = BuildInputsOf(*Data->Report);
        // The old panels act on the old list: they go before it does, a few per call.
        while (Data->PanelsLeft)
            if (!TMainThreadCall::Run(
                    Cancel, [this, Data] { Data->PanelsLeft = ClearPanelBatch(KPanelsFreedPerCall); }))
                return;
        if (!TMainThreadCall::Run(Cancel, [this, Data, Path, Cancel, Announce] {
                Data->OldReport = std::move(fSummaryReport);
                AdoptList(Path, std::move(Data->Report), Data->Stamp);
                Data->Build = MakeBuildTask(Cancel, std::move(Data->Inputs));
                // Said from the main loop, not inside this call, which holds the task.
                if (Announce)
                    QTimer::singleShot(0, this, [this, Path] {
                        FDialogs->ShowMessage(this, QStringLiteral("File opened: ") + Path);
                    });
            }))
            return;
    } catch (...) {
        TMainThreadCall::Run(Cancel, [this, Path] {
            FailRead(QStringLiteral("The file \"%1\" could not be opened.").arg(Path));
        });
        return;
    }
    // The old list's memory is given back here rather than on the main thread.
    Data->OldReport.reset();
    Data->Build();
}

bool TfrmBrivone::ClearPanelBatch(int Count)
{
    FSlots.clear();
    FUnstoredTexts.clear();
    fEditorList.clear();
    fCurrentEditor = nullptr;
    fFirstCbInclude = nullptr;
    // From the last, one at a time: listing every panel for each batch would cost the list each.
    while (TFindingPanel* Last = FParking->LastPanel()) {
        if (Count-- == 0)
            return true;
        FParking->Free(Last);
    }
    return false;
}

void TfrmBrivone::AdoptList(const QString& Path, std::unique_ptr<TJsonSummaryReport> Report,
                            const TListFileStamp& Stamp)
{
    FFileStamp = Stamp;
    FPendingRegroup = false;
    fFileToLoad = Path;
    FModified = false;
    fTitle = ListTitleFromPath(Path);
    lblAppName->setText(fTitle);
    fGroupByLoading = false;
    fGroupByLoaded = false;
    fSummaryReport = std::move(Report);
    FTextWraps.clear();
    for (const auto& Item : fSummaryReport->Summary)
        SettleRequestChoices(*Item);
    FDisplayPictures.clear();
    VertScrollBox1->setEnabled(true);
}

void TfrmBrivone::FailRead(const QString& Message)
{
    VertScrollBox1->setEnabled(true);
    HideActivity();
    RestoreButtons();
    FDialogs->ShowException(this, Message);
    TaskEnded();
}
