// The writing side of rtf_bench: writes a document as the application's
// editors do (headers and footers included) and reports the speed.
#pragma once

#include <QFile>
#include <QString>
#include <chrono>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include "platform/richdoc/model/RDData.h"
#include "bench/RtfBenchDocument.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"
#include "rtf/write/RDRTFSave.h"

struct TRtfBenchWriteResult
{
    bool Ok = false;
    qsizetype Bytes = 0;
    double MBPerSecond = 0;
};

// Writes Doc Repeat times into memory (the fastest run counts) and the last
// output into OutFile when it is not empty.
inline TRtfBenchWriteResult RtfBenchWrite(TCustomRDData& Doc, const QString& OutFile, int Repeat)
{
    TRtfBenchWriteResult Result;
    TRDDataRootProperties* Props = Doc.GetRootProperties();
    const TRDRTFOptions OldOptions = Props->RTFOptions;
    // The finding editors' options: their headers and footers are written back with them.
    Props->RTFOptions = {rdrtfSaveJpegAsJpeg, rdrtfSavePngAsPng, rdrtfSaveHeaderFooter};
    TRDBackgroundProperties Background;
    QByteArray Out;
    double Best = 0;
    for (int I = 0; I < Repeat; ++I) {
        Out.clear();
        QBuffer Device(&Out);
        Device.open(QIODevice::WriteOnly);
        const auto Start = std::chrono::steady_clock::now();
        Result.Ok = RDSaveRTFAsControlToDevice(Doc, Device, &Background);
        const double Seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        if (I == 0 || Seconds < Best)
            Best = Seconds;
    }
    Props->RTFOptions = OldOptions;
    Result.Bytes = Out.size();
    Result.MBPerSecond = Best > 0 ? double(Out.size()) / Best / 1e6 : 0;
    if (Result.Ok && !OutFile.isEmpty()) {
        QFile File(OutFile);
        Result.Ok = File.open(QIODevice::WriteOnly) && File.write(Out) == Out.size();
    }
    return Result;
}

// Reads Rtf into a document as the application's editors do and writes it
// back into OutDir under the name of SourceFile.
inline TRtfBenchWriteResult RtfBenchReadAndWrite(const QByteArray& Rtf, const QString& SourceFile,
                                                 const QString& OutDir)
{
    TRichDocRDData Doc;
    RtfBenchReadDocument(Rtf, Doc);
    const int Repeat = Rtf.size() < 1000000 ? 20 : 3;
    return RtfBenchWrite(Doc, QDir(OutDir).filePath(QFileInfo(SourceFile).fileName()), Repeat);
}
