#pragma once

// Reads a repair request list from its JSON file form.

#include "app/JsonSummaryReport.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <stdexcept>

// A list text that cannot be read. The message is meant for the user.
class EJsonReadError : public std::runtime_error
{
public:
    explicit EJsonReadError(const QString& Message);
    QString Message() const { return QString::fromUtf8(what()); }
};

// The message for malformed JSON or a root that is neither an object nor null.
inline constexpr char16_t KInvalidObjectMessage[] = u"The input value is not a valid Object";

// Reads a list from JSON text. Returns nullptr ("no document") for blank text or the literal
// null; throws EJsonReadError for malformed JSON, a root that is not an object, or a member
// whose value does not fit its field. Nothing partial is ever returned.
std::unique_ptr<TJsonSummaryReport> ReadSummaryReport(QStringView Text);

// The same for UTF-8 text (no byte-order mark expected). Invalid UTF-8 is an error.
std::unique_ptr<TJsonSummaryReport> ReadSummaryReportUtf8(QByteArrayView Utf8);

// Reads the bytes of a list file: skips one leading UTF-8 byte-order mark, then as above.
std::unique_ptr<TJsonSummaryReport> ReadSummaryReportFileBytes(QByteArrayView Bytes);

// A list file whose text outside its pictures is past the reader's limit.
class EJsonTooLarge : public std::runtime_error
{
public:
    EJsonTooLarge();
};

// Puts up to Max more bytes of a file at To; returns how many, 0 at its end.
using TListPieceRead = std::function<qsizetype(char* To, qsizetype Max)>;
inline constexpr qsizetype KListFilePiece = qsizetype(4) << 20;

// A picture file as the window shows it; for TJsonImage::Shown.
using TListPictureShow = std::function<QImage(const QByteArray& File)>;

// Reads a list file of at most Size bytes as above, Piece bytes at a time: the file's text is
// never held whole, only the pieces of the member being read, and each picture's bytes as it is
// decoded. Throws EJsonTooLarge once more than MaxText bytes of the text lie outside pictures.
// With Show, the first finding's long pictures are also made ready to show as they are decoded,
// so that its panel need not wait for them after the read.
std::unique_ptr<TJsonSummaryReport> ReadSummaryReportFilePieces(qint64 Size, const TListPieceRead& Read,
                                                                qint64 MaxText,
                                                                qsizetype Piece = KListFilePiece,
                                                                const TListPictureShow& Show = {});
