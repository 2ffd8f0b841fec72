#pragma once

// What the process holds in memory now, as the kernel counts it.

#include <QByteArray>
#include <QFile>
#include <QString>

// Bytes resident; -1 where the kernel does not say.
inline qint64 ResidentBytes()
{
    QFile Status(QStringLiteral("/proc/self/status"));
    if (!Status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& Line : Status.readAll().split('\n'))
        if (Line.startsWith("VmRSS:"))
            return Line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}
