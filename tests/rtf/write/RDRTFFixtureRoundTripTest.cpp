// Every RTF fixture, read as an editor reads a finding's text: either the read says what it could
// not keep, or the text written back reads again as the same text with the same kinds of items.
// A read that keeps quiet about a loss would let a marked finding replace its text with less.
#include "platform/richdoc/edit/CustomRichDoc.h"
#include "platform/richdoc/model/RDTableItem.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// One line per paragraph; non-text items as <kind>; tables with their cells' text; then each
// header and footer.
void Describe(const TCustomRDData& Doc, QString& Out);

void DescribeItem(const TCustomRDData& Doc, int ItemNo, QString& Out)
{
    const TCustomRDItemInfo* Item = Doc.GetItem(ItemNo);
    if (Item->IsText()) {
        Out += Doc.GetItemText(ItemNo);
        return;
    }
    Out += QStringLiteral("<%1>").arg(Item->StyleNo);
    if (const auto* Table = dynamic_cast<const TRDTableItemInfo*>(Item)) {
        for (int R = 0; R < Table->RowCount(); ++R)
            for (int C = 0; C < Table->ColCount(); ++C)
                if (const TCustomRDData* Cell = Table->Cells(R, C)) {
                    Out += u'[';
                    Describe(*Cell, Out);
                    Out += u']';
                }
    }
}

void Describe(const TCustomRDData& Doc, QString& Out)
{
    for (int I = 0; I < Doc.ItemCount(); ++I) {
        if (I > 0 && (Doc.IsParaStart(I) || Doc.GetItem(I)->BR()))
            Out += u'\n';
        DescribeItem(Doc, I, Out);
    }
}

QString DescribeControl(const TCustomRichDoc& Control)
{
    QString Out;
    Describe(*Control.RDData(), Out);
    for (int K = 0; K < KHeaderFooterKinds; ++K) {
        Out += QStringLiteral("\n--- %1\n").arg(K);
        Describe(*Control.HeaderFooter(static_cast<TRDFullHeaderFooterType>(K)), Out);
    }
    return Out;
}

struct TEditorRead
{
    bool Ok = false;
    bool Dropped = false;
};

// Reads Rtf into Control with the settings of the application's editors.
TEditorRead ReadAsEditor(TCustomRichDoc& Control, TRDStyle& Style, const QByteArray& Rtf)
{
    Control.SetStyle(&Style);
    Control.SetRTFOptions({rdrtfSaveJpegAsJpeg, rdrtfSavePngAsPng, rdrtfSaveHeaderFooter});
    TRDRTFReaderProperties* Props = RTFReaderPropertiesOf(Control);
    RDUseEditorReadingSettings(*Props);
    QByteArray Data = Rtf;
    QBuffer B(&Data);
    B.open(QIODevice::ReadOnly);
    TEditorRead Result;
    Result.Ok = Control.LoadRTFFromStream(B);
    Result.Dropped = !Props->DroppedContent().IsEmpty();
    return Result;
}

TEST(RDRTFFixtureRoundTrip, EveryFixtureIsMarkedOrKeptWhole)
{
    QDirIterator It(QStringLiteral(BRIVONE_TEST_DATA), {QStringLiteral("*.rtf")}, QDir::Files,
                    QDirIterator::Subdirectories);
    int Seen = 0;
    while (It.hasNext()) {
        const QString Path = It.next();
        QFile File(Path);
        ASSERT_TRUE(File.open(QIODevice::ReadOnly)) << qPrintable(Path);
        const QByteArray Rtf = File.readAll();
        ++Seen;
        TRDStyle Style;
        TCustomRichDoc Source;
        const TEditorRead First = ReadAsEditor(Source, Style, Rtf);
        // A text not read to its end is never written back, marked or not.
        if (!First.Ok || First.Dropped)
            continue;
        QByteArray Written;
        {
            QBuffer Out(&Written);
            Out.open(QIODevice::WriteOnly);
            ASSERT_TRUE(Source.SaveRTFToStream(Out, false)) << qPrintable(Path);
        }
        TCustomRichDoc Copy;
        const TEditorRead Second = ReadAsEditor(Copy, Style, Written);
        EXPECT_TRUE(Second.Ok) << qPrintable(Path);
        EXPECT_FALSE(Second.Dropped) << qPrintable(Path);
        EXPECT_EQ(DescribeControl(Copy).toStdString(), DescribeControl(Source).toStdString())
            << qPrintable(Path);
    }
    EXPECT_GT(Seen, 0);
}

} // namespace
