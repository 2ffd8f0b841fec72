/*
 * Checks that written RTF survives being read and written again. Documents are read as the editors
 * read them, written with list ids seeded to a fixed value, read back, compared item by item, and
 * written once more to the same bytes. Inputs are corpus RTF files, the texts of a JSON list file,
 * and documents built in code. ExpectSameDocument compares formatting through each document's own
 * style collection, so text style numbers may differ while their formatting must match.
 */
#include "ReadRtfAsEditors.h"
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <vector>

#include "RTFWriteTestUtil.h"
#include "rtf/write/RDRTFWriteLists.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"

namespace {

bool ReadRtf(const QByteArray& Rtf, TRichDocRDData& Doc)
{
    return ReadRtfAsEditors(Rtf, Doc);
}

// A one-line label for failure messages: index, style number and quoted text.
std::string Describe(const TCustomRDData& Doc, int I)
{
    const TCustomRDItemInfo* Item = Doc.GetItem(I);
    return "item " + std::to_string(I) + " style " + std::to_string(Item->StyleNo) + " \"" +
           Doc.GetItemText(I).toStdString() + "\"";
}

// Same items, texts, paragraph breaks, character and paragraph formatting,
// bookmarks and link targets; the style numbers may differ.
void ExpectSameDocument(const TCustomRDData& A, const TCustomRDData& B)
{
    // On different counts both documents are listed side by side, with a blank where one runs out.
    // FAIL() returns at once, so the loop below never indexes past the shorter one.
    if (A.ItemCount() != B.ItemCount()) {
        std::string Items;
        for (int I = 0; I < std::max(A.ItemCount(), B.ItemCount()); ++I)
            Items += (I < A.ItemCount() ? Describe(A, I) : "") + " | " +
                     (I < B.ItemCount() ? Describe(B, I) : "") + "\n";
        FAIL() << "different item counts\n" << Items;
    }
    const TRDStyle& SA = *A.GetRDStyle();
    const TRDStyle& SB = *B.GetRDStyle();
    for (int I = 0; I < A.ItemCount(); ++I) {
        const TCustomRDItemInfo* IA = A.GetItem(I);
        const TCustomRDItemInfo* IB = B.GetItem(I);
        SCOPED_TRACE(Describe(A, I) + " vs " + Describe(B, I));
        EXPECT_EQ(IA->IsText(), IB->IsText());
        // Only non-text items must keep their style number. Text items are compared by formatting
        // below.
        if (!IA->IsText()) {
            EXPECT_EQ(IA->StyleNo, IB->StyleNo);
        }
        EXPECT_EQ(A.GetItemText(I), B.GetItemText(I));
        EXPECT_EQ(A.IsParaStart(I), B.IsParaStart(I));
        EXPECT_EQ(IA->BR(), IB->BR());
        // A negative actual style is skipped; the text formatting is compared only when both are
        // valid indices.
        const int TA = A.GetActualStyle(IA), TB = B.GetActualStyle(IB);
        if (TA >= 0 && TB >= 0) {
            EXPECT_TRUE(SA.TextStyles[TA]->IsEqual(*SB.TextStyles[TB]));
        }
        EXPECT_TRUE(SA.ParaStyles[IA->ParaNo]->IsEqual(*SB.ParaStyles[IB->ParaNo]));
        // Bookmark names must match, with an item without one counting as an empty name.
        EXPECT_EQ(IA->Checkpoint ? IA->Checkpoint->Name : QString(),
                  IB->Checkpoint ? IB->Checkpoint->Name : QString());
        // Link targets are compared only for items whose style makes them jumps.
        if (IA->GetBoolValueEx(rdbpJump, &SA)) {
            EXPECT_EQ(IA->Tag, IB->Tag);
        }
    }
}

QByteArray Write(TCustomRDData& Doc)
{
    // List ids are random; the same seed makes two writes comparable.
    RDSeedListIds(1);
    // A failed save is recorded as a test failure, and its text is still returned.
    const TSaveResult R = SaveDoc(Doc);
    EXPECT_TRUE(R.Ok);
    return QByteArray::fromStdString(R.Rtf);
}

// Writing what was read from Rtf and reading it again gives the same
// document, and writing that gives the same bytes.
void CheckRoundTrip(const QByteArray& Rtf)
{
    TTestDoc First;
    // A failed ASSERT returns from this helper only, so a corpus loop goes on to its next file.
    ASSERT_TRUE(ReadRtf(Rtf, First));
    const QByteArray Written = Write(First);
    TTestDoc Second;
    ASSERT_TRUE(ReadRtf(Written, Second)) << Written.toStdString();
    ExpectSameDocument(First, Second);
    // The second write must equal the first byte for byte: after one pass, writing no longer
    // changes the text.
    EXPECT_EQ(Write(Second).toStdString(), Written.toStdString());
}

TEST(RDRTFRoundTrip, CorpusFiles)
{
    const QDir Dir(QStringLiteral(BRIVONE_CORPUS_DIR "/pandoc"));
    // Sorted by name, so failures come in the same order each run. The ASSERT keeps an empty or
    // missing folder from passing with no files.
    const QStringList Files = Dir.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(Files.isEmpty());
    for (const QString& Name : Files) {
        SCOPED_TRACE(Name.toStdString());
        QFile F(Dir.filePath(Name));
        ASSERT_TRUE(F.open(QIODevice::ReadOnly));
        CheckRoundTrip(F.readAll());
    }
}

// The finding texts and the cover page of a list as a word processor wrote them.
TEST(RDRTFRoundTrip, RealisticListTexts)
{
    QFile F(QStringLiteral(BRIVONE_CORPUS_DIR "/lists/RepairRequest - 12 Elm Street.tzmo"));
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    // The first three bytes of the file are left out of the JSON parse. CoverPage and each Summary
    // entry's LinkedText hold RTF texts.
    const QJsonObject List = QJsonDocument::fromJson(F.readAll().mid(3)).object();
    QStringList Texts = {List.value(QStringLiteral("CoverPage")).toString()};
    for (const QJsonValue& Finding : List.value(QStringLiteral("Summary")).toArray())
        Texts.append(Finding.toObject().value(QStringLiteral("LinkedText")).toString());
    // One cover page plus twelve Summary entries.
    ASSERT_EQ(Texts.size(), 13);
    for (const QString& Text : Texts) {
        SCOPED_TRACE(Text.left(60).toStdString());
        CheckRoundTrip(Text.toUtf8());
    }
}

// The marks a buyer makes and the formatting a report's text carries.
TEST(RDRTFRoundTrip, DocumentBuiltInCode)
{
    TTestDoc Doc;
    const int Bold = Doc.AddTextStyle([](TFontInfo& F) {
        F.Style.Include(fsBold);
        F.SizeDouble = 28;
    });
    const int Marked = Doc.AddTextStyle([](TFontInfo& F) { F.BackColor = TAlphaColors::Yellow; });
    const int Red = Doc.AddTextStyle([](TFontInfo& F) { F.Color = TAlphaColors::Red; });
    const int Under = Doc.AddTextStyle([](TFontInfo& F) { F.Style.Include(fsUnderline); });
    const int Times = Doc.AddTextStyle([](TFontInfo& F) {
        F.FontName = QStringLiteral("Times New Roman");
        F.Style = {fsItalic, fsStrikeOut};
    });
    const int Centered = Doc.AddParaStyle([](TParaInfo& P) {
        P.Alignment = rdaCenter;
        P.SpaceAfter = 8;
    });
    Doc.AddNL(QStringLiteral("Roof"), Bold, Centered);
    Doc.AddNL(QStringLiteral("Shingles are "), 0, 0);
    Doc.Add(QStringLiteral("damaged"), Marked);
    Doc.Add(QStringLiteral(" near the "), 0);
    Doc.Add(QStringLiteral("chimney"), Red);
    Doc.Add(QStringLiteral(" \\{braces} "), Under);
    Doc.AddNL(QString::fromUtf16(u"Caf\u00e9 \u2013 \u201cquoted\u201d \u0416"), Times, 0);
    Doc.AddNL(QStringLiteral("line one"), 0, 0);
    // Paragraph style -1 with SetBR keeps "line two" in the "line one" paragraph after a line
    // break.
    Doc.AddNL(QStringLiteral("line two"), 0, -1)->SetBR(true);
    const QByteArray Rtf = Write(Doc);
    TTestDoc Read;
    ASSERT_TRUE(ReadRtf(Rtf, Read));
    // The built document is compared with what was read back, then the written text goes through
    // the full round trip as well.
    ExpectSameDocument(Doc, Read);
    CheckRoundTrip(Rtf);
}

// Protection, black shading, paragraph borders and directions are left out:
// the reader widens protection, takes black shading for "none", turns border
// spacing into indents and keeps directions only in documents that have one.
TEST(RDRTFRoundTrip, EveryCharacterAndParagraphProperty)
{
    TTestDoc Doc;
    const std::vector<std::function<void(TFontInfo&)>> TextChanges = {
        [](TFontInfo& F) {
            F.Style = {fsBold, fsItalic, fsUnderline, fsStrikeOut};
        },
        [](TFontInfo& F) {
            F.Style.Include(fsUnderline);
            F.UnderlineType = rdutThickDashDotDotted;
        },
        [](TFontInfo& F) {
            F.Style.Include(fsUnderline);
            F.UnderlineColor = TAlphaColors::Green;
        },
        [](TFontInfo& F) { F.SubSuperScriptType = rdsssSubscript; },
        [](TFontInfo& F) { F.SubSuperScriptType = rdsssSuperScript; },
        [](TFontInfo& F) {
            F.VShift = 50;
            F.SizeDouble = 24;
        },
        [](TFontInfo& F) {
            F.VShift = -25;
            F.SizeDouble = 24;
        },
        [](TFontInfo& F) { F.CharScale = 150; },
        [](TFontInfo& F) { F.CharSpacing = 2; },
        [](TFontInfo& F) { F.StyleEx.Include(rdfsAllCaps); },
        [](TFontInfo& F) { F.Options.Include(rdteoHidden); },
        [](TFontInfo& F) {
            F.Charset = 204;
            F.FontName = QStringLiteral("Courier New");
        },
        [](TFontInfo& F) {
            F.BackColor = TAlphaColors::Yellow;
            // Navy text on yellow needs two colour table entries.
            F.Color = TAlphaColors::Navy;
        },
        [](TFontInfo& F) { F.SizeDouble = 17; },
    };
    const std::vector<std::function<void(TParaInfo&)>> ParaChanges = {
        [](TParaInfo& P) {
            P.Alignment = rdaRight;
            P.RightIndent = 10;
        },
        [](TParaInfo& P) {
            P.Alignment = rdaJustify;
            P.FirstIndent = -20;
            P.LeftIndent = 40;
        },
        [](TParaInfo& P) { P.LineSpacing = 104; },
        [](TParaInfo& P) {
            P.LineSpacing = 150;
            P.SpaceBefore = 12;
            P.SpaceAfter = 6;
        },
        [](TParaInfo& P) {
            P.LineSpacingType = rdlsLineHeightExact;
            P.LineSpacing = 20;
        },
        [](TParaInfo& P) {
            P.LineSpacingType = rdlsLineHeightAtLeast;
            P.LineSpacing = 30;
        },
        [](TParaInfo& P) {
            P.Options = {rdpaoKeepLinesTogether, rdpaoKeepWithNext, rdpaoWidowOrphanControl};
        },
        [](TParaInfo& P) { P.OutlineLevel = 2; },
        [](TParaInfo& P) { P.Background.Color = TAlphaColors::Yellow; },
        [](TParaInfo& P) {
            P.Tabs.Add({96, rdtaRight, QStringLiteral(".")});
            P.Tabs.Add({192, rdtaCenter, QString()});
        },
    };
    int Para = 0;
    for (std::size_t I = 0; I < TextChanges.size(); ++I) {
        // There are 14 text changes and 10 paragraph changes. Paragraphs 0 to 9 get a new
        // paragraph style each, and paragraphs 10 to 13 use style 0.
        const int S = Doc.AddTextStyle(TextChanges[I]);
        if (I < ParaChanges.size())
            Para = Doc.AddParaStyle(ParaChanges[I]);
        // Each paragraph has plain text in style 0 followed by one run in the changed style, so
        // every property is written next to the default.
        Doc.AddNL(QStringLiteral("text %1 ").arg(I), 0, I < ParaChanges.size() ? Para : 0);
        Doc.Add(QStringLiteral("styled"), S);
    }
    for (std::size_t I = TextChanges.size(); I < ParaChanges.size(); ++I)
        Doc.AddNL(QStringLiteral("para %1").arg(I), 0, Doc.AddParaStyle(ParaChanges[I]));
    const QByteArray Rtf = Write(Doc);
    TTestDoc Read;
    ASSERT_TRUE(ReadRtf(Rtf, Read));
    ExpectSameDocument(Doc, Read);
    CheckRoundTrip(Rtf);
}

} // namespace
