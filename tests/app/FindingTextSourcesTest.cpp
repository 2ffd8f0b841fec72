// A finding's text shown in its panel knows where each character came from in the stored text,
// in the style the stored text gives it, whether the text was read in the panel or by the task.

#include "TextMarksFixture.h"

#include "app/FindingText.h"
#include "platform/richdoc/model/RDSourcePieces.h"

namespace {

// A text of tables, notes, tabs and styles; Count sentences make it as long as wanted.
QString SourcesRtf(int Count)
{
    QString Rtf =
        QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}"
                       "{\\colortbl;\\red200\\green0\\blue0;}\\f0\\fs22 Caf\\'e9 {\\b roof}\\tab "
                       "{\\cf1\\u8212?} wall\\par"
                       "\\trowd\\cellx2000\\cellx4000\\pard\\intbl {\\i cell} one\\cell two\\cell\\row"
                       "\\pard ");
    for (int I = 1; I <= Count; ++I)
        Rtf +=
            QStringLiteral("Sentence %1 {\\f1 of the roof}{\\super\\chftn}{\\footnote\\pard\\plain\\f1\\fs18"
                           "{\\super\\chftn} Note %1.} ")
                .arg(I);
    return Rtf + QStringLiteral("\\par}");
}

// What is wrong with the sources Data records of Rtf: a character without a piece, a piece in a
// style its item does not have, plain letters that are not the stored text's.
QStringList SourceFaults(TCustomRDData& Data, const QString& Rtf)
{
    const QByteArray Bytes = RtfBytesOf(Rtf);
    QStringList Faults;
    int Pieces = 0;
    RDForEachItemInTree(Data, [&](TCustomRDData& Doc, int ItemNo) {
        const TCustomRDItemInfo* Item = Doc.GetItem(ItemNo);
        if (!Item->IsText() && Item->StyleNo != rdsoTab)
            return;
        const QString Text = Item->IsText() ? Doc.GetItemText(ItemNo) : QStringLiteral("\t");
        if (!Item->SourcePieces || !RDPiecesCover(*Item->SourcePieces, static_cast<int>(Text.size()))) {
            Faults << QStringLiteral("\"%1\" has no pieces for its text").arg(Text);
            return;
        }
        for (const TRDSourcePiece& P : *Item->SourcePieces) {
            ++Pieces;
            if (P.SourceStyleNo != Doc.GetActualStyle(Item))
                Faults << QStringLiteral("\"%1\": piece in style %2, item in %3")
                              .arg(Text)
                              .arg(P.SourceStyleNo)
                              .arg(Doc.GetActualStyle(Item));
            if (P.HasSource() && P.OneToOne &&
                QString::fromLatin1(Bytes.mid(P.SrcStart, P.SrcEnd - P.SrcStart)) !=
                    Text.mid(P.CharStart, P.CharCount))
                Faults << QStringLiteral("\"%1\" is not what its source holds").arg(Text);
        }
    });
    if (Pieces == 0)
        Faults << QStringLiteral("no pieces at all");
    return Faults;
}

class FindingTextSourcesTest : public WindowTest
{};

TEST_F(FindingTextSourcesTest, EveryCharacterShownHasItsSourceInTheStyleShown)
{
    const QString Short = SourcesRtf(3);
    const QString Long = SourcesRtf(1000);
    ASSERT_FALSE(TFindingTextReading::IsLong(Short));
    ASSERT_TRUE(TFindingTextReading::IsLong(Long)) << "the fixture must be a text the task reads";
    // The second short text finds the styles the first one added in the shared collection.
    Open(WriteTemp(QStringLiteral("sources.tzmo"), ListWithTexts({Short, Long, Short})));
    const std::vector<TFindingPanel*> Panels = PanelsInOrder();
    ASSERT_EQ(Panels.size(), 3u);
    const QString Texts[] = {Short, Long, Short};
    for (int I = 0; I < 3; ++I) {
        SCOPED_TRACE(I);
        EXPECT_FALSE(Panels[I]->TextIncomplete);
        EXPECT_EQ(SourceFaults(*Panels[I]->Editor->RDData(), Texts[I]).join(u'\n').toStdString(), "");
    }
}

TEST_F(FindingTextSourcesTest, OtherReadsRecordNothing)
{
    TRDStyle Style;
    TRichDocRDData Doc(&Style);
    QByteArray Bytes = RtfBytesOf(SourcesRtf(1));
    QBuffer Stream(&Bytes);
    Stream.open(QIODevice::ReadOnly);
    ASSERT_TRUE(Doc.LoadRTFFromStream(Stream));
    RDForEachItemInTree(
        Doc, [](TCustomRDData& D, int ItemNo) { EXPECT_EQ(D.GetItem(ItemNo)->SourcePieces, nullptr); });
}

} // namespace
