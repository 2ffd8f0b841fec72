// Style templates: ids, look-ups, valid properties, the effective formatting
// along a parent chain, and merging one collection into another.
#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/model/RDStyle.h"
#include "platform/richdoc/model/RDStyleTemplates.h"

#include <gtest/gtest.h>

namespace {

// The parent is linked by id, not by pointer. Parent() resolves that id through the collection, so
// parent and child must live in the same collection.
TRDStyleTemplate* AddTemplate(TRDStyleTemplateCollection& C, const char* Name, TRDStyleTemplateKind Kind,
                              const TRDStyleTemplate* Parent = nullptr)
{
    TRDStyleTemplate* T = C.Add();
    T->SetName(QString::fromLatin1(Name));
    T->Kind = Kind;
    if (Parent)
        T->ParentId = Parent->GetId();
    return T;
}

TEST(RDStyleTemplates, IdsAreFreshAndFoundByIdAndName)
{
    TRDStyleTemplateCollection C;
    TRDStyleTemplate* A = AddTemplate(C, "Normal", rdstkPara);
    TRDStyleTemplate* B = AddTemplate(C, "Heading 1", rdstkPara, A);
    EXPECT_NE(A->GetId(), B->GetId());
    // FindById returns the template's index in the collection, or -1 when no template has that id.
    EXPECT_EQ(C.FindById(B->GetId()), 1);
    EXPECT_EQ(C.FindById(12345), -1);
    EXPECT_EQ(C.FindItemByName(QStringLiteral("Heading 1")), 1);
    // Name look-up is case-sensitive, so "heading 1" finds nothing.
    EXPECT_EQ(C.FindItemByName(QStringLiteral("heading 1")), -1);
    EXPECT_EQ(B->Parent(), A);
    // NormalStyleTemplate depends on the name: renaming A to "Body" (307) makes it return nullptr.
    // It also depends on the kind: a text template named "Normal" does not count (318).
    EXPECT_EQ(C.NormalStyleTemplate(), A);

    // Renaming keeps the look-up right, also for a name two templates share.
    AddTemplate(C, "Heading 1", rdstkPara);
    // After the rename, the look-up must not return the stale index 1 for "Heading 1". It has to
    // find the duplicate added at index 2.
    B->SetName(QStringLiteral("Title"));
    EXPECT_EQ(C.FindItemByName(QStringLiteral("Heading 1")), 2);
    EXPECT_EQ(C.FindItemByName(QStringLiteral("Title")), 1);
    A->SetName(QStringLiteral("Body"));
    EXPECT_EQ(C.NormalStyleTemplate(), nullptr);

    // Ids are not reused after Clear, so that stale references find nothing.
    const int OldId = B->GetId();
    // Clear removes every template but keeps the id counter. The old id then finds nothing, and
    // the next new id is larger.
    C.Clear();
    EXPECT_EQ(C.FindById(OldId), -1);
    EXPECT_GT(C.Add()->GetId(), OldId);
    // An index outside the collection throws ERichDocError instead of returning null.
    EXPECT_THROW(C.GetItem(5), ERichDocError);
}

TEST(RDStyleTemplates, NormalIsAParagraphTemplate)
{
    TRDStyleTemplateCollection C;
    AddTemplate(C, "Normal", rdstkText);
    EXPECT_EQ(C.NormalStyleTemplate(), nullptr);
}

TEST(RDStyleTemplates, MakeNameUnique)
{
    TRDStyleTemplateCollection C;
    AddTemplate(C, "Normal Text", rdstkPara);
    AddTemplate(C, "Normal Text (2)", rdstkPara);
    EXPECT_EQ(C.MakeNameUnique(QStringLiteral("Quote")), QStringLiteral("Quote"));
    // An unused name comes back unchanged. A taken one gets a numbered suffix, skipping those
    // already in use: "(2)" exists here, so "(3)" is returned.
    EXPECT_EQ(C.MakeNameUnique(QStringLiteral("Normal Text")), QStringLiteral("Normal Text (3)"));
}

TEST(RDStyleTemplates, ModifiedPropertiesAgainstParentAndDefaults)
{
    TRDStyleTemplateCollection C;
    TRDStyleTemplate* Root = AddTemplate(C, "Normal", rdstkPara);
    Root->TextStyle.FontName = QStringLiteral("Times New Roman");
    Root->ParaStyle.SpaceAfter = 8;
    // For a template without a parent, each property that differs from the default style is marked
    // valid. Here only FontName and SpaceAfter differ.
    Root->CalculateModifiedProperties();
    EXPECT_EQ(Root->ValidTextProperties, TRDFontInfoProperties{rdfiFontName});
    EXPECT_EQ(Root->ValidParaProperties, TRDParaInfoProperties{rdpiSpaceAfter});

    TRDStyleTemplate* Heading = AddTemplate(C, "Heading 1", rdstkPara, Root);
    Heading->TextStyle = Root->TextStyle;
    Heading->TextStyle.Style.Include(fsBold);
    Heading->TextStyle.SizeDouble = 32;
    Heading->ParaStyle = Root->ParaStyle;
    Heading->ParaStyle.OutlineLevel = 1;
    Heading->ParaStyle.Options.Include(rdpaoKeepWithNext);
    // Heading starts from copies of Root's styles, so FontName and SpaceAfter equal the parent's
    // and are left out. Only the four changed properties become valid.
    Heading->CalculateModifiedProperties();
    EXPECT_EQ(Heading->ValidTextProperties, (TRDFontInfoProperties{rdfiBold, rdfiSize}));
    EXPECT_EQ(Heading->ValidParaProperties, (TRDParaInfoProperties{rdpiOutlineLevel, rdpiKeepWithNext}));
    // This variant also marks FontName, which matches the parent's value but differs from the
    // default.
    Heading->CalculateModifiedProperties2();
    EXPECT_EQ(Heading->ValidTextProperties, (TRDFontInfoProperties{rdfiFontName, rdfiBold, rdfiSize}));

    // A character template fixes no paragraph properties.
    TRDStyleTemplate* Emphasis = AddTemplate(C, "Emphasis", rdstkText);
    // The LeftIndent change is ignored: a text template gets no paragraph properties even when its
    // ParaStyle differs.
    Emphasis->ParaStyle.LeftIndent = 40;
    Emphasis->TextStyle.Style.Include(fsItalic);
    Emphasis->CalculateModifiedProperties();
    EXPECT_TRUE(Emphasis->ValidParaProperties.IsEmpty());
    EXPECT_EQ(Emphasis->ValidTextProperties, TRDFontInfoProperties{rdfiItalic});
}

TEST(RDStyleTemplates, ApplyTakesTheChainFromTheRootDown)
{
    TRDStyleTemplateCollection C;
    TRDStyleTemplate* Root = AddTemplate(C, "Normal", rdstkPara);
    Root->ParaStyle.LeftIndent = 10;
    Root->ParaStyle.SpaceAfter = 5;
    Root->TextStyle.SizeDouble = 24;
    Root->ValidParaProperties = {rdpiLeftIndent, rdpiSpaceAfter};
    Root->ValidTextProperties = {rdfiSize};
    TRDStyleTemplate* Child = AddTemplate(C, "Quote", rdstkPara, Root);
    Child->ParaStyle.LeftIndent = 40;
    Child->ParaStyle.RightIndent = 99; // not valid: stays out
    Child->ValidParaProperties = {rdpiLeftIndent};

    TParaInfo P;
    // The chain is applied from the root down, and only valid properties are copied. Root sets
    // LeftIndent 10 and SpaceAfter 5, then Child overrides LeftIndent with 40. RightIndent 99 is
    // not valid, so it stays at the default 0. The child's id is stamped on the result.
    Child->ApplyToParaStyle(P);
    EXPECT_EQ(P.LeftIndent, 40);
    EXPECT_EQ(P.SpaceAfter, 5);
    EXPECT_EQ(P.RightIndent, 0);
    EXPECT_EQ(P.StyleTemplateId, Child->GetId());

    TRDStyleTemplate* Strong = AddTemplate(C, "Strong", rdstkText);
    Strong->TextStyle.Style.Include(fsBold);
    Strong->ValidTextProperties = {rdfiBold};
    TFontInfo F;
    // SizeDouble 24 comes from Root through the paragraph template Child, and bold comes from
    // Strong. Both template ids are recorded in the font.
    Strong->ApplyToTextStyle(F, Child);
    EXPECT_EQ(F.SizeDouble, 24);
    EXPECT_TRUE(F.Style.Contains(fsBold));
    EXPECT_EQ(F.StyleTemplateId, Strong->GetId());
    EXPECT_EQ(F.ParaStyleTemplateId, Child->GetId());

    // Direct formatting marked as modified survives the templates.
    TFontInfo Direct;
    Direct.SizeDouble = 30;
    // Direct's size of 30 differs from the 24 the templates give, so rdfiSize is marked modified.
    TRDStyleTemplate::UpdateModifiedTextStyleProperties(Direct, nullptr, Child);
    EXPECT_TRUE(Direct.ModifiedProperties.Contains(rdfiSize));
    // Applying the templates keeps the size marked as modified at 30 and then clears the marks.
    TRDStyleTemplate::ApplyTemplatesToTextStyle(Direct, nullptr, Child);
    EXPECT_EQ(Direct.SizeDouble, 30);
    EXPECT_TRUE(Direct.ModifiedProperties.IsEmpty());
}

TEST(RDStyleTemplates, ParentLoopsAndMissingParentsEndTheChain)
{
    TRDStyleTemplateCollection C;
    TRDStyleTemplate* A = AddTemplate(C, "A", rdstkPara);
    TRDStyleTemplate* B = AddTemplate(C, "B", rdstkPara, A);
    A->ParentId = B->GetId();
    A->ParaStyle.LeftIndent = 1;
    A->ValidParaProperties = {rdpiLeftIndent};
    B->ParaStyle.LeftIndent = 2;
    B->ParaStyle.SpaceAfter = 3;
    B->ValidParaProperties = {rdpiLeftIndent, rdpiSpaceAfter};
    TParaInfo P;
    // A and B are each other's parent. The chain stops at the repeat instead of looping. B is
    // applied first and A last, so A's LeftIndent of 1 wins, while SpaceAfter 3 comes from B.
    A->ApplyToParaStyle(P);
    EXPECT_EQ(P.LeftIndent, 1);
    EXPECT_EQ(P.SpaceAfter, 3);

    TRDStyleTemplate* Self = AddTemplate(C, "Self", rdstkPara);
    Self->ParentId = Self->GetId();
    // A template that is its own parent must let both CalculateModifiedProperties and
    // ApplyToParaStyle (429) return.
    Self->CalculateModifiedProperties();
    TRDStyleTemplate* Orphan = AddTemplate(C, "Orphan", rdstkPara);
    Orphan->ParentId = 9999;
    // An id that matches no template gives no parent, which ends the chain.
    EXPECT_EQ(Orphan->Parent(), nullptr);
    Self->ApplyToParaStyle(P);
}

TEST(RDStyleTemplates, StylesReferringToTemplatesAreFoundWithTheTemplate)
{
    TRDStyle Style;
    TFontInfo F;
    F.StyleTemplateId = 7;
    // The template id takes part in the comparison. A font that differs from style 0 only in
    // StyleTemplateId is appended as style 1 and found there again. A different
    // ParaStyleTemplateId gives yet another style, 2.
    const int First = Style.FindTextStyle(F);
    EXPECT_EQ(First, 1);
    EXPECT_EQ(Style.FindTextStyle(F), First);
    F.ParaStyleTemplateId = 3;
    EXPECT_EQ(Style.FindTextStyle(F), 2);
    TParaInfo P;
    P.StyleTemplateId = 7;
    EXPECT_EQ(Style.FindParaStyle(P), 1);
    EXPECT_EQ(Style.FindParaStyle(P), 1);
}

TEST(RDStyleTemplates, MergeWithMapsByNameAndAddsTheRest)
{
    for (TRDStyleTemplateInsertMode Mode : {rdstimUseTargetFormatting, rdstimUseSourceFormatting}) {
        TRDStyleTemplateCollection Target;
        TRDStyleTemplate* Normal = AddTemplate(Target, "Normal", rdstkPara);
        Normal->ParaStyle.SpaceAfter = 1;
        TRDStyleTemplateCollection Source;
        TRDStyleTemplate* SNormal = AddTemplate(Source, "Normal", rdstkPara);
        SNormal->ParaStyle.SpaceAfter = 2;
        TRDStyleTemplate* SQuote = AddTemplate(Source, "Quote", rdstkPara, SNormal);
        SQuote->NextId = SNormal->GetId();
        AddTemplate(Source, "", rdstkText);

        TRDIntegerList Map;
        // Map holds, for each source index, the target index it went to. Source "Normal" maps onto
        // the target's existing "Normal" at 0, and the other two source templates are appended at
        // 1 and 2. Quote's parent and next ids are rewritten to point at the target's "Normal".
        // Mode only decides whether that template takes the source's SpaceAfter 2 or keeps its own
        // 1.
        Target.MergeWith(Source, Map, Mode);
        EXPECT_EQ(Map, (TRDIntegerList{0, 1, 2}));
        ASSERT_EQ(Target.Count(), 3);
        const TRDStyleTemplate* Quote = Target.GetItem(1);
        EXPECT_EQ(Quote->Name(), QStringLiteral("Quote"));
        EXPECT_EQ(Quote->Parent(), Normal);
        EXPECT_EQ(Quote->Next(), Normal);
        EXPECT_EQ(Normal->ParaStyle.SpaceAfter, Mode == rdstimUseSourceFormatting ? 2 : 1);
    }
}

} // namespace
