// The builder's notes and text boxes: a note's mark becomes a note item whose own document
// receives everything read until the note ends; a text box likewise. The interrupted document's
// state waits on a stack meanwhile. It works on the state of the read its owner runs.
#pragma once

#include "rtf/read/parser/RDRTFTextBox.h"
#include "rtf/read/parser/RDRTFTypes.h"

#include <QString>
#include <memory>
#include <vector>

class TCustomRDData;
class TCustomRDMSWordReader;
class TCustomRDNoteItemInfo;
class TRDRTFReader;
class TRDRTFReaderProperties;
class TRDRTFTableBuilder;
class TRDStyleTemplate;

class TRDRTFNoteBuilder
{
public:
    explicit TRDRTFNoteBuilder(TRDRTFReaderProperties& Owner) : P(Owner) {}

    void AttachNoteHandlers(TRDRTFReader& AReader);
    // Closes the notes a read left open.
    void PopAllSubDocContexts();
    void DoneReading() { SubDataList.clear(); }

private:
    void DoNote(TCustomRDMSWordReader* Sender, TRDRTFNoteEventType What, TRDRTFPosition Position);
    void DoNoteText(TCustomRDMSWordReader* Sender, const QString& Text);
    void DoTextBox(TCustomRDMSWordReader* Sender, TRDTextBoxEventType What, TRDRTFPosition Position,
                   const TRDRTFTextBox& TextBoxProperties);
    void StartNote(TRDRTFPosition Position);
    void MakeEndnote();
    void EndSubDoc();
    void EndNoteTextAfterTable();
    void PlaceNote(TCustomRDData& Doc, int ItemNo, std::unique_ptr<TCustomRDNoteItemInfo> Note);
    void PushSubDocContext(int NoteItemNo);
    void PopSubDocContext();
    bool TakeLastCharAsNoteMark(QString& Mark);

    // What a note or text box saves of the document it interrupts.
    struct TSubDocContext
    {
        TCustomRDData* RDData = nullptr;
        TRDStyleTemplate* RTFParaStyleTemplate = nullptr;
        TRDStyleTemplate* ParaStyleTemplate = nullptr;
        int CurrentRow = -1;
        int CurrentCol = -1;
        int LastMarkerIndex = -1;
        // Where the note stands in RDData.
        int NoteItemNo = -1;
        // The tables open in RDData: a note's own tables are built apart from them.
        std::shared_ptr<TRDRTFTableBuilder> TableBuilder;
    };

    TRDRTFReaderProperties& P;
    std::vector<TSubDocContext> SubDataList;
};
