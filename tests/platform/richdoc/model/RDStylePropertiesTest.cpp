// Every template property of text and paragraph styles is compared and copied on its own:
// changing one property makes exactly that one differ, and copying it makes the styles equal.
#include "platform/richdoc/model/RDStyle.h"
#include "platform/richdoc/model/RDStylePropertyVisitors.h"
#include "platform/richdoc/model/RDStyleTemplates.h"

#include <gtest/gtest.h>
#include <type_traits>

namespace {

// Makes a value differ from what it was, whatever its kind.
template <class T>
requires std::is_arithmetic_v<T> || std::is_enum_v<T>
void Change(T& Value)
{
    if constexpr (std::is_same_v<T, bool>)
        Value = !Value;
    else if constexpr (std::is_enum_v<T>)
        Value = static_cast<T>(static_cast<std::underlying_type_t<T>>(Value) == 0 ? 1 : 0);
    else
        Value = static_cast<T>(Value + 1);
}

template <class TSet, class TElem>
void Change(const TRDStyleFlag<TSet, TElem>& Flag)
{
    Flag.Set.Set(Flag.Elem, !Flag.Get());
}

template <class TText>
void Change(const TRDFontNameRef<TText>& Name)
{
    Name.Text += QStringLiteral("x");
}

template <class... T>
void Change(const std::tuple<T&...>& Values)
{
    Change(std::get<0>(Values));
}

void Change(TRDRect& R)
{
    R.Left += 1;
}

void Change(TRDBooleanRect& R)
{
    R.Top = !R.Top;
}

void Change(TRDTabInfos& Tabs)
{
    Tabs.Add().Position = 100;
}

void Change(TRDProtectOptions& Options)
{
    Options.Set(rdprModifyProtect, !Options.Contains(rdprModifyProtect));
}

// Changes only P in a copy of the default style: only P differs, and copying P makes them equal.
template <class TInfo, class TProperty, class TModified, class TCopy>
void ExpectChangedAloneAndCopiedAlone(TProperty P, TModified Modified, TCopy Copy)
{
    TInfo A, B;
    RDVisitStyleProperty(P, B, B, [](auto&& Storage, auto&&) { Change(Storage); });
    decltype(Modified(A, B)) Only;
    Only.Include(P);
    EXPECT_EQ(Modified(A, B), Only);
    Copy(A, B, Only);
    EXPECT_TRUE(Modified(A, B).IsEmpty());
}

class RDFontProperties : public ::testing::TestWithParam<int>
{};

TEST_P(RDFontProperties, ChangedAloneAndCopiedAlone)
{
    ExpectChangedAloneAndCopiedAlone<TFontInfo>(static_cast<TRDFontInfoProperty>(GetParam()),
                                                RDModifiedTextProperties, RDCopyTextProperties);
}

INSTANTIATE_TEST_SUITE_P(Every, RDFontProperties, ::testing::Range(0, KFontInfoPropertyCount));

class RDParaProperties : public ::testing::TestWithParam<int>
{};

TEST_P(RDParaProperties, ChangedAloneAndCopiedAlone)
{
    ExpectChangedAloneAndCopiedAlone<TParaInfo>(static_cast<TRDParaInfoProperty>(GetParam()),
                                                RDModifiedParaProperties, RDCopyParaProperties);
}

INSTANTIATE_TEST_SUITE_P(Every, RDParaProperties, ::testing::Range(0, KParaInfoPropertyCount));

TEST(RDFontProperties, FontNamesDifferingInCaseAreTheSame)
{
    TFontInfo A, B;
    A.FontName = QStringLiteral("Arial");
    B.FontName = QStringLiteral("ARIAL");
    EXPECT_FALSE(RDModifiedTextProperties(A, B).Contains(rdfiFontName));
}

} // namespace
