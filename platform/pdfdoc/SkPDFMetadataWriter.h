// The document information of a PDF written by the facility: the information
// dictionary and the XMP packet built from the caller's metadata, and the
// incremental update that puts the dictionary in place of the writer's own
// once the document is finished.
#pragma once

#include "platform/pdfdoc/SkDocument.h"

#include <QByteArray>
#include <QDateTime>

class TSkPDFMetadataWriter
{
public:
    // A date-time in days since 30 December 1899 (local time; the fraction is
    // the time of day, also for days before that date). Invalid for zero, for a
    // value that is not a number and for years outside 1 to 9999.
    static QDateTime DateTimeFromDays(double Days);
    // "D:YYYYMMDDHHmmSS" with the local offset ("Z", or "+HH'mm'"); empty when invalid.
    static QByteArray PdfDate(double Days);
    // "YYYY-MM-DDTHH:mm:SS" with the local offset; empty when invalid.
    static QByteArray XmpDate(double Days);
    // The information dictionary, "<< ... >>"; empty fields and zero dates left out.
    static QByteArray InfoDictionary(const TSkPDFMetadata& Metadata);
    // The XMP packet that says the same as the dictionary, with the PDF/A
    // identification when asked.
    static QByteArray XmpPacket(const TSkPDFMetadata& Metadata);
    // Bytes to append to a finished PDF of Length bytes ending in Tail (its
    // trailer and startxref at least) so that its document information is
    // InfoDictionary(Metadata). Raises ESkDocumentError when Tail has no trailer.
    static QByteArray InfoUpdate(const QByteArray& Tail, qint64 Length, const TSkPDFMetadata& Metadata);
    // The producer written when the metadata names none.
    static QString DefaultProducer();
};
