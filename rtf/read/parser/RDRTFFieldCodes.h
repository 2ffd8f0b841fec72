// Field instructions: finding a field's argument, recognising the fields that
// enclose text as links, and taking a HYPERLINK instruction apart.
#pragma once

#include <QString>

#include "rtf/read/parser/RDRTFTypes.h"

// The first argument of a trimmed instruction (never the field type itself).
// StartIndex (1-based) and Len give its place in S, 0 when there is none; a
// quoted argument is returned without its quotes. Without IgnorePrefixes a
// switch met before any argument ends the search with nothing.
QString RDGetFieldCommandValueEx(const QString& S, int& StartIndex, int& Len, bool IgnorePrefixes);
QString RDGetFieldCommandValue(const QString& S);

// Trims blanks and control characters at both ends.
QString RDTrimFieldCode(const QString& Code);

// Codes (trimmed) of fields whose result is link text, and of merge fields.
bool RDIsHyperlinkField(const QString& Code);
bool RDIsMergeField(const QString& Code);

// A HYPERLINK instruction taken apart. Target keeps its percent escapes and
// has "#" and the location appended when the \l switch gives one.
struct TRDHyperlinkCode
{
    QString Target;
    QString Extras;             // the instruction without the keyword and the target
    QString Hint;               // the \o screen tip
    bool OtherSwitches = false; // switches other than \l and \o
};
// Code: trimmed, without a leading backslash, starting with "HYPERLINK".
TRDHyperlinkCode RDSplitHyperlinkCode(const QString& Code);

// Whether a field with this instruction becomes a link whose write-back
// (target and location only) says all the instruction said.
bool RDIsPlainHyperlinkCode(const QString& Code);

// Recognisers of the fields that become items of their own; each takes a
// trimmed instruction and returns false (changing nothing) when it does not
// match.
struct TRDSymbolField
{
    uint32_t CharCode = 0;
    bool IsUnicode = false;
    QString FontName;
    int32_t SizeDouble = -1; // half-points, -1 when not given
};
bool RDProcessSymbolField(const QString& Code, TRDSymbolField& Symbol);
struct TRDSeqField
{
    QString Name;
    bool Reset = false;
    int32_t StartFrom = 0;
    TRDRTFSeqType Format = rtf_seqDecimal;
};
bool RDProcessSeqField(const QString& Code, TRDSeqField& Seq);
bool RDProcessPageField(const QString& Code, bool& IsPage, TRDRTFPageNumberType& Format);
bool RDProcessDocPropertyField(const QString& Code);
