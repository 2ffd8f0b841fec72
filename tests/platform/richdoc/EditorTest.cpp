/*
 * Builds an editor on the shared test style and fills it with two paragraphs, the second with a
 * red underlined run. The disabled test then shows it, selects part of the first paragraph and
 * saves a screenshot to /tmp for a person to look at.
 */
#include "LayoutTestUtil.h"

#include "platform/richdoc/RichDocEdit.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace LayoutTest;
using namespace TRDVirtualKeys;

namespace {

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
      Edit.SetStyle(Style.get());
      // A fixed size keeps the wrapping in the screenshot the same on every run.
      Edit.resize(300, 120);
  }
  void Fill()
  {
      TRDEditRDData& D = *Edit.RDData();
      D.AddNL(QStringLiteral("Hello world, this is the first paragraph of a finding."), 0, 0);
      D.AddNL(QStringLiteral("Second "), 0, 0);
      D.Add(QStringLiteral("red"), 2);
      D.Add(QStringLiteral(" line."), 0);
  }
  std::unique_ptr<TRDStyle> Style = MakeStyle();
  TRichDocEdit Edit;
};

TEST_F(EditorTest, DISABLED_RenderEditor)
{
    Fill();
    Edit.show();
    Edit.SetSelectionBounds(0, 7, 0, 12);
    QImage Img = Edit.grab().toImage();
    Img.save("/tmp/editor.png");
}

}  // namespace
