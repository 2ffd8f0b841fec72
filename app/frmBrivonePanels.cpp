// The panel of one finding, built on the main thread for the build task.

#include "app/frmBrivone.h"

#include "app/JsonSummaryReport.h"
#include "platform/gui/Controls.h"
#include "platform/gui/FlowLayout.h"
#include "platform/gui/Image.h"
#include "platform/gui/Rectangle.h"

#include "rtf/read/builder/RDRTFReaderProperties.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <climits>
#include <cmath>

namespace {
constexpr QRgb KAzure = 0xFFF0FFFF;
constexpr QRgb KCornsilk = 0xFFFFF8DC;
constexpr QRgb KWhite = 0xFFFFFFFF;
constexpr QRgb KPanelLine = 0xFFB0B0B0;
constexpr int KPanelHeightWithPictures = 475;
constexpr int KPanelHeight = 325;
constexpr int KPanelGap = 21;
constexpr int KPictureStripHeight = 150;
constexpr int KPictureSize = 150;
constexpr int KChoiceHeight = 24;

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

QVBoxLayout* NewColumn(QWidget* Parent, const QMargins& Padding)
{
    auto* layout = new QVBoxLayout(Parent);
    layout->setContentsMargins(Padding);
    layout->setSpacing(0);
    return layout;
}

TNumberBox* NewAmountBox(QRadioButton* Radio, int Index, int Width, int RightMargin, const QString& Hint)
{
    auto* box = new TNumberBox(Radio);
    box->setEnabled(false);
    SetTag(box, Index);
    box->setMaximum(1000000);
    box->setGeometry(Radio->width() - RightMargin - Width, 0, Width, KChoiceHeight);
    if (!Hint.isEmpty())
        box->setToolTip(Hint);
    return box;
}
// How a finding's text came into its editor. Incomplete: the reader could not read all of it.
// Simplified: the text holds content the editor cannot keep (a table, a list, a picture, a
// field...), so writing it back would lose that content. Either way the editor shows what was
// read and the stored text must never be replaced by it.
enum class TFindingTextRead { Complete, Incomplete, Simplified };

TFindingTextRead LoadFindingText(TPanelEditor* Editor, const QString& Rtf)
{
    if (Rtf.isEmpty())
        return TFindingTextRead::Complete;
    QByteArray bytes = Rtf.toUtf8();
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    if (!Editor->LoadRTFFromStream(stream))
        return TFindingTextRead::Incomplete;
    const auto* props = static_cast<const TRDRTFReaderProperties*>(Editor->RTFReadProperties());
    return props && !props->DroppedContent().IsEmpty() ? TFindingTextRead::Simplified
                                                       : TFindingTextRead::Complete;
}

QString UnmarkableTextHint(TFindingTextRead Read)
{
    return Read == TFindingTextRead::Incomplete
               ? QStringLiteral("This text could not be read completely; it cannot be marked.")
               : QStringLiteral("This text holds content that marking would lose; it cannot be marked.");
}
} // namespace

TPanelEditor* TfrmBrivone::CreateRichDocEdit(QWidget* AOwner)
{
    auto* editor = new TRichDocEdit(AOwner);
    editor->SetStyle(RDStyle1.get());
    editor->SetWordWrap(true);
    editor->SetRTFOptions({rdrtfSaveJpegAsJpeg, rdrtfSavePngAsPng});
    if (auto* reading = RTFReaderPropertiesOf(*editor))
        RDUseEditorReadingSettings(*reading);
    editor->SetRDFOptions({rdfoSavePicturesBody, rdfoSaveControlsBody, rdfoSaveBinary, rdfoSaveBack,
                           rdfoSaveTextStyles, rdfoSaveParaStyles});
    editor->OnKeyDown = [this](QObject* Sender, int& Key, QChar& KeyChar, Qt::KeyboardModifiers Shift) {
        RichDocEdit1KeyDown(Sender, Key, KeyChar, Shift);
    };
    editor->OnKeyUp = [this](QObject* Sender, int& Key, QChar& KeyChar, Qt::KeyboardModifiers Shift) {
        RichDocEdit1KeyUp(Sender, Key, KeyChar, Shift);
    };
    editor->OnStyleConversion = [this](QObject* Sender, int StyleNo, int UserData, bool AppliedToText,
                                       int& NewStyleNo) {
        RichDocEdit1StyleConversion(Sender, StyleNo, UserData, AppliedToText, NewStyleNo);
    };
    editor->OnEnter = [this](QObject* Sender) { RichDocEdit1Enter(Sender); };
    editor->OnChange = [this](QObject* Sender) { RichDocEdit1Change(Sender); };
    return editor;
}

void TfrmBrivone::BuildPanel(int Index)
{
    const TJsonSummaryReportListItem& item = *fSummaryReport->Summary.at(Index);
    if (fPanelWidth == 0)
        fPanelWidth = static_cast<float>(rectRepairItems->width() - 2 * 50);
    auto* panel = new TFindingPanel(Index, rectRepairItems);
    const bool hasPictures = !item.Images.empty();
    const int height = hasPictures ? KPanelHeightWithPictures : KPanelHeight;
    panel->setGeometry(0, static_cast<int>(fLastPanelBottom), rectRepairItems->width(), height);
    fLastPanelBottom = panel->y() + height + KPanelGap;
    QVBoxLayout* column = NewColumn(panel, QMargins());

    panel->rectOptions = new TRectangle(panel);
    panel->rectOptions->SetFill(KAzure);
    panel->rectOptions->SetStroke(KPanelLine);
    panel->rectOptions->setFixedHeight(85);
    auto* options = new QHBoxLayout(panel->rectOptions);
    options->setContentsMargins(3, 5, 0, 5);
    options->setSpacing(0);
    panel->cbInclude = new TScaledCheckBox(2, panel->rectOptions);
    panel->cbInclude->setFixedWidth(40);
    panel->cbInclude->setChecked(true);
    SetTag(panel->cbInclude, Index);
    if (!fFirstCbInclude)
        fFirstCbInclude = panel->cbInclude;
    connect(panel->cbInclude, &QCheckBox::toggled, this,
            [this, box = panel->cbInclude] { cbIncludeChange(box); });
    options->addWidget(panel->cbInclude);
    options->addSpacing(6);
    CreateChoices(panel, item);
    CreateComment(panel, item);
    options->addWidget(panel->rectChoices);
    options->addStretch(1);
    column->addWidget(panel->rectOptions);

    panel->rectFindings = new TRectangle(panel);
    panel->rectFindings->SetFill(KWhite);
    panel->rectFindings->SetStroke(KPanelLine);
    QVBoxLayout* findings = NewColumn(panel->rectFindings, QMargins(1, 1, 1, 0));
    column->addWidget(panel->rectFindings, 1);
    if (hasPictures)
        CreatePictureStrip(panel, static_cast<int>(item.Images.size()));
    CreateTextToolbar(panel);
    panel->Editor = CreateRichDocEdit(panel->rectFindings);
    fEditorList.push_back(panel->Editor);
    findings->addWidget(panel->rectTextToolbar);
    findings->addWidget(panel->Editor, 1);
    if (panel->sbPictures)
        findings->addWidget(panel->sbPictures);
    panel->Editor->SetTag(Index);
    SetTag(panel->Editor, Index);
    panel->Editor->setFocusPolicy(Qt::ClickFocus);
    const TFindingTextRead read = LoadFindingText(panel->Editor, item.LinkedText);
    if (read != TFindingTextRead::Complete) {
        panel->TextIncomplete = true;
        panel->Editor->SetReadOnly(true);
        panel->Editor->setToolTip(UnmarkableTextHint(read));
        for (TSpeedButton* button : {panel->btnHighlight, panel->btnTextColor, panel->btnUnderline})
            button->setEnabled(false);
    }
    AddPictures(panel, item);

    panel->cbInclude->setChecked(item.Include);
    panel->ensurePolished();
    column->activate();
    panel->show();
    emit PanelBuilt(Index);
}

void TfrmBrivone::CreateChoices(TFindingPanel* Panel, const TJsonSummaryReportListItem& Item)
{
    const int index = Panel->Index();
    Panel->rectChoices = new TRectangle(Panel->rectOptions);
    Panel->rectChoices->SetFill(KCornsilk);
    Panel->rectChoices->SetStroke(KPanelLine);
    Panel->rectChoices->SetCornerRadius(10, 10);
    Panel->rectChoices->setFixedWidth(553);
    NewColumn(Panel->rectChoices, QMargins(10, 5, 10, 5));
    Panel->flowChoices = new TFlowPanel(Panel->rectChoices);
    Panel->flowChoices->Flow()->SetVerticalGap(10);
    SetTag(Panel->flowChoices, index);
    Panel->rectChoices->layout()->addWidget(Panel->flowChoices);
    const QString group = QStringLiteral("Group%1").arg(index);
    QRadioButton* radios[4];
    for (int tag = 0; tag < 4; ++tag) {
        auto* radio = new QRadioButton(QString::fromUtf16(KChoices[tag].Text), Panel->flowChoices);
        radio->setProperty("GroupName", group);
        radio->setFixedSize(KChoices[tag].Width, KChoiceHeight);
        SetTag(radio, tag);
        connect(radio, &QRadioButton::toggled, this, [this, radio] { rbChoiceChange(radio); });
        Panel->flowChoices->AddControl(radio);
        radios[tag] = radio;
    }
    Panel->rbRepair = radios[0];
    Panel->rbReplace = radios[1];
    Panel->rbFund = radios[2];
    Panel->rbCredit = radios[3];
    Panel->rbFund->setToolTip(QStringLiteral("Request monetary compensation"));
    Panel->nbFundAmt =
        NewAmountBox(Panel->rbFund, index, 65, 10, QStringLiteral("Monetary compensation amount"));
    Panel->nbCreditAmt = NewAmountBox(Panel->rbCredit, index, 70, 0, QString());
    Panel->nbFundAmt->setValue(Item.FundAmt);
    Panel->nbCreditAmt->setValue(Item.CreditAmt);
    Panel->nbFundAmt->OnEnter = [this, box = Panel->nbFundAmt] { nbFundAmtEnter(box); };
    Panel->nbFundAmt->OnExit = [this, box = Panel->nbFundAmt] { nbFundAmtExit(box); };
    Panel->nbCreditAmt->OnEnter = [this, box = Panel->nbCreditAmt] { nbCreditAmtEnter(box); };
    Panel->nbCreditAmt->OnExit = [this, box = Panel->nbCreditAmt] { nbCreditAmtExit(box); };
    QWidget::setTabOrder(radios[0], radios[1]);
    QWidget::setTabOrder(radios[1], radios[2]);
    QWidget::setTabOrder(radios[2], radios[3]);
    radios[0]->setChecked(Item.Repair);
    radios[1]->setChecked(Item.Replace);
    radios[2]->setChecked(Item.Fund);
    radios[3]->setChecked(Item.Credit);
}

void TfrmBrivone::CreateComment(TFindingPanel* Panel, const TJsonSummaryReportListItem& Item)
{
    Panel->rectComment = new TRectangle(Panel->flowChoices);
    Panel->rectComment->SetFill(KCornsilk);
    Panel->rectComment->SetStroke(KCornsilk);
    Panel->rectComment->setFixedSize(533, 24);
    auto* row = new QHBoxLayout(Panel->rectComment);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    Panel->lblComment = new QLabel(QStringLiteral("Comment:"), Panel->rectComment);
    Panel->lblComment->setContentsMargins(0, 0, 5, 0);
    Panel->txtComment = new TEditBox(Panel->rectComment);
    SetTag(Panel->txtComment, Panel->Index());
    Panel->txtComment->setText(Item.Comment);
    Panel->txtComment->setCursorPosition(0);
    Panel->txtComment->OnExit = [this, box = Panel->txtComment] { txtCommentExit(box); };
    row->addWidget(Panel->lblComment);
    row->addWidget(Panel->txtComment, 1);
    Panel->flowChoices->AddControl(Panel->rectComment);
}

void TfrmBrivone::CreatePictureStrip(TFindingPanel* Panel, int PictureCount)
{
    Panel->sbPictures = new QScrollArea(Panel->rectFindings);
    Panel->sbPictures->setFixedHeight(KPictureStripHeight);
    Panel->sbPictures->setFrameShape(QFrame::NoFrame);
    Panel->sbPictures->setFocusPolicy(Qt::NoFocus);
    Panel->sbPictures->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Panel->sbPictures->setWidgetResizable(true);
    Panel->sbPictures->viewport()->setAutoFillBackground(false);
    fImagePanelHeights += KPictureStripHeight;
    Panel->flowPictures = new TFlowPanel;
    Panel->flowPictures->Flow()->SetHorizontalGap(5);
    Panel->flowPictures->Flow()->setContentsMargins(1, 0, 1, 0);
    SetTag(Panel->flowPictures, PictureCount);
    const int perRow = std::max(1, static_cast<int>(std::trunc(fPanelWidth / 155)));
    const int rows = static_cast<int>(std::nearbyint(static_cast<double>(PictureCount) / perRow + 0.4));
    Panel->flowPictures->setMinimumHeight(
        std::max(Panel->flowPictures->minimumHeight(), KPictureSize * rows));
    Panel->sbPictures->setWidget(Panel->flowPictures);
    // The scroll area paints its widget's background; the strip shows the findings' colour.
    Panel->flowPictures->setAutoFillBackground(false);
}

TSpeedButton* TfrmBrivone::CreateTextButton(QWidget* Parent, const QString& Text, int Image, int Index)
{
    auto* button = new TSpeedButton(Parent);
    button->setText(Text);
    button->setIcon(QIcon(QPixmap::fromImage(ilToolbar.Bitmap(Image, QSize(32, 32)))));
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(90, 21);
    SetTag(button, Index);
    return button;
}

void TfrmBrivone::CreateTextToolbar(TFindingPanel* Panel)
{
    const int index = Panel->Index();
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
    Panel->btnHighlight = CreateTextButton(Panel->flowTextToolbar, QStringLiteral("Highlight"), 5, index);
    Panel->btnTextColor = CreateTextButton(Panel->flowTextToolbar, QStringLiteral("Text Color"), 4, index);
    Panel->btnUnderline = CreateTextButton(Panel->flowTextToolbar, QStringLiteral("Underline"), 0, index);
    Panel->btnUnderline->setCheckable(true);
    for (TSpeedButton* button : {Panel->btnHighlight, Panel->btnTextColor, Panel->btnUnderline})
        Panel->flowTextToolbar->AddControl(button);
    connect(Panel->btnHighlight, &QToolButton::clicked, this,
            [this, b = Panel->btnHighlight] { btnFontBackColorClick(b); });
    connect(Panel->btnTextColor, &QToolButton::clicked, this,
            [this, b = Panel->btnTextColor] { btnFontColorClick(b); });
    connect(Panel->btnUnderline, &QToolButton::clicked, this,
            [this, b = Panel->btnUnderline] { btnUnderlineClick(b); });
}

void TfrmBrivone::AddPictures(TFindingPanel* Panel, const TJsonSummaryReportListItem& Item)
{
    if (!Panel->flowPictures)
        return;
    for (const auto& image : Item.Images) {
        auto* picture = new TImage(Panel->flowPictures);
        picture->setFixedSize(KPictureSize, KPictureSize);
        const QSize size = ilImages.BestSize(image->ImageIndex, QSize(INT_MAX, INT_MAX));
        picture->SetBitmap(ilImages.Bitmap(image->ImageIndex, size));
        Panel->flowPictures->AddControl(picture);
    }
}
