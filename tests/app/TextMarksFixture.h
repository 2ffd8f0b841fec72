#pragma once

// Helpers of the text mark tests: lists whose findings carry given RTF texts, selections by
// text, and the style of a piece of text in an editor or in RTF read back.

#include "WindowFixture.h"

#include "platform/richdoc/RDData.h"
#include "platform/richdoc/RDStyle.h"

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
    TJsonSummaryReport report;
    report.PropertyAddress = QStringLiteral("3 Test Road");
    for (const QString& text : Texts) {
        auto item = std::make_unique<TJsonSummaryReportListItem>();
        item->Chapter = QStringLiteral("Roof");
        item->Qualifiers = QStringLiteral("Safety");
        item->Include = true;
        item->Repair = true;
        item->LinkedText = text;
        report.Summary.push_back(std::move(item));
    }
    return WriteSummaryReportFileBytes(report);
}

// The first text item of a document whose text is Text; -1 when none.
inline int FindItem(const TCustomRDData& Data, const QString& Text)
{
    for (int i = 0; i < Data.ItemCount(); ++i)
        if (Data.GetItemStyle(i) >= 0 && Data.GetItemText(i) == Text)
            return i;
    return -1;
}

// The first text item of a document that holds Text; -1 when none.
inline int FindItemWith(const TCustomRDData& Data, const QString& Text)
{
    for (int i = 0; i < Data.ItemCount(); ++i)
        if (Data.GetItemStyle(i) >= 0 && Data.GetItemText(i).contains(Text))
            return i;
    return -1;
}

// The items' texts, for failure messages.
inline std::string ItemTexts(const TCustomRDData& Data)
{
    QStringList texts;
    for (int i = 0; i < Data.ItemCount(); ++i)
        texts << QStringLiteral("[%1:%2]").arg(Data.GetItemStyle(i)).arg(Data.GetItemText(i));
    return texts.join(u' ').toStdString();
}

// Text style of the first item that holds Text; none when no item does.
inline std::optional<TFontInfo> StyleOfText(const TCustomRDData& Data, const QString& Text)
{
    const int item = FindItemWith(Data, Text);
    if (item < 0)
        return std::nullopt;
    const TRDStyle* style = Data.GetRDStyle();
    return TFontInfo(*style->TextStyles[style->ValidTextStyleNo(Data.GetItemStyle(item))]);
}

// RTF read into a document with a style collection of its own.
class TReadBack
{
public:
    explicit TReadBack(const QString& Rtf) : Doc(nullptr)
    {
        QByteArray bytes = Rtf.toUtf8();
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        Complete = Doc.LoadRTFFromStream(stream);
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
    const TCustomRDData& data = *Editor->RDData();
    for (int i = 0; i < data.ItemCount(); ++i) {
        if (data.GetItemStyle(i) < 0)
            continue;
        const qsizetype at = data.GetItemText(i).indexOf(Word);
        if (at >= 0) {
            SelectInItem(Editor, i, static_cast<int>(at), static_cast<int>(at + Word.size()));
            return true;
        }
    }
    return false;
}
