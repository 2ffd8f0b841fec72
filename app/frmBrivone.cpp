/*
 * Builds the main window's controls, wires them to their handlers, places the window on the
 * screen, and lets only one thing change the open list at a time. The constructor wraps the
 * dialogs in TCountedDialogs. CreateDesignedControls lays out the heading, toolbar, totals band,
 * scroll box and zoom slider, and FormCreate then sets their first hidden and disabled states. A
 * load, a handed-over file or a regrouping that arrives while a pool task runs or a dialog is open
 * waits in FPending or FPendingRegroup. RunPendingActions carries these out one per turn of the
 * main loop, after TaskEnded or once the last dialog closes. Closing first asks MayReplaceList,
 * then FormClose cancels the task and frees the panels.
 */
#include "app/frmBrivone.h"

#include "app/AppImages.h"
#include "app/AppStyles.h"
#include "app/JsonSummaryReport.h"
#include "app/ListFile.h"
#include "app/PanelParking.h"
#include "app/Totals.h"
#include "platform/desktop/AppVersion.h"
#include "platform/gui/AniIndicator.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/FlowLayout.h"
#include "platform/gui/Image.h"
#include "platform/gui/NamedColors.h"
#include "platform/gui/Rectangle.h"
#include "platform/gui/VertScrollBox.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/richdoc/print/RDPrint.h"
#include "platform/richdoc/model/RDStyle.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {
// QRgb values in 0xAARRGGBB form; the leading FF makes each colour opaque.
constexpr QRgb KAliceBlue = 0xFFF0F8FF;
constexpr QRgb KDarkSlateGray = 0xFF2F4F4F;
constexpr QRgb KOliveDrab = 0xFF6B8E23;
constexpr QRgb KSnow = 0xFFFFFAFA;
constexpr QRgb KToolbarFill = 0xFFF7F7F7;
constexpr QRgb KToolbarLine = 0xFFC8C8C8;
// Left and right gap between the scroll content and the column of panels. PlaceRepairItems
// subtracts it twice: content 800 wide gives a column 700 wide at x = 50.
constexpr int KRepairItemsMargin = 50;

// Texts of the names that stay in the colour list, and the one shown as "None".
constexpr const char16_t* KColorListKeep[] = {u"White", u"Black",  u"Red",    u"Yellow", u"Green",
                                              u"Blue",  u"Orange", u"Purple", u"Null"};

// A bold label for the total boxes; QLabel draws its text in the WindowText role, so setting that
// role in the palette recolours it.
QLabel* NewTotalLabel(const QString& Text, QWidget* Parent)
{
    auto* Label = new QLabel(Text, Parent);
    QPalette Palette = Label->palette();
    Palette.setColor(QPalette::WindowText, QColor::fromRgba(KSnow));
    Label->setPalette(Palette);
    QFont Font = Label->font();
    Font.setBold(true);
    Label->setFont(Font);
    return Label;
}

// A rounded, unstroked box with an empty vertical layout; callers add their labels through
// layout()->addWidget.
TRectangle* NewTotalBox(QWidget* Parent)
{
    auto* Box = new TRectangle(Parent);
    Box->SetFill(KOliveDrab);
    Box->SetStroke(0);
    Box->SetCornerRadius(20, 20);
    auto* Layout = new QVBoxLayout(Box);
    Layout->setContentsMargins(20, 8, 20, 8);
    Layout->setSpacing(2);
    return Box;
}

// The window's dialogs, counted while they are open: what arrives from outside meanwhile (a list
// handed over by the desktop) waits for them instead of running in their event loops.
class TCountedDialogs : public TDialogs
{
public:
    // Open refers to the window's FOpenDialogs counter. The window declares that counter before
    // FDialogs, which owns this object, so the counter is initialised before this object and
    // outlives it.
    TCountedDialogs(std::unique_ptr<TDialogs> Dialogs, int& Open, std::function<void()> OnAllClosed)
        : FDialogs(std::move(Dialogs)), FOpen(Open), FOnAllClosed(std::move(OnAllClosed))
    {}

    bool ExecuteOpen(QWidget* Owner, const TFileDialogSettings& Settings, QString& FileName) override
    {
        return Counted([&] { return FDialogs->ExecuteOpen(Owner, Settings, FileName); });
    }
    bool ExecuteSave(QWidget* Owner, const TFileDialogSettings& Settings, QString& FileName) override
    {
        return Counted([&] { return FDialogs->ExecuteSave(Owner, Settings, FileName); });
    }
    void ShowMessage(QWidget* Owner, const QString& Text) override
    {
        Counted([&] { FDialogs->ShowMessage(Owner, Text); });
    }
    void ShowException(QWidget* Owner, const QString& Text) override
    {
        Counted([&] { FDialogs->ShowException(Owner, Text); });
    }
    TSaveChangesAnswer AskSaveChanges(QWidget* Owner, const QString& Text) override
    {
        return Counted([&] { return FDialogs->AskSaveChanges(Owner, Text); });
    }
    TChangedFileAnswer AskOverwriteChangedFile(QWidget* Owner, const QString& Text) override
    {
        return Counted([&] { return FDialogs->AskOverwriteChangedFile(Owner, Text); });
    }

private:
    // Counts the dialog as open while Fn runs. The scope guard lowers the count even when Fn
    // throws, and only the step from 1 to 0 calls FOnAllClosed: with two nested dialogs, closing
    // the inner one does nothing. decltype(Fn()) lets the same wrapper serve void and
    // value-returning calls.
    template <typename TFn>
    auto Counted(TFn&& Fn) -> decltype(Fn())
    {
        ++FOpen;
        const auto Closed = qScopeGuard([this] {
            if (--FOpen == 0)
                FOnAllClosed();
        });
        return Fn();
    }

    std::unique_ptr<TDialogs> FDialogs;
    int& FOpen;
    std::function<void()> FOnAllClosed;
};
} // namespace

// With no dialogs given, the desktop's TQtDialogs are used. When the last dialog closes, the
// callback queues RunPendingActions on a zero timer, and only when something waits. Waiting work
// therefore runs from the main loop rather than inside the closing dialog's call.
TfrmBrivone::TfrmBrivone(std::unique_ptr<TDialogs> Dialogs, QWidget* Parent)
    : QWidget(Parent),
      FDialogs(std::make_unique<TCountedDialogs>(
          Dialogs ? std::move(Dialogs) : std::make_unique<TQtDialogs>(), FOpenDialogs, [this] {
              if (!FPending.empty() || FPendingRegroup)
                  QTimer::singleShot(0, this, [this] { RunPendingActions(); });
          }))
{
    // The window's sizes were drawn for a Helvetica-like face at 13 pixels; Liberation Sans
    // has its metrics, so the texts fit their controls.
    QFont Face(QStringLiteral("Liberation Sans"));
    Face.setPixelSize(13);
    setFont(Face);
    // The shared style collection exists before any editor is made; the destructor frees the
    // panels before the collection goes.
    RDStyle1 = std::make_unique<TRDStyle>();
    SetupRDStyle1(*RDStyle1);
    RDPrint1 = std::make_shared<TRDPrint>();
    FOpenDocument = [this](const QString& Path, std::function<void(bool)> Done) {
        OpenInDefaultViewer(Path, this, std::move(Done));
    };
    // FormCreate hides and disables controls, so it must come after they exist.
    CreateDesignedControls();
    FormCreate();
}

TfrmBrivone::~TfrmBrivone()
{
    // FormDestroy sets FPanelJobs first, so pool jobs finishing panels stop calling back into the
    // window while it is torn down.
    FormDestroy();
    // The editors use the shared style collection: they go before it does.
    ClearPanels();
}

void TfrmBrivone::CreateDesignedControls()
{
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(CreateHeading());
    Layout->addWidget(CreateToolbar());
    Layout->addWidget(CreateTopBand());
    // Stretch 1 gives the scroll box all the height the heading, toolbar, band and slider row
    // leave over.
    Layout->addWidget(CreateScrollBox(), 1);
    trkScale = new QSlider(Qt::Horizontal, this);
    // The slider works in percent: trkScaleChange divides by 100, so the range 100 to 200 is a
    // scale of 1.0 to 2.0.
    trkScale->setRange(100, 200);
    trkScale->setValue(100);
    trkScale->setSingleStep(2);
    trkScale->setPageStep(10);
    trkScale->setEnabled(false);
    auto* ScaleRow = new QHBoxLayout;
    ScaleRow->setContentsMargins(10, 10, 10, 10);
    ScaleRow->addWidget(trkScale);
    Layout->addLayout(ScaleRow);
    connect(trkScale, &QSlider::valueChanged, this, [this] { trkScaleChange(); });

    AniIndicator1 = new TAniIndicator(this);
    CreateColorPopup();
    tmrScrollToColor = new QTimer(this);
    tmrScrollToColor->setInterval(100);
    connect(tmrScrollToColor, &QTimer::timeout, this, [this] { tmrScrollToColorTimer(); });
    btnToolButton = new TSpeedButton(this);
    btnActionToolButton = new TSpeedButton(this);
    // Registers every toolbar icon from index 0 up to and including tiTextBackColor, each drawn
    // into a 32 by 32 destination.
    for (int I = 0; I <= tiTextBackColor; ++I)
        ilToolbar.AddDestination(ilToolbar.AddSource(ToolbarIconImage(static_cast<TToolbarIcon>(I))),
                                 QRect(0, 0, 32, 32));
    // The four main icons, in the same order as the Icons array below.
    for (int I = 0; I < 4; ++I)
        ImageList1.AddDestination(ImageList1.AddSource(MainToolbarIconImage(I)), QRect(0, 0, 32, 32));
    const QIcon Icons[] = {QIcon(QPixmap::fromImage(MainToolbarIconImage(0))),
                           QIcon(QPixmap::fromImage(MainToolbarIconImage(1))),
                           QIcon(QPixmap::fromImage(MainToolbarIconImage(2))),
                           QIcon(QPixmap::fromImage(MainToolbarIconImage(3)))};
    btnOpen->setIcon(Icons[0]);
    btnSave->setIcon(Icons[1]);
    btnSaveAs->setIcon(Icons[2]);
    btnPrint->setIcon(Icons[3]);

    // The frame is estimated at first; showEvent places the window again once the real frame is
    // known.
    PlaceOnScreen(EstimatedFrame());
    // Lay the controls out now, so that sizes are right before the window is first shown.
    Layout->activate();
}

// Before the window is first shown its frame is unknown: room for a title bar is kept.
QMargins TfrmBrivone::EstimatedFrame() const
{
    // Only a title bar's height is reserved on top; the other sides are taken as zero.
    return QMargins(0, style()->pixelMetric(QStyle::PM_TitleBarHeight), 0, 0);
}

// The designed size, centred, but never larger than the screen's available area: a taller
// window would put its heading or its zoom slider out of reach.
void TfrmBrivone::PlaceOnScreen(const QMargins& Frame)
{
    // Worked example: available 1920×1040 with a 30-pixel top frame gives Room 1920×1010. The
    // designed 750×832 fits, and its outer size of 750×862 is placed at x = 585, y = 89. Room is
    // at least 1×1, so boundedTo never yields an empty size. std::max(0, …) keeps the top-left
    // corner inside the area when the window fills it.
    const QScreen* Screen = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!Screen)
        return;
    const QRect Available = Screen->availableGeometry();
    const QSize Room = Available.size().shrunkBy(Frame).expandedTo(QSize(1, 1));
    setMinimumSize(KMinimumSize.boundedTo(Room));
    resize(KDesignedSize.boundedTo(Room));
    const QSize Outer = size().grownBy(Frame);
    move(Available.x() + std::max(0, (Available.width() - Outer.width()) / 2),
         Available.y() + std::max(0, (Available.height() - Outer.height()) / 2));
}

// The app name's minimum height comes from its 22-pixel bold font's metrics, so the layout cannot
// squeeze it below one line. The report number, hidden at first, shares its colour.
QWidget* TfrmBrivone::CreateHeading()
{
    rectHeading = new TRectangle(this);
    rectHeading->SetFill(KAliceBlue);
    rectHeading->SetStroke(0);
    auto* Layout = new QVBoxLayout(rectHeading);
    Layout->setContentsMargins(10, 10, 10, 10);
    lblAppName = new QLabel(QStringLiteral("Vantrel Brivone"), rectHeading);
    lblAppName->setAlignment(Qt::AlignCenter);
    QFont Font = lblAppName->font();
    Font.setPixelSize(22);
    Font.setBold(true);
    lblAppName->setFont(Font);
    lblAppName->setMinimumHeight(QFontMetrics(Font).height());
    QPalette Palette = lblAppName->palette();
    Palette.setColor(QPalette::WindowText, QColor::fromRgba(KDarkSlateGray));
    lblAppName->setPalette(Palette);
    lblReportNumber = new QLabel(rectHeading);
    lblReportNumber->setAlignment(Qt::AlignCenter);
    lblReportNumber->setPalette(Palette);
    Layout->addWidget(lblAppName);
    Layout->addWidget(lblReportNumber);
    return rectHeading;
}

// Each button is added to a flow panel, which wraps the buttons onto more rows when the window is
// narrow. Save and Save As pass their own button as Sender.
QWidget* TfrmBrivone::CreateToolbar()
{
    rectToolbar = new TRectangle(this);
    rectToolbar->SetFill(KToolbarFill);
    rectToolbar->SetStroke(KToolbarLine);
    rectToolbar->SetSides(Qt::BottomEdge | Qt::TopEdge);
    auto* Layout = new QVBoxLayout(rectToolbar);
    Layout->setContentsMargins(10, 4, 10, 4);
    flowToolbar = new TFlowPanel(rectToolbar);
    flowToolbar->Flow()->SetHorizontalGap(10);
    Layout->addWidget(flowToolbar);
    const auto Button = [this](const QString& Text) {
        auto* B = new TSpeedButton(flowToolbar);
        B->setText(Text);
        B->setIconSize(QSize(20, 20));
        flowToolbar->AddControl(B);
        return B;
    };
    btnOpen = Button(QStringLiteral("Open..."));
    btnSave = Button(QStringLiteral("Save"));
    btnSaveAs = Button(QStringLiteral("Save As..."));
    btnPrint = Button(QStringLiteral("Print to PDF..."));
    connect(btnOpen, &QToolButton::clicked, this, [this] { btnOpenClick(); });
    connect(btnSave, &QToolButton::clicked, this, [this] { btnSaveClick(btnSave); });
    connect(btnSaveAs, &QToolButton::clicked, this, [this] { btnSaveAsClick(btnSaveAs); });
    connect(btnPrint, &QToolButton::clicked, this, [this] { btnPrintClick(); });
    return rectToolbar;
}

// Two equal-width rounded boxes: the first shows the repair and replace counts, the second the
// credit and fund texts. Both start from zero totals.
QWidget* TfrmBrivone::CreateTopBand()
{
    rectTop = new TRectangle(this);
    rectTop->SetFill(0);
    rectTop->SetStroke(0);
    auto* Layout = new QVBoxLayout(rectTop);
    Layout->setContentsMargins(10, 10, 10, 6);
    Layout->setSpacing(8);
    auto* Totals = new QHBoxLayout;
    Totals->setSpacing(10);
    rectFundTotal = NewTotalBox(rectTop);
    lblRepairRequests = NewTotalLabel(RepairRequestsText(0), rectFundTotal);
    lblReplaceRequests = NewTotalLabel(ReplaceRequestsText(0), rectFundTotal);
    rectFundTotal->layout()->addWidget(lblRepairRequests);
    rectFundTotal->layout()->addWidget(lblReplaceRequests);
    rectCreditTotal = NewTotalBox(rectTop);
    lblCreditRequests = NewTotalLabel(CreditRequestsText(0, 0), rectCreditTotal);
    lblFundRequests = NewTotalLabel(FundRequestsText(0, 0), rectCreditTotal);
    rectCreditTotal->layout()->addWidget(lblCreditRequests);
    rectCreditTotal->layout()->addWidget(lblFundRequests);
    Totals->addWidget(rectFundTotal, 1);
    Totals->addWidget(rectCreditTotal, 1);
    Layout->addLayout(Totals);
    auto* GroupRow = new QHBoxLayout;
    lblGroupBy = new QLabel(QStringLiteral("Initial group:"), rectTop);
    cmbGroupBy = new QComboBox(rectTop);
    cmbGroupBy->setMinimumWidth(300);
    // Long chapter names must not widen the window; the list itself shows them whole.
    cmbGroupBy->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbGroupBy->setMinimumContentsLength(30);
    cmbGroupBy->setMaxVisibleItems(20);
    GroupRow->addStretch(1);
    GroupRow->addWidget(lblGroupBy);
    GroupRow->addWidget(cmbGroupBy);
    GroupRow->addStretch(1);
    Layout->addLayout(GroupRow);
    // currentIndexChanged also fires when the list is refilled; cmbGroupByChange ignores it while
    // fGroupByLoading is set.
    connect(cmbGroupBy, &QComboBox::currentIndexChanged, this, [this] { cmbGroupByChange(); });
    return rectTop;
}

// The minimum content width is 2 × 50 + 620 = 720 pixels.
QWidget* TfrmBrivone::CreateScrollBox()
{
    VertScrollBox1 = new TVertScrollBox(this);
    // The scrolled content is shown through a scene: it takes its font from there.
    VertScrollBox1->scene()->setFont(font());
    // Room for a panel's fixed row of choices beside its include box, within the margins.
    VertScrollBox1->SetMinimumContentWidth(2 * KRepairItemsMargin + 620);
    rectRepairItems = new TRectangle(VertScrollBox1->Content());
    rectRepairItems->SetFill(0);
    rectRepairItems->SetStroke(0);
    // Width starts at -1, so the first resize always reaches the panels. After that, only a change
    // of width resizes each made panel to the column's width, keeping its height.
    rectRepairItems->OnResize = [this, Width = -1](const QSize& Size) mutable {
        // The build sets the height alone, at its start and end: that moves no panel.
        if (Size.width() == Width)
            return;
        Width = Size.width();
        for (TFindingPanel* Panel : Panels())
            Panel->resize(Size.width(), Panel->height());
    };
    // Keeps the column inset by the margins whenever the scroll content changes size.
    VertScrollBox1->Content()->OnResize = [this](const QSize&) { PlaceRepairItems(); };
    FParking = std::make_unique<TPanelParking>(*VertScrollBox1, *rectRepairItems);
    // Scrolling makes the panels coming near the view and parks or frees those going away.
    connect(VertScrollBox1->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { UpdatePanelsNearView(); });
    imgBrokenImage = new TImage(VertScrollBox1->Content());
    imgBrokenImage->SetBitmap(BrokenPicture());
    imgBrokenImage->setGeometry(0, 0, 64, 48);
    return VertScrollBox1;
}

// Only x and width change; the height stays whatever the build set. The width never goes below 0
// when the content is narrower than both margins.
void TfrmBrivone::PlaceRepairItems()
{
    const QWidget* Content = VertScrollBox1->Content();
    rectRepairItems->setGeometry(KRepairItemsMargin, 0,
                                 std::max(0, Content->width() - 2 * KRepairItemsMargin),
                                 rectRepairItems->height());
}

// A Qt::Popup frame closes when the user clicks outside it; Cancel and a click on a colour are its
// other ways out.
void TfrmBrivone::CreateColorPopup()
{
    ColorPopup = new QFrame(this, Qt::Popup);
    ColorPopup->setFrameShape(QFrame::StyledPanel);
    ColorPopup->resize(170, 252);
    auto* Layout = new QVBoxLayout(ColorPopup);
    Layout->setContentsMargins(4, 4, 4, 4);
    lblColorTitle = new QLabel(ColorPopup);
    lblColorTitle->setAlignment(Qt::AlignCenter);
    QFont Font = lblColorTitle->font();
    Font.setBold(true);
    lblColorTitle->setFont(Font);
    ColorListBox1 = new TColorListBox(ColorPopup);
    btnColorCancel = new QPushButton(QStringLiteral("Cancel"), ColorPopup);
    Layout->addWidget(lblColorTitle);
    Layout->addWidget(ColorListBox1, 1);
    Layout->addWidget(btnColorCancel);
    connect(btnColorCancel, &QPushButton::clicked, this, [this] { btnColorCancelClick(); });
    connect(ColorListBox1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* Item) { ColorListBox1ItemClick(ColorListBox1, Item); });
}

// Save, Save As and Print stay off until RestoreButtons finds an open list with a file path.
void TfrmBrivone::FormCreate()
{
    lblReportNumber->hide();
    setWindowTitle(QStringLiteral("Vantrel Brivone (v%1)").arg(TAppVersion::BundleVersionStr()).trimmed());
    AniIndicator1->hide();
    fEditorList.clear();
    imgBrokenImage->hide();
    lblAppName->setText(QString());
    FilterColorList();
    btnActionToolButton->hide();
    btnToolButton->hide();
    btnSave->setEnabled(false);
    btnSaveAs->setEnabled(false);
    btnPrint->setEnabled(false);
}

// Walks the list from its end, so takeItem never shifts an item still to be visited. Updates are
// off meanwhile to avoid a repaint per removal. Items not named in KColorListKeep are deleted, and
// the one matching "Null" is shown as "None".
void TfrmBrivone::FilterColorList()
{
    ColorPopup->hide();
    fCurrentColor = 0;
    ColorListBox1->setUpdatesEnabled(false);
    for (int I = ColorListBox1->count() - 1; I >= 0; --I) {
        QListWidgetItem* Item = ColorListBox1->item(I);
        const auto Keep =
            std::find_if(std::begin(KColorListKeep), std::end(KColorListKeep), [&](const char16_t* Name) {
                return SameGroupText(Item->text(), QStringView(Name));
            });
        if (Keep == std::end(KColorListKeep))
            delete ColorListBox1->takeItem(I);
        else if (SameGroupText(Item->text(), u"Null"))
            Item->setText(QStringLiteral("None"));
    }
    ColorListBox1->setUpdatesEnabled(true);
}

void TfrmBrivone::FormShow()
{
    // Reached only on the first show, so showing the window again does not drop its panels.
    ClearPanels();
}

// Sets the running task's cancel flag and drops the window's hold on it, so TaskRunning is false
// at once. Any queued loads and any regrouping are dropped, not run.
void TfrmBrivone::FormClose()
{
    // A running task stops at its next call into this window; closing asks nothing and saves nothing.
    if (FTask)
        *FTask = true;
    FTask.reset();
    HideActivity();
    // A read that was under way had the panels' input held.
    VertScrollBox1->setEnabled(true);
    FPending.clear();
    FPendingRegroup = false;
    ClearPanels();
    FPrintDocument.reset();
    // The user has answered for the changes: kept, or let go.
    FModified = false;
}

void TfrmBrivone::FormDestroy()
{
    *FPanelJobs = true;
    if (FTask)
        *FTask = true;
    FTask.reset();
    fEditorList.clear();
    fCurrentEditor = nullptr;
    fSummaryReport.reset();
}

void TfrmBrivone::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    if (FShownOnce)
        return;
    FShownOnce = true;
    FormShow();
    // Once shown the frame is known; a window manager's frame may be larger than the estimate.
    QTimer::singleShot(0, this, [this] {
        const QRect Available = screen() ? screen()->availableGeometry() : QRect();
        if (!Available.isEmpty() && !Available.contains(frameGeometry()))
            PlaceOnScreen(QMargins(geometry().left() - frameGeometry().left(),
                                   geometry().top() - frameGeometry().top(),
                                   frameGeometry().right() - geometry().right(),
                                   frameGeometry().bottom() - geometry().bottom()));
    });
}

void TfrmBrivone::closeEvent(QCloseEvent* Event)
{
    // Keeps the window open when the user cancels the save question or saving fails.
    if (!MayReplaceList()) {
        Event->ignore();
        return;
    }
    FormClose();
    QWidget::closeEvent(Event);
}

void TfrmBrivone::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    PlaceIndicator();
}

void TfrmBrivone::PlaceIndicator()
{
    // Centred on the window and raised above the scroll box it overlaps; this runs again on every
    // resize.
    AniIndicator1->move((width() - AniIndicator1->width()) / 2, (height() - AniIndicator1->height()) / 2);
    AniIndicator1->raise();
}

std::vector<TFindingPanel*> TfrmBrivone::Panels() const
{
    return FParking->Panels();
}

bool TfrmBrivone::PanelParked(const TFindingPanel* Panel) const
{
    // A null panel counts as not parked.
    return Panel && FParking->IsParked(*Panel);
}

std::vector<TGroupEntry> TfrmBrivone::GroupEntries() const
{
    // Each entry pairs a shown text with the int stored as the item's data.
    std::vector<TGroupEntry> Entries;
    for (int I = 0; I < cmbGroupBy->count(); ++I)
        Entries.push_back({cmbGroupBy->itemText(I), cmbGroupBy->itemData(I).toInt()});
    return Entries;
}

void TfrmBrivone::ClearPanels()
{
    // With a count of INT_MAX, one batch frees every panel; painting is off so the column is not
    // redrawn after each one.
    rectRepairItems->setUpdatesEnabled(false);
    ClearPanelBatch(std::numeric_limits<int>::max());
    rectRepairItems->setUpdatesEnabled(true);
}

void TfrmBrivone::ShowActivity()
{
    PlaceIndicator();
    AniIndicator1->show();
    AniIndicator1->SetEnabled(true);
}

void TfrmBrivone::HideActivity()
{
    AniIndicator1->hide();
    AniIndicator1->SetEnabled(false);
}

void TfrmBrivone::DisableFileButtons()
{
    // Disabled while a file dialog, a read or a queued load is pending; RestoreButtons turns them
    // back on.
    for (QWidget* Button : {static_cast<QWidget*>(btnOpen), static_cast<QWidget*>(btnSave),
                            static_cast<QWidget*>(btnSaveAs), static_cast<QWidget*>(btnPrint)})
        Button->setEnabled(false);
}

void TfrmBrivone::RestoreButtons()
{
    btnOpen->setEnabled(true);
    // Save, Save As and Print share one rule: a list is open and a file path is known.
    btnSave->setEnabled(fSummaryReport && !fFileToLoad.isEmpty());
    btnSaveAs->setEnabled(btnSave->isEnabled());
    btnPrint->setEnabled(btnSave->isEnabled());
}

// A path handed over comes at any moment, also while a question is open: it waits for the
// running task and the open dialogs, and is opened from the main loop.
void TfrmBrivone::OpenFileHandler(const QString& Path)
{
    // Queued even when nothing runs, so it never starts inside another handler or an open dialog.
    FPending.push_back([this, Path] { OpenHandedOver(Path); });
    QTimer::singleShot(0, this, [this] { RunPendingActions(); });
}

void TfrmBrivone::OpenHandedOver(const QString& Path)
{
    const QFileInfo Info(Path);
    // A missing path or a folder is only reported and remembered in fFileToLoad; nothing is read.
    if (!Info.exists() || Info.isDir()) {
        FDialogs->ShowMessage(this, QStringLiteral("File opened: ") + Path);
        fFileToLoad = Path;
        return;
    }
    // "File opened" is said once the list is read: the save question may still keep the old one.
    LoadFile(Path, true);
}

void TfrmBrivone::btnOpenClick()
{
    TFileDialogSettings Settings;
    Settings.DefaultExt = QStringLiteral("tzmo");
    Settings.Filter = QStringLiteral("Vantrel Repair Request List|*.tzmo");
    Settings.FilterIndex = 1;
    Settings.FileMustExist = true;
    Settings.InitialDir = OpenDialogFolder();
    QString Path;
    if (!FDialogs->ExecuteOpen(this, Settings, Path))
        return;
    // The next open dialog may start from this folder through OpenDialogFolder.
    FLastFolder = QFileInfo(Path).absolutePath();
    DisableFileButtons();
    // A task running now would clash with a read; the load waits in FPending until the task ends.
    if (TaskRunning())
        FPending.push_back([this, Path] { LoadFile(Path); });
    else
        LoadFile(Path);
}

// Every road that loads a list comes here: "Open...", the command line, the desktop and a second
// launch. Reads the file into a new list on the pool and then shows it under its own heading; a
// file that cannot be read, or changes the user keeps by cancelling, leave everything as it was.
void TfrmBrivone::LoadFile(const QString& Path, bool Announce)
{
    // A folder, a pipe or a device is refused before anything is asked or read.
    const QString Refusal = NotAListFileReason(Path);
    if (!Refusal.isEmpty())
        FDialogs->ShowException(this, Refusal);
    // When nothing is read, no task starts and TaskEnded never runs. So the buttons are restored
    // here, and the queue is resumed on a zero timer.
    if (!Refusal.isEmpty() || !MayReplaceList()) {
        RestoreButtons();
        QTimer::singleShot(0, this, [this] { RunPendingActions(); });
        return;
    }
    ShowActivity();
    StartRead(Path, Announce);
}

void TfrmBrivone::cmbGroupByChange()
{
    // A negative index means an empty grouping list; with no list open there is nothing to group.
    if (fGroupByLoading || cmbGroupBy->currentIndex() < 0 || !fSummaryReport)
        return;
    if (TaskRunning()) {
        // Carried out when the running task ends, with the selection of that moment.
        FPendingRegroup = true;
        return;
    }
    ShowActivity();
    // When every finding already has a panel place, only the order changes; otherwise the panels
    // are freed and rebuilt.
    if (PanelsComplete()) {
        StartReorder();
        return;
    }
    ClearPanels();
    StartBuild();
}

void TfrmBrivone::TaskEnded()
{
    // Clears FTask before the queue is resumed, so RunPendingActions sees no task running.
    FTask.reset();
    QTimer::singleShot(0, this, [this] { RunPendingActions(); });
}

void TfrmBrivone::RunPendingActions()
{
    // An open dialog calls again once it has closed.
    if (TaskRunning() || FOpenDialogs > 0)
        return;
    if (!FPending.empty()) {
        std::function<void()> Action = std::move(FPending.front());
        FPending.pop_front();
        // One action per call. If it started a task, TaskEnded resumes the queue later; otherwise
        // the next call is queued here. A waiting regrouping runs only once the queue is empty, so
        // it sees the list a queued load left.
        Action();
        if (!TaskRunning() && (!FPending.empty() || FPendingRegroup))
            QTimer::singleShot(0, this, [this] { RunPendingActions(); });
        return;
    }
    if (FPendingRegroup) {
        FPendingRegroup = false;
        cmbGroupByChange();
    }
}

void TfrmBrivone::trkScaleChange()
{
    VertScrollBox1->setUpdatesEnabled(false);
    // A slider value of 150 gives a scale of 1.5. The view then covers other content pixels, so
    // the panels near it are updated while painting is off.
    VertScrollBox1->SetScale(trkScale->value() / 100.0);
    UpdatePanelsNearView();
    VertScrollBox1->setUpdatesEnabled(true);
}
