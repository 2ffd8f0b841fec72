// Characters: text runs of the body, names and texts of the other
// destinations, code pages and the fonts behind them, and the table nesting
// and marker updates that text triggers.
#include "rtf/read/parser/RDRTFReader.h"

#include "platform/richdoc/model/RDCodePages.h"

#include <algorithm>

namespace {

// Bytes 128..255 of the PC-437 code page and of Mac Roman as their
// Windows-1252 equals ("?" where there is none).
constexpr uint8_t KOem437ToAnsi[128] = {
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0xEC, 0xC4, 0xC5,
    0xC9, 0xE6, 0xC6, 0xF4, 0xF6, 0xF2, 0xFB, 0xF9, 0xFF, 0xD6, 0xDC, 0xA2, 0xA3, 0xA5, 0x3F, 0x83,
    0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1, 0xAA, 0xBA, 0xBF, 0x3F, 0xAC, 0xBD, 0xBC, 0xA1, 0xAB, 0xBB,
    0x3F, 0x3F, 0x3F, 0x7C, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x7C, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B,
    0x2B, 0x2B, 0x2B, 0x2B, 0x2D, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2D, 0x2B, 0x2B,
    0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
    0x3F, 0xDF, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
    0x3F, 0xB1, 0x3F, 0x3F, 0x3F, 0x3F, 0xF7, 0x3F, 0xB0, 0xB7, 0xB7, 0x3F, 0x6E, 0xB2, 0x3F, 0xA0,
};
constexpr uint8_t KMacToAnsi[128] = {
    0xC4, 0xC5, 0xC7, 0xC9, 0xD1, 0xD6, 0xDC, 0xE1, 0xE0, 0xE2, 0xE4, 0xE3, 0xE5, 0xE7, 0xE9, 0xE8,
    0xEA, 0xEB, 0xED, 0xEC, 0xEE, 0xEF, 0xF1, 0xF3, 0xF2, 0xF4, 0xF6, 0xF5, 0xFA, 0xF9, 0xFB, 0xFC,
    0x86, 0xB0, 0xA2, 0xA3, 0xA7, 0x95, 0xB6, 0xDF, 0xAE, 0xA9, 0x99, 0xB4, 0xA8, 0x3F, 0xC6, 0xD8,
    0x3F, 0xB1, 0x3F, 0x3F, 0xA5, 0xB5, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0xAA, 0xBA, 0x3F, 0xE6, 0xF8,
    0xBF, 0xA1, 0xAC, 0x3F, 0x83, 0x3F, 0x3F, 0xAB, 0xBB, 0x85, 0xA0, 0xC0, 0xC3, 0xD5, 0x8C, 0x9C,
    0x96, 0x97, 0x93, 0x94, 0x91, 0x92, 0xF7, 0x3F, 0xFF, 0x9F, 0x2F, 0x80, 0x8B, 0x9B, 0x3F, 0x3F,
    0x87, 0xB7, 0x82, 0x84, 0x89, 0xC2, 0xCA, 0xC1, 0xCB, 0xC8, 0xCD, 0xCE, 0xCF, 0xCC, 0xD3, 0xD4,
    0x3F, 0xD2, 0xDA, 0xDB, 0xD9, 0x49, 0x88, 0x98, 0xAF, 0x3F, 0xB7, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
};

constexpr TRDFontCharset KOemCharset = 254;
constexpr TRDFontCharset KMacCharset = 77;
constexpr TRDCodePage KWindowsLatin1 = 1252;
// Caps the table depth that UpdateNestingLevel and ForceEndTables accept from a paragraph's
// FNestingLevel, so a paragraph asking for 1000 levels from level 0 yields 64 TableStart events.
constexpr int32_t KMaxTableNesting = 64;

// Rewrites Text in place, and only its bytes 128..255, each replaced by Table[Byte - 128]; bytes
// below 128 are left as they are, so a byte 0x80 becomes Table[0].
void TranslateHighBytes(TRDAnsiString& Text, const uint8_t (&Table)[128])
{
    for (char& Ch : Text) {
        const uint8_t Byte = static_cast<uint8_t>(Ch);
        if (Byte >= 128)
            Ch = static_cast<char>(Table[Byte - 128]);
    }
}

} // namespace

// ---- characters by destination ---------------------------------------------------------

TRDRTFErrorCode TRDRTFReader::ParseChar(uint8_t Ch)
{
    // Sends one byte to where the current destination S.rds keeps it: body bytes go to PutChar,
    // names and document properties collect in FTmpString until a Unicode character or the caller
    // decodes them, instruction bytes collect in FPendingAnsi, and picture, object, shape and list
    // bytes go to their own handlers.
    TRDRTFReaderState& S = *FRTFState;
    TRDRTFErrorCode Code = rtf_ec_OK;
    switch (S.rds) {
        case rdsNorm:
            // With a marker handler, a body line end is wrapped in marker updates, so the
            // paragraph's marker takes the character formatting in force both before and after the
            // break.
            if ((Ch == 10 || Ch == 13) && OnUpdateMarker) {
                RaiseUpdateMarker();
                Code = PutChar(Ch, true, true);
                RaiseUpdateMarker();
            } else {
                Code = PutChar(Ch, true, true);
            }
            break;
        case rdsHTMLTag:
            Code = PutChar(Ch, true, true);
            break;
        case rdsFontTable:
            // Font name bytes are kept only once a font entry exists, and the ';' that ends the
            // entry is not part of the name.
            if (Ch != ';' && FFontTable.Count() > 0)
                FTmpString.append(static_cast<char>(Ch));
            break;
        case rdsColorTable:
            // Each ';' closes one color entry, so every semicolon in the table adds exactly one
            // entry.
            if (Ch == ';')
                FColorTable.Add();
            break;
        case rdsStyleSheetEntry:
            if (Ch != ';')
                FTmpString.append(static_cast<char>(Ch));
            break;
        case rdsBmkStart:
        case rdsAuthor:
        case rdsTitle:
        case rdsDocComm:
            FTmpString.append(static_cast<char>(Ch));
            break;
        case rdsFldInst:
            // Instruction bytes stay undecoded here so that FlushPendingAnsi can convert the two
            // bytes of a double-byte character together.
            FPendingAnsi.append(static_cast<char>(Ch));
            RememberFieldTextCharProps();
            break;
        case rdsFldTextFromResult:
            FTmpString.append(static_cast<char>(Ch));
            RememberFieldTextCharProps();
            break;
        case rdsPict:
            Code = ParsePictureChar(Ch);
            break;
        case rdsObjData:
            Code = ParseObjectDataChar(Ch);
            break;
        case rdsShpPropName:
        case rdsShpPropValue:
            ShapeChar(Ch);
            break;
        default:
            if (IsListRds(S.rds))
                ListChar(Ch);
            break;
    }
    // In binary mode cbBin counts the bytes still to come; after the last one (for a count of 3,
    // the third byte) reading goes back to normal.
    if (S.ris == risBin && --cbBin <= 0)
        S.ris = risNorm;
    return Code;
}

// Takes one UTF-16 unit; in each destination other than the body, the 8-bit bytes collected so far
// are decoded first and Ch is appended after them, so mixed byte and Unicode text keeps its order.
TRDRTFErrorCode TRDRTFReader::ParseUnicodeChar(char16_t Ch)
{
    TRDRTFReaderState& S = *FRTFState;
    // Suppressed HTML output drops the unit in every destination, not only in body text.
    if (HTMLOutputOff())
        return rtf_ec_OK;
    switch (S.rds) {
        case rdsNorm:
        case rdsHTMLTag:
            UpdateNestingLevel(true);
            if (HiddenTextDropped() || !OnNewUnicodeText)
                return rtf_ec_OK;
            // A pending byte run is delivered first, so a run never holds byte text and Unicode
            // text together and the two arrive in their source order.
            if (!Text.isEmpty())
                FlushContinue();
            // A zero unit adds nothing, but the byte run before it has still been flushed.
            if (Ch != 0) {
                // FTextGroup keeps the group depth at which the run began.
                if (TextW.isEmpty())
                    FTextGroup = cGroup;
                TextW.append(QChar(Ch));
                // The index passed is the position of the unit just appended.
                if (RecordSourcePieces)
                    AddCharPiece(static_cast<int>(TextW.size()) - 1);
            }
            return rtf_ec_OK;
        case rdsFontTable:
            if (Ch != ';' && FFontTable.Count() > 0) {
                TRDRTFFont& Font = FFontTable.Last();
                // The name is decoded in the charset of the font being defined, not of the font
                // the current text uses.
                Font.Name += DecodeInCharset(FTmpString, Font.Charset) + QChar(Ch);
                FTmpString.clear();
            }
            return rtf_ec_OK;
        case rdsStyleSheetEntry:
            // FTmpString is cleared even when there is no entry, so stray bytes never reach the
            // next name.
            if (FStyleSheet->Count() > 0)
                FStyleSheet->Last().FName += TakeTmpString(S.CharProps()) + QChar(Ch);
            FTmpString.clear();
            return rtf_ec_OK;
        case rdsBmkStart:
            S.FBmkStartName += AnsiToUnicode(FTmpString, FCodePage) + QChar(Ch);
            FTmpString.clear();
            return rtf_ec_OK;
        case rdsAuthor:
        case rdsTitle:
        case rdsDocComm: {
            QString& Target = S.rds == rdsAuthor  ? FDocProps.FAuthor
                              : S.rds == rdsTitle ? FDocProps.FTitle
                                                  : FDocProps.FComments;
            Target += AnsiToUnicode(FTmpString, FCodePage) + QChar(Ch);
            FTmpString.clear();
            return rtf_ec_OK;
        }
        case rdsFldInst:
            // Bytes that came before this unit must enter the field code first, or the field code
            // would be out of order.
            FlushPendingAnsi();
            S.FFieldCode += QChar(Ch);
            RememberFieldTextCharProps();
            return rtf_ec_OK;
        case rdsFldTextFromResult:
            FFieldResultText += AnsiToUnicode(FTmpString, FCodePage) + QChar(Ch);
            FTmpString.clear();
            RememberFieldTextCharProps();
            return rtf_ec_OK;
        default:
            if (IsListRds(S.rds))
                ListUnicodeChar(Ch);
            return rtf_ec_OK;
    }
}

// Snapshots the character properties at the first character of a field's instruction or result
// text; while a snapshot is set, later calls leave it unchanged.
void TRDRTFReader::RememberFieldTextCharProps()
{
    TRDRTFReaderState& S = *FRTFState;
    if (!S.FFieldTextCharProps)
        S.FFieldTextCharProps = std::make_unique<TRDRTFCharProperties>(S.CharProps());
}

// The 8-bit text of a field instruction goes into the field code in runs, so
// that the two bytes of a double-byte character are converted together.
void TRDRTFReader::FlushPendingAnsi()
{
    if (FPendingAnsi.isEmpty())
        return;
    TRDAnsiString Bytes;
    // The swap empties FPendingAnsi and hands its bytes to the local string in one step.
    Bytes.swap(FPendingAnsi);
    // High bytes of an OEM or Mac field charset are mapped through the tables above before
    // FFieldCodePage decodes them.
    if (FFieldCharset == KOemCharset)
        TranslateHighBytes(Bytes, KOem437ToAnsi);
    else if (FFieldCharset == KMacCharset)
        TranslateHighBytes(Bytes, KMacToAnsi);
    FRTFState->FFieldCode += AnsiToUnicode(Bytes, FFieldCodePage);
}

// ---- body text ------------------------------------------------------------------------

bool TRDRTFReader::HiddenTextDropped() const
{
    // True only when the reader is set to skip hidden text and the current characters are hidden.
    return SkipHiddenText && FRTFState->CharProps().FHidden;
}

bool TRDRTFReader::HTMLOutputOff() const
{
    return FHTMLDeEncapsulation && FRTFState->FNoHTMLOutput;
}

TRDRTFErrorCode TRDRTFReader::PutChar(uint8_t Ch, bool AllowClose, bool UpdateNesting)
{
    // Table events come before the text they belong to, so nesting is brought up to date even for
    // text that is then dropped.
    if (UpdateNesting)
        UpdateNestingLevel(AllowClose);
    if (HiddenTextDropped() || HTMLOutputOff())
        return rtf_ec_OK;
    // A separate tab is flushed both before and after, so it reaches the handler as a run of
    // exactly one character.
    if (Ch == 9 && TabAsSeparateChar) {
        const TRDRTFErrorCode Code = FlushContinue();
        if (Code != rtf_ec_OK)
            return Code;
        FTextGroup = cGroup;
        Text.append('\t');
        if (RecordSourcePieces)
            AddCharPiece(static_cast<int>(Text.size()) - 1);
        return FlushContinue();
    }
    if (Ch == 0 || Ch == 10 || Ch == 13) {
        // 10 becomes NewPara, 13 becomes NewLine, and 0 only flushes; Position takes the new value
        // only when the flush succeeds, so a failing handler leaves the old position.
        TRDRTFPosition Pending = Ch == 10 ? rtf_ts_NewPara : Ch == 13 ? rtf_ts_NewLine : rtf_ts_ContinuePara;
        const TRDRTFErrorCode Code = FlushText(Pending);
        if (Code == rtf_ec_OK)
            Position = Pending;
        return Code;
    }
    // A pending Unicode run goes out first so this byte follows it in order; the flush result is
    // not checked here.
    if (!TextW.isEmpty())
        FlushContinue();
    if (Text.isEmpty())
        FTextGroup = cGroup;
    Text.append(static_cast<char>(Ch));
    if (RecordSourcePieces)
        AddCharPiece(static_cast<int>(Text.size()) - 1);
    return rtf_ec_OK;
}

// The same as PutChar for each byte of a run of plain bytes (no 0, line end or
// separate tab among them): the nesting is brought up to date once.
void TRDRTFReader::PutPlainText(const char* Data, int Count, TRDCodePage DoubleByte)
{
    UpdateNestingLevel(true);
    if (HiddenTextDropped() || HTMLOutputOff())
        return;
    if (!TextW.isEmpty())
        FlushContinue();
    if (RecordSourcePieces) {
        // Src is the absolute input offset of Data: the buffer's base offset plus Data's distance
        // into the current buffer.
        const qint64 Src = FBufferBase + (Data - FInputData);
        const int At = static_cast<int>(Text.size());
        // In a single-byte code page the whole run is one raw piece.
        if (DoubleByte == 0) {
            AddRunPiece(At, Count, Src, Src + Count, true);
        } else {
            // A character of two bytes stands whole: cut apart, its second byte would be read
            // as a character of its own (or a brace as the second byte).
            for (int I = 0; I < Count;) {
                const bool Lead = RDIsLeadByte(DoubleByte, static_cast<uint8_t>(Data[I]));
                // A lead byte at the very end of the run gets length 1 through min(2, Count - I);
                // for the three bytes lead, trail, plain this gives a non-raw piece [0,2) and a
                // raw piece [2,3).
                const int Length = Lead ? std::min(2, Count - I) : 1;
                AddRunPiece(At + I, Length, Src + I, Src + I + Length, !Lead);
                I += Length;
            }
        }
    }
    if (Text.isEmpty())
        FTextGroup = cGroup;
    Text.append(Data, Count);
}

// Records that Text[Start, Start+Count) came from source bytes [SrcStart, SrcEnd), merging with
// the previous piece where allowed; a negative SrcStart means the text has no source.
void TRDRTFReader::AddRunPiece(int Start, int Count, qint64 SrcStart, qint64 SrcEnd, bool Raw)
{
    // Sourceless pieces always end at -1 too, so two of them compare equal and can join.
    if (SrcStart < 0)
        SrcEnd = -1;
    // FUnwrappableAt is used up once matched; its first character loses its source. For example, a
    // raw piece Start 5, Count 4, source 100 with FUnwrappableAt 100 becomes (5,1,no source) and
    // (6,3,101..104).
    if (SrcStart >= 0 && SrcStart == FUnwrappableAt) {
        FUnwrappableAt = -1;
        if (!Raw || Count == 1) {
            AddRunPiece(Start, Count, -1, -1, false);
            return;
        }
        AddRunPiece(Start, 1, -1, -1, false);
        ++Start;
        --Count;
        ++SrcStart;
    }
    if (!FRunPieces.empty()) {
        TRDRTFRunPiece& Last = FRunPieces.back();
        // Plain bytes that go on where the last ones ended, the characters one escape makes, and
        // characters without a source join the piece before them.
        const bool Joins =
            Last.Start + Last.Count == Start && Last.Raw == Raw &&
            (Raw ? Last.SrcEnd == SrcStart : Last.SrcStart == SrcStart && Last.SrcEnd == SrcEnd);
        if (Joins) {
            Last.Count += Count;
            Last.SrcEnd = SrcEnd;
            return;
        }
    }
    // A piece is stored as raw only when it has a source, so a sourceless piece is never raw.
    FRunPieces.push_back(TRDRTFRunPiece{Start, Count, SrcStart, SrcEnd, Raw && SrcStart >= 0});
}

// Records the single character just appended at Start with the source set by SetCharSource, then
// clears that source; with FCharSrcJoins, a character whose source starts where the previous piece
// ends joins it as one non-raw piece.
void TRDRTFReader::AddCharPiece(int Start)
{
    if (FCharSrcJoins && !FRunPieces.empty() && FCharSrcStart >= 0) {
        TRDRTFRunPiece& Last = FRunPieces.back();
        if (Last.Start + Last.Count == Start && Last.SrcStart >= 0 && Last.SrcEnd == FCharSrcStart) {
            // The first half alone, out of a run of plain bytes, joins the second.
            if (Last.Raw && Last.Count > 1) {
                // For example, raw piece Start 0, Count 3, source 10..13 and a new character at 3
                // with source 13..15: the piece shrinks to Count 2, source 10..12, and a piece
                // (2,1,12..13) is split off, which then grows to Count 2 with source end 15.
                --Last.Count;
                --Last.SrcEnd;
                FRunPieces.push_back(TRDRTFRunPiece{Start - 1, 1, Last.SrcEnd, Last.SrcEnd + 1, false});
            }
            TRDRTFRunPiece& First = FRunPieces.back();
            First.Count += 1;
            First.SrcEnd = FCharSrcEnd;
            First.Raw = false;
            FCharSrcJoins = false;
            SetCharSource(-1, -1, false);
            return;
        }
    }
    FCharSrcJoins = false;
    AddRunPiece(Start, 1, FCharSrcStart, FCharSrcEnd, FCharSrcRaw);
    SetCharSource(-1, -1, false);
}

// Removes the source from the piece FFallbackPiece points at, if it still exists, and forgets the
// index in every case.
void TRDRTFReader::DropFallbackPieceSource()
{
    if (FFallbackPiece >= 0 && FFallbackPiece < static_cast<int>(FRunPieces.size())) {
        TRDRTFRunPiece& Piece = FRunPieces[static_cast<size_t>(FFallbackPiece)];
        Piece.SrcStart = Piece.SrcEnd = -1;
    }
    FFallbackPiece = -1;
}

// Stretches the source end of the fallback piece over later bytes; an index outside the pieces is
// ignored.
void TRDRTFReader::ExtendFallbackPiece(qint64 SrcEnd)
{
    if (FFallbackPiece >= 0 && FFallbackPiece < static_cast<int>(FRunPieces.size()))
        FRunPieces[static_cast<size_t>(FFallbackPiece)].SrcEnd = SrcEnd;
}

TRDRTFErrorCode TRDRTFReader::FlushText(TRDRTFPosition& PendingPosition)
{
    // Pending Unicode text first brings the nesting up to date, closing tables if needed, before
    // it is delivered.
    if (!TextW.isEmpty())
        UpdateNestingLevel(true);
    return RaiseNewText(PendingPosition);
}

// Delivers the pending run as a continuation of the paragraph, as before a
// change of character formatting.
TRDRTFErrorCode TRDRTFReader::FlushContinue()
{
    TRDRTFPosition Pending = rtf_ts_ContinuePara;
    const TRDRTFErrorCode Code = FlushText(Pending);
    if (Code == rtf_ec_OK)
        Position = Pending;
    return Code;
}

void TRDRTFReader::TranslateOemOrMacRun()
{
    const int64_t FontIndex = FontIndexOf(FRTFState->CharProps());
    if (FontIndex < 0)
        return;
    const TRDFontCharset Charset = FFontTable[FontIndex].Charset;
    if (Charset == KOemCharset)
        TranslateHighBytes(Text, KOem437ToAnsi);
    else if (Charset == KMacCharset)
        TranslateHighBytes(Text, KMacToAnsi);
}

// Delivers the pending run through the text handlers, then clears Text, TextW and the run pieces;
// empty runs are skipped unless ForceEvenEmptyNewLine is set.
TRDRTFErrorCode TRDRTFReader::RaiseNewText(TRDRTFPosition& PendingPosition)
{
    if (!ForceEvenEmptyNewLine && Text.isEmpty() && TextW.isEmpty()) {
        if (Position == rtf_ts_ContinuePara)
            return rtf_ec_OK;
        // With nothing to deliver, a pending ContinuePara takes the current position back; for
        // Position NewPara this keeps NewPara, so the next text still starts a paragraph.
        if (PendingPosition == rtf_ts_ContinuePara) {
            PendingPosition = Position;
            return rtf_ec_OK;
        }
    }
    // Paragraph properties are finalized before any handler sees the text.
    FRTFState->ParaProps().Finalize();
    // A \u character whose fallback goes on after the run has no source that stands alone.
    if (SkipNext > 0)
        DropFallbackPieceSource();
    FFallbackPiece = -1;
    try {
        if (OnNewUnicodeText && !TextW.isEmpty()) {
            OnNewUnicodeText(this, TextW, Position);
        } else if (OnNewText) {
            TranslateOemOrMacRun();
            // An empty byte run is still reported when it carries a paragraph or line break.
            if (!Text.isEmpty() || Position != rtf_ts_ContinuePara)
                OnNewText(this, Text, Position);
        }
    } catch (...) {
        Text.clear();
        TextW.clear();
        FRunPieces.clear();
        return rtf_ec_Aborted;
    }
    Text.clear();
    TextW.clear();
    FRunPieces.clear();
    // Any delivered run ends the after-row state that DoTableEvent set.
    AfterTableRow = false;
    return rtf_ec_OK;
}

// ---- code pages -------------------------------------------------------------------------

int64_t TRDRTFReader::FontIndexOf(const TRDRTFCharProperties& CharProps) const
{
    // The own font index is used, else the one the default font number finds; -1 or an index past
    // the table's end gives -1.
    int64_t Index = CharProps.FFontIndex;
    if (Index < 0)
        Index = FFontTable.FindFontIndex(FRTFState->DefFontNumber, FRTFState->DefFontNumber);
    return Index < FFontTable.Count() ? Index : -1;
}

// Picks the code page in order: no font gives the document code page, the default charset gives
// DefaultCharsetCodePage, OEM and Mac give Windows-1252, and any other charset maps through
// RDCharsetToCodePage.
TRDCodePage TRDRTFReader::GetCurrentCodePage() const
{
    const int64_t FontIndex = FontIndexOf(FRTFState->CharProps());
    if (FontIndex < 0)
        return FCodePage;
    const TRDFontCharset Charset = FFontTable[FontIndex].Charset;
    if (Charset == DEFAULT_CHARSET)
        return DefaultCharsetCodePage();
    // Runs in PC-437 and Mac fonts reach OnNewText already translated into
    // Windows-1252; decoding them as their own code page again would garble
    // every accented letter.
    if (Charset == KOemCharset || Charset == KMacCharset)
        return KWindowsLatin1;
    return RDCharsetToCodePage(Charset);
}

// A font that names no charset (or the default one) is in the code page the document names,
// unless the reader was given one for it.
TRDCodePage TRDRTFReader::DefaultCharsetCodePage() const
{
    return DefCharsetCodePage != 0 ? DefCharsetCodePage : FCodePage;
}

QString TRDRTFReader::AnsiToUnicode(const TRDAnsiString& Text, TRDCodePage ACodePage) const
{
    // Empty input returns an empty string without calling the converter.
    if (Text.isEmpty())
        return QString();
    return RDAnsiToUnicode(ACodePage, Text);
}

TRDAnsiString TRDRTFReader::UnicodeToAnsi(const QString& Text) const
{
    return RDUnicodeToAnsi(FCodePage, Text);
}

// A name in the font table or style sheet is written in the code page of its
// own font, which need not be the document's.
QString TRDRTFReader::DecodeInCharset(const TRDAnsiString& Bytes, TRDFontCharset Charset) const
{
    if (Bytes.isEmpty())
        return QString();
    const TRDCodePage CodePage =
        Charset == DEFAULT_CHARSET ? DefaultCharsetCodePage() : RDCharsetToCodePage(Charset);
    return AnsiToUnicode(Bytes, CodePage);
}

QString TRDRTFReader::DecodeInFontOf(const TRDAnsiString& Bytes, const TRDRTFCharProperties& CharProps) const
{
    const int64_t FontIndex = FontIndexOf(CharProps);
    if (FontIndex < 0)
        return AnsiToUnicode(Bytes, FCodePage);
    return DecodeInCharset(Bytes, FFontTable[FontIndex].Charset);
}

// Decodes FTmpString in the font of CharProps and leaves it empty.
QString TRDRTFReader::TakeTmpString(const TRDRTFCharProperties& CharProps)
{
    const QString Result = DecodeInFontOf(FTmpString, CharProps);
    FTmpString.clear();
    return Result;
}

// ---- fonts and markers ----------------------------------------------------------------

void TRDRTFReader::GetFontFromCharProps(const TRDRTFCharProperties& ACharProps, QString& FontName,
                                        TRDFontCharset& Charset)
{
    // Text that names no font of the table (no \deff, or one that names no font)
    // gets an empty name here: the builder gives it the document's default font,
    // never the table's first entry, which may well be a symbol font.
    const int64_t I = FontIndexOf(ACharProps);
    const bool InTable = I >= 0;
    // A font name in the character properties wins; otherwise the table entry's name is used, and
    // a fixed name if both are empty.
    FontName = ACharProps.FontName();
    if (!InTable) {
        Charset = DEFAULT_CHARSET;
        return;
    }
    if (FontName.isEmpty())
        FontName = FFontTable[I].Name;
    if (FontName.isEmpty())
        FontName = QStringLiteral("Times New Roman");
    Charset = FFontTable[I].Charset;
}

QString TRDRTFReader::GetMarkerFontName(const TRDRTFCustomMarkerProperties& Marker)
{
    // A negative marker font index counts as font 0; an index at or past the table's end throws
    // ERichDocError.
    const int64_t I = std::max<int64_t>(Marker.FFontIndex, 0);
    if (I >= FFontTable.Count())
        throw ERichDocError(QStringLiteral("List index out of bounds (%1)").arg(I));
    return FFontTable[I].Name;
}

TRDFontCharset TRDRTFReader::GetMarkerCharset(const TRDRTFCustomMarkerProperties& Marker)
{
    const int64_t I = std::max<int64_t>(Marker.FFontIndex, 0);
    if (I >= FFontTable.Count())
        throw ERichDocError(QStringLiteral("List index out of bounds (%1)").arg(I));
    return FFontTable[I].Charset;
}

bool TRDRTFReader::IsMarkerValid(const TRDRTFMarkerProperties& Marker)
{
    // A marker counts as valid when its font index is below the table size and its level is
    // positive.
    return Marker.FFontIndex < FFontTable.Count() && Marker.FLevel > 0;
}

// ---- tables and markers ----------------------------------------------------------------

bool TRDRTFReader::DoTableEvent(TRDRTFTableEventKind Kind, bool ForRootTable)
{
    // The marker is updated before every table event; Processed starts true, so with no handler
    // each event counts as handled, and a handler that sets it false stops the closing loops.
    RaiseUpdateMarker();
    bool Processed = true;
    if (OnTable)
        OnTable(this, Kind, ForRootTable, Processed);
    // AfterTableRow is set after a table or row ends and cleared when the next run is delivered.
    AfterTableRow = Kind == rdf_tbl_TableEnd || Kind == rdf_tbl_TableForcedEnd || Kind == rdf_tbl_RowEnd;
    return Processed;
}

// Opens levels up to the paragraph's depth regardless of the handler's answer, but closes only
// when allowed, not suppressed by NoTableEv and the depth fell; going from 3 back to 1 sends two
// TableEnd events if both are processed.
void TRDRTFReader::UpdateNestingLevel(bool AllowClose)
{
    const TRDRTFParaProperties& Para = FRTFState->ParaProps();
    // Hostile input may ask for any depth; no real document nests tables this
    // deep, and each level costs an event.
    const int32_t Wanted = Para.FInTable ? std::clamp(Para.FNestingLevel, 0, KMaxTableNesting) : 0;
    const int32_t Before = CurrentNestingLevel;
    while (CurrentNestingLevel < Wanted) {
        DoTableEvent(rdf_tbl_TableStart, false);
        ++CurrentNestingLevel;
    }
    if (AllowClose && !Para.NoTableEv && Wanted < Before)
        while (CurrentNestingLevel > Wanted && DoTableEvent(rdf_tbl_TableEnd, false))
            --CurrentNestingLevel;
}

// Sends a forced end for each open level, stopping at the first refusal, then sets the level to
// what the paragraph asks, so the next UpdateNestingLevel does not reopen those levels.
void TRDRTFReader::ForceEndTables()
{
    for (int32_t I = CurrentNestingLevel; I > 0; --I)
        if (!DoTableEvent(rdf_tbl_TableForcedEnd, false))
            break;
    const TRDRTFParaProperties& Para = FRTFState->ParaProps();
    CurrentNestingLevel = Para.FInTable ? std::clamp(Para.FNestingLevel, 0, KMaxTableNesting) : 0;
}

// Sends a regular end for each open level, stopping at the first refusal, and then sets the level
// to 0 in every case.
void TRDRTFReader::EndTables()
{
    for (int32_t I = CurrentNestingLevel; I > 0; --I)
        if (!DoTableEvent(rdf_tbl_TableEnd, false))
            break;
    CurrentNestingLevel = 0;
}

// Does nothing without a handler; otherwise copies the current character formatting into the
// paragraph's marker and reports all eight marker parts as changed.
void TRDRTFReader::RaiseUpdateMarker()
{
    if (!OnUpdateMarker)
        return;
    TRDRTFParaProperties& Para = FRTFState->ParaProps();
    if (Para.HasMarker())
        Para.MarkerProps().UpdateFrom(FRTFState->CharProps());
    OnUpdateMarker(this,
                   TRDUpdateMarkerParts{rtf_ump_Indents, rtf_ump_FontName, rtf_ump_FontSize, rtf_ump_Color,
                                        rtf_ump_Bold, rtf_ump_Italic, rtf_ump_Underline, rtf_ump_StrikeOut});
}
