// A style sheet read into style templates when the document uses them: the
// templates' kinds, links and valid properties, and the styles of the text
// that refer to them. With templates off (the program) nothing of this happens.
#include "BuilderTestUtil.h"

#include "platform/richdoc/model/RDStyleTemplates.h"

#include <gtest/gtest.h>

using namespace buildertest;

namespace {

// Turns templates on in its constructor, so reads fill StyleTemplates. Named looks up a template
// by name and returns null when the name is absent.
class TTemplateDoc : public TRichDocRDData
{
public:
    TTemplateDoc() { GetRootProperties()->UseStyleTemplates = true; }
    TRDStyleTemplateCollection& Templates() { return GetRDStyle()->StyleTemplates; }
    const TRDStyleTemplate* Named(const char* Name)
    {
        // FindItemByName gives a negative index when no template has the name. With duplicate
        // names it gives the first, as the DuplicateAndEmptyNames case shows.
        const int I = Templates().FindItemByName(QString::fromLatin1(Name));
        return I < 0 ? nullptr : Templates().GetItem(I);
    }
};

// Puts the Entries inside a \stylesheet group ahead of Body. The default body is a single
// paragraph "x".
QByteArray Sheet(const QByteArray& Entries, const char* Body = "\\pard x\\par")
{
    return Rtf(("{\\stylesheet" + Entries + "}" + Body).constData());
}

// Paragraph styles 0, 1 and 2, and character styles 10, 15 and 16. Style 15 is linked to heading
// style 1 by \slink, and style 10 is the Default Paragraph Font.
const QByteArray KWordSheet = "{\\s0\\f1\\fs24 Normal;}"
                              "{\\*\\cs10\\additive Default Paragraph Font;}"
                              "{\\s1\\sbasedon0\\snext0\\slink15\\sqformat\\keepn\\b\\f1\\fs32 heading 1;}"
                              "{\\*\\cs15\\additive\\sbasedon10\\slink1\\b\\f1\\fs32 Heading 1 Char;}"
                              "{\\*\\cs16\\additive\\i\\f1\\fs24 Emphasis;}"
                              "{\\s2\\sbasedon0\\snext2\\li720\\f1\\fs24 Quote;}";

// Six entries give four templates: Default Paragraph Font and the linked Heading 1 Char make none.
// The expected sets show that a based-on template marks as valid only what differs from its
// parent. Heading's \f1 matches Normal's, so only bold and size remain, and Heading becomes
// rdstkParaText through its link.
TEST(BuilderStyleSheet, WordStyleSheetBecomesTemplates)
{
    TTemplateDoc Doc;
    ASSERT_TRUE(Read(Doc, Sheet(KWordSheet)));
    ASSERT_EQ(Doc.Templates().Count(), 4);
    const TRDStyleTemplate* Normal = Doc.Named("Normal");
    const TRDStyleTemplate* Heading = Doc.Named("heading 1");
    const TRDStyleTemplate* Emphasis = Doc.Named("Emphasis");
    const TRDStyleTemplate* Quote = Doc.Named("Quote");
    ASSERT_TRUE(Normal && Heading && Emphasis && Quote);
    EXPECT_EQ(Doc.Named("Default Paragraph Font"), nullptr);
    EXPECT_EQ(Doc.Named("Heading 1 Char"), nullptr);
    // The \s0 entry becomes the normal template.
    EXPECT_EQ(Doc.Templates().NormalStyleTemplate(), Normal);

    EXPECT_EQ(Normal->Kind, rdstkPara);
    EXPECT_EQ(Normal->Parent(), nullptr);
    EXPECT_TRUE(Normal->ValidTextProperties.ContainsAll({rdfiFontName, rdfiSize}));

    EXPECT_EQ(Heading->Kind, rdstkParaText);
    EXPECT_TRUE(Heading->QuickAccess);
    EXPECT_EQ(Heading->Parent(), Normal);
    EXPECT_EQ(Heading->Next(), Normal);
    EXPECT_EQ(Heading->ValidTextProperties, (TRDFontInfoProperties{rdfiBold, rdfiSize}));
    // The parser gives a heading name its outline level.
    EXPECT_EQ(Heading->ValidParaProperties, (TRDParaInfoProperties{rdpiOutlineLevel, rdpiKeepWithNext}));
    EXPECT_EQ(Heading->ParaStyle.OutlineLevel, 1);

    // A root character style in 12-point Times New Roman fixes neither (the
    // font table's character set stays).
    EXPECT_EQ(Emphasis->Kind, rdstkText);
    EXPECT_EQ(Emphasis->ValidTextProperties, (TRDFontInfoProperties{rdfiItalic, rdfiCharset}));
    EXPECT_TRUE(Emphasis->ValidParaProperties.IsEmpty());

    // A style that is its own next style keeps no next template.
    EXPECT_EQ(Quote->Next(), nullptr);
    EXPECT_EQ(Quote->ValidParaProperties, TRDParaInfoProperties{rdpiLeftIndent});
}

// The items are 0 "Title", 1 "Plain ", 2 "stress", 3 " ", 4 "linked" and 5 "unstyled". The first
// text line splits into runs at each \cs group.
TEST(BuilderStyleSheet, TextAndParagraphsReferToTheirTemplates)
{
    TTemplateDoc Doc;
    ASSERT_TRUE(Read(Doc, Sheet(KWordSheet, "\\pard\\plain\\s1\\b\\f1\\fs32 Title\\par"
                                            "\\pard\\plain\\s0\\f1\\fs24 Plain {\\cs16\\i stress}"
                                            " {\\cs15\\b linked}\\par"
                                            "\\pard\\plain\\f1\\fs24 unstyled\\par")));
    const TRDStyle& S = *Doc.GetRDStyle();
    // These lambdas follow an item's ParaNo or StyleNo into the collection and read the template
    // ids stored there.
    auto ParaTemplate = [&](int Item) { return S.ParaStyles[Doc.GetItem(Item)->ParaNo]->StyleTemplateId; };
    auto TextStyle = [&](int Item) { return S.TextStyles[Doc.GetItem(Item)->StyleNo]; };
    const int Heading = Doc.Named("heading 1")->GetId();
    const int Normal = Doc.Named("Normal")->GetId();
    ASSERT_EQ(DocText(Doc), QStringLiteral("Title\nPlain stress linked\nunstyled"));
    EXPECT_EQ(ParaTemplate(0), Heading);
    EXPECT_EQ(TextStyle(0)->ParaStyleTemplateId, Heading);
    EXPECT_EQ(TextStyle(0)->StyleTemplateId, -1);
    EXPECT_EQ(ParaTemplate(1), Normal);
    EXPECT_EQ(TextStyle(2)->StyleTemplateId, Doc.Named("Emphasis")->GetId());
    EXPECT_EQ(TextStyle(2)->ParaStyleTemplateId, Normal);
    // A linked character style's \cs stands for its paragraph template.
    EXPECT_EQ(TextStyle(4)->StyleTemplateId, Heading);
    // A paragraph that names no style is in the normal style.
    EXPECT_EQ(ParaTemplate(5), Normal);
}

// Styles added before a read that loads a style sheet are removed, leaving one of each. \li300
// arrives as a LeftIndent of 20, a ratio of 15.
TEST(BuilderStyleSheet, LoadingStartsWithOneStyleOfEachFormattedByNormal)
{
    TTemplateDoc Doc;
    Doc.GetRDStyle()->TextStyles.Add();
    Doc.GetRDStyle()->ParaStyles.Add();
    ASSERT_TRUE(Read(Doc, Sheet("{\\s0\\li300\\f1\\fs24 Normal;}", "")));
    const TRDStyle& S = *Doc.GetRDStyle();
    ASSERT_EQ(S.TextStyles.Count(), 1);
    ASSERT_EQ(S.ParaStyles.Count(), 1);
    EXPECT_EQ(S.ParaStyles[0]->LeftIndent, 20);
    EXPECT_EQ(S.TextStyles[0]->FontName, QStringLiteral("Times New Roman"));
    EXPECT_EQ(S.TextStyles[0]->ParaStyleTemplateId, Doc.Named("Normal")->GetId());
}

// The document's own Hyperlink template is kept, and no template comes from the RTF, so the count
// stays 1. The field result becomes a Jump run tied to that template.
TEST(BuilderStyleSheet, HyperlinkTemplateWithoutStyleSheet)
{
    TTemplateDoc Doc;
    TRDStyleTemplate* Link = Doc.Templates().Add();
    Link->SetName(QStringLiteral("Hyperlink"));
    Link->Kind = rdstkText;
    // A document without templates-from-RTF keeps its own.
    Props(Doc).SetParaStyleMode(rdrsAddIfNeeded);
    Doc.GetRootProperties()->StyleTemplateInsertMode = rdstimIgnoreSourceStyleTemplates;
    ASSERT_TRUE(
        Read(Doc, Rtf("{\\field{\\*\\fldinst HYPERLINK \"http://a.example/\"}{\\fldrslt link}}\\par")));
    ASSERT_EQ(Doc.Templates().Count(), 1);
    const TFontInfo* S = Doc.GetRDStyle()->TextStyles[Doc.GetItem(0)->StyleNo];
    EXPECT_TRUE(S->Jump);
    EXPECT_EQ(S->StyleTemplateId, Link->GetId());
}

// A plain document has templates off: the sheet adds nothing and the paragraph's StyleTemplateId
// stays -1.
TEST(BuilderStyleSheet, TemplatesOffReadsNoTemplates)
{
    TRichDocRDData Doc;
    ASSERT_TRUE(Read(Doc, Sheet(KWordSheet, "\\pard\\s1 Title\\par")));
    EXPECT_EQ(Doc.GetRDStyle()->StyleTemplates.Count(), 0);
    EXPECT_EQ(Doc.GetRDStyle()->ParaStyles[Doc.GetItem(0)->ParaNo]->StyleTemplateId, -1);
}

// Entries is the body of the style sheet; Check inspects the document after it has been read.
struct TBadSheetCase
{
    const char* Name;
    QByteArray Entries;
    std::function<void(TTemplateDoc&)> Check;
};

// Each sheet is read with paragraphs in \s1 and \s3. Every case must still read successfully,
// whatever links get dropped.
TEST(BuilderStyleSheet, BadLinksAreDropped)
{
    const TBadSheetCase Cases[] = {
        {"BasedOnItself", "{\\s0 Normal;}{\\s1\\sbasedon1\\snext1 Self;}",
         [](TTemplateDoc& D) {
             EXPECT_EQ(D.Named("Self")->Parent(), nullptr);
             EXPECT_EQ(D.Named("Self")->Next(), nullptr);
         }},
        {"Loop", "{\\s1\\sbasedon2 A;}{\\s2\\sbasedon3 B;}{\\s3\\sbasedon1 C;}",
         [](TTemplateDoc& D) {
             // However the loop is cut, every chain ends.
             for (const char* N : {"A", "B", "C"}) {
                 const TRDStyleTemplate* T = D.Named(N);
                 // Three templates allow at most three steps. A longer walk would have to repeat a
                 // template, which would mean the loop was never cut.
                 for (int Steps = 0; T; ++Steps, T = T->Parent())
                     ASSERT_LT(Steps, 3) << N;
             }
         }},
        {"MissingAndNegative",
         "{\\s1\\sbasedon77\\snext-5 A;}{\\*\\cs10\\additive Default Paragraph Font;}"
         "{\\s2\\sbasedon10 B;}",
         [](TTemplateDoc& D) {
             EXPECT_EQ(D.Named("A")->Parent(), nullptr);
             EXPECT_EQ(D.Named("A")->Next(), nullptr);
             // Based on a style that made no template: no parent.
             EXPECT_EQ(D.Named("B")->Parent(), nullptr);
         }},
        {"DuplicateAndEmptyNames", "{\\s1 Same;}{\\s2 Same;}{\\s3;}{\\s4 ;}",
         [](TTemplateDoc& D) {
             EXPECT_EQ(D.Templates().Count(), 4);
             // Duplicate and empty names all still make templates; the name Same resolves to index
             // 0.
             EXPECT_EQ(D.Templates().FindItemByName(QStringLiteral("Same")), 0);
         }},
        {"SectionAndTableStyles", "{\\ds1 Section;}{\\*\\ts2 Table;}{\\s3 Para;}",
         [](TTemplateDoc& D) { EXPECT_EQ(D.Templates().Count(), 1); }},
    };
    for (const TBadSheetCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TTemplateDoc Doc;
        ASSERT_TRUE(Read(Doc, Sheet(C.Entries, "\\pard\\s1 x\\par\\pard\\s3 y\\par")));
        C.Check(Doc);
    }
}

// A later style sheet replaces the templates. The text is kept, and every item's style numbers
// stay within the collections.
TEST(BuilderStyleSheet, StyleSheetAfterTheBodyReplacesTheTemplates)
{
    TTemplateDoc Doc;
    ASSERT_TRUE(Read(Doc, Rtf("{\\stylesheet{\\s0 Normal;}}\\pard x\\par{\\stylesheet{\\s0 Other;}}y\\par")));
    ASSERT_EQ(Doc.Templates().Count(), 1);
    EXPECT_EQ(Doc.Templates().GetItem(0)->Name(), QStringLiteral("Other"));
    EXPECT_EQ(DocText(Doc), QStringLiteral("x\ny"));
    for (int I = 0; I < Doc.ItemCount(); ++I) {
        EXPECT_LT(Doc.GetItem(I)->StyleNo, Doc.GetRDStyle()->TextStyles.Count());
        EXPECT_LT(Doc.GetItem(I)->ParaNo, Doc.GetRDStyle()->ParaStyles.Count());
    }
}

// Once the document holds templates, an insert whose RTF carries two style sheets fails with
// rtf_ec_Exception.
TEST(BuilderStyleSheet, InsertingASecondStyleSheetFails)
{
    TTemplateDoc Doc;
    ASSERT_TRUE(Read(Doc, Sheet(KWordSheet)));
    const QByteArray Twice =
        Rtf("{\\stylesheet{\\s0 Normal;}{\\s5 New;}}\\pard a\\par{\\stylesheet{\\s0 N;}}");
    EXPECT_FALSE(Read(Doc, Twice));
    EXPECT_EQ(Props(Doc).RTFErrorCode(), rtf_ec_Exception);
}

// The incoming Normal merges with the existing one by name, so only Centered is added, based on
// that existing Normal. The last paragraph takes Centered's id and its alignment.
TEST(BuilderStyleSheet, InsertingMergesTemplatesByName)
{
    TTemplateDoc Doc;
    ASSERT_TRUE(Read(Doc, Sheet(KWordSheet)));
    const int Before = Doc.Templates().Count();
    const QByteArray More = Sheet("{\\s0\\f1\\fs24 Normal;}{\\s7\\sbasedon0\\f1\\fs24\\qc Centered;}",
                                  "\\pard\\plain\\s7\\qc\\f1\\fs24 mid\\par");
    ASSERT_TRUE(Read(Doc, More));
    ASSERT_EQ(Doc.Templates().Count(), Before + 1);
    const TRDStyleTemplate* Centered = Doc.Named("Centered");
    ASSERT_TRUE(Centered);
    EXPECT_EQ(Centered->Parent(), Doc.Named("Normal"));
    const int Last = Doc.ItemCount() - 1;
    const TParaInfo* P = Doc.GetRDStyle()->ParaStyles[Doc.GetItem(Last)->ParaNo];
    EXPECT_EQ(P->StyleTemplateId, Centered->GetId());
    EXPECT_EQ(P->Alignment, rdaCenter);
}

// Hostile style sheets: many entries with links pointing anywhere. The time
// limit of the test run catches a quadratic walk.
TEST(BuilderStyleSheet, HugeStyleSheetWithWildLinks)
{
    QByteArray Entries;
    constexpr int KEntries = 100000;
    Entries.reserve(KEntries * 40);
    for (int I = 0; I < KEntries; ++I) {
        // Style 0 is based on itself (0 % 7 == 0), style 5 on -3, and style 1 on 2. The last
        // style, 99999, is based on 100000, which does not exist.
        const int Based = (I % 7 == 0) ? I : (I % 5 == 0 ? -3 : I + 1); // self, negative, chain forward
        // \snext is (I * 7919) % 100050, so it can point past the last style. Styles whose number
        // is not divisible by 3 share the name Same; the rest are nameless.
        Entries += "{\\s" + QByteArray::number(I) + "\\sbasedon" + QByteArray::number(Based) + "\\snext" +
                   QByteArray::number((I * 7919) % (KEntries + 50)) + (I % 3 ? " Same;}" : ";}");
    }
    TTemplateDoc Doc;
    // The body uses the last style, the one whose \sbasedon points beyond the sheet.
    ASSERT_TRUE(Read(Doc, Sheet(Entries, "\\pard\\s99999 x\\par")));
    EXPECT_EQ(Doc.Templates().Count(), KEntries);
    EXPECT_EQ(DocText(Doc), QStringLiteral("x"));
    // One long based-on chain: applying a template still ends.
    TParaInfo P;
    // The result is not checked: the test passes if applying the template returns.
    Doc.Templates().GetItem(1)->ApplyToParaStyle(P);
}

} // namespace
