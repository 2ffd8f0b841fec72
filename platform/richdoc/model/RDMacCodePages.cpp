#include "platform/richdoc/model/RDMacCodePages.h"

#include <QString>

namespace {

const TRDMacSequence* SequenceOf(const TRDMacCodePage& Page, uint8_t Byte)
{
    for (const TRDMacSequence& S : RDMacSequences())
        if (S.CodePage == Page.CodePage && S.Byte == Byte)
            return &S;
    return nullptr;
}

// The byte of the sequence that Text holds at I, with its length; 0 when none.
uint8_t SequenceAt(const TRDMacCodePage& Page, const QString& Text, qsizetype I, qsizetype& Length)
{
    for (const TRDMacSequence& S : RDMacSequences()) {
        const QStringView Seq(S.Text);
        if (S.CodePage == Page.CodePage && QStringView(Text).mid(I).startsWith(Seq)) {
            Length = Seq.size();
            return S.Byte;
        }
    }
    return 0;
}

char ByteOf(const TRDMacCodePage& Page, char16_t C)
{
    if (C < 0x80)
        return static_cast<char>(C);
    // Of two bytes for one character the later is the common one (Mac Thai keeps its positional
    // variants of the marks below 0xA0).
    for (std::size_t I = Page.High.size(); I-- > 0;) {
        const auto Byte = static_cast<uint8_t>(0x80 + I);
        // A byte that stands for a sequence is no single character's.
        if (Page.High[I] == C && !SequenceOf(Page, Byte))
            return static_cast<char>(Byte);
    }
    return '?';
}

} // namespace

const TRDMacCodePage* RDFindMacCodePage(TRDCodePage CodePage)
{
    for (const TRDMacCodePage& Page : RDMacCodePages())
        if (Page.CodePage == CodePage)
            return &Page;
    return nullptr;
}

QString RDMacToUnicode(const TRDMacCodePage& Page, const TRDAnsiString& Text)
{
    QString Result;
    Result.reserve(Text.size());
    for (const char Ch : Text) {
        const auto Byte = static_cast<uint8_t>(Ch);
        if (Byte < 0x80)
            Result += QChar(Byte);
        else if (const TRDMacSequence* S = SequenceOf(Page, Byte))
            Result += QStringView(S->Text);
        else
            Result += QChar(Page.High[Byte - 0x80]);
    }
    return Result;
}

TRDAnsiString RDMacFromUnicode(const TRDMacCodePage& Page, const QString& Text)
{
    TRDAnsiString Result;
    Result.reserve(Text.size());
    for (qsizetype I = 0; I < Text.size(); ++I) {
        qsizetype Length = 0;
        if (const uint8_t Byte = SequenceAt(Page, Text, I, Length)) {
            Result.append(static_cast<char>(Byte));
            I += Length - 1;
            continue;
        }
        const char16_t C = Text[I].unicode();
        // A surrogate pair is one character, so it gives one "?".
        if (QChar::isHighSurrogate(C) && I + 1 < Text.size() && QChar::isLowSurrogate(Text[I + 1].unicode()))
            ++I;
        Result.append(ByteOf(Page, C));
    }
    return Result;
}
