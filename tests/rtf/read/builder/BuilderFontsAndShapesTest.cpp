// Files from other word processors: text that names no font of the table, and the
// parts of shapes and drawing objects that are no body text.
#include "BuilderTestUtil.h"
#include "DocumentText.h"
#include "ReadRtfAsEditors.h"

#include "rtf/write/RDRTFSave.h"

#include <gtest/gtest.h>

using namespace buildertest;

namespace {

// The font name of the text item that holds Text, empty when there is none.
QString FontOfText(const TCustomRDData& Doc, const QString& Text)
{
    for (int I = 0; I < Doc.ItemCount(); ++I)
        if (Doc.GetItem(I)->IsText() && Doc.GetItemText(I) == Text)
            return Doc.GetRDStyle()->TextStyles[Doc.GetItem(I)->StyleNo]->FontName;
    return {};
}

QByteArray Written(TCustomRDData& Doc)
{
    QBuffer Out;
    Out.open(QIODevice::WriteOnly);
    EXPECT_TRUE(RDSaveRTFToDevice(Doc, Out, false, 0, nullptr));
    return Out.data();
}

struct TFontCase
{
    const char* Name;
    const char* Rtf;
    const char* Text;
    const char* Font; // nullptr: the document's default font
};

// The first entry of each table is a symbol font, as in files whose writer put no
// \deff and no font 0.
const TFontCase KFontCases[] = {
    {"NoDefaultFont", R"({\rtf1\ansi{\fonttbl{\f1\fnil\fcharset2 Symbol;}{\f2\fswiss Helvetica;}}Alpha\par})",
     "Alpha", nullptr},
    {"DefaultFontNamed",
     R"({\rtf1\ansi\deff2{\fonttbl{\f1\fnil\fcharset2 Symbol;}{\f2\fswiss Helvetica;}}Alpha\par})", "Alpha",
     "Helvetica"},
    {"DefaultFontMissing",
     R"({\rtf1\ansi\deff7{\fonttbl{\f1\fnil\fcharset2 Symbol;}{\f2\fswiss Helvetica;}}Alpha\par})", "Alpha",
     nullptr},
    {"PlainAfterSymbol",
     R"({\rtf1\ansi{\fonttbl{\f1\fnil\fcharset2 Symbol;}{\f2\fswiss Helvetica;}}{\f1 a}\plain Beta\par})",
     "Beta", nullptr},
    {"UnknownFontNumber",
     R"({\rtf1\ansi{\fonttbl{\f1\fnil\fcharset2 Symbol;}{\f2\fswiss Helvetica;}}\f9 Beta\par})", "Beta",
     nullptr},
    {"UnknownFontNumberWithDefault",
     R"({\rtf1\ansi\deff2{\fonttbl{\f1\fnil\fcharset2 Symbol;}{\f2\fswiss Helvetica;}}\f9 Beta\par})", "Beta",
     "Helvetica"},
    {"SymbolNamed", R"({\rtf1\ansi{\fonttbl{\f1\fnil\fcharset2 Symbol;}{\f2\fswiss Helvetica;}}\f1 a\par})",
     "a", "Symbol"},
};

void PrintTo(const TFontCase& C, std::ostream* Os)
{
    *Os << C.Name;
}

class TDefaultFont : public ::testing::TestWithParam<TFontCase>
{};

// Text that names no font of the table takes the document's default font, on the first
// read and after a write and a read back.
TEST_P(TDefaultFont, TextWithoutAFontOfTheTable)
{
    const TFontCase& C = GetParam();
    TRichDocRDData Doc(nullptr);
    ASSERT_TRUE(ReadRtfAsEditors(C.Rtf, Doc));
    const QString Expected = C.Font ? QString::fromLatin1(C.Font) : Doc.GetRDStyle()->TextStyles[0]->FontName;
    EXPECT_EQ(FontOfText(Doc, QString::fromLatin1(C.Text)), Expected);
    TRichDocRDData Back(nullptr);
    ASSERT_TRUE(ReadRtfAsEditors(Written(Doc), Back));
    EXPECT_EQ(FontOfText(Back, QString::fromLatin1(C.Text)), Expected);
}

INSTANTIATE_TEST_SUITE_P(Builder, TDefaultFont, ::testing::ValuesIn(KFontCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// A byte of a symbol font stays that byte in that font's run, so that every reader
// shows the same glyph of the font (\u197 would be read as the letter A with ring).
TEST(BuilderFonts, SymbolFontBytesAreWrittenAsBytes)
{
    const QByteArray Source = R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}{\f1\fnil\fcharset2 Symbol;}})"
                              R"(x {\f1 \'c5\'a5a}\par})";
    TRichDocRDData Doc(nullptr);
    ASSERT_TRUE(ReadRtfAsEditors(Source, Doc));
    const QString SymbolText = QString::fromLatin1("\xc5\xa5"
                                                   "a");
    ASSERT_EQ(FontOfText(Doc, SymbolText), QStringLiteral("Symbol"));
    const QByteArray Rtf = Written(Doc);
    EXPECT_TRUE(Rtf.contains("\\fcharset2 Symbol;")) << Rtf.constData();
    EXPECT_TRUE(Rtf.contains("\\'c5\\'a5a")) << Rtf.constData();
    EXPECT_FALSE(Rtf.contains("\\u197")) << Rtf.constData();
    TRichDocRDData Back(nullptr);
    ASSERT_TRUE(ReadRtfAsEditors(Rtf, Back));
    EXPECT_EQ(DocumentText(Back), DocumentText(Doc));
    EXPECT_EQ(FontOfText(Back, SymbolText), QStringLiteral("Symbol"));
}

} // namespace

namespace {

// Property groups standing directly in a shape, and not in its instructions, are no text;
// the shape's result is. A shape that is not a text box is not kept, so the read says so.
TEST(BuilderShapes, PropertyGroupsAreNeverText)
{
    TRichDocRDData Doc(nullptr);
    ASSERT_TRUE(
        ReadRtfAsEditors(Rtf(R"(Before {\shp{\sp{\sn fFilled}{\sv 0}}{\sp{\sn fLine}{\sv 0}})"
                             R"({\*\shpinst{\sp{\sn shapeType}{\sv 1}}}{\shprslt Result}} after\par)"),
                         Doc));
    EXPECT_EQ(DocText(Doc), QStringLiteral("Before Result after"));
    EXPECT_TRUE(Props(Doc).DroppedContent().Contains(rdrtfdcShape));
}

struct TBoxCase
{
    const char* Name;
    const char* Body;
    TRDRTFDroppedContent Kind;
};

// Text boxes and drawings the document cannot hold mark the read as dropped; the text
// around them stays.
const TBoxCase KBoxCases[] = {
    {"OldDrawingObjectTextBox",
     R"({\*\do\dobxcolumn\dobypara\dptxbx{\dptxbx\dptxbxmar20 {\pard Boxed text\par}}\dpx0\dpy0)"
     R"(\dpxsize2000\dpysize1000})",
     rdrtfdcObject},
    {"ShapeGroupWithText",
     R"({\shpgrp{\*\shpinst{\sp{\sn groupLeft}{\sv 0}}{\shp{\*\shpinst{\sp{\sn shapeType}{\sv 202}})"
     R"({\shptxt Inner text\par}}}}})",
     rdrtfdcObject},
    {"OldDrawingObjectLine", R"({\*\do\dobxcolumn\dobypara\dpline\dpx0\dpy0\dpxsize2000\dpysize0})",
     rdrtfdcShape},
    {"OldDrawingObjectRectangle", R"({\*\do\dobxpage\dobypage\dprect\dpx10\dpy10\dpxsize900\dpysize900})",
     rdrtfdcShape},
    {"OldDrawingObjectWithoutStar", R"({\do\dobxcolumn\dobypara\dpellipse\dpx0\dpy0\dpxsize90\dpysize90})",
     rdrtfdcShape},
    {"OldDrawingGroup",
     R"({\*\do\dobxcolumn\dobypara\dpgroup\dpcount2{\dpline\dpptx0\dppty0}{\dpline\dpptx9\dppty9}\dpendgroup})",
     rdrtfdcShape},
};

void PrintTo(const TBoxCase& C, std::ostream* Os)
{
    *Os << C.Name;
}

class TTextBoxes : public ::testing::TestWithParam<TBoxCase>
{};

TEST_P(TTextBoxes, TextThatCannotBeKeptMarksTheRead)
{
    const TBoxCase& C = GetParam();
    const QByteArray Body = QByteArray("Before ") + C.Body + " after\\par";
    TRichDocRDData Doc(nullptr);
    ASSERT_TRUE(ReadRtfAsEditors(Rtf(Body.constData()), Doc));
    EXPECT_EQ(DocText(Doc), QStringLiteral("Before  after"));
    EXPECT_TRUE(Props(Doc).DroppedContent().Contains(C.Kind));
}

INSTANTIATE_TEST_SUITE_P(Builder, TTextBoxes, ::testing::ValuesIn(KBoxCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
