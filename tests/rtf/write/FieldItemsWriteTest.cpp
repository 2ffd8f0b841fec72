// Labels, sequences and page fields as RTF, and fields that go through a read
// and a write as the same items.
#include "ReadRtfAsEditors.h"
#include <gtest/gtest.h>

#include "RTFWriteTestUtil.h"
#include "platform/richdoc/model/RDFieldItems.h"
#include "platform/richdoc/model/RDStyleTemplates.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"

namespace {

// The RTF of one item placed after "Zq" in a new document.
std::string ItemRtf(std::unique_ptr<TCustomRDItemInfo> Item)
{
    // The item is joined to the "Zq" paragraph, so its RTF lies between that marker and the last
    // \par. The result skips the two marker letters. If either marker is missing, the whole body
    // is returned, so the failing comparison shows what was written.
    TTestDoc Doc;
    Doc.AddNL(QStringLiteral("Zq"), 0, 0);
    Item->SetSameAsPrev(true);
    Doc.AddItem(QString(), std::move(Item));
    const TSaveResult R = SaveDoc(Doc);
    EXPECT_TRUE(R.Ok);
    const std::string Body = BodyOf(R.Rtf);
    const auto From = Body.find("Zq");
    const auto To = Body.rfind("\\par");
    return From == std::string::npos || To == std::string::npos ? Body : Body.substr(From + 2, To - From - 2);
}

TEST(FieldItemsWrite, SequenceWritesItsNameSwitchesAndNumber)
{
    // With the last two arguments 3 and true, the sequence restarts at 3. It is written as \r 3,
    // and its result is III in upper Roman.
    auto Seq = TRDSeqItemInfo::CreateEx(nullptr, QStringLiteral("Figure"), rdseqUpperRoman, 0, 3, true);
    EXPECT_EQ(ItemRtf(std::move(Seq)),
              "{\\field{\\*\\fldinst {SEQ Figure \\\\* ROMAN \\\\r 3 \\\\* MERGEFORMAT }}{\\fldrslt {III}}}");
    // Without a restart no \r switch is written, and decimal numbering adds no \* format switch.
    // The name is written as it stands, space included, and the first number shows 1.
    auto Plain = TRDSeqItemInfo::CreateEx(nullptr, QStringLiteral("Photo list"), rdseqDecimal, 0, 0, false);
    EXPECT_EQ(ItemRtf(std::move(Plain)),
              "{\\field{\\*\\fldinst {SEQ Photo list \\\\* MERGEFORMAT }}{\\fldrslt {1}}}");
}

TEST(FieldItemsWrite, PageFieldsWriteTheirSwitch)
{
    // Page fields carry \fldedit, which the sequence fields above do not. The default type writes
    // only MERGEFORMAT, while DecimalDash adds ArabicDash and shows "- 1 -". The page count's
    // result is "?".
    EXPECT_EQ(ItemRtf(TRDPageNumberItemInfo::CreateEx(nullptr, rdpntDefault, 0)),
              "{\\field\\fldedit{\\*\\fldinst {PAGE \\\\* MERGEFORMAT }}{\\fldrslt {1}}}");
    EXPECT_EQ(
        ItemRtf(TRDPageNumberItemInfo::CreateEx(nullptr, rdpntDecimalDash, 0)),
        "{\\field\\fldedit{\\*\\fldinst {PAGE \\\\* ArabicDash \\\\* MERGEFORMAT }}{\\fldrslt {- 1 -}}}");
    EXPECT_EQ(ItemRtf(TRDPageCountItemInfo::CreateEx(nullptr, rdpntLowerRoman, 0)),
              "{\\field\\fldedit{\\*\\fldinst {NUMPAGES \\\\* roman \\\\* MERGEFORMAT }}{\\fldrslt {?}}}");
}

TEST(FieldItemsWrite, LabelWritesItsTextHiddenAndBordered)
{
    auto Label = std::make_unique<TRDLabelItemInfo>(nullptr);
    Label->Text = QStringLiteral("{Note}");
    // Braces in a label's text are escaped, so they stay text and do not open an RTF group.
    EXPECT_EQ(ItemRtf(std::move(Label)), "\\{Note\\}");
    auto Hidden = std::make_unique<TRDLabelItemInfo>(nullptr);
    Hidden->Text = QStringLiteral("x");
    Hidden->Hidden = true;
    Hidden->BorderWidth = 1;
    Hidden->BorderColor = TAlphaColors::Black;
    const std::string Rtf = ItemRtf(std::move(Hidden));
    // rfind(..., 0) == 0 is a starts-with check. The hidden label opens a \v group, and its border
    // of width 1 comes out as \brdrw15. The colour index after \brdrcf is left unchecked.
    EXPECT_EQ(Rtf.rfind("{\\v {\\chbrdr\\brdrs\\brdrw15\\brsp0\\brdrcf", 0), 0u) << Rtf;
    EXPECT_EQ(Rtf.substr(Rtf.size() - 4), " x}}") << Rtf;
}

// With style templates a label's text takes the template of the paragraph it
// stands in: writing it moves it to that style, its own formatting kept.
TEST(FieldItemsWrite, LabelFollowsItsParagraphsTemplate)
{
    TTestDoc Doc;
    Doc.GetRootProperties()->UseStyleTemplates = true;
    TRDStyleTemplateCollection& Templates = Doc.Style().StyleTemplates;
    TRDStyleTemplate* Body = Templates.Add();
    Body->SetName(QStringLiteral("Body"));
    Body->Kind = rdstkPara;
    TRDStyleTemplate* Heading = Templates.Add();
    Heading->SetName(QStringLiteral("Heading"));
    Heading->Kind = rdstkPara;
    Heading->TextStyle.SizeDouble = 32;
    Heading->CalculateModifiedProperties2();
    // The paragraph uses the Heading template, whose size is 32.
    const int HeadingPara = Doc.AddParaStyle([&](TParaInfo& P) { Heading->ApplyToParaStyle(P); });
    // The label's own style is italic under the Body template, which does not match the Heading
    // paragraph it will stand in.
    const int BodyText = Doc.AddTextStyle([&](TFontInfo& F) {
        F.Style.Include(fsItalic);
        TRDStyleTemplate::ApplyTemplatesToTextStyle(F, nullptr, Body);
    });
    Doc.AddNL(QStringLiteral("Roof"), 0, HeadingPara);
    auto Label = std::make_unique<TRDLabelItemInfo>(&Doc);
    Label->Text = QStringLiteral("1.");
    Label->SetAssociatedTextStyleNo(BodyText);
    Label->ParaNo = HeadingPara;
    Label->SetSameAsPrev(true);
    TCustomRDItemInfo* Placed = Doc.AddItem(QString(), std::move(Label));
    ASSERT_TRUE(SaveDoc(Doc).Ok);
    // Saving moved the label to another text style. That style takes Heading's template id and
    // size but keeps the label's italic.
    const int Now = Placed->AssociatedTextStyleNo();
    ASSERT_NE(Now, BodyText);
    const TFontInfo& F = *Doc.Style().TextStyles[Now];
    EXPECT_EQ(F.ParaStyleTemplateId, Heading->GetId());
    EXPECT_EQ(F.SizeDouble, 32);
    EXPECT_TRUE(F.Style.Contains(fsItalic));

    // Already in its paragraph's template: nothing changes.
    ASSERT_TRUE(SaveDoc(Doc).Ok);
    EXPECT_EQ(Placed->AssociatedTextStyleNo(), Now);
}

// One token per field item: its kind, switches and what it shows.
QString FieldTokens(TCustomRDData& Doc)
{
    // The sequences are numbered first, so each seq token ends with the computed number rather
    // than the result read from the file.
    RDNumberSequences(Doc);
    QStringList Out;
    for (int I = 0; I < Doc.ItemCount(); ++I) {
        const TCustomRDItemInfo* Item = Doc.GetItem(I);
        // Seq token: name, number type, reset flag, start (0 when there is no reset) and shown
        // text. Page items give StyleNo and NumberType, and any other item gives its text.
        if (const auto* Seq = dynamic_cast<const TRDSeqItemInfo*>(Item))
            Out << QStringLiteral("seq:%1:%2:%3:%4:%5")
                       .arg(Seq->SeqName)
                       .arg(Seq->NumberType)
                       .arg(Seq->Reset)
                       .arg(Seq->Reset ? Seq->StartFrom : 0)
                       .arg(Seq->Text);
        else if (const auto* Page = dynamic_cast<const TRDPageNumberItemInfo*>(Item))
            Out << QStringLiteral("%1:%2").arg(Item->StyleNo).arg(Page->NumberType);
        else
            Out << Doc.GetItemText(I);
    }
    return Out.join(u'|');
}

TEST(FieldItemsRoundTrip, FieldsReadBackAsTheSameItems)
{
    const QByteArray Rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard Figure "
                           "{\\field{\\*\\fldinst SEQ Figure \\\\* ROMAN \\\\r 4}{\\fldrslt IV}}, "
                           "{\\field{\\*\\fldinst SEQ Figure}{\\fldrslt V}}\\par page "
                           "{\\b{\\field{\\*\\fldinst PAGE \\\\* ArabicDash}{\\fldrslt - 2 -}}} of "
                           "{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 3}}\\par}";
    TTestDoc Doc;
    ASSERT_TRUE(ReadRtfAsEditorsWhole(Rtf, Doc));
    const QString Expected =
        QStringLiteral("Figure |seq:Figure:4:1:4:IV|, |seq:Figure:0:0:0:5|page |-208:2| of |-209:0");
    EXPECT_EQ(FieldTokens(Doc).toStdString(), Expected.toStdString());
    // The written copy must read back to the same tokens, and a second write must equal the first
    // byte for byte.
    const QByteArray First = QByteArray::fromStdString(SaveDoc(Doc).Rtf);
    TTestDoc Again;
    ASSERT_TRUE(ReadRtfAsEditorsWhole(First, Again)) << First.toStdString();
    EXPECT_EQ(FieldTokens(Again).toStdString(), Expected.toStdString()) << First.toStdString();
    // The page number keeps its bold text style.
    for (int I = 0; I < Again.ItemCount(); ++I)
        if (Again.GetItem(I)->StyleNo == rdsoPageNumber) {
            EXPECT_TRUE(
                Again.Style().TextStyles[Again.GetItem(I)->AssociatedTextStyleNo()]->Style.Contains(fsBold));
        }
    EXPECT_EQ(SaveDoc(Again).Rtf, First.toStdString());
}

} // namespace
