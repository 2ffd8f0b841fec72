// The host's field hook: a field the reader does not know is offered to it;
// it may place text or an item of its own, ask for the result's text first,
// or decline, and then the result is read as text and the read is marked.
#include <gtest/gtest.h>

#include "BuilderTestUtil.h"
#include "platform/richdoc/model/RDFieldItems.h"

#include <functional>

using namespace buildertest;

namespace {

// Wraps Body in a minimal RTF document with one Arial font entry, an opening \pard and a closing
// \par, so each test writes only the paragraph's content.
QByteArray Rtf(const QByteArray& Body)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard " + Body + "\\par}";
}

// Returns the index of the first item whose whole text equals Text, or -1 when none does; the
// tests use it to check that text was split into the expected items.
int FindItem(const TCustomRDData& Doc, const QString& Text)
{
    for (int I = 0; I < Doc.ItemCount(); ++I)
        if (Doc.GetItemText(I) == Text)
            return I;
    return -1;
}

// A DATE field with the result "5/1/2024". The doubled backslash becomes one escaped backslash in
// the RTF. The extra spaces after \fldinst and before the closing brace are absent from the code
// the hook receives, as the first test expects.
const QByteArray KDateField = "{\\field{\\*\\fldinst  DATE \\\\@ \"M/d/yyyy\" }{\\fldrslt 5/1/2024}}";

// One recorded hook call: the field code and a copy of the context at that call, so later calls
// cannot change what an earlier one saw.
struct TCall
{
    QString Code;
    TRDFieldContext Context;
};

// Test root events that report the field hook as assigned, log every ReadField call into a vector
// the caller owns, and let the per-test Answer fill Result and DoDefault.
class TFieldHook : public TRDDataRootEvents
{
public:
    using TAnswer = std::function<void(const TRDFieldContext&, TRDFieldResultData&, bool&)>;
    explicit TFieldHook(TAnswer Answer, std::vector<TCall>& Calls) : FAnswer(std::move(Answer)), FCalls(Calls)
    {}
    bool IsOnReadFieldAssigned() const override { return true; }
    void ReadField(TCustomRDData*, const QString& FieldCode, const TRDFieldContext& Context, TRDLoadFormat,
                   TRDFieldResultData& Result, bool& DoDefault) override
    {
        // Logged before Answer runs, so a call is counted even when Answer leaves Result and
        // DoDefault untouched.
        FCalls.push_back({FieldCode, Context});
        FAnswer(Context, Result, DoDefault);
    }

private:
    TAnswer FAnswer;
    // Refers to the Calls vector of the owning TRun; the hook only appends to it during the read.
    std::vector<TCall>& FCalls;
};

// Builds a document, installs a TFieldHook with the given answer and reads Body, all in the
// constructor; tests then inspect Doc, Calls and Ok.
struct TRun
{
    TRichDocRDData Doc{nullptr};
    std::vector<TCall> Calls;
    bool Ok = false;
    TRun(const QByteArray& Body, TFieldHook::TAnswer Answer)
    {
        // Installed before Read so that every field in the body can be offered to the hook.
        Doc.SetRootEvents(std::make_unique<TFieldHook>(std::move(Answer), Calls));
        Ok = Read(Doc, Rtf(Body));
    }
    // True when the read recorded a field among its dropped content, that is, the field itself was
    // lost and at most its result text kept.
    bool Dropped() { return Props(Doc).DroppedContent().Contains(rdrtfdcField); }
};

TEST(BuilderFieldHook, ADeclinedFieldKeepsItsResultAndMarksTheRead)
{
    // An empty answer leaves DoDefault as the reader passed it in, which is the declining case.
    TRun R("on " + KDateField + " done", [](const TRDFieldContext&, TRDFieldResultData&, bool&) {});
    ASSERT_TRUE(R.Ok);
    EXPECT_EQ(DocText(R.Doc), QStringLiteral("on 5/1/2024 done"));
    EXPECT_TRUE(R.Dropped());
    ASSERT_EQ(R.Calls.size(), 1u);
    // The backslash written as "\\\\" in the C++ source reaches the hook as one backslash, and the
    // surrounding spaces are gone.
    EXPECT_EQ(R.Calls[0].Code, QStringLiteral("DATE \\@ \"M/d/yyyy\""));
    EXPECT_TRUE(R.Calls[0].Context.FirstTime);
}

TEST(BuilderFieldHook, TextOfTheHookReplacesTheResultLineByLine)
{
    // The field is inside a bold group so the test can check that the hook's text takes the
    // surrounding bold style.
    TRun R("on {\\b " + KDateField + "} done",
           [](const TRDFieldContext&, TRDFieldResultData& Result, bool& Def) {
               Def = false;
               // The CR LF splits the answer: "a" continues the current paragraph and "b" starts a
               // new one, as the IsParaStart checks below assert.
               Result.Text = QStringLiteral("a\r\nb");
               Result.Tag = QStringLiteral("date");
           });
    ASSERT_TRUE(R.Ok);
    EXPECT_EQ(DocText(R.Doc), QStringLiteral("on a\nb done"));
    // A hook that supplies its own text replaces the field, so nothing counts as dropped.
    EXPECT_FALSE(R.Dropped());
    const int A = FindItem(R.Doc, QStringLiteral("a"));
    const int B = FindItem(R.Doc, QStringLiteral("b"));
    ASSERT_GE(A, 0) << Dump(R.Doc);
    ASSERT_GE(B, 0) << Dump(R.Doc);
    EXPECT_FALSE(R.Doc.IsParaStart(A));
    EXPECT_TRUE(R.Doc.IsParaStart(B));
    EXPECT_EQ(R.Doc.GetItem(A)->Tag, QStringLiteral("date"));
    const TRDStyle& Style = *R.Doc.GetRDStyle();
    EXPECT_TRUE(Style.TextStyles[R.Doc.GetItem(A)->StyleNo]->Style.Contains(fsBold));
    EXPECT_TRUE(Style.TextStyles[R.Doc.GetItem(B)->StyleNo]->Style.Contains(fsBold));
}

// A style the document does not have is the current one, never an index past the styles.
TEST(BuilderFieldHook, AnUnknownStyleOfTheHookIsTheCurrentOne)
{
    TRun R(KDateField, [](const TRDFieldContext&, TRDFieldResultData& Result, bool& Def) {
        Def = false;
        Result.Text = QStringLiteral("x");
        // 9999 is far past the styles this small document has.
        Result.StyleNo = 9999;
    });
    ASSERT_TRUE(R.Ok);
    const int X = FindItem(R.Doc, QStringLiteral("x"));
    ASSERT_GE(X, 0) << Dump(R.Doc);
    // The style index must stay inside TextStyles instead of being taken over as 9999.
    EXPECT_LT(R.Doc.GetItem(X)->StyleNo, R.Doc.GetRDStyle()->TextStyles.Count());
}

TEST(BuilderFieldHook, AnItemOfTheHookTakesTheCurrentStyleWhenItHasNone)
{
    // The same read runs twice: once with the label's style left at the paragraph-default marker
    // and once with an explicit style 0.
    for (const bool Unset : {true, false}) {
        TRun R("a {\\b " + KDateField + "}",
               [Unset](const TRDFieldContext&, TRDFieldResultData& Result, bool& Def) {
                   Def = false;
                   auto Label = std::make_unique<TRDLabelItemInfo>();
                   Label->Text = QStringLiteral("today");
                   // With KParaDefaultStyle the label must take the surrounding bold style. With 0
                   // it keeps style 0, which in this document is not bold, so Bold must equal
                   // Unset.
                   Label->TextStyleNo = Unset ? TRDLabelItemInfo::KParaDefaultStyle : 0;
                   Result.Item = std::move(Label);
               });
        ASSERT_TRUE(R.Ok);
        EXPECT_FALSE(R.Dropped());
        const TRDLabelItemInfo* Label = nullptr;
        // Keeps the last label found; only one is expected.
        for (int I = 0; I < R.Doc.ItemCount(); ++I)
            if (auto* L = dynamic_cast<const TRDLabelItemInfo*>(R.Doc.GetItem(I)))
                Label = L;
        ASSERT_NE(Label, nullptr) << Dump(R.Doc);
        // The hook's item takes the place of the field's result, so the date must not appear.
        EXPECT_FALSE(DocText(R.Doc).contains(QStringLiteral("2024")));
        const bool Bold = R.Doc.GetRDStyle()->TextStyles[Label->TextStyleNo]->Style.Contains(fsBold);
        EXPECT_EQ(Bold, Unset) << Unset;
    }
}

// Asking for the result's text first: the second call has it, and what the
// hook then answers stands for the field; declining then keeps the text.
TEST(BuilderFieldHook, CollectedResultTextComesBackToTheHook)
{
    // On the second call, DeclineLater false wraps the collected text in angle brackets, while
    // true leaves DoDefault alone and so declines.
    for (const bool DeclineLater : {false, true}) {
        TRun R("on " + KDateField + " done",
               [DeclineLater](const TRDFieldContext& Context, TRDFieldResultData& Result, bool& Def) {
                   if (Context.FirstTime) {
                       Def = false;
                       // Asking for the text makes the reader read the result and offer the field
                       // again, with FirstTime cleared.
                       Result.FieldResultAction = rdrtffraCollectText;
                   } else if (!DeclineLater) {
                       Def = false;
                       Result.Text = QStringLiteral("<") + Context.FieldResultText + u'>';
                   }
               });
        ASSERT_TRUE(R.Ok);
        ASSERT_EQ(R.Calls.size(), 2u);
        EXPECT_FALSE(R.Calls[1].Context.FirstTime);
        EXPECT_EQ(R.Calls[1].Context.FieldResultText, QStringLiteral("5/1/2024"));
        EXPECT_EQ(DocText(R.Doc),
                  DeclineLater ? QStringLiteral("on 5/1/2024 done") : QStringLiteral("on <5/1/2024> done"));
        // Declining on the second call keeps the collected text but marks the read. Answering with
        // text does not mark it.
        EXPECT_EQ(R.Dropped(), DeclineLater);
    }
}

// The hook is asked only about fields the reader does not know itself.
TEST(BuilderFieldHook, KnownFieldsAreNotOffered)
{
    // SEQ, PAGE and HYPERLINK are all handled by the reader itself, so the hook must see no call
    // and nothing may be marked dropped.
    TRun R("{\\field{\\*\\fldinst SEQ Figure}{\\fldrslt 1}}{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}"
           "{\\field{\\*\\fldinst HYPERLINK \"https://example.org\"}{\\fldrslt link}}",
           [](const TRDFieldContext&, TRDFieldResultData&, bool&) {});
    ASSERT_TRUE(R.Ok);
    EXPECT_TRUE(R.Calls.empty());
    EXPECT_FALSE(R.Dropped());
}

TEST(BuilderFieldHook, SplitFirstLineCutsAtTheFirstBreak)
{
    struct
    {
        const char* Text;
        const char* Line;
        bool HasBreak;
        const char* Rest;
    } const KCases[] = {
        {"abc", "abc", false, ""},
        {"a\r\nb\r\nc", "a", true, "b\r\nc"},
        {"\r\n", "", true, ""},
        {"a\r", "a", true, ""},
    };
    // Each case gives the input, the expected first line, whether a break was found, and what must
    // remain in Text. "a\r" shows that a lone CR counts as a break.
    for (const auto& C : KCases) {
        QString Text = QString::fromLatin1(C.Text), Line;
        bool HasBreak = false;
        // Text is passed by reference and is cut down to what follows the first break, while Line
        // receives the part before it.
        TRDRTFReaderProperties::SplitFirstLine(Text, Line, HasBreak);
        EXPECT_EQ(Line, QString::fromLatin1(C.Line)) << C.Text;
        EXPECT_EQ(HasBreak, C.HasBreak) << C.Text;
        EXPECT_EQ(Text, QString::fromLatin1(C.Rest)) << C.Text;
    }
}

} // namespace
