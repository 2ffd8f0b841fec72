#pragma once
// The opt-in checks against an independent reader: LibreOffice's conversion of an RTF file.

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <gtest/gtest.h>

// The checks run when BRIVONE_LIBREOFFICE_TEST is set (scripts/test sets it); asked for
// without LibreOffice installed, they fail rather than pass unseen.
#define REQUIRE_LIBREOFFICE()                                                                                \
    do {                                                                                                     \
        if (!qEnvironmentVariableIsSet("BRIVONE_LIBREOFFICE_TEST"))                                          \
            GTEST_SKIP() << "set BRIVONE_LIBREOFFICE_TEST to run";                                           \
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())                    \
            << "BRIVONE_LIBREOFFICE_TEST is set but soffice is not installed";                               \
    } while (false)

// LibreOffice's export of RtfFile in Filter ("txt:...", "html") into OutDir, read back as text
// without its byte-order mark; a null string when LibreOffice is missing or fails.
inline QString LibreOfficeConvert(const QString& RtfFile, const QString& OutDir, const QString& Filter,
                                  const QString& Extension)
{
    const QString Soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (Soffice.isEmpty())
        return QString();
    QProcess P;
    P.setProgram(Soffice);
    P.setArguments({QStringLiteral("--headless"),
                    QStringLiteral("-env:UserInstallation=file://") + OutDir + QStringLiteral("/profile"),
                    QStringLiteral("--convert-to"), Filter, QStringLiteral("--outdir"), OutDir, RtfFile});
    P.start();
    if (!P.waitForFinished(120000) || P.exitCode() != 0)
        return QString();
    QFile Out(OutDir + QLatin1Char('/') + QFileInfo(RtfFile).completeBaseName() + QLatin1Char('.') +
              Extension);
    if (!Out.open(QIODevice::ReadOnly))
        return QString();
    QString Text = QString::fromUtf8(Out.readAll());
    if (Text.startsWith(QChar(0xFEFF)))
        Text.remove(0, 1);
    return Text;
}
