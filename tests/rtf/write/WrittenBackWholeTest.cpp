// Texts that read whole must write back whole: the copy the editors write reads again with the
// same text, list numbers, box frames and fills and character formatting.
#include <gtest/gtest.h>

#include <QFile>

#include "RTFWriteTestUtil.h"
#include "ReadRtfAsEditors.h"
#include "platform/richdoc/layout/RDLayoutLists.h"
#include "platform/richdoc/model/RDMarkerItem.h"
#include "platform/richdoc/model/RDNoteItem.h"
#include "platform/richdoc/model/RDTableItem.h"

namespace {

QByteArray Fixture(const QString& Name)
{
    // A missing fixture yields empty bytes. That read is then expected not to be whole, failing
    // the case.
    QFile F(QStringLiteral(BRIVONE_TEST_DATA "/") + Name);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

std::string StyleText(const TRDStyle& Style, int StyleNo)
{
    // The style number goes through ValidTextStyleNo rather than indexing TextStyles directly.
    const TFontInfo& F = *Style.TextStyles[Style.ValidTextStyleNo(StyleNo)];
    std::string Out = "{";
    Out += F.FontName.toStdString();
    Out += ' ';
    // The font name and rounded size come first, then the flags in a fixed order. Bold italic
    // 22-point Calibri prints as "{Calibri 22 b i}", so equal formatting always gives equal
    // strings.
    Out += std::to_string(RDRound(F.SizeDouble));
    const std::pair<bool, const char*> Flags[] = {
        {F.Style.Contains(fsBold), " b"},           {F.Style.Contains(fsItalic), " i"},
        {F.Style.Contains(fsStrikeOut), " strike"}, {F.StyleEx.Contains(rdfsDoubleStrikeOut), " striked"},
        {F.StyleEx.Contains(rdfsAllCaps), " caps"}, {F.StyleEx.Contains(rdfsSmallCaps), " scaps"},
        {F.BiDiMode == rdbdRightToLeft, " rtl"},
    };
    for (const auto& [On, Name] : Flags)
        if (On)
            Out += Name;
    Out += '}';
    return Out;
}

// Text with its formatting, list markers with their numbers, boxes with frame and fill, cells.
void Describe(const TCustomRDData& Doc, std::string& Out)
{
    const TRDStyle& Style = *Doc.GetRDStyle();
    // Markers are prepared before their DisplayString is read, so list numbers such as "3." appear
    // in the text.
    RDPrepareMarkers(Doc);
    for (int I = 0; I < Doc.ItemCount(); ++I) {
        const TCustomRDItemInfo* Item = Doc.GetItem(I);
        if (I > 0 && Doc.IsParaStart(I))
            Out += "\n";
        if (Item->IsText()) {
            Out += StyleText(Style, Item->StyleNo);
            Out += Doc.GetItemText(I).toStdString();
        } else if (const auto* Marker = dynamic_cast<const TRDMarkerItemInfo*>(Item)) {
            Out += '<';
            Out += Marker->DisplayString.toStdString();
            Out += '>';
        } else if (const auto* Box = dynamic_cast<const TRDTextBoxItemInfo*>(Item)) {
            const TRDBoxProperties& P = Box->BoxProperties;
            Out += "<box line ";
            Out += std::to_string(P.Border.Style);
            Out += ' ';
            Out += std::to_string(P.Border.Width);
            Out += '/';
            Out += std::to_string(P.Border.InternalWidth);
            Out += " fill ";
            // The fill colour prints in decimal. The box's own content is then described inside
            // the same angle brackets.
            Out += std::to_string(P.Background.Color);
            Out += ':';
            if (Box->Document)
                Describe(*Box->Document, Out);
            Out += ">";
        } else if (const auto* Table = dynamic_cast<const TRDTableItemInfo*>(Item)) {
            Out += "<table";
            for (int R = 0; R < Table->RowCount(); ++R)
                for (int C = 0; C < Table->ColCount(); ++C)
                    if (const TRDTableCellData* Cell = Table->Cells(R, C)) {
                        Out += "|";
                        // Cells follow in row-major order, each after a '|'. Slots without cell
                        // data are skipped.
                        Describe(*Cell, Out);
                    }
            Out += ">";
        }
    }
}

struct TRead
{
    bool Whole = false;
    std::string Text;
};

TRead ReadWhole(TTestDoc& Doc, const QByteArray& Rtf)
{
    TRead R;
    // The text is described even when the read is not whole, so a failure message can still show
    // what was read.
    R.Whole = ReadRtfAsEditorsWhole(Rtf, Doc);
    Describe(Doc, R.Text);
    return R;
}

// Each text, read, written and read again, reads the same; Expect names what the first read must
// show, so that a reading that loses it both times cannot pass.
TEST(WrittenBackWhole, FindingsReadTheSameFromTheirCopy)
{
    // Expect is a substring that the first read's description must contain. The same fixture
    // appears twice to check two different formattings.
    const struct
    {
        const char* Name;
        const char* Expect;
    } Cases[] = {
        {"rtf/write/rtl-bold-heading.rtf", " 40 b rtl}"},
        {"rtf/write/box-double-line-9525.rtf", "<box line 2 "},
        {"rtf/write/box-triple-line-12700.rtf", "<box line 3 "},
        {"rtf/write/box-filled.rtf", "fill 4294967295:"},
        {"rtf/write/double-strike-small-caps.rtf", " striked}double struck"},
        {"rtf/write/double-strike-small-caps.rtf", " scaps}small caps"},
        {"rtf/write/road-hidden-row-numbered.rtf", "<3.>{Arial 24}Next step"},
        // LibreOffice's text box: a SHAPE field whose result is the shape.
        {"rtf/write/libreoffice-shape-field-box.rtf", "<box line 1 1/0 fill 4294967295:{Calibri 22}Box text"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TTestDoc First;
        const TRead Read = ReadWhole(First, Fixture(QString::fromLatin1(C.Name)));
        // The first read must be whole. Otherwise the comparison after the write would prove
        // nothing.
        ASSERT_TRUE(Read.Whole);
        EXPECT_NE(Read.Text.find(C.Expect), std::string::npos) << Read.Text;
        const TSaveResult Saved = SaveDoc(First);
        ASSERT_TRUE(Saved.Ok);
        TTestDoc Second;
        const TRead Again = ReadWhole(Second, QByteArray::fromStdString(Saved.Rtf));
        // EXPECT rather than ASSERT, so a second read that is not whole still reports the text
        // difference.
        EXPECT_TRUE(Again.Whole);
        EXPECT_EQ(Again.Text, Read.Text) << Saved.Rtf;
    }
}

// A text box's line of every style and of the widths word processors offer keeps its style
// through a write, and its width settles after the first write at most.
TEST(WrittenBackWhole, BoxLinesKeepTheirStyleAndSettle)
{
    // lineStyle 0 to 4: single, double, thick-thin, thin-thick, triple.
    const TRDBorderStyle Styles[] = {rdbSingle, rdbDouble, rdbThickOutside, rdbThickInside, rdbTriple};
    // Five line styles times six widths give 30 cases, each traced by style and width.
    for (int LineStyle = 0; LineStyle < 5; ++LineStyle)
        for (int Width : {9525, 12700, 19050, 25400, 38100, 57150}) {
            SCOPED_TRACE(std::to_string(LineStyle) + " " + std::to_string(Width));
            // The shape is a text box with its lineStyle and lineWidth set from the loop.
            const QByteArray Rtf =
                QStringLiteral(
                    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard A {\\shp{\\*\\shpinst"
                    "\\shpleft0\\shptop0\\shpright2880\\shpbottom1440{\\sp{\\sn shapeType}{\\sv 202}}"
                    "{\\sp{\\sn lineStyle}{\\sv %1}}{\\sp{\\sn lineWidth}{\\sv %2}}"
                    "{\\shptxt \\pard Box\\par}}}B\\par}")
                    .arg(LineStyle)
                    .arg(Width)
                    .toLatin1();
            TTestDoc First;
            const TRead Read = ReadWhole(First, Rtf);
            ASSERT_TRUE(Read.Whole);
            std::string Line = "<box line ";
            // The lineStyle index selects the expected border style, printed as its number. Only
            // the style is matched, not the width.
            Line += std::to_string(Styles[LineStyle]);
            Line += ' ';
            EXPECT_NE(Read.Text.find(Line), std::string::npos) << Read.Text;
            const TSaveResult Saved = SaveDoc(First);
            TTestDoc Second;
            const TRead Again = ReadWhole(Second, QByteArray::fromStdString(Saved.Rtf));
            // After one write, the style must still be there, though the width may differ from the
            // first read.
            EXPECT_NE(Again.Text.find(Line), std::string::npos) << Again.Text << Saved.Rtf;
            TTestDoc Third;
            // The second document is written again and read a third time. Its whole description
            // must equal the second read's, so the width settles after the first write.
            const TRead Settled = ReadWhole(Third, QByteArray::fromStdString(SaveDoc(Second).Rtf));
            EXPECT_EQ(Settled.Text, Again.Text);
        }
}

} // namespace
