// libFuzzer target: the document road. Bytes are read into a document as the
// editors read a finding's text (with header and footer documents), the
// document is written as RTF with them, and the written RTF is read again.
// When the first read marked nothing as dropped, the document must hold every
// character the parser delivered; the second read must succeed, drop nothing
// either, and keep every character and paragraph (empty ones too) of the
// first, in cells, list markers, notes, text boxes and headers too. Written with the pictures'
// data left out, the RTF is the same once the data is put back where the write says.
#include "DocumentText.h"
#include "FilledWrite.h"
#include "ReadRtfRecording.h"

#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/model/RDNoteItem.h"
#include "rtf/write/RDRTFSave.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QRegularExpression>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

[[noreturn]] void Fail(const char* What, const QString& First, const QString& Second,
                       const QByteArray& Written)
{
    std::fprintf(stderr, "%s:\nfirst:  %s\nsecond: %s\nwritten:\n%s\n", What, qPrintable(First),
                 qPrintable(Second), Written.constData());
    std::abort();
}

// Every write draws its list ids anew.
QByteArray WithoutListIds(const QByteArray& Rtf)
{
    static const QRegularExpression KId(QStringLiteral("(?<=\\\\listtemplateid|\\\\listid)-?[0-9]+"));
    return QString::fromLatin1(Rtf).remove(KId).toLatin1();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* Argc, char*** Argv)
{
    // Fonts and their metrics need a GUI application; no screen is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static std::unique_ptr<QGuiApplication> App = std::make_unique<QGuiApplication>(*Argc, *Argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const QByteArray Bytes(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
    TRichDocRDData First(nullptr);
    const TRecordedRead Read = ReadRtfRecording(Bytes, First);
    if (!Read.Ok)
        return 0;
    const bool Whole = Read.Dropped.IsEmpty();
    if (Whole) {
        const QString Missing = MissingCharacters(SortedNonBlank(Read.Delivered), StoredCharacters(First));
        if (!Missing.isEmpty())
            Fail("the first read lost delivered text", Read.Delivered, Missing, QByteArray());
    }
    QBuffer Written;
    Written.open(QIODevice::WriteOnly);
    if (!RDSaveRTFWithHeaderFooterToDevice(First, Written, 0, nullptr, HeaderFooterOf(First))) {
        std::fprintf(stderr, "the document that was read cannot be written\n");
        std::abort();
    }
    // Written with its pictures' data left out (as a marked text is stored), the same RTF once
    // the data is put back.
    QByteArray Lean;
    TRDRTFPictureRuns Runs;
    if (!RDSaveRTFWithHeaderFooterToBytes(First, Lean, 0, nullptr, HeaderFooterOf(First), QString(), &Runs) ||
        WithoutListIds(FilledWrite(Lean, Runs).value_or(QByteArray())) != WithoutListIds(Written.data()))
        Fail("the write without the pictures' data is another RTF", QString(), QString(), Written.data());
    TRichDocRDData Second(nullptr);
    const TRecordedRead Back = ReadRtfRecording(Written.data(), Second);
    if (!Back.Ok) {
        std::fprintf(stderr, "the written RTF does not read:\n%s\n", Written.data().constData());
        std::abort();
    }
    // Note numbers are counted when a document is written; the second is not.
    RDCalcNoteNumbers(Second);
    const QString Kept = RoadCharacters(First);
    const QString Again = RoadCharacters(Second);
    if (Kept != Again)
        Fail("the text changed on the way", Kept, Again, Written.data());
    const QString Paragraphs = RoadParagraphs(First);
    const QString ParagraphsAgain = RoadParagraphs(Second);
    if (Paragraphs != ParagraphsAgain)
        Fail("the paragraphs changed on the way", Paragraphs, ParagraphsAgain, Written.data());
    if (Whole && !Back.Dropped.IsEmpty())
        Fail("the written RTF reads with content dropped", Kept, Again, Written.data());
    return 0;
}
