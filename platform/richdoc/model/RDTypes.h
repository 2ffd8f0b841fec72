// Basic types shared by the rich-text document model and every subsystem that
// reads, writes, shows or prints its documents.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>

// An 8-bit string in some code page (RTF bytes, code-page text).
using TRDAnsiString = QByteArray;
// A Windows code page number; 0 stands for the system code page (1252 here),
// 1 for the OEM code page (437) and 2 for the Mac code page (10000).
using TRDCodePage = uint32_t;
// A font character set as RTF's \fcharset gives it.
using TRDFontCharset = uint8_t;
// 32-bit ARGB colour, alpha in the top byte; 0 means "no colour".
using TAlphaColor = uint32_t;

constexpr TAlphaColor TAlphaColorNull = 0x00000000;
namespace TAlphaColors {
constexpr TAlphaColor Null = 0x00000000;
constexpr TAlphaColor Black = 0xFF000000;
constexpr TAlphaColor White = 0xFFFFFFFF;
constexpr TAlphaColor Red = 0xFFFF0000;
constexpr TAlphaColor Blue = 0xFF0000FF;
constexpr TAlphaColor Navy = 0xFF000080;
constexpr TAlphaColor Green = 0xFF008000;
constexpr TAlphaColor Yellow = 0xFFFFFF00;
constexpr TAlphaColor Gray = 0xFF808080;
} // namespace TAlphaColors

constexpr TRDCodePage CP_ACP = 0;
constexpr TRDCodePage CP_OEMCP = 1;
constexpr TRDCodePage CP_MACCP = 2;
constexpr TRDCodePage CP_UTF8 = 65001;
constexpr TRDFontCharset DEFAULT_CHARSET = 1;
constexpr TRDFontCharset ANSI_CHARSET = 0;
constexpr TRDFontCharset SYMBOL_CHARSET = 2;

// The error every part of the rich-text pack raises: bad indexes, absurd sizes
// read from a file, pictures that cannot be decoded.
class ERichDocError : public std::runtime_error
{
public:
    explicit ERichDocError(const QString& Msg) : std::runtime_error(Msg.toStdString()), FMessage(Msg) {}
    const QString& Message() const { return FMessage; }

private:
    QString FMessage;
};

// A set of enumeration values (up to 64 members), the model's stand-in for the
// set types of its interfaces: `Style.Contains(fsBold)`, `Style.Include(fsBold)`.
template <class E>
class TRDSet
{
public:
    constexpr TRDSet() = default;
    constexpr TRDSet(std::initializer_list<E> Values)
    {
        for (E V : Values)
            FBits |= Bit(V);
    }
    static constexpr TRDSet FromBits(uint64_t Bits)
    {
        TRDSet S;
        S.FBits = Bits;
        return S;
    }
    constexpr uint64_t Bits() const { return FBits; }
    constexpr bool Contains(E V) const { return (FBits & Bit(V)) != 0; }
    constexpr bool IsEmpty() const { return FBits == 0; }
    constexpr TRDSet& Include(E V)
    {
        FBits |= Bit(V);
        return *this;
    }
    constexpr TRDSet& Exclude(E V)
    {
        FBits &= ~Bit(V);
        return *this;
    }
    constexpr TRDSet& Toggle(E V)
    {
        FBits ^= Bit(V);
        return *this;
    }
    constexpr TRDSet& Set(E V, bool On) { return On ? Include(V) : Exclude(V); }
    constexpr TRDSet operator+(TRDSet O) const { return FromBits(FBits | O.FBits); }
    constexpr TRDSet operator-(TRDSet O) const { return FromBits(FBits & ~O.FBits); }
    constexpr TRDSet operator*(TRDSet O) const { return FromBits(FBits & O.FBits); }
    constexpr TRDSet& operator+=(TRDSet O)
    {
        FBits |= O.FBits;
        return *this;
    }
    constexpr TRDSet& operator-=(TRDSet O)
    {
        FBits &= ~O.FBits;
        return *this;
    }
    constexpr bool operator==(const TRDSet&) const = default;
    // True when every member of O is in this set.
    constexpr bool ContainsAll(TRDSet O) const { return (FBits & O.FBits) == O.FBits; }

private:
    static constexpr uint64_t Bit(E V) { return uint64_t{1} << static_cast<unsigned>(V); }
    uint64_t FBits = 0;
};

// The common root of the pack's persistent objects (settings objects such as
// the RTF reader's properties are handed around as this).
class TPersistent
{
public:
    virtual ~TPersistent() = default;
    // Copies from an object of the same class; the base refuses every source.
    virtual void Assign(const TPersistent* Source);
};

inline void TPersistent::Assign(const TPersistent* Source)
{
    if (Source != this)
        throw ERichDocError(QStringLiteral("Cannot assign this object"));
}

enum TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TRDSet<TFontStyle>;

enum TRDBiDiMode : uint8_t { rdbdUnspecified, rdbdLeftToRight, rdbdRightToLeft };

// Lengths of the style collection, in its units (pixels at 96 per inch here).
using TRDStyleLength = int;
// Lengths of document parameters (page size, margins) in their own units.
using TRDLength = double;

enum TRDUnits : uint8_t { rduInches, rduCentimeters, rduMillimeters, rduPicas, rduPixels, rduPoints };

// A rectangle of four lengths (border offsets, margins).
struct TRDRect
{
    TRDStyleLength Left = 0;
    TRDStyleLength Top = 0;
    TRDStyleLength Right = 0;
    TRDStyleLength Bottom = 0;
    bool IsEqual(const TRDRect& O) const { return *this == O; }
    void Assign(const TRDRect& O) { *this = O; }
    bool operator==(const TRDRect&) const = default;
};

// The RTF options of a control, kept as a 16-bit value in the root properties.
enum TRDRTFOption : uint8_t {
    rdrtfSaveStyleSheet,     // bit 0
    rdrtfDuplicateUnicode,   // bit 1
    rdrtfSaveJpegAsJpeg,     // bit 2
    rdrtfSavePngAsPng,       // bit 3
    rdrtfSaveBitmapDefault,  // bit 4
    rdrtfSavePicturesBinary, // bit 5
    rdrtfPNGInsteadOfBitmap, // bit 6
    rdrtfSaveDocParameters,  // bit 7
    rdrtfSaveHeaderFooter,   // bit 8
};
using TRDRTFOptions = TRDSet<TRDRTFOption>;
constexpr TRDRTFOptions RDDefaultRTFOptions = TRDRTFOptions::FromBits(14);

// The kind of document one RTF write produces.
enum class TRDRTFDocType : uint8_t {
    rdrtfdtMain,
    rdrtfdtHeaderFooter,
    rdrtfdtNote,
    rdrtfdtSidenote,
    rdrtfdtTextBox
};
using enum TRDRTFDocType;

// Formats of loading and saving; rdlfRTF is value 2.
enum TRDLoadFormat : uint8_t { rdlfText, rdlfRDF, rdlfRTF, rdlfDocX, rdlfHTML };
enum TRDSaveFormat : uint8_t { rdsfText, rdsfRDF, rdsfRTF, rdsfDocX, rdsfHTML, rdsfMarkdown };

// Long operations that report progress.
enum TRDLongOperation : uint8_t { rdloLoading, rdloRTFRead, rdloRTFWrite, rdloDocXRead, rdloPrinting };
enum TRDProgressStage : uint8_t { rdpstgStarting, rdpstgRunning, rdpstgEnding };

// Numbering types of notes and sequences.
enum TRDSeqType : uint8_t {
    rdseqDecimal,
    rdseqLowerAlpha,
    rdseqUpperAlpha,
    rdseqLowerRoman,
    rdseqUpperRoman
};

// Vertical alignment of pictures and other objects in a line.
enum TRDVAlign : uint8_t {
    rdvaBaseline,
    rdvaMiddle,
    rdvaAbsTop,
    rdvaAbsBottom,
    rdvaAbsMiddle,
    rdvaLeft,
    rdvaRight
};

// Owned by the writer (rtf/write); the model only passes them on.
class TCustomRDRTFTables;
struct TRDRTFSavingData;
