#pragma once

// Buffers for the list file's tens of megabytes.

#include <QByteArray>
#include <QString>

// Asks for the whole large pages within Size bytes at Data, when they are many: a fresh page
// costs a fault, and a large page takes one fault every two megabytes instead of every four
// kilobytes. Only a hint: nothing changes where the system does not take it.
void AdviseLargePages(void* Data, qsizetype Size);

// An uninitialised buffer of Size bytes that is written once from start to end, in large pages
// where the system allows.
QByteArray NewLargeBuffer(qsizetype Size);
// The same for a text of Size units.
QString NewLargeString(qsizetype Size);
