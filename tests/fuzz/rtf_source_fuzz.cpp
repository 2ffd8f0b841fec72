// libFuzzer target: where each character came from. Bytes are read into a document as a finding's
// editor reads them, recording the source of every character. Every character of the document
// tree must have a piece, the pieces must follow the source without overlapping, and an escape's
// piece must start as one. Then a few characters (a piece, or a stretch of plain letters cut
// anywhere) are wrapped in a group of words that give them a character scale: the input's bytes must
// all be kept, in order, and the text read back must show the scale on exactly those
// characters, with everything else as before. Last, a piece (or plain letters of one) is marked
// as the window stores a mark, with a background, a text colour or an underline: the same checks
// hold for the text so edited.
#include "SourcePiecesCheck.h"

#include "platform/richdoc/model/RDData.h"
#include "rtf/edit/RDMarkEdit.h"

#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string_view>

namespace {

[[noreturn]] void Fail(const char* What, const QString& Detail, const QByteArray& Rtf)
{
    std::fprintf(stderr, "%s: %s\nRTF:\n%s\n", What, qPrintable(Detail), Rtf.constData());
    std::abort();
}

// Whether Part's bytes all stand in Whole, in order.
bool IsSubsequence(const QByteArray& Part, const QByteArray& Whole)
{
    qsizetype At = 0;
    for (const char Ch : Part) {
        At = Whole.indexOf(Ch, At);
        if (At < 0)
            return false;
        ++At;
    }
    return true;
}

// The reader gives a run of text the direction of its letters, and blanks and digits that of
// their paragraph: right-to-left letters cut from the blanks and digits beside them, or blanks
// cut from left-to-right letters in a right-to-left paragraph, change the script those are read
// in, whatever the source.
bool HasRightToLeft(TCustomRDData& Doc)
{
    for (const TSourceChar& C : SourceChars(Doc)) {
        const QChar::Direction D = C.Ch.direction();
        if (D == QChar::DirR || D == QChar::DirAL || D == QChar::DirAN)
            return true;
    }
    bool Found = false;
    const TRDStyle& Style = *Doc.GetRDStyle();
    RDForEachItemInTree(Doc, [&](TCustomRDData& D, int ItemNo) {
        const int ParaNo = D.GetItemPara(ItemNo);
        if (ParaNo >= 0 && ParaNo < Style.ParaStyles.Count() &&
            Style.ParaStyles[ParaNo]->BiDiMode == rdbdRightToLeft)
            Found = true;
    });
    return Found;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* Argc, char*** Argv)
{
    // Fonts and their metrics need a GUI application; no screen is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static std::unique_ptr<QGuiApplication> App = std::make_unique<QGuiApplication>(*Argc, *Argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const QByteArray Rtf(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
    TRDStyle Style;
    TRichDocRDData Doc(&Style);
    if (!ReadRecordingSources(Rtf, Doc))
        return 0;
    const QStringList Faults = SourcePieceFaults(Doc, Rtf);
    if (!Faults.isEmpty())
        Fail("the pieces do not stand for their source", Faults.join(u'\n'), Rtf);
    if (HasRightToLeft(Doc))
        return 0;

    std::vector<TRDSourcePiece> Pieces;
    RDForEachItemInTree(Doc, [&](TCustomRDData& D, int ItemNo) {
        if (const auto& Own = D.GetItem(ItemNo)->SourcePieces)
            for (const TRDSourcePiece& P : *Own)
                if (P.HasSource())
                    Pieces.push_back(P);
    });
    if (Pieces.empty())
        return 0;
    std::minstd_rand Random(
        static_cast<uint32_t>(std::hash<std::string_view>{}(std::string_view(Rtf.constData(), Rtf.size()))));
    for (int Round = 0; Round < 3; ++Round) {
        TRDSourcePiece P = Pieces[Random() % Pieces.size()];
        // Plain letters may be cut anywhere.
        if (P.OneToOne && P.CharCount > 1) {
            const int From = static_cast<int>(Random() % static_cast<uint32_t>(P.CharCount));
            const int Count = 1 + static_cast<int>(Random() % static_cast<uint32_t>(P.CharCount - From));
            P.SrcStart += From;
            P.SrcEnd = P.SrcStart + Count;
        }
        TRDStyle AfterStyle;
        TRichDocRDData After(&AfterStyle);
        QByteArray Wrapped;
        // A scale, not a colour: a random text may hold several colour tables, or one in a group
        // that is no colour table's place.
        const QString Fault = WrapFault(Rtf, Doc, After, P.SrcStart, P.SrcEnd, &Wrapped, TWrapMark::Scale);
        if (!Fault.isEmpty())
            Fail("the wrap changed more or less than its characters", Fault, Rtf);
        if (!Wrapped.isEmpty() && !IsSubsequence(Rtf, Wrapped))
            Fail("the wrap lost bytes of the text", QString(), Wrapped);
    }

    // The mark as the window stores it: the text edited around the marked characters, with a
    // colour added to its table where one is needed.
    const QByteArray Trimmed = Rtf.trimmed();
    if (Trimmed.isEmpty() || Trimmed[0] != '{')
        return 0;
    TRDSourcePiece P = Pieces[Random() % Pieces.size()];
    if (P.OneToOne && P.CharCount > 1) {
        const int From = static_cast<int>(Random() % static_cast<uint32_t>(P.CharCount));
        const int Count = 1 + static_cast<int>(Random() % static_cast<uint32_t>(P.CharCount - From));
        P.SrcStart += From;
        P.SrcEnd = P.SrcStart + Count;
    }
    constexpr uint32_t KBack = 0xFF010203;
    constexpr uint32_t KColour = 0xFF040506;
    const int Kind = static_cast<int>(Random() % 3);
    TRDMark Mark;
    if (Kind == 0)
        Mark.BackColor = KBack;
    else if (Kind == 1)
        Mark.TextColor = KColour;
    else
        Mark.Underline = rdutNormal;
    QString Text = QString::fromLatin1(Rtf);
    std::vector<TRDMarkWrap> Wraps;
    TRDMarkEdit Edit;
    if (!RDMarkStoredText(Text, {TRDMarkRun{P.SrcStart, P.SrcEnd, Mark}}, Wraps, Edit))
        return 0;
    const QByteArray Marked = Text.toLatin1();
    if (!IsSubsequence(Rtf, Marked))
        Fail("the mark lost bytes of the text", QString(), Marked);
    TRDStyle AfterStyle;
    TRichDocRDData After(&AfterStyle);
    ReadRecordingSources(Marked, After);
    const bool TableMade = !Rtf.contains("{\\colortbl") && Marked.contains("{\\colortbl");
    const QString Fault = MarkedFault(
        Doc, After, P.SrcStart, P.SrcEnd,
        [&](const TFontInfo& N) {
            return Kind == 0   ? N.BackColor == TAlphaColor(KBack)
                   : Kind == 1 ? N.Color == TAlphaColor(KColour)
                               : N.Style.Contains(fsUnderline) && N.UnderlineType == rdutNormal;
        },
        [&](TFontInfo& Same, const TFontInfo& O) {
            Same.BackColor = O.BackColor;
            Same.Color = O.Color;
            Same.Style.Set(fsUnderline, O.Style.Contains(fsUnderline));
            Same.UnderlineType = O.UnderlineType;
        },
        TableMade, QStringLiteral("mark %1 of bytes %2..%3").arg(Kind).arg(P.SrcStart).arg(P.SrcEnd));
    if (!Fault.isEmpty())
        Fail("the mark changed more or less than its characters", Fault, Marked);
    return 0;
}
