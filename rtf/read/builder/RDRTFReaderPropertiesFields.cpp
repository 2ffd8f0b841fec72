// The builder's fields: text in the result of a HYPERLINK, REF or PAGEREF
// field becomes link text with its target, a bookmark start becomes the
// checkpoint of the next item, and SEQ, PAGE and NUMPAGES fields become items.
#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/model/RDFieldItems.h"
#include "platform/richdoc/model/RDItem.h"
#include "platform/richdoc/model/RDUtils.h"
#include "rtf/read/parser/RDRTFFieldCodes.h"
#include "rtf/read/parser/RDRTFReader.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"

#include <utility>

bool TRDRTFReaderProperties::IsCurHypertext() const
{
    return Reader && Reader->IsCurHypertext();
}

void TRDRTFReaderProperties::AttachFieldHandlers(TRDRTFReader& AReader)
{
    if (FIgnoreBookmarks)
        AReader.OnBookmarkStart = nullptr;
    else
        AReader.OnBookmarkStart = [this](TCustomRDMSWordReader* S, const QString& Name) {
            DoBookmarkStart(S, Name);
        };
    AReader.KeepHyperlinks = true;
    AReader.OnNewSeq = nullptr;
    AReader.OnNewPageNumber = nullptr;
    AReader.OnNewPageCount = nullptr;
    if (!FIgnoreSequences)
        AReader.OnNewSeq = [this](TCustomRDMSWordReader* S, TRDRTFPosition Position, const QString& Name,
                                  TRDRTFSeqType Type, bool Reset,
                                  int32_t StartFrom) { DoNewSeq(S, Position, Name, Type, Reset, StartFrom); };
    AReader.OnField = nullptr;
    if (RDData && RDData->GetRootEvents() && RDData->GetRootEvents()->IsOnReadFieldAssigned())
        AReader.OnField = [this](TCustomRDMSWordReader* S, const QString& Code, const QString& Result,
                                 TRDRTFPosition& Position, bool FirstTime, TRDRTFFieldResultMode& Mode) {
            DoField(S, Code, Result, Position, FirstTime, Mode);
        };
    if (!FIgnoreFields) {
        AReader.OnNewPageNumber = [this](TCustomRDMSWordReader* S, TRDRTFPosition Position,
                                         TRDRTFPageNumberType Type) { DoNewPageNumber(S, Position, Type); };
        AReader.OnNewPageCount = [this](TCustomRDMSWordReader* S, TRDRTFPosition Position,
                                        TRDRTFPageNumberType Type) { DoNewPageCount(S, Position, Type); };
    }
}

// What sequences and page fields share: the position, the hidden-text check
// and the styles; false when the field is not placed.
bool TRDRTFReaderProperties::StartFieldItem(TRDRTFPosition& Position, int& ParaNo, int& StyleNo)
{
    if (Position == rtf_ts_NewPara)
        LastMarkerIndex = -1;
    if (CurrentTextIsHidden())
        return false;
    if (FLineBreaksAsParagraphs && Position == rtf_ts_NewLine)
        Position = rtf_ts_NewPara;
    ParaNo = GetItemParaNo(Position);
    QString SymbolFontName;
    StyleNo = GetCurrentTextStyleNo(false, ParaNo, SymbolFontName);
    return true;
}

void TRDRTFReaderProperties::AddFieldItem(std::unique_ptr<TCustomRDItemInfo> Item, int ParaNo,
                                          TRDRTFPosition Position)
{
    Item->ParaNo = ParaNo;
    Item->BeforeLoading(FDocFormat);
    QString Name;
    int StyleNo = Item->StyleNo;
    ApplyHyperlink(*Item, StyleNo, Name);
    InsertItem(Name, std::move(Item), Position);
}

void TRDRTFReaderProperties::DoNewSeq(TCustomRDMSWordReader*, TRDRTFPosition Position, const QString& SeqName,
                                      TRDRTFSeqType NumberingType, bool Reset, int32_t StartFrom)
{
    int ParaNo = 0, StyleNo = 0;
    if (!StartFieldItem(Position, ParaNo, StyleNo))
        return;
    // The sequences that number notes are the notes' own: a read one is kept apart.
    QString Name = SeqName;
    if (QString::localeAwareCompare(Name, QLatin1String("@footnote@")) == 0 ||
        QString::localeAwareCompare(Name, QLatin1String("@endnote@")) == 0)
        Name.prepend(u'_');
    AddFieldItem(TRDSeqItemInfo::CreateEx(CurrentRDData, Name, static_cast<TRDSeqType>(NumberingType),
                                          StyleNo, StartFrom, Reset),
                 ParaNo, Position);
}

void TRDRTFReaderProperties::DoNewPageNumber(TCustomRDMSWordReader*, TRDRTFPosition Position,
                                             TRDRTFPageNumberType NumberingType)
{
    int ParaNo = 0, StyleNo = 0;
    if (StartFieldItem(Position, ParaNo, StyleNo))
        AddFieldItem(TRDPageNumberItemInfo::CreateEx(CurrentRDData,
                                                     static_cast<TRDPageNumberType>(NumberingType), StyleNo),
                     ParaNo, Position);
}

void TRDRTFReaderProperties::DoNewPageCount(TCustomRDMSWordReader*, TRDRTFPosition Position,
                                            TRDRTFPageNumberType NumberingType)
{
    int ParaNo = 0, StyleNo = 0;
    if (StartFieldItem(Position, ParaNo, StyleNo))
        AddFieldItem(TRDPageCountItemInfo::CreateEx(CurrentRDData,
                                                    static_cast<TRDPageNumberType>(NumberingType), StyleNo),
                     ParaNo, Position);
}

void TRDRTFReaderProperties::SplitFirstLine(QString& Text, QString& Line, bool& HasBreak)
{
    const qsizetype P = Text.indexOf(u'\r');
    HasBreak = P >= 0;
    if (!HasBreak) {
        Line = std::exchange(Text, QString());
        return;
    }
    Line = Text.left(P);
    Text.remove(0, std::min(P + 2, Text.size()));
}

void TRDRTFReaderProperties::NoteDroppedField()
{
    if (Reader)
        Reader->NoteDroppedContent(rdrtfdcField);
}

// The host's hook decides what a field the reader does not know becomes: its
// result as text (the default), an item, or a text of its own.
void TRDRTFReaderProperties::DoField(TCustomRDMSWordReader*, const QString& FieldCode,
                                     const QString& FieldResult, TRDRTFPosition& Position, bool FirstTime,
                                     TRDRTFFieldResultMode& ResultMode)
{
    TRDFieldContext Context;
    Context.FirstTime = FirstTime;
    Context.ParaNo = GetItemParaNo(Position);
    Context.FieldResultText = FieldResult;
    TRDFieldResultData Result;
    bool DoDefault = true;
    RDData->GetRootEvents()->ReadField(CurrentRDData, RDTrimFieldCode(FieldCode), Context, FDocFormat, Result,
                                       DoDefault);
    if (DoDefault) {
        ResultMode = rtf_frm_Insert;
        // A result collected for the hook is not read again: it is placed here
        // as text. Either way the field itself is not kept.
        if (!FirstTime) {
            InsertFieldText(FieldResult, -1, QString(), Context.ParaNo, Position);
            NoteDroppedField();
        }
        return;
    }
    if (FirstTime && Result.FieldResultAction == rdrtffraCollectText) {
        ResultMode = rtf_frm_CollectText;
        return;
    }
    ResultMode = rtf_frm_Skip;
    if (FLineBreaksAsParagraphs && Position == rtf_ts_NewLine)
        Position = rtf_ts_NewPara;
    if (Result.Item) {
        std::unique_ptr<TCustomRDItemInfo> Item = std::move(Result.Item);
        Item->ParaNo = Context.ParaNo;
        if (Item->AssociatedTextStyleNo() == TRDLabelItemInfo::KParaDefaultStyle) {
            QString SymbolFontName;
            Item->SetAssociatedTextStyleNo(GetCurrentTextStyleNo(false, Context.ParaNo, SymbolFontName));
        }
        InsertItem(Result.Text, std::move(Item), Position);
        Position = rtf_ts_ContinuePara;
        return;
    }
    InsertFieldText(Result.Text, Result.StyleNo, Result.Tag, Context.ParaNo, Position);
}

// Text in lines: each line break starts a new paragraph. A style that the
// document does not have is the current one.
void TRDRTFReaderProperties::InsertFieldText(QString Text, int StyleNo, const QString& Tag, int ParaNo,
                                             TRDRTFPosition& Position)
{
    if (Text.isEmpty())
        return;
    QString SymbolFontName;
    if (StyleNo < 0 || StyleNo >= FRDStyle->TextStyles.Count())
        StyleNo = GetCurrentTextStyleNo(false, ParaNo, SymbolFontName);
    Text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    Text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    while (!Text.isEmpty()) {
        QString Line;
        bool HasBreak = false;
        SplitFirstLine(Text, Line, HasBreak);
        QString ItemText;
        std::unique_ptr<TCustomRDItemInfo> Item =
            CreateTextItem(TRDAnsiString(), Line, StyleNo, ParaNo, true, ItemText, SymbolFontName);
        if (!Tag.isEmpty())
            Item->Tag = Tag;
        // An empty line is an empty paragraph; none is placed inside one.
        if (!ItemText.isEmpty() || Position == rtf_ts_NewPara)
            InsertItem(ItemText, std::move(Item), Position);
        if (HasBreak)
            Position = rtf_ts_NewPara;
        else if (!Line.isEmpty())
            Position = rtf_ts_ContinuePara;
    }
}

// A second bookmark start before any item replaces the pending name.
void TRDRTFReaderProperties::DoBookmarkStart(TCustomRDMSWordReader*, const QString& BookmarkName)
{
    FBookmarkName = BookmarkName;
}

bool TRDRTFReaderProperties::GetHyperlinkInfo(QString& Target, QString& Hint, QString& Extras) const
{
    Target.clear();
    Hint.clear();
    Extras.clear();
    QString Code;
    if (!Reader || !Reader->GetCurHypertextFieldCode(Code))
        return false;
    Code = RDTrimFieldCode(Code);
    if (Code.startsWith(u'\\'))
        Code.remove(0, 1);
    if (Code.isEmpty())
        return false;
    const QString Upper = Code.toUpper();
    if (Upper.startsWith(QLatin1String("HYPERLINK")))
        return ParseHyperlinkField(Code, Target, Extras, Hint);
    if (Upper.startsWith(QLatin1String("REF")) || Upper.startsWith(QLatin1String("PAGEREF")))
        return ParseRefField(Code, Target, Extras, Hint);
    return false;
}

bool TRDRTFReaderProperties::ParseHyperlinkField(const QString& Code, QString& Target, QString& Extras,
                                                 QString& Hint) const
{
    const TRDHyperlinkCode Parts = RDSplitHyperlinkCode(Code);
    Target = Parts.Target;
    Extras = Parts.Extras;
    Hint = Parts.Hint;
    // Only %XX escapes are decoded: a "+" in a link as written (a path like
    // "C++.html") is a plus, and the writer escapes the plus it means.
    if (!CurrentRDData->GetRootProperties()->Options.Contains(rdoPercentEncodedURL))
        Target = RDDecodeURL(Target.replace(u'+', QLatin1String("%2B")));
    if (FBasePathLinks)
        Target = RDExpandRelativePath(Target, BasePath);
    return true;
}

bool TRDRTFReaderProperties::ParseRefField(const QString& Code, QString& Target, QString& Extras,
                                           QString& Hint) const
{
    Target = u'#' + RDGetFieldCommandValue(Code);
    Extras.clear();
    Hint.clear();
    return true;
}

// The host's hook may change the style and the tag. The tag starts as the
// target, the counterpart of the writer's default, which writes the tag back
// as the link's target.
void TRDRTFReaderProperties::ApplyHyperlink(TCustomRDItemInfo& Item, int& StyleNo, QString& Text)
{
    QString Target, Hint, Extras;
    if (!GetHyperlinkInfo(Target, Hint, Extras))
        return;
    int N = StyleNo;
    QString ItemTag = Target;
    CurrentRDData->GetRootEvents()->ReadHyperlink(CurrentRDData, Target, Extras, FDocFormat, N, ItemTag,
                                                  Text);
    if (N >= 0)
        StyleNo = N;
    Item.Tag = ItemTag;
    Item.Hint = Hint;
}

bool TRDRTFReaderProperties::GetMergeFieldName(QString& FieldName) const
{
    FieldName.clear();
    QString Code;
    if (!Reader || !Reader->GetCurMergeFieldCode(Code))
        return false;
    Code = RDTrimFieldCode(Code);
    if (!Code.isEmpty())
        FieldName = RDGetFieldCommandValue(Code);
    return !FieldName.isEmpty();
}

// The host may style the result of a merge field; the field itself is still
// not kept (the parser marked the read for it).
void TRDRTFReaderProperties::ApplyMergeField(TCustomRDItemInfo& Item, int& StyleNo, QString& Text)
{
    if (!RDData->GetRootEvents()->IsOnReadMergeFieldAssigned())
        return;
    QString FieldName;
    if (!GetMergeFieldName(FieldName))
        return;
    int N = StyleNo;
    QString ItemTag = Item.Tag;
    CurrentRDData->GetRootEvents()->ReadMergeField(CurrentRDData, FieldName, QString(), FDocFormat, N,
                                                   ItemTag, Text);
    if (N >= 0)
        StyleNo = N;
    Item.Tag = ItemTag;
}

// Only text and linked pictures carry a link here: any other object inside a
// link's result loses the link, so the read records the field as not kept. A
// table is placed when the first text after it comes, which may be a link's;
// the text in its cells carries links of its own.
void TRDRTFReaderProperties::NoteUnlinkedItem(const TCustomRDItemInfo& Item)
{
    if (Item.IsText() || Item.StyleNo == rdsoTab || Item.StyleNo == rdsoListMarker ||
        Item.StyleNo == rdsoTable || Item.GetBoolValueEx(rdbpJump, FRDStyle))
        return;
    if (Reader && Reader->IsCurHypertext())
        Reader->NoteDroppedContent(rdrtfdcField);
}
