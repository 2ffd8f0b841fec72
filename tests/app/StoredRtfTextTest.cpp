// A finding's stored text made from a write that left its pictures' data out: the same text as
// the whole write, one character a byte, changed in place only from where it differs.
#include <gtest/gtest.h>

#include "FilledWrite.h"

#include "app/RtfBytes.h"

#include <random>

namespace {

const QByteArray KPhoto =
    QByteArray::fromHex("ffd8ffe000104a46494600010100000100010000ffdb0043000806060706050800"
                        "07070709090a0c140d0c0b0b0c1912130f141d1a1f1e1d1a1c1c20242e2720222c"
                        "231c1c2837292c30313434341f27393d38323c2e333432ffd9");
const QByteArray KIcon =
    QByteArray::fromHex("00000100010010100000010020006804000016000000280000001000000020");

// A text written with a picture after a word, and with a mark, which adds a colour to the table.
struct TWrite
{
    QByteArray Written;
    TRDRTFPictureRuns Runs;
};

TWrite WriteOf(const QByteArray& Colors, const QByteArray& Words, const QByteArray& Photo = KPhoto)
{
    TWrite W;
    W.Written = "{\\rtf1\\ansi{\\colortbl;" + Colors + "}\\f0 " + Words + "{\\pict\\jpegblip ";
    W.Runs.push_back({W.Written.size(), Photo, 0});
    W.Written += "}\\par after{\\pict\\wbitmap0 ";
    // A run whose data starts past bytes the reader filled in.
    W.Runs.push_back({W.Written.size(), "BMHEADER" + KIcon, 8});
    W.Written += "}\\par}";
    return W;
}

struct TStoreCase
{
    const char* Name;
    // The text stored before, and the write that is stored over it.
    QString Before;
    TWrite Write;
};

void PrintTo(const TStoreCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

QString Stored(const TWrite& W)
{
    return QString::fromLatin1(FilledWrite(W.Written, W.Runs).value());
}

std::vector<TStoreCase> StoreCases()
{
    const TWrite Plain = WriteOf("", "Water stains");
    QString LowerCaseLines = Stored(Plain);
    // As another program wrote the photo: lower-case digits in lines.
    const QString Digits = QString::fromLatin1(KPhoto.toHex().toUpper());
    LowerCaseLines.replace(Digits, QString::fromLatin1(KPhoto.toHex()).insert(64, QStringLiteral("\r\n")));
    QString Wide = Stored(Plain);
    Wide.replace(QStringLiteral("Water"), QStringLiteral("Wasser \u6c34"));
    QByteArray OtherPhoto = KPhoto;
    OtherPhoto[40] = '\x01';
    return {
        {"IntoAnEmptyText", QString(), Plain},
        {"MarkBeforeThePictures", Stored(Plain),
         WriteOf("\\red255\\green255\\blue0;", "{\\highlight1 Water} stains")},
        {"MarkAfterThePictures", Stored(Plain),
         [&] {
             TWrite W = Plain;
             W.Written.replace("after", "{\\ul after}");
             return W;
         }()},
        {"MarkTakenAwayAgain", Stored(WriteOf("\\red255\\green255\\blue0;", "{\\highlight1 Water} stains")),
         Plain},
        {"PictureDataOfAnotherForm", LowerCaseLines, Plain},
        {"OtherPictureData", Stored(Plain), WriteOf("", "Water stains", OtherPhoto)},
        {"OneCharacterMoreAtTheEnd", Stored(Plain) + u'}', Plain},
        {"OneCharacterLessAtTheEnd", Stored(Plain).chopped(1), Plain},
        {"CharactersBeyondAByteBefore", Wide, Plain},
    };
}

class StoredRtfText : public testing::TestWithParam<TStoreCase>
{};

TEST_P(StoredRtfText, IsTheWholeWriteOneCharacterAByte)
{
    const TStoreCase& C = GetParam();
    QString Text = C.Before;
    EXPECT_TRUE(StoreRtfText(Text, C.Write.Written, C.Write.Runs));
    EXPECT_EQ(Text.toStdString(), Stored(C.Write).toStdString());
    // Stored again, nothing changes.
    const QChar* Where = Text.constData();
    EXPECT_FALSE(StoreRtfText(Text, C.Write.Written, C.Write.Runs));
    EXPECT_EQ(Text.constData(), Where);
    EXPECT_EQ(Text, Stored(C.Write));
}

INSTANTIATE_TEST_SUITE_P(Cases, StoredRtfText, testing::ValuesIn(StoreCases()),
                         [](const testing::TestParamInfo<TStoreCase>& Info) {
                             return std::string(Info.param.Name);
                         });

// A copy of the text that someone holds (a print under way) keeps the text as it was.
TEST(StoredRtfTextShared, ACopyHeldElsewhereKeepsTheOldText)
{
    QString Text = Stored(WriteOf("", "Water stains"));
    const QString Copy = Text;
    const QString Before(Copy.constData(), Copy.size());
    const TWrite Marked = WriteOf("\\red255\\green255\\blue0;", "{\\highlight1 Water} stains");
    EXPECT_TRUE(StoreRtfText(Text, Marked.Written, Marked.Runs));
    EXPECT_EQ(Text, Stored(Marked));
    EXPECT_EQ(Copy, Before);
}

// A text of a photo's megabytes changes where it lies: a mark neither copies it nor writes what
// comes before the change again.
TEST(StoredRtfTextInPlace, ALargeTextIsChangedWhereItLies)
{
    std::mt19937 Random(5);
    QByteArray Photo(4 << 20, Qt::Uninitialized);
    for (char& Byte : Photo)
        Byte = char(Random());
    const TWrite Plain = WriteOf("", "Water stains", Photo);
    QString Text = Stored(Plain);
    Text.reserve(Text.size() + 64);
    const QChar* Where = Text.constData();

    TWrite After = Plain;
    After.Written.replace("after", "{\\ul after}");
    EXPECT_TRUE(StoreRtfText(Text, After.Written, After.Runs));
    EXPECT_EQ(Text, Stored(After));
    EXPECT_EQ(Text.constData(), Where) << "the text grew into its room without a copy";

    const TWrite Before = WriteOf("\\red255\\green255\\blue0;", "{\\highlight1 Water} stains", Photo);
    EXPECT_TRUE(StoreRtfText(Text, Before.Written, Before.Runs));
    EXPECT_EQ(Text, Stored(Before));
}

} // namespace
