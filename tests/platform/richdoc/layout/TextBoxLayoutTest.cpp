// A text box standing in the line: the text around it keeps to the box's own
// text, and its line is drawn.
#include "tests/platform/richdoc/LayoutTestUtil.h"

#include "platform/richdoc/layout/RDLayoutNotes.h"
#include "platform/richdoc/model/RDNoteItem.h"

#include <gtest/gtest.h>

using namespace LayoutTest;

namespace {

QByteArray BoxRtf(const char* LineProps)
{
    return QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\pard\\f0\\fs20 Before "
                      "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright2400\\shpbottom1500"
                      "{\\sp{\\sn shapeType}{\\sv 202}}") +
           LineProps + "{\\shptxt \\pard\\f0\\fs20 First\\par Second\\par}}} after\\par}";
}

const TRDLayoutFrag* FragOf(const TRDDocLayout& L, TRDFragKind Kind, int ItemNo = -1)
{
    for (const TRDLayoutFrag& F : L.Frags)
        if (F.Kind == Kind && (ItemNo < 0 || F.ItemNo == ItemNo))
            return &F;
    return nullptr;
}

TEST(TextBoxLayout, TextAfterTheBoxStandsOnItsLastLine)
{
    TRichDocRDData Doc;
    ASSERT_TRUE(ReadRtf(Doc, BoxRtf("{\\sp{\\sn fLine}{\\sv 1}}")));
    ASSERT_EQ(Doc.ItemCount(), 3);
    const TRDDocLayout L = Format(Doc, 600);
    const TRDLayoutFrag* Box = FragOf(L, TRDFragKind::Box);
    const TRDLayoutFrag* After = FragOf(L, TRDFragKind::Text, 2);
    ASSERT_TRUE(Box && After);
    ASSERT_GE(Box->SubLayout, 0);
    const TRDDocLayout& Sub = *L.SubLayouts[size_t(Box->SubLayout)];
    ASSERT_EQ(Sub.Lines.size(), 2u);
    const auto& Item = static_cast<const TRDSidenoteItemInfo&>(*Doc.GetItem(1));
    const qreal BoxBaseline = Box->ContentRect.top() +
                              RDNoteBoxTextTop(Item, *Doc.GetRDStyle(), Sub, Box->ContentRect.height()) +
                              Sub.Lines.back().Baseline;
    EXPECT_NEAR(After->Baseline, BoxBaseline, 0.5);
    // The box is 100 pixels tall; its text is far shorter, so the words after
    // it are well above its bottom.
    EXPECT_LT(After->Baseline, Box->ContentRect.bottom() - 20);
}

// fLine alone, with no width: the box has the drawing's default line, and it is drawn.
TEST(TextBoxLayout, LineOfTheBoxIsDrawn)
{
    for (const char* Props : {"{\\sp{\\sn fLine}{\\sv 1}}", "{\\sp{\\sn fLine}{\\sv 0}}"}) {
        SCOPED_TRACE(Props);
        TRichDocRDData Doc;
        ASSERT_TRUE(ReadRtf(Doc, BoxRtf(Props)));
        const TRDDocLayout L = Format(Doc, 600);
        const TRDLayoutFrag* Box = FragOf(L, TRDFragKind::Box);
        ASSERT_TRUE(Box);
        const QImage Img = Render(Doc, L, 600, int(L.Height) + 10);
        // The box's left edge halfway down, away from its text.
        const QRect Edge(int(Box->ContentRect.left()), int(Box->ContentRect.center().y()), 2, 1);
        const bool Lined = std::string_view(Props).find("{\\sv 1}") != std::string_view::npos;
        EXPECT_EQ(!InkBox(Img, Edge).isNull(), Lined);
    }
}

// A footnote in a box is numbered where the box stands, and its text is shown under the document's
// text with the other notes.
TEST(TextBoxLayout, NoteInABoxJoinsTheNotesArea)
{
    TRichDocRDData Doc;
    ASSERT_TRUE(ReadRtf(Doc, "{\\rtf1\\ansi a{\\chftn{\\footnote\\pard one}} "
                             "{\\shp{\\*\\shpinst{\\shptxt in{\\chftn{\\footnote\\pard two}}\\par}}} "
                             "b{\\chftn{\\footnote\\pard three}}\\par}"));
    const TRDDocLayout L = Format(Doc, 600);
    const std::vector<const TCustomRDNoteItemInfo*> Notes = RDNotesAreaNotes(Doc);
    ASSERT_EQ(Notes.size(), 3u);
    QStringList Marks;
    for (const TCustomRDNoteItemInfo* Note : Notes)
        Marks << Note->Text + Note->Document->GetItemText(Note->Document->ItemCount() - 1);
    EXPECT_EQ(Marks.join(u' ').toStdString(), "1one 2two 3three");
    const TRDLayoutFrag* Box = FragOf(L, TRDFragKind::Box);
    ASSERT_TRUE(Box);
    // The area stands below the box's line.
    EXPECT_GT(L.Height, Box->ContentRect.bottom() + 3 * 10);
}

} // namespace
