#pragma once

// The repair request list document and its JSON file form.
//
// A list file is UTF-8 with a byte-order mark; its text is one compact JSON object whose keys
// stand in a fixed order and whose strings are escaped to 7-bit ASCII. The classes below hold
// the document; the free functions read and write it.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <memory>
#include <stdexcept>
#include <vector>

// One picture of a finding.
class TJsonImage
{
public:
    QString Name;       // "Name": the picture's name in the printed report
    QString Image;      // "Image": the picture file's bytes in base64, kept exactly as read
    int ImageIndex = 0; // index in the window's image list; never read from or written to a file
};

// One finding of the list with the buyer's request.
class TJsonSummaryReportListItem
{
public:
    QString Qualifiers;
    QString Chapter;
    QString Topic;
    QString LinkedText; // the finding's text as RTF
    std::vector<std::unique_ptr<TJsonImage>> Images;
    bool Include = false;
    bool Repair = true;
    bool Replace = false;
    bool Fund = false;
    bool Credit = false;
    int FundAmt = 0;
    int CreditAmt = 0;
    QString Comment;
};

// The root of a list: cover page, property address and the findings in file order.
class TJsonSummaryReport
{
public:
    QString CoverPage; // RTF; empty when the list has none
    QString PropertyAddress;
    std::vector<std::unique_ptr<TJsonSummaryReportListItem>> Summary;
};

// A list text that cannot be read. The message is meant for the user.
class EJsonReadError : public std::runtime_error
{
public:
    explicit EJsonReadError(const QString& message);
    QString Message() const { return QString::fromUtf8(what()); }
};

// The message for malformed JSON or a root that is neither an object nor null.
inline constexpr char16_t KInvalidObjectMessage[] = u"The input value is not a valid Object";

// Reads a list from JSON text. Returns nullptr ("no document") for blank text or the literal
// null; throws EJsonReadError for malformed JSON, a root that is not an object, or a member
// whose value does not fit its field. Nothing partial is ever returned.
std::unique_ptr<TJsonSummaryReport> ReadSummaryReport(QStringView text);

// The same for UTF-8 text (no byte-order mark expected). Invalid UTF-8 is an error.
std::unique_ptr<TJsonSummaryReport> ReadSummaryReportUtf8(QByteArrayView utf8);

// Reads the bytes of a list file: skips one leading UTF-8 byte-order mark, then as above.
std::unique_ptr<TJsonSummaryReport> ReadSummaryReportFileBytes(QByteArrayView bytes);

// Writes a list as compact JSON text (7-bit ASCII, no byte-order mark).
QString WriteSummaryReport(const TJsonSummaryReport& report);

// The same text as 7-bit ASCII bytes, without and with the byte-order mark of a list file.
QByteArray WriteSummaryReportUtf8(const TJsonSummaryReport& report);
QByteArray WriteSummaryReportFileBytes(const TJsonSummaryReport& report);
