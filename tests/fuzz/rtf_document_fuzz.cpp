// libFuzzer target: the document road. Bytes are read into a document as the
// editors read a finding's text, the document is written as RTF, and the
// written RTF is read again. The second read must succeed and keep every
// character that the first read kept, in cells, list markers and notes too.
#include "DocumentText.h"
#include "ReadRtfAsEditors.h"

#include "platform/richdoc/model/RDData.h"
#include "rtf/write/RDRTFSave.h"

#include <QBuffer>
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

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
    if (!ReadRtfAsEditors(Bytes, First))
        return 0;
    QBuffer Written;
    Written.open(QIODevice::WriteOnly);
    if (!RDSaveRTFToDevice(First, Written, false, 0, nullptr)) {
        std::fprintf(stderr, "the document that was read cannot be written\n");
        std::abort();
    }
    TRichDocRDData Second(nullptr);
    if (!ReadRtfAsEditors(Written.data(), Second)) {
        std::fprintf(stderr, "the written RTF does not read:\n%s\n", Written.data().constData());
        std::abort();
    }
    const QString Kept = DocumentCharacters(First);
    const QString Back = DocumentCharacters(Second);
    if (Kept != Back) {
        std::fprintf(stderr, "the text changed on the way:\nfirst:  %s\nsecond: %s\nwritten:\n%s\n",
                     qPrintable(Kept), qPrintable(Back), Written.data().constData());
        std::abort();
    }
    return 0;
}
