/*
 * Writes a rich document, or a selection of it, as RTF. The header's font, color and list tables
 * are read from Tables(), which BuildTables fills. SaveBody then walks the items from first to
 * last, writing line and paragraph starts, bookmarks, hyperlink fields, character runs and
 * objects. The state members remember what is already in effect: paragraph and text style,
 * style-sheet indexes of templates, list level, text direction and the open hyperlink. Unchanged
 * formatting is therefore not repeated. Whatever ends formatting (\plain, a closed field) sets
 * LastTextStyle to -1 so the next run writes its style again.
 */
#include "rtf/write/RDRTFWriterState.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/richdoc/model/RDCodePages.h"
#include "platform/richdoc/model/RDMarkerItem.h"
#include "platform/richdoc/model/RDNoteItem.h"
#include "rtf/write/RDRTFBookmark.h"
#include "rtf/write/RDRTFFormat.h"
#include "rtf/write/RDRTFText.h"
#include "rtf/write/RDRTFWriteLists.h"

namespace {

// The text style number that stands for "the paragraph's default text style".
constexpr int KParaDefaultStyleNo = INT_MAX;

// Group names for the header and footer documents, indexed by their position in HeaderFooter; each
// present one becomes a group such as "{\header ...}".
constexpr const char* KHeaderFooterNames[6] = {"header",  "footer",  "headerf",
                                               "footerf", "headerl", "footerl"};

// Text of a style with no code option is written, and so is text marked only as RTF code. Any HTML
// or DOCX code option, alone or with RTF code, leaves it out.
bool HasRTFWriteableOptions(const TRDTextOptions& Options)
{
    const TRDTextOptions CodeOptions = {rdteoHTMLCode, rdteoRTFCode, rdteoDocXCode, rdteoDocXInRunCode};
    const TRDTextOptions Code = Options * CodeOptions;
    return Code.IsEmpty() || Code == TRDTextOptions{rdteoRTFCode};
}

// The host may write an item itself (SaveItemToFile): then its text, in 8-bit, stands there.
bool WrittenByHost(TRDDataRootEvents* Events, TCustomRDData& Data, const QString& Path, int ItemNo,
                   QStringView Text, QByteArray& Stream)
{
    // Without events the item is written normally. Out starts as the item's text; the host may
    // replace it, or return false to decline.
    if (!Events)
        return false;
    QString Out = Text.toString();
    if (!Events->SaveItemToFile(Path, &Data, ItemNo, rdsfRTF, Out))
        return false;
    // The host's text is converted with code page 0 and appended as it is, with no RTF escaping.
    Stream.append(RDUnicodeToAnsi(0, Out));
    return true;
}

} // namespace

// ---------------------------------------------------------------- the tables

void TRDRTFWriterState::BuildTables()
{
    // The font table also fills StyleToFont and StyleTemplateToFont. List override counts gather
    // in ListOverrideOffsetsList1 from the main document and each present header or footer. A page
    // color other than white gets a color table entry.
    Data.MakeFontTable(Tables(), SavingData.StyleToFont.get(), StyleTemplateToFont);
    Data.MakeRTFTables(Tables(), SavingData.ListOverrideOffsetsList1.get(), true);
    for (TCustomRDData* Doc : HeaderFooter)
        if (Doc)
            Doc->FillRTFTables(Tables(), SavingData.ListOverrideOffsetsList1.get());
    Data.FillRTFTables(Tables(), SavingData.ListOverrideOffsetsList1.get());
    if (Color != TAlphaColors::White)
        Tables()->AddColor(Color);
}

void TRDRTFWriterState::SaveFontTable()
{
    // Nothing is written when the tables are not TRDRTFTables.
    const auto* T = dynamic_cast<const TRDRTFTables*>(Tables());
    if (!T)
        return;
    Stream.append("{\\fonttbl");
    for (int I = 0; I < T->FontTable().Count(); ++I) {
        const TRDRTFFontTableItem& Font = T->FontTable().Get(I);
        // Each font's number is its position in the table; the charset word is left out for the
        // default charset.
        RDAppendWordInt(Stream, "{\\f", I);
        Stream.append("\\fnil");
        if (Font.Charset != DEFAULT_CHARSET)
            RDAppendWordInt(Stream, "\\fcharset", Font.Charset);
        Stream.append(' ');
        Stream.append(MakeRTFTextWithAnsi(Font.FontName, 0, DuplicateAnsi()));
        Stream.append(";}");
    }
    Stream.append('}');
}

void TRDRTFWriterState::SaveColorTable()
{
    const auto* T = dynamic_cast<const TRDRTFTables*>(Tables());
    if (!T)
        return;
    // The empty entry after \colortbl is the automatic color; ColorList entry 0 stands for it, so
    // the loop starts at 1. A color 0xFF8000 writes \red255\green128\blue0.
    Stream.append("{\\colortbl;");
    const auto& Colors = T->ColorList();
    for (std::size_t I = 1; I < Colors.size(); ++I) {
        RDAppendWordInt(Stream, "\\red", (Colors[I] >> 16) & 0xFF);
        RDAppendWordInt(Stream, "\\green", (Colors[I] >> 8) & 0xFF);
        RDAppendWordInt(Stream, "\\blue", Colors[I] & 0xFF);
        Stream.append(';');
    }
    Stream.append('}');
}

// ---------------------------------------------------------------- the header

bool TRDRTFWriterState::DocumentHasItemOfStyle(int StyleNo) const
{
    // A linear scan of the top-level items, used so that note separators are written only when
    // such notes exist.
    for (int I = 0; I < Data.ItemCount(); ++I)
        if (Data.GetItemStyle(I) == StyleNo)
            return true;
    return false;
}

void TRDRTFWriterState::SaveNoteNumbering(bool DocLevel)
{
    // Uses document-level words for DocLevel and section-level words (prefixed \s) otherwise; the
    // header writes the same numbering both ways. A decimal footnote sequence and a lower-roman
    // endnote sequence write no word.
    const char* Prefix = DocLevel ? "\\" : "\\s";
    const char* Footnote = nullptr;
    const TRDDataRootProperties::TNoteNumbering Numbering = RDNoteNumbering(Data);
    switch (Numbering.Footnotes) {
        case rdseqLowerAlpha:
            Footnote = "ftnnalc";
            break;
        case rdseqUpperAlpha:
            Footnote = "ftnnauc";
            break;
        case rdseqLowerRoman:
            Footnote = "ftnnrlc";
            break;
        case rdseqUpperRoman:
            Footnote = "ftnnruc";
            break;
        case rdseqDecimal:
            break;
    }
    if (Footnote)
        Stream.append(Prefix).append(Footnote);
    if (RDStyle->FootnotePageReset)
        Stream.append(DocLevel ? "\\ftnrstpg" : "\\sftnrstpg");
    const char* Endnote = nullptr;
    switch (Numbering.Endnotes) {
        case rdseqDecimal:
            Endnote = "aftnnar";
            break;
        case rdseqLowerAlpha:
            Endnote = "aftnnalc";
            break;
        case rdseqUpperAlpha:
            Endnote = "aftnnauc";
            break;
        case rdseqUpperRoman:
            Endnote = "aftnnruc";
            break;
        case rdseqLowerRoman:
            break;
    }
    if (Endnote)
        Stream.append(Prefix).append(Endnote);
}

void TRDRTFWriterState::SaveSimpleStyleSheet()
{
    // Only styles marked Standard go in. Paragraph style N keeps its index as \s N, and text style
    // N is numbered after all paragraph styles. With 3 paragraph styles, text style 1 is \cs4, the
    // same number SaveTextStyleStart writes in the body.
    Stream.append("{\\stylesheet");
    for (int N = 0; N < RDStyle->ParaStyles.Count(); ++N) {
        const TParaInfo* P = RDStyle->ParaStyles[N];
        if (!P->Standard)
            continue;
        RDAppendWordInt(Stream, "{\\s", N);
        // InStyleSheet keeps the style start from writing \s, table nesting or a page break, and
        // from updating LastParaStyle.
        SaveParaStyleStart(N, true, nullptr, nullptr);
        Stream.append(MakeRTFTextWithAnsi(P->StyleName, RDStyle->DefCodePage, DuplicateAnsi()));
        Stream.append(";}");
    }
    for (int N = 0; N < RDStyle->TextStyles.Count(); ++N) {
        const TFontInfo* F = RDStyle->TextStyles[N];
        if (!F->Standard)
            continue;
        RDAppendWordInt(Stream, "{\\*\\cs", N + RDStyle->ParaStyles.Count());
        SaveTextStyleStart(N, true, nullptr, false);
        Stream.append(MakeRTFTextWithAnsi(F->StyleName, RDStyle->DefCodePage, DuplicateAnsi()));
        Stream.append(";}");
    }
    Stream.append('}');
}

void TRDRTFWriterState::SaveHeaderFooterGroup(TCustomRDData* Doc, const char* Name)
{
    // An absent or empty document writes no group at all.
    if (!Doc || Doc->IsEmpty())
        return;
    Stream.append("{\\").append(Name).append(' ');
    // Written as a header/footer document at the current nesting level; its subtext is closed by
    // RDAppendSubTextEnd before the group's brace.
    Doc->SaveRTFToStream(Stream, false, Level, TAlphaColorNull, nullptr, SavingData, rdrtfdtHeaderFooter,
                         false, false, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    RDAppendSubTextEnd(Stream, *Doc);
    Stream.append('}');
}

void TRDRTFWriterState::SavePageBackground()
{
    // A white or null page color writes no background shape.
    if (Color == TAlphaColors::White || Color == TAlphaColorNull)
        return;
    Stream.append(
        "\\viewbksp1{\\*\\background {\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright0\\shpbottom0"
        "\\shpfhdr0\\shpbxmargin\\shpbxignore\\shpbymargin\\shpbyignore\\shpwr0\\shpwrk0\\shpfblwtxt1"
        "\\shpz0{\\sp{\\sn shapeType}{\\sv 1}}{\\sp{\\sn fFlipH}{\\sv 0}}{\\sp{\\sn fFlipV}{\\sv 0}}"
        "{\\sp{\\sn fillColor}{\\sv ");
    // The shape's fillColor takes red in the low byte: R + 256 G + 65536 B, so pure red 0xFF0000
    // writes 255 and pure blue writes 16711680.
    const long long R = (Color >> 16) & 0xFF, G = (Color >> 8) & 0xFF, B = Color & 0xFF;
    RDAppendInt(Stream, R + 256 * G + 65536 * B);
    Stream.append(
        "}}{\\sp{\\sn fFilled}{\\sv 1}}{\\sp{\\sn lineWidth}{\\sv 0}}{\\sp{\\sn fLine}{\\sv 0}}"
        "{\\sp{\\sn bWMode}{\\sv 9}}{\\sp{\\sn fBackground}{\\sv 1}}{\\sp{\\sn fLayoutInCell}{\\sv 1}}}}}"
        "\r\n");
}

// The order is: the \rtf1 words, note separators, note numbering, page parameters, font and color
// tables, style sheet, list tables, header and footer groups, page background, section note
// numbering, and last the host's extra code.
void TRDRTFWriterState::SaveRTFHeader()
{
    // Marks that are written as text (custom marks, sidenote numbers) come from the numbering.
    RDCalcNoteNumbers(Data);
    // Sequence results are written as their numbers.
    RDNumberSequences(Data);
    // The default languages follow the first text style's charset, or the default charset when
    // there are no text styles.
    const int Language = RDCharsetToLanguage(RDStyle->TextStyles.Count() > 0 ? RDStyle->TextStyles[0]->Charset
                                                                             : DEFAULT_CHARSET);
    RDAppendWordInt(Stream, "{\\rtf1\\fbidis\\ansi\\ansicpg", RDStyle->DefCodePage);
    RDAppendWordInt(Stream, "\\uc", DuplicateAnsi() ? 1 : 0);
    RDAppendWordInt(Stream, "\\deff0\\deflang", Language);
    RDAppendWordInt(Stream, "\\deflangfe", Language);
    Stream.append("\\notvatxbx");
    const TRDBiDiMode BiDi = Data.GetBiDiMode();
    if (BiDi == rdbdLeftToRight)
        Stream.append("\\ltrdoc");
    else if (BiDi == rdbdRightToLeft)
        Stream.append("\\rtldoc");
    // Separators are written only for the note kinds that the top-level items contain.
    if (DocumentHasItemOfStyle(rdsoEndnote))
        Stream.append("\\fet2{\\*\\aftnsep\\pard\\plain\\chftnsep }{\\*\\aftnsepc\\pard\\plain\\chftnsepc}");
    if (DocumentHasItemOfStyle(rdsoFootnote))
        Stream.append("\\fet2{\\*\\ftnsep\\pard\\plain\\chftnsep }{\\*\\ftnsepc\\pard\\plain\\chftnsepc}");
    SaveNoteNumbering(true);
    if (Options.Contains(rdrtfSaveDocParameters)) {
        if (const TRDDocParameters* P = Data.GetDocParameters(false))
            P->SaveToRTF(Stream, DuplicateAnsi());
        else
            Stream.append("\\paperw11906\\paperh16838\\margl1800\\margr1800\\margt1440\\margb1440\r\n");
    }
    SaveFontTable();
    SaveColorTable();
    // Style templates take precedence over the simple style sheet; with neither, no style sheet is
    // written.
    if (RootProperties->UseStyleTemplates)
        SaveStyleSheetFromTemplates();
    else if (Options.Contains(rdrtfSaveStyleSheet))
        SaveSimpleStyleSheet();
    // StyleTemplateToFont, filled along with the font table, is dropped once the style sheet has
    // been written.
    StyleTemplateToFont.reset();
    // The list tables need both offset lists. Markers are calculated first. RDSaveRTFListTable97
    // turns the offsets into \ls numbers, and List2 then gets a copy, so both lists hold the same
    // numbers.
    if (SavingData.ListOverrideOffsetsList1 && SavingData.ListOverrideOffsetsList2) {
        RDCalcMarkers(Data);
        RDSaveRTFListTable97(Stream, Data, Tables(), *SavingData.ListOverrideOffsetsList1, HeaderFooter);
        *SavingData.ListOverrideOffsetsList2 = *SavingData.ListOverrideOffsetsList1;
    }
    for (std::size_t I = 0; I < HeaderFooter.size(); ++I)
        SaveHeaderFooterGroup(HeaderFooter[I], KHeaderFooterNames[I]);
    SavePageBackground();
    SaveNoteNumbering(false);
    Stream.append(ExtraCode(rd_rtfs_Doc, nullptr, -1, false));
    Stream.append("\r\n");
}

// ------------------------------------------------------- paragraph and run starts

int TRDRTFWriterState::StyleSheetIndexOfTemplate(int TemplateId, bool CharStyle) const
{
    // Returns -1 for a template id of 0 or below, an id not in StyleTemplates, or no tables;
    // callers then write no \s or \cs.
    const int Index = TemplateId > 0 ? RDStyle->StyleTemplates.FindById(TemplateId) : -1;
    return Index < 0 || !Tables() ? -1 : Tables()->GetStyleSheetIndex(Index, CharStyle);
}

void TRDRTFWriterState::SaveParaStyleStart(int ParaNo, bool InStyleSheet, TCustomRDItemInfo* Marker,
                                           const TCustomRDParaInfo* ParaStyle)
{
    // A number from a damaged document must never index past the collection.
    if (ParaNo >= RDStyle->ParaStyles.Count())
        ParaNo = 0;
    // A negative ParaNo takes style 0's formatting but stays negative, so no \s and no extra code
    // are written for it.
    if (!ParaStyle)
        ParaStyle = RDStyle->ParaStyles[ParaNo < 0 ? 0 : ParaNo];
    if (!InStyleSheet) {
        // The template's style-sheet index is looked up again only when the template id differs
        // from the last paragraph's; an index of -1 writes no \s.
        if (RootProperties->UseStyleTemplates) {
            if (ParaStyle->StyleTemplateId != LastParaTemplateId) {
                LastParaTemplateId = ParaStyle->StyleTemplateId;
                LastParaSheetIndex = StyleSheetIndexOfTemplate(LastParaTemplateId, false);
            }
            if (LastParaSheetIndex >= 0)
                RDAppendWordInt(Stream, "\\s", LastParaSheetIndex);
        } else if (Options.Contains(rdrtfSaveStyleSheet) && ParaStyle->Standard && ParaNo >= 0) {
            RDAppendWordInt(Stream, "\\s", ParaNo);
        }
        // SaveLineStart compares each item's ParaNo with this to decide whether a new \pard is
        // needed.
        LastParaStyle = ParaNo;
    }
    // A numbered paragraph takes its indents from its marker's list level.
    TRDAnsiString FILIText;
    // CurListLevel is nullptr unless Marker is a marker with a level; NeedsParaRestart reads it at
    // the next paragraph.
    CurListLevel = RDMarkerParaIndents(Marker, RDStyle, FILIText);
    ParaStyle->SaveRTFToStream(Stream, Tables(), 0, FILIText, RDStyle);
    if (!InStyleSheet) {
        // Level 1 writes \intbl; any other level writes \itap with its number, 0 included.
        if (Level == 1)
            Stream.append("\\intbl");
        else
            RDAppendWordInt(Stream, "\\itap", Level);
        // A pending page break is written once and cleared. ForceParaRestart makes the next
        // paragraph start with \pard, so the \pagebb does not carry on into it.
        if (SavingData.SavePageBreakBeforePara) {
            Stream.append("\\pagebb");
            SavingData.SavePageBreakBeforePara = false;
            ForceParaRestart = true;
        }
    }
    if (ParaNo >= 0)
        Stream.append(ExtraCode(rd_rtfs_ParaStyle, ParaStyle, ParaNo, InStyleSheet));
    Stream.append(' ');
}

void TRDRTFWriterState::SaveTextStyleStart(int StyleNo, bool InStyleSheet, const TCustomRDFontInfo* TextStyle,
                                           bool InheritedStyle)
{
    // Clamped before any use: a style number read from a damaged document may
    // lie past the end of the collection.
    if (StyleNo >= RDStyle->TextStyles.Count())
        StyleNo = 0;
    if (!TextStyle)
        TextStyle = RDStyle->TextStyles[StyleNo < 0 ? 0 : StyleNo];
    if (!InStyleSheet) {
        if (RootProperties->UseStyleTemplates) {
            // Starts from the cached template and its index; a changed template id is looked up
            // afresh.
            int TemplateId = LastCharTemplateId, SheetIndex = LastCharSheetIndex;
            if (TextStyle->StyleTemplateId != LastCharTemplateId) {
                TemplateId = TextStyle->StyleTemplateId;
                SheetIndex = StyleSheetIndexOfTemplate(TemplateId, true);
            }
            if (SheetIndex >= 0)
                RDAppendWordInt(Stream, "\\cs", SheetIndex);
            // Inside a sub- or superscript group the formatting ends at the closing brace. The
            // cache and LastTextStyle are therefore left alone, and the next run outside the group
            // compares against what is still in effect.
            if (!GroupOpen) {
                LastCharTemplateId = TemplateId;
                LastCharSheetIndex = SheetIndex;
            }
        } else if (Options.Contains(rdrtfSaveStyleSheet) && TextStyle->Standard && StyleNo >= 0) {
            RDAppendWordInt(Stream, "\\cs", StyleNo + RDStyle->ParaStyles.Count());
        }
        if (!GroupOpen)
            LastTextStyle = StyleNo;
    }
    int FontNo = -1;
    // The font number comes from StyleToFont; a style with no entry (-1) writes no \f and no
    // associated font.
    if (StyleNo >= 0 && SavingData.StyleToFont) {
        FontNo = SavingData.StyleToFont->Get(StyleNo, -1);
        if (FontNo >= 0)
            RDAppendWordInt(Stream, "\\f", FontNo);
    }
    TextStyle->SaveRTFToStream(Stream, SavingData.StyleToFont.get(), Tables(), RDStyle, InheritedStyle);
    // After the \rtlch that the style wrote: readers take an associated word before it for
    // left-to-right text.
    if (FontNo >= 0 && TextStyle->BiDiMode == rdbdRightToLeft)
        WriteAssociatedFont(*TextStyle, FontNo);
    // The space after the words ends them; one more would be read as text.
    if (HiddenParent && !TextStyle->Options.Contains(rdteoHidden))
        Stream.append("\\v");
    Stream.append(ExtraCode(rd_rtfs_TextStyle, TextStyle, StyleNo, InStyleSheet));
    Stream.append(' ');
}

bool TRDRTFWriterState::NeedsParaRestart(const TCustomRDItemInfo* Item) const
{
    // A marker's level is the marker writer's to report; a marker always
    // restarts the paragraph formatting.
    if (Item->StyleNo == rdsoListMarker)
        return true;
    return CurListLevel != nullptr;
}

// ---------------------------------------------------------------- hyperlinks

void TRDRTFWriterState::CloseHyperlink()
{
    // An empty instruction means no field is open. "}}" closes the field result and the field, and
    // the formatting inside them ends with them, so the next run must write its style.
    if (Link.Instruction.isEmpty())
        return;
    Stream.append("}}");
    LastTextStyle = -1;
    Link = {};
}

void TRDRTFWriterState::SaveHyperlinkStart(const TCustomRDItemInfo* Item, int ItemNo)
{
    if (!Item->GetBoolValueEx(rdbpJump, RDStyle)) {
        CloseHyperlink();
        return;
    }
    QString Target, Extras;
    // The host supplies the target and extras; without events both stay empty and no field is
    // opened.
    if (RootEvents)
        RootEvents->WriteHyperlink(Item->JumpID + RootProperties->FirstJumpNo, &Data, ItemNo, rdsfRTF, Target,
                                   Extras);
    // The bookmark part is split off first: it is a bookmark name, mapped as
    // bookmark names are, and never percent-encoded.
    QString Bookmark;
    // "page.htm#Part 2" gives the target "page.htm" and a bookmark name made from "Part 2".
    const qsizetype Hash = Target.indexOf(QLatin1Char('#'));
    if (Hash >= 0) {
        Bookmark = MakeRTFBookmarkName(Target.mid(Hash + 1));
        Target.truncate(Hash);
    }
    if (!RootProperties->Options.Contains(rdoPercentEncodedURL))
        Target = RDEncodeURL(Target);
    // Consecutive items with the same target, bookmark and extras share one field.
    if (Target == Link.Target && Bookmark == Link.Bookmark && Extras == Link.Extras)
        return;
    CloseHyperlink();
    const TRDCodePage CodePage = RDStyle->DefCodePage;
    TRDAnsiString T = MakeRTFFieldInstructionText(Target, CodePage, DuplicateAnsi());
    const TRDAnsiString B = MakeRTFFieldInstructionText(Bookmark, CodePage, DuplicateAnsi());
    const TRDAnsiString E = MakeRTFText(Extras, CodePage, {.DuplicateAnsi = DuplicateAnsi()});
    if (!T.isEmpty())
        T = '"' + T + '"';
    if (!B.isEmpty()) {
        if (!T.isEmpty())
            T += ' ';
        // The bookmark becomes a \l switch after the quoted target, with its backslash doubled as
        // field instructions need.
        T += " \\\\l \"" + B + '"';
    }
    if (!T.isEmpty() && !E.isEmpty())
        T += ' ' + E;
    // An empty instruction opens no field, yet Link still records the target. Following items with
    // the same empty link return early, and CloseHyperlink writes nothing.
    if (!T.isEmpty())
        Stream.append("{\\field{\\*\\fldinst HYPERLINK ").append(T).append("}{\\fldrslt ");
    Link = {T, Target, Bookmark, Extras};
    LastTextStyle = -1;
}

void TRDRTFWriterState::SaveBookmark(const TRDCPInfo* Checkpoint)
{
    // A checkpoint with no name, or whose name maps to nothing, writes no bookmark. Start and end
    // are written together, so the bookmark marks a point.
    if (!Checkpoint || Checkpoint->Name.isEmpty())
        return;
    const TRDAnsiString Name =
        MakeRTFTextWithAnsi(MakeRTFBookmarkName(Checkpoint->Name), RDStyle->DefCodePage, DuplicateAnsi());
    if (Name.isEmpty())
        return;
    Stream.append("{\\*\\bkmkstart ").append(Name).append("}{\\*\\bkmkend ").append(Name).append('}');
}

// ---------------------------------------------------------------- the body

// Writes what starts a line or paragraph at ItemNo; false when the item is
// the first one of a selection that lies in its paragraph's list marker.
bool TRDRTFWriterState::SaveLineStart(int ItemNo, int FirstItemNo)
{
    TCustomRDItemInfo* Item = Data.GetItem(ItemNo);
    // The line break only makes the RTF readable; RTF readers ignore it.
    Stream.append("\r\n");
    const bool FullWidth = Item->GetBoolValue(rdbpFullWidth);
    const bool PageBreak = Data.PageBreaksBeforeItems(ItemNo);
    // A full-width item after a page break gets \page before the paragraph end. A table directly
    // after another table also gets a \par between the two.
    if (FullWidth && PageBreak) {
        CloseHyperlink();
        Stream.append("\\page ");
        if (ItemNo > FirstItemNo && Item->StyleNo == rdsoTable && Data.GetItemStyle(ItemNo - 1) == rdsoTable)
            Stream.append("\\par ");
    }
    // A line break continues the paragraph: it writes \line with no paragraph end and no restart.
    if (Item->BR()) {
        CloseHyperlink();
        Stream.append("\\line ");
        return true;
    }
    // SkipPar is set after a table whose \row already ended the paragraph.
    if (!SkipPar) {
        CloseHyperlink();
        Stream.append("\\par ");
        // After a paragraph that began with a list marker, \plain drops the marker's character
        // formatting, and LastTextStyle -1 makes the next run write its style.
        if (ItemNo > 0 && Data.GetItemStyle(Data.GetFirstParaItem(ItemNo - 1)) == rdsoListMarker) {
            Stream.append("\\plain");
            LastTextStyle = -1;
        }
    }
    if (!FullWidth && PageBreak)
        Stream.append("\\page ");
    // \pard resets the paragraph formatting before it is written again. This happens on a style
    // change, at or after a list marker, and after a page break or a full-width item.
    if (Item->ParaNo != LastParaStyle || NeedsParaRestart(Item) || ForceParaRestart) {
        ForceParaRestart = false;
        Stream.append("\\pard");
        SaveParaStyleStart(Item->ParaNo, false, Item->StyleNo == rdsoListMarker ? Item : nullptr, nullptr);
    }
    return true;
}

int TRDRTFWriterState::ResolveTextStyle(const TCustomRDItemInfo* Item) const
{
    // A style number of KParaDefaultStyleNo takes the paragraph style's DefStyleNo, falling back
    // to 0 when that is negative or there are no paragraph styles. Other negative numbers, for
    // objects, come back unchanged.
    int StyleNo = Data.GetActualStyle(Item);
    if (StyleNo == KParaDefaultStyleNo) {
        const int ParaNo = RDStyle->ValidParaStyleNo(Item->ParaNo);
        StyleNo = RDStyle->ParaStyles.Count() > 0 ? RDStyle->ParaStyles[ParaNo]->DefStyleNo : -1;
        if (StyleNo < 0)
            StyleNo = 0;
    }
    return StyleNo < 0 ? StyleNo : RDStyle->ValidTextStyleNo(StyleNo);
}

// A word processor takes a right-to-left run's font, size and emphasis from
// its associated words, not from \f and \fs.
void TRDRTFWriterState::WriteAssociatedFont(const TCustomRDFontInfo& TextStyle, int FontNo)
{
    RDAppendWordInt(Stream, "\\af", FontNo);
    RDAppendWordInt(Stream, "\\afs", RDRound(TextStyle.SizeDouble));
    if (TextStyle.Style.Contains(fsBold))
        Stream.append("\\ab");
    if (TextStyle.Style.Contains(fsItalic))
        Stream.append("\\ai");
}

TRDBiDiMode TRDRTFWriterState::ParaBiDiMode(int ParaNo) const
{
    // The paragraph style's own direction, or the document's when the style has none.
    const TRDBiDiMode Mode = RDStyle->ParaStyles[RDStyle->ValidParaStyleNo(ParaNo)]->BiDiMode;
    return Mode != rdbdUnspecified ? Mode : Data.GetBiDiMode();
}

void TRDRTFWriterState::WriteDirectionMark(int ParaNo, bool AfterStyleStart)
{
    const TRDBiDiMode Mode = ParaBiDiMode(ParaNo);
    if (!AfterStyleStart) {
        // Within a style, nothing is written when this paragraph's direction, or an equal one, was
        // written last, or when it is unspecified and none has been written. Right after a style
        // start DirPara is -1, and only an unspecified direction writes nothing.
        if (DirPara == ParaNo || (DirPara != -1 && ParaBiDiMode(DirPara) == Mode))
            return;
        if (Mode == rdbdUnspecified && DirPara == -1)
            return;
    } else if (Mode == rdbdUnspecified) {
        return;
    }
    Stream.append(Mode == rdbdRightToLeft ? "\\rtlch " : "\\ltrch ");
    DirPara = ParaNo;
}

void TRDRTFWriterState::WriteBodyText(QStringView Text, int StyleNo)
{
    // StyleNo must index TextStyles; ResolveTextStyle makes it valid.
    const TRDTextOptions& TextOptions = RDStyle->TextStyles[StyleNo]->Options;
    const bool RawCode = TextOptions.Contains(rdteoRTFCode);
    const TRDCodePage CodePage = RDStyle->GetStyleCodePage(StyleNo);
    const TRDRTFTextEscaping Escaping{.DuplicateAnsi = DuplicateAnsi(), .RawCode = RawCode};
    const bool Symbol = !RawCode && RDStyle->TextStyles[StyleNo]->Charset == SYMBOL_CHARSET;
    auto Write = [&](QStringView Part) {
        if (Symbol)
            WriteSymbolFontText(Stream, Part, CodePage, Escaping);
        else
            WriteRTFText(Stream, Part, CodePage, Escaping);
    };
    // Line ends inside a text would be read back as byte escapes that break the
    // paragraph; in text they are line breaks, in RTF code they mean nothing.
    qsizetype Start = 0;
    // "a\r\nb" writes "a", "\line ", "b". A CR LF pair counts once, and in RTF code the line end
    // is dropped.
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const char16_t C = Text[I].unicode();
        if (C != u'\r' && C != u'\n')
            continue;
        Write(Text.mid(Start, I - Start));
        if (C == u'\r' && I + 1 < Text.size() && Text[I + 1] == u'\n')
            ++I;
        if (!RawCode)
            Stream.append("\\line ");
        Start = I + 1;
    }
    Write(Text.mid(Start));
}

void TRDRTFWriterState::SaveCharacterRun(TCustomRDItemInfo* Item, int ItemNo, int StyleNo, QStringView Text)
{
    CurTextStyle = StyleNo;
    const TFontInfo* TextStyle = RDStyle->TextStyles[StyleNo];
    // A sub- or superscript run goes in its own brace group so its formatting ends with it;
    // GroupOpen keeps SaveTextStyleStart from recording it as the last style.
    GroupOpen = TextStyle->SubSuperScriptType != rdsssNormal;
    if (GroupOpen)
        Stream.append('{');
    // With the same style only a direction mark may be needed. Otherwise \plain clears the old
    // formatting, the style is written, and DirPara is reset so the direction is written again.
    if (LastTextStyle == CurTextStyle) {
        if (TextStyle->BiDiMode == rdbdUnspecified)
            WriteDirectionMark(Item->ParaNo, false);
    } else {
        Stream.append("\\plain ");
        SaveTextStyleStart(CurTextStyle, false, nullptr, false);
        DirPara = -1;
        if (TextStyle->BiDiMode == rdbdUnspecified)
            WriteDirectionMark(Item->ParaNo, true);
    }
    if (!WrittenByHost(RootEvents, Data, SavingData.Path, ItemNo, Text, Stream)) {
        if (Item->IsText())
            WriteBodyText(Text, StyleNo);
        else
            Item->SaveRTF(Stream, &Data, ItemNo, Level, SavingData, DocType, HiddenParent);
    }
    if (GroupOpen)
        Stream.append('}');
    GroupOpen = false;
}

void TRDRTFWriterState::SaveObject(TCustomRDItemInfo* Item, int ItemNo)
{
    // An object in a right-to-left paragraph is wrapped in \ltrpar and \rtlpar.
    const bool RightToLeft =
        LastParaStyle != -1 &&
        RDStyle->ParaStyles[RDStyle->ValidParaStyleNo(LastParaStyle)]->BiDiMode == rdbdRightToLeft;
    if (RightToLeft)
        Stream.append("\\ltrpar");
    const qsizetype SizeBefore = Stream.size();
    if (!WrittenByHost(RootEvents, Data, SavingData.Path, ItemNo, {}, Stream))
        Item->SaveRTF(Stream, &Data, ItemNo, Level, SavingData, DocType, HiddenParent);
    // "\row" ends a table's last paragraph: the next paragraph needs no "\par".
    if (Item->StyleNo == rdsoTable && Stream.size() > SizeBefore)
        SkipPar = true;
    LastTextStyle = -1;
    // A line or a table ends with its own \pard, which resets the paragraph
    // formatting: the next paragraph must write its own again.
    if (Item->GetBoolValue(rdbpFullWidth))
        ForceParaRestart = true;
    if (RightToLeft)
        Stream.append("\\rtlpar");
}

// A selection that starts inside a numbered paragraph writes that paragraph's start and marker
// first, so the copy keeps its numbering; SkipPar is cleared after it.
void TRDRTFWriterState::SaveSelectionListStart(int FirstItemNo)
{
    if (Data.IsParaStart(FirstItemNo))
        return;
    const int MarkerNo = Data.GetFirstParaItem(FirstItemNo);
    TCustomRDItemInfo* Marker = Data.GetItem(MarkerNo);
    if (Marker->StyleNo != rdsoListMarker)
        return;
    SaveParaStyleStart(Marker->ParaNo, false, Marker, nullptr);
    Marker->SaveRTF(Stream, &Data, MarkerNo, Level, SavingData, DocType, HiddenParent);
    SkipPar = false;
}

void TRDRTFWriterState::SaveBody(int FirstItemNo, int LastItemNo, int FirstOffs, int LastOffs,
                                 bool SelectionOnly)
{
    // Progress is reported only at the top level, for enough items, with a handler assigned.
    // Percent = (I - First) * 100 / (Last - First), so item 100 of 0..400 reports 25, and a value
    // is sent only when it changes.
    const bool ReportProgress = Level == 0 && RootEvents && LastItemNo - FirstItemNo > KProgressMinItems &&
                                RootEvents->IsOnProgressAssigned();
    int LastPercent = -1;
    const bool SingleTextItem = FirstItemNo == LastItemNo && Data.GetItem(FirstItemNo)->IsText();
    for (int I = FirstItemNo; I <= LastItemNo; ++I) {
        TCustomRDItemInfo* Item = Data.GetItem(I);
        const QString& ItemText = Data.GetItemText(I);
        // EndsBefore means the last item's part ends at or before its start; StartsAfter means the
        // first item's part starts at or after its end. A text item counts only when it is not the
        // sole item and not empty, so these tests never skip a lone text item.
        const bool EndsBefore = I == LastItemNo && Data.GetOffsBeforeItem(I) >= LastOffs &&
                                (!Item->IsText() || (!SingleTextItem && !ItemText.isEmpty()));
        const bool StartsAfter = I == FirstItemNo && FirstOffs >= Data.GetOffsAfterItem(I) &&
                                 (!Item->IsText() || (!SingleTextItem && !ItemText.isEmpty()));
        if (StartsAfter)
            continue;
        if (EndsBefore) {
            // A selection that ends at the start of a paragraph closes the previous paragraph with
            // \par.
            if (SelectionOnly && Data.IsParaStart(I)) {
                CloseHyperlink();
                Stream.append("\\par");
            }
            break;
        }
        // Items that continue the previous item's line write no line start.
        if (!Item->SameAsPrev())
            SaveLineStart(I, FirstItemNo);
        SkipPar = false;
        SaveBookmark(Item->Checkpoint.get());
        SaveHyperlinkStart(Item, I);
        const int StyleNo = ResolveTextStyle(Item);
        if (StyleNo >= 0) {
            // Styles with HTML or DOCX code options write no run, though their bookmark and link
            // start are already written.
            if (HasRTFWriteableOptions(RDStyle->TextStyles[StyleNo]->Options)) {
                QStringView Text;
                if (Item->IsText()) {
                    // Text offsets count from 1: FirstOffs 2 and LastOffs 4 in "Hello" give From 1
                    // and To 3, the text "el".
                    const qsizetype From = I == FirstItemNo ? FirstOffs - 1 : 0;
                    const qsizetype To = I == LastItemNo ? LastOffs - 1 : ItemText.size();
                    Text = QStringView(ItemText).mid(From, std::max<qsizetype>(0, To - From));
                }
                SaveCharacterRun(Item, I, StyleNo, Text);
            }
        } else {
            SaveObject(Item, I);
        }
        if (ReportProgress) {
            const int Percent = (I - FirstItemNo) * 100 / (LastItemNo - FirstItemNo);
            if (Percent != LastPercent)
                RootEvents->Progress(rdloRTFWrite, rdpstgRunning, Percent);
            LastPercent = Percent;
        }
    }
    CloseHyperlink();
}

// ----------------------------------------------------------------- link targets

QString RDEncodeURL(const QString& URL)
{
    // A data: URL is returned untouched.
    if (URL.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return URL;
    static constexpr char KUrlUnsafe[] = " \"%+<>^`{|}";
    QString Result;
    Result.reserve(URL.size());
    const QByteArray Utf8 = URL.toUtf8();
    for (const char Ch : Utf8) {
        const auto B = static_cast<unsigned char>(Ch);
        // Each UTF-8 byte outside 0x21..0x7E, or in the unsafe set, becomes % and two uppercase
        // hex digits: "a b" gives "a%20b" and "é" gives "%C3%A9".
        if (B < 0x21 || B >= 0x7F || std::strchr(KUrlUnsafe, Ch)) {
            Result.append(QLatin1Char('%'));
            Result.append(QString::number(B, 16).toUpper().rightJustified(2, QLatin1Char('0')));
        } else {
            Result.append(QLatin1Char(Ch));
        }
    }
    return Result;
}
