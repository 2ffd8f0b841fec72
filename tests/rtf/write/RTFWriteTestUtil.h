// Helpers for writing documents built in code.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

#include "LibreOfficeConvert.h"

#include "platform/richdoc/model/RDData.h"
#include "rtf/write/RDRTFSave.h"
#include "rtf/write/RDRTFSavingData.h"

// The options of the program's editors.
inline constexpr TRDRTFOptions KAppRTFOptions = {rdrtfSaveJpegAsJpeg, rdrtfSavePngAsPng};

// A document with its own style collection and the editors' RTF options.
class TTestDoc : public TRichDocRDData
{
public:
    TTestDoc() { GetRootProperties()->RTFOptions = KAppRTFOptions; }
    TRDStyle& Style() { return *GetRDStyle(); }
    // Adds a text style equal to style 0 changed by Change; returns its number.
    template <class F>
    int AddTextStyle(F Change)
    {
        TFontInfo* S = Style().TextStyles.AddCopy(*Style().TextStyles[0]);
        Change(*S);
        Style().TextStyles.InvalidateIndex();
        return Style().TextStyles.Count() - 1;
    }
    template <class F>
    int AddParaStyle(F Change)
    {
        TParaInfo* S = Style().ParaStyles.AddCopy(*Style().ParaStyles[0]);
        Change(*S);
        Style().ParaStyles.InvalidateIndex();
        return Style().ParaStyles.Count() - 1;
    }
};

struct TSaveResult
{
    bool Ok;
    std::string Rtf;
};

inline TSaveResult SaveDoc(TCustomRDData& Doc, TAlphaColor Color = TAlphaColorNull, bool HiddenParent = false)
{
    TRDRTFSavingData SavingData;
    QByteArray Out;
    const bool Ok = Doc.SaveRTFToStream(Out, false, 0, Color, nullptr, SavingData, rdrtfdtMain, true,
                                        HiddenParent, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    return {Ok, Out.toStdString()};
}

// Everything after the line end that closes the document header (the body opens with the
// line end before its first paragraph).
inline std::string BodyOf(const std::string& Rtf)
{
    const auto Pos = Rtf.find("\r\n\r\n");
    return Pos == std::string::npos ? Rtf : Rtf.substr(Pos + 2);
}

// The header of a document whose collection has one font (Arial) and only black.
inline const char* const KMinimalHeader =
    "{\\rtf1\\fbidis\\ansi\\ansicpg1252\\uc0\\deff0\\deflang0\\deflangfe0\\notvatxbx"
    "{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl;}\r\n";

// A file of tests/data (Name relative to it); empty when it cannot be read.
inline QByteArray TestDataFile(const QString& Name)
{
    QFile F(QStringLiteral(BRIVONE_TEST_DATA "/") + Name);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

inline bool ReadRtf(TTestDoc& Doc, const QByteArray& Rtf)
{
    QBuffer B;
    B.setData(Rtf);
    B.open(QIODevice::ReadOnly);
    return Doc.LoadRTFFromStream(B);
}

// Highlights the first text item, as the colour pop-up converts a style.
inline void MarkFirstText(TTestDoc& Doc)
{
    for (int I = 0; I < Doc.ItemCount(); ++I)
        if (Doc.GetItem(I)->StyleNo >= 0) {
            TFontInfo Marked;
            Marked.Assign(*Doc.Style().TextStyles[Doc.GetItem(I)->StyleNo]);
            Marked.BackColor = TAlphaColors::Yellow;
            Doc.GetItem(I)->StyleNo = Doc.Style().FindTextStyle(Marked);
            return;
        }
}

// LibreOffice's export of Rtf in Format ("html", "fodt", "pdf"); a null string when it fails.
inline QString RtfThroughLibreOffice(const QByteArray& Rtf, const QString& Format)
{
    QTemporaryDir Dir;
    const QString RtfFile = Dir.filePath(QStringLiteral("doc.rtf"));
    QFile F(RtfFile);
    if (!Dir.isValid() || !F.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "cannot write " << RtfFile.toStdString();
        return QString();
    }
    F.write(Rtf);
    F.close();
    return LibreOfficeConvert(RtfFile, Dir.path(), Format, Format);
}

// LibreOffice's export of Doc as saved.
inline QString SavedThroughLibreOffice(TTestDoc& Doc, const QString& Format)
{
    return RtfThroughLibreOffice(QByteArray::fromStdString(SaveDoc(Doc).Rtf), Format);
}
