/*
 * Gives each UTF-16 unit of a paragraph an embedding level, using only the implicit weak, neutral
 * and reordering rules, and then puts the units of one line into visual order. RDBidiLevels runs
 * once per paragraph. RDBidiVisualOrder then takes the same levels for each line and reverses runs
 * of units without changing the paragraph's levels. RDBidiFirstStrongLevel picks the base level
 * when the paragraph and its document set none.
 */
#include "platform/richdoc/layout/RDLayoutBidi.h"

#include <QChar>
#include <algorithm>

namespace {

enum class TClass : uint8_t { L, R, AL, EN, AN, Neutral, Mark };

// Every direction other than the strong letters, the two number classes and non-spacing marks is
// neutral, so separators, terminators and explicit embedding controls are all settled in the
// neutral pass.
TClass ClassOf(char32_t C)
{
    switch (QChar::direction(C)) {
        case QChar::DirL:
            return TClass::L;
        case QChar::DirR:
            return TClass::R;
        case QChar::DirAL:
            return TClass::AL;
        case QChar::DirEN:
            return TClass::EN;
        case QChar::DirAN:
            return TClass::AN;
        case QChar::DirNSM:
            return TClass::Mark;
        default:
            return TClass::Neutral;
    }
}

// The characters counted as trailing white space on a line: space, tab and any other space
// separator.
bool IsWhite(QChar C)
{
    return C == u' ' || C == u'\t' || C.category() == QChar::Separator_Space;
}

} // namespace

void RDBidiLevels(QStringView Text, int BaseLevel, std::vector<uint8_t>& Levels)
{
    const int N = int(Text.size());
    BaseLevel = BaseLevel & 1;
    std::vector<TClass> Classes(size_t(N), TClass::Neutral);
    // Classes, with marks taking the class before them (W1) and European
    // digits after Arabic letters becoming Arabic numbers (W2), after Latin
    // letters Latin (W7).
    TClass Prev = TClass::Neutral;
    // Starts from the paragraph's own direction, so a digit at the start of a right-to-left
    // paragraph stays a European number: LastStrong is R, not AL.
    TClass LastStrong = BaseLevel ? TClass::R : TClass::L;
    for (int I = 0; I < N; ++I) {
        const QChar C = Text.at(I);
        // A low surrogate copies the class its high half got in the previous step, so a
        // supplementary character never gets two levels.
        if (C.isLowSurrogate() && I > 0 && Text.at(I - 1).isHighSurrogate()) {
            Classes[size_t(I)] = Classes[size_t(I - 1)];
            continue;
        }
        char32_t U = C.unicode();
        if (C.isHighSurrogate() && I + 1 < N && Text.at(I + 1).isLowSurrogate())
            U = QChar::surrogateToUcs4(C, Text.at(I + 1));
        TClass K = ClassOf(U);
        // A mark takes the final class of the unit before it, after that unit's AL has already
        // become R.
        if (K == TClass::Mark)
            K = Prev == TClass::Mark ? TClass::Neutral : Prev;
        if (K == TClass::EN && LastStrong == TClass::AL)
            K = TClass::AN;
        else if (K == TClass::EN && LastStrong == TClass::L)
            K = TClass::L;
        // LastStrong records AL before it is folded into R, so later digits can still tell that
        // they follow an Arabic letter.
        if (K == TClass::L || K == TClass::R || K == TClass::AL)
            LastStrong = K;
        if (K == TClass::AL)
            K = TClass::R;
        Classes[size_t(I)] = K;
        Prev = K;
    }
    Levels.assign(size_t(N), uint8_t(BaseLevel));
    // Base 0 gives L level 0, R level 1 and numbers level 2; base 1 gives L level 2, R level 1 and
    // numbers level 2.
    auto LevelOf = [&](TClass K) -> uint8_t {
        if (K == TClass::L)
            return uint8_t(BaseLevel ? BaseLevel + 1 : BaseLevel);
        if (K == TClass::R)
            return uint8_t(BaseLevel ? BaseLevel : BaseLevel + 1);
        return uint8_t(BaseLevel ? BaseLevel + 1 : BaseLevel + 2); // numbers
    };
    // Neutrals between two strong runs of one direction take it (numbers
    // count as right to left), others the paragraph's (N1, N2).
    const TClass Base = BaseLevel ? TClass::R : TClass::L;
    // Only L counts as left to right, so a neutral between R and a number takes the right-to-left
    // level.
    auto Direction = [](TClass K) { return K == TClass::L ? TClass::L : TClass::R; };
    TClass Before = Base;
    for (int I = 0; I < N;) {
        const TClass K = Classes[size_t(I)];
        if (K != TClass::Neutral) {
            Levels[size_t(I)] = LevelOf(K);
            Before = Direction(K);
            ++I;
            continue;
        }
        // Example with base 0: the classes R N N R give both neutrals level 1, and L N R leaves
        // them at 0.
        int J = I;
        while (J < N && Classes[size_t(J)] == TClass::Neutral)
            ++J;
        // A neutral run at the end of the text is closed by the paragraph's direction.
        const TClass After = J < N ? Direction(Classes[size_t(J)]) : Base;
        const uint8_t Level = Before == After ? LevelOf(After) : uint8_t(BaseLevel);
        std::fill(Levels.begin() + I, Levels.begin() + J, Level);
        I = J;
    }
}

void RDBidiVisualOrder(QStringView Text, const std::vector<uint8_t>& Levels, int BaseLevel, int From, int To,
                       std::vector<int>& Order, std::vector<uint8_t>& LineLevels)
{
    Order.clear();
    // The levels are copied so that the trailing-space rule changes only this line and leaves the
    // paragraph's levels as they are.
    LineLevels.assign(Levels.begin() + From, Levels.begin() + To);
    const int N = To - From;
    // Spaces at the line's end stay at its end (L1).
    for (int I = N - 1; I >= 0 && IsWhite(Text.at(From + I)); --I)
        LineLevels[size_t(I)] = uint8_t(BaseLevel & 1);
    for (int I = 0; I < N; ++I)
        Order.push_back(From + I);
    if (N == 0)
        return;
    const uint8_t Max = *std::max_element(LineLevels.begin(), LineLevels.end());
    uint8_t MinOdd = 255;
    for (uint8_t L : LineLevels)
        if (L & 1)
            MinOdd = std::min(MinOdd, L);
    // When no unit has an odd level, the line keeps its logical order.
    if (MinOdd == 255)
        return;
    // Reverses every run at each level from the highest down to the lowest odd one (L2).
    for (int Level = Max; Level >= MinOdd; --Level)
        for (int I = 0; I < N;) {
            // The level is read for the unit that now sits in slot I, because earlier passes have
            // already moved units.
            if (LineLevels[size_t(Order[size_t(I)] - From)] < Level) {
                ++I;
                continue;
            }
            int J = I;
            while (J < N && LineLevels[size_t(Order[size_t(J)] - From)] >= Level)
                ++J;
            // Example: levels 0 1 1 2 2. The level-2 pass reverses slots 3..4, then the level-1
            // pass reverses slots 1..4, giving the order 0 3 4 2 1.
            std::reverse(Order.begin() + I, Order.begin() + J);
            I = J;
        }
}

// Returns 1 at the first R or AL character and 0 at the first L. Numbers and neutrals are skipped,
// and text with no strong character gives 0.
int RDBidiFirstStrongLevel(QStringView Text)
{
    for (int I = 0; I < Text.size(); ++I) {
        char32_t U = Text.at(I).unicode();
        if (Text.at(I).isHighSurrogate() && I + 1 < Text.size() && Text.at(I + 1).isLowSurrogate())
            U = QChar::surrogateToUcs4(Text.at(I), Text.at(I + 1));
        const TClass K = ClassOf(U);
        if (K == TClass::L)
            return 0;
        if (K == TClass::R || K == TClass::AL)
            return 1;
    }
    return 0;
}
