#include "app/ListFile.h"

#include "app/JsonSummaryReportReader.h"
#include "app/JsonSummaryReportWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
constexpr qint64 KMaxListFileBytes = qint64(1) << 30;
}

EListFileError::EListFileError(TKind Kind, const QString& Message)
    : std::runtime_error(Message.toStdString()), FKind(Kind)
{}

std::unique_ptr<TJsonSummaryReport> ReadListFile(const QString& Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        throw EListFileError(EListFileError::TKind::Io,
                             QStringLiteral("Cannot open file \"%1\". %2").arg(Path, file.errorString()));
    // A list of hundreds of findings with their pictures is tens of megabytes; far more is no list.
    if (file.size() > KMaxListFileBytes)
        throw EListFileError(
            EListFileError::TKind::Content,
            QStringLiteral("The file \"%1\" is too large to be a repair request list.").arg(Path));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EListFileError(EListFileError::TKind::Io,
                             QStringLiteral("Cannot read file \"%1\". %2").arg(Path, file.errorString()));
    std::unique_ptr<TJsonSummaryReport> report;
    try {
        report = ReadSummaryReportFileBytes(bytes);
    } catch (const EJsonReadError& error) {
        throw EListFileError(EListFileError::TKind::Content, error.Message());
    }
    if (!report)
        throw EListFileError(EListFileError::TKind::Content,
                             QStringLiteral("The file \"%1\" holds no repair request list.").arg(Path));
    return report;
}

void WriteListFile(const TJsonSummaryReport& Report, const QString& Path)
{
    const QFileInfo info(Path);
    // Replacing the file by renaming would go around a read-only file; refuse as writing would.
    if (info.exists() && (!info.isFile() || !info.isWritable()))
        throw EListFileError(EListFileError::TKind::Io,
                             QStringLiteral("Cannot create file \"%1\". Access is denied.").arg(Path));
    QSaveFile file(Path);
    if (!file.open(QIODevice::WriteOnly))
        throw EListFileError(EListFileError::TKind::Create,
                             QStringLiteral("Cannot create file \"%1\". %2").arg(Path, file.errorString()));
    const QByteArray bytes = WriteSummaryReportFileBytes(Report);
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw EListFileError(EListFileError::TKind::Io,
                             QStringLiteral("Cannot write file \"%1\". %2").arg(Path, file.errorString()));
}

QString FileNamePart(const QString& Path)
{
    const qsizetype slash = Path.lastIndexOf(u'/');
    return slash < 0 ? Path : Path.mid(slash + 1);
}

QString ListNameFromPath(const QString& Path)
{
    QString name = FileNamePart(Path);
    name.remove(QStringLiteral("RepairRequest - "), Qt::CaseSensitive);
    name.remove(QStringLiteral(".tzmo"), Qt::CaseSensitive);
    return name;
}

QString ListTitleFromPath(const QString& Path)
{
    return QStringLiteral("Repair Request List: %1").arg(ListNameFromPath(Path));
}
