#pragma once

// The repair request list document. JsonSummaryReportReader.h reads it from its JSON file form,
// JsonSummaryReportWriter.h writes it.
//
// A list file is UTF-8 with a byte-order mark; its text is one compact JSON object whose keys
// stand in a fixed order and whose strings are escaped to 7-bit ASCII.

#include "app/PictureStore.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>
#include <vector>

// A member of the root, of a finding or of a picture that this program does not know (another
// tool's, or a newer version's), kept so that a save gives it back: its name, and its value as it stood, as
// compact JSON text in 7-bit ASCII. Such members are written after the known ones, in the order
// they were read.
struct TJsonExtraMember
{
    QString Name;
    QByteArray Value;
};

// One picture of a finding.
class TJsonImage
{
public:
    QString Name; // "Name": the picture's name in the printed report
    // "Image": the picture file's bytes. The file holds them in base64, decoded as the list is
    // read and encoded again as it is written: pictures are most of a list's size, and as bytes
    // they take three quarters of their text. A list file's long pictures are kept in a picture
    // store rather than in memory.
    TPictureBytes Image;
    // The "Image" text as read when it is not base64 (Image is then empty): kept to be written
    // back unchanged, one byte a character where it is ASCII; any other character as its UTF-16
    // code units, each in UTF-8 form.
    QByteArray ImageText;
    int ImageIndex = 0;  // index in the window's image list; never read from or written to a file
    bool Broken = false; // the window shows the broken picture for it; never in a file
    // The picture as the window shows it, when it was decoded while the list was read (the first
    // finding's, for the first panel); never in a file.
    QImage Shown;
    std::vector<TJsonExtraMember> ExtraMembers; // never one named "ImageIndex"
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
    std::vector<TJsonExtraMember> ExtraMembers;
};

// The root of a list: cover page, property address and the findings in file order.
class TJsonSummaryReport
{
public:
    QString CoverPage; // RTF; empty when the list has none
    QString PropertyAddress;
    std::vector<std::unique_ptr<TJsonSummaryReportListItem>> Summary;
    std::vector<TJsonExtraMember> ExtraMembers;
};
