#pragma once

// Helpers of the text mark tests: lists whose findings carry given RTF texts, selections by
// text, and the style of a piece of text in an editor or in RTF read back.

#include "WindowFixture.h"

#include "app/RtfBytes.h"

#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/model/RDStyle.h"

#include <QBuffer>

#include <optional>

// A finding text of one paragraph in Arial 11.
inline QString PlainFindingRtf(const char* Text)
{
    return QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs22 %1\\par}")
        .arg(QString::fromUtf8(Text));
}

inline QByteArray ListWithTexts(const std::vector<QString>& Texts)
{
    TJsonSummaryReport Report;
    Report.PropertyAddress = QStringLiteral("3 Test Road");
    for (const QString& Text : Texts) {
        auto Item = std::make_unique<TJsonSummaryReportListItem>();
        Item->Chapter = QStringLiteral("Roof");
        Item->Qualifiers = QStringLiteral("Safety");
        Item->Include = true;
        Item->Repair = true;
        Item->LinkedText = Text;
        Report.Summary.push_back(std::move(Item));
    }
    return WriteSummaryReportFileBytes(Report);
}

// The first text item of a document whose text is Text; -1 when none.
inline int FindItem(const TCustomRDData& Data, const QString& Text)
{
    for (int I = 0; I < Data.ItemCount(); ++I)
        if (Data.GetItemStyle(I) >= 0 && Data.GetItemText(I) == Text)
            return I;
    return -1;
}

// The first text item of a document that holds Text; -1 when none.
inline int FindItemWith(const TCustomRDData& Data, const QString& Text)
{
    for (int I = 0; I < Data.ItemCount(); ++I)
        if (Data.GetItemStyle(I) >= 0 && Data.GetItemText(I).contains(Text))
            return I;
    return -1;
}

// The items' texts, for failure messages.
inline std::string ItemTexts(const TCustomRDData& Data)
{
    QStringList Texts;
    for (int I = 0; I < Data.ItemCount(); ++I)
        Texts << QStringLiteral("[%1:%2]").arg(Data.GetItemStyle(I)).arg(Data.GetItemText(I));
    return Texts.join(u' ').toStdString();
}

// Text style of the first item that holds Text; none when no item does.
inline std::optional<TFontInfo> StyleOfText(const TCustomRDData& Data, const QString& Text)
{
    const int Item = FindItemWith(Data, Text);
    if (Item < 0)
        return std::nullopt;
    const TRDStyle* Style = Data.GetRDStyle();
    return TFontInfo(*Style->TextStyles[Style->ValidTextStyleNo(Data.GetItemStyle(Item))]);
}

// RTF read into a document with a style collection of its own.
class TReadBack
{
public:
    explicit TReadBack(const QString& Rtf) : Doc(nullptr)
    {
        QByteArray Bytes = RtfBytesOf(Rtf);
        QBuffer Stream(&Bytes);
        Stream.open(QIODevice::ReadOnly);
        Complete = Doc.LoadRTFFromStream(Stream);
    }
    TRichDocRDData Doc;
    bool Complete = false;
};

// Selects the characters [From, To) of the text of one item of an editor.
inline void SelectInItem(TPanelEditor* Editor, int ItemNo, int From, int To)
{
    Editor->SetSelectionBounds(ItemNo, From + 1, ItemNo, To + 1);
}

// Selects a word of an editor's text; false when the text is not in one item.
inline bool SelectWord(TPanelEditor* Editor, const QString& Word)
{
    const TCustomRDData& Data = *Editor->RDData();
    for (int I = 0; I < Data.ItemCount(); ++I) {
        if (Data.GetItemStyle(I) < 0)
            continue;
        const qsizetype At = Data.GetItemText(I).indexOf(Word);
        if (At >= 0) {
            SelectInItem(Editor, I, static_cast<int>(At), static_cast<int>(At + Word.size()));
            return true;
        }
    }
    return false;
}
