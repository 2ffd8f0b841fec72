// Helpers for writing documents built in code.
#pragma once

#include <QByteArray>
#include <string>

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
