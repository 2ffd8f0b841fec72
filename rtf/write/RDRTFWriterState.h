// The RTF writer's state for one execution of the core (a document's
// SaveRTFToStream, RDDataRTFWriting.cpp): the document header with its font,
// colour and style tables, and the body of paragraphs, character runs,
// bookmarks and hyperlinks. Items other than text write themselves (the
// <Class>RTFWriting.cpp files).
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <memory>

#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/model/RDStyle.h"
#include "platform/richdoc/model/RDStyleTemplates.h"
#include "rtf/write/RDRTFSavingData.h"

// Progress is worth reporting only for long documents.
constexpr int KProgressMinItems = 1000;

using THeaderFooterDocs = std::array<TCustomRDData*, 6>;

// Everything one execution of the core shares between its steps.
class TRDRTFWriterState
{
public:
    TRDRTFWriterState(QByteArray& AStream, TCustomRDData& AData, TRDRTFSavingData& ASavingData, int ALevel,
                      bool AHiddenParent, TAlphaColor AColor, TRDRTFDocType ADocType,
                      const THeaderFooterDocs& AHeaderFooter)
        : Stream(AStream), Data(AData), SavingData(ASavingData), RDStyle(AData.GetRDStyle()),
          RootProperties(AData.GetRootProperties()), RootEvents(AData.GetRootEvents()),
          Options(RootProperties->RTFOptions), Level(ALevel), HiddenParent(AHiddenParent), Color(AColor),
          DocType(ADocType), HeaderFooter(AHeaderFooter)
    {}

    void BuildTables();
    void SaveRTFHeader();
    void SaveSelectionListStart(int FirstItemNo);
    void SaveBody(int FirstItemNo, int LastItemNo, int FirstOffs, int LastOffs, bool SelectionOnly);
    void CloseHyperlink();

    QByteArray& Stream;
    bool SkipPar = true;

private:
    bool DuplicateAnsi() const { return Options.Contains(rdrtfDuplicateUnicode); }
    TCustomRDRTFTables* Tables() const { return SavingData.RTFTables.get(); }
    TRDAnsiString ExtraCode(TRDRTFSaveArea Area, const void* Obj, int Index1, bool InStyleSheet)
    {
        return RootEvents ? RootEvents->GetExtraRTFCode(Area, Obj, Index1, -1, InStyleSheet)
                          : TRDAnsiString();
    }

    void SaveNoteNumbering(bool DocLevel);
    void SaveFontTable();
    void SaveColorTable();
    void SaveSimpleStyleSheet();
    // RDRTFStyleSheetWriting.cpp.
    void MakeStyleSheetMap();
    void SaveStyleSheetFromTemplates();
    void SaveStyleTemplate(int N, int& S, int& DefaultFontNo);
    void SaveLinkedCharStyle(int N, int& S, int DefaultFontNo, const TFontInfo& TextStyle);
    int StyleSheetIndexOfParent(const TRDStyleTemplate& T, bool CharStyle) const;
    void SaveHeaderFooterGroup(TCustomRDData* Doc, const char* Name);
    void SavePageBackground();
    bool DocumentHasItemOfStyle(int StyleNo) const;

    int StyleSheetIndexOfTemplate(int TemplateId, bool CharStyle) const;
    void SaveParaStyleStart(int ParaNo, bool InStyleSheet, TCustomRDItemInfo* Marker,
                            const TCustomRDParaInfo* ParaStyle);
    void SaveTextStyleStart(int StyleNo, bool InStyleSheet, const TCustomRDFontInfo* TextStyle,
                            bool InheritedStyle);
    bool NeedsParaRestart(const TCustomRDItemInfo* Item) const;
    void SaveHyperlinkStart(const TCustomRDItemInfo* Item, int ItemNo);
    void SaveBookmark(const TRDCPInfo* Checkpoint);

    bool SaveLineStart(int ItemNo, int FirstItemNo);
    int ResolveTextStyle(const TCustomRDItemInfo* Item) const;
    TRDBiDiMode ParaBiDiMode(int ParaNo) const;
    void WriteAssociatedFont(const TCustomRDFontInfo& TextStyle, int FontNo);
    void WriteDirectionMark(int ParaNo, bool AfterStyleStart);
    void SaveCharacterRun(TCustomRDItemInfo* Item, int ItemNo, int StyleNo, QStringView Text);
    void SaveObject(TCustomRDItemInfo* Item, int ItemNo);
    void WriteBodyText(QStringView Text, int StyleNo);

    TCustomRDData& Data;
    TRDRTFSavingData& SavingData;
    TRDStyle* RDStyle;
    TRDDataRootProperties* RootProperties;
    TRDDataRootEvents* RootEvents;
    TRDRTFOptions Options;
    int Level;
    bool HiddenParent;
    TAlphaColor Color;
    TRDRTFDocType DocType;
    THeaderFooterDocs HeaderFooter;
    std::unique_ptr<TRDIntegerList> StyleTemplateToFont;

    bool GroupOpen = false;
    int CurTextStyle = -1;
    int LastTextStyle = -1;
    int LastCharTemplateId = -1;
    int LastCharSheetIndex = -1;
    int LastParaTemplateId = -1;
    int LastParaSheetIndex = -1;
    int LastParaStyle = -1;
    const TRDListLevel* CurListLevel = nullptr;
    // \pagebb stays in force for the following paragraphs until a \pard.
    bool ForceParaRestart = false;
    int DirPara = -1;
    // The hyperlink field the text stands in, and what its instruction was made of.
    struct TOpenLink
    {
        TRDAnsiString Instruction;
        QString Target;
        QString Bookmark;
        QString Extras;
    };
    TOpenLink Link;
};

// Percent-encodes the characters of a link target that are unsafe in a URL
// (blanks, controls, non-ASCII as UTF-8, and "%" and "+", which decoding would
// change); "data:" targets stay as they are.
QString RDEncodeURL(const QString& URL);
