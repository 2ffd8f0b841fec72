// A finding whose list has picture bullets opens with them, can be marked, and its marked text
// written back still has them.
#include "ReadRtfAsEditors.h"
#include "TextMarksFixture.h"
#include "platform/gui/Controls.h"

#include "platform/richdoc/model/RDGraphic.h"
#include "platform/richdoc/model/RDMarkerItem.h"

#include <QFile>

namespace {

QString PictureBulletFinding()
{
    QFile File(QStringLiteral(BRIVONE_TEST_DATA "/pictures/red4x3.png"));
    const QByteArray Png = File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
    return QString::fromLatin1(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
        "{\\f3\\froman\\fcharset2 Symbol;}}"
        "{\\*\\listtable{\\*\\listpicture{\\shppict{\\pict\\picwgoal180\\pichgoal135\\pngblip " +
        Png.toHex() +
        "}}}{\\list\\listtemplateid1\\listsimple1{\\listlevel\\levelnfc23\\leveljc0\\levelstartat1"
        "\\levelpicture0{\\leveltext\\'01\\u-3913 ?;}{\\levelnumbers;}\\f3\\fi-360\\li720\\jclisttab\\tx720}"
        "\\listid1}}"
        "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}"
        "\\pard\\f0\\fs20 Noted at the roof:\\par"
        "\\pard{\\listtext\\f3\\'b7\\tab}\\ls1\\fi-360\\li720\\tx720 Cracked shingles\\par"
        "\\pard{\\listtext\\f3\\'b7\\tab}\\ls1\\fi-360\\li720\\tx720 Loose flashing at the corner\\par}");
}

// The pictures the markers show, as their pixel sizes.
QStringList BulletPictures(const TCustomRDData& Data)
{
    QStringList Out;
    for (int I = 0; I < Data.ItemCount(); ++I)
        if (auto* M = dynamic_cast<const TRDMarkerItemInfo*>(Data.GetItem(I))) {
            const TRDListLevel* L = M->GetLevelInfo(Data.GetRDStyle());
            const TRDGraphicFM* P = L && L->ListType == rdlstPicture ? L->Picture.Get() : nullptr;
            Out << (P ? QStringLiteral("%1x%2").arg(P->Width()).arg(P->Height()) : QStringLiteral("none"));
        }
    return Out;
}

} // namespace

TEST_F(WindowTest, PictureBulletFindingCanBeMarked)
{
    const QString Finding = PictureBulletFinding();
    Open(WriteTemp(QStringLiteral("finding.tzmo"), ListWithTexts({Finding})));
    ASSERT_EQ(PanelsInOrder().size(), 1u);
    TFindingPanel* Panel = PanelsInOrder()[0];
    EXPECT_FALSE(Panel->TextIncomplete);
    ASSERT_FALSE(Panel->Editor->ReadOnly());
    const QStringList Expected = {"4x3", "4x3"};
    EXPECT_EQ(BulletPictures(*Panel->Editor->RDData()), Expected);
    // The bullet's picture was read undecoded and decoded by the build task, off the main thread.
    for (int I = 0; I < Panel->Editor->RDData()->ItemCount(); ++I)
        if (auto* M = dynamic_cast<const TRDMarkerItemInfo*>(Panel->Editor->RDData()->GetItem(I))) {
            const TRDListLevel* L = M->GetLevelInfo(Panel->Editor->RDData()->GetRDStyle());
            const auto* Raster = dynamic_cast<const TRDRasterGraphicFM*>(L ? L->Picture.Get() : nullptr);
            ASSERT_TRUE(Raster);
            EXPECT_FALSE(Raster->IsPending());
            EXPECT_EQ(Raster->Bitmap().size(), QSize(4, 3));
        }

    Window->RichDocEdit1Enter(Panel->Editor);
    ASSERT_TRUE(SelectWord(Panel->Editor, QStringLiteral("corner")));
    Window->btnUnderlineClick(Panel->btnUnderline);
    ASSERT_NE(LinkedText(0), Finding) << "the marked text is written back";

    TRichDocRDData Back(nullptr);
    ASSERT_TRUE(ReadRtfAsEditorsWhole(LinkedText(0).toUtf8(), Back)) << LinkedText(0).toStdString();
    EXPECT_EQ(BulletPictures(Back), Expected) << LinkedText(0).toStdString();
    const auto Marked = StyleOfText(Back, QStringLiteral("corner"));
    ASSERT_TRUE(Marked);
    EXPECT_TRUE(Marked->Style.Contains(fsUnderline));
}
