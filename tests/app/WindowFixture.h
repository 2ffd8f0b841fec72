#pragma once

// Shared helpers of the window tests: dialogs that answer from a script and record what they
// were shown, and a window that opens lists and waits for its tasks.

#include "app/AmountBox.h"
#include "app/Base64Decode.h"
#include "app/JsonSummaryReportWriter.h"
#include "app/ListFile.h"
#include "app/frmBrivone.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/TaskPool.h"
#include "QtPrinters.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>

class TScriptedDialogs : public TDialogs
{
public:
    struct TState
    {
        std::deque<QString> OpenAnswers; // empty string = cancel
        std::deque<QString> SaveAnswers;
        QStringList Messages;
        QStringList Exceptions;
        std::vector<TFileDialogSettings> OpenSettings;
        std::vector<TFileDialogSettings> SaveSettings;
        std::deque<TSaveChangesAnswer> SaveChangesAnswers; // none left = Cancel
        std::deque<TChangedFileAnswer> ChangedFileAnswers; // none left = Cancel
        QStringList Questions;
        // Runs while a question is asked, as the event loop of a modal dialog would.
        std::function<void()> WhileAsking;
    };

    explicit TScriptedDialogs(std::shared_ptr<TState> State) : FState(std::move(State)) {}

    bool ExecuteOpen(QWidget*, const TFileDialogSettings& Settings, QString& FileName) override
    {
        FState->OpenSettings.push_back(Settings);
        return Answer(FState->OpenAnswers, FileName);
    }
    bool ExecuteSave(QWidget*, const TFileDialogSettings& Settings, QString& FileName) override
    {
        FState->SaveSettings.push_back(Settings);
        return Answer(FState->SaveAnswers, FileName);
    }
    void ShowMessage(QWidget*, const QString& Text) override { FState->Messages << Text; }
    void ShowException(QWidget*, const QString& Text) override { FState->Exceptions << Text; }
    TSaveChangesAnswer AskSaveChanges(QWidget*, const QString& Text) override
    {
        return Ask(Text, FState->SaveChangesAnswers, TSaveChangesAnswer::Cancel);
    }

    TChangedFileAnswer AskOverwriteChangedFile(QWidget*, const QString& Text) override
    {
        return Ask(Text, FState->ChangedFileAnswers, TChangedFileAnswer::Cancel);
    }

private:
    // Records a question and gives the next scripted answer, Cancel when none is left.
    template <typename T>
    T Ask(const QString& Text, std::deque<T>& Answers, T Cancel)
    {
        FState->Questions << Text;
        if (FState->WhileAsking)
            FState->WhileAsking();
        if (Answers.empty())
            return Cancel;
        const T Next = Answers.front();
        Answers.pop_front();
        return Next;
    }

    static bool Answer(std::deque<QString>& Answers, QString& FileName)
    {
        if (Answers.empty())
            return false;
        FileName = Answers.front();
        Answers.pop_front();
        return !FileName.isEmpty();
    }

    std::shared_ptr<TState> FState;
};

// A list made for a test: findings with chapter, qualifier, request and pictures.
struct TFindingRow
{
    const char* Chapter = "Roof";
    const char* Qualifiers = "Safety";
    bool Include = true;
    int Request = 0; // 0 Repair, 1 Replace, 2 Fund, 3 Credit, -1 none
    int Amount = 0;
    int Pictures = 0;
    const char* Comment = "";
};

// A picture's "Image" text as a read holds it: the bytes when it is base64, else the text.
inline void SetPictureText(TJsonImage& Image, const QByteArray& Text)
{
    if (std::optional<QByteArray> Bytes = DecodeBase64Picture(Text))
        Image.Image = *Bytes;
    else
        Image.ImageText = Text;
}

inline QByteArray Base64TestPicture(int Width, int Height)
{
    QImage Image(Width, Height, QImage::Format_RGB32);
    Image.fill(QColor(0x3C, 0x78, 0xB4));
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Image.save(&Buffer, "PNG");
    return Bytes.toBase64();
}

// A finding's request by its number in the panel's order (0 "Repair or Replace", 1 "Replace",
// 2 "Fund: $", 3 "Credit: $"), with its amount.
inline void SetRequest(TJsonSummaryReportListItem& Item, int Request, int Amount)
{
    Item.Repair = Request == 0;
    Item.Replace = Request == 1;
    Item.Fund = Request == 2;
    Item.Credit = Request == 3;
    Item.FundAmt = Request == 2 ? Amount : 0;
    Item.CreditAmt = Request == 3 ? Amount : 0;
}

inline QByteArray MakeListBytes(const std::vector<TFindingRow>& Findings,
                                const QByteArray& BadPicture = QByteArray())
{
    TJsonSummaryReport Report;
    Report.PropertyAddress = QStringLiteral("3 Test Road");
    const QByteArray Picture = Base64TestPicture(320, 240);
    for (const TFindingRow& Finding : Findings) {
        auto Item = std::make_unique<TJsonSummaryReportListItem>();
        Item->Chapter = QString::fromUtf8(Finding.Chapter);
        Item->Qualifiers = QString::fromUtf8(Finding.Qualifiers);
        Item->Include = Finding.Include;
        SetRequest(*Item, Finding.Request, Finding.Amount);
        Item->Comment = QString::fromUtf8(Finding.Comment);
        for (int I = 0; I < Finding.Pictures; ++I) {
            auto Image = std::make_unique<TJsonImage>();
            Image->Name = QStringLiteral("Picture %1").arg(I + 1);
            SetPictureText(*Image, BadPicture.isNull() ? Picture : BadPicture);
            Item->Images.push_back(std::move(Image));
        }
        Report.Summary.push_back(std::move(Item));
    }
    return WriteSummaryReportFileBytes(Report);
}

inline QString CorpusList()
{
    return QStringLiteral(BRIVONE_CORPUS_DIR "/lists/RepairRequest - 12 Elm Street.tzmo");
}

inline QString AppData(const char* Name)
{
    return QStringLiteral(BRIVONE_TEST_DATA "/app/window/") + QString::fromUtf8(Name);
}

// Lets events run until the window has no task and nothing waiting.
inline bool WaitForIdle(TfrmBrivone& Window, int TimeoutMs = 30000)
{
    QDeadlineTimer Deadline(TimeoutMs);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!Window.TaskRunning()) {
            // A task may end with work left to start on the next turn of the loop.
            QCoreApplication::processEvents();
            if (!Window.TaskRunning())
                return true;
        }
        QThread::msleep(1);
    } while (!Deadline.hasExpired());
    return false;
}

class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Dialogs = std::make_shared<TScriptedDialogs::TState>();
        Window = std::make_unique<TfrmBrivone>(std::make_unique<TScriptedDialogs>(Dialogs));
        Window->show();
        ASSERT_TRUE(Temp.isValid());
    }

    void TearDown() override
    {
        Window.reset();
        // A task that was stopped ends on its own; let it go before the next test.
        while (!TTaskPool::WaitForDone(10))
            QCoreApplication::processEvents();
    }

    // The panels as they stand, top to bottom.
    std::vector<TFindingPanel*> PanelsInOrder() const
    {
        std::vector<TFindingPanel*> Panels = Window->Panels();
        std::sort(Panels.begin(), Panels.end(), [](auto* A, auto* B) { return A->y() < B->y(); });
        return Panels;
    }

    std::vector<int> ShownIndexes() const
    {
        std::vector<int> Indexes;
        for (TFindingPanel* Panel : PanelsInOrder())
            Indexes.push_back(Panel->Index());
        return Indexes;
    }

    // A finding's stored text as the window keeps it.
    const QString& LinkedText(int Index) { return Window->SummaryReport()->Summary.at(Index)->LinkedText; }

    QString WriteList(const QString& Name, const std::vector<TFindingRow>& Findings)
    {
        return WriteTemp(Name, MakeListBytes(Findings));
    }

    // Opens a list through "Open..." and waits for its build.
    void Open(const QString& Path)
    {
        Dialogs->OpenAnswers.push_back(Path);
        Window->btnOpenClick();
        ASSERT_TRUE(WaitForIdle(*Window));
    }

    // A copy of a file in the test's own folder, under a chosen name.
    QString CopyToTemp(const QString& Source, const QString& Name)
    {
        const QString Target = Temp.filePath(Name);
        QFile::remove(Target);
        EXPECT_TRUE(QFile::copy(Source, Target));
        QFile::setPermissions(Target, QFile::ReadOwner | QFile::WriteOwner);
        return Target;
    }

    QString WriteTemp(const QString& Name, const QByteArray& Bytes)
    {
        QFile File(Temp.filePath(Name));
        EXPECT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Bytes);
        return File.fileName();
    }

    std::shared_ptr<TScriptedDialogs::TState> Dialogs;
    std::unique_ptr<TfrmBrivone> Window;
    QTemporaryDir Temp;
};
