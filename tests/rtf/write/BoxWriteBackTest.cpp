// Text boxes written back as they were read: the wrapping, the inner margins and the line width,
// so that other readers place and frame a finding's boxes in its copy as in the file.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "RTFWriteTestUtil.h"
#include "platform/richdoc/model/RDNoteItem.h"

namespace {

// The shape instructions of a written document, one per box, in order.
std::vector<std::string> Shapes(const std::string& Rtf)
{
    std::vector<std::string> Found;
    for (size_t P = Rtf.find("{\\shp{"); P != std::string::npos; P = Rtf.find("{\\shp{", P + 1))
        Found.push_back(Rtf.substr(P, Rtf.find("{\\shptxt", P) - P));
    return Found;
}

std::string WrittenBack(const QByteArray& Rtf, bool Mark)
{
    TTestDoc Doc;
    EXPECT_TRUE(ReadRtf(Doc, Rtf));
    if (Mark)
        MarkFirstText(Doc);
    const TSaveResult Saved = SaveDoc(Doc);
    EXPECT_TRUE(Saved.Ok);
    return Saved.Rtf;
}

QByteArray OneBox(const char* Words, const char* Properties)
{
    return QByteArray(
               "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard A {\\shp{\\*\\shpinst\\shpleft0\\shptop0"
               "\\shpright2880\\shpbottom1440") +
           Words + "{\\sp{\\sn shapeType}{\\sv 202}}" + Properties + "{\\shptxt \\pard Box\\par}}}B\\par}";
}

std::string Prop(const char* Name, const char* Value)
{
    return std::string("{\\sp{\\sn ") + Name + "}{\\sv " + Value + "}}";
}

// A framed and a filled box that wrap above and below (\shpwr1) and give no inner margins, read,
// marked and saved: the copy wraps them the same, leaves the margins to its reader and keeps the
// thin double line's width.
TEST(BoxWriteBack, TheFindingsBoxesKeepWrappingMarginsAndLine)
{
    const std::string Rtf =
        WrittenBack(TestDataFile(QStringLiteral("rtf/write/box-wrap-and-insets.rtf")), true);
    const std::vector<std::string> Boxes = Shapes(Rtf);
    ASSERT_EQ(Boxes.size(), 2U) << Rtf;
    for (const std::string& Box : Boxes) {
        EXPECT_NE(Box.find("\\shpwr1\\shpwrk0"), std::string::npos) << Box;
        EXPECT_EQ(Box.find("\\shpwr3"), std::string::npos) << Box;
        for (const char* Margin : {"dxTextLeft", "dyTextTop", "dxTextRight", "dyTextBottom"})
            EXPECT_EQ(Box.find(Margin), std::string::npos) << Box;
    }
    EXPECT_NE(Boxes[0].find(Prop("lineStyle", "1") + Prop("lineColor", "0") + Prop("lineWidth", "6350")),
              std::string::npos)
        << Boxes[0];
    // A line without a width has the drawing's default, three quarters of a point.
    EXPECT_NE(Boxes[1].find(Prop("lineWidth", "9525")), std::string::npos) << Boxes[1];
}

// Each way of wrapping and each margin as read; none (in front of the text) only where the file
// says so or says nothing; a width given in EMU as given.
TEST(BoxWriteBack, WrappingMarginsAndLineWidthAsRead)
{
    const struct
    {
        const char* Name;
        const char* Words;
        std::string Properties;
        std::vector<std::string> Written;
        std::vector<std::string> NotWritten;
    } Cases[] = {
        {"nothing said", "", "", {"\\shpwr3\\shpfblwtxt0"}, {"\\shpwrk", "dxText", "dyText"}},
        {"top and bottom", "\\shpwr1", "", {"\\shpwr1\\shpfblwtxt0"}, {"\\shpwrk"}},
        {"around, left side", "\\shpwr2\\shpwrk1", "", {"\\shpwr2\\shpwrk1"}, {}},
        {"none, said", "\\shpwr3\\shpwrk0", "", {"\\shpwr3\\shpwrk0"}, {}},
        {"tight, largest side", "\\shpwr4\\shpwrk3", "", {"\\shpwr4\\shpwrk3"}, {}},
        {"through, right side", "\\shpwr5\\shpwrk2", "", {"\\shpwr5\\shpwrk2"}, {}},
        {"out of range", "\\shpwr9\\shpwrk7", "", {"\\shpwr3\\shpfblwtxt0"}, {"\\shpwrk"}},
        {"all margins",
         "",
         Prop("dxTextLeft", "91440") + Prop("dyTextTop", "45720") + Prop("dxTextRight", "0") +
             Prop("dyTextBottom", "45720"),
         {Prop("dxTextLeft", "91440") + Prop("dyTextTop", "45720") + Prop("dxTextRight", "0") +
          Prop("dyTextBottom", "45720")},
         {}},
        {"one margin",
         "",
         Prop("dyTextTop", "0"),
         {Prop("dyTextTop", "0")},
         {"dxTextLeft", "dxTextRight", "dyTextBottom"}},
        {"thin triple line",
         "",
         Prop("lineStyle", "4") + Prop("lineWidth", "12700"),
         {Prop("lineStyle", "4") + Prop("lineColor", "0") + Prop("lineWidth", "12700")},
         {}},
        {"odd single line", "", Prop("lineWidth", "7000"), {Prop("lineWidth", "7000")}, {}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        const std::string Rtf = WrittenBack(OneBox(C.Words, C.Properties.c_str()), false);
        const std::vector<std::string> Boxes = Shapes(Rtf);
        ASSERT_EQ(Boxes.size(), 1U) << Rtf;
        for (const std::string& Part : C.Written)
            EXPECT_NE(Boxes[0].find(Part), std::string::npos) << Part << "\n" << Boxes[0];
        for (const std::string& Part : C.NotWritten)
            EXPECT_EQ(Boxes[0].find(Part), std::string::npos) << Part << "\n" << Boxes[0];
        // Read again, the copy writes the same shape.
        const std::vector<std::string> Again = Shapes(WrittenBack(QByteArray::fromStdString(Rtf), false));
        ASSERT_EQ(Again.size(), 1U);
        EXPECT_EQ(Again[0], Boxes[0]);
    }
}

// A line that was changed after the read is written at its own width.
TEST(BoxWriteBack, AChangedLineIsWrittenAtItsWidth)
{
    TTestDoc Doc;
    ASSERT_TRUE(ReadRtf(Doc, OneBox("", (Prop("lineStyle", "1") + Prop("lineWidth", "6350")).c_str())));
    TRDTextBoxItemInfo* Box = nullptr;
    for (int I = 0; I < Doc.ItemCount() && !Box; ++I)
        Box = dynamic_cast<TRDTextBoxItemInfo*>(Doc.GetItem(I));
    ASSERT_NE(Box, nullptr);
    Box->BoxProperties.Border.SetFromTotalWidth(rdbSingle, Doc.Style().EMUToUnits(38100),
                                                Doc.Style().StandardPixelsToUnits(1));
    const std::vector<std::string> Boxes = Shapes(SaveDoc(Doc).Rtf);
    ASSERT_EQ(Boxes.size(), 1U);
    EXPECT_NE(Boxes[0].find(Prop("lineStyle", "0") + Prop("lineColor", "0") + Prop("lineWidth", "38100")),
              std::string::npos)
        << Boxes[0];
}

// Each frame's wrapping, margins and border as LibreOffice reads them, in the order of the text.
QStringList FramesOf(const QString& Flat)
{
    QStringList Frames;
    static const QRegularExpression Frame(QStringLiteral("<draw:frame draw:style-name=\"([^\"]+)\""));
    for (auto It = Frame.globalMatch(Flat); It.hasNext();) {
        const QString Name = It.next().captured(1);
        const QRegularExpression Style(
            QStringLiteral("<style:style style:name=\"%1\".*?<style:graphic-properties([^>]*)>").arg(Name),
            QRegularExpression::DotMatchesEverythingOption);
        const QString Properties = Style.match(Flat).captured(1);
        QStringList Kept;
        static const QRegularExpression Attribute(
            QStringLiteral("(style:wrap|style:run-through|fo:padding[-a-z]*|fo:border[-a-z]*)=\"[^\"]*\""));
        for (auto A = Attribute.globalMatch(Properties); A.hasNext();)
            Kept << A.next().captured(0);
        Kept.sort();
        Frames << Kept.join(u' ');
    }
    return Frames;
}

// LibreOffice reads the boxes of our copy as it reads those of the file: they wrap the same, so
// that they cover no line around them, and have the same margins and frames.
TEST(BoxWriteBack, LibreOfficeReadsTheCopysBoxesAsTheFiles)
{
    REQUIRE_LIBREOFFICE();
    const QByteArray Original = TestDataFile(QStringLiteral("rtf/write/box-wrap-and-insets.rtf"));
    const QStringList Expected = FramesOf(RtfThroughLibreOffice(Original, QStringLiteral("fodt")));
    ASSERT_EQ(Expected.size(), 2) << Expected.join(u'\n').toStdString();
    EXPECT_TRUE(Expected[0].contains(QStringLiteral("style:wrap=\"none\""))) << Expected[0].toStdString();
    const QStringList Copy = FramesOf(RtfThroughLibreOffice(
        QByteArray::fromStdString(WrittenBack(Original, true)), QStringLiteral("fodt")));
    EXPECT_EQ(Copy, Expected);
}

} // namespace
