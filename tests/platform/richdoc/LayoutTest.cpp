/*
 * Lays out a sample that uses most of MakeStyle's text and paragraph styles, tab stops, a grey
 * rule and an over-long word, all at a width of 300. It then renders the layout to a PNG in /tmp
 * and prints the line dump. It is disabled, so it runs only when asked for by name.
 */
#include "LayoutTestUtil.h"

#include <gtest/gtest.h>

using namespace LayoutTest;

namespace {

class LayoutTest : public ::testing::Test {
 protected:
  std::unique_ptr<TRDStyle> Style = MakeStyle();
  TRichDocRDData Doc{Style.get()};
};

// Renders a sample document for a human to look at.
TEST_F(LayoutTest, DISABLED_RenderSample)
{
    Doc.AddNL(QStringLiteral("Heading of the finding"), 1, 1);
    Doc.AddNL(QStringLiteral("The roof covering shows "), 0, 0);
    Doc.Add(QStringLiteral("missing shingles"), 2);
    Doc.Add(QStringLiteral(" and "), 0);
    Doc.Add(QStringLiteral("highlighted damage"), 3);
    Doc.Add(QStringLiteral(" near the chimney. A qualified roofing contractor should evaluate and repair as needed. m"), 0);
    Doc.Add(QStringLiteral("2"), 5);
    Doc.Add(QStringLiteral(" hidden"), 4);
    Doc.AddNL(QStringLiteral("Justified text flows across the whole width of the line so that both edges are straight, which looks tidy in a report of many findings."), 0, 3);
    Doc.AddNL(QStringLiteral("Right aligned"), 0, 2);
    // Paragraph style 4 has the hanging indent and the right-aligned tab at 200 with a dot leader,
    // so the tabs below land on it.
    Doc.AddNL(QStringLiteral("1."), 0, 4);
    Doc.AddTab(0, -1);
    Doc.Add(QStringLiteral("Hanging indent item with a long text that wraps onto the next line nicely"), 0);
    Doc.AddTab(0, -1);
    Doc.Add(QStringLiteral("$150"), 0);
    Doc.AddNL(QStringLiteral("all caps and mono "), 6, 5);
    Doc.Add(QStringLiteral("mono text"), 7);
    Doc.AddBreak(2, rdbsLine, TAlphaColors::Gray);
    // This word is wider than 300, so the line breaker meets a word with no break point.
    Doc.AddNL(QStringLiteral("After the rule: Supercalifragilisticexpialidociousandevenlongerwordthatcannotfit"), 0, 0);
    TRDDocLayout L = Format(Doc, 300);
    // The image is 20 wider than the layout width and 10 taller than its height, so nothing at the
    // edges is cut off.
    QImage Img = Render(Doc, L, 320, int(L.Height) + 10);
    Img.save("/tmp/layout_sample.png");
    printf("%s", qPrintable(Dump(L)));
}

}  // namespace
