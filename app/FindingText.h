#pragma once

// Reading a finding's RTF text into its panel's editor. A long text (thousands of notes) takes
// longer to read than the window may stand still, so it is read on the build task's thread into
// a document of its own, which then takes the editor's place.

#include "app/FindingPanel.h"
#include "platform/richdoc/model/RDPendingPictures.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class TRDEditRDData;
class TRDStyle;

// How a finding's text came into its editor. Incomplete: the reader could not read all of it.
// Unsourced: the reader could not tell where in the text each of its characters stands, and a
// mark is stored only around the characters it marks. Either way the editor shows what was read
// and the text cannot be marked.
enum class TFindingTextRead { Complete, Incomplete, Unsourced };

// A text's pictures are decoded at one and a half times the size they take in the text: sharp
// up to a zoom of 150%, and at 200% drawn a little larger than their pixels. Thirty photos of a
// list's texts at twice their size held more than the rest of the window together.
inline constexpr double KTextPictureScale = 1.5;

// The most pixels a picture of Editor's text is kept at on its longer side: one and a half times
// the widest its view can stand, the screen's width (or the editor's, when wider). A picture drawn
// larger than that is kept smaller and scaled up when painted: a picture of 100 million pixels
// without a goal size would otherwise keep all of them, beside the print's own decoding of it.
int TextPictureSide(const TPanelEditor& Editor);
// The files of the pictures Editor's text left to decode, each wanted at the size it is drawn
// (RDPendingPictureFiles, KTextPictureScale, TextPictureSide). On the main thread.
std::vector<TRDPictureFile> TextPictureFiles(TPanelEditor& Editor);

// Reads Rtf into Editor, on the main thread.
TFindingTextRead LoadFindingText(TPanelEditor& Editor, const QString& Rtf);

// A text read away from the main thread. The document reads into a copy of the editor's style
// collection, which the window shares with every editor and changes on the main thread only; the
// styles the read adds join the shared collection when the document goes into the editor. The
// build task reads the findings one after the other, so the styles land as an ordinary read in
// that order would have left them.
class TFindingTextReading
{
public:
    // Whether Rtf is long enough to be read away from the main thread.
    static bool IsLong(const QString& Rtf);

    // On the main thread: a document set up as Editor's, with a copy of its styles.
    TFindingTextReading(TPanelEditor& Editor, QString Rtf);
    ~TFindingTextReading();
    TFindingTextReading(const TFindingTextReading&) = delete;
    TFindingTextReading& operator=(const TFindingTextReading&) = delete;

    // On any one thread, once: reads the text, derives the numbers its layout shows and finds
    // the pictures it left to decode.
    void Read();
    // On the main thread, after Read: puts the read document into Editor and answers how it was
    // read, with the files of the pictures left to decode. When the shared collection changed
    // during the read (a mark in another panel adds a style), the read's style numbers may name
    // other styles there: the text is read again, in the editor itself.
    TFindingTextRead MoveInto(TPanelEditor& Editor, std::vector<TRDPictureFile>& PictureFiles);

private:
    QString FRtf;
    // The copy of the styles, before the document that uses it.
    std::unique_ptr<TRDStyle> FStyle;
    std::unique_ptr<TRDEditRDData> FData;
    int FTextStyles = 0;
    int FParaStyles = 0;
    int FListStyles = 0;
    std::vector<TRDPictureFile> FPictureFiles;
    int FPictureSide = 0;
    bool FRead = false;
    TFindingTextRead FResult = TFindingTextRead::Incomplete;
};
