// The reading entry points and the reader set-up: appending, the shared style
// collection, failures that must come back as False, settings.
#include "BuilderTestUtil.h"

#include "platform/richdoc/edit/CustomRichDoc.h"
#include "platform/richdoc/model/RDStyleTemplates.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace buildertest;

namespace {

// Snapshots of every style, to prove that reading never changes one.
struct TStyleSnapshot
{
    std::vector<TFontInfo> Text;
    std::vector<TParaInfo> Para;
    explicit TStyleSnapshot(const TRDStyle& S)
    {
        for (int I = 0; I < S.TextStyles.Count(); ++I)
            Text.emplace_back(*S.TextStyles[I]);
        for (int I = 0; I < S.ParaStyles.Count(); ++I)
            Para.emplace_back(*S.ParaStyles[I]);
    }
    // Styles added after the snapshot are allowed. Every style that existed then must still
    // compare equal, and its name must still match.
    void ExpectKeptIn(const TRDStyle& S) const
    {
        // These are ASSERTs so that the indexing in the loops below stays in range.
        ASSERT_GE(S.TextStyles.Count(), static_cast<int>(Text.size()));
        ASSERT_GE(S.ParaStyles.Count(), static_cast<int>(Para.size()));
        for (std::size_t I = 0; I < Text.size(); ++I) {
            EXPECT_TRUE(S.TextStyles[static_cast<int>(I)]->IsEqual(Text[I])) << "text style " << I;
            EXPECT_EQ(S.TextStyles[static_cast<int>(I)]->StyleName, Text[I].StyleName);
        }
        for (std::size_t I = 0; I < Para.size(); ++I)
            EXPECT_TRUE(S.ParaStyles[static_cast<int>(I)]->IsEqual(Para[I])) << "paragraph style " << I;
    }
};

const QByteArray KFinding = Rtf("\\pard\\f0\\fs20 The water heater shows \\'93rust\\'94 at the base.\\par "
                                "\\pard\\f1\\fs24 Recommend\\tab repair.\\line Second line.\\par "
                                "\\pard\\f0 caf\\u233? and more.");

// A read appends: the existing item keeps text style 0, and the read items follow it in style 1.
TEST(BuilderReading, AppendsAfterExistingItems)
{
    TRichDocRDData Doc;
    Doc.AddNL(QStringLiteral("Existing"), 0, 0);
    ASSERT_TRUE(Read(Doc, Rtf("\\f0 New\\par Next")));
    EXPECT_EQ(Dump(Doc), R"(P0:"Existing"#0 P0:"New"#1 P0:"Next"#1)");
}

// DocText joins paragraphs with "\n". The single newline shows that the second read began a new
// paragraph.
TEST(BuilderReading, ReadingTwiceKeepsBothTexts)
{
    TRichDocRDData Doc;
    ASSERT_TRUE(Read(Doc, Rtf("\\f0 First")));
    ASSERT_TRUE(Read(Doc, Rtf("\\f0 Second")));
    EXPECT_EQ(DocText(Doc), QStringLiteral("First\nSecond"));
}

// The body must start its own paragraph at item 1 rather than continue item 0's paragraph.
TEST(BuilderReading, AppendedTextNeverJoinsThePreviousParagraph)
{
    TRichDocRDData Doc;
    Doc.AddNL(QStringLiteral("Title"), 0, 0);
    ASSERT_TRUE(Read(Doc, "{\\rtf1\\ansi Body}"));
    ASSERT_EQ(Doc.ItemCount(), 2);
    EXPECT_TRUE(Doc.IsParaStart(1));
}

// 100 documents share one style collection. The first read may add styles, and EXPECT_GT proves it
// added at least one. Later reads must reuse those styles, so the counts stay equal to the counts
// after read 0. Every style from before the reads, including the renamed style 0, must be
// unchanged.
TEST(BuilderReading, SharedCollectionStableAcrossReads)
{
    TRDStyle Shared;
    Shared.TextStyles[0]->StyleName = QStringLiteral("Normal text");
    const TStyleSnapshot Before(Shared);
    int TextCount = -1, ParaCount = -1;
    for (int I = 0; I < 100; ++I) {
        // Each Doc is destroyed at the end of its iteration; only Shared carries over.
        TRichDocRDData Doc(&Shared);
        ASSERT_TRUE(Read(Doc, KFinding));
        if (I == 0) {
            TextCount = Shared.TextStyles.Count();
            ParaCount = Shared.ParaStyles.Count();
            EXPECT_GT(TextCount, 1);
        }
    }
    EXPECT_EQ(Shared.TextStyles.Count(), TextCount);
    EXPECT_EQ(Shared.ParaStyles.Count(), ParaCount);
    Before.ExpectKeptIn(Shared);
}

// Answers true to IsOnProgressAssigned and records the operation and stage of each Progress call.
// The third argument is ignored.
class TProgressEvents : public TRDDataRootEvents
{
public:
    std::vector<std::pair<TRDLongOperation, TRDProgressStage>> Calls;
    bool IsOnProgressAssigned() const override { return true; }
    void Progress(TRDLongOperation Operation, TRDProgressStage Stage, int) override
    {
        Calls.emplace_back(Operation, Stage);
    }
};

// The body is repeated until it has at least 30000 bytes. The test expects at least two progress
// calls, the first starting rdloRTFRead and the last ending it.
TEST(BuilderReading, ProgressReachesTheRootEvents)
{
    TRichDocRDData Doc;
    auto Events = std::make_unique<TProgressEvents>();
    TProgressEvents* Seen = Events.get();
    // After the move, Events is empty. Seen is the only handle to the recorder and stays valid
    // while Doc owns it.
    Doc.SetRootEvents(std::move(Events));
    QByteArray Body = "\\f0 ";
    while (Body.size() < 30000)
        Body += "A long finding text about the roof.\\par ";
    ASSERT_TRUE(Read(Doc, Rtf(Body.constData())));
    ASSERT_GE(Seen->Calls.size(), 2u);
    EXPECT_EQ(Seen->Calls.front(), std::make_pair(rdloRTFRead, rdpstgStarting));
    EXPECT_EQ(Seen->Calls.back(), std::make_pair(rdloRTFRead, rdpstgEnding));
}

// Loading through the editor fills its RDData document, and the editor also exposes reader
// properties.
TEST(BuilderReading, EditorRelaysToItsDocument)
{
    TCustomRichDoc Editor;
    QBuffer Buffer;
    Buffer.setData(Rtf("\\f0 In the editor"));
    // The buffer must be open for reading before it is handed to the load.
    Buffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(Editor.LoadRTFFromStream(Buffer));
    EXPECT_EQ(DocText(*Editor.RDData()), QStringLiteral("In the editor"));
    EXPECT_NE(RTFReaderPropertiesOf(Editor), nullptr);
}

// The final brace is missing. Read returns false and sets a non-OK code, but the text placed
// before the error stays in the document.
TEST(BuilderReading, BrokenRtfKeepsPlacedTextAndReportsFalse)
{
    TRichDocRDData Doc;
    EXPECT_FALSE(Read(Doc, "{\\rtf1\\ansi Hello\\par World"));
    EXPECT_NE(Props(Doc).RTFErrorCode(), rtf_ec_OK);
    EXPECT_TRUE(DocText(Doc).startsWith(QStringLiteral("Hello")));
}

// Both inputs have unbalanced braces. The second read runs on the same document after the first
// has already failed.
TEST(BuilderReading, GarbageIntoEmptyDocumentReportsFalse)
{
    TRichDocRDData Doc;
    EXPECT_FALSE(Read(Doc, "}}}not rtf at all"));
    EXPECT_FALSE(Read(Doc, "{\\rtf1 {{{{"));
}

// A sub-document built with a null argument refuses the read and gains no items.
TEST(BuilderReading, DocumentOfNoControlReadsNothing)
{
    TRDSubData Orphan(nullptr);
    EXPECT_FALSE(Read(Orphan, Rtf("\\f0 text")));
    EXPECT_EQ(Orphan.ItemCount(), 0);
}

// Requesting HTML or DocX returns false. Each format sets its own error code to its assertion
// value, and the existing "Kept" text is left untouched.
TEST(BuilderReading, FormatsOtherThanRtfHaveNoReader)
{
    TRichDocRDData Doc;
    Doc.AddNL(QStringLiteral("Kept"), 0, 0);
    QBuffer Buffer;
    Buffer.setData(Rtf("\\f0 text"));
    Buffer.open(QIODevice::ReadOnly);
    EXPECT_FALSE(Props(Doc).ReadFromStream(Buffer, &Doc, false, rdlfHTML));
    EXPECT_EQ(Props(Doc).RTFErrorCode(), rtf_ec_Assertion);
    EXPECT_FALSE(Props(Doc).ReadFromStream(Buffer, &Doc, false, rdlfDocX));
    EXPECT_EQ(Props(Doc).DocXErrorCode(), rddocxreAssertion);
    EXPECT_EQ(DocText(Doc), QStringLiteral("Kept"));
}

// A comparer that fails, standing for any failure inside the builder.
class TThrowingComparer : public TRDRTFStyleComparer
{
public:
    // AreMatched and AssignFromRTF throw; SimilarityValue returns 0.
    bool AreMatched(const TFontInfo&, const TRDRTFCharProperties&) override { throw ERichDocError("boom"); }
    int SimilarityValue(const TCustomRDFontInfo&, const TRDRTFCharProperties&) override { return 0; }
    void AssignFromRTF(TCustomRDFontInfo&, const TRDRTFCharProperties&) override
    {
        throw ERichDocError("boom");
    }
};

// An exception inside the builder turns into a false result with a non-OK code. With the comparer
// removed, the next read on the same properties succeeds and the code returns to rtf_ec_OK.
TEST(BuilderReading, FailureInsideTheBuilderReportsFalse)
{
    TRichDocRDData Doc;
    Props(Doc).StyleComparer = std::make_unique<TThrowingComparer>();
    EXPECT_FALSE(Read(Doc, Rtf("\\f0 text")));
    EXPECT_NE(Props(Doc).RTFErrorCode(), rtf_ec_OK);
    // The settings object serves the next read as if nothing happened.
    Props(Doc).StyleComparer.reset();
    EXPECT_TRUE(Read(Doc, Rtf("\\f0 text")));
    EXPECT_EQ(Props(Doc).RTFErrorCode(), rtf_ec_OK);
}

// The document holds a to e at items 0 to 4, and At is both input and output. Inserting at 3
// leaves At at 3 with "inserted" at item 3. An input that places nothing sets At to -1 even though
// 2 was passed in.
TEST(BuilderReading, InsertFromStreamEdReportsTheFirstPlacedItem)
{
    TRichDocRDData Doc;
    for (const char* T : {"a", "b", "c", "d", "e"})
        Doc.AddNL(QString::fromLatin1(T), 0, 0);
    QBuffer Buffer;
    Buffer.setData(Rtf("\\f0 inserted"));
    Buffer.open(QIODevice::ReadOnly);
    int At = 3;
    EXPECT_TRUE(Props(Doc).InsertFromStreamEd(Buffer, &Doc, At, rdlfRTF));
    EXPECT_EQ(At, 3);
    EXPECT_EQ(Doc.GetItemText(3), QStringLiteral("inserted"));

    QBuffer Empty;
    // Only hidden text, which is skipped: nothing to place.
    Empty.setData("{\\rtf1\\v hidden}");
    Empty.open(QIODevice::ReadOnly);
    At = 2;
    EXPECT_TRUE(Props(Doc).InsertFromStreamEd(Empty, &Doc, At, rdlfRTF));
    EXPECT_EQ(At, -1);
}

// BasePath is empty after a successful load and stays empty after a failed one. A missing file
// gives false and rtf_ec_FileOpenError.
TEST(BuilderReading, LoadRtfFromFile)
{
    QTemporaryDir Dir;
    const QString Path = Dir.filePath(QStringLiteral("finding.rtf"));
    {
        QFile F(Path);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(Rtf("\\f0 From a file"));
    }
    TRichDocRDData Doc;
    EXPECT_TRUE(Doc.LoadRTF(Path));
    EXPECT_EQ(DocText(Doc), QStringLiteral("From a file"));
    EXPECT_TRUE(Props(Doc).BasePath.isEmpty());

    EXPECT_FALSE(Doc.LoadRTF(Dir.filePath(QStringLiteral("missing.rtf"))));
    EXPECT_EQ(Props(Doc).RTFErrorCode(), rtf_ec_FileOpenError);
    EXPECT_TRUE(Props(Doc).BasePath.isEmpty());
}

// Three additions on top of style 0 give four styles of each kind, numbered 0 to 3. With
// rdrsUseSpecified, every item takes text style 3 and paragraph style 2 whatever the RTF asks for
// (\fs40, \qc). The counts stay at 4, so nothing is added.
TEST(BuilderReading, UseSpecifiedStyles)
{
    TRDStyle Style;
    for (int I = 0; I < 3; ++I) {
        Style.TextStyles.Add();
        Style.ParaStyles.Add();
    }
    TRichDocRDData Doc(&Style);
    Props(Doc).SetTextStyleMode(rdrsUseSpecified);
    Props(Doc).SetTextStyleNo(3);
    Props(Doc).SetParaStyleMode(rdrsUseSpecified);
    Props(Doc).SetParaStyleNo(2);
    ASSERT_TRUE(Read(Doc, Rtf("\\f1\\fs40 Big\\par\\pard\\qc\\f0 Centered\\tab x")));
    EXPECT_EQ(Dump(Doc), R"(P2:"Big"#3 P2:"Centered"#3 +<tab#3> +"x"#3)");
    EXPECT_EQ(Style.TextStyles.Count(), 4);
    EXPECT_EQ(Style.ParaStyles.Count(), 4);
}

// Counts SettingChanged calls so the test can see which setter calls notify.
class TCountingProps : public TRDRTFReaderProperties
{
public:
    using TRDRTFReaderProperties::TRDRTFReaderProperties;
    int Changes = 0;
    void SettingChanged() override { ++Changes; }
};

// Setting the same value again, or passing SkipHiddenText its own current value, sends no notice.
// A negative style number throws ERichDocError, keeps the old value (2 for text, 0 for paragraph)
// and sends no notice.
TEST(BuilderReading, SettersNotifyOnlyOnChangeAndRefuseNegativeStyles)
{
    TRichDocRDData Doc;
    TCountingProps P(&Doc);
    P.SetTextStyleNo(2);
    EXPECT_EQ(P.Changes, 1);
    P.SetTextStyleNo(2);
    P.SetSkipHiddenText(P.SkipHiddenText());
    EXPECT_EQ(P.Changes, 1);
    try {
        P.SetTextStyleNo(-1);
        ADD_FAILURE() << "no exception";
    } catch (const ERichDocError& E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Value must not be negative"));
    }
    EXPECT_THROW(P.SetParaStyleNo(-5), ERichDocError);
    EXPECT_EQ(P.TextStyleNo(), 2);
    EXPECT_EQ(P.ParaStyleNo(), 0);
    EXPECT_EQ(P.Changes, 1);
}

TEST(BuilderReading, DefaultsOfTheSettings)
{
    TRichDocRDData Doc;
    TRDRTFReaderProperties P(&Doc);
    EXPECT_EQ(P.TextStyleMode(), rdrsAddIfNeeded);
    EXPECT_EQ(P.ParaStyleMode(), rdrsAddIfNeeded);
    EXPECT_TRUE(P.SkipHiddenText());
    EXPECT_TRUE(P.ConvertSymbolFonts());
    EXPECT_TRUE(P.BasePathLinks());
    EXPECT_TRUE(P.CanReuseNumberedLists());
    EXPECT_TRUE(P.ExtractMetafileBitmaps());
    EXPECT_EQ(P.ConvertHighlight(), rtfhlColorTable);
    EXPECT_EQ(P.CharsetForUnicode(), 1);
    EXPECT_FALSE(P.IgnoreTables());
    EXPECT_FALSE(P.LineBreaksAsParagraphs());
}

// Assign copies the style mode and number, hidden-text skipping, IgnoreTables, line breaks,
// highlight and the default code page. Target keeps its own values for the symbol-font, bookmark,
// Unicode-charset, table-width and BasePath settings. Assigning from a plain TPersistent throws.
TEST(BuilderReading, AssignCopiesOnlyTheSettingsThatTravel)
{
    TRichDocRDData Doc;
    TRDRTFReaderProperties Source(&Doc), Target(&Doc);
    Source.SetTextStyleMode(rdrsUseSpecified);
    Source.SetTextStyleNo(4);
    Source.SetSkipHiddenText(false);
    Source.SetIgnoreTables(true);
    Source.SetLineBreaksAsParagraphs(true);
    Source.SetConvertHighlight(rtfhlIgnore);
    Source.SetDefCharsetCodePage(1251);
    Source.SetIgnoreBookmarks(true);
    Source.SetConvertSymbolFonts(false);
    Source.SetUseCharsetForUnicode(true);
    Source.SetCharsetForUnicode(204);
    Source.ExplicitTableWidth = true;
    Source.BasePath = QStringLiteral("/tmp/");
    Target.Assign(&Source);
    EXPECT_EQ(Target.TextStyleMode(), rdrsUseSpecified);
    EXPECT_EQ(Target.TextStyleNo(), 4);
    EXPECT_FALSE(Target.SkipHiddenText());
    EXPECT_TRUE(Target.IgnoreTables());
    EXPECT_TRUE(Target.LineBreaksAsParagraphs());
    EXPECT_EQ(Target.ConvertHighlight(), rtfhlIgnore);
    EXPECT_EQ(Target.DefCharsetCodePage(), 1251u);
    EXPECT_FALSE(Target.IgnoreBookmarks());
    EXPECT_TRUE(Target.ConvertSymbolFonts());
    EXPECT_FALSE(Target.UseCharsetForUnicode());
    EXPECT_EQ(Target.CharsetForUnicode(), 1);
    EXPECT_FALSE(Target.ExplicitTableWidth);
    EXPECT_TRUE(Target.BasePath.isEmpty());

    TPersistent Foreign;
    EXPECT_THROW(Target.Assign(&Foreign), ERichDocError);
}

} // namespace

// A header read with the main text formats by the main text's style templates,
// or the read fails without reading.
TEST(BuilderReading, HeadersShareTheMainTextsStyleTemplates)
{
    // A case describes the main text's and the header's template use, whether the header shares
    // the main style collection, whether the header's insert mode differs, and whether the read
    // should succeed.
    struct TCase
    {
        const char* Name;
        bool MainTemplates, HeaderTemplates, SameStyle, OtherInsertMode, Ok;
    };
    const TCase Cases[] = {
        {"neither uses templates", false, false, false, false, true},
        {"both share them", true, true, true, false, true},
        {"header has its own", true, true, false, false, false},
        {"only the header uses them", false, true, false, false, false},
        {"only the main text uses them", true, false, true, false, false},
        {"insert modes differ", true, true, true, true, false},
    };
    // The read succeeds only when neither text uses templates, or when both use them through the
    // same collection with the same insert mode. Any other combination fails with
    // rtf_ec_Exception.
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TRichDocRDData Main;
        Main.GetRootProperties()->UseStyleTemplates = C.MainTemplates;
        TRichDocRDData Header(C.SameStyle ? Main.GetRDStyle() : nullptr);
        Header.GetRootProperties()->UseStyleTemplates = C.HeaderTemplates;
        if (C.OtherInsertMode)
            Header.GetRootProperties()->StyleTemplateInsertMode = rdstimUseSourceFormatting;
        Main.GetRootProperties()->SetHeader(&Header, rdhftNormal);
        EXPECT_EQ(Read(Main, Rtf("{\\header \\pard Head\\par}\\pard Body\\par")), C.Ok);
        if (!C.Ok) {
            EXPECT_EQ(Props(Main).RTFErrorCode(), rtf_ec_Exception);
        }
    }
}
