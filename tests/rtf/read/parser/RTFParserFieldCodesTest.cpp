// Field instructions: arguments, HYPERLINK parts, the enclosing link field of
// the text being read, and which fields a read records as not kept.
#include <QBuffer>
#include <gtest/gtest.h>

#include "rtf/read/parser/RDRTFFieldCodes.h"
#include "rtf/read/parser/RDRTFReader.h"

namespace {

struct TArgCase
{
    const char* Code;
    bool IgnorePrefixes;
    const char* Value;
    int Start;
    int Len;
};

const TArgCase KArgCases[] = {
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
    for (const TArgCase& C : KArgCases) {
        SCOPED_TRACE(C.Code);
        // Both outputs start at -1, so each row proves they are written even when no argument is
        // found.
        int Start = -1, Len = -1;
        EXPECT_EQ(RDGetFieldCommandValueEx(QString::fromUtf8(C.Code), Start, Len, C.IgnorePrefixes),
                  QString::fromUtf8(C.Value));
        EXPECT_EQ(Start, C.Start);
        EXPECT_EQ(Len, C.Len);
    }
}

// Expected parts of one HYPERLINK instruction: the Target with any location joined on, the
// unescaped Hint, and whether a switch other than \l or \o is present.
struct THyperlinkCase
{
    const char* Code;
    const char* Target;
    const char* Hint;
    bool OtherSwitches;
};

// A \l location is appended to the target after a "#". Only the \t row sets OtherSwitches; \o
// feeds Hint and \l the target.
const THyperlinkCase KHyperlinkCases[] = {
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
    for (const THyperlinkCase& C : KHyperlinkCases) {
        SCOPED_TRACE(C.Code);
        const TRDHyperlinkCode H = RDSplitHyperlinkCode(QString::fromUtf8(C.Code));
        EXPECT_EQ(H.Target, QString::fromUtf8(C.Target));
        EXPECT_EQ(H.Hint, QString::fromUtf8(C.Hint));
        EXPECT_EQ(H.OtherSwitches, C.OtherSwitches);
    }
}

// Plain means a target, a \l location or both, with surrounding blanks allowed; a tip, a target
// frame or any other field type is not plain.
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
struct TRun
{
    QString Text;
    QString LinkCode;
};

// Records each non-empty run with the link field code in effect, asked of the reader inside the
// text handler. The code is therefore the one active when that run is delivered. KeepHyperlinks is
// on unless the caller turns it off.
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
        // Queried during the callback, so it reflects the fields open at this point of the read.
        Reader.GetCurHypertextFieldCode(Code);
        if (!T.isEmpty())
            Runs.push_back({QString::fromLatin1(T), RDTrimFieldCode(Code)});
    };
    EXPECT_TRUE(Reader.ReadFromStream(&Buffer));
    if (Dropped)
        *Dropped = Reader.DroppedContent();
    return Runs;
}

// The instruction split over {HYPER} and {LINK ...} is joined into one code; text outside the
// field has none.
TEST(FieldCodesParser, ResultTextKnowsItsLinkField)
{
    const auto Runs =
        ReadRuns("{\\rtf1 a {\\field{\\*\\fldinst {HYPER}{LINK \"http://x\"}}{\\fldrslt {b}}} c}");
    ASSERT_EQ(Runs.size(), 3u);
    EXPECT_EQ(Runs[0].LinkCode, QString());
    EXPECT_EQ(Runs[1].Text, QStringLiteral("b"));
    EXPECT_EQ(Runs[1].LinkCode, QStringLiteral("HYPERLINK \"http://x\""));
    EXPECT_EQ(Runs[2].LinkCode, QString());
}

// The PAGE field's result and the text around it all report the outer link's code.
TEST(FieldCodesParser, AFieldInsideALinkResultStaysInTheLink)
{
    const auto Runs = ReadRuns("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt p "
                               "{\\field{\\*\\fldinst PAGE}{\\fldrslt 3}} q}}}");
    ASSERT_EQ(Runs.size(), 3u);
    for (const TRun& R : Runs)
        EXPECT_EQ(R.LinkCode, QStringLiteral("HYPERLINK \"u\"")) << R.Text.toStdString();
}

// One field read: whether rdrtfdcField must be recorded.
struct TKeptCase
{
    const char* Rtf;
    bool Dropped;
};

// Plain links are kept; every other field would come back as frozen text.
const TKeptCase KEptCases[] = {
    {"{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt y}}}", false},
    {"{\\rtf1 {\\field{\\*\\fldinst { HYPERLINK  \\\\l \"b\" }}{\\fldrslt y}}}", false},
    {"{\\rtf1 {\\field{\\fldrslt y}}}", false},
    {"{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\" \\\\o \"tip\"}{\\fldrslt y}}}", true},
    {"{\\rtf1 {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}}", true},
    {"{\\rtf1 {\\field{\\*\\fldinst REF b}{\\fldrslt y}}}", true},
    {"{\\rtf1 {\\field{\\*\\fldinst MERGEFIELD Name}{\\fldrslt y}}}", true},
    {"{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt {\\field{\\*\\fldinst NUMPAGES}{\\fldrslt "
     "2}}}}}",
     true},
    // A destination inside the instruction skips the rest of it: not known to be kept.
    {"{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\" \\*\\unknown y}{\\fldrslt z}}}", true},
    {"{\\rtf1 {\\field{\\*\\fldinst {HYPERLINK \"x\" }{\\*\\datafield 00}}{\\fldrslt z}}}", false},
};

// Only a field with a plain link, or with no instruction at all, leaves rdrtfdcField unset. A link
// with a tip, another field type, or a field nested in a link's result sets it. A \* destination
// written straight into the instruction text sets it, while a \* destination in its own group
// beside the instruction does not.
TEST(FieldCodesParser, OnlyFieldsTheDocumentCannotKeepAreDropped)
{
    for (const TKeptCase& C : KEptCases) {
        TRDRTFDroppedContents Dropped;
        ReadRuns(C.Rtf, &Dropped);
        EXPECT_EQ(Dropped.Contains(rdrtfdcField), C.Dropped) << C.Rtf;
    }
    // Without an owner that makes links, a link is dropped content too.
    TRDRTFDroppedContents Dropped;
    // KeepHyperlinks off: the same plain link is now dropped.
    ReadRuns(KEptCases[0].Rtf, &Dropped, false);
    EXPECT_TRUE(Dropped.Contains(rdrtfdcField));
}

} // namespace

namespace {

// \s gives points, stored doubled, so 10.5 becomes 21. S is reused, and the second call shows
// FontName emptied and SizeDouble back to -1 rather than carried over. A font name without quotes
// runs up to the next switch.
TEST(FieldCodes, SymbolFields)
{
    TRDSymbolField S;
    ASSERT_TRUE(RDProcessSymbolField(QStringLiteral("SYMBOL 183 \\f \"Symbol\" \\s 10.5"), S));
    EXPECT_EQ(S.CharCode, 183u);
    EXPECT_FALSE(S.IsUnicode);
    EXPECT_EQ(S.FontName, QStringLiteral("Symbol"));
    EXPECT_EQ(S.SizeDouble, 21);
    ASSERT_TRUE(RDProcessSymbolField(QStringLiteral("SYMBOL 8364 \\u"), S));
    EXPECT_EQ(S.CharCode, 8364u);
    EXPECT_TRUE(S.IsUnicode);
    EXPECT_TRUE(S.FontName.isEmpty());
    EXPECT_EQ(S.SizeDouble, -1);
    ASSERT_TRUE(RDProcessSymbolField(QStringLiteral("SYMBOL 252 \\f Wingdings \\h"), S));
    EXPECT_EQ(S.FontName, QStringLiteral("Wingdings"));
    // Only the code, a font without its closing quote, or no number: not taken.
    EXPECT_FALSE(RDProcessSymbolField(QStringLiteral("SYMBOL 183"), S));
    EXPECT_FALSE(RDProcessSymbolField(QStringLiteral("SYMBOL 183 \\f \"Symbol"), S));
    EXPECT_FALSE(RDProcessSymbolField(QStringLiteral("SYMBOL x \\u"), S));
}

// \* takes its format with or without a blank, and with no format the result is decimal. A \r
// without a number is not a reset, and the reused S shows Reset cleared again.
TEST(FieldCodes, SeqFields)
{
    TRDSeqField S;
    ASSERT_TRUE(RDProcessSeqField(QStringLiteral("SEQ Figure \\* ROMAN \\r 5"), S));
    EXPECT_EQ(S.Name, QStringLiteral("Figure"));
    EXPECT_EQ(S.Format, rtf_seqUpperRoman);
    EXPECT_TRUE(S.Reset);
    EXPECT_EQ(S.StartFrom, 5);
    ASSERT_TRUE(RDProcessSeqField(QStringLiteral("SEQ Table \\*alphabetic \\r x"), S));
    EXPECT_EQ(S.Format, rtf_seqLowerAlpha);
    EXPECT_FALSE(S.Reset);
    ASSERT_TRUE(RDProcessSeqField(QStringLiteral("SEQ Table"), S));
    EXPECT_EQ(S.Format, rtf_seqDecimal);
    EXPECT_FALSE(RDProcessSeqField(QStringLiteral("PAGE"), S));
}

// The field name is matched in any case, but the format name's case picks upper or lower. Only the
// first \* format counts, and MERGEFORMAT after it is ignored. NUMPAGES is taken with IsPage
// false, while PAGEREF and SEQ are refused.
TEST(FieldCodes, PageFields)
{
    struct TCase
    {
        const char* Code;
        bool Taken;
        bool IsPage;
        TRDRTFPageNumberType Format;
    };
    const TCase Cases[] = {
        {"PAGE", true, true, rtf_pntDefault},
        {"PAGE \\* ArabicDash", true, true, rtf_pntDecimalDash},
        {"PAGE \\* Arabic \\* MERGEFORMAT", true, true, rtf_pntDecimal},
        {"NUMPAGES \\*roman", true, false, rtf_pntLowerRoman},
        {"page \\* ALPHABETIC", true, true, rtf_pntUpperAlpha},
        {"PAGEREF mark", false, false, rtf_pntDefault},
        {"SEQ x", false, false, rtf_pntDefault},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Code);
        bool IsPage = false;
        TRDRTFPageNumberType Format = rtf_pntDefault;
        ASSERT_EQ(RDProcessPageField(QString::fromUtf8(C.Code), IsPage, Format), C.Taken);
        // IsPage and Format are left unchecked for a refused code.
        if (!C.Taken)
            continue;
        EXPECT_EQ(IsPage, C.IsPage);
        EXPECT_EQ(Format, C.Format);
    }
    EXPECT_TRUE(RDProcessDocPropertyField(QStringLiteral("DOCPROPERTY Pages \\* MERGEFORMAT")));
    // Only the property name "Pages" with that capital is taken.
    EXPECT_FALSE(RDProcessDocPropertyField(QStringLiteral("DOCPROPERTY pages")));
}

// A parser with handlers for the special fields; Log records what it reports.
struct TFieldParser
{
    TRDRTFReader Reader;
    std::string Log;
    TRDRTFFieldResultMode Answer = rtf_frm_Insert;
    // Copies Rtf because QBuffer needs a non-const pointer that outlives the read.
    bool Read(const QByteArray& Rtf)
    {
        QByteArray Data = Rtf;
        QBuffer Buffer(&Data);
        Buffer.open(QIODevice::ReadOnly);
        return Reader.ReadFromStream(&Buffer);
    }
    // Joins entries with " | ", with none before the first.
    void Add(const std::string& S) { Log += (Log.empty() ? "" : " | ") + S; }
    TFieldParser()
    {
        // Logs each non-empty run as its bytes in hex, the current font name and the doubled font
        // size. The font is empty with no font table, hence the double spaces below, and the size
        // reads 24 when no \fs is given.
        Reader.OnNewText = [this](TCustomRDMSWordReader*, const TRDAnsiString& T, TRDRTFPosition) {
            if (T.isEmpty())
                return;
            QString Font;
            TRDFontCharset Charset = 0;
            Reader.GetCurFont(Font, Charset);
            Add("text " + T.toHex().toStdString() + " " + Font.toStdString() + " " +
                std::to_string(Reader.CurCharProps().FSizeDoubleNormal));
        };
        // Unicode runs are logged as UTF-8 text.
        Reader.OnNewUnicodeText = [this](TCustomRDMSWordReader*, const QString& T, TRDRTFPosition) {
            Add("unicode " + T.toStdString());
        };
    }
};

TEST(FieldCodesParser, SymbolFieldInsertsItsCharacterInsteadOfTheResult)
{
    TFieldParser P;
    ASSERT_TRUE(
        P.Read("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 a{\\field{\\*\\fldinst SYMBOL 183 \\\\f \"Symbol\" "
               "\\\\s 10.5}{\\fldrslt \\'b7}}b}"));
    // The result's byte is replaced by code 183 in the field's font at 21. The text after the
    // field returns to Arial at 20, so the font and size apply only to the symbol.
    EXPECT_EQ(P.Log, "text 61 Arial 20 | text b7 Symbol 21 | text 62 Arial 20");
    EXPECT_FALSE(P.Reader.DroppedContent().Contains(rdrtfdcField));

    TFieldParser U;
    ASSERT_TRUE(U.Read("{\\rtf1{\\field{\\*\\fldinst SYMBOL 8364 \\\\u}{\\fldrslt x}}}"));
    EXPECT_EQ(U.Log, "unicode \u20ac");

    // Control characters insert nothing (and the result is still skipped).
    TFieldParser C;
    // Code 13 is a control character: nothing is inserted, and the result "x" is still skipped,
    // leaving "a" and "b" as separate runs.
    ASSERT_TRUE(C.Read("{\\rtf1 a{\\field{\\*\\fldinst SYMBOL 13 \\\\u}{\\fldrslt x}}b}"));
    EXPECT_EQ(C.Log, "text 61  24 | text 62  24");

    // Only a code: the result stands, and the field is not kept.
    TFieldParser N;
    // Without a switch the field is not taken, so its result is read as text and the field is
    // recorded as dropped.
    ASSERT_TRUE(N.Read("{\\rtf1{\\field{\\*\\fldinst SYMBOL 183}{\\fldrslt x}}}"));
    EXPECT_EQ(N.Log, "text 78  24");
    EXPECT_TRUE(N.Reader.DroppedContent().Contains(rdrtfdcField));
}

TEST(FieldCodesParser, PageSeqAndPageCountFieldsRaiseTheirEvents)
{
    TFieldParser P;
    // The handlers capture P by reference and add to its Log.
    P.Reader.OnNewPageNumber = [&](TCustomRDMSWordReader*, TRDRTFPosition, TRDRTFPageNumberType F) {
        P.Add("page " + std::to_string(F));
    };
    P.Reader.OnNewPageCount = [&](TCustomRDMSWordReader*, TRDRTFPosition, TRDRTFPageNumberType F) {
        P.Add("count " + std::to_string(F));
    };
    P.Reader.OnNewSeq = [&](TCustomRDMSWordReader*, TRDRTFPosition, const QString& Name, TRDRTFSeqType F,
                            bool Reset, int32_t Start) {
        P.Add("seq " + Name.toStdString() + " " + std::to_string(F) + " " + std::to_string(Reset) + " " +
              std::to_string(Start));
    };
    ASSERT_TRUE(P.Read("{\\rtf1{\\field{\\*\\fldinst PAGE \\\\* ArabicDash}{\\fldrslt 3}}"
                       "{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 9}}"
                       "{\\field{\\*\\fldinst DOCPROPERTY Pages}{\\fldrslt 9}}"
                       "{\\field{\\*\\fldinst SEQ Figure \\\\* ROMAN \\\\r 5}{\\fldrslt V}}}"));
    // In the seq entry, "1 5" are Reset true and StartFrom 5.
    EXPECT_EQ(P.Log, "page 2 | count 0 | count 1 | seq Figure 4 1 5");
    EXPECT_FALSE(P.Reader.DroppedContent().Contains(rdrtfdcField));

    // Without handlers the results are read as text and the fields not kept.
    TFieldParser N;
    // Without the page handler the same field's result is plain text and rdrtfdcField is set.
    ASSERT_TRUE(N.Read("{\\rtf1{\\field{\\*\\fldinst PAGE}{\\fldrslt 3}}}"));
    EXPECT_EQ(N.Log, "text 33  24");
    EXPECT_TRUE(N.Reader.DroppedContent().Contains(rdrtfdcField));
}

TEST(FieldCodesParser, OtherFieldsAreOfferedToTheOwner)
{
    // The owner sees the field once with First true and an empty result, and chooses the mode
    // there. Skip drops the result, Insert reads it as text, and CollectText calls again with
    // First false and the collected "Jo".
    for (TRDRTFFieldResultMode Answer : {rtf_frm_Skip, rtf_frm_Insert, rtf_frm_CollectText}) {
        TFieldParser P;
        P.Reader.OnField = [&](TCustomRDMSWordReader*, const QString& Code, const QString& Result,
                               TRDRTFPosition&, bool First, TRDRTFFieldResultMode& Mode) {
            P.Add("field " + Code.toStdString() + " [" + Result.toStdString() + "]" +
                  (First ? " first" : ""));
            if (First)
                Mode = Answer;
        };
        ASSERT_TRUE(P.Read("{\\rtf1{\\field{\\*\\fldinst MERGEFIELD Name}{\\fldrslt Jo}}}"));
        const char* Expected[] = {"field MERGEFIELD Name [] first",
                                  "field MERGEFIELD Name [] first | text 4a6f  24",
                                  "field MERGEFIELD Name [] first | field MERGEFIELD Name [Jo]"};
        // Expected is indexed by the mode's value, so its rows must follow the enum order of Skip,
        // Insert and CollectText.
        EXPECT_EQ(P.Log, Expected[Answer]);
        // Only a result read as text marks the read here; a collected one is
        // judged by the owner when it has it.
        EXPECT_EQ(P.Reader.DroppedContent().Contains(rdrtfdcField), Answer == rtf_frm_Insert);
    }
}

} // namespace
