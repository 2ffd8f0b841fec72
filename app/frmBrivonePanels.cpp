// The panel of one finding, built on the main thread for the build task.

#include "app/frmBrivone.h"

#include "app/AmountBox.h"
#include "app/FindingText.h"
#include "app/JsonSummaryReport.h"
#include "app/PanelParking.h"
#include "platform/gui/Controls.h"
#include "platform/gui/FlowLayout.h"
#include "platform/gui/Image.h"
#include "platform/gui/Rectangle.h"
#include "platform/richdoc/model/RDGraphic.h"
#include "platform/richdoc/model/RDPendingPictures.h"

#include "rtf/read/builder/RDRTFReaderProperties.h"

#include <QScopeGuard>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
// Fill and line colours of a panel's rectangles, as QRgb values with a full alpha byte, so every
// fill draws opaque.
constexpr QRgb KAzure = 0xFFF0FFFF;
constexpr QRgb KCornsilk = 0xFFFFF8DC;
constexpr QRgb KWhite = 0xFFFFFFFF;
constexpr QRgb KPanelLine = 0xFFB0B0B0;
// The panel with pictures is 150 taller than the plain one, which equals KPictureSize. AddSlot
// picks one of the two heights, so every place in the list has one of these two heights.
constexpr int KPanelHeightWithPictures = 475;
constexpr int KPanelHeight = 325;
constexpr int KPictureSize = 150;
// Height of each choice radio and of the amount box placed inside it.
constexpr int KChoiceHeight = 24;
// Highest amount the buyer can type; CreateChoices widens a box's range when the stored amount
// lies outside 0 to this.
constexpr int KMaxTypedAmount = 1000000;

// Label and fixed width of one choice radio. The order of KChoices is the choice number: 0 Repair,
// 1 Replace, 2 Fund, 3 Credit, which CreateChoices uses as each radio's tag and to fill the rb
// fields.
struct TChoiceDesign
{
    const char16_t* Text;
    int Width;
};
constexpr TChoiceDesign KChoices[] = {
    {u"Repair or Replace", 127},
    {u"Replace", 100},
    {u"Fund: $", 140},
    {u"Credit: $", 140},
};

// Why a picture shows as the broken picture, from its file's header.
QString BrokenPictureHint(const TJsonImage& Image)
{
    // An image with no bytes has nothing for RDPictureProblem to inspect, so it gets its own
    // message; otherwise the hint comes from the bytes' header.
    if (Image.Image.isEmpty())
        return QStringLiteral("The picture cannot be shown: the list file holds no picture file for it");
    return RDPictureProblem(Image.Image.Bytes());
}

// The layout is installed on Parent, so callers that drop the return value reach it later through
// Parent->layout(), as CreateChoices and CreateTextToolbar do.
QVBoxLayout* NewColumn(QWidget* Parent, const QMargins& Padding)
{
    auto* Layout = new QVBoxLayout(Parent);
    Layout->setContentsMargins(Padding);
    Layout->setSpacing(0);
    return Layout;
}

// The box is a child of the radio, set against its right edge: x = radio width - RightMargin -
// Width. With the Fund radio's 140 and margin 10, a 65-wide box starts at 65; the Credit box
// starts at 140 - 0 - 70 = 70. The radio must have its fixed size before this call. The box starts
// disabled and carries the finding's index as its tag.
TAmountBox* NewAmountBox(QRadioButton* Radio, int Index, int Width, int RightMargin, const QString& Hint)
{
    auto* Box = new TAmountBox(Radio);
    Box->setEnabled(false);
    SetTag(Box, Index);
    Box->setMaximum(KMaxTypedAmount);
    Box->setGeometry(Radio->width() - RightMargin - Width, 0, Width, KChoiceHeight);
    if (!Hint.isEmpty())
        Box->setToolTip(Hint);
    return Box;
}
// Any read other than Incomplete that is not Complete gets the second hint.
QString UnmarkableTextHint(TFindingTextRead Read)
{
    return Read == TFindingTextRead::Incomplete
               ? QStringLiteral("This text could not be read completely; it cannot be marked.")
               : QStringLiteral("Where this text's characters stand in its stored text cannot be told; it "
                                "cannot be marked.");
}
} // namespace

// Every editor uses the one RDStyle1, so a text style number means the same style in each editor,
// and RichDocEdit1StyleConversion can look it up there. Each event is forwarded to the form's
// handler with the editor as Sender.
TPanelEditor* TfrmBrivone::CreateRichDocEdit(QWidget* AOwner)
{
    auto* Editor = new TRichDocEdit(AOwner);
    Editor->SetStyle(RDStyle1.get());
    Editor->SetWordWrap(true);
    // A finding's headers and footers are written back with its text.
    Editor->SetRTFOptions({rdrtfSaveJpegAsJpeg, rdrtfSavePngAsPng, rdrtfSaveHeaderFooter});
    // Reading settings are applied only when the editor has RTF reader properties.
    if (auto* Reading = RTFReaderPropertiesOf(*Editor))
        RDUseEditorReadingSettings(*Reading);
    Editor->SetRDFOptions({rdfoSavePicturesBody, rdfoSaveControlsBody, rdfoSaveBinary, rdfoSaveBack,
                           rdfoSaveTextStyles, rdfoSaveParaStyles});
    Editor->OnKeyDown = [this](QObject* Sender, int& Key, QChar& KeyChar, Qt::KeyboardModifiers Shift) {
        RichDocEdit1KeyDown(Sender, Key, KeyChar, Shift);
    };
    Editor->OnKeyUp = [this](QObject* Sender, int& Key, QChar& KeyChar, Qt::KeyboardModifiers Shift) {
        RichDocEdit1KeyUp(Sender, Key, KeyChar, Shift);
    };
    Editor->OnStyleConversion = [this](QObject* Sender, int StyleNo, int UserData, bool AppliedToText,
                                       int& NewStyleNo) {
        RichDocEdit1StyleConversion(Sender, StyleNo, UserData, AppliedToText, NewStyleNo);
    };
    Editor->OnEnter = [this](QObject* Sender) { RichDocEdit1Enter(Sender); };
    Editor->OnChange = [this](QObject* Sender) { RichDocEdit1Change(Sender); };
    return Editor;
}

// Reserves the vertical place of one finding, without building its panel (Panel stays null). Each
// place starts at the previous one's bottom, e.g. first plain slot: Top 0, next Top 325 +
// KPanelGap. Appending in this order keeps FSlots sorted by Top, which MakeMissingPanels relies
// on.
TfrmBrivone::TPanelSlot& TfrmBrivone::AddSlot(int Index)
{
    const bool HasPictures = !fSummaryReport->Summary.at(Index)->Images.empty();
    const int Height = HasPictures ? KPanelHeightWithPictures : KPanelHeight;
    if (HasPictures)
        fImagePanelHeights += KPictureStripHeight;
    const int Top = static_cast<int>(fLastPanelBottom);
    fLastPanelBottom = Top + Height + KPanelGap;
    return FSlots.emplace_back(TPanelSlot{Index, Top, Height, nullptr});
}

// Builds the panel into its reserved place. FBuildingPanel stays true until the function leaves,
// also on an exception. The result is the pending reading of a long text, or null; the caller
// finishes it with the panel.
std::shared_ptr<TFindingTextReading> TfrmBrivone::BuildPanel(TPanelSlot& Slot)
{
    const int Index = Slot.Index;
    const TJsonSummaryReportListItem& Item = *fSummaryReport->Summary.at(Index);
    FBuildingPanel = true;
    const auto Built = qScopeGuard([this] { FBuildingPanel = false; });
    // Computed once, from the first panel built: the list width less 2 × 50.
    if (fPanelWidth == 0)
        fPanelWidth = static_cast<float>(rectRepairItems->width() - 2 * 50);
    auto* Panel = new TFindingPanel(Index, rectRepairItems);
    Slot.Panel = Panel;
    const bool HasPictures = !Item.Images.empty();
    Panel->setGeometry(0, Slot.Top, rectRepairItems->width(), Slot.Height);
    QVBoxLayout* Column = NewColumn(Panel, QMargins());

    Panel->rectOptions = new TRectangle(Panel);
    Panel->rectOptions->SetFill(KAzure);
    Panel->rectOptions->SetStroke(KPanelLine);
    Panel->rectOptions->setFixedHeight(85);
    auto* Options = new QHBoxLayout(Panel->rectOptions);
    Options->setContentsMargins(3, 5, 0, 5);
    Options->setSpacing(0);
    Panel->cbInclude = new TScaledCheckBox(2, Panel->rectOptions);
    Panel->cbInclude->setFixedWidth(40);
    Panel->cbInclude->setChecked(true);
    SetTag(Panel->cbInclude, Index);
    // Only the first place's include box is remembered; FreeFarPanels clears it when that panel
    // goes.
    if (&Slot == &FSlots.front())
        fFirstCbInclude = Panel->cbInclude;
    connect(Panel->cbInclude, &QCheckBox::toggled, this,
            [this, Box = Panel->cbInclude] { cbIncludeChange(Box); });
    Options->addWidget(Panel->cbInclude);
    Options->addSpacing(6);
    // The comment goes into flowChoices, so CreateChoices must run before CreateComment.
    CreateChoices(Panel, Item);
    CreateComment(Panel, Item);
    Options->addWidget(Panel->rectChoices);
    Options->addStretch(1);
    Column->addWidget(Panel->rectOptions);

    Panel->rectFindings = new TRectangle(Panel);
    Panel->rectFindings->SetFill(KWhite);
    Panel->rectFindings->SetStroke(KPanelLine);
    QVBoxLayout* Findings = NewColumn(Panel->rectFindings, QMargins(1, 1, 1, 0));
    Column->addWidget(Panel->rectFindings, 1);
    if (HasPictures)
        CreatePictureStrip(Panel, static_cast<int>(Item.Images.size()));
    // The toolbar buttons must exist before HoldText below, which disables them.
    CreateTextToolbar(Panel);
    Panel->Editor = CreateRichDocEdit(Panel->rectFindings);
    // Until the panel is shown (see TPanelParking).
    TPanelParking::HoldPanning(*Panel);
    fEditorList.push_back(Panel->Editor);
    Findings->addWidget(Panel->rectTextToolbar);
    Findings->addWidget(Panel->Editor, 1);
    // Added after the editor, so the picture strip sits below the text.
    if (Panel->sbPictures)
        Findings->addWidget(Panel->sbPictures);
    // The text buttons' tags are compared with this editor tag to decide whether they act on the
    // current editor.
    Panel->Editor->SetTag(Index);
    SetTag(Panel->Editor, Index);
    Panel->Editor->setFocusPolicy(Qt::ClickFocus);
    std::shared_ptr<TFindingTextReading> Reading;
    // A long text is moved in later by its reading; a short one is loaded here, and any read short
    // of Complete leaves the editor read-only with the reason as its tooltip.
    if (TFindingTextReading::IsLong(Item.LinkedText)) {
        Reading = std::make_shared<TFindingTextReading>(*Panel->Editor, Item.LinkedText);
        // Until its text is in, the editor holds nothing to mark or to write back.
        HoldText(Panel);
    } else if (const TFindingTextRead Read = LoadFindingText(*Panel->Editor, Item.LinkedText);
               Read != TFindingTextRead::Complete) {
        HoldText(Panel);
        Panel->Editor->setToolTip(UnmarkableTextHint(Read));
    }
    AddPictures(Panel, Item);

    // The box was created checked and connected at 555, so a stored false here already runs
    // cbIncludeChange.
    Panel->cbInclude->setChecked(Item.Include);
    Panel->ensurePolished();
    Column->activate();
    // A panel far from the view waits unshown: hiding a shown one would have Qt make an
    // accessibility object for each of its controls, which it keeps in one table for the list.
    FParking->ParkIfFar(*Panel);
    if (!FParking->IsParked(*Panel))
        TPanelParking::Show(*Panel);
    emit PanelBuilt(Index);
    return Reading;
}

void TfrmBrivone::MakePanelNow(TPanelSlot& Slot)
{
    std::shared_ptr<TFindingTextReading> Reading = BuildPanel(Slot);
    FinishPanelAway(Slot.Panel, std::move(Reading));
}

// Builds missing panels in the band around the view, Count at most. Returns true when a panel in
// the band is still missing after Count were made, so the caller comes back for more; e.g. Count 2
// with three missing builds two and returns true.
bool TfrmBrivone::MakeMissingPanels(int Around, int Count)
{
    if (FSlots.empty())
        return false;
    const TPanelParking::TBand Band = FParking->AroundView(Around);
    // The places stand in order: the first in the band is found by halving.
    auto It = std::partition_point(FSlots.begin(), FSlots.end(), [&](const TPanelSlot& Slot) {
        // Slots that end at or above the band's top come first because FSlots is sorted by Top, so
        // partition_point finds the first that reaches into the band.
        return Slot.Top + Slot.Height <= Band.Top;
    });
    // Stops at the first slot that starts at or below the band's bottom.
    for (; It != FSlots.end() && It->Top < Band.Bottom; ++It) {
        if (It->Panel)
            continue;
        if (Count-- == 0)
            return true;
        MakePanelNow(*It);
    }
    return false;
}

// Frees up to Count parked panels outside the kept band and returns true when another could still
// go. The slot keeps its place with a null Panel, so MakeMissingPanels can build it again when the
// view comes near.
bool TfrmBrivone::FreeFarPanels(int Count)
{
    // A change of grouping moves the panels it found: none may go meanwhile.
    if (TaskRunning())
        return false;
    const TPanelParking::TBand Kept = FParking->AroundView(KPanelsKeptAround);
    for (TPanelSlot& Slot : FSlots) {
        TFindingPanel* Panel = Slot.Panel;
        // Unless the buyer is working in it, or its marks are not stored yet: the list holds all
        // that a panel shows.
        if (!Panel || Kept.Holds(Slot.Top, Slot.Height) || !FParking->IsParked(*Panel) ||
            Panel->Editor == fCurrentEditor || FUnstoredTexts.contains(Slot.Index))
            continue;
        if (Count-- == 0)
            return true;
        // The editor list and the first include box must not point at the panel once Free runs.
        std::erase(fEditorList, Panel->Editor);
        if (fFirstCbInclude == Panel->cbInclude)
            fFirstCbInclude = nullptr;
        Slot.Panel = nullptr;
        FParking->Free(Panel);
    }
    return false;
}

void TfrmBrivone::UpdatePanelsNearView()
{
    if (!FParking)
        return;
    // What can be seen is made at once; the rest of the panels kept near the view, and the
    // freeing of those far from it, follow a few per turn, so that a jump does not freeze.
    MakeMissingPanels(KPanelsMadeAtOnce, INT_MAX);
    FParking->Update();
    SchedulePanelTurn();
}

// FPanelTurnPending folds any number of requests into one queued turn.
void TfrmBrivone::SchedulePanelTurn()
{
    if (FPanelTurnPending)
        return;
    FPanelTurnPending = true;
    QTimer::singleShot(0, this, [this] { PanelTurn(); });
}

// The flag is cleared first so that this turn can queue the next. Freeing waits until nothing near
// the view is left to build.
void TfrmBrivone::PanelTurn()
{
    FPanelTurnPending = false;
    if (!FParking)
        return;
    bool More = MakeMissingPanels(FParking->KeptAround(), KPanelsMadePerTurn);
    if (!More)
        More = FreeFarPanels(KPanelsFreedPerTurn);
    if (More)
        SchedulePanelTurn();
}

// RichDocEdit1Change returns early for a panel with TextIncomplete, so a held text never writes
// marks back to the list.
void TfrmBrivone::HoldText(TFindingPanel* Panel)
{
    Panel->TextIncomplete = true;
    Panel->Editor->SetReadOnly(true);
    for (TSpeedButton* Button : {Panel->btnHighlight, Panel->btnTextColor, Panel->btnUnderline})
        Button->setEnabled(false);
}

void TfrmBrivone::FinishTextReading(TFindingPanel* Panel, TFindingTextReading& Reading,
                                    std::vector<TRDPictureFile>& PictureFiles)
{
    // A reading that moves in completely clears the hold flag; the editor and buttons are set
    // again by ApplyIncludeColours.
    const TFindingTextRead Read = Reading.MoveInto(*Panel->Editor, PictureFiles);
    Panel->TextIncomplete = Read != TFindingTextRead::Complete;
    if (Panel->TextIncomplete)
        Panel->Editor->setToolTip(UnmarkableTextHint(Read));
    // The include box may have changed meanwhile; it decides with the read what the panel allows.
    ApplyIncludeColours(Panel, Panel->cbInclude->isChecked());
}

// Unlike the other controls, the radios' tag is the choice number, not the finding index; the
// finding is in the GroupName "Group<index>" they share.
void TfrmBrivone::CreateChoices(TFindingPanel* Panel, const TJsonSummaryReportListItem& Item)
{
    const int Index = Panel->Index();
    Panel->rectChoices = new TRectangle(Panel->rectOptions);
    Panel->rectChoices->SetFill(KCornsilk);
    Panel->rectChoices->SetStroke(KPanelLine);
    Panel->rectChoices->SetCornerRadius(10, 10);
    Panel->rectChoices->setFixedWidth(553);
    NewColumn(Panel->rectChoices, QMargins(10, 5, 10, 5));
    Panel->flowChoices = new TFlowPanel(Panel->rectChoices);
    Panel->flowChoices->Flow()->SetVerticalGap(10);
    SetTag(Panel->flowChoices, Index);
    Panel->rectChoices->layout()->addWidget(Panel->flowChoices);
    const QString Group = QStringLiteral("Group%1").arg(Index);
    QRadioButton* Radios[4];
    for (int Tag = 0; Tag < 4; ++Tag) {
        auto* Radio = new QRadioButton(QString::fromUtf16(KChoices[Tag].Text), Panel->flowChoices);
        Radio->setProperty("GroupName", Group);
        Radio->setFixedSize(KChoices[Tag].Width, KChoiceHeight);
        SetTag(Radio, Tag);
        connect(Radio, &QRadioButton::toggled, this, [this, Radio] { rbChoiceChange(Radio); });
        Panel->flowChoices->AddControl(Radio);
        Radios[Tag] = Radio;
    }
    Panel->rbRepair = Radios[0];
    Panel->rbReplace = Radios[1];
    Panel->rbFund = Radios[2];
    Panel->rbCredit = Radios[3];
    Panel->rbFund->setToolTip(QStringLiteral("Request monetary compensation"));
    Panel->nbFundAmt =
        NewAmountBox(Panel->rbFund, Index, 65, 10, QStringLiteral("Monetary compensation amount"));
    Panel->nbCreditAmt = NewAmountBox(Panel->rbCredit, Index, 70, 0, QString());
    // A box shows what is stored, also an amount the buyer could not have typed.
    for (const auto& [Box, Amount] :
         {std::pair(Panel->nbFundAmt, Item.FundAmt), std::pair(Panel->nbCreditAmt, Item.CreditAmt)}) {
        // E.g. a stored Fund amount of 2,000,000 gives the range 0 to 2,000,000, and -5 gives -5
        // to 1,000,000, so setValue keeps the stored amount rather than clamping it.
        Box->setRange(std::min(0, Amount), std::max(KMaxTypedAmount, Amount));
        Box->setValue(Amount);
    }
    Panel->nbFundAmt->OnEnter = [this, Box = Panel->nbFundAmt] { nbFundAmtEnter(Box); };
    Panel->nbFundAmt->OnExit = [this, Box = Panel->nbFundAmt] { nbFundAmtExit(Box); };
    Panel->nbCreditAmt->OnEnter = [this, Box = Panel->nbCreditAmt] { nbCreditAmtEnter(Box); };
    Panel->nbCreditAmt->OnExit = [this, Box = Panel->nbCreditAmt] { nbCreditAmtExit(Box); };
    QWidget::setTabOrder(Radios[0], Radios[1]);
    QWidget::setTabOrder(Radios[1], Radios[2]);
    QWidget::setTabOrder(Radios[2], Radios[3]);
    // Set after the toggled connections, so each radio checked here runs rbChoiceChange.
    Radios[0]->setChecked(Item.Repair);
    Radios[1]->setChecked(Item.Replace);
    Radios[2]->setChecked(Item.Fund);
    Radios[3]->setChecked(Item.Credit);
}

// The comment row goes into flowChoices after the four radios. Its 533 width fits the 553-wide
// choices box less its 10 + 10 margins.
void TfrmBrivone::CreateComment(TFindingPanel* Panel, const TJsonSummaryReportListItem& Item)
{
    Panel->rectComment = new TRectangle(Panel->flowChoices);
    Panel->rectComment->SetFill(KCornsilk);
    Panel->rectComment->SetStroke(KCornsilk);
    Panel->rectComment->setFixedSize(533, 24);
    auto* Row = new QHBoxLayout(Panel->rectComment);
    Row->setContentsMargins(0, 0, 0, 0);
    Row->setSpacing(0);
    Panel->lblComment = new QLabel(QStringLiteral("Comment:"), Panel->rectComment);
    Panel->lblComment->setContentsMargins(0, 0, 5, 0);
    Panel->txtComment = new TEditBox(Panel->rectComment);
    SetTag(Panel->txtComment, Panel->Index());
    Panel->txtComment->setText(Item.Comment);
    // Shows the start of a comment longer than the box.
    Panel->txtComment->setCursorPosition(0);
    Panel->txtComment->OnExit = [this, Box = Panel->txtComment] { txtCommentExit(Box); };
    Row->addWidget(Panel->lblComment);
    Row->addWidget(Panel->txtComment, 1);
    Panel->flowChoices->AddControl(Panel->rectComment);
}

// One strip per panel with pictures; it scrolls vertically only, and its height is fixed to
// KPictureStripHeight.
void TfrmBrivone::CreatePictureStrip(TFindingPanel* Panel, int PictureCount)
{
    Panel->sbPictures = new QScrollArea(Panel->rectFindings);
    Panel->sbPictures->setFixedHeight(KPictureStripHeight);
    Panel->sbPictures->setFrameShape(QFrame::NoFrame);
    Panel->sbPictures->setFocusPolicy(Qt::NoFocus);
    Panel->sbPictures->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Panel->sbPictures->setWidgetResizable(true);
    Panel->sbPictures->viewport()->setAutoFillBackground(false);
    TPanelParking::HoldPanning(*Panel);
    Panel->flowPictures = new TFlowPanel;
    Panel->flowPictures->Flow()->SetHorizontalGap(5);
    Panel->flowPictures->Flow()->setContentsMargins(1, 0, 1, 0);
    SetTag(Panel->flowPictures, PictureCount);
    // 155 is a 150 picture plus the 5 gap. E.g. fPanelWidth 800 gives 5 per row; 6 pictures give
    // 6/5 + 0.4 = 1.6, rounded to 2 rows, so the flow is at least 300 high.
    const int PerRow = std::max(1, static_cast<int>(std::trunc(fPanelWidth / 155)));
    const int Rows = static_cast<int>(std::nearbyint(static_cast<double>(PictureCount) / PerRow + 0.4));
    Panel->flowPictures->setMinimumHeight(
        std::max(Panel->flowPictures->minimumHeight(), KPictureSize * Rows));
    Panel->sbPictures->setWidget(Panel->flowPictures);
    // The scroll area paints its widget's background; the strip shows the findings' colour.
    Panel->flowPictures->setAutoFillBackground(false);
}

// The icon is taken from ilToolbar at 32×32 and shown at 16×16. The tag is the finding index that
// TextButtonActs compares with the current editor's.
TSpeedButton* TfrmBrivone::CreateTextButton(QWidget* Parent, const QString& Text, int Image, int Index)
{
    auto* Button = new TSpeedButton(Parent);
    Button->setText(Text);
    Button->setIcon(QIcon(QPixmap::fromImage(ilToolbar.Bitmap(Image, QSize(32, 32)))));
    Button->setIconSize(QSize(16, 16));
    Button->setFixedSize(90, 21);
    SetTag(Button, Index);
    return Button;
}

void TfrmBrivone::CreateTextToolbar(TFindingPanel* Panel)
{
    const int Index = Panel->Index();
    Panel->rectTextToolbar = new TRectangle(Panel->rectFindings);
    Panel->rectTextToolbar->SetFill(0);
    Panel->rectTextToolbar->SetStroke(KPanelLine);
    Panel->rectTextToolbar->SetSides(Qt::BottomEdge);
    Panel->rectTextToolbar->setFixedHeight(30);
    NewColumn(Panel->rectTextToolbar, QMargins(0, 5, 0, 0));
    Panel->flowTextToolbar = new TFlowPanel(Panel->rectTextToolbar);
    Panel->flowTextToolbar->Flow()->SetHorizontalGap(10);
    Panel->flowTextToolbar->Flow()->SetJustify(TFlowLayout::TJustify::Center, TFlowLayout::TJustify::Center);
    Panel->rectTextToolbar->layout()->addWidget(Panel->flowTextToolbar);
    Panel->btnHighlight = CreateTextButton(Panel->flowTextToolbar, QStringLiteral("Highlight"), 5, Index);
    Panel->btnTextColor = CreateTextButton(Panel->flowTextToolbar, QStringLiteral("Text Color"), 4, Index);
    Panel->btnUnderline = CreateTextButton(Panel->flowTextToolbar, QStringLiteral("Underline"), 0, Index);
    Panel->btnUnderline->setCheckable(true);
    for (TSpeedButton* Button : {Panel->btnHighlight, Panel->btnTextColor, Panel->btnUnderline})
        Panel->flowTextToolbar->AddControl(Button);
    connect(Panel->btnHighlight, &QToolButton::clicked, this,
            [this, B = Panel->btnHighlight] { btnFontBackColorClick(B); });
    connect(Panel->btnTextColor, &QToolButton::clicked, this,
            [this, B = Panel->btnTextColor] { btnFontColorClick(B); });
    connect(Panel->btnUnderline, &QToolButton::clicked, this,
            [this, B = Panel->btnUnderline] { btnUnderlineClick(B); });
}

// Does nothing for a panel built without a picture strip.
void TfrmBrivone::AddPictures(TFindingPanel* Panel, const TJsonSummaryReportListItem& Item)
{
    if (!Panel->flowPictures)
        return;
    for (const auto& Image : Item.Images) {
        auto* Picture = new TImage(Panel->flowPictures);
        Picture->setFixedSize(KPictureSize, KPictureSize);
        // With no size limit, BestSize chooses among the sizes the list holds for this image.
        const QSize Size = ilImages.BestSize(Image->ImageIndex, QSize(INT_MAX, INT_MAX));
        Picture->SetBitmap(ilImages.Bitmap(Image->ImageIndex, Size));
        // The buyer sees why: a damaged file reads differently from one refused for what it is.
        if (Image->Broken)
            Picture->setToolTip(BrokenPictureHint(*Image));
        Panel->flowPictures->AddControl(Picture);
    }
}
