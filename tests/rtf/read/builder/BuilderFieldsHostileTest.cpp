// Hostile fields and pictures: absurd sequence starts, fields a thousand deep,
// merge fields and page numbers inside links, pictures named by location, and
// pictures no decoder reads. The read keeps its text and writes back stably.
#include "BuilderTestUtil.h"
#include "DocumentText.h"
#include "ReadRtfAsEditors.h"

#include "platform/richdoc/model/RDFieldItems.h"
#include "rtf/write/RDRTFSave.h"

#include <gtest/gtest.h>

using namespace buildertest;

namespace {

QByteArray Hostile(const char* Name)
{
    return FileBytes(QStringLiteral(BRIVONE_TEST_DATA "/rtf/hostile/") + QLatin1String(Name));
}

QByteArray Written(TCustomRDData& Doc)
{
    QBuffer Out;
    Out.open(QIODevice::WriteOnly);
    EXPECT_TRUE(RDSaveRTFToDevice(Doc, Out, false, 0, nullptr));
    return Out.data();
}

// Written and read back, a document keeps its text; from then on, each write
// reads back as the same RTF. (A field inside a link is written after the
// link, so the first write may differ from the second.)
void ExpectStableWrite(TRichDocRDData& Doc)
{
    TRichDocRDData Back(nullptr);
    ASSERT_TRUE(ReadRtfAsEditors(Written(Doc), Back));
    EXPECT_EQ(DocumentText(Back), DocumentText(Doc));
    const QByteArray Second = Written(Back);
    TRichDocRDData Again(nullptr);
    ASSERT_TRUE(ReadRtfAsEditors(Second, Again));
    EXPECT_EQ(Written(Again).toStdString(), Second.toStdString());
}

TEST(BuilderFieldsHostile, FieldsKeepTheirTextAndOpenNoFile)
{
    const QByteArray Source = Hostile("fields_sequences_pages.rtf");
    ASSERT_FALSE(Source.isEmpty());
    TRichDocRDData Doc(nullptr);
    ASSERT_TRUE(ReadRtfAsEditors(Source, Doc));
    const QString Text = DocText(Doc);
    // The pictures named by location are not loaded: their results stand.
    for (const char* Result : {"passwd", "up", "zero", "url", "Buyer"})
        EXPECT_TRUE(Text.contains(QLatin1String(Result))) << Result;
    RDNumberSequences(Doc);
    int Seqs = 0;
    for (int I = 0; I < Doc.ItemCount(); ++I)
        if (const auto* Seq = dynamic_cast<const TRDSeqItemInfo*>(Doc.GetItem(I))) {
            ++Seqs;
            EXPECT_LE(Seq->Text.size(), 20) << Seq->SeqName.toStdString();
        }
    EXPECT_GE(Seqs, 3);
    ExpectStableWrite(Doc);
}

TEST(BuilderFieldsHostile, UndecodablePicturesAreKeptAndWrittenBackStably)
{
    const QByteArray Source = Hostile("pictures_undecodable.rtf");
    ASSERT_FALSE(Source.isEmpty());
    TRichDocRDData Doc(nullptr);
    ASSERT_TRUE(ReadRtfAsEditors(Source, Doc));
    int Pictures = 0;
    for (int I = 0; I < Doc.ItemCount(); ++I)
        Pictures += Doc.GetItem(I)->StyleNo == rdsoPicture;
    EXPECT_EQ(Pictures, 7) << Dump(Doc);
    ExpectStableWrite(Doc);
}

} // namespace
