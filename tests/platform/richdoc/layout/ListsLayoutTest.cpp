// List markers in the layout: bullets and numbers hang at the marker indent in
// their own font, the text starts at the paragraph's indent.
#include "tests/platform/richdoc/LayoutTestUtil.h"

#include "platform/richdoc/model/RDMarkerItem.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace LayoutTest;

namespace {

const QByteArray Lists =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Liberation Sans;}"
    "{\\f2\\fnil\\fcharset2 Symbol;}}"
    "{\\*\\listtable{\\list\\listtemplateid1\\listsimple1{\\listlevel\\levelnfc23\\leveljc0\\levelstartat1"
    "{\\leveltext\\'01\\'b7;}{\\levelnumbers;}\\f2\\fi-360\\li720\\jclisttab\\tx720}\\listid1}"
    "{\\list\\listtemplateid2\\listsimple1{\\listlevel\\levelnfc0\\leveljc0\\levelstartat1"
    "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720\\jclisttab\\tx720}\\listid2}}"
    "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}"
    "{\\listoverride\\listid2\\listoverridecount0\\ls2}}"
    "\\pard\\f0\\fs20 Findings:\\par"
    "\\pard\\ls1\\fi-360\\li720\\tx720 Roof covering shows granule loss over a wide area that needs a "
    "roofer's "
    "evaluation soon\\par"
    "\\pard\\ls1\\fi-360\\li720\\tx720 Gutters\\par"
    "\\pard\\ls2\\fi-360\\li720\\tx720 First\\par"
    "\\pard\\ls2\\fi-360\\li720\\tx720 Second\\par"
    "\\pard\\ls2\\fi-360\\li720\\tx720 Third\\par}";

struct TMarkerFrag
{
    const TRDLayoutFrag* Marker;
    const TRDLayoutFrag* Text; // the first text on the marker's line
};

std::vector<TMarkerFrag> MarkerFrags(const TRDDocLayout& L)
{
    std::vector<TMarkerFrag> Out;
    for (const TRDLayoutLine& Line : L.Lines)
        for (int I = 0; I < Line.FragCount; ++I) {
            const TRDLayoutFrag& F = L.Frags[Line.FirstFrag + I];
            if (F.Kind != TRDFragKind::Marker)
                continue;
            const TRDLayoutFrag* Text = I + 1 < Line.FragCount ? &L.Frags[Line.FirstFrag + I + 1] : nullptr;
            Out.push_back({&F, Text});
        }
    return Out;
}

} // namespace

TEST(ListsLayout, MarkersHangAtTheMarkerIndent)
{
    TRichDocRDData Doc;
    ASSERT_TRUE(ReadRtf(Doc, Lists));
    const TRDDocLayout L = Format(Doc, 400);
    const auto Ms = MarkerFrags(L);
    ASSERT_EQ(Ms.size(), 5u);
    for (const TMarkerFrag& M : Ms) {
        // 360 twips = 24 px for the marker, 720 twips = 48 px for the text.
        EXPECT_NEAR(M.Marker->ContentRect.left(), 24, 0.5);
        ASSERT_NE(M.Text, nullptr);
        EXPECT_EQ(M.Text->Kind, TRDFragKind::Text);
        EXPECT_NEAR(M.Text->Rect.left(), 48, 0.5);
        EXPECT_GT(M.Marker->ContentRect.width(), 0);
    }
    // The wrapped second line of the long item starts at the text indent too.
    int LongPara = L.ItemPara[Ms[0].Marker->ItemNo];
    const TRDLayoutPara& P = L.Paras[LongPara];
    ASSERT_GE(P.LineCount, 2);
    EXPECT_NEAR(L.Lines[P.FirstLine + 1].Left, 48, 0.5);

    RDCalcMarkers(Doc);
    QStringList Shown;
    for (const TMarkerFrag& M : Ms)
        Shown << static_cast<const TRDMarkerItemInfo*>(Doc.GetItem(M.Marker->ItemNo))->DisplayString;
    EXPECT_EQ(Shown, (QStringList{"\u2022", "\u2022", "1.", "2.", "3."}));

    // Ink of the bullet lies left of the text, around the marker indent.
    const QImage Img = Render(Doc, L, 400, int(L.Height) + 4);
    const TRDLayoutFrag& B = *Ms[1].Marker;
    const QRect Ink = InkBox(Img, QRect(0, int(B.Rect.top()), 46, int(B.Rect.height())));
    ASSERT_FALSE(Ink.isNull());
    EXPECT_GE(Ink.left(), 23);
    EXPECT_LE(Ink.right(), 40);
    if (qEnvironmentVariableIsSet("BRIVONE_SAVE_PNG"))
        Img.save(QStringLiteral("/tmp/lists_layout.png"));
}

// A Symbol-font bullet as word processors write it (U+F0B7): where the system only has a
// stand-in face for Symbol, the bullet is shown as its Unicode equal, and must leave ink.
TEST(ListsLayout, SymbolFontBulletIsDrawn)
{
    auto Style = MakeStyle();
    TRichDocRDData Doc(Style.get());
    RDUseEditorReadingSettings(*RTFReaderPropertiesOf(Doc));
    ASSERT_TRUE(ReadRtf(Doc, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Liberation Sans;}"
                             "{\\f3\\froman\\fcharset2 Symbol;}}"
                             "{\\*\\listtable{\\list\\listtemplateid1\\listsimple1{\\listlevel\\levelnfc23"
                             "\\leveljc0\\levelstartat1{\\leveltext\\'01\\u-3913 ?;}{\\levelnumbers;}\\f3"
                             "\\fi-360\\li720}\\listid1}}"
                             "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}"
                             "\\pard\\ls1\\fi-360\\li720 Loose bricks\\par}"));
    const TRDDocLayout L = Format(Doc, 400);
    const TRDLayoutFrag* Marker = nullptr;
    for (const TRDLayoutFrag& F : L.Frags)
        if (F.Kind == TRDFragKind::Marker)
            Marker = &F;
    ASSERT_NE(Marker, nullptr);
    const QImage Img = Render(Doc, L, 400, int(L.Height) + 4);
    const QRect Ink = InkBox(Img, QRect(0, int(Marker->Rect.top()), 46, int(Marker->Rect.height())));
    EXPECT_FALSE(Ink.isNull());
}

// A picture bullet stands as tall as its marker font (10 pt here), in its own proportions,
// at the marker indent, and shows its picture there.
TEST(ListsLayout, PictureBulletShowsItsPicture)
{
    QImage Red(12, 10, QImage::Format_ARGB32);
    Red.fill(Qt::red);
    QByteArray Png;
    QBuffer Buffer(&Png);
    Buffer.open(QIODevice::WriteOnly);
    Red.save(&Buffer, "PNG");
    TRichDocRDData Doc;
    ASSERT_TRUE(ReadRtf(Doc, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Liberation Sans;}}"
                             "{\\*\\listtable{\\*\\listpicture{\\pict\\pngblip " +
                                 Png.toHex() +
                                 "}}{\\list\\listtemplateid1\\listsimple1{\\listlevel\\levelnfc23"
                                 "\\leveljc0\\levelpicture0{\\leveltext\\'01-;}{\\levelnumbers;}\\fs20"
                                 "\\fi-360\\li720}\\listid1}}"
                                 "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}"
                                 "\\pard\\ls1\\fi-360\\li720\\f0\\fs20 Loose bricks\\par}"));
    const TRDDocLayout L = Format(Doc, 400);
    const auto Ms = MarkerFrags(L);
    ASSERT_EQ(Ms.size(), 1u);
    const TRDLayoutFrag& M = *Ms[0].Marker;
    EXPECT_NEAR(M.ContentRect.left(), 24, 0.5);
    const qreal H = 10 * 96.0 / 72;
    EXPECT_NEAR(M.ContentRect.width(), 1.2 * H, 0.5);
    ASSERT_NE(Ms[0].Text, nullptr);
    EXPECT_NEAR(Ms[0].Text->Rect.left(), 48, 0.5);
    const QImage Img = Render(Doc, L, 400, int(L.Height) + 4);
    const QPoint Mid(int(M.ContentRect.left() + 0.6 * H), int(M.Baseline - H / 2));
    EXPECT_EQ(Img.pixelColor(Mid), QColor(Qt::red));
    // Nothing of the picture below the baseline or right of its width.
    EXPECT_NE(Img.pixelColor(Mid.x(), int(M.Baseline) + 1), QColor(Qt::red));
    EXPECT_NE(Img.pixelColor(int(M.ContentRect.left() + 1.2 * H) + 1, Mid.y()), QColor(Qt::red));
}

TEST(ListsLayout, WideMarkerPushesTheTextPastIt)
{
    TRichDocRDData Doc;
    // A number wider than the hanging space: the text moves right of it.
    ASSERT_TRUE(ReadRtf(Doc, QByteArray(Lists).replace("\\levelstartat1{\\leveltext\\'02",
                                                       "\\levelstartat100000{\\leveltext\\'02")));
    const TRDDocLayout L = Format(Doc, 400);
    const auto Ms = MarkerFrags(L);
    ASSERT_EQ(Ms.size(), 5u);
    const TMarkerFrag& N = Ms[2];
    ASSERT_NE(N.Text, nullptr);
    EXPECT_GT(N.Text->Rect.left(), N.Marker->ContentRect.right());
}

// The findings with lists of the sample list and of the LibreOffice list,
// drawn for a person to look at (BRIVONE_SAVE_PNG=1).
TEST(ListsLayout, SampleFindingsRender)
{
    struct TCase
    {
        QString File;
        int MinLists;
    };
    const TCase Cases[] = {
        {QStringLiteral(BRIVONE_TEST_DATA "/../../examples/RepairRequest - 24 Harbor View Lane.tzmo"), 5},
        {QStringLiteral(BRIVONE_CORPUS_DIR "/lists/RepairRequest - 12 Elm Street.tzmo"), 2}};
    for (const TCase& C : Cases) {
        QFile F(C.File);
        ASSERT_TRUE(F.open(QIODevice::ReadOnly)) << C.File.toStdString();
        QByteArray Bytes = F.readAll();
        if (Bytes.startsWith("\xEF\xBB\xBF"))
            Bytes.remove(0, 3);
        const QJsonArray Findings =
            QJsonDocument::fromJson(Bytes).object().value(QStringLiteral("Summary")).toArray();
        int Drawn = 0;
        for (int i = 0; i < Findings.size(); ++i) {
            const QString Rtf = Findings[i].toObject().value(QStringLiteral("LinkedText")).toString();
            // Findings whose paragraphs use a list (some carry only an unused list table).
            static const QRegularExpression UsesList(QStringLiteral("\\\\listtext|\\\\pntext|\\\\pnlvl"));
            if (!Rtf.contains(UsesList))
                continue;
            TRichDocRDData Doc;
            ASSERT_TRUE(ReadRtf(Doc, Rtf.toUtf8())) << i;
            const TRDDocLayout L = Format(Doc, 600);
            const auto Ms = MarkerFrags(L);
            EXPECT_FALSE(Ms.empty()) << "finding " << i;
            for (const TMarkerFrag& M : Ms) {
                if (M.Text) {
                    EXPECT_GT(M.Text->Rect.left(), M.Marker->ContentRect.right()) << "finding " << i;
                }
            }
            if (qEnvironmentVariableIsSet("BRIVONE_SAVE_PNG"))
                Render(Doc, L, 600, int(L.Height) + 4)
                    .save(QStringLiteral("/tmp/lists_%1_%2.png").arg(C.MinLists).arg(i));
            ++Drawn;
        }
        EXPECT_GE(Drawn, C.MinLists) << C.File.toStdString();
    }
}
