#pragma once

// Helpers of the print tests: a window with the PDF saver registered and a viewer that only
// records what it was asked to open, the composed print document as a list of paragraphs, and
// lists made for printing.

#include "WindowFixture.h"

#include "pdf/RDSkiaPDFSaver.h"
#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/model/RDItem.h"
#include "platform/richdoc/print/RDPrint.h"

#include <QProcess>

#include <climits>

// One paragraph of the composed document: its text (new lines as "\n"), the text style of its
// first item and its paragraph style, and the pictures it holds.
struct TPrintedPara
{
    QString Text;
    int StyleNo = 0;
    int ParaNo = 0;
    std::vector<QSize> Pictures;
    QStringList PictureNames;
};

inline std::vector<TPrintedPara> DescribeDocument(const TCustomRDData& Data)
{
    std::vector<TPrintedPara> Paras;
    for (int I = 0; I < Data.ItemCount(); ++I) {
        if (I == 0 || Data.IsParaStart(I)) {
            Paras.emplace_back();
            Paras.back().StyleNo = Data.GetItemStyle(I);
            Paras.back().ParaNo = Data.GetItemPara(I);
        } else if (Data.IsFromNewLine(I)) {
            Paras.back().Text += u'\n';
        }
        const TCustomRDItemInfo* Item = Data.GetItem(I);
        if (Item->StyleNo >= 0) {
            Paras.back().Text += Data.GetItemText(I);
        } else if (const auto* Picture = dynamic_cast<const TRDGraphicItemInfo*>(Item)) {
            // The size it is printed at: the one the item gives, else the picture's own.
            Paras.back().Pictures.push_back(
                QSize(Picture->ImageWidth > 0 ? Picture->ImageWidth : Picture->Image->Width(),
                      Picture->ImageHeight > 0 ? Picture->ImageHeight : Picture->Image->Height()));
            Paras.back().PictureNames << Data.GetItemText(I);
        }
    }
    return Paras;
}

inline QStringList Texts(const std::vector<TPrintedPara>& Paras)
{
    QStringList Texts;
    for (const TPrintedPara& Para : Paras)
        Texts << Para.Text;
    return Texts;
}

// A finding as the print tests make it.
struct TPrintRow
{
    TPrintRow(const char* AChapter, const char* AText, bool AInclude = true, int ARequest = 0,
              int AAmount = 0, const char* AComment = "", std::vector<QByteArray> APictures = {})
        : Chapter(AChapter), Text(AText), Include(AInclude), Request(ARequest), Amount(AAmount),
          Comment(AComment), Pictures(std::move(APictures))
    {}
    const char* Chapter = "Roof";
    const char* Text = ""; // one paragraph of finding text; empty for no text
    bool Include = true;
    int Request = 0; // 0 Repair, 1 Replace, 2 Fund, 3 Credit, -1 none
    int Amount = 0;
    const char* Comment = "";
    std::vector<QByteArray> Pictures; // base64 picture files
};

inline QString OneParagraphRtf(const char* Text)
{
    return QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs22 %1\\par}")
        .arg(QString::fromUtf8(Text));
}

inline QByteArray PrintListBytes(const std::vector<TPrintRow>& Findings, const QString& Address,
                                 const QString& CoverPage = QString())
{
    TJsonSummaryReport Report;
    Report.PropertyAddress = Address;
    Report.CoverPage = CoverPage;
    for (const TPrintRow& Finding : Findings) {
        auto Item = std::make_unique<TJsonSummaryReportListItem>();
        Item->Chapter = QString::fromUtf8(Finding.Chapter);
        Item->Qualifiers = QStringLiteral("Safety");
        Item->Include = Finding.Include;
        SetRequest(*Item, Finding.Request, Finding.Amount);
        Item->Comment = QString::fromUtf8(Finding.Comment);
        if (*Finding.Text)
            Item->LinkedText = OneParagraphRtf(Finding.Text);
        for (size_t I = 0; I < Finding.Pictures.size(); ++I) {
            auto Image = std::make_unique<TJsonImage>();
            Image->Name = QStringLiteral("Photo %1").arg(I + 1);
            SetPictureText(*Image, Finding.Pictures[I]);
            Item->Images.push_back(std::move(Image));
        }
        Report.Summary.push_back(std::move(Item));
    }
    return WriteSummaryReportFileBytes(Report);
}

// Output of a poppler tool; empty when it could not run.
inline QString RunTool(const QString& Program, const QStringList& Arguments)
{
    QProcess Process;
    Process.start(Program, Arguments);
    if (!Process.waitForFinished(30000) || Process.exitCode() != 0)
        return {};
    return QString::fromUtf8(Process.readAllStandardOutput());
}

class PrintTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        RegisterRDSkiaPDFSaver();
        Window->FOpenDocument = [this](const QString& Path, std::function<void(bool)> Done) {
            Opened << Path;
            Done(OpenSucceeds);
        };
        QObject::connect(Window.get(), &TfrmBrivone::PrintComposed, Window.get(),
                         [this](TPanelEditor* Document) {
                             Composed = DescribeDocument(*Document->RDData());
                             ++ComposedCount;
                         });
        QObject::connect(Window.get(), &TfrmBrivone::PrintFinished, Window.get(),
                         [this](bool Written) { Finished.push_back(Written); });
    }

    void TearDown() override
    {
        WindowTest::TearDown();
        UnregisterRDSkiaPDFSaver();
    }

    // Opens a list written under Name and waits for its panels.
    void OpenPrintList(const QString& Name, const std::vector<TPrintRow>& Findings,
                       const QString& Address = QStringLiteral("3 Test Road"),
                       const QString& CoverPage = QString())
    {
        Open(WriteTemp(Name, PrintListBytes(Findings, Address, CoverPage)));
    }

    // "Print to PDF..." into Path; waits until the print has finished.
    void Print(const QString& Path)
    {
        Dialogs->SaveAnswers.push_back(Path);
        Window->btnPrintClick();
        ASSERT_TRUE(WaitForIdle(*Window));
    }

    QString PdfPath(const char* Name = "out.pdf") const { return Temp.filePath(QString::fromUtf8(Name)); }

    // The paragraphs whose text starts with Prefix, in document order.
    QStringList ParasStartingWith(const QString& Prefix) const
    {
        QStringList Found;
        for (const TPrintedPara& Para : Composed)
            if (Para.Text.startsWith(Prefix))
                Found << Para.Text;
        return Found;
    }

    std::vector<TPrintedPara> Composed;
    int ComposedCount = 0;
    std::vector<bool> Finished;
    QStringList Opened;
    bool OpenSucceeds = true;
};
