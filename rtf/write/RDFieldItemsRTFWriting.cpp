// The RTF writer's members of labels and the fields kept as items
// (RDFieldItems.h): the label text, and SEQ, PAGE and NUMPAGES fields with
// their switches and a result that any reader shows.
#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/model/RDFieldItems.h"
#include "rtf/write/RDRTFFormat.h"
#include "rtf/write/RDRTFSavingData.h"
#include "rtf/write/RDRTFText.h"

namespace {

// Reads the option from the root document's properties, so a nested document follows the same
// setting as its root.
bool DuplicateFor(TCustomRDData* Data)
{
    return Data->GetRootProperties()->RTFOptions.Contains(rdrtfDuplicateUnicode);
}

// Maps a sequence's numbering type to a field format switch. The doubled backslash is RTF's escape
// for a backslash, so the instruction reads \* alphabetic. Any type without a case yields an empty
// string, and the field gets no format switch.
const char* SeqSwitch(TRDSeqType Type)
{
    switch (Type) {
        case rdseqLowerAlpha:
            return " \\\\* alphabetic";
        case rdseqUpperAlpha:
            return " \\\\* ALPHABETIC";
        case rdseqLowerRoman:
            return " \\\\* roman";
        case rdseqUpperRoman:
            return " \\\\* ROMAN";
        default:
            return "";
    }
}

// The same mapping for page fields, which also name Arabic and ArabicDash explicitly; an unknown
// type writes no switch.
const char* PageSwitch(TRDPageNumberType Type)
{
    switch (Type) {
        case rdpntDecimal:
            return " \\\\* Arabic";
        case rdpntDecimalDash:
            return " \\\\* ArabicDash";
        case rdpntLowerAlpha:
            return " \\\\* alphabetic";
        case rdpntUpperAlpha:
            return " \\\\* ALPHABETIC";
        case rdpntLowerRoman:
            return " \\\\* roman";
        case rdpntUpperRoman:
            return " \\\\* ROMAN";
        default:
            return "";
    }
}

} // namespace

// The border color goes into the color table only for a visible border, meaning a positive width
// and a non-null color; otherwise the table gets no entry for this label.
void TRDLabelItemInfo::FillRTFTables(TCustomRDRTFTables* RTFTables, TRDIntegerList*, TCustomRDData*)
{
    if (RTFTables && BorderWidth > 0 && BorderColor != TAlphaColorNull)
        RTFTables->AddColor(BorderColor);
}

void TRDLabelItemInfo::DoSaveRTF(QByteArray& Stream, TCustomRDData* ARDData)
{
    const TRDStyle* Style = ARDData->GetRDStyle();
    // A negative StyleNo means the label has no style of its own and borrows the associated text
    // style.
    const int Stored = StyleNo < 0 ? AssociatedTextStyleNo() : StyleNo;
    int S = Stored;
    // The paragraph-default marker resolves to the paragraph's default text style. Example: with a
    // valid ParaNo whose DefStyleNo is -1, std::max gives 0; an empty paragraph style list also
    // gives 0.
    if (S == KParaDefaultStyle) {
        const int Para = Style->ParaStyles.Count() > 0 ? Style->ValidParaStyleNo(ParaNo) : -1;
        S = Para >= 0 ? std::max(0, Style->ParaStyles[Para]->DefStyleNo) : 0;
    }
    // With style templates the label's text takes its paragraph's template.
    if (S >= 0) {
        S = ARDData->GetStyleFromStyleTemplate(S, ParaNo);
        // The resolved style is written back to the item only when the template changed it and the
        // stored value was explicit; a label stored as the paragraph default keeps that stored
        // value.
        if (S != Stored && Stored != KParaDefaultStyle)
            TCustomRDData::ModifyStyleNoByTemplate(*this, S);
    }
    // The code page of the resolved style governs the byte escapes of text outside Unicode
    // escapes.
    const TRDCodePage CodePage = Style->GetStyleCodePage(S);
    const bool Duplicate = DuplicateFor(ARDData);
    // A line end as a byte escape would read back as a line end of the RTF itself, which means
    // nothing (a note's mark may be one): it goes as a Unicode character.
    qsizetype Start = 0;
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const char16_t C = Text[I].unicode();
        if (C != u'\r' && C != u'\n')
            continue;
        Stream.append(MakeRTFText(Text.mid(Start, I - Start), CodePage, {.DuplicateAnsi = Duplicate}));
        RDAppendWordInt(Stream, "\\u", C);
        Stream.append(Duplicate ? " ?" : " ");
        Start = I + 1;
    }
    // Writes what follows the last line end, or the whole text when there was none.
    Stream.append(MakeRTFText(Text.mid(Start), CodePage, {.DuplicateAnsi = Duplicate}));
}

// The hidden group opens before the border group, so the border group closes inside it.
void TRDLabelItemInfo::SaveRTF(QByteArray& Stream, TCustomRDData* ARDData, int, int,
                               TRDRTFSavingData& SavingData, TRDRTFDocType, bool HiddenParent)
{
    const TRDStyle& Style = *ARDData->GetRDStyle();
    const TRDRTFHiddenGroup Hide(Stream, Hidden || HiddenParent);
    const bool HasBorder = WriteRTFItemBorderStart(Stream, Style, *this, SavingData.RTFTables.get());
    // The space keeps the border's last control word from running into label text that starts with
    // a letter or digit.
    if (HasBorder)
        Stream.append(' ');
    DoSaveRTF(Stream, ARDData);
    if (HasBorder)
        Stream.append('}');
}

void TRDSeqItemInfo::SaveRTF(QByteArray& Stream, TCustomRDData* ARDData, int, int, TRDRTFSavingData&,
                             TRDRTFDocType, bool HiddenParent)
{
    // Both the name and the result are escaped with the default code page, not with any text
    // style's.
    const TRDCodePage CodePage = ARDData->GetRDStyle()->DefCodePage;
    const bool Duplicate = DuplicateFor(ARDData);
    const TRDRTFHiddenGroup Hide(Stream, Hidden || HiddenParent);
    Stream.append("{\\field{\\*\\fldinst {SEQ ");
    Stream.append(MakeRTFFieldInstructionText(SeqName, CodePage, Duplicate));
    Stream.append(SeqSwitch(NumberType));
    // With Reset the field restarts at StartFrom; for example, StartFrom 5 appends a \\r 5 switch.
    if (Reset)
        RDAppendWordInt(Stream, " \\\\r ", StartFrom);
    Stream.append(" \\\\* MERGEFORMAT }}{\\fldrslt {");
    // The result is the number the item currently shows, escaped like any text with its ANSI
    // fallback.
    Stream.append(MakeRTFTextWithAnsi(Text, CodePage, Duplicate));
    Stream.append("}}}");
}

void TRDPageNumberItemInfo::SaveRTF(QByteArray& Stream, TCustomRDData* ARDData, int, int, TRDRTFSavingData&,
                                    TRDRTFDocType, bool HiddenParent)
{
    const TRDRTFHiddenGroup Hide(Stream, Hidden || HiddenParent);
    Stream.append("{\\field\\fldedit{\\*\\fldinst {PAGE").append(PageSwitch(NumberType));
    Stream.append(" \\\\* MERGEFORMAT }}{\\fldrslt {");
    // The result shows page number 1 in the item's numbering type.
    Stream.append(MakeRTFTextWithAnsi(RDPageNumberText(1, NumberType), ARDData->GetRDStyle()->DefCodePage,
                                      DuplicateFor(ARDData)));
    Stream.append("}}}");
}

void TRDPageCountItemInfo::SaveRTF(QByteArray& Stream, TCustomRDData*, int, int, TRDRTFSavingData&,
                                   TRDRTFDocType, bool HiddenParent)
{
    const TRDRTFHiddenGroup Hide(Stream, Hidden || HiddenParent);
    Stream.append("{\\field\\fldedit{\\*\\fldinst {NUMPAGES").append(PageSwitch(NumberType));
    // The count's result is a literal '?' with no escaping, so neither the code page nor the
    // duplicate option plays a part here.
    Stream.append(" \\\\* MERGEFORMAT }}{\\fldrslt {?}}}");
}
