// INCLUDEPICTURE and IMPORT: a picture file is loaded only while a file is
// read, only by a relative name that stays inside that file's folder, only a
// regular picture file of bounded size. Anything else reads the field's result
// and no file outside the folder is asked for. The field is never kept.
#include <gtest/gtest.h>

#include "BuilderTestUtil.h"
#include "rtf/read/parser/RDRTFIncludePicture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace buildertest;

namespace {

QByteArray Png()
{
    return FileBytes(QStringLiteral(BRIVONE_TEST_DATA "/pictures/red4x3.png"));
}

uint32_t Crc32(const QByteArray& Bytes)
{
    uint32_t Crc = 0xFFFFFFFFu;
    for (const char C : Bytes) {
        Crc ^= static_cast<uint8_t>(C);
        for (int K = 0; K < 8; ++K)
            Crc = (Crc >> 1) ^ (0xEDB88320u & (0u - (Crc & 1u)));
    }
    return ~Crc;
}

// A well-formed PNG header that claims 100000 x 100000 pixels.
QByteArray HugePng()
{
    QByteArray Bytes = Png();
    const char Side[4] = {0, 1, char(0x86), char(0xA0)};
    Bytes.replace(16, 4, QByteArray(Side, 4));
    Bytes.replace(20, 4, QByteArray(Side, 4));
    const uint32_t Crc = Crc32(Bytes.mid(12, 17));
    const char CrcBytes[4] = {char(Crc >> 24), char(Crc >> 16), char(Crc >> 8), char(Crc)};
    Bytes.replace(29, 4, QByteArray(CrcBytes, 4));
    return Bytes;
}

bool WriteFile(const QString& Path, const QByteArray& Bytes)
{
    QFile F(Path);
    return F.open(QIODevice::WriteOnly) && F.write(Bytes) == Bytes.size();
}

// Records the locations the reader asks the host for.
class TImportLog : public TRDDataRootEvents
{
public:
    explicit TImportLog(QStringList& Asked) : FAsked(Asked) {}
    std::unique_ptr<TRDGraphicFM> ImportPicture(const QString& Location, int, int, bool&) override
    {
        FAsked << Location;
        return nullptr;
    }

private:
    QStringList& FAsked;
};

// Names a picture's file as the host keeps it.
class TNamingLog : public TImportLog
{
public:
    using TImportLog::TImportLog;
    QString GetImageFileName(const QString& FileName) override
    {
        return QStringLiteral("kept:") + QFileInfo(FileName).fileName();
    }
};

// Hands over every picture it is asked for, marked invalid.
class TInvalidPictures : public TImportLog
{
public:
    using TImportLog::TImportLog;
    std::unique_ptr<TRDGraphicFM> ImportPicture(const QString& Location, int W, int H, bool& Invalid) override
    {
        TImportLog::ImportPicture(Location, W, H, Invalid);
        Invalid = true;
        return RDGraphicHandler().MakeGraphicFromBytes(Png());
    }
};

// The folder of the read file: doc.rtf beside pics/red.png, a text file named
// like a picture, a huge picture, a pipe, links out; secret.png lies outside.
class BuilderIncludePicture : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FRoot.isValid());
        ASSERT_TRUE(QDir(FRoot.path()).mkpath(QStringLiteral("doc/pics")));
        FFolder = FRoot.filePath(QStringLiteral("doc"));
        ASSERT_TRUE(WriteFile(FFolder + QStringLiteral("/pics/red.png"), Png()));
        ASSERT_TRUE(WriteFile(FFolder + QStringLiteral("/notes.png"), "not a picture"));
        ASSERT_TRUE(WriteFile(FFolder + QStringLiteral("/huge.png"), HugePng()));
        ASSERT_TRUE(WriteFile(FRoot.filePath(QStringLiteral("secret.png")), Png()));
        ASSERT_EQ(::mkfifo(QFile::encodeName(FFolder + QStringLiteral("/pipe.png")).constData(), 0600), 0);
        ASSERT_TRUE(
            QFile::link(FRoot.filePath(QStringLiteral("secret.png")), FFolder + QStringLiteral("/out.png")));
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), FFolder + QStringLiteral("/zero.png")));
        ASSERT_TRUE(QFile::link(QStringLiteral("/etc/passwd"), FFolder + QStringLiteral("/passwd.png")));
    }

    // Reads a file holding one field that names Name; true when it read.
    template <class TEvents = TImportLog>
    bool ReadField(TRichDocRDData& Doc, const QByteArray& Name, QStringList& Asked)
    {
        Doc.SetRootEvents(std::make_unique<TEvents>(Asked));
        const QString Path = FFolder + QStringLiteral("/doc.rtf");
        if (!WriteFile(Path, "{\\rtf1\\ansi\\pard before {\\field{\\*\\fldinst INCLUDEPICTURE \"" + Name +
                                 "\" \\\\* MERGEFORMAT}{\\fldrslt [missing]}} after\\par}"))
            return false;
        return Doc.LoadRTF(Path);
    }

    static int Pictures(const TCustomRDData& Doc)
    {
        int N = 0;
        for (int I = 0; I < Doc.ItemCount(); ++I)
            N += Doc.GetItem(I)->StyleNo == rdsoPicture;
        return N;
    }

    QTemporaryDir FRoot;
    QString FFolder;
};

TEST_F(BuilderIncludePicture, ARelativePictureInsideTheFolderLoads)
{
    for (const QByteArray& Name :
         {QByteArray("pics\\\\\\\\red.png"), QByteArray("pics/red.png"), QByteArray("pics/%72ed.png")}) {
        TRichDocRDData Doc(nullptr);
        QStringList Asked;
        ASSERT_TRUE(ReadField(Doc, Name, Asked)) << Name.constData();
        EXPECT_EQ(Pictures(Doc), 1) << Dump(Doc);
        EXPECT_FALSE(DocText(Doc).contains(QStringLiteral("[missing]"))) << Name.constData();
        EXPECT_TRUE(Props(Doc).DroppedContent().Contains(rdrtfdcField));
        ASSERT_FALSE(Asked.isEmpty());
        EXPECT_TRUE(Asked.last().endsWith(QStringLiteral("/doc/pics/red.png")))
            << Asked.join(u',').toStdString();
    }
}

// A loaded picture records its file name, as the host gives it, only when the
// document asks for file names.
TEST_F(BuilderIncludePicture, TheHostNamesTheLoadedPictureWhenAsked)
{
    for (const bool Assign : {false, true}) {
        SCOPED_TRACE(Assign);
        TRichDocRDData Doc(nullptr);
        if (Assign)
            Doc.GetRootProperties()->Options.Include(rdoAssignImageFileNames);
        QStringList Asked;
        ASSERT_TRUE(ReadField<TNamingLog>(Doc, "pics/red.png", Asked));
        ASSERT_EQ(Pictures(Doc), 1) << Dump(Doc);
        for (int I = 0; I < Doc.ItemCount(); ++I)
            if (const auto* Picture = dynamic_cast<const TRDGraphicItemInfo*>(Doc.GetItem(I))) {
                EXPECT_EQ(Picture->ImageFileName, Assign ? QStringLiteral("kept:red.png") : QString());
            }
    }
}

// A picture the host marks invalid: the field's result is read, and the picture
// follows it, unless the result places a picture of its own.
TEST_F(BuilderIncludePicture, AnInvalidPictureFollowsTheResult)
{
    {
        TRichDocRDData Doc(nullptr);
        QStringList Asked;
        ASSERT_TRUE(ReadField<TInvalidPictures>(Doc, "pics/red.png", Asked));
        EXPECT_EQ(Pictures(Doc), 1) << Dump(Doc);
        EXPECT_EQ(DocText(Doc), QStringLiteral("before [missing] after")) << Dump(Doc);
        QString TextBefore;
        for (int I = 0; I < Doc.ItemCount() && Doc.GetItem(I)->StyleNo != rdsoPicture; ++I)
            TextBefore += Doc.GetItemText(I);
        EXPECT_TRUE(TextBefore.endsWith(QStringLiteral("[missing]"))) << Dump(Doc);
    }
    {
        TRichDocRDData Doc(nullptr);
        QStringList Asked;
        Doc.SetRootEvents(std::make_unique<TInvalidPictures>(Asked));
        const QString Path = FFolder + QStringLiteral("/own.rtf");
        ASSERT_TRUE(WriteFile(Path, "{\\rtf1\\ansi\\pard {\\field{\\*\\fldinst INCLUDEPICTURE pics/red.png}"
                                    "{\\fldrslt {\\pict\\pngblip " +
                                        Png().toHex() + "}}}\\par}"));
        ASSERT_TRUE(Doc.LoadRTF(Path));
        EXPECT_EQ(Pictures(Doc), 1) << Dump(Doc);
    }
}

TEST_F(BuilderIncludePicture, AnythingElseReadsTheResultAndAsksForNoFile)
{
    const QString Secret = FRoot.filePath(QStringLiteral("secret.png"));
    const QByteArray Names[] = {
        "/etc/passwd",
        QFile::encodeName(Secret),
        "../secret.png",
        "pics/../../secret.png",
        "%2e%2e/secret.png",
        "out.png",
        "passwd.png",
        "/dev/zero",
        "zero.png",
        "pipe.png",
        "pics",
        "notes.png",
        "huge.png",
        "https://example.org/red.png",
        "file://" + QFile::encodeName(Secret),
        "file:pics/red.png",
        "C:\\\\\\\\pics\\\\\\\\red.png",
        "",
    };
    for (const QByteArray& Name : Names) {
        TRichDocRDData Doc(nullptr);
        QStringList Asked;
        ASSERT_TRUE(ReadField(Doc, Name, Asked)) << Name.constData();
        EXPECT_EQ(Pictures(Doc), 0) << Name.constData();
        EXPECT_EQ(DocText(Doc), QStringLiteral("before [missing] after")) << Name.constData();
        EXPECT_TRUE(Props(Doc).DroppedContent().Contains(rdrtfdcField)) << Name.constData();
        // Only names inside the folder reach the loader: the text and the huge picture.
        for (const QString& Location : Asked)
            EXPECT_TRUE(Location.startsWith(QDir(FFolder).canonicalPath() + u'/')) << Location.toStdString();
    }
}

// A finding's text is read from a stream: it has no folder, so nothing loads.
TEST_F(BuilderIncludePicture, AStreamHasNoFolderAndLoadsNothing)
{
    TRichDocRDData Doc(nullptr);
    QStringList Asked;
    Doc.SetRootEvents(std::make_unique<TImportLog>(Asked));
    ASSERT_TRUE(Read(
        Doc, "{\\rtf1\\ansi\\pard {\\field{\\*\\fldinst IMPORT pics/red.png}{\\fldrslt [missing]}}\\par}"));
    EXPECT_EQ(Pictures(Doc), 0);
    EXPECT_EQ(DocText(Doc), QStringLiteral("[missing]"));
    EXPECT_TRUE(Asked.isEmpty());
}

TEST_F(BuilderIncludePicture, OnlyRegularFilesOfBoundedSizeAreRead)
{
    QByteArray Bytes;
    EXPECT_TRUE(RDReadIncludedPictureFile(FFolder + QStringLiteral("/pics/red.png"), 1 << 20, Bytes));
    EXPECT_EQ(Bytes, Png());
    EXPECT_FALSE(RDReadIncludedPictureFile(FFolder + QStringLiteral("/pics/red.png"), 10, Bytes));
    EXPECT_TRUE(Bytes.isEmpty());
    for (const char* Name : {"/pipe.png", "/zero.png", "/pics", "/out.png", "/none.png"})
        EXPECT_FALSE(RDReadIncludedPictureFile(FFolder + QLatin1String(Name), 1 << 20, Bytes)) << Name;
    EXPECT_TRUE(RDIncludePicturePath(QStringLiteral("pics/red.png"), QString()).isEmpty());
}

} // namespace

namespace {

// The fuzz seed of hostile fields, read from a folder that holds pics/red.png:
// only the good names load, every other result is read.
TEST_F(BuilderIncludePicture, HostileFieldsReadWithTheirResults)
{
    const QByteArray Seed =
        FileBytes(QStringLiteral(BRIVONE_TEST_DATA "/rtf/hostile/fields_hooks_and_included_pictures.rtf"));
    ASSERT_FALSE(Seed.isEmpty());
    const QString Path = FFolder + QStringLiteral("/hostile.rtf");
    ASSERT_TRUE(WriteFile(Path, Seed));
    TRichDocRDData Doc(nullptr);
    QStringList Asked;
    Doc.SetRootEvents(std::make_unique<TImportLog>(Asked));
    ASSERT_TRUE(Doc.LoadRTF(Path));
    const QString Text = DocText(Doc);
    for (const char* Kept : {"5/1/2024", "Jo", "Smith", "[up]", "[encoded]", "[zero]", "[file]", "[dir]",
                             "[none]", "[unc]", "top"})
        EXPECT_TRUE(Text.contains(QLatin1String(Kept))) << Kept << "\n" << Text.toStdString();
    EXPECT_FALSE(Text.contains(QStringLiteral("[red]")));
    EXPECT_FALSE(Text.contains(QStringLiteral("nested")));
    EXPECT_EQ(Pictures(Doc), 2) << Dump(Doc);
    for (const QString& Location : Asked)
        EXPECT_TRUE(Location.endsWith(QStringLiteral("/doc/pics/red.png"))) << Location.toStdString();
}

} // namespace
