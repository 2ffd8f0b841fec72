// Helpers of the builder tests: reading RTF text into documents and writing
// documents down as short strings that a table of cases can compare.
#pragma once

#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/model/RDItem.h"
#include "platform/richdoc/model/RDStyle.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>

namespace buildertest {

inline TRDRTFReaderProperties& Props(TRichDocRDData& Doc)
{
    return *RTFReaderPropertiesOf(Doc);
}

// Reads Rtf into Doc the way the editors do (through the document's entry point).
inline bool Read(TCustomRDData& Doc, const QByteArray& Rtf)
{
    QBuffer Buffer;
    Buffer.setData(Rtf);
    Buffer.open(QIODevice::ReadOnly);
    return Doc.LoadRTFFromStream(Buffer);
}

inline QByteArray FileBytes(const QString& Path)
{
    QFile F(Path);
    if (!F.open(QIODevice::ReadOnly))
        return {};
    return F.readAll();
}

// The document's text: one line per paragraph, a tab item as a tab, a line
// break inside a paragraph as a new line.
inline QString DocText(const TCustomRDData& Doc)
{
    QString Out;
    for (int I = 0; I < Doc.ItemCount(); ++I) {
        if (I > 0 && (Doc.IsParaStart(I) || Doc.GetItem(I)->BR()))
            Out += u'\n';
        const TCustomRDItemInfo* Item = Doc.GetItem(I);
        if (Item->IsText())
            Out += Doc.GetItemText(I);
        else if (Item->StyleNo == rdsoTab)
            Out += u'\t';
    }
    return Out;
}

// One token per item: "P" starts a paragraph (with its style), "/" a new line,
// "+" continues; "!" marks a page break before; text items show their text and
// text style, tabs "<tab#style>".
inline std::string Dump(const TCustomRDData& Doc)
{
    QString Out;
    for (int I = 0; I < Doc.ItemCount(); ++I) {
        const TCustomRDItemInfo* Item = Doc.GetItem(I);
        if (I > 0)
            Out += u' ';
        if (Item->PageBreakBefore())
            Out += u'!';
        if (Doc.IsParaStart(I))
            Out += QStringLiteral("P%1:").arg(Item->ParaNo);
        else if (Item->BR())
            Out += u'/';
        else
            Out += u'+';
        if (Item->IsText())
            Out += QStringLiteral("\"%1\"#%2").arg(Doc.GetItemText(I)).arg(Item->StyleNo);
        else if (Item->StyleNo == rdsoTab)
            Out += QStringLiteral("<tab#%1>").arg(Item->AssociatedTextStyleNo());
        else
            Out += QStringLiteral("<%1>").arg(Item->StyleNo);
    }
    return Out.toStdString();
}

inline QByteArray Rtf(const char* Body)
{
    return QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
                      "{\\f1\\froman\\fcharset0 Times New Roman;}{\\f2\\fnil\\fcharset2 Symbol;}"
                      "{\\f3\\fnil\\fcharset2 Wingdings;}}"
                      "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}") +
           Body + "}";
}

} // namespace buildertest
