// The rich-text control: a scroll area that shows one document laid out for
// its width. It lays itself out again when its document changes or its width
// does, and only then, so that hundreds of idle controls in a window cost
// nothing but their memory.
#pragma once

#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/layout/RDLayout.h"
#include "platform/richdoc/paint/RDFMXCanvas.h"
#include "platform/richdoc/paint/RDPainter.h"
#include "platform/richdoc/model/RDTypes.h"

#include <QAbstractScrollArea>
#include <QDeadlineTimer>
#include <memory>
#include <vector>

class QIODevice;
class TRDFormatPacer;
class TRDLayoutRun;

// A document and its layout once their control has let them go. They hold nothing of the
// control or of the window, so they may be freed on any thread: a text with thousands of notes
// takes long to free.
struct TRichDocRemains
{
    std::unique_ptr<TRichDocRDData> Data;
    // After the data: laid-out lines point into it.
    TRDDocLayout Layout;
};

// What the RDF format saves (kept for the settings of the controls; this
// program stores documents as RTF only).
enum TRDFOption : uint8_t {
    rdfoSavePicturesBody,
    rdfoSaveControlsBody,
    rdfoSaveBinary,
    rdfoSaveBack,
    rdfoSaveTextStyles,
    rdfoSaveParaStyles,
    rdfoSaveLayout,
    rdfoSaveDocProperties,
    rdfoSaveStyleTemplates,
    rdfoSaveDocObjects,
};
using TRDFOptions = TRDSet<TRDFOption>;

class TCustomRichDoc : public QAbstractScrollArea, public TRDDataHost
{
    Q_OBJECT
    friend class TRDFormatPacer;

public:
    explicit TCustomRichDoc(QWidget* Parent = nullptr);
    ~TCustomRichDoc() override;

    // ---- the document and its settings
    TRichDocRDData* RDData() const { return FRDData.get(); }
    // The style collection (shared, not owned). nullptr gives the document a
    // collection of its own.
    TRDStyle* Style() const { return FRDData->GetRDStyle(); }
    void SetStyle(TRDStyle* Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    TRDRTFOptions RTFOptions() const;
    void SetRTFOptions(TRDRTFOptions Value);
    // The RTF reading settings (the reader's TRDRTFReaderProperties), created on
    // first use.
    TPersistent* RTFReadProperties() { return FRDData->RTFReadProperties(); }
    TRDFOptions RDFOptions() const { return FRDFOptions; }
    void SetRDFOptions(TRDFOptions Value) { FRDFOptions = Value; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    // Background colour; 0 draws no background (the parent shows through).
    TAlphaColor Color() const { return FColor; }
    void SetColor(TAlphaColor Value);
    TRDBackgroundProperties* BackgroundProperties() { return &FBackground; }
    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }
    // Colour of text whose style has no colour.
    TAlphaColor DefaultFontColor() const { return FFontColor; }

    // ---- reading and writing (the document's RTF roads)
    // Appends the RTF read from Stream's current position to the document.
    bool LoadRTFFromStream(QIODevice& Stream);
    bool LoadRTF(const QString& FileName);
    // Writes the document (or the selection) as one complete RTF document.
    // Written by the RTF writer (rtf/write/CustomRichDocRTFWriting.cpp).
    bool SaveRTFToStream(QIODevice& Stream, bool SelectionOnly);
    bool SaveRTF(const QString& FileName, bool SelectionOnly);
    // Puts the selection on the clipboard as RTF, with its plain text beside it.
    void CopyRTF();
    // The clipboard formats RTF travels in, the first preferred.
    static const QStringList& RTFMimeTypes();

    // ---- headers and footers: the control holds its own six documents (a read fills them, a
    // write with rdrtfSaveHeaderFooter writes them) unless SetHasHeaderFooter(false) takes them
    // away, as for a document composed of many texts.
    TCustomRDData* HeaderFooter(TRDFullHeaderFooterType Kind) const;
    void SetHasHeaderFooter(bool Value) { FRDData->SetHasHeaderFooter(Value); }

    // ---- layout
    // Lays the document out now (it is also done by itself when needed).
    void Format();
    // The layout for the current width, laid out first when out of date.
    const TRDDocLayout& Layout();
    // Height the whole document needs, margins included.
    int DocumentHeight();
    static constexpr int KMargin = 5;

    // TRDDataHost
    void DocumentChanged() override;

protected:
    // Descendants bring their own kind of document (the editor's).
    TCustomRichDoc(std::unique_ptr<TRichDocRDData> Data, QWidget* Parent);
    // Shows Data in place of the document, which goes; Data is of the descendant's kind.
    // Numbered: RDPrepareNumbers has run on Data as it is.
    void ReplaceRDData(std::unique_ptr<TRichDocRDData> Data, bool Numbered);
    // Shows Empty in place of the document and hands over the document with its layout.
    TRichDocRemains ReleaseRDData(std::unique_ptr<TRichDocRDData> Empty);
    void paintEvent(QPaintEvent* Event) override;
    // A broken picture's tooltip says why it is broken.
    bool viewportEvent(QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void scrollContentsBy(int Dx, int Dy) override;
    QSize sizeHint() const override;

public:
    // Why the picture drawn broken at a viewport point is not shown; empty where none is drawn.
    QString PictureProblemAt(const QPointF& ViewportPoint) const;

protected:
    // Layout coordinates of a viewport point, and back.
    QPointF ViewportToLayout(const QPointF& P) const;
    QPointF LayoutToViewport(const QPointF& P) const;
    // Draws what descendants add over the text (the caret).
    virtual void PaintOverlay(QPainter&) {}
    // The selection to draw, in layout positions; false when there is none.
    virtual bool PaintSelection(TRDPaintSelection&) { return false; }
    // The selected text as plain text (none in a control without a caret).
    virtual QString SelectedPlainText() { return {}; }
    bool LayoutDirty() const { return FLayoutDirty; }
    // Whether the text is still being laid out, a part at a time.
    bool LayoutUnderWay() const { return FLayoutRun != nullptr; }
    // Whether the whole text is laid out for the current width and its numbers are derived: a
    // change to a few paragraphs may then lay out only those (RelayoutItems).
    bool LayoutCurrent() const;
    // After a change that was current (LayoutCurrent) before it, that left the document's
    // numbers as they were and changed only the paragraphs of the root items First..Last, with
    // ItemDelta items more among them than before: lays out those paragraphs alone. False when
    // it cannot, with nothing laid out; Format then.
    bool RelayoutItems(int First, int Last, int ItemDelta);

private:
    // Written by the RTF writer (rtf/write/CustomRichDocRTFWriting.cpp): writes the file FileName.
    bool SaveRTFWithHeaderFooter(const QString& FileName);
    bool WritesHeaderFooter(bool SelectionOnly) const;
    void Init();
    // Lays out what is out of date for a short while; a long text is laid out further in later
    // turns of the event loop, so that showing it never freezes the window.
    void EnsureFormatted();
    // Lays out all that is out of date, now: for whoever asks about positions in the text.
    void FinishFormat();
    void FormatUntil(const QDeadlineTimer& Deadline);
    // Shows or hides the vertical scroll bar as the layout so far needs; true when it changed.
    bool FitVerticalScrollBar();
    // Lays out once control returns to the event loop (changes come in bursts).
    void ScheduleFormat();
    // Lays out the rest of a long text in later turns of the event loop (TRDFormatPacer).
    void ScheduleContinue();
    void ContinueFormat(const QDeadlineTimer& Deadline);
    // Starts the layout for Width, laying out what the view shows first.
    void StartFormat(qreal Width, const QDeadlineTimer& Deadline);
    void UpdateScrollBars();
    // Whether a layout still under way has grown enough to show in the scroll bar.
    bool ScrollRangeWorthShowing();
    qreal TextWidth() const;

    std::unique_ptr<TRichDocRDData> FRDData;
    TRDDocLayout FLayout;
    // The pictures last drawn broken, in layout coordinates.
    std::vector<TRDBrokenPictureDrawn> FBrokenPictures;
    // The layout under way, while FLayout holds only its first part.
    std::unique_ptr<TRDLayoutRun> FLayoutRun;
    bool FContinuePending = false;
    bool FLayoutDirty = true;
    // The document's numbers were derived since it last changed: a new width needs no new walk.
    bool FNumbersCurrent = false;
    qreal FLayoutWidth = -1;
    bool FWordWrap = true;
    bool FReadOnly = false;
    bool FFormatting = false;
    bool FFormatPending = false;
    TAlphaColor FColor = 0;
    TAlphaColor FFontColor = TAlphaColors::Black;
    TRDFOptions FRDFOptions;
    TRDBackgroundProperties FBackground;
    int FTag = 0;
};
