#pragma once

// Buffers for the list file's tens of megabytes.

#include <QByteArray>

// An uninitialised buffer of Size bytes that is written once from start to end. Where the system
// allows, it comes in large pages: a fresh page costs a fault, and a large page takes one fault
// every two megabytes instead of every four kilobytes.
QByteArray NewLargeBuffer(qsizetype Size);
