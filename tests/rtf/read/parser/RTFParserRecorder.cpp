/*
 * Turns a reader's callbacks into a readable event log and a plain-text copy for the parser tests.
 * The recorder's constructor installs a handler for each event it records, and each handler builds
 * one line such as text "abc" para and passes it to Add. Add drops any line whose first word is in
 * Quiet. Text handlers also append a break mark and, unless the run is hidden, the decoded text.
 * RTFRead wires a fresh reader and recorder, lets the caller adjust both, reads the bytes, and
 * returns the error code, the lines joined with " | " and the plain text.
 */
#include "RTFParserRecorder.h"

#include "platform/richdoc/model/RDCodePages.h"

#include <QBuffer>
#include <algorithm>
#include <cstdio>

std::string RTFPositionName(TRDRTFPosition Position)
{
    switch (Position) {
        case rtf_ts_ContinuePara:
            return "cont";
        case rtf_ts_NewLine:
            return "line";
        case rtf_ts_NewPara:
            return "para";
    }
    return "?";
}

// Printable ASCII passes through unchanged. Every other byte becomes \xNN, and so does the
// backslash itself so it cannot be mistaken for an escape; for example, byte 0xB7 gives \xB7.
std::string RTFEscapeBytes(const QByteArray& Bytes)
{
    std::string Result;
    for (char C : Bytes) {
        const auto B = static_cast<unsigned char>(C);
        if (B >= 32 && B < 127 && B != '\\') {
            Result += C;
        } else {
            char Buf[8];
            std::snprintf(Buf, sizeof Buf, "\\x%02X", B);
            Result += Buf;
        }
    }
    return Result;
}

std::string RTFEscapeUnicode(const QString& Text)
{
    std::string Result;
    for (QChar C : Text) {
        const char16_t U = C.unicode();
        if (U >= 32 && U < 127 && U != '\\') {
            Result += static_cast<char>(U);
        } else {
            char Buf[10];
            std::snprintf(Buf, sizeof Buf, "\\u%04X", unsigned(U));
            Result += Buf;
        }
    }
    return Result;
}

namespace {

const char* TableKindName(TRDRTFTableEventKind Kind)
{
    switch (Kind) {
        case rdf_tbl_TableStart:
            return "start";
        case rdf_tbl_TableEnd:
            return "end";
        case rdf_tbl_TableForcedEnd:
            return "forcedend";
        case rdf_tbl_TableLastRowEnd:
            return "lastrowend";
        case rdf_tbl_RowEnd:
            return "rowend";
        case rdf_tbl_CellEnd:
            return "cellend";
    }
    return "?";
}

const char* NoteName(TRDRTFNoteEventType What)
{
    switch (What) {
        case rtf_ne_Character:
            return "char";
        case rtf_ne_Start:
            return "start";
        case rtf_ne_EndNote:
            return "endnote";
        case rtf_ne_End:
            return "end";
    }
    return "?";
}

// The mark goes before the run's text, so a new paragraph starts on a new line of the plain text
// and a continuation adds nothing.
QString PositionMark(TRDRTFPosition Position)
{
    switch (Position) {
        case rtf_ts_NewPara:
            return QStringLiteral("\n");
        case rtf_ts_NewLine:
            return QStringLiteral("\v");
        default:
            return QString();
    }
}

} // namespace

TRTFRecorder::TRTFRecorder(TRDRTFReader& Reader, bool WithUnicode) : FReader(Reader)
{
    Reader.OnNewText = [this](TCustomRDMSWordReader*, const TRDAnsiString& Text, TRDRTFPosition Position) {
        Add("text \"" + RTFEscapeBytes(Text) + "\" " + RTFPositionName(Position));
        FText += PositionMark(Position);
        // Hidden runs are still logged and still add their mark, but their text stays out of the
        // plain text.
        if (!FReader.CurCharProps().FHidden)
            FText += FReader.AnsiToUnicode(Text, FReader.GetCurrentCodePage());
    };
    // Without WithUnicode, the reader's own Unicode handler is left in place.
    if (WithUnicode)
        Reader.OnNewUnicodeText = [this](TCustomRDMSWordReader*, const QString& Text,
                                         TRDRTFPosition Position) {
            Add("utext \"" + RTFEscapeUnicode(Text) + "\" " + RTFPositionName(Position));
            FText += PositionMark(Position);
            if (!FReader.CurCharProps().FHidden)
                FText += Text;
        };
    Reader.OnStyleSheet = [this](TCustomRDMSWordReader*) { Add("stylesheet"); };
    Reader.OnRequiredPageBreak = [this](TCustomRDMSWordReader*) { Add("pagebreak"); };
    Reader.OnEndParsing = [this](TCustomRDMSWordReader*) { Add("endparsing"); };
    Reader.OnBookmarkStart = [this](TCustomRDMSWordReader*, const QString& Name) {
        Add("bookmark \"" + RTFEscapeUnicode(Name) + "\"");
    };
    Reader.OnNote = [this](TCustomRDMSWordReader*, TRDRTFNoteEventType What, TRDRTFPosition Position) {
        Add(std::string("note ") + NoteName(What) + " " + RTFPositionName(Position));
    };
    Reader.OnHeaderFooter = [this](TCustomRDMSWordReader*, TRDRTFHeaderFooterType HFType, bool Starting,
                                   bool&) {
        Add("hf " + std::to_string(int(HFType)) + (Starting ? " start" : " end"));
    };
    Reader.OnTable = [this](TCustomRDMSWordReader*, TRDRTFTableEventKind Kind, bool Root, bool&) {
        Add(std::string("table ") + TableKindName(Kind) + (Root ? " root" : ""));
    };
    Reader.OnField = [this](TCustomRDMSWordReader*, const QString& Code, const QString& Result,
                            TRDRTFPosition&, bool First, TRDRTFFieldResultMode&) {
        Add("field \"" + RTFEscapeUnicode(Code) + "\" \"" + RTFEscapeUnicode(Result) + "\"" +
            (First ? " first" : ""));
    };
    Reader.OnProgress = [this](TCustomRDMSWordReader*, TRDRTFProgressStage Stage, uint8_t Percent) {
        const char* Names[] = {"starting", "running", "ending"};
        Add(std::string("progress ") + Names[Stage] + " " + std::to_string(Percent));
    };
}

// The event name is the part before the first space, or the whole line when there is none, as for
// "stylesheet". Quiet lines are never stored.
void TRTFRecorder::Add(const std::string& Line)
{
    const std::string Name = Line.substr(0, Line.find(' '));
    if (std::find(Quiet.begin(), Quiet.end(), Name) == Quiet.end())
        Lines.push_back(Line);
}

// Lines are separated by " | "; with no lines the result is empty.
std::string TRTFRecorder::Joined() const
{
    std::string Result;
    for (const std::string& Line : Lines) {
        if (!Result.empty())
            Result += " | ";
        Result += Line;
    }
    return Result;
}

// Quiet is set before Setup runs, so Setup can replace it. Rtf is copied because QBuffer reads
// from a non-const byte array.
TRTFReadResult RTFRead(const QByteArray& Rtf, bool WithUnicode,
                       const std::function<void(TRDRTFReader&, TRTFRecorder&)>& Setup)
{
    TRDRTFReader Reader;
    TRTFRecorder Recorder(Reader, WithUnicode);
    Recorder.Quiet = {"endparsing", "progress"};
    if (Setup)
        Setup(Reader, Recorder);
    QByteArray Data = Rtf;
    QBuffer Buffer(&Data);
    Buffer.open(QIODevice::ReadOnly);
    Reader.ReadFromStream(&Buffer);
    return {Reader.ErrorCode(), Recorder.Joined(), Recorder.PlainText()};
}
