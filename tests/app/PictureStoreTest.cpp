#include "app/PictureStore.h"

#include <gtest/gtest.h>

// Bytes come back from the store as they went in, whatever else it holds; equal pictures share
// their place, so that their keys alone tell them equal, and unequal ones never do, not even of
// the same size.
TEST(PictureStore, BytesComeBackAndEqualPicturesShareTheirPlace)
{
    const std::shared_ptr<TPictureStore> Store = TPictureStore::Create();
    ASSERT_TRUE(Store);
    QByteArray Long(700'000, Qt::Uninitialized);
    for (qsizetype I = 0; I < Long.size(); ++I)
        Long[I] = char(I * 31 + I / 977);
    QByteArray SameSize = Long;
    SameSize[SameSize.size() - 1] = char(SameSize.back() + 1);
    const TPictureBytes First = TPictureBytes::Keep(Long, Store);
    const TPictureBytes Other = TPictureBytes::Keep(SameSize, Store);
    const TPictureBytes Again = TPictureBytes::Keep(Long, Store);
    const TPictureBytes Short = TPictureBytes::Keep(Long.left(10), Store);
    for (const TPictureBytes* Bytes : {&First, &Other, &Again, &Short})
        EXPECT_TRUE(Bytes->Stored());
    EXPECT_EQ(First.Bytes(), Long);
    EXPECT_EQ(Other.Bytes(), SameSize);
    EXPECT_EQ(Short.Bytes(), Long.left(10));
    EXPECT_EQ(Again.size(), Long.size());
    EXPECT_TRUE(First.Key() == Again.Key());
    EXPECT_FALSE(First.Key() == Other.Key());
    EXPECT_FALSE(First.Key() == Short.Key());
    EXPECT_TRUE(First == Again);
    EXPECT_FALSE(First == Other);
}

// Without a store, or for no bytes, the bytes stay in memory; their keys compare by content.
TEST(PictureStore, WithoutAStoreBytesStayInMemory)
{
    const TPictureBytes Kept = TPictureBytes::Keep(QByteArray("abc"), nullptr);
    EXPECT_FALSE(Kept.Stored());
    EXPECT_EQ(Kept.Bytes(), QByteArray("abc"));
    EXPECT_TRUE(Kept.Key() == TPictureBytes(QByteArray("abc")).Key());
    EXPECT_FALSE(Kept.Key() == TPictureBytes(QByteArray("abd")).Key());
    const TPictureBytes Empty = TPictureBytes::Keep(QByteArray(), TPictureStore::Create());
    EXPECT_FALSE(Empty.Stored());
    EXPECT_TRUE(Empty.isEmpty());
}
