#pragma once

// Reading RTF with the source of every character recorded, and the checks of that record: each
// character reachable in the document tree has a piece, the pieces of a document follow the
// source in order without overlapping, and a piece's bytes wrapped alone in a group of character
// words change exactly that piece's characters when read again.

#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/model/RDItem.h"
#include "platform/richdoc/model/RDSourcePieces.h"
#include "platform/richdoc/model/RDStyle.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cctype>
#include <vector>

// Reads Rtf into Doc as the program's editors do, recording where each character came from.
inline bool ReadRecordingSources(const QByteArray& Rtf, TCustomRDData& Doc)
{
    auto* Props = RTFReaderPropertiesOf(Doc);
    if (!Props)
        return false;
    RDUseEditorReadingSettings(*Props);
    Props->SetRecordSourcePieces(true);
    QBuffer Device;
    Device.setData(Rtf);
    Device.open(QIODevice::ReadOnly);
    return Doc.LoadRTFFromStream(Device);
}

// One character of the document tree (a tab item counts as one), in reading order.
struct TSourceChar
{
    QChar Ch;
    // The text style it is drawn in.
    int StyleNo = -1;
    // Its piece, or null when its item has none.
    const TRDSourcePiece* Piece = nullptr;
    // Its own bytes: its one byte in a plain piece, else its piece's; -1 for none.
    qint64 SrcStart = -1;
    qint64 SrcEnd = -1;
    const TCustomRDData* Doc = nullptr;
};

inline std::vector<TSourceChar> SourceChars(TCustomRDData& Doc)
{
    std::vector<TSourceChar> Out;
    RDForEachItemInTree(Doc, [&](TCustomRDData& D, int ItemNo) {
        const TCustomRDItemInfo* Item = D.GetItem(ItemNo);
        QString Text;
        if (Item->IsText())
            Text = D.GetItemText(ItemNo);
        else if (Item->StyleNo == rdsoTab)
            Text = QStringLiteral("\t");
        else
            return;
        for (int I = 0; I < Text.size(); ++I) {
            TSourceChar C{Text[I], D.GetActualStyle(Item), nullptr, -1, -1, &D};
            if (Item->SourcePieces)
                for (const TRDSourcePiece& P : *Item->SourcePieces)
                    if (I >= P.CharStart && I < P.CharStart + P.CharCount && P.HasSource()) {
                        C.Piece = &P;
                        C.SrcStart = P.OneToOne ? P.SrcStart + (I - P.CharStart) : P.SrcStart;
                        C.SrcEnd = P.OneToOne ? C.SrcStart + 1 : P.SrcEnd;
                    }
            Out.push_back(C);
        }
    });
    return Out;
}

// Whether a piece that stands whole starts as one escape or one character of the source does.
inline bool StartsAsOneCharacter(const QByteArray& Rtf, const TRDSourcePiece& P)
{
    const QByteArray Bytes = Rtf.mid(P.SrcStart, P.SrcEnd - P.SrcStart);
    if (Bytes.isEmpty())
        return false;
    if (Bytes[0] != '\\')
        // A character of more than one byte, a raw byte and an escape after it, or a raw tab.
        return static_cast<uint8_t>(Bytes[0]) >= 0x80 || Bytes[0] == '\t' || P.CharCount == 1;
    if (Bytes.size() < 2)
        return false;
    const char Second = Bytes[1];
    return Second == '\'' || Second == 'u' || (Second >= 'a' && Second <= 'z') ||
           QByteArray("~_-{}\\|:").contains(Second);
}

// What is wrong with the pieces Rtf's read recorded in Doc; empty when nothing is.
inline QStringList SourcePieceFaults(TCustomRDData& Doc, const QByteArray& Rtf)
{
    QStringList Faults;
    std::vector<std::pair<qint64, qint64>> Spans;
    RDForEachItemInTree(Doc, [&](TCustomRDData& D, int ItemNo) {
        const TCustomRDItemInfo* Item = D.GetItem(ItemNo);
        if (!Item->IsText() && Item->StyleNo != rdsoTab)
            return;
        const QString Text = Item->IsText() ? D.GetItemText(ItemNo) : QStringLiteral("\t");
        const QString Where = QStringLiteral("item %1 \"%2\"").arg(ItemNo).arg(Text.left(20));
        if (!Item->SourcePieces) {
            Faults << Where + QStringLiteral(": no pieces");
            return;
        }
        if (!RDPiecesCover(*Item->SourcePieces, static_cast<int>(Text.size()))) {
            Faults << Where + QStringLiteral(": the pieces do not cover the text");
            return;
        }
        for (const TRDSourcePiece& P : *Item->SourcePieces) {
            if (!P.HasSource())
                continue;
            if (P.SrcEnd > Rtf.size()) {
                Faults << Where + QStringLiteral(": a piece ends past the source");
                continue;
            }
            Spans.emplace_back(P.SrcStart, P.SrcEnd);
            const QString Chars = Text.mid(P.CharStart, P.CharCount);
            const QByteArray Bytes = Rtf.mid(P.SrcStart, P.SrcEnd - P.SrcStart);
            const bool Ascii = std::all_of(Bytes.begin(), Bytes.end(), [](char C) { return C > 0; });
            if (P.OneToOne && Ascii && Chars != QString::fromLatin1(Bytes))
                Faults << Where + QStringLiteral(": \"%1\" read from \"%2\"")
                                      .arg(Chars, QString::fromLatin1(Bytes));
            if (!P.OneToOne && !StartsAsOneCharacter(Rtf, P))
                Faults << Where + QStringLiteral(": \"%1\" is no escape").arg(QString::fromLatin1(Bytes));
        }
    });
    // Reading order is source order, the text of a note or a box where its mark stands.
    for (size_t I = 1; I < Spans.size(); ++I)
        if (Spans[I].first < Spans[I - 1].second)
            Faults << QStringLiteral("pieces at %1 and %2 overlap or go back")
                          .arg(Spans[I - 1].first)
                          .arg(Spans[I].first);
    return Faults;
}

// Rtf with bytes Start..End wrapped in a group of Words, and a colour (red 1, green 2, blue 3)
// added to its colour table, or a table made (TableMade); ColorIndex receives that colour's
// number. Empty when the colour table stands after Start.
inline QByteArray WrapSourceBytes(const QByteArray& Rtf, qint64 Start, qint64 End, const QByteArray& Words,
                                  int& ColorIndex, bool& TableMade)
{
    TableMade = false;
    QByteArray Out = Rtf;
    Out.insert(End, '}');
    Out.insert(Start, '{' + Words + ' ');
    const QByteArray Colour = "\\red1\\green2\\blue3;";
    const qsizetype Table = Out.indexOf("{\\colortbl");
    if (Table < 0) {
        qsizetype Header = Out.indexOf("{\\rtf");
        if (Header < 0 || Header >= Start)
            return {};
        // After the header's word and the blank that ends it.
        Header += 2;
        while (Header < Out.size() && std::isalpha(static_cast<uint8_t>(Out[Header])))
            ++Header;
        while (Header < Out.size() && (std::isdigit(static_cast<uint8_t>(Out[Header])) || Out[Header] == '-'))
            ++Header;
        if (Header < Out.size() && Out[Header] == ' ')
            ++Header;
        Out.insert(Header, "{\\colortbl;" + Colour + "}");
        ColorIndex = 1;
        TableMade = true;
        return Out;
    }
    const qsizetype TableEnd = Out.indexOf('}', Table);
    if (TableEnd < 0 || TableEnd >= Start)
        return {};
    ColorIndex = static_cast<int>(Out.mid(Table, TableEnd - Table).count(';'));
    // A last entry without its semicolon is no entry.
    Out.insert(TableEnd, Colour);
    return Out;
}

// What is wrong with After, Before's text changed to mark the characters of bytes Start..End:
// those characters must all show the mark (Took), and everything else must be as before (Unmark
// takes the mark back from a marked character's style). TableMade: a colour table was made,
// where "\ulc0" named no colour before.
template <typename TTook, typename TUnmark>
QString MarkedFault(TCustomRDData& Before, TCustomRDData& After, qint64 Start, qint64 End, TTook Took,
                    TUnmark Unmark, bool TableMade, const QString& Where)
{
    const std::vector<TSourceChar> Old = SourceChars(Before);
    const std::vector<TSourceChar> New = SourceChars(After);
    if (Old.size() != New.size())
        return Where + QStringLiteral(": %1 characters became %2").arg(Old.size()).arg(New.size());
    const TRDStyle& OldStyle = *Before.GetRDStyle();
    const TRDStyle& NewStyle = *After.GetRDStyle();
    for (size_t I = 0; I < Old.size(); ++I) {
        if (Old[I].Ch != New[I].Ch)
            return Where + QStringLiteral(": character %1 changed").arg(I);
        if (Old[I].StyleNo < 0 || New[I].StyleNo < 0)
            continue;
        const TFontInfo& O = *OldStyle.TextStyles[Old[I].StyleNo];
        const TFontInfo& N = *NewStyle.TextStyles[New[I].StyleNo];
        const bool Marked = Old[I].SrcStart >= Start && Old[I].SrcEnd <= End;
        if (Marked && !Took(N))
            return Where + QStringLiteral(": character %1 did not take the mark").arg(I);
        TFontInfo Same;
        Same.Assign(N);
        if (Marked)
            Unmark(Same, O);
        if (TableMade)
            Same.UnderlineColor = O.UnderlineColor;
        if (!Same.IsEqual(O))
            return Where + QStringLiteral(": character %1 '%2' changed its style").arg(I).arg(Old[I].Ch);
    }
    return {};
}

// How a wrap marks its characters: a background from the colour table (added to it, or a table
// made), or a character scale, which needs no table (a text may hold many tables, or hide one in
// another group).
enum class TWrapMark { Background, Scale };
constexpr int KWrapScale = 37;

// Wraps bytes Start..End of Rtf (whole pieces, or plain letters of one) in
// "{\highlight0\chcbpatN ...}" (or "{\charscalex37 ...}") and reads Rtf so changed into After
// (Wrapped receives it): what is wrong when the characters of those bytes do not all take the
// mark, or anything else changes. Empty when all is well, or when the colour table comes too
// late in Rtf to try.
inline QString WrapFault(const QByteArray& Rtf, TCustomRDData& Before, TCustomRDData& After, qint64 Start,
                         qint64 End, QByteArray* Wrapped = nullptr, TWrapMark Mark = TWrapMark::Background)
{
    // A text without braces whose first characters are wrapped becomes a text in braces, ended
    // by the wrap's end: such a text is not tried.
    const QByteArray Trimmed = Rtf.trimmed();
    if (Trimmed.isEmpty() || Trimmed[0] != '{')
        return {};
    int Colour = 0;
    bool TableMade = false;
    QByteArray Words;
    if (Mark == TWrapMark::Scale) {
        Words = Rtf;
        Words.insert(End, '}');
        Words.insert(Start, "{\\charscalex" + QByteArray::number(KWrapScale) + ' ');
    } else {
        Words = WrapSourceBytes(Rtf, Start, End, "\\highlight0\\chcbpat%", Colour, TableMade);
        if (Words.isEmpty())
            return {};
        Words.replace("\\chcbpat%", "\\chcbpat" + QByteArray::number(Colour));
    }
    if (Wrapped)
        *Wrapped = Words;
    ReadRecordingSources(Words, After);
    const QString Where = QStringLiteral("bytes %1..%2 \"%3\"")
                              .arg(Start)
                              .arg(End)
                              .arg(QString::fromLatin1(Rtf.mid(Start, End - Start)));
    return MarkedFault(
        Before, After, Start, End,
        [Mark](const TFontInfo& N) {
            return Mark == TWrapMark::Scale ? N.CharScale == KWrapScale
                                            : N.BackColor == TAlphaColor(0xFF010203);
        },
        [](TFontInfo& Same, const TFontInfo& O) {
            Same.BackColor = O.BackColor;
            Same.CharScale = O.CharScale;
        },
        TableMade, Where);
}

inline QString WrapFault(const QByteArray& Rtf, TCustomRDData& Before, TCustomRDData& After,
                         const TRDSourcePiece& Piece)
{
    return WrapFault(Rtf, Before, After, Piece.SrcStart, Piece.SrcEnd);
}
