// Looks into written PDF files with poppler's command-line tools, the way a
// reader other than ours sees them.
#pragma once

#include <QDir>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace PdfTools {

inline bool Present()
{
    for (const char* Tool : {"pdfinfo", "pdftotext", "pdftoppm", "pdffonts", "pdfimages"})
        if (QStandardPaths::findExecutable(QLatin1String(Tool)).isEmpty())
            return false;
    return true;
}

// Standard output of a tool; empty when it did not run or failed.
inline QString Run(const QString& Program, const QStringList& Args)
{
    QProcess P;
    P.start(Program, Args);
    if (!P.waitForFinished(60000) || P.exitStatus() != QProcess::NormalExit || P.exitCode() != 0)
        return {};
    return QString::fromUtf8(P.readAllStandardOutput());
}

// pdfinfo's "Key: value" lines (dates undecoded, page sizes for every page).
inline QMap<QString, QString> Info(const QString& File, const QStringList& Extra = {})
{
    QMap<QString, QString> Result;
    const QString Out = Run(QStringLiteral("pdfinfo"),
                            QStringList{QStringLiteral("-rawdates"), QStringLiteral("-f"),
                                        QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("9999")} +
                                Extra + QStringList{File});
    for (const QString& Line : Out.split(QLatin1Char('\n'))) {
        const qsizetype Colon = Line.indexOf(QLatin1Char(':'));
        if (Colon > 0)
            Result.insert(Line.left(Colon).simplified(), Line.mid(Colon + 1).trimmed());
    }
    return Result;
}

inline int PageCount(const QString& File)
{
    return Info(File).value(QStringLiteral("Pages"), QStringLiteral("-1")).toInt();
}

// "595 x 842 pts (A4)" for page N (from 1).
inline QString PageSize(const QString& File, int N)
{
    return Info(File).value(QStringLiteral("Page %1 size").arg(N));
}

inline QString Metadata(const QString& File)
{
    return Run(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), File});
}

// The text of the pages, one form feed after each page.
inline QString Text(const QString& File)
{
    return Run(QStringLiteral("pdftotext"),
               {QStringLiteral("-enc"), QStringLiteral("UTF-8"), File, QStringLiteral("-")});
}

// Names of the fonts the pages use; a page drawn as a bitmap has none.
inline QStringList Fonts(const QString& File)
{
    QStringList Names;
    const QStringList Lines = Run(QStringLiteral("pdffonts"), {File}).split(QLatin1Char('\n'));
    for (qsizetype I = 2; I < Lines.size(); ++I)
        if (!Lines[I].trimmed().isEmpty())
            Names << Lines[I].section(QLatin1Char(' '), 0, 0);
    return Names;
}

// The encoding of each picture in the file ("jpeg", or "image" when lossless).
inline QStringList ImageEncodings(const QString& File)
{
    QStringList Encodings;
    const QStringList Lines =
        Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), File}).split(QLatin1Char('\n'));
    for (qsizetype I = 2; I < Lines.size(); ++I) {
        const QStringList Columns = Lines[I].simplified().split(QLatin1Char(' '));
        if (Columns.size() > 8)
            Encodings << Columns[8];
    }
    return Encodings;
}

// Page N rendered at Dpi, as a reader would show it.
inline QImage Render(const QString& File, int N, int Dpi)
{
    QTemporaryDir Dir;
    const QString Prefix = Dir.filePath(QStringLiteral("page"));
    Run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(Dpi),
                                     QStringLiteral("-f"), QString::number(N), QStringLiteral("-l"),
                                     QString::number(N), QStringLiteral("-singlefile"), File, Prefix});
    return QImage(Prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

} // namespace PdfTools

// A test that writes PDF files into a folder of its own and looks into them with the tools;
// skipped where the tools are not installed.
class TPdfFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!PdfTools::Present())
            GTEST_SKIP() << "poppler-utils are not installed";
        ASSERT_TRUE(FDir.isValid());
    }
    QString Path(const QString& Name) const { return FDir.filePath(Name); }

    QTemporaryDir FDir;
};
