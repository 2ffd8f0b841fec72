#pragma once

// Reads RTF as the program's editors do (header and footer documents included) and keeps,
// beside the document, every character that the parser delivered as text: when the read marked
// nothing as dropped, the built document must hold each of them.

#include "platform/richdoc/model/RDCodePages.h"
#include "platform/richdoc/model/RDData.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <array>
#include <memory>
#include <utility>

// The parser, with the builder's text handlers wrapped once they are attached.
class TRecordingRTFReader : public TRDRTFReader
{
public:
    explicit TRecordingRTFReader(QString& Delivered) : FDelivered(Delivered) {}

    bool ReadFromStream(QIODevice* AStream) override
    {
        if (auto Unicode = std::move(OnNewUnicodeText))
            OnNewUnicodeText = [this, Unicode](TCustomRDMSWordReader* S, const QString& T, TRDRTFPosition P) {
                FDelivered += T;
                Unicode(S, T, P);
            };
        if (auto Ansi = std::move(OnNewText))
            OnNewText = [this, Ansi](TCustomRDMSWordReader* S, const TRDAnsiString& T, TRDRTFPosition P) {
                // The code page the builder converts with.
                FDelivered += RDAnsiToUnicode(FontTable().Count() > 0 ? GetCurrentCodePage() : 0, T);
                Ansi(S, T, P);
            };
        return TRDRTFReader::ReadFromStream(AStream);
    }

private:
    QString& FDelivered;
};

class TRecordingReaderProperties : public TRDRTFReaderProperties
{
public:
    TRecordingReaderProperties(TCustomRDData* ARDData, QString& Delivered)
        : TRDRTFReaderProperties(ARDData), FDelivered(Delivered)
    {
        RDUseEditorReadingSettings(*this);
    }
    std::unique_ptr<TRDRTFReader> GetRDRTFReaderClass() const override
    {
        return std::make_unique<TRecordingRTFReader>(FDelivered);
    }

private:
    QString& FDelivered;
};

struct TRecordedRead
{
    bool Ok = false;
    TRDRTFDroppedContents Dropped;
    // Every text the parser delivered, in order.
    QString Delivered;
};

inline TRecordedRead ReadRtfRecording(const QByteArray& Rtf, TRichDocRDData& Doc)
{
    TRecordedRead Result;
    Doc.SetHasHeaderFooter(true);
    TRecordingReaderProperties Props(&Doc, Result.Delivered);
    QBuffer Device;
    Device.setData(Rtf);
    Device.open(QIODevice::ReadOnly);
    Result.Ok = Props.ReadFromStream(Device, &Doc, false, rdlfRTF);
    // As a document's own reading does: the runs placed side by side are joined.
    try {
        if (Doc.ItemCount() > 0)
            Doc.NormalizeItemRange(0, Doc.ItemCount() - 1, true);
    } catch (...) {
        Result.Ok = false;
    }
    Result.Dropped = Props.DroppedContent();
    return Result;
}

// The header and footer documents of Doc, for writing them with it.
inline std::array<TCustomRDData*, KHeaderFooterKinds> HeaderFooterOf(const TCustomRDData& Doc)
{
    std::array<TCustomRDData*, KHeaderFooterKinds> Docs{};
    for (int Kind = 0; Kind < KHeaderFooterKinds; ++Kind)
        Docs[Kind] = Doc.GetRootProperties()->GetHeaderFooter(static_cast<TRDFullHeaderFooterType>(Kind));
    return Docs;
}
