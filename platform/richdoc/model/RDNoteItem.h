// The items that own a document of their own inside the text: footnotes,
// endnotes, sidenotes and text boxes (sequences, RDFieldItems.h), and the note
// reference that stands for a note's number inside the note's text.
// Written to RTF by rtf/write/RDNoteItemRTFWriting.cpp.
#pragma once

#include "platform/richdoc/model/RDBoxProperties.h"
#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/model/RDFieldItems.h"

#include <QString>
#include <memory>

// An item with a document of its own: the note text or the box text.
class TCustomRDNoteItemInfo : public TRDSeqItemInfo
{
public:
    explicit TCustomRDNoteItemInfo(TCustomRDData* RDData = nullptr);
    ~TCustomRDNoteItemInfo() override;
    // Never null; its parent is the document that holds the item.
    std::unique_ptr<TRDNoteData> Document;

    // A mark of its own (one character or more) replaces the number.
    bool HasCustomMark() const { return !FormatString.isEmpty(); }
    bool GetBoolValue(TRDItemBoolProperty Prop) const override;
    // Copies the note's document too, item by item.
    void Assign(const TCustomRDItemInfo& Source) override;
    void Inserting(TCustomRDData* RDData, QString& Text, bool Safe) override;
    void Inserted(TCustomRDData* RDData, int ItemNo) override;
    void ConvertToDifferentUnits(const TRDStyle& RDStyle, TRDUnits FromUnits, TRDUnits ToUnits,
                                 bool Recursive) override;
    // After the reader filled the document: joins its runs and makes sure it
    // holds a paragraph.
    virtual void AfterReadNote(TCustomRDData* RDData, int ItemNo);
    TRDRTFDocType GetSubDocRTFDocType() const override { return rdrtfdtNote; }
    void FillRTFTables(TCustomRDRTFTables* RTFTables, TRDIntegerList* ListOverrideCountList,
                       TCustomRDData* ARDData) override;
};

class TRDFootOrEndnoteItemInfo : public TCustomRDNoteItemInfo
{
public:
    using TCustomRDNoteItemInfo::TCustomRDNoteItemInfo;
    ~TRDFootOrEndnoteItemInfo() override;
    // Written right after "{\footnote".
    virtual const char* NoteKindText() const { return " "; }
    void SaveRTF(QByteArray& Stream, TCustomRDData* ARDData, int ItemNo, int ALevel,
                 TRDRTFSavingData& SavingData, TRDRTFDocType DocType, bool HiddenParent) override;
};

// A footnote (-203).
class TRDFootnoteItemInfo : public TRDFootOrEndnoteItemInfo
{
public:
    explicit TRDFootnoteItemInfo(TCustomRDData* RDData = nullptr);
    ~TRDFootnoteItemInfo() override;
    static std::unique_ptr<TRDFootnoteItemInfo> CreateEx(TCustomRDData* RDData, int TextStyleNo,
                                                         int StartFrom, bool Reset);
    const char* NoteKindText() const override { return "{}"; }
};

// An endnote (-204).
class TRDEndnoteItemInfo : public TRDFootOrEndnoteItemInfo
{
public:
    static inline const QString KSeqName = QStringLiteral("@endnote@");
    explicit TRDEndnoteItemInfo(TCustomRDData* RDData = nullptr);
    ~TRDEndnoteItemInfo() override;
    static std::unique_ptr<TRDEndnoteItemInfo> CreateEx(TCustomRDData* RDData, int TextStyleNo, int StartFrom,
                                                        bool Reset);
    const char* NoteKindText() const override { return "\\ftnalt "; }
};

// Inside a note's text: the number of the note that holds it (-205).
class TRDNoteReferenceItemInfo : public TRDLabelItemInfo
{
public:
    explicit TRDNoteReferenceItemInfo(TCustomRDData* RDData = nullptr);
    ~TRDNoteReferenceItemInfo() override;
    static std::unique_ptr<TRDNoteReferenceItemInfo> CreateEx(TCustomRDData* RDData, int TextStyleNo);
    void SaveRTF(QByteArray& Stream, TCustomRDData* ARDData, int ItemNo, int ALevel,
                 TRDRTFSavingData& SavingData, TRDRTFDocType DocType, bool HiddenParent) override;
};

// A numbered note shown in a box beside the text (-206).
class TRDSidenoteItemInfo : public TCustomRDNoteItemInfo
{
public:
    explicit TRDSidenoteItemInfo(TCustomRDData* RDData = nullptr);
    ~TRDSidenoteItemInfo() override;
    TRDBoxProperties BoxProperties;
    TRDBoxPosition BoxPosition;
    void Assign(const TCustomRDItemInfo& Source) override;
    void ConvertToDifferentUnits(const TRDStyle& RDStyle, TRDUnits FromUnits, TRDUnits ToUnits,
                                 bool Recursive) override;
    TRDRTFDocType GetSubDocRTFDocType() const override { return rdrtfdtSidenote; }
    void SaveRTF(QByteArray& Stream, TCustomRDData* ARDData, int ItemNo, int ALevel,
                 TRDRTFSavingData& SavingData, TRDRTFDocType DocType, bool HiddenParent) override;
};

// A box of text without a number (-207).
class TRDTextBoxItemInfo : public TRDSidenoteItemInfo
{
public:
    explicit TRDTextBoxItemInfo(TCustomRDData* RDData = nullptr);
    ~TRDTextBoxItemInfo() override;
    static std::unique_ptr<TRDTextBoxItemInfo> CreateEx(TCustomRDData* RDData, int TextStyleNo, int StartFrom,
                                                        bool Reset);
    TRDRTFDocType GetSubDocRTFDocType() const override { return rdrtfdtTextBox; }
};

// The note whose document holds Data (walking up through cells and nested
// documents); nullptr when Data lies in no note.
TCustomRDNoteItemInfo* RDFindNoteOfDocument(const TCustomRDData* Data);

// The numbering types of Data's footnotes and endnotes: the document's own when it was read with
// them, else the style collection's.
TRDDataRootProperties::TNoteNumbering RDNoteNumbering(const TCustomRDData& Data);

// Visits every item of Data from item First on in reading order, those of its cells and of its
// text boxes included (a footnote may stand in a box); stops when Visit returns false.
bool RDForEachItemWithBoxes(const TCustomRDData& Data, const std::function<bool(TCustomRDItemInfo&)>& Visit,
                            int First = 0);

// Numbers the footnotes, endnotes and sidenotes of a document (cells and
// text boxes included) in order, each kind in its numbering type (RDNoteNumbering; sidenotes:
// the collection's); a note with a custom mark shows that mark and does not count. The note references
// in each note's text take the note's number. Linear in the items.
void RDCalcNoteNumbers(TCustomRDData& RDData);

// Numbers the notes of Data's items from First on as a text of their own numbered by Numbering,
// and makes those numbers the notes' own marks, which a numbering of the whole leaves as they are:
// a document put together from many texts shows each text's notes as that text numbers them.
void RDFixNoteNumbersFrom(TCustomRDData& Data, int First,
                          const TRDDataRootProperties::TNoteNumbering& Numbering);

// Whether a document holds a note or box (cells included).
bool RDDocumentHasNotes(const TCustomRDData& RDData);
