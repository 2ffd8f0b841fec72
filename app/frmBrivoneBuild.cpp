// The build task: fills the grouping list, decodes the pictures and has the panels built, one
// synchronous call into the main thread per panel, so that the window stays responsive.

#include "app/frmBrivone.h"

#include "app/FindingText.h"
#include "app/ImageListHelper.h"
#include "app/PanelParking.h"
#include "app/JsonSummaryReport.h"
#include "platform/gui/AniIndicator.h"
#include "platform/gui/BackgroundPriority.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Image.h"
#include "platform/gui/Rectangle.h"
#include "platform/gui/TaskPool.h"
#include "platform/gui/VertScrollBox.h"
#include "platform/richdoc/model/RDGraphic.h"
#include "platform/richdoc/model/RDPendingPictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QPointer>
#include <QScopeGuard>
#include <QSlider>
#include <QThreadPool>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

// The pictures of one finding's text, decoded by the task rather than on the main thread.
struct TTextPictures
{
    QPointer<TPanelEditor> Editor;
    // A long text, read by the task before its pictures.
    std::shared_ptr<TFindingTextReading> Reading;
    std::vector<TRDPictureFile> Files;
    std::vector<QImage> Images;
};

namespace {
constexpr int KFindingHeight = 345;
// Moving a panel is cheap; this many per call keep a change of grouping's calls short.
constexpr size_t KPanelsPlacedPerCall = 50;

// What the task hands between its steps; shared with the calls it makes, so that nothing a
// call uses lives on the task's stack.
struct TBuildData
{
    std::vector<TGroupEntry> Entries;
    std::vector<QImage> Pictures;
    // Where each finding's pictures start among the list's pictures, and where the last ends.
    std::vector<size_t> FirstPicture{0};
};

// A text's picture decoded for its panel: the broken picture (a null image) when it cannot be, or
// when the work was called off.
QImage DecodeTextPicture(const TRDPictureFile& File, const std::atomic<bool>& Cancel)
{
    try {
        if (!Cancel)
            return RDDecodePendingPicture(File);
    } catch (...) {
    }
    return QImage();
}

// Decodes the pictures at their display size on all cores, in list order, while the panels are
// built: a panel waits only for its own pictures. A picture used more than once is decoded once
// and its uses share the pixels. Pictures not reached before the task was cancelled stay null.
class TDisplayPictureDecoder
{
public:
    TDisplayPictureDecoder(QThreadPool& Pool, const std::vector<TPictureBytes>& Base64,
                           const std::vector<QImage>& Shown, const std::atomic<bool>& Cancel)
        : FBase64(Base64), FCancel(Cancel), FPictures(Base64.size()), FFirstUse(Base64.size()),
          FDone(Base64.size(), false), FPool(Pool)
    {
        QHash<TPictureBytes::TKey, size_t> FirstOfText;
        for (size_t I = 0; I < Base64.size(); ++I) {
            const auto Known = FirstOfText.constFind(Base64[I].Key());
            FFirstUse[I] = Known != FirstOfText.cend() ? *Known : I;
            if (FFirstUse[I] != I)
                continue;
            FirstOfText.insert(Base64[I].Key(), I);
            // Decoded by the read already.
            if (I < Shown.size() && !Shown[I].isNull()) {
                FPictures[I] = Shown[I];
                FDone[I] = true;
                continue;
            }
            FPool.start([this, I] { Decode(I); });
        }
    }
    ~TDisplayPictureDecoder() { FPool.waitForDone(); }
    TDisplayPictureDecoder(const TDisplayPictureDecoder&) = delete;
    TDisplayPictureDecoder& operator=(const TDisplayPictureDecoder&) = delete;

    // The pictures From to To (not included), once they are decoded.
    std::vector<QImage> Take(size_t From, size_t To)
    {
        std::unique_lock Lock(FMutex);
        std::vector<QImage> Out;
        for (size_t I = From; I < To && I < FPictures.size(); ++I) {
            FReady.wait(Lock, [&] { return FDone[FFirstUse[I]]; });
            Out.push_back(FPictures[FFirstUse[I]]);
        }
        return Out;
    }

private:
    void Decode(size_t I)
    {
        LowerThreadPriority();
        QImage Picture;
        try {
            if (!FCancel)
                Picture = DecodeDisplayPicture(FBase64[I].Bytes());
        } catch (...) {
            // Shown as the broken picture; the panel waiting for it must not wait for ever.
        }
        const std::lock_guard Lock(FMutex);
        FPictures[I] = std::move(Picture);
        FDone[I] = true;
        FReady.notify_all();
    }

    const std::vector<TPictureBytes>& FBase64;
    const std::atomic<bool>& FCancel;
    std::vector<QImage> FPictures;
    std::vector<size_t> FFirstUse;
    std::vector<bool> FDone;
    std::mutex FMutex;
    std::condition_variable FReady;
    QThreadPool& FPool;
};

// Decodes the pictures of the panels' texts on the build's pool, several at once, while the task
// goes on to the next panels. The texts come back in the order they were handed in.
class TTextPictureDecoder
{
public:
    TTextPictureDecoder(QThreadPool& Pool, TCancelFlag Cancel) : FPool(Pool), FCancel(std::move(Cancel)) {}
    TTextPictureDecoder(const TTextPictureDecoder&) = delete;
    TTextPictureDecoder& operator=(const TTextPictureDecoder&) = delete;

    void Start(const std::shared_ptr<TTextPictures>& Text)
    {
        Text->Images.assign(Text->Files.size(), QImage());
        {
            const std::lock_guard Lock(FState->Mutex);
            FState->Texts.push_back({Text, Text->Files.size()});
        }
        for (size_t I = 0; I < Text->Files.size(); ++I) {
            {
                // Each decoding holds its file's pixels at full width for a while: a few at once
                // keep the window's memory near that of one.
                std::unique_lock Lock(FState->Mutex);
                FState->Ready.wait(Lock, [&] { return FState->Decoding < KMaxDecoding; });
                ++FState->Decoding;
            }
            // Ahead of the list's pictures still waiting: this panel shows already.
            FPool.start(
                [State = FState, Text, I, Cancel = FCancel] {
                    LowerThreadPriority();
                    QImage Image = DecodeTextPicture(Text->Files[I], *Cancel);
                    const std::lock_guard Lock(State->Mutex);
                    Text->Images[I] = std::move(Image);
                    --State->Decoding;
                    for (TEntry& Entry : State->Texts)
                        if (Entry.Text == Text) {
                            --Entry.Left;
                            break;
                        }
                    State->Ready.notify_all();
                },
                1);
        }
    }

    // The texts at the front whose pictures are all decoded; with Wait, every text, once decoded.
    std::vector<std::shared_ptr<TTextPictures>> TakeDone(bool Wait)
    {
        std::unique_lock Lock(FState->Mutex);
        if (Wait)
            FState->Ready.wait(Lock, [&] {
                return std::all_of(FState->Texts.begin(), FState->Texts.end(),
                                   [](const TEntry& Entry) { return Entry.Left == 0; });
            });
        std::vector<std::shared_ptr<TTextPictures>> Done;
        while (!FState->Texts.empty() && FState->Texts.front().Left == 0) {
            Done.push_back(std::move(FState->Texts.front().Text));
            FState->Texts.pop_front();
        }
        return Done;
    }

private:
    struct TEntry
    {
        std::shared_ptr<TTextPictures> Text;
        size_t Left; // pictures still to decode
    };
    // Shared with the jobs, which may outlive a cancelled build.
    struct TState
    {
        std::mutex Mutex;
        std::condition_variable Ready;
        std::deque<TEntry> Texts;
        int Decoding = 0;
    };
    static constexpr int KMaxDecoding = 3;

    QThreadPool& FPool;
    const TCancelFlag FCancel;
    const std::shared_ptr<TState> FState = std::make_shared<TState>();
};

// Gives the decoded pictures to their texts' editors, still there.
void ApplyTextPictures(const std::vector<std::shared_ptr<TTextPictures>>& Texts)
{
    for (const auto& Text : Texts)
        if (Text->Editor && RDApplyDecodedPictures(*Text->Editor->RDData(), Text->Files, Text->Images))
            Text->Editor->viewport()->update();
}
} // namespace

bool TfrmBrivone::ShowTextReadAway(const TCancelFlag& Cancel, const std::shared_ptr<TTextPictures>& Text)
{
    if (!TMainThreadCall::Run(Cancel, [this, Text] {
            // A panel freed meanwhile leaves its editor gone: what was read for it is dropped.
            if (TFindingPanel* Shown = TFindingPanel::Of(Text->Editor))
                FinishTextReading(Shown, *Text->Reading, Text->Files);
            else
                Text->Files.clear();
        }))
        return false;
    Text->Reading.reset();
    return true;
}

void TfrmBrivone::FinishPanelAway(TFindingPanel* Panel, std::shared_ptr<TFindingTextReading> Reading)
{
    auto Text = std::make_shared<TTextPictures>();
    Text->Editor = Panel->Editor;
    Text->Reading = std::move(Reading);
    if (!Text->Reading) {
        Text->Files = TextPictureFiles(*Panel->Editor);
        if (Text->Files.empty())
            return;
    }
    TTaskPool::Start([this, Text, Cancel = FPanelJobs] {
        if (Text->Reading) {
            try {
                if (!*Cancel)
                    Text->Reading->Read();
            } catch (...) {
                // Not read: the panel reads its text in place.
            }
            if (!ShowTextReadAway(Cancel, Text))
                return;
        }
        for (const TRDPictureFile& File : Text->Files)
            Text->Images.push_back(DecodeTextPicture(File, *Cancel));
        if (!Text->Files.empty())
            TMainThreadCall::Run(Cancel, [Text] { ApplyTextPictures({Text}); });
    });
}

TGroupSelection TfrmBrivone::CurrentSelection() const
{
    const int Index = cmbGroupBy->currentIndex();
    if (Index > 0) {
        const int Kind = cmbGroupBy->itemData(Index).toInt();
        if (Kind > 0)
            return {cmbGroupBy->itemText(Index), Kind};
    }
    return {};
}

void TfrmBrivone::StartBuild()
{
    auto Cancel = std::make_shared<std::atomic<bool>>(false);
    FTask = Cancel;
    TTaskPool::Start(MakeBuildTask(Cancel, BuildInputsOf(*fSummaryReport)));
}

QString ListTooLongToShow(const TJsonSummaryReport& Report, const QString& Path)
{
    // Each panel is hundreds of pixels high, and a widget no more than 16,777,215: past this many
    // findings the column of panels would not hold them all.
    if (Report.Summary.size() <= size_t(TfrmBrivone::KMaxFindings))
        return {};
    const QLocale Locale;
    return QStringLiteral("The file \"%1\" holds %2 findings: the window shows lists of at most %3 findings.")
        .arg(Path, Locale.toString(qulonglong(Report.Summary.size())),
             Locale.toString(TfrmBrivone::KMaxFindings));
}

// The task works on copies: it never reaches into the list itself except through calls on the
// main thread.
TBuildInputs BuildInputsOf(const TJsonSummaryReport& Report)
{
    TBuildInputs Inputs;
    Inputs.Keys.reserve(Report.Summary.size());
    for (const auto& Item : Report.Summary) {
        Inputs.Keys.push_back({Item->Chapter, Item->Qualifiers});
        for (const auto& Image : Item->Images) {
            Inputs.Pictures.push_back(Image->Image);
            Inputs.Shown.push_back(Image->Shown);
        }
    }
    return Inputs;
}

std::function<void()> TfrmBrivone::MakeBuildTask(const TCancelFlag& Cancel, TBuildInputs Inputs)
{
    std::vector<TFindingKeys> Keys = std::move(Inputs.Keys);
    std::vector<TPictureBytes> Pictures = std::move(Inputs.Pictures);
    std::vector<QImage> Shown = std::move(Inputs.Shown);
    const bool FillGroupList = !fGroupByLoaded;
    // A list's first build shows it as received, as its freshly filled grouping list will say.
    const TGroupSelection Selection = FillGroupList ? TGroupSelection() : CurrentSelection();
    // The pictures of a list never change: decode them for its first build only.
    std::vector<QImage> Decoded =
        FDisplayPictures.size() == Pictures.size() ? FDisplayPictures : std::vector<QImage>();
    return [this, Cancel, Selection, Keys = std::move(Keys), Pictures = std::move(Pictures),
            Decoded = std::move(Decoded), Shown = std::move(Shown), FillGroupList]() mutable {
        RunBuildTask(Cancel, Selection, Keys, Pictures, std::move(Decoded), Shown, FillGroupList);
    };
}

// Runs on a pool thread. Touches the window only inside TMainThreadCall::Run.
void TfrmBrivone::RunBuildTask(const TCancelFlag& Cancel, const TGroupSelection& Selection,
                               const std::vector<TFindingKeys>& Keys,
                               const std::vector<TPictureBytes>& Pictures, std::vector<QImage> Decoded,
                               const std::vector<QImage>& Shown, bool FillGroupList)
{
    auto Data = std::make_shared<TBuildData>();
    const bool Decode = Decoded.size() != Pictures.size() || Pictures.empty();
    try {
        if (!TMainThreadCall::Run(Cancel, [this] { BeginBuildStep(); }))
            return;
        // Made here: folding every finding's keys takes as long as the list.
        if (FillGroupList)
            Data->Entries = MakeGroupEntries(Keys);
        if (!TMainThreadCall::Run(Cancel, [this, Data, FillGroupList] {
                if (FillGroupList)
                    FillGroupByList(Data->Entries);
                else
                    Data->Entries = GroupEntries();
            }))
            return;
        // The previous build's pictures go first, so that two sets are never held at once.
        if (!TMainThreadCall::Run(Cancel, [this, Data] {
                ilImages.ClearCache();
                ilImages.ClearSources();
                fFirstCbInclude = nullptr;
                for (const auto& Item : fSummaryReport->Summary)
                    Data->FirstPicture.push_back(Data->FirstPicture.back() + Item->Images.size());
            }))
            return;
        const std::vector<int> Order = OrderOfFindings(Keys, Data->Entries, Selection);
        // The pictures join the image list in list order, each finding's as its panel is built
        // when the panels come in that order too; otherwise all of them before the panels.
        // One core is left to the main thread, which builds the panels meanwhile.
        QThreadPool Pool;
        Pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        std::optional<TDisplayPictureDecoder> Decoder;
        if (Decode)
            Decoder.emplace(Pool, Pictures, Shown, *Cancel);
        TTextPictureDecoder TextDecoder(Pool, Cancel);
        const auto ApplyDone = [&](bool Wait) {
            auto Done =
                std::make_shared<std::vector<std::shared_ptr<TTextPictures>>>(TextDecoder.TakeDone(Wait));
            return Done->empty() || TMainThreadCall::Run(Cancel, [Done] { ApplyTextPictures(*Done); });
        };
        const bool PerPanel = Decode && Order.size() == Keys.size() &&
                              std::is_sorted(Order.begin(), Order.end()) &&
                              Data->FirstPicture.size() == Keys.size() + 1;
        if (!PerPanel) {
            Data->Pictures = Decode ? Decoder->Take(0, Pictures.size()) : std::move(Decoded);
            if (!TMainThreadCall::Run(Cancel, [this, Data, Decode] {
                    AddDisplayPictures(Data->Pictures);
                    if (Decode)
                        FDisplayPictures = Data->Pictures;
                }))
                return;
            Data->Pictures.clear();
        }
        for (int Index : Order) {
            auto Text = std::make_shared<TTextPictures>();
            if (PerPanel)
                Text->Images = Decoder->Take(Data->FirstPicture[Index], Data->FirstPicture[Index + 1]);
            if (!TMainThreadCall::Run(Cancel, [this, Index, Text, Data, PerPanel] {
                    if (PerPanel) {
                        AddFindingPictures(*fSummaryReport->Summary[size_t(Index)], Text->Images, 0);
                        Data->Pictures.insert(Data->Pictures.end(), Text->Images.begin(), Text->Images.end());
                        Text->Images.clear();
                    }
                    TPanelSlot& Slot = AddSlot(Index);
                    if (!FParking->AroundView(KPanelsMadeAround).Holds(Slot.Top, Slot.Height))
                        return;
                    Text->Reading = BuildPanel(Slot);
                    Text->Editor = Slot.Panel->Editor;
                    if (!Text->Reading)
                        Text->Files = TextPictureFiles(*Text->Editor);
                }))
                return;
            if (Text->Reading) {
                if (!*Cancel)
                    Text->Reading->Read();
                if (!ShowTextReadAway(Cancel, Text))
                    return;
            }
            if (!Text->Files.empty())
                TextDecoder.Start(Text);
            if (!ApplyDone(false))
                return;
        }
        if (!ApplyDone(true))
            return;
        if (PerPanel && !TMainThreadCall::Run(Cancel, [this, Data] { FDisplayPictures = Data->Pictures; }))
            return;
    } catch (...) {
        // A failure ends the build early; the finishing step runs all the same.
    }
    TMainThreadCall::Run(Cancel, [this] { FinishBuild(); });
}

void TfrmBrivone::BeginBuildStep()
{
    fImagePanelHeights = 0;
    fLastPanelBottom = 0;
    FSlots.clear();
    FSlots.reserve(fSummaryReport->Summary.size());
    trkScale->setEnabled(false);
    // The panels show as they are built, so that each call shows one panel: showing hundreds of
    // them at once at the end would freeze the window. The container has its final height from
    // the start, so that the scroll bar does not jump.
    double PictureStrips = 0;
    for (const auto& Item : fSummaryReport->Summary)
        if (!Item->Images.empty())
            PictureStrips += KPictureStripHeight;
    rectRepairItems->resize(rectRepairItems->width(),
                            static_cast<int>(std::ceil(ContentHeight(PictureStrips))));
    VertScrollBox1->SetContentHeight(rectRepairItems->height());
    rectRepairItems->show();
}

void TfrmBrivone::FillGroupByList(const std::vector<TGroupEntry>& Entries)
{
    fGroupByLoading = true;
    const auto Done = qScopeGuard([this] {
        fGroupByLoaded = true;
        fGroupByLoading = false;
    });
    cmbGroupBy->clear();
    for (const TGroupEntry& Entry : Entries)
        cmbGroupBy->addItem(Entry.Text, Entry.Kind);
    cmbGroupBy->setCurrentIndex(0);
}

// Puts the decoded pictures into the image list, in list order, and gives each picture its index.
void TfrmBrivone::AddDisplayPictures(const std::vector<QImage>& Pictures)
{
    size_t Next = 0;
    for (const auto& Item : fSummaryReport->Summary) {
        AddFindingPictures(*Item, Pictures, Next);
        Next += Item->Images.size();
    }
}

// Puts one finding's pictures, from First on among Pictures, into the image list; a picture that
// could not be decoded gets the broken-picture picture.
void TfrmBrivone::AddFindingPictures(const TJsonSummaryReportListItem& Item,
                                     const std::vector<QImage>& Pictures, size_t First)
{
    for (size_t I = 0; I < Item.Images.size(); ++I) {
        const QImage& Picture = First + I < Pictures.size() ? Pictures[First + I] : QImage();
        Item.Images[I]->Broken = Picture.isNull();
        Item.Images[I]->ImageIndex = Picture.isNull()
                                         ? TImageListHelper::Add(ilImages, imgBrokenImage->Bitmap(), false)
                                         : TImageListHelper::Add(ilImages, Picture, false);
    }
}

// The height of the panels' container: the list's findings at their usual height and the picture
// strips, at least the view's height, and never short of the last panel.
double TfrmBrivone::ContentHeight(double PictureStrips) const
{
    const double ViewHeight = VertScrollBox1->viewport()->height() / VertScrollBox1->Scale();
    const double ListHeight = fSummaryReport ? fSummaryReport->Summary.size() * double(KFindingHeight) : 0.0;
    // The panels of a long list reach further than the estimate; never cut the last one off.
    const double LastPanelBottom = std::max(0.0, fLastPanelBottom - KPanelGap);
    return std::max({ListHeight + PictureStrips, ViewHeight, LastPanelBottom});
}

void TfrmBrivone::FinishBuild()
{
    const int Height = static_cast<int>(std::ceil(ContentHeight(fImagePanelHeights)));
    if (Height != rectRepairItems->height())
        rectRepairItems->resize(rectRepairItems->width(), Height);
    VertScrollBox1->SetContentHeight(rectRepairItems->height());
    rectRepairItems->show();
    VertScrollBox1->ScrollTo(QPointF(0, 0));
    // The first panel is made, also when the buyer scrolled far during the build.
    UpdatePanelsNearView();
    if (!FSlots.empty() && FSlots.front().Panel)
        fFirstCbInclude = FSlots.front().Panel->cbInclude;
    if (fFirstCbInclude) {
        // The include box lives in the scroll box's own content: the scroll box must hold the
        // window's focus too, or keys would still go to whatever had it (the grouping box).
        fFirstCbInclude->setFocus();
        VertScrollBox1->setFocus();
    }
    // After the focus has moved to the first panel, so that the one that held it may go too.
    UpdatePanelsNearView();
    RestoreButtons();
    HideActivity();
    trkScale->setEnabled(true);
    UpdateTotals();
    TaskEnded();
    emit BuildFinished();
}

bool TfrmBrivone::PanelsComplete() const
{
    if (!fSummaryReport || FSlots.size() != fSummaryReport->Summary.size())
        return false;
    std::vector<bool> Seen(FSlots.size());
    for (const TPanelSlot& Slot : FSlots) {
        const auto Index = static_cast<size_t>(Slot.Index);
        if (Index >= Seen.size() || Seen[Index])
            return false;
        Seen[Index] = true;
    }
    return true;
}

// A change of grouping keeps every panel made as it is (its controls, its laid-out text, its
// marks) and only moves it to its new place; the others get their new places.
void TfrmBrivone::StartReorder()
{
    auto Cancel = std::make_shared<std::atomic<bool>>(false);
    FTask = Cancel;
    std::vector<TFindingKeys> Keys;
    for (const auto& Item : fSummaryReport->Summary)
        Keys.push_back({Item->Chapter, Item->Qualifiers});
    TTaskPool::Start([this, Cancel, Selection = CurrentSelection(), Keys = std::move(Keys),
                      Entries = GroupEntries()] { RunReorderTask(Cancel, Selection, Keys, Entries); });
}

// Runs on a pool thread. Touches the window only inside TMainThreadCall::Run.
void TfrmBrivone::RunReorderTask(const TCancelFlag& Cancel, const TGroupSelection& Selection,
                                 const std::vector<TFindingKeys>& Keys,
                                 const std::vector<TGroupEntry>& Entries)
{
    const auto Order = std::make_shared<const std::vector<int>>(OrderOfFindings(Keys, Entries, Selection));
    // The panels by finding, found once: looking them up for every call would cost the list each.
    const auto ByIndex = std::make_shared<std::vector<TFindingPanel*>>();
    try {
        if (!TMainThreadCall::Run(Cancel, [this, ByIndex] {
                ByIndex->assign(fSummaryReport->Summary.size(), nullptr);
                for (TFindingPanel* Panel : Panels())
                    if (static_cast<size_t>(Panel->Index()) < ByIndex->size())
                        (*ByIndex)[Panel->Index()] = Panel;
                fLastPanelBottom = 0;
                fImagePanelHeights = 0;
                fFirstCbInclude = nullptr;
                FSlots.clear();
                fEditorList.clear();
                // As after a rebuild, no editor is current until the buyer enters one again.
                fCurrentEditor = nullptr;
            }))
            return;
        for (size_t From = 0; From < Order->size(); From += KPanelsPlacedPerCall) {
            const size_t To = std::min(Order->size(), From + KPanelsPlacedPerCall);
            if (!TMainThreadCall::Run(
                    Cancel, [this, Order, ByIndex, From, To] { PlacePanels(*Order, *ByIndex, From, To); }))
                return;
        }
    } catch (...) {
        // A failure ends the change early; the finishing step runs all the same.
    }
    TMainThreadCall::Run(Cancel, [this] { FinishBuild(); });
}

void TfrmBrivone::PlacePanels(const std::vector<int>& Order, const std::vector<TFindingPanel*>& ByIndex,
                              size_t From, size_t To)
{
    for (size_t I = From; I < To; ++I) {
        TFindingPanel* Panel = ByIndex.at(Order[I]);
        TPanelSlot& Slot = AddSlot(Order[I]);
        if (!Panel)
            continue;
        Slot.Panel = Panel;
        Panel->move(0, Slot.Top);
        // The panels and editors stand in the order shown, as a build leaves them.
        Panel->raise();
        fEditorList.push_back(Panel->Editor);
        if (&Slot == &FSlots.front())
            fFirstCbInclude = Panel->cbInclude;
    }
}
