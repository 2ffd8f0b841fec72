// Field instructions: arguments, HYPERLINK parts, the enclosing link field of
// the text being read, and which fields a read records as not kept.
#include <QBuffer>
#include <gtest/gtest.h>

#include "rtf/read/RDRTFFieldCodes.h"
#include "rtf/read/RDRTFReader.h"

namespace {

struct TArgCase {
  const char* Code;
  bool IgnorePrefixes;
  const char* Value;
  int Start;
  int Len;
};

const TArgCase ArgCases[] = {
    {"HYPERLINK \"http://a.b/c\"", false, "http://a.b/c", 11, 14},
    {"HYPERLINK http://a.b/c \\o \"tip\"", false, "http://a.b/c", 11, 12},
    // A switch first: nothing without IgnorePrefixes, its argument with it.
    {"HYPERLINK \\l \"mark\"", false, "", 0, 0},
    {"HYPERLINK \\l \"mark\"", true, "mark", 14, 6},
    // A quoted target with a blank, then a tip.
    {"HYPERLINK \"a b\" \\o \"tip\"", false, "a b", 11, 5},
    // An escaped quote followed by a blank does not end the value.
    {"HYPERLINK \"a\\\" b\" \\o x", false, "a\\\" b", 11, 7},
    // A quoted value without a closing blank runs to the end.
    {"HYPERLINK \"x y\"", false, "x y", 11, 5},
    {"HYPERLINK", false, "", 0, 0},
    {"PAGE", true, "", 0, 0},
    {"SEQ Figure \\* ROMAN", true, "Figure", 5, 6},
};

TEST(FieldCodes, FirstArgument)
{
  for (const TArgCase& C : ArgCases) {
    SCOPED_TRACE(C.Code);
    int Start = -1, Len = -1;
    EXPECT_EQ(RDGetFieldCommandValueEx(QString::fromUtf8(C.Code), Start, Len, C.IgnorePrefixes),
              QString::fromUtf8(C.Value));
    EXPECT_EQ(Start, C.Start);
    EXPECT_EQ(Len, C.Len);
  }
}

struct THyperlinkCase {
  const char* Code;
  const char* Target;
  const char* Hint;
  bool OtherSwitches;
};

const THyperlinkCase HyperlinkCases[] = {
    {"HYPERLINK \"http://pandoc.org\"", "http://pandoc.org", "", false},
    {"HYPERLINK  \\l \"bookmark_1\"", "#bookmark_1", "", false},
    {"HYPERLINK \"http://x/\" \\l \"b\"", "http://x/#b", "", false},
    // A location that has its "#" already gets no second one.
    {"HYPERLINK \\l \"#b\"", "#b", "", false},
    // Doubled backslashes of a Windows path become single ones.
    {"HYPERLINK \"C:\\\\dir\\\\f.doc\"", "C:\\dir\\f.doc", "", false},
    {"HYPERLINK \"http://x\" \\o \"say \\\"hi\\\"\"", "http://x", "say \"hi\"", false},
    {"HYPERLINK \"http://x\" \\t \"_blank\"", "http://x", "", true},
    // A backslash inside quotes is no switch.
    {"HYPERLINK \"http://x\" \\o \"a \\\\t b\"", "http://x", "a \\t b", false},
};

TEST(FieldCodes, HyperlinkParts)
{
  for (const THyperlinkCase& C : HyperlinkCases) {
    SCOPED_TRACE(C.Code);
    const TRDHyperlinkCode H = RDSplitHyperlinkCode(QString::fromUtf8(C.Code));
    EXPECT_EQ(H.Target, QString::fromUtf8(C.Target));
    EXPECT_EQ(H.Hint, QString::fromUtf8(C.Hint));
    EXPECT_EQ(H.OtherSwitches, C.OtherSwitches);
  }
}

TEST(FieldCodes, OnlyLinksWithTargetAndLocationArePlain)
{
  EXPECT_TRUE(RDIsPlainHyperlinkCode(QStringLiteral(" HYPERLINK \"http://x\" ")));
  EXPECT_TRUE(RDIsPlainHyperlinkCode(QStringLiteral("HYPERLINK \\l \"b\"")));
  EXPECT_FALSE(RDIsPlainHyperlinkCode(QStringLiteral("HYPERLINK \"http://x\" \\o \"tip\"")));
  EXPECT_FALSE(RDIsPlainHyperlinkCode(QStringLiteral("HYPERLINK \"http://x\" \\t \"_top\"")));
  EXPECT_FALSE(RDIsPlainHyperlinkCode(QStringLiteral("REF b \\h")));
  EXPECT_FALSE(RDIsPlainHyperlinkCode(QStringLiteral("PAGE")));
}

// What the parser reports, with the enclosing link code seen by each run.
struct TRun {
  QString Text;
  QString LinkCode;
};

std::vector<TRun> ReadRuns(const QByteArray& Rtf, TRDRTFDroppedContents* Dropped = nullptr,
                           bool KeepHyperlinks = true)
{
  QByteArray Data = Rtf;
  QBuffer Buffer(&Data);
  Buffer.open(QIODevice::ReadOnly);
  TRDRTFReader Reader;
  Reader.KeepHyperlinks = KeepHyperlinks;
  std::vector<TRun> Runs;
  Reader.OnNewText = [&](TCustomRDMSWordReader*, const TRDAnsiString& T, TRDRTFPosition) {
    QString Code;
    Reader.GetCurHypertextFieldCode(Code);
    if (!T.isEmpty()) Runs.push_back({QString::fromLatin1(T), RDTrimFieldCode(Code)});
  };
  EXPECT_TRUE(Reader.ReadFromStream(&Buffer));
  if (Dropped) *Dropped = Reader.DroppedContent();
  return Runs;
}

TEST(FieldCodesParser, ResultTextKnowsItsLinkField)
{
  const auto Runs = ReadRuns("{\\rtf1 a {\\field{\\*\\fldinst {HYPER}{LINK \"http://x\"}}{\\fldrslt {b}}} c}");
  ASSERT_EQ(Runs.size(), 3u);
  EXPECT_EQ(Runs[0].LinkCode, QString());
  EXPECT_EQ(Runs[1].Text, QStringLiteral("b"));
  EXPECT_EQ(Runs[1].LinkCode, QStringLiteral("HYPERLINK \"http://x\""));
  EXPECT_EQ(Runs[2].LinkCode, QString());
}

TEST(FieldCodesParser, AFieldInsideALinkResultStaysInTheLink)
{
  const auto Runs = ReadRuns(
      "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt p {\\field{\\*\\fldinst PAGE}{\\fldrslt 3}} q}}}");
  ASSERT_EQ(Runs.size(), 3u);
  for (const TRun& R : Runs) EXPECT_EQ(R.LinkCode, QStringLiteral("HYPERLINK \"u\"")) << R.Text.toStdString();
}

struct TKeptCase {
  const char* Rtf;
  bool Dropped;
};

// Plain links are kept; every other field would come back as frozen text.
const TKeptCase KeptCases[] = {
    {"{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt y}}}", false},
    {"{\\rtf1 {\\field{\\*\\fldinst { HYPERLINK  \\\\l \"b\" }}{\\fldrslt y}}}", false},
    {"{\\rtf1 {\\field{\\fldrslt y}}}", false},
    {"{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\" \\\\o \"tip\"}{\\fldrslt y}}}", true},
    {"{\\rtf1 {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}}", true},
    {"{\\rtf1 {\\field{\\*\\fldinst REF b}{\\fldrslt y}}}", true},
    {"{\\rtf1 {\\field{\\*\\fldinst MERGEFIELD Name}{\\fldrslt y}}}", true},
    {"{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt {\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 2}}}}}", true},
};

TEST(FieldCodesParser, OnlyFieldsTheDocumentCannotKeepAreDropped)
{
  for (const TKeptCase& C : KeptCases) {
    TRDRTFDroppedContents Dropped;
    ReadRuns(C.Rtf, &Dropped);
    EXPECT_EQ(Dropped.Contains(rdrtfdcField), C.Dropped) << C.Rtf;
  }
  // Without an owner that makes links, a link is dropped content too.
  TRDRTFDroppedContents Dropped;
  ReadRuns(KeptCases[0].Rtf, &Dropped, false);
  EXPECT_TRUE(Dropped.Contains(rdrtfdcField));
}

}  // namespace
