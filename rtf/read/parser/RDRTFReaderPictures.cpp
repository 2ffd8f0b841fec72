// Pictures: the \pict destination's words and data, and the delivery of the
// decoded picture to the owner when the group ends.
//
// A picture whose data arrived whole but cannot be decoded (its kind has no
// decoder here, like Windows and enhanced metafiles, or its file is damaged or
// too large) is still offered to the owner, without a graphic, so that it can
// keep the bytes. Every picture offered carries how its group stood in the
// text (the group's words as read, and the group beside a shape's picture), so
// that the text is written back with the picture as it came. A picture that
// cannot be kept (its data is damaged or cut short, or the owner does not take
// it) is left out and recorded as dropped content: the rest of the text is
// still read, and the document is not written back over its source.
#include "rtf/read/parser/RDRTFReader.h"

#include <array>
#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr int KBmpFileHeaderSize = TRDRTFPicture::KBmpFileHeaderSize;
constexpr int KBmpInfoHeaderMinSize = 12;

bool IsPictureBlank(uint8_t Ch)
{
    return Ch == ' ' || Ch == '\r' || Ch == '\n' || Ch == '\t';
}

// Each byte's value as a hexadecimal digit, -1 for other bytes.
constexpr std::array<int8_t, 256> KHexDigitValues = [] {
    std::array<int8_t, 256> Values{};
    for (int Ch = 0; Ch < 256; ++Ch)
        Values[size_t(Ch)] = int8_t(RDRTFHexDigitValue(uint8_t(Ch)));
    return Values;
}();

void PutLE32(QByteArray& Data, int At, uint32_t Value)
{
    for (int I = 0; I < 4; ++I)
        Data[At + I] = static_cast<char>((Value >> (8 * I)) & 0xFF);
}

uint32_t GetLE32(const QByteArray& Data, int At)
{
    uint32_t Value = 0;
    for (int I = 3; I >= 0; --I)
        Value = (Value << 8) | static_cast<uint8_t>(Data[At + I]);
    return Value;
}

uint16_t GetLE16(const QByteArray& Data, int At)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(Data[At]) | (static_cast<uint8_t>(Data[At + 1]) << 8));
}

// Where the pixels of a DIB start, counted from the start of the BMP file:
// after the file header, the information header, the colour masks and the
// palette.
uint32_t DibPixelOffset(const QByteArray& File)
{
    const int Info = KBmpFileHeaderSize;
    if (File.size() < Info + KBmpInfoHeaderMinSize)
        return 0;
    const uint32_t HeaderSize = GetLE32(File, Info);
    if (HeaderSize < KBmpInfoHeaderMinSize || HeaderSize > static_cast<uint32_t>(File.size()))
        return 0;
    uint32_t Offset = KBmpFileHeaderSize + HeaderSize;
    if (HeaderSize == KBmpInfoHeaderMinSize) {
        // OS/2 core header: 3-byte palette entries.
        const uint16_t Bits = GetLE16(File, Info + 10);
        return Bits <= 8 ? Offset + 3 * (1u << Bits) : Offset;
    }
    if (File.size() < Info + 40)
        return 0;
    const uint16_t Bits = GetLE16(File, Info + 14);
    const uint32_t Compression = GetLE32(File, Info + 16);
    uint32_t Colors = GetLE32(File, Info + 32);
    if (HeaderSize == 40 && (Compression == 3 || Compression == 6))
        Offset += Compression == 3 ? 12 : 16;
    if (Colors == 0 && Bits <= 8)
        Colors = 1u << Bits;
    if (Colors > 256)
        return 0;
    return Offset + 4 * Colors;
}

// The goal size counts only when both sides are given.
void TakeGoalSize(TRDRTFPicture& P)
{
    if (P.FPicWGoalTw != 0 && P.FPicHGoalTw != 0) {
        P.SuggestedWidthTw = P.FPicWGoalTw;
        P.SuggestedHeightTw = P.FPicHGoalTw;
    }
}

} // namespace

TRDRTFErrorCode TRDRTFReader::StartPicture()
{
    TRDRTFReaderState& S = *FRTFState;
    // A picture inside a picture is damage: the inner group is skipped and the
    // outer picture is not kept.
    if (FPicture || S.rds == rdsPict) {
        FPictureBroken = true;
        S.rds = rdsSkip;
        return rtf_ec_OK;
    }
    const bool ListPicture = S.rds == rdsListPicture;
    if (!OnNewPicture && !ListPicture) {
        NoteDroppedContent(rdrtfdcPicture);
        S.rds = rdsSkip;
        return rtf_ec_OK;
    }
    FPicture = std::make_unique<TRDRTFPicture>();
    FPicture->FShpPict = S.rds == rdsShpPict;
    FPicture->FListPicture = ListPicture;
    FPictureBroken = false;
    StartCapture(FPictureWords, KMaxPictureWordsSize);
    S.rds = rdsPict;
    PicHexStrt = true;
    PicHexVal = 0;
    return rtf_ec_OK;
}

TRDRTFErrorCode TRDRTFReader::ApplyPictureProp(TRTFIPROP Prop, int32_t Val)
{
    if (!FPicture)
        return rtf_ec_OK;
    TRDRTFPicture& P = *FPicture;
    switch (Prop) {
        case ipropPicW:
            P.FPicW = Val;
            break;
        case ipropPicH:
            P.FPicH = Val;
            break;
        case ipropPicWGoal:
            P.FPicWGoalTw = Val;
            break;
        case ipropPicHGoal:
            P.FPicHGoalTw = Val;
            break;
        case ipropPicScaleX:
            P.FPicScaleX = Val;
            break;
        case ipropPicScaleY:
            P.FPicScaleY = Val;
            break;
        case ipropWBMWidthBytes:
            P.FWBMWidthBytes = Val;
            break;
        case ipropWBMBitsPixel:
            P.FWBMBitsPixel = Val;
            break;
        case ipropWBMPlanes:
            P.FWBMPlanes = Val;
            break;
        case ipropPicBmp:
            P.FMetafileWithBitmap = true;
            break;
        case ipropMetafile:
            P.FType = rtf_pict_WMF;
            break;
        case ipropPictureType: {
            constexpr TRDRTFPictureType KTypes[] = {rtf_pict_EMF,     rtf_pict_PNG,        rtf_pict_JPEG,
                                                    rtf_pict_MacPict, rtf_pict_PmMetafile, rtf_pict_WMF,
                                                    rtf_pict_DIB,     rtf_pict_DDB};
            if (Val < 0 || Val >= static_cast<int32_t>(std::size(KTypes)))
                break;
            P.FType = KTypes[Val];
            // Room for the file header that makes the DIB data a BMP file.
            if (P.FType == rtf_pict_DIB && P.FData.isEmpty())
                P.FData.fill('\0', KBmpFileHeaderSize);
            break;
        }
        default:
            // \wmetafile and words of other kinds leave the picture as it is.
            break;
    }
    return rtf_ec_OK;
}

void TRDRTFReader::NotePictureFormatWord(TRTFIPROP Prop, std::string_view Keyword, int64_t Param,
                                         bool HasParam)
{
    if (!FPicture || (Prop != ipropPictureType && Prop != ipropMetafile))
        return;
    QByteArray& Word = FPicture->FFormatWord;
    Word = '\\' + QByteArray(Keyword.data(), static_cast<qsizetype>(Keyword.size()));
    if (HasParam)
        Word += QByteArray::number(static_cast<qlonglong>(Param));
}

// Data bytes of a picture: binary after \bin, else hexadecimal digits read
// straight from the input buffer.
TRDRTFErrorCode TRDRTFReader::ParsePictureChar(uint8_t Ch)
{
    if (!FPicture)
        return rtf_ec_OK;
    if (FRTFState->ris == risBin) {
        ReadPictureBin(Ch);
        return rtf_ec_OK;
    }
    ReadPictureHex(Ch);
    return rtf_ec_OK;
}

bool TRDRTFReader::AppendPictureData(const char* Data, qsizetype Count)
{
    QByteArray& Target = FPicture->FData;
    if (FPictureBroken || Target.size() + Count > KMaxPictureDataSize) {
        FPictureBroken = true;
        return false;
    }
    Target.append(Data, Count);
    return true;
}

// The first byte is counted by the caller's \bin countdown; the bytes after
// it that are already in the buffer are taken at once.
void TRDRTFReader::ReadPictureBin(uint8_t First)
{
    const char FirstByte = static_cast<char>(First);
    AppendPictureData(&FirstByte, 1);
    const int64_t Available = InputStringLength - InputStringIndex;
    const int64_t Take = std::min<int64_t>(cbBin - 1, Available);
    if (Take > 0) {
        AppendPictureData(FInputData + InputStringIndex, static_cast<qsizetype>(Take));
        InputStringIndex += static_cast<int>(Take);
        cbBin -= Take;
    }
    // The data is the picture's, not a word of its group.
    FPictureWords.From = ConsumedIndex();
}

void TRDRTFReader::ReadPictureHex(uint8_t First)
{
    // The digits are the picture's data, not words of its group. The first one was read already,
    // just before the reader's place. Data that an escape or a fallback starts cannot be told
    // from the words around it: such a group cannot be written back as it came.
    const int Here = ConsumedIndex();
    if (FPlainByteRead && Here > 0 && static_cast<uint8_t>(FInputData[Here - 1]) == First)
        TakeCaptured(FPictureWords, Here - 1);
    else
        FPictureWords.Lost = true;
    FPictureWords.Paused = true;
    ReadPictureDigits(First);
    FPictureWords.Paused = false;
    FPictureWords.From = ConsumedIndex();
}

void TRDRTFReader::ReadPictureDigits(uint8_t First)
{
    constexpr int KBlockSize = 65536;
    char Block[KBlockSize];
    int Filled = 0;
    bool SawDigit = false;
    PicHexVal = 0;
    PicHexStrt = true;
    auto TakeDigit = [&](int Value) {
        SawDigit = true;
        if (PicHexStrt) {
            PicHexVal = static_cast<uint8_t>(Value << 4);
            PicHexStrt = false;
            return;
        }
        Block[Filled++] = static_cast<char>(PicHexVal | Value);
        PicHexStrt = true;
        if (Filled == KBlockSize) {
            AppendPictureData(Block, Filled);
            Filled = 0;
        }
    };
    bool Ended = false;
    const int FirstValue = RDRTFHexDigitValue(First);
    if (FirstValue >= 0)
        TakeDigit(FirstValue);
    else if (!IsPictureBlank(First))
        Ended = true;
    while (!Ended) {
        if (UseLastChar || InputStringIndex >= InputStringLength) {
            if (IsEndOfInput())
                break;
            const uint8_t Ch = GetByte();
            const int Value = RDRTFHexDigitValue(Ch);
            if (Value >= 0) {
                TakeDigit(Value);
            } else if (!IsPictureBlank(Ch)) {
                UngetByte();
                break;
            }
            continue;
        }
        const uint8_t Ch = static_cast<uint8_t>(FInputData[InputStringIndex]);
        const int Value = KHexDigitValues[Ch];
        // A photo's data is mostly unbroken pairs of digits: a byte at a time.
        if (Value >= 0 && PicHexStrt && InputStringIndex + 1 < InputStringLength) {
            const int Low = KHexDigitValues[static_cast<uint8_t>(FInputData[InputStringIndex + 1])];
            if (Low >= 0) {
                SawDigit = true;
                Block[Filled++] = static_cast<char>(Value << 4 | Low);
                if (Filled == KBlockSize) {
                    AppendPictureData(Block, Filled);
                    Filled = 0;
                }
                InputStringIndex += 2;
                continue;
            }
        }
        if (Value >= 0)
            TakeDigit(Value);
        else if (!IsPictureBlank(Ch))
            break; // left in the buffer for the parse loop
        ++InputStringIndex;
    }
    if (Filled > 0)
        AppendPictureData(Block, Filled);
    // Characters that are neither digits nor control words: the data is damaged.
    if (!SawDigit && !IsPictureBlank(First))
        FPictureBroken = true;
}

std::unique_ptr<TRDGraphic> TRDRTFReader::DecodePicture()
{
    TRDRTFPicture& P = *FPicture;
    if (FPictureBroken)
        return nullptr;
    TRDGraphicType Type;
    switch (P.FType) {
        case rtf_pict_PNG:
            Type = rdgtPNG;
            break;
        case rtf_pict_JPEG:
            Type = rdgtJPEG;
            break;
        case rtf_pict_DIB: {
            if (P.FData.size() <= KBmpFileHeaderSize)
                return nullptr;
            QByteArray& Data = P.FData;
            Data[0] = 'B';
            Data[1] = 'M';
            PutLE32(Data, 2, static_cast<uint32_t>(Data.size()));
            PutLE32(Data, 6, 0);
            PutLE32(Data, 10, DibPixelOffset(Data));
            Type = rdgtBitmap;
            break;
        }
        default:
            // Metafiles, Mac and OS/2 pictures and device-dependent bitmaps have
            // no decoder here.
            return nullptr;
    }
    if (P.FData.isEmpty())
        return nullptr;
    std::unique_ptr<TRDGraphic> Graphic = LoadPicture(P.FData, Type);
    if (!Graphic)
        return nullptr;
    TakeGoalSize(P);
    return Graphic;
}

// Pictures past the document's budget of pixels keep their bytes undecoded and
// show as broken pictures; with DeferPictureDecoding none is decoded here, and the
// budget counts them where they are decoded, at the size they are drawn at.
std::unique_ptr<TRDGraphic> TRDRTFReader::LoadPicture(const QByteArray& Bytes, TRDGraphicType Type)
{
    const TRDPictureInfo Info = RDReadPictureInfo(Bytes);
    const QSize Size = Info.Shown();
    const qint64 Pixels = Size.isValid() ? int64_t{Size.width()} * Size.height() : 0;
    if (Size.isValid() && (Size.isEmpty() || Pixels > Info.MostStoredPixels()))
        return nullptr;
    auto Graphic = std::make_unique<TRDRasterGraphicFM>();
    if (Size.isValid() && DeferPictureDecoding) {
        Graphic->LoadUndecoded(Bytes, Size, true);
        return Graphic;
    }
    // A picture counts as soon as it may be decoded, whether or not that succeeds.
    const bool PastBudget = FPicturePixels + Pixels > RDMaxDocumentPicturePixels;
    if (!PastBudget)
        FPicturePixels += Pixels;
    if (Size.isValid() && PastBudget) {
        Graphic->LoadUndecoded(Bytes, Size, false);
        return Graphic;
    }
    // A header that gives no size: the picture is decoded to learn it.
    Graphic->SetGraphicType(Type);
    try {
        Graphic->LoadFromBytes(Bytes);
    } catch (const ERichDocError&) {
        return nullptr;
    }
    if (!Size.isValid())
        FPicturePixels += int64_t{Graphic->Width()} * Graphic->Height();
    return Graphic;
}

TRDRTFErrorCode TRDRTFReader::EndPicture()
{
    TRDRTFErrorCode Code = FlushContinue();
    if (Code != rtf_ec_OK)
        return Code;
    bool WordsKept = true;
    std::shared_ptr<TRDPictureSource> Source = TakePictureSource(WordsKept);
    if (FRTFState->FFieldPictureIncluded || !FPicture) {
        FPicture.reset();
        AfterTableRow = false;
        return rtf_ec_OK;
    }
    if (FPicture->FListPicture) {
        EndListPicture();
        return rtf_ec_OK;
    }
    std::unique_ptr<TRDGraphic> Graphic = DecodePicture();
    FPicture->FSource = Source;
    bool Inserted = false;
    // A picture that cannot be decoded is kept as it came, a shape's picture too, so that its
    // alternative beside it is kept with it rather than taking its place. Only damaged data
    // gives way to the alternative.
    if (Graphic) {
        Code = RaiseNewPicture(Graphic, Inserted);
    } else if (PictureDataWhole()) {
        TakeGoalSize(*FPicture);
        Code = RaiseNewPicture(Graphic, Inserted);
    } else if (FPicture->FShpPict)
        ShpPictInserted = false; // the alternative picture is read instead
    FShpPictSource = Inserted && FPicture && FPicture->FShpPict ? Source : nullptr;
    if (Inserted && !WordsKept)
        NoteDroppedContent(rdrtfdcPicture);
    // A picture in a field's result takes the place of the field's invalid picture,
    // or, when it could not be placed, gives it back its place.
    if (TRDRTFReaderState* Holder = InvalidFieldPictureState()) {
        std::unique_ptr<TRDGraphic> FieldPicture = std::move(Holder->FInvalidFieldPicture);
        if (Code == rtf_ec_OK && !Inserted) {
            FPicture.reset();
            Code = PlaceInvalidFieldPicture(std::move(FieldPicture));
            Inserted = Code == rtf_ec_OK;
        }
    }
    if (Code == rtf_ec_OK && !Inserted)
        NoteDroppedContent(rdrtfdcPicture);
    FPicture.reset();
    FPictureBroken = false;
    AfterTableRow = false;
    return Code;
}

// A picture bullet's picture is kept by the list table; with DeferPictureDecoding it is decoded
// later like the text's pictures (RDPendingPictures finds it in the list styles).
void TRDRTFReader::EndListPicture()
{
    std::unique_ptr<TRDGraphic> Graphic = DecodePicture();
    std::vector<std::unique_ptr<TRDGraphicFM>>& Pictures = FListTable.FPictures;
    if (static_cast<int>(Pictures.size()) < TRDRTFListTable97::KMaxPictures)
        Pictures.push_back(std::move(Graphic));
    FPicture.reset();
    FPictureBroken = false;
}

// ---- the picture group as it stood in the text -------------------------------------

// Starts right after the destination word just read, with the space that ended it, so that what
// is kept follows the word as it did.
void TRDRTFReader::StartCapture(TRDRTFSourceCapture& Capture, qsizetype Limit)
{
    Capture = TRDRTFSourceCapture{};
    Capture.Active = true;
    Capture.Limit = Limit;
    const int Here = ConsumedIndex();
    Capture.From = Here > 0 && FInputData[Here - 1] == ' ' ? Here - 1 : Here;
}

void TRDRTFReader::TakeCaptured(TRDRTFSourceCapture& Capture, int To)
{
    if (!Capture.Active || Capture.Paused || To <= Capture.From)
        return;
    const qsizetype Count = To - Capture.From;
    if (Capture.Lost || Capture.Bytes.size() + Count > Capture.Limit)
        Capture.Lost = true;
    else
        Capture.Bytes.append(FInputData + Capture.From, Count);
    Capture.From = To;
}

QByteArray TRDRTFReader::StopCapture(TRDRTFSourceCapture& Capture)
{
    TakeCaptured(Capture, ConsumedIndex());
    Capture.Active = false;
    return std::exchange(Capture.Bytes, QByteArray());
}

void TRDRTFReader::CaptureBeforeBinaryData()
{
    TRDRTFSourceCapture& Words = FPictureWords;
    TakeCaptured(Words, ConsumedIndex());
    if (!Words.Active || Words.Lost)
        return;
    const qsizetype Word = Words.Bytes.lastIndexOf('\\');
    if (Word >= 0)
        Words.Bytes.truncate(Word);
    if (Words.Bytes.endsWith('{')) {
        Words.Bytes.chop(1);
        FPictureBinGroup = cGroup;
    }
    Words.From = ConsumedIndex();
}

// The closing brace of a group that held only binary data.
void TRDRTFReader::EndPictureBinGroup()
{
    FPictureBinGroup = -1;
    const int Here = ConsumedIndex();
    TakeCaptured(FPictureWords, Here - 1);
    FPictureWords.From = std::max(FPictureWords.From, Here);
}

// The words of the picture group that ends here (its closing brace is the last byte read), and
// the data it read; Kept is false when the words were too many to keep.
std::shared_ptr<TRDPictureSource> TRDRTFReader::TakePictureSource(bool& Kept)
{
    const bool Lost = FPictureWords.Lost;
    QByteArray Words = StopCapture(FPictureWords);
    Kept = !Lost;
    if (!FPicture || Lost)
        return nullptr;
    if (Words.endsWith('}'))
        Words.chop(1);
    auto Source = std::make_shared<TRDPictureSource>();
    Source->Words = std::move(Words);
    Source->Data = FPicture->FData;
    Source->DataStart = FPicture->FType == rtf_pict_DIB ? KBmpFileHeaderSize : 0;
    Source->ShpPict = FPicture->FShpPict;
    return Source;
}

// The alternative beside a shape's picture that was placed is skipped, but kept with that
// picture. One that has no such picture to go with is lost, and the read says so.
void TRDRTFReader::StartNonShpPict(bool Starred)
{
    if (!FShpPictSource || !FShpPictSource->NonShpPict.isEmpty()) {
        NoteDroppedContent(rdrtfdcPicture);
        return;
    }
    StartCapture(FNonShpPict, KMaxNonShpPictSize);
    FNonShpPict.Bytes = Starred ? "{\\*\\nonshppict" : "{\\nonshppict";
    FNonShpPictGroup = cGroup;
}

void TRDRTFReader::EndNonShpPict()
{
    const bool Lost = FNonShpPict.Lost;
    QByteArray Group = StopCapture(FNonShpPict);
    FNonShpPictGroup = -1;
    if (Lost || !FShpPictSource) {
        NoteDroppedContent(rdrtfdcPicture);
        return;
    }
    FShpPictSource->NonShpPict = std::move(Group);
    FShpPictSource.reset();
}

// Data that arrived undamaged and is more than the room kept for a bitmap's
// file header.
bool TRDRTFReader::PictureDataWhole() const
{
    const qsizetype Header = FPicture->FType == rtf_pict_DIB ? KBmpFileHeaderSize : 0;
    return !FPictureBroken && FPicture->FData.size() > Header;
}

TRDRTFErrorCode TRDRTFReader::RaiseNewPicture(std::unique_ptr<TRDGraphic>& Graphic, bool& Inserted)
{
    Inserted = false;
    if (OnNewPicture) {
        FRTFState->ParaProps().Finalize();
        UpdateNestingLevel(true);
        try {
            OnNewPicture(this, FPicture.get(), Graphic, Position, QString(), Inserted);
        } catch (...) {
            AfterTableRow = false;
            return rtf_ec_Aborted;
        }
        if (FPicture && FPicture->FShpPict)
            ShpPictInserted = Inserted;
        if (Inserted)
            Position = rtf_ts_ContinuePara;
    }
    AfterTableRow = false;
    return rtf_ec_OK;
}

// ---- objects ------------------------------------------------------------------------
//
// An object's data goes to the owner's object handler; without one, or when
// the owner does not take the object, its result (usually a picture) is read
// in its place and the read is marked, since the object itself is lost.

TRDRTFErrorCode TRDRTFReader::StartObject()
{
    TRDRTFReaderState& S = *FRTFState;
    // An object without data of its own must not inherit the last one's answer.
    ObjectInserted = false;
    if (!OnNewObject || FObject) {
        NoteDroppedContent(rdrtfdcObject);
        S.rds = rdsNorm;
        return rtf_ec_OK;
    }
    FObject = std::make_unique<TRDRTFObject>();
    FObjectBroken = false;
    S.rds = rdsObject;
    return rtf_ec_OK;
}

TRDRTFErrorCode TRDRTFReader::StartObjectData()
{
    TRDRTFReaderState& S = *FRTFState;
    if (S.rds != rdsObject || !FObject) {
        S.rds = rdsSkip;
        return rtf_ec_OK;
    }
    S.rds = rdsObjData;
    ObjectInserted = false;
    PicHexStrt = true;
    PicHexVal = 0;
    return rtf_ec_OK;
}

TRDRTFErrorCode TRDRTFReader::ApplyObjectProp(TRTFIPROP Prop, int32_t Val)
{
    if (!FObject)
        return rtf_ec_OK;
    switch (Prop) {
        case ipropObjType:
            if (Val >= rtf_obj_Emb && Val <= rtf_obj_OCX)
                FObject->FType = static_cast<TRDRTFObjectType>(Val);
            break;
        case ipropObjWidth:
            FObject->FWidthTw = Val;
            break;
        case ipropObjHeight:
            FObject->FHeightTw = Val;
            break;
        default:
            break;
    }
    return rtf_ec_OK;
}

TRDRTFErrorCode TRDRTFReader::ParseObjectDataChar(uint8_t Ch)
{
    if (!FObject || FObjectBroken)
        return rtf_ec_OK;
    QByteArray& Data = FObject->FData;
    if (Data.size() >= KMaxPictureDataSize) {
        FObjectBroken = true;
        return rtf_ec_OK;
    }
    if (FRTFState->ris == risBin) {
        Data.append(static_cast<char>(Ch));
        return rtf_ec_OK;
    }
    const int Value = RDRTFHexDigitValue(Ch);
    if (Value < 0) {
        if (!IsPictureBlank(Ch))
            FObjectBroken = true;
        return rtf_ec_OK;
    }
    PicHexVal = static_cast<uint8_t>(PicHexVal * 16 + Value);
    PicHexStrt = !PicHexStrt;
    if (PicHexStrt) {
        Data.append(static_cast<char>(PicHexVal));
        PicHexVal = 0;
    }
    return rtf_ec_OK;
}

TRDRTFErrorCode TRDRTFReader::EndObjectData()
{
    const TRDRTFErrorCode Code = FlushContinue();
    if (Code != rtf_ec_OK)
        return Code;
    if (OnNewObject && FObject && !FObjectBroken) {
        FRTFState->ParaProps().Finalize();
        try {
            OnNewObject(this, FObject.get(), Position, ObjectInserted);
        } catch (...) {
            AfterTableRow = false;
            return rtf_ec_Aborted;
        }
        Position = rtf_ts_ContinuePara;
    }
    AfterTableRow = false;
    return rtf_ec_OK;
}

void TRDRTFReader::EndObject()
{
    if (!ObjectInserted)
        NoteDroppedContent(rdrtfdcObject);
    FObject.reset();
}
