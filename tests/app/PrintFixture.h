#pragma once

// Helpers of the print tests: a window with the PDF saver registered and a viewer that only
// records what it was asked to open, the composed print document as a list of paragraphs, and
// lists made for printing.

#include "WindowFixture.h"

#include "pdf/RDSkiaPDFSaver.h"
#include "platform/richdoc/RDData.h"
#include "platform/richdoc/RDItem.h"
#include "platform/richdoc/RDPrint.h"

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
    std::vector<TPrintedPara> paras;
    for (int i = 0; i < Data.ItemCount(); ++i) {
        if (i == 0 || Data.IsParaStart(i)) {
            paras.emplace_back();
            paras.back().StyleNo = Data.GetItemStyle(i);
            paras.back().ParaNo = Data.GetItemPara(i);
        } else if (Data.IsFromNewLine(i)) {
            paras.back().Text += u'\n';
        }
        const TCustomRDItemInfo* item = Data.GetItem(i);
        if (item->StyleNo >= 0) {
            paras.back().Text += Data.GetItemText(i);
        } else if (const auto* picture = dynamic_cast<const TRDGraphicItemInfo*>(item)) {
            paras.back().Pictures.push_back(QSize(picture->Image->Width(), picture->Image->Height()));
            paras.back().PictureNames << Data.GetItemText(i);
        }
    }
    return paras;
}

inline QStringList Texts(const std::vector<TPrintedPara>& Paras)
{
    QStringList texts;
    for (const TPrintedPara& para : Paras)
        texts << para.Text;
    return texts;
}

// A finding as the print tests make it.
struct TPrintSpec
{
    TPrintSpec(const char* AChapter, const char* AText, bool AInclude = true, int ARequest = 0,
               int AAmount = 0, const char* AComment = "", std::vector<QString> APictures = {})
        : Chapter(AChapter), Text(AText), Include(AInclude), Request(ARequest), Amount(AAmount),
          Comment(AComment), Pictures(std::move(APictures))
    {}
    const char* Chapter = "Roof";
    const char* Text = ""; // one paragraph of finding text; empty for no text
    bool Include = true;
    int Request = 0; // 0 Repair, 1 Replace, 2 Fund, 3 Credit, -1 none
    int Amount = 0;
    const char* Comment = "";
    std::vector<QString> Pictures; // base64 picture files
};

inline QString OneParagraphRtf(const char* Text)
{
    return QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs22 %1\\par}")
        .arg(QString::fromUtf8(Text));
}

inline QByteArray PrintListBytes(const std::vector<TPrintSpec>& Findings, const QString& Address,
                                 const QString& CoverPage = QString())
{
    TJsonSummaryReport report;
    report.PropertyAddress = Address;
    report.CoverPage = CoverPage;
    for (const TPrintSpec& finding : Findings) {
        auto item = std::make_unique<TJsonSummaryReportListItem>();
        item->Chapter = QString::fromUtf8(finding.Chapter);
        item->Qualifiers = QStringLiteral("Safety");
        item->Include = finding.Include;
        SetRequest(*item, finding.Request, finding.Amount);
        item->Comment = QString::fromUtf8(finding.Comment);
        if (*finding.Text)
            item->LinkedText = OneParagraphRtf(finding.Text);
        for (size_t i = 0; i < finding.Pictures.size(); ++i) {
            auto image = std::make_unique<TJsonImage>();
            image->Name = QStringLiteral("Photo %1").arg(i + 1);
            image->Image = finding.Pictures[i];
            item->Images.push_back(std::move(image));
        }
        report.Summary.push_back(std::move(item));
    }
    return WriteSummaryReportFileBytes(report);
}

// Output of a poppler tool; empty when it could not run.
inline QString RunTool(const QString& Program, const QStringList& Arguments)
{
    QProcess process;
    process.start(Program, Arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

class PrintTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        RegisterRDSkiaPDFSaver();
        Window->FOpenDocument = [this](const QString& Path) {
            Opened << Path;
            return OpenSucceeds;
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
    void OpenPrintList(const QString& Name, const std::vector<TPrintSpec>& Findings,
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
        QStringList found;
        for (const TPrintedPara& para : Composed)
            if (para.Text.startsWith(Prefix))
                found << para.Text;
        return found;
    }

    std::vector<TPrintedPara> Composed;
    int ComposedCount = 0;
    std::vector<bool> Finished;
    QStringList Opened;
    bool OpenSucceeds = true;
};
