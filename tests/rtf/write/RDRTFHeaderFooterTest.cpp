// A control's headers and footers: written as groups of the document header when the
// control's options ask for it, and read back into the same kinds.
#include "RTFWriteTestUtil.h"

#include "platform/richdoc/edit/CustomRichDoc.h"
#include "rtf/write/RDRTFSave.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// Joins the texts of text items and starts a new line at each paragraph start after the first
// item. Non-text items add nothing, so an empty document gives an empty string.
QString TextOf(const TCustomRDData& Doc)
{
    QString Out;
    for (int I = 0; I < Doc.ItemCount(); ++I) {
        if (I > 0 && Doc.IsParaStart(I))
            Out += u'\n';
        if (Doc.GetItem(I)->IsText())
            Out += Doc.GetItemText(I);
    }
    return Out;
}

bool Load(TCustomRichDoc& Control, const QByteArray& Rtf)
{
    // QBuffer needs a non-const QByteArray, so the constant input is copied first.
    QByteArray Data = Rtf;
    QBuffer B(&Data);
    B.open(QIODevice::ReadOnly);
    return Control.LoadRTFFromStream(B);
}

QByteArray Save(TCustomRichDoc& Control, bool SelectionOnly = false)
{
    QByteArray Out;
    QBuffer B(&Out);
    B.open(QIODevice::WriteOnly);
    // A failed save is recorded as a test failure, and whatever bytes were written are still
    // returned.
    EXPECT_TRUE(Control.SaveRTFToStream(B, SelectionOnly));
    return Out;
}

// Three header kinds are filled: the normal header, a bold first-page footer, and an even-page
// header of two paragraphs. The body has two paragraphs.
const QByteArray KWithHeaders = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}"
                                "{\\header \\pard\\f0 Smith Inspections\\par}"
                                "{\\footerf \\pard\\f0\\b Page one\\par}"
                                "{\\headerl \\pard\\f0 Even\\par Second line\\par}"
                                "\\pard\\f0 Roof leaks.\\par Gutters loose.}";

TEST(RDRTFHeaderFooter, ControlKeepsItsHeadersThroughWriteAndRead)
{
    TCustomRichDoc Source;
    // rdrtfSaveHeaderFooter is the option that makes the save write header groups; the next test
    // saves without it.
    Source.SetRTFOptions({rdrtfSaveJpegAsJpeg, rdrtfSavePngAsPng, rdrtfSaveHeaderFooter});
    ASSERT_TRUE(Load(Source, KWithHeaders));
    const QByteArray Written = Save(Source);
    EXPECT_TRUE(Written.contains("{\\header ")) << Written.constData();
    EXPECT_TRUE(Written.contains("{\\footerf ")) << Written.constData();
    EXPECT_TRUE(Written.contains("{\\headerl ")) << Written.constData();
    // Empty header documents write no group.
    EXPECT_FALSE(Written.contains("{\\footer ")) << Written.constData();
    EXPECT_FALSE(Written.contains("{\\headerf ")) << Written.constData();

    TCustomRichDoc Copy;
    // The copy is loaded with its default options, and the headers still come back.
    ASSERT_TRUE(Load(Copy, Written));
    EXPECT_EQ(TextOf(*Copy.RDData()), QStringLiteral("Roof leaks.\nGutters loose."));
    // Every kind, the empty ones included, must give the same text as in the source.
    for (int K = 0; K < KHeaderFooterKinds; ++K) {
        const auto Kind = static_cast<TRDFullHeaderFooterType>(K);
        EXPECT_EQ(TextOf(*Copy.HeaderFooter(Kind)), TextOf(*Source.HeaderFooter(Kind))) << K;
    }
    EXPECT_EQ(TextOf(*Copy.HeaderFooter(rdfhftEvenPagesHeader)), QStringLiteral("Even\nSecond line"));
    const TCustomRDData* Footer = Copy.HeaderFooter(rdfhftFirstPageFooter);
    // The one-line footer is a single item, whose text style must still be bold after the round
    // trip.
    ASSERT_EQ(Footer->ItemCount(), 1);
    EXPECT_TRUE(Copy.Style()->TextStyles[Footer->GetItemStyle(0)]->Style.Contains(fsBold));
}

TEST(RDRTFHeaderFooter, WrittenOnlyWhenAskedAndNeverForASelection)
{
    TCustomRichDoc Control;
    ASSERT_TRUE(Load(Control, KWithHeaders));
    Control.SetRTFOptions({rdrtfSaveJpegAsJpeg, rdrtfSavePngAsPng});
    EXPECT_FALSE(Save(Control).contains("\\header"));
    Control.SetRTFOptions({rdrtfSaveHeaderFooter});
    // Item 0 from offset 1 to 3: a selection save writes no header group even with the option on.
    Control.RDData()->SetSelectionBounds(0, 1, 0, 3);
    EXPECT_FALSE(Save(Control, true).contains("\\header"));
}

TEST(RDRTFHeaderFooter, AControlWithoutHeaderDocumentsWritesNone)
{
    TCustomRichDoc Control;
    // Switching header documents off before loading makes HeaderFooter return nullptr. The save
    // then writes no header group, though the option is set.
    Control.SetHasHeaderFooter(false);
    Control.SetRTFOptions({rdrtfSaveHeaderFooter});
    ASSERT_TRUE(Load(Control, KWithHeaders));
    EXPECT_EQ(Control.HeaderFooter(rdfhftNormalHeader), nullptr);
    EXPECT_FALSE(Save(Control).contains("\\header"));
}

// A document without a control (as rtf_bench holds one) written as a control writes gives what
// the finding editors write: the headers and footers included.
TEST(RDRTFHeaderFooter, DocumentWrittenAsItsControlWrites)
{
    TCustomRichDoc Control;
    Control.SetRTFOptions({rdrtfSaveJpegAsJpeg, rdrtfSavePngAsPng, rdrtfSaveHeaderFooter});
    ASSERT_TRUE(Load(Control, KWithHeaders));
    TRichDocRDData Doc;
    // The document gets the same header setting and options as the control, since its output is
    // compared byte for byte with the control's.
    Doc.SetHasHeaderFooter(true);
    Doc.GetRootProperties()->RTFOptions = {rdrtfSaveJpegAsJpeg, rdrtfSavePngAsPng, rdrtfSaveHeaderFooter};
    QByteArray Rtf = KWithHeaders;
    QBuffer In(&Rtf);
    In.open(QIODevice::ReadOnly);
    ASSERT_TRUE(Doc.LoadRTFFromStream(In));
    QByteArray Out;
    QBuffer Device(&Out);
    Device.open(QIODevice::WriteOnly);
    TRDBackgroundProperties Background;
    // Writing through RDSaveRTFAsControlToDevice must give exactly the control's bytes, header
    // groups included.
    ASSERT_TRUE(RDSaveRTFAsControlToDevice(Doc, Device, &Background));
    EXPECT_EQ(Out.toStdString(), Save(Control).toStdString());
    EXPECT_TRUE(Out.contains("{\\header ")) << Out.constData();
}

// The write-back of a read text carries the footnote page restart only when the text had it.
TEST(RDRTFHeaderFooter, FootnoteRestartOnlyWhenTheSourceHasIt)
{
    TCustomRichDoc Control;
    ASSERT_TRUE(Load(Control, "{\\rtf1\\ansi Plain text.}"));
    EXPECT_FALSE(Save(Control).contains("ftnrstpg"));
    // Cleared between the two loads, so the second write-back reflects only the second text.
    Control.RDData()->Clear();
    ASSERT_TRUE(Load(Control, "{\\rtf1\\ansi\\sftnrstpg Restarting.}"));
    const QByteArray Written = Save(Control);
    // The source's \sftnrstpg alone brings both \ftnrstpg and \sftnrstpg into the write-back.
    EXPECT_TRUE(Written.contains("\\ftnrstpg")) << Written.constData();
    EXPECT_TRUE(Written.contains("\\sftnrstpg")) << Written.constData();
}

} // namespace
