#include "app/JsonSummaryReportWriter.h"
#include "app/ListFile.h"
#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ListFileTest, TitleFromFileName)
{
    struct TCase
    {
        const char16_t* Path;
        const char16_t* Title;
    };
    const TCase cases[] = {
        {u"/home/b/RepairRequest - 12 Elm Street.tzmo", u"Repair Request List: 12 Elm Street"},
        {u"/home/b/Smith.tzmo", u"Repair Request List: Smith"},
        // Letter case counts: a prefix or extension in another case stays.
        {u"/x/repairrequest - 5 Oak.TZMO", u"Repair Request List: repairrequest - 5 Oak.TZMO"},
        // Removed wherever they stand, and only from the file name.
        {u"/x/a.tzmo.bak", u"Repair Request List: a.bak"},
        {u"/RepairRequest - dir/Copy of RepairRequest - 9 Pine.tzmo", u"Repair Request List: Copy of 9 Pine"},
        {u"relative.tzmo", u"Repair Request List: relative"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ListTitleFromPath(QString::fromUtf16(c.Path)), QString::fromUtf16(c.Title));
}

class ListFileWriteTest : public ::testing::Test
{
protected:
    TJsonSummaryReport Report()
    {
        TJsonSummaryReport report;
        report.PropertyAddress = QStringLiteral("7 Oak Lane");
        auto item = std::make_unique<TJsonSummaryReportListItem>();
        item->Chapter = QStringLiteral("Roof");
        item->Comment = QStringLiteral("Fix \u00E7a");
        report.Summary.push_back(std::move(item));
        return report;
    }

    QTemporaryDir Dir;
};

TEST_F(ListFileWriteTest, WritesTheListFileAndReadsItBack)
{
    const QString path = Dir.filePath(QStringLiteral("a.tzmo"));
    WriteListFile(Report(), path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes, WriteSummaryReportFileBytes(Report()));
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF{"));
    const auto back = ReadListFile(path);
    ASSERT_EQ(back->Summary.size(), 1u);
    EXPECT_EQ(back->Summary[0]->Comment, QStringLiteral("Fix \u00E7a"));
}

TEST_F(ListFileWriteTest, ReplacesALongerFileWhole)
{
    const QString path = Dir.filePath(QStringLiteral("a.tzmo"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(100000, 'x'));
    file.close();
    WriteListFile(Report(), path);
    EXPECT_EQ(QFileInfo(path).size(), WriteSummaryReportFileBytes(Report()).size());
    // Nothing is left beside it.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.tzmo")});
}

TEST_F(ListFileWriteTest, AFileThatCannotBeWrittenFailsAndStaysAsItWas)
{
    // A folder in the way of the file and a folder that does not exist: both fail as the file
    // system's errors, which "Save" answers with "Save As...".
    const QString folder = Dir.filePath(QStringLiteral("folder.tzmo"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString missing = Dir.filePath(QStringLiteral("no/such/folder/a.tzmo"));
    for (const QString& path : {folder, missing}) {
        try {
            WriteListFile(Report(), path);
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const EListFileError& error) {
            EXPECT_NE(error.Kind(), EListFileError::TKind::Content);
            EXPECT_TRUE(error.Message().contains(path));
        }
    }
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(ListFileReadTest, FailuresCarryAMessage)
{
    QTemporaryDir dir;
    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
        const char* MessagePart;
    };
    const TCase cases[] = {
        {"not json", "{\"Summary\":", "The input value is not a valid Object"},
        {"array", "[1,2]", "The input value is not a valid Object"},
        {"blank", "   \n", "holds no repair request list"},
        {"null", "\xEF\xBB\xBFnull", "holds no repair request list"},
    };
    for (const TCase& c : cases) {
        const QString path = dir.filePath(QString::fromUtf8(c.Name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.Bytes);
        file.close();
        try {
            ReadListFile(path);
            ADD_FAILURE() << c.Name;
        } catch (const EListFileError& error) {
            EXPECT_EQ(error.Kind(), EListFileError::TKind::Content) << c.Name;
            EXPECT_TRUE(error.Message().contains(QString::fromUtf8(c.MessagePart)))
                << error.Message().toStdString();
        }
    }
    EXPECT_THROW(ReadListFile(dir.filePath(QStringLiteral("missing.tzmo"))), EListFileError);
}
