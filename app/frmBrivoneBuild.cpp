// The build task: fills the grouping list, decodes the pictures and has the panels built, one
// synchronous call into the main thread per panel, so that the window stays responsive.

#include "app/frmBrivone.h"

#include "app/ImageListHelper.h"
#include "app/JsonSummaryReport.h"
#include "platform/gui/AniIndicator.h"
#include "platform/gui/Image.h"
#include "platform/gui/Rectangle.h"
#include "platform/gui/VertScrollBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QScopeGuard>
#include <QSlider>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

namespace {
constexpr int KFindingHeight = 345;
constexpr int KPanelGap = 21;

// What the task hands between its steps; shared with the calls it makes, so that nothing a
// call uses lives on the task's stack.
struct TBuildData
{
    std::vector<TGroupEntry> Entries;
    std::vector<QImage> Pictures;
};

// Decodes every picture at its display size on a pool of its own; pictures not decoded (or not
// reached before the task was cancelled) come back null.
std::vector<QImage> DecodeDisplayPictures(const std::vector<QString>& Base64, const std::atomic<bool>& Cancel)
{
    std::vector<QImage> pictures(Base64.size());
    std::vector<size_t> indexes(Base64.size());
    for (size_t i = 0; i < indexes.size(); ++i)
        indexes[i] = i;
    QThreadPool pool;
    pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    QtConcurrent::blockingMap(&pool, indexes, [&](size_t i) {
        if (!Cancel)
            pictures[i] = DecodeDisplayPicture(Base64[i]);
    });
    return pictures;
}
} // namespace

TGroupSelection TfrmBrivone::CurrentSelection() const
{
    const int index = cmbGroupBy->currentIndex();
    if (index > 0) {
        const int kind = cmbGroupBy->itemData(index).toInt();
        if (kind > 0)
            return {cmbGroupBy->itemText(index), kind};
    }
    return {};
}

void TfrmBrivone::StartBuild()
{
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    FTask = cancel;
    // The task works on copies: the list's texts are shared, not copied, and the task never
    // reaches into the list itself except through calls on the main thread.
    std::vector<TFindingKeys> keys;
    std::vector<QString> pictures;
    for (const auto& item : fSummaryReport->Summary) {
        keys.push_back({item->Chapter, item->Qualifiers});
        for (const auto& image : item->Images)
            pictures.push_back(image->Image);
    }
    const TGroupSelection selection = CurrentSelection();
    const bool fillGroupList = !fGroupByLoaded;
    // The pictures of a list never change: decode them for its first build only.
    std::vector<QImage> decoded =
        FDisplayPictures.size() == pictures.size() ? FDisplayPictures : std::vector<QImage>();
    QThreadPool::globalInstance()->start([this, cancel, selection, keys = std::move(keys),
                                          pictures = std::move(pictures), decoded = std::move(decoded),
                                          fillGroupList]() mutable {
        RunBuildTask(cancel, selection, keys, pictures, std::move(decoded), fillGroupList);
    });
}

// Runs on a pool thread. Touches the window only inside TMainThreadCall::Run.
void TfrmBrivone::RunBuildTask(const TCancelFlag& Cancel, const TGroupSelection& Selection,
                               const std::vector<TFindingKeys>& Keys, const std::vector<QString>& Pictures,
                               std::vector<QImage> Decoded, bool FillGroupList)
{
    auto data = std::make_shared<TBuildData>();
    const bool decode = Decoded.size() != Pictures.size() || Pictures.empty();
    try {
        if (!TMainThreadCall::Run(Cancel, [this] { BeginBuildStep(); }))
            return;
        if (!TMainThreadCall::Run(Cancel, [this, data, FillGroupList, Keys] {
                data->Entries = FillGroupList ? FillGroupByList(Keys) : GroupEntries();
            }))
            return;
        // The previous build's pictures go first, so that two sets are never held at once.
        if (!TMainThreadCall::Run(Cancel, [this] {
                ilImages.ClearCache();
                ilImages.ClearSources();
            }))
            return;
        data->Pictures = decode ? DecodeDisplayPictures(Pictures, *Cancel) : std::move(Decoded);
        if (!TMainThreadCall::Run(Cancel, [this, data, decode] {
                AddDisplayPictures(data->Pictures);
                if (decode)
                    FDisplayPictures = data->Pictures;
                fFirstCbInclude = nullptr;
            }))
            return;
        data->Pictures.clear();
        for (int index : OrderOfFindings(Keys, data->Entries, Selection))
            if (!TMainThreadCall::Run(Cancel, [this, index] { BuildPanel(index); }))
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
    trkScale->setEnabled(false);
    rectRepairItems->hide();
}

std::vector<TGroupEntry> TfrmBrivone::FillGroupByList(const std::vector<TFindingKeys>& Keys)
{
    fGroupByLoading = true;
    const auto done = qScopeGuard([this] {
        fGroupByLoaded = true;
        fGroupByLoading = false;
    });
    const std::vector<TGroupEntry> entries = MakeGroupEntries(Keys);
    cmbGroupBy->clear();
    for (const TGroupEntry& entry : entries)
        cmbGroupBy->addItem(entry.Text, entry.Kind);
    cmbGroupBy->setCurrentIndex(0);
    return entries;
}

// Puts the decoded pictures into the image list, in list order, and gives each picture its
// index; a picture that could not be decoded gets the broken-picture picture.
void TfrmBrivone::AddDisplayPictures(const std::vector<QImage>& Pictures)
{
    size_t next = 0;
    for (const auto& item : fSummaryReport->Summary) {
        for (const auto& image : item->Images) {
            const QImage& picture = next < Pictures.size() ? Pictures[next] : QImage();
            ++next;
            image->ImageIndex = picture.isNull()
                                    ? TImageListHelper::Add(ilImages, imgBrokenImage->Bitmap(), false)
                                    : TImageListHelper::Add(ilImages, picture, false);
        }
    }
}

void TfrmBrivone::FinishBuild()
{
    const double viewHeight = VertScrollBox1->viewport()->height() / VertScrollBox1->Scale();
    const double listHeight = fSummaryReport ? fSummaryReport->Summary.size() * double(KFindingHeight) : 0.0;
    // The panels of a long list reach further than the estimate; never cut the last one off.
    const double lastPanelBottom = std::max(0.0, fLastPanelBottom - KPanelGap);
    const double height = std::max({listHeight + fImagePanelHeights, viewHeight, lastPanelBottom});
    rectRepairItems->resize(rectRepairItems->width(), static_cast<int>(std::ceil(height)));
    VertScrollBox1->SetContentHeight(rectRepairItems->height());
    rectRepairItems->show();
    VertScrollBox1->ScrollTo(QPointF(0, 0));
    if (fFirstCbInclude)
        fFirstCbInclude->setFocus();
    RestoreButtons();
    HideActivity();
    trkScale->setEnabled(true);
    UpdateTotals();
    TaskEnded();
    emit BuildFinished();
}
