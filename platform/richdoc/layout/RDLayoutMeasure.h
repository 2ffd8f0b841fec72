// How the layout measures: style lengths in pixels, and text one character
// at a time. Layout, hit-testing and painting all measure through here, so a
// caret, a selection and the drawn glyphs land where the lines were broken.
#pragma once

#include <QString>

#include "platform/richdoc/layout/RDLayout.h"
#include "platform/richdoc/model/RDTypes.h"

class TRDStyle;

constexpr qreal KPointsToPixels = 96.0 / 72.0;

// Paragraph geometry (indents, tab stops, spacing, pictures, markers) is in
// whole pixels, as the style's own conversion gives it. Table geometry stays
// exact: the layout's columns must add up to the widths that
// TRDTableItemInfo::GetColumnWidths (and with it the RTF writer) computes
// from the same lengths unrounded.
enum class TRDPixelRounding : uint8_t { Whole, Exact };

qreal RDStylePixels(const TRDStyle& Style, TRDStyleLength Value,
                    TRDPixelRounding Rounding = TRDPixelRounding::Whole);

// What a character of a text item shows (all caps applied) and its advance.
char32_t RDDisplayChar(const TRDTextLook& Look, char32_t C);
qreal RDCharAdvance(const TRDTextLook& Look, char32_t C);

// Walks Text from From to To one character at a time. A surrogate pair is one
// character at the index of its high half; pairs are judged in the whole
// text, so a range that starts on the low half of a pair skips it. Advance is
// the character's advance in Look, plus SpaceExtra after a space (the
// justification space of a fragment).
class TRDTextWalk
{
public:
    TRDTextWalk(const QString& Text, int From, int To, const TRDTextLook& Look, float SpaceExtra = 0)
        : FText(Text), FLook(Look), FTo(To), FNext(From), FSpaceExtra(SpaceExtra)
    {}
    // The walk keeps references: a temporary text or look would dangle.
    TRDTextWalk(QString&&, int, int, const TRDTextLook&, float = 0) = delete;
    TRDTextWalk(const QString&, int, int, TRDTextLook&&, float = 0) = delete;

    // Steps to the next character; false past the end.
    bool Next()
    {
        for (FIndex = FNext; FIndex < FTo; ++FIndex) {
            const QChar C = FText.at(FIndex);
            if (C.isLowSurrogate() && FIndex > 0 && FText.at(FIndex - 1).isHighSurrogate())
                continue;
            FCodePoint = C.unicode();
            if (C.isHighSurrogate() && FIndex + 1 < FText.size() && FText.at(FIndex + 1).isLowSurrogate())
                FCodePoint = QChar::surrogateToUcs4(C, FText.at(FIndex + 1));
            FAdvance = RDCharAdvance(FLook, FCodePoint);
            if (FCodePoint == u' ')
                FAdvance += FSpaceExtra;
            FNext = FIndex + 1;
            return true;
        }
        return false;
    }

    int Index() const { return FIndex; }
    char32_t CodePoint() const { return FCodePoint; }
    qreal Advance() const { return FAdvance; }

private:
    const QString& FText;
    const TRDTextLook& FLook;
    int FTo;
    int FNext;
    float FSpaceExtra;
    int FIndex = 0;
    char32_t FCodePoint = 0;
    qreal FAdvance = 0;
};
