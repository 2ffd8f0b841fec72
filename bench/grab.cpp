// Writes pictures of the program for a person to look at; it checks nothing.
//
//   grab OUTDIR [--list LIST] [--scroll PIXELS] [--zoom PERCENT] [RTF...]
//
// Into OUTDIR it writes
//   editor.png             an editor with styled text and a selection
//   window.png             the window with the list (the sample list by default), scrolled and zoomed
//   marks.png              the window after marking text in the first finding, with
//   marks-popup.png        the colour pop-up that is open at the end
//   table-panel.png        the first panel whose text holds a table, and
//   table-panel-marked.png the same after marking words inside its cells
//   <RTF name>.png         each RTF file as the text of a finding's panel
//   print.pdf              the list's findings, all included, printed as "Print to PDF..." does
//   print-page1.png        its first page (needs pdftoppm from poppler-utils)

#include "app/AppStyles.h"
#include "app/FindingPanel.h"
#include "app/JsonSummaryReportWriter.h"
#include "app/frmBrivone.h"
#include "bench/BenchWindow.h"
#include "pdf/RDSkiaPDFSaver.h"
#include "platform/gui/Controls.h"
#include "platform/gui/NamedColors.h"
#include "platform/gui/VertScrollBox.h"
#include "platform/picture/MemoryBudget.h"
#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/model/RDStyle.h"
#include "platform/richdoc/model/RDTableItem.h"
#include "platform/richdoc/edit/RichDocEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSlider>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>

namespace {

// BRIVONE_SOURCE_DIR is pasted in as a string literal, so this path is fixed at compile time.
const char* const KSampleList = BRIVONE_SOURCE_DIR "/examples/RepairRequest - 24 Harbor View Lane.tzmo";

// Answers the open dialog with the list of the moment and the save dialog with the PDF.
class TGrabDialogs : public TDialogs
{
public:
    // Set before each Open; ExecuteOpen hands it back without showing any dialog.
    QString List;
    // While empty, the save dialog counts as cancelled.
    QString Pdf;

    bool ExecuteOpen(QWidget*, const TFileDialogSettings&, QString& FileName) override
    {
        FileName = List;
        return true;
    }
    bool ExecuteSave(QWidget*, const TFileDialogSettings&, QString& FileName) override
    {
        FileName = Pdf;
        return !Pdf.isEmpty();
    }
    void ShowMessage(QWidget*, const QString& Text) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(Text));
    }
    void ShowException(QWidget*, const QString& Text) override
    {
        std::fprintf(stderr, "error: %s\n", qPrintable(Text));
    }
};

// Scroll 0 leaves the view at the top, and Zoom 0 leaves the window's scale untouched.
struct TOptions
{
    QDir Out;
    QString List = QString::fromUtf8(KSampleList);
    int Scroll = 0;
    int Zoom = 0;
    QStringList RtfFiles;
};

// A window that opens lists through its own "Open..." and opens no viewer after printing.
class TGrabWindow
{
public:
    // The window takes ownership of the dialogs, so only a raw pointer is kept for setting List
    // and Pdf later. The fixed 1000 by 800 size keeps the pictures the same size from run to run.
    TGrabWindow()
    {
        auto Dialogs = std::make_unique<TGrabDialogs>();
        FDialogs = Dialogs.get();
        FWindow = std::make_unique<TfrmBrivone>(std::move(Dialogs));
        // Replacing FOpenDocument with a call that reports success at once keeps printing from
        // opening anything after the PDF is written.
        FWindow->FOpenDocument = [](const QString&, std::function<void(bool)> Done) { Done(true); };
        FWindow->resize(1000, 800);
        FWindow->show();
        QCoreApplication::processEvents();
    }

    TfrmBrivone& operator*() { return *FWindow; }
    TfrmBrivone* operator->() { return FWindow.get(); }

    // Opens through the window's own "Open..." handler and waits for its task. It succeeds when
    // the window holds a summary report afterwards.
    bool Open(const QString& List)
    {
        FDialogs->List = List;
        FWindow->btnOpenClick();
        WaitForIdle(*FWindow);
        return FWindow->SummaryReport() != nullptr;
    }

    // Ticks every panel's include box so the PDF holds all findings. Success is judged only by the
    // PDF file being non-empty.
    bool Print(const QString& Pdf)
    {
        for (TFindingPanel* Panel : FWindow->Panels())
            Panel->cbInclude->setChecked(true);
        FDialogs->Pdf = Pdf;
        FWindow->btnPrintClick();
        WaitForIdle(*FWindow);
        return QFileInfo(Pdf).size() > 0;
    }

    // The panels top to bottom.
    std::vector<TFindingPanel*> Panels() const
    {
        std::vector<TFindingPanel*> Result = FWindow->Panels();
        // Sorting by y gives screen order, so front() is the top panel whatever order the window
        // keeps its panels in.
        std::sort(Result.begin(), Result.end(), [](auto* A, auto* B) { return A->y() < B->y(); });
        return Result;
    }

private:
    TGrabDialogs* FDialogs = nullptr; // owned by the window
    std::unique_ptr<TfrmBrivone> FWindow;
};

// Each written or failed file is reported on standard output, and the result says whether the save
// worked.
bool Save(const QImage& Image, const QDir& Out, const QString& Name)
{
    const QString Path = Out.filePath(Name);
    const bool Saved = Image.save(Path);
    std::printf("%s %s\n", Saved ? "wrote" : "could not write", qPrintable(Path));
    return Saved;
}

bool Save(QWidget& Widget, const QDir& Out, const QString& Name)
{
    // Pending events are processed first, so layout and painting are current before the widget is
    // grabbed.
    QCoreApplication::processEvents();
    return Save(Widget.grab().toImage(), Out, Name);
}

// Builds a stand-alone editor on the application's styles, with a heading, several text styles, a
// centred paragraph and a selection, and then pictures it.
bool GrabEditor(const QDir& Out)
{
    TRDStyle Style;
    SetupRDStyle1(Style);
    TRichDocEdit Edit;
    Edit.SetStyle(&Style);
    Edit.resize(560, 220);
    TRDEditRDData& Doc = *Edit.RDData();
    Doc.AddNL(QStringLiteral("Roof covering"), KTextStyleHeading, KParaStyleNormal);
    Doc.AddNL(QStringLiteral("The roof covering shows "), KTextStyleNormalText, KParaStyleNormal);
    Doc.Add(QStringLiteral("missing shingles"), KTextStyleKeywords);
    Doc.Add(QStringLiteral(" near the chimney. A qualified roofing contractor should evaluate the whole roof "
                           "and repair as needed, see the "),
            KTextStyleNormalText);
    Doc.Add(QStringLiteral("roofing guide"), KTextStyleJump1);
    Doc.Add(QStringLiteral("."), KTextStyleNormalText);
    Doc.AddNL(QStringLiteral("Centred closing line"), KTextStyleResponse, KParaStyleCentered);
    Edit.show();
    Edit.SetSelectionBounds(1, 5, 1, 17);
    return Save(Edit, Out, QStringLiteral("editor.png"));
}

bool GrabWindow(const TOptions& Options)
{
    TGrabWindow Window;
    if (!Window.Open(Options.List))
        return false;
    // Zoom 0 leaves the scale alone. The scroll value is set after zooming, so it is measured on
    // the zoomed content.
    if (Options.Zoom)
        Window->trkScale->setValue(Options.Zoom);
    Window->VertScrollBox1->verticalScrollBar()->setValue(Options.Scroll);
    return Save(*Window, Options.Out, QStringLiteral("window.png"));
}

// Selects a word of an editor's text; false when the text is not in one item.
bool SelectWord(TPanelEditor* Editor, const QString& Word)
{
    const TCustomRDData& Data = *Editor->RDData();
    for (int I = 0; I < Data.ItemCount(); ++I) {
        // Items with a negative style are skipped as non-text, and only a word lying wholly inside
        // one item is found.
        if (Data.GetItemStyle(I) < 0)
            continue;
        const qsizetype At = Data.GetItemText(I).indexOf(Word);
        if (At >= 0) {
            // The bounds are 1-based and end after the last letter. For example, a word of 8
            // letters found at index 4 gives the bounds 5 to 13.
            Editor->SetSelectionBounds(I, int(At) + 1, I, int(At + Word.size()) + 1);
            return true;
        }
    }
    return false;
}

// Looks the colour up by its exact name and clicks it as the user would. A name the list does not
// hold does nothing.
void ChooseColor(TfrmBrivone& Window, const char* Name)
{
    const auto Items = Window.ColorListBox1->findItems(QString::fromUtf8(Name), Qt::MatchExactly);
    if (!Items.isEmpty())
        Window.ColorListBox1ItemClick(Window.ColorListBox1, Items.first());
}

// Marks words in the top panel through the same handlers its buttons call. At the end the colour
// pop-up is left open for the second picture.
bool GrabMarks(const TOptions& Options)
{
    TGrabWindow Window;
    if (!Window.Open(Options.List) || Window.Panels().empty())
        return false;
    TFindingPanel* Panel = Window.Panels().front();
    TPanelEditor* Editor = Panel->Editor;
    // The window is told the editor was entered before any of its mark handlers is called.
    Window->RichDocEdit1Enter(Editor);
    // A word that is not found is skipped silently. Underline needs no colour; the other buttons
    // open the colour choice, and the named colour is then clicked.
    const auto Mark = [&](const char* Word, QWidget* Button, const char* Color) {
        if (!SelectWord(Editor, QString::fromUtf8(Word)))
            return;
        if (Button == Panel->btnUnderline) {
            Window->btnUnderlineClick(Button);
            return;
        }
        if (Button == Panel->btnHighlight)
            Window->btnFontBackColorClick(Button);
        else
            Window->btnFontColorClick(Button);
        ChooseColor(*Window, Color);
    };
    Mark("granule loss", Panel->btnHighlight, "Yellow");
    Mark("two shingles", Panel->btnTextColor, "Red");
    Mark("near the", Panel->btnUnderline, nullptr);
    // "None" is chosen only if the colour list holds an item with that exact name.
    Mark("Observation", Panel->btnTextColor, "None");
    Editor->Deselect();
    // Leaves the pop-up open over a selection.
    if (SelectWord(Editor, QStringLiteral("eave")))
        Window->btnFontBackColorClick(Panel->btnHighlight);
    // Both pictures are taken with the pop-up still open; the second grabs the pop-up widget
    // alone.
    return Save(*Window, Options.Out, QStringLiteral("marks.png")) &&
           Save(*Window->ColorPopup, Options.Out, QStringLiteral("marks-popup.png"));
}

// Looks only at Data's own items, so a table held inside a cell, note or text box is not found.
bool HoldsTable(const TCustomRDData& Data)
{
    for (int I = 0; I < Data.ItemCount(); ++I)
        if (dynamic_cast<const TRDTableItemInfo*>(Data.GetItem(I)))
            return true;
    return false;
}

// The press and the move carry the left button as held, and the release carries no button, as a
// real drag ends.
void SendMouse(QWidget* To, QEvent::Type Type, const QPointF& At)
{
    const Qt::MouseButtons Buttons = Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent Event(Type, At, To->mapToGlobal(At), Qt::LeftButton, Buttons, Qt::NoModifier);
    QApplication::sendEvent(To, &Event);
}

// Drags the mouse over the first word of three letters or more in the table cell number
// CellNo that holds one, as a buyer selects it; false when there is none.
bool DragOverWordInCell(TPanelEditor* Editor, int CellNo)
{
    const TRDDocLayout& L = Editor->Layout();
    const TCustomRDData& Data = *Editor->RDData();
    // Layout coordinates become viewport coordinates by adding the margin and taking off the
    // scrolled amount.
    const QPointF Scroll(TCustomRichDoc::KMargin - Editor->horizontalScrollBar()->value(),
                         TCustomRichDoc::KMargin - Editor->verticalScrollBar()->value());
    // Matches a run of at least three word characters.
    const QRegularExpression WordPattern(QStringLiteral("\\w{3,}"));
    int Seen = 0;
    for (const TRDLayoutFrag& F : L.Frags) {
        const auto* Table = F.Kind == TRDFragKind::Table
                                ? dynamic_cast<const TRDTableItemInfo*>(Data.GetItem(F.ItemNo))
                                : nullptr;
        if (!Table || Table->ColCount() == 0)
            continue;
        const TRDDocLayout& TL = *L.SubLayouts[size_t(F.SubLayout)];
        for (const TRDLayoutFrag& C : TL.Frags) {
            // A cell fragment's ItemNo is the cell's index in row-major order, split by ColCount
            // into row and column. With 3 columns, ItemNo 7 is row 2, column 1.
            const TCustomRDData* Cell =
                Table->Cells(C.ItemNo / Table->ColCount(), C.ItemNo % Table->ColCount());
            const TRDDocLayout& CL = *TL.SubLayouts[size_t(C.SubLayout)];
            for (int I = 0; Cell && I < Cell->ItemCount(); ++I) {
                const QRegularExpressionMatch Word = WordPattern.match(Cell->GetItemText(I));
                if (Cell->GetItemStyle(I) < 0 || !Word.hasMatch())
                    continue;
                // Seen counts cells that hold a matching word. Each of the first CellNo such cells
                // is passed over at its first match, so CellNo 0 takes the first such cell and 1
                // the second.
                if (Seen++ < CellNo)
                    break;
                const TRDLayoutGeometry G(*Cell, CL);
                const auto Point = [&](qsizetype Offs) {
                    const TRDLayoutPos P = G.ItemToPos(I, int(Offs) + 1);
                    const TRDLayoutLine& Line = CL.Lines[size_t(G.LineOfPos(P))];
                    return C.ContentRect.topLeft() + Scroll +
                           QPointF(G.PosToX(G.LineOfPos(P), P.Pos), Line.Top + Line.Height / 2);
                };
                // Pressing at the match's start and releasing at its end selects exactly the
                // matched word.
                SendMouse(Editor->viewport(), QEvent::MouseButtonPress, Point(Word.capturedStart()));
                SendMouse(Editor->viewport(), QEvent::MouseMove, Point(Word.capturedEnd()));
                SendMouse(Editor->viewport(), QEvent::MouseButtonRelease, Point(Word.capturedEnd()));
                return true;
            }
        }
    }
    return false;
}

bool GrabTablePanel(const TOptions& Options)
{
    // Only the first panel in screen order that holds a table is used. It is pictured before and
    // after marks are put on words in three different cells.
    TGrabWindow Window;
    if (!Window.Open(Options.List))
        return false;
    for (TFindingPanel* Panel : Window.Panels()) {
        TPanelEditor* Editor = Panel->Editor;
        if (!HoldsTable(*Editor->RDData()))
            continue;
        if (!Save(*Panel, Options.Out, QStringLiteral("table-panel.png")))
            return false;
        // Marks put on words inside the table's cells, through the panel's buttons.
        Window->RichDocEdit1Enter(Editor);
        // Each mark is tried on its own. When a cell is not found, that mark is left out, but the
        // marked picture is still written.
        if (DragOverWordInCell(Editor, 0)) {
            Window->btnFontBackColorClick(Panel->btnHighlight);
            ChooseColor(*Window, "Yellow");
        }
        if (DragOverWordInCell(Editor, 1))
            Window->btnUnderlineClick(Panel->btnUnderline);
        if (DragOverWordInCell(Editor, 2)) {
            Window->btnFontColorClick(Panel->btnTextColor);
            ChooseColor(*Window, "Red");
        }
        return Save(*Panel, Options.Out, QStringLiteral("table-panel-marked.png"));
    }
    std::fprintf(stderr, "no finding of the list holds a table\n");
    return false;
}

// Shows an RTF file as the text of the only finding of a list made for it.
bool GrabRtfFile(const QDir& Out, const QString& Path)
{
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(Path));
        return false;
    }
    // Builds a list with one finding around the file's bytes, writes it beside the pictures, opens
    // it in a fresh window and then deletes it. The text thus goes through the same reading a
    // list's findings do.
    TJsonSummaryReport Report;
    Report.PropertyAddress = QFileInfo(Path).fileName();
    auto Item = std::make_unique<TJsonSummaryReportListItem>();
    Item->Chapter = QStringLiteral("RTF");
    Item->Include = true;
    // RTF is 7-bit text; other bytes go through as Latin-1, as a list file would hold them.
    Item->LinkedText = QString::fromLatin1(File.readAll());
    Report.Summary.push_back(std::move(Item));
    QFile List(Out.filePath(QStringLiteral("grab-rtf.tzmo")));
    // QFile::write returns -1 when it fails.
    if (!List.open(QIODevice::WriteOnly) || List.write(WriteSummaryReportFileBytes(Report)) < 0)
        return false;
    // Closing flushes the bytes to disk before the window reads the file.
    List.close();
    TGrabWindow Window;
    const bool Opened = Window.Open(List.fileName()) && !Window.Panels().empty();
    // The temporary list is removed whether or not opening it worked.
    List.remove();
    if (!Opened)
        return false;
    TFindingPanel* Panel = Window.Panels().front();
    // Incomplete text is only reported; the picture is still written.
    if (Panel->TextIncomplete)
        std::printf("%s: the text was not read completely or holds content that cannot be kept\n",
                    qPrintable(Path));
    return Save(*Panel, Out, QFileInfo(Path).fileName() + QStringLiteral(".png"));
}

bool GrabPdfPage(const TOptions& Options)
{
    const QString Pdf = Options.Out.filePath(QStringLiteral("print.pdf"));
    TGrabWindow Window;
    if (!Window.Open(Options.List) || !Window.Print(Pdf))
        return false;
    std::printf("wrote %s\n", qPrintable(Pdf));
    // Without pdftoppm the PDF is still written, but the step counts as failed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) {
        std::fprintf(stderr, "pdftoppm is not installed: no picture of the first page\n");
        return false;
    }
    const QString Prefix = Options.Out.filePath(QStringLiteral("print-page1"));
    QProcess Pdftoppm;
    // Renders page 1 only (-f 1 -l 1) at 96 dpi, and -singlefile makes pdftoppm name its output
    // Prefix.png without a page number.
    Pdftoppm.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-f"),
                    QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                    QStringLiteral("-singlefile"), Pdf, Prefix});
    // Waits up to 60 seconds. A timeout, a crash or a non-zero exit code counts as failure.
    const bool Done = Pdftoppm.waitForFinished(60000) && Pdftoppm.exitStatus() == QProcess::NormalExit &&
                      Pdftoppm.exitCode() == 0;
    std::printf("%s %s.png\n", Done ? "wrote" : "could not write", qPrintable(Prefix));
    return Done;
}

bool ParseArguments(const QStringList& Arguments, TOptions& Options)
{
    // Arguments[0] is the program and Arguments[1] the output folder. An option reads the next
    // argument as its value. With "grab out --zoom", --zoom has no value, falls through to the
    // "--" check and fails.
    if (Arguments.size() < 2)
        return false;
    Options.Out = QDir(Arguments[1]);
    for (int I = 2; I < Arguments.size(); ++I) {
        const QString& Argument = Arguments[I];
        const bool HasValue = I + 1 < Arguments.size();
        bool Ok = true;
        if (Argument == u"--list" && HasValue)
            Options.List = Arguments[++I];
        else if (Argument == u"--scroll" && HasValue)
            Options.Scroll = Arguments[++I].toInt(&Ok);
        else if (Argument == u"--zoom" && HasValue)
            Options.Zoom = Arguments[++I].toInt(&Ok);
        else if (Argument.startsWith(u"--"))
            return false;
        else
            Options.RtfFiles << Argument;
        // A --scroll or --zoom value that is not a whole number fails here.
        if (!Ok)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    SetProgramAllocator();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    TOptions Options;
    if (!ParseArguments(QCoreApplication::arguments(), Options)) {
        std::fprintf(stderr,
                     "usage: grab OUTDIR [--list LIST] [--scroll PIXELS] [--zoom PERCENT] [RTF...]\n");
        return 2;
    }
    // mkpath(".") creates the output folder itself along with any missing parents.
    if (!Options.Out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(Options.Out.path()));
        return 1;
    }
    // Registered once for the whole run, so the print in GrabPdfPage reaches the PDF export.
    RegisterRDSkiaPDFSaver();
    // Ok is placed after && in each step, so every step runs even after an earlier failure, and
    // the exit code is 1 when any of them failed.
    bool Ok = GrabEditor(Options.Out);
    Ok = GrabWindow(Options) && Ok;
    Ok = GrabMarks(Options) && Ok;
    Ok = GrabTablePanel(Options) && Ok;
    for (const QString& Rtf : Options.RtfFiles)
        Ok = GrabRtfFile(Options.Out, Rtf) && Ok;
    Ok = GrabPdfPage(Options) && Ok;
    UnregisterRDSkiaPDFSaver();
    return Ok ? 0 : 1;
}
