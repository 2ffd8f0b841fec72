#pragma once

// The main window: the open repair request list, one panel per finding, totals, grouping,
// pictures, saving, and the tasks that build the panels on the thread pool.

#include "app/FindingPanel.h"
#include "app/Grouping.h"
#include "app/ListFile.h"
#include "app/PictureStore.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/MainThreadCall.h"
#include "rtf/edit/RDMarkEdit.h"

#include <QMargins>
#include <QRgb>
#include <QSize>
#include <QWidget>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class TRDPrint;
struct TPrintFinding;
struct TPrintJob;
struct TPrintWrite;
struct TRDPictureFile;
struct TTextPictures;
struct TPrintPicture;
class QPushButton;
class QSlider;
class QTimer;
class TAniIndicator;
class TColorListBox;
class TFlowPanel;
class TImage;
class TJsonSummaryReport;
class TJsonSummaryReportListItem;
class TPanelParking;
class TRectangle;
class TRDStyle;
class TFindingTextReading;
class TSpeedButton;
class TVertScrollBox;

using TAlphaColor = uint32_t;

// Which style change a text command asks for (the user data of a style conversion).
enum class TEditCommand : int {
    CMD_NONE = 0,
    TEXT_BOLD = 1,
    TEXT_ITALIC = 2,
    TEXT_UNDERLINE = 3,
    TEXT_APPLYFONTNAME = 4,
    TEXT_APPLYFONTSIZE = 5,
    TEXT_COLOR = 6,
    TEXT_BACKCOLOR = 7,
    TEXT_STRIKEOUT = 8,
    PARA_ALIGNMENT = 9,
    PARA_INDENTINC = 10,
    PARA_INDENTDEC = 11,
    PARA_COLOR = 12,
};

// Virtual key codes that the editors' key filter lets through.
enum TVirtualKey : int {
    vkEnd = 35,
    vkHome = 36,
    vkLeft = 37,
    vkUp = 38,
    vkRight = 39,
    vkDown = 40,
};

// What a build of the panels takes from a list: each finding's keys, and the pictures in list
// order. The list's texts are shared, not copied.
struct TBuildInputs
{
    std::vector<TFindingKeys> Keys;
    std::vector<TPictureBytes> Pictures;
    // The pictures the read already decoded for display (TJsonImage::Shown), else null.
    std::vector<QImage> Shown;
};
TBuildInputs BuildInputsOf(const TJsonSummaryReport& Report);
// Why the window cannot show a list: more findings than its column of panels can hold. Empty when
// it can.
QString ListTooLongToShow(const TJsonSummaryReport& Report, const QString& Path);

class TfrmBrivone : public QWidget
{
    Q_OBJECT
public:
    // Dialogs: how the window asks and tells the user; the desktop's dialogs when none.
    explicit TfrmBrivone(std::unique_ptr<TDialogs> Dialogs = nullptr, QWidget* Parent = nullptr);
    ~TfrmBrivone() override;

    // Designed controls.
    TRectangle* rectHeading;
    QLabel* lblAppName;
    QLabel* lblReportNumber;
    TRectangle* rectToolbar;
    TFlowPanel* flowToolbar;
    TSpeedButton* btnOpen;
    TSpeedButton* btnSave;
    TSpeedButton* btnSaveAs;
    TSpeedButton* btnPrint;
    TRectangle* rectTop;
    TRectangle* rectFundTotal;
    QLabel* lblRepairRequests;
    QLabel* lblReplaceRequests;
    TRectangle* rectCreditTotal;
    QLabel* lblCreditRequests;
    QLabel* lblFundRequests;
    QLabel* lblGroupBy;
    QComboBox* cmbGroupBy;
    TVertScrollBox* VertScrollBox1;
    TRectangle* rectRepairItems;
    TImage* imgBrokenImage;
    QSlider* trkScale;
    TAniIndicator* AniIndicator1;
    QFrame* ColorPopup;
    QLabel* lblColorTitle;
    TColorListBox* ColorListBox1;
    QPushButton* btnColorCancel;
    QTimer* tmrScrollToColor;
    TSpeedButton* btnToolButton;
    TSpeedButton* btnActionToolButton;
    std::unique_ptr<TRDStyle> RDStyle1;
    // Shared with the print task, whose PDF write may outlive the window.
    std::shared_ptr<TRDPrint> RDPrint1;
    TImageList ilImages;
    TImageList ilToolbar;
    TImageList ImageList1;

    // Life events.
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormDestroy();

    // Handlers.
    void btnOpenClick();
    void btnSaveClick(QObject* Sender);
    void btnSaveAsClick(QObject* Sender);
    void btnPrintClick();
    void cmbGroupByChange();
    void cbIncludeChange(QObject* Sender);
    void rbChoiceChange(QObject* Sender);
    void nbFundAmtEnter(QObject* Sender);
    void nbFundAmtExit(QObject* Sender);
    void nbCreditAmtEnter(QObject* Sender);
    void nbCreditAmtExit(QObject* Sender);
    void txtCommentExit(QObject* Sender);
    // Key filter of the editors: Key is a virtual key code, 0 for a character key.
    void RichDocEdit1KeyDown(QObject* Sender, int& Key, QChar& KeyChar, Qt::KeyboardModifiers Shift);
    void RichDocEdit1KeyUp(QObject* Sender, int& Key, QChar& KeyChar, Qt::KeyboardModifiers Shift);
    void RichDocEdit1Enter(QObject* Sender);
    void RichDocEdit1Change(QObject* Sender);
    void RichDocEdit1StyleConversion(QObject* Sender, int StyleNo, int UserData, bool AppliedToText,
                                     int& NewStyleNo);
    void trkScaleChange();
    void btnFontBackColorClick(QObject* Sender);
    void btnFontColorClick(QObject* Sender);
    void btnUnderlineClick(QObject* Sender);
    void btnColorCancelClick();
    void ColorListBox1ItemClick(QListWidget* Sender, QListWidgetItem* Item);
    void tmrScrollToColorTimer();

    // Opens a written PDF in the desktop's default viewer without waiting; Done tells later
    // whether it could be opened. Tests put their own here.
    std::function<void(const QString& Path, std::function<void(bool Opened)> Done)> FOpenDocument;

    // A file handed over by the desktop.
    void OpenFileHandler(const QString& Path);

    // The editor factory: a finding editor (or the print document) with the shared settings.
    TPanelEditor* CreateRichDocEdit(QWidget* AOwner);

    // State, for the desktop glue and the tests.
    const TJsonSummaryReport* SummaryReport() const { return fSummaryReport.get(); }
    TJsonSummaryReport* SummaryReport() { return fSummaryReport.get(); }
    const QString& Title() const { return fTitle; }
    const QString& FileToLoad() const { return fFileToLoad; }
    const std::vector<TPanelEditor*>& EditorList() const { return fEditorList; }
    TPanelEditor* CurrentEditor() const { return fCurrentEditor; }
    TAlphaColor CurrentColor() const { return fCurrentColor; }
    TEditCommand CurrentColorCommand() const { return fCurrentColorCommand; }
    const QString& FileToSave() const { return fFileToSave; }
    // The open list has changes that are not saved.
    bool Modified() const { return FModified; }
    float PanelWidth() const { return fPanelWidth; }
    bool TaskRunning() const { return FTask != nullptr; }
    // The panels made, in build order (on a long list, those near the view come first). A panel is
    // made when its place comes near the view, and freed when it goes far from it: a long list has
    // panels for some of its findings only.
    std::vector<TFindingPanel*> Panels() const;
    // The most findings a list may hold to be shown.
    static constexpr int KMaxFindings = 30000;
    // Whether a panel waits outside the scroll box's content, far from the view.
    bool PanelParked(const TFindingPanel* Panel) const;
    // The grouping list's entries as they stand.
    std::vector<TGroupEntry> GroupEntries() const;

signals:
    void PanelBuilt(int Index);
    // The finishing step of a build has run.
    void BuildFinished();
    // The print document is composed, before it is paginated (for tests and benchmarks).
    void PrintComposed(TPanelEditor* Document);
    // The finishing step of a print has run; Written tells whether the PDF was written.
    void PrintFinished(bool Written);

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    // The panels' layout, shared by building them and by moving them to a new order.
    static constexpr int KPanelGap = 21;
    static constexpr int KPictureStripHeight = 150;
    // How far above and below the view, in content pixels, a build makes the panels (a short list
    // has all of its panels made), and beyond which those that went far are freed.
    static constexpr int KPanelsMadeAround = 40000;
    static constexpr int KPanelsKeptAround = 2 * KPanelsMadeAround;
    // Around the view, the panels a scroll makes at once; then how many a turn makes or frees.
    static constexpr int KPanelsMadeAtOnce = 1000;
    static constexpr int KPanelsMadePerTurn = 4;
    static constexpr int KPanelsFreedPerTurn = 16;
    static constexpr QSize KDesignedSize{750, 832};
    static constexpr QSize KMinimumSize{750, 500};

    // Window set-up.
    void CreateDesignedControls();
    QWidget* CreateHeading();
    QWidget* CreateToolbar();
    QWidget* CreateTopBand();
    QWidget* CreateScrollBox();
    void CreateColorPopup();
    void FilterColorList();
    void PlaceIndicator();
    void PlaceRepairItems();
    QMargins EstimatedFrame() const;
    // Sizes and centres the window within the screen's available area, Frame around it.
    void PlaceOnScreen(const QMargins& Frame);

    // Opening and loading. Announce: say "File opened" once the list is read.
    void OpenHandedOver(const QString& Path);
    void LoadFile(const QString& Path, bool Announce = false);
    // Offers to save the open list's changes; false when the user cancelled or saving failed.
    bool MayReplaceList();
    QString OpenDialogFolder() const;
    QString ListFolder() const;
    void ClearPanels();
    void RestoreButtons();
    void DisableFileButtons();
    void ShowActivity();
    void HideActivity();

    // Reading a list on the pool; the window takes it over only once it is read.
    void StartRead(const QString& Path, bool Announce);
    void RunReadTask(const TCancelFlag& Cancel, const QString& Path, bool Announce);
    // Frees up to Count panels of the open list; true when panels remain.
    bool ClearPanelBatch(int Count);
    void AdoptList(const QString& Path, std::unique_ptr<TJsonSummaryReport> Report,
                   const TListFileStamp& Stamp);
    void FailRead(const QString& Message);

    // Tasks.
    void StartBuild();
    // The build of the open list's panels as a pool task, with its inputs taken from the list.
    std::function<void()> MakeBuildTask(const TCancelFlag& Cancel, TBuildInputs Inputs);
    // Every finding of the open list has its place: a change of grouping only moves them.
    bool PanelsComplete() const;
    void StartReorder();
    void RunReorderTask(const TCancelFlag& Cancel, const TGroupSelection& Selection,
                        const std::vector<TFindingKeys>& Keys, const std::vector<TGroupEntry>& Entries);
    void PlacePanels(const std::vector<int>& Order, const std::vector<TFindingPanel*>& ByIndex, size_t From,
                     size_t To);
    void RunBuildTask(const TCancelFlag& Cancel, const TGroupSelection& Selection,
                      const std::vector<TFindingKeys>& Keys, const std::vector<TPictureBytes>& Pictures,
                      std::vector<QImage> Decoded, const std::vector<QImage>& Shown, bool FillGroupList);
    void BeginBuildStep();
    void FillGroupByList(const std::vector<TGroupEntry>& Entries);
    void AddDisplayPictures(const std::vector<QImage>& Pictures);
    void AddFindingPictures(const TJsonSummaryReportListItem& Item, const std::vector<QImage>& Pictures,
                            size_t First);
    void FinishBuild();
    // The panels' container height for the open list with these picture strips.
    double ContentHeight(double PictureStrips) const;
    void TaskEnded();
    void RunPendingActions();
    TGroupSelection CurrentSelection() const;

    // Panels.
    // The place of a finding's panel in the column, in the order shown, and its panel once made.
    struct TPanelSlot
    {
        int Index = 0;
        int Top = 0;
        int Height = 0;
        TFindingPanel* Panel = nullptr;
    };
    // Gives finding Index the next place in the column.
    TPanelSlot& AddSlot(int Index);
    // Makes the panels of the places in view, parks those a little further off, and leaves to
    // the next turns making the others near the view and freeing those far from it.
    void UpdatePanelsNearView();
    // One turn of that work, on the next turn of the event loop, once.
    void SchedulePanelTurn();
    void PanelTurn();
    // Make up to Count panels missing Around pixels above and below the view, or free up to Count
    // panels far from it; true when more were left.
    bool MakeMissingPanels(int Around, int Count);
    bool FreeFarPanels(int Count);
    // Makes a place's panel; a long text and the text's pictures follow from the task pool.
    void MakePanelNow(TPanelSlot& Slot);
    // Reads a panel's long text and decodes its text's pictures on the task pool, then shows them.
    void FinishPanelAway(TFindingPanel* Panel, std::shared_ptr<TFindingTextReading> Reading);
    // From a pool thread: shows the long text read for Text's panel, and takes the files of the
    // pictures the text left to decode. False when the work was called off.
    bool ShowTextReadAway(const TCancelFlag& Cancel, const std::shared_ptr<TTextPictures>& Text);
    // Builds the panel of a place. A long text is left for the build task to read (the answer),
    // its editor empty and held meanwhile; FinishTextReading shows it.
    std::shared_ptr<TFindingTextReading> BuildPanel(TPanelSlot& Slot);
    // The panel's text may not be marked or written back: read-only, its text buttons off.
    void HoldText(TFindingPanel* Panel);
    // Shows a long text read by the task, with the files of the pictures it left to decode.
    void FinishTextReading(TFindingPanel* Panel, TFindingTextReading& Reading,
                           std::vector<TRDPictureFile>& PictureFiles);
    void CreateChoices(TFindingPanel* Panel, const class TJsonSummaryReportListItem& Item);
    void CreateComment(TFindingPanel* Panel, const class TJsonSummaryReportListItem& Item);
    void CreatePictureStrip(TFindingPanel* Panel, int PictureCount);
    void CreateTextToolbar(TFindingPanel* Panel);
    void AddPictures(TFindingPanel* Panel, const class TJsonSummaryReportListItem& Item);
    TSpeedButton* CreateTextButton(QWidget* Parent, const QString& Text, int Image, int Index);

    // Requests and totals.
    TJsonSummaryReportListItem* ItemOf(QObject* Control) const;
    void UpdateTotals();
    void ApplyIncludeColours(TFindingPanel* Panel, bool Included);
    void CommitPendingEdit();
    void AmountExit(QObject* Sender, int TJsonSummaryReportListItem::*Field);

    // Saving; each says whether the list was written.
    bool SaveList(bool Announce);
    bool SaveListAs();
    // A change made by the buyer, as opposed to one the panel builder makes.
    void NoteChange(bool Changed);

    // Text marks.
    bool TextButtonActs(QObject* Sender) const;
    // Stores the marks of Editor's text in its finding's stored text, those within Converted or,
    // when it is null, all not stored yet; false, with the reason, when it cannot.
    bool StoreText(TPanelEditor& Editor, QString& Reason,
                   const std::vector<TCustomRichDocEdit::TConvertedItems>* Converted = nullptr);
    // Tries again to store the texts whose marks could not be stored.
    void StoreUnstoredTexts();
    // Says, after Saved, which findings' marks are still not stored, and why.
    void ReportUnstoredTexts(const QString& Saved);
    QString FindingName(int Index) const;
    TPanelEditor* EditorOfFinding(int Index) const;
    void OpenColorPopup(QWidget* Button);

    // Printing.
    void StartPrint();
    void RunPrintTask(const TCancelFlag& Cancel, const std::shared_ptr<TPrintJob>& Job);
    bool ComposeHeading(const TPrintJob& Job);
    bool ComposeFinding(TPanelEditor* Document, const TPrintFinding& Finding, const QByteArray& Rtf,
                        std::vector<TPrintPicture>& Pictures);
    std::shared_ptr<TPrintWrite> BeginPrintWrite();
    void FinishPrint(bool Written, const QString& Failure);

    // How many of FDialogs' dialogs are open, nested in one another.
    int FOpenDialogs = 0;
    std::unique_ptr<TDialogs> FDialogs;
    std::unique_ptr<TJsonSummaryReport> fSummaryReport;
    QString fTitle;
    QString fFileToLoad;
    QString fFileToSave;
    QCheckBox* fFirstCbInclude = nullptr;
    float fPanelWidth = 0;
    float fImagePanelHeights = 0;
    double fLastPanelBottom = 0;
    bool fGroupByLoading = false;
    bool fGroupByLoaded = false;
    std::vector<TPanelEditor*> fEditorList;
    TPanelEditor* fCurrentEditor = nullptr;
    TAlphaColor fCurrentColor = 0;
    TEditCommand fCurrentColorCommand = TEditCommand::CMD_NONE;
    // Underline: whether the conversion takes it away, and whether all the text it met had it.
    bool FRemoveUnderline = false;
    bool FSelectionUnderlined = true;
    // Findings whose marked text could not be written back into the list, with the reason: their
    // editors hold the marks, and their panels are kept until the marks are stored.
    std::map<int, QString> FUnstoredTexts;
    // The groups the program made in each finding's stored text, which a mark of the same
    // characters rewrites rather than nests.
    std::map<const TJsonSummaryReportListItem*, std::vector<TRDMarkWrap>> FTextWraps;

    // The running task's cancel flag; none while no task runs. One task at a time: what asks
    // for another meanwhile waits in FPending and runs when the task ends.
    TCancelFlag FTask;
    // Set when the window goes: the jobs that finish panels made on a scroll stop calling it.
    const TCancelFlag FPanelJobs = std::make_shared<std::atomic<bool>>(false);
    std::deque<std::function<void()>> FPending;
    bool FPendingRegroup = false;
    bool FShownOnce = false;
    bool FModified = false;
    // The panel builder runs: the handlers' changes are not the buyer's.
    bool FBuildingPanel = false;
    // What the open list's file held when it was read or last saved.
    TListFileStamp FFileStamp;
    // The folder of the last list chosen in a file dialog; empty before the first.
    QString FLastFolder;
    // The open list's pictures decoded for display, in list order (null: not decodable); kept
    // so that a change of grouping does not decode them again. Empty until the first build.
    std::vector<QImage> FDisplayPictures;
    // The document of the running print task, never shown; freed when the task ends. Declared
    // after RDStyle1, whose styles it uses, so that it goes first.
    std::unique_ptr<TPanelEditor> FPrintDocument;
    // Where the panels far from the view wait; their editors use RDStyle1 too.
    std::unique_ptr<TPanelParking> FParking;
    // Every finding's place in the column, in the order shown.
    std::vector<TPanelSlot> FSlots;
    bool FPanelTurnPending = false;
};
