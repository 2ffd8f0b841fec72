// libFuzzer target: the RTF parser over arbitrary bytes, with a sink that
// listens to every event and asks the reader back as the builder does.
#include "rtf/read/parser/RDRTFReader.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>

namespace {

// Sets handlers for each event the reader raises. Each one adds to Work, so the results of what it
// asks the reader are used. Work and Reader are captured by reference, so both must live through
// every ReadFromStream call.
void Listen(TRDRTFReader& Reader, size_t& Work)
{
    Reader.OnNewText = [&](TCustomRDMSWordReader*, const TRDAnsiString& Text, TRDRTFPosition) {
        // Asks the reader in the middle of the parse, as the builder does: the current code page,
        // font, paragraph tabs and border.
        Work += static_cast<size_t>(Reader.AnsiToUnicode(Text, Reader.GetCurrentCodePage()).size());
        QString Name;
        TRDFontCharset Charset = 0;
        Reader.GetCurFont(Name, Charset);
        const TRDRTFParaProperties& Para = Reader.CurParaProps();
        Work +=
            static_cast<size_t>(Para.HasTabs() ? Para.TabsOrNull()->Count() : 0) + (Para.HasBorder() ? 1 : 0);
        // Only the low bit of the doubled size is added; reading it is what counts.
        Work += static_cast<size_t>(Reader.CurCharProps().SizeDouble() & 1);
    };
    Reader.OnNewUnicodeText = [&](TCustomRDMSWordReader*, const QString& Text, TRDRTFPosition) {
        Work += static_cast<size_t>(Text.size());
        Work += Reader.GetCurrentWidowOrphanControl() ? 1 : 0;
    };
    Reader.OnStyleSheet = [&](TCustomRDMSWordReader*) {
        TRDRTFStyleSheet& Sheet = Reader.StyleSheet();
        for (int I = 0; I < Sheet.Count(); ++I) {
            // Following the based-on chain must end.
            int64_t Index = I;
            // A chain of more than Count steps must come back to an index it has seen. For
            // example, with three styles where 0 is based on 1 and 1 on 0, Steps reaches 4 and the
            // target traps.
            for (int Steps = 0; Index >= 0; ++Steps) {
                if (Steps > Sheet.Count())
                    __builtin_trap();
                Index = Sheet[Index].FBasedOnIndex;
            }
        }
    };
    Reader.OnTable = [&](TCustomRDMSWordReader*, TRDRTFTableEventKind, bool, bool& Processed) {
        // Claims a table event only when Work is even, so runs take both the handled and the
        // unhandled road.
        Processed = (Work & 1) == 0;
        ++Work;
    };
    Reader.OnNote = [&](TCustomRDMSWordReader*, TRDRTFNoteEventType, TRDRTFPosition) { ++Work; };
    Reader.OnHeaderFooter = [&](TCustomRDMSWordReader*, TRDRTFHeaderFooterType, bool, bool&) { ++Work; };
    Reader.OnBookmarkStart = [&](TCustomRDMSWordReader*, const QString& Name) {
        Work += static_cast<size_t>(Name.size());
    };
    Reader.OnField = [&](TCustomRDMSWordReader*, const QString& Code, const QString&, TRDRTFPosition&,
                         bool First, TRDRTFFieldResultMode& Mode) {
        Work += static_cast<size_t>(Code.size());
        if (First)
            Mode = static_cast<TRDRTFFieldResultMode>(Code.size() % 3);
    };
    Reader.OnUpdateMarker = [&](TCustomRDMSWordReader*, TRDUpdateMarkerParts) {
        TRDRTFParaProperties& Para = Reader.CurParaProps();
        // The marker's font is asked for only after the reader calls the marker valid.
        if (Para.HasMarker() && Reader.IsMarkerValid(Para.MarkerProps()))
            Work += static_cast<size_t>(Reader.GetMarkerFontName(Para.MarkerProps()).size());
    };
    Reader.OnNewPicture = [&](TCustomRDMSWordReader*, TRDRTFPicture* Picture, std::unique_ptr<TRDGraphic>&,
                              TRDRTFPosition, const QString&, bool& Inserted) {
        Work += Picture ? static_cast<size_t>(Picture->FData.size()) : 0;
        // Every picture is reported as inserted, so the reader takes the road where the sink kept
        // it.
        Inserted = true;
    };
    Reader.OnNewObject = [&](TCustomRDMSWordReader*, TRDRTFObject* Object, TRDRTFPosition, bool&) {
        Work += static_cast<size_t>(Object->FData.size());
    };
    Reader.OnAttachmentPosition = [&](TCustomRDMSWordReader*, QString& Text) { Text = QStringLiteral("@"); };
    Reader.OnRequiredPageBreak = [&](TCustomRDMSWordReader*) { ++Work; };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    QByteArray Bytes(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::ReadOnly);
    size_t Work = 0;
    TRDRTFReader Reader;
    // Vary the settings with the input, so that every road is taken.
    if (Size > 0) {
        // The first byte picks the settings. 0x2D turns tabs and hidden-text skipping on, final
        // paragraphs off, gives highlight mode (45>>3)%3 = 2, and sets HTML from bit 5. Bit 5 also
        // feeds the highlight mode.
        Reader.TabAsSeparateChar = (Data[0] & 1) != 0;
        Reader.ProcessFinalPar = (Data[0] & 2) != 0;
        Reader.SkipHiddenText = (Data[0] & 4) != 0;
        Reader.ConvertHighlight = static_cast<TRDRTFHighlightConvert>((Data[0] >> 3) % 3);
        Reader.EncapsulationType = (Data[0] & 32) != 0 ? rtf_enc_HTML : rtf_enc_None;
    }
    // The handlers must be set before the first read.
    Listen(Reader, Work);
    Reader.ReadFromStream(&Buffer);
    // A second read with the same reader must not be disturbed by the first.
    Buffer.seek(0);
    Reader.ReadFromStream(&Buffer);
    // The return depends on Work, so its sum is used.
    return Work == static_cast<size_t>(-1) ? 1 : 0;
}
