/*
 * PrintTo overloads that GoogleTest picks up to show QString and QStringList values as quoted text
 * in failure messages.
 */
#pragma once

// Readable failure messages for Qt strings.

#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& Text, std::ostream* Out)
{
    *Out << '"' << Text.toStdString() << '"';
}

// A list prints as { "a" "b" }.
inline void PrintTo(const QStringList& Texts, std::ostream* Out)
{
    *Out << '{';
    for (const QString& Text : Texts)
        *Out << ' ' << '"' << Text.toStdString() << '"';
    *Out << " }";
}
