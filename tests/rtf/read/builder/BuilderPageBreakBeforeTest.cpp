// A paragraph that starts a new page (\pagebb) keeps its page break, and the RTF written from it
// reads back with the same breaks.
#include "ReadRtfAsEditors.h"

#include "rtf/write/RDRTFSave.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// Each paragraph's first letter, upper case when a page break comes before it.
std::string Breaks(const TCustomRDData& Doc)
{
    std::string Out;
    for (int I = 0; I < Doc.ItemCount(); ++I) {
        if (!Doc.IsParaStart(I) || !Doc.GetItem(I)->IsText() || Doc.GetItemText(I).isEmpty())
            continue;
        const char First = static_cast<char>(Doc.GetItemText(I)[0].toLatin1());
        Out += Doc.GetItem(I)->PageBreakBefore() ? static_cast<char>(std::toupper(First)) : First;
    }
    return Out;
}

struct TBreakCase
{
    const char* Rtf;
    const char* Expected;
};

TEST(BuilderPageBreakBefore, ReachesTheDocumentAndIsWrittenBack)
{
    const TBreakCase Cases[] = {
        {R"({\rtf1\ansi a\par\pard\pagebb b\par\pard c\par})", "aBc"},
        // In force until \pard, as any paragraph property.
        {R"({\rtf1\ansi a\par\pagebb b\par c\par\pard d\par})", "aBCd"},
        // The first paragraph has nothing before it to break from.
        {R"({\rtf1\ansi\pard\pagebb a\par\pard b\par})", "ab"},
    };
    for (const TBreakCase& Case : Cases) {
        TRichDocRDData Doc(nullptr);
        ASSERT_TRUE(ReadRtfAsEditorsWhole(Case.Rtf, Doc)) << Case.Rtf;
        EXPECT_EQ(Breaks(Doc), Case.Expected) << Case.Rtf;
        QBuffer Out;
        Out.open(QIODevice::WriteOnly);
        ASSERT_TRUE(RDSaveRTFToDevice(Doc, Out, false, 0, nullptr));
        TRichDocRDData Back(nullptr);
        ASSERT_TRUE(ReadRtfAsEditorsWhole(Out.data(), Back));
        EXPECT_EQ(Breaks(Back), Case.Expected) << Out.data().constData();
    }
}

} // namespace
