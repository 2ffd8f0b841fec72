// Lists: the reader's Word 97 list tables and \pn paragraph numbering become
// list styles of the style collection and list marker items at the start of
// the numbered paragraphs.
#include "platform/richdoc/model/RDMarkerItem.h"
#include "platform/richdoc/model/RDNoteItem.h"
#include "platform/richdoc/model/RDUtils.h"
#include "rtf/read/parser/RDRTFListProperties.h"
#include "rtf/read/parser/RDRTFReader.h"
#include "rtf/read/builder/RDRTFListBuilder.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"

#include <algorithm>

namespace {

// What a bullet in a symbol font becomes shown in after conversion to Unicode.
const QString KDefaultBulletFontName = QStringLiteral("Helvetica");

// Sentinel compared against the level and paragraph tab fields (FTabPosTw, FMarkerTabTw) to mean
// that no tab position was given; any other value is taken as a real position in twips.
constexpr int KNoTab = -1000;

// Only the pn kinds listed here are mapped; every other kind, including plain decimal and the
// default, falls through to decimal numbering.
TRDListType ListTypeOf(TRDRTFParaListType Type)
{
    switch (Type) {
        case rtf_pn_DecimalLeadingZero:
            return rdlstDecimalLeadingZero;
        case rtf_pn_LowerLetter:
            return rdlstLowerAlpha;
        case rtf_pn_UpperLetter:
            return rdlstUpperAlpha;
        case rtf_pn_LowerRoman:
            return rdlstLowerRoman;
        case rtf_pn_UpperRoman:
            return rdlstUpperRoman;
        case rtf_pn_Bullet:
            return rdlstBullet;
        default:
            return rdlstDecimal;
    }
}

TRDMarkerAlignment AlignmentOf(TRDRTFAlignment A)
{
    // Only right and center are mapped; any other RTF alignment gives a left-aligned marker.
    return A == rtf_al_Right ? rdmaRight : A == rtf_al_Center ? rdmaCenter : rdmaLeft;
}

bool IsAscii(const QString& S)
{
    // An empty string counts as ASCII, because all_of holds on an empty range, so an empty bullet
    // stays a plain rdlstBullet.
    return std::all_of(S.begin(), S.end(), [](QChar C) { return C.unicode() < 0x80; });
}

// Where a marker's format text goes: a bullet of characters outside ASCII is
// kept as Unicode; numbering patterns are 8-bit.
void SetLevelText(TRDListLevel& Level, const QString& Text)
{
    // Exactly one of the two format fields is left filled, so SameLevelText and SameLevel compare
    // only the live one. For example, a bullet "•" (U+2022) becomes rdlstUnicodeBullet with
    // FormatStringW set, while "%s." is stored as the UTF-8 bytes "%s." in FormatString.
    if (Level.ListType == rdlstBullet && !IsAscii(Text)) {
        Level.ListType = rdlstUnicodeBullet;
        Level.FormatStringW = Text;
        Level.FormatString.clear();
        return;
    }
    Level.FormatString = Text.toUtf8();
    Level.FormatStringW.clear();
}

bool SameLevelText(const TRDListLevel& Level, const QString& F1, const QString& F2)
{
    // The level's own text is read from whichever field SetLevelText filled. It matches either the
    // "%s" form or the indexed "%0:s" form, so a level stored from either spelling is found.
    const QString Own =
        Level.ListType == rdlstUnicodeBullet ? Level.FormatStringW : QString::fromUtf8(Level.FormatString);
    return Own == F1 || Own == F2;
}

// A bullet level kept as Unicode is still the bullet the RTF describes.
bool SameListType(TRDListType Stored, TRDListType Wanted)
{
    // A bullet level promoted to rdlstUnicodeBullet by SetLevelText still matches a wanted
    // rdlstBullet; every other type must be equal.
    if (Wanted == rdlstBullet)
        return Stored == rdlstBullet || Stored == rdlstUnicodeBullet;
    return Stored == Wanted;
}

// A stored list level serves a \pn marker when type, alignment, indents, font, text and start
// all match (the font name compared without case).
bool SamePNListLevel(const TRDListLevel& L, const TRDListLevel& Wanted, const QString& Text,
                     const QString& IndexedText)
{
    // Unlike SameLevel, this ignores charset, options and picture, and it takes the text in either
    // of its two spellings.
    return SameListType(L.ListType, Wanted.ListType) && L.MarkerAlignment == Wanted.MarkerAlignment &&
           L.LeftIndent == Wanted.LeftIndent && L.FirstIndent == Wanted.FirstIndent &&
           L.MarkerIndent == Wanted.MarkerIndent && L.Font.Size == Wanted.Font.Size &&
           L.Font.Style == Wanted.Font.Style && L.Font.Color == Wanted.Font.Color &&
           RDSameTextAscii(L.Font.Name, Wanted.Font.Name) && SameLevelText(L, Text, IndexedText) &&
           L.StartFrom == Wanted.StartFrom;
}

} // namespace

// Per-read state. FListStylesAtReadStart marks where the styles made by this read begin, for
// MergeReadListStyles. The cleared maps make CreateWord97ListStyles build its list-to-style map
// again for each header or footer kind.
void TRDRTFListBuilder::StartReading()
{
    LevelToListNo = std::make_unique<TRDIntegerList>();
    for (auto& Map : ListTableMaps97)
        Map.reset();
    FListStylesAtReadStart = P.FRDStyle->ListStyles.Count();
    ListStylesCountBefore = 0;
}

void TRDRTFListBuilder::DoneReading()
{
    // Drops the \pn level cache; PNListStyleCacheSlot recreates it if a later call needs it.
    LevelToListNo.reset();
}

// ---- the marker font name, safe for documents without a font table

void TRDRTFListBuilder::MarkerFont(const TRDRTFCustomMarkerProperties& M, QString& FontName,
                                   TRDFontCharset& Charset)
{
    // If the reader cannot resolve the marker's font, it throws ERichDocError. The marker then
    // falls back to Arial with the default charset rather than failing the read.
    try {
        FontName = P.Reader->GetMarkerFontName(M);
        Charset = P.Reader->GetMarkerCharset(M);
    } catch (const ERichDocError&) {
        FontName = QStringLiteral("Arial");
        Charset = DEFAULT_CHARSET;
    }
}

void TRDRTFListBuilder::ConvertMarkerSymbolFont(QString& F1, QString& F2, QString& FontName,
                                                TRDFontCharset& Charset) const
{
    // Conversion happens only when it is enabled and the font is a known symbol font. Both text
    // forms are converted, so the "%s" and "%0:s" spellings stay in step.
    if (!P.FConvertSymbolFonts || RDGetSymbolFontKind(FontName) == TRDSymbolFontKind::rdsfkNone)
        return;
    F1 = RDSymbolFontTextToUnicode(F1, FontName);
    F2 = RDSymbolFontTextToUnicode(F2, FontName);
    Charset = 0;
    FontName = KDefaultBulletFontName;
}

// ---- Word 97 lists

void TRDRTFListBuilder::GetLevel97Format(TRDRTFListLevel97& L, TRDListType& ListType, QString& F1,
                                         QString& F2, QString& FontName, TRDFontCharset& Charset)
{
    // A picture list wins over the RTF number type. The leading character of the level text is
    // skipped; in RTF level text it holds the length.
    ListType = L.FGraphic ? rdlstPicture : ListTypeOf(L.FListType);
    F1 = L.FText.mid(1);
    F2 = F1;
    // The loop walks backwards so that replacing one character with a longer placeholder never
    // shifts the positions still to visit. Characters with codes 0 to 9 are level placeholders.
    for (qsizetype I = F1.size() - 1; I >= 0; --I) {
        const ushort Code = F1.at(I).unicode();
        if (Code > 9)
            continue;
        // Bullets show no number, so their placeholders are simply removed from both forms.
        if (ListType == rdlstBullet) {
            F1.remove(I, 1);
            F2.remove(I, 1);
            continue;
        }
        // The arg call fills the %1 and keeps the first '%'. Example: level text "\x00." gives F1
        // "%s." and F2 "%0:s."; a code 2 placeholder gives "%2:s" in both forms.
        const QString Placeholder = QStringLiteral("%%1:s").arg(Code);
        F2.replace(I, 1, Placeholder);
        F1.replace(I, 1, Code == 0 ? QStringLiteral("%s") : Placeholder);
    }
    MarkerFont(L, FontName, Charset);
    ConvertMarkerSymbolFont(F1, F2, FontName, Charset);
}

void TRDRTFListBuilder::FillListLevel97(TRDListLevel& Level, TRDRTFListLevel97& L)
{
    QString F1, F2, FontName;
    TRDFontCharset Charset = DEFAULT_CHARSET;
    GetLevel97Format(L, Level.ListType, F1, F2, FontName, Charset);
    SetLevelText(Level, F1);
    Level.MarkerAlignment = AlignmentOf(L.FAlignment);
    Level.Font.Name = FontName;
    Level.Font.Charset = Charset;
    Level.Font.Style = L.FFontStyle;
    Level.Font.Color = L.FColor;
    Level.Font.Size = static_cast<float>(L.FFontSize);
    // Example in twips: left 720, first -360 and tab 1080 give LeftIndent 720, MarkerIndent 360
    // and FirstIndent 360. With no tab given, FirstIndent is 0.
    Level.LeftIndent = P.FRDStyle->TwipsToUnits(L.FLeftIndentTw);
    Level.MarkerIndent = P.FRDStyle->TwipsToUnits(L.FFirstIndentTw) + Level.LeftIndent;
    Level.FirstIndent = L.FTabPosTw == KNoTab ? 0 : P.FRDStyle->TwipsToUnits(L.FTabPosTw) - Level.LeftIndent;
    // Without an explicit start the level counts from 1. Restart is on unless the RTF level says
    // not to restart.
    Level.StartFrom = L.FDefinedProperties.Contains(rtfmp_Start) ? L.FStart : 1;
    Level.Options.Set(rdloLevelReset, !L.FNoRestart);
    Level.Options.Set(rdloLegalStyleNumbering, L.FLegal);
    // The picture is cloned, so the style level owns a copy independent of the reader's list
    // table.
    Level.Picture = TRDGraphicValue(L.FGraphic ? L.FGraphic->Clone() : nullptr);
}

bool TRDRTFListBuilder::SameListLevel97(const TRDListLevel& Level, TRDRTFListLevel97& L)
{
    // Type is taken from GetLevel97Format before any Unicode-bullet promotion, so SameListType can
    // accept either bullet form. FillListLevel97 supplies the rest of the comparison.
    QString F1, F2, FontName;
    TRDFontCharset Charset = DEFAULT_CHARSET;
    TRDListType Type = rdlstBullet;
    GetLevel97Format(L, Type, F1, F2, FontName, Charset);
    TRDListLevel Wanted;
    FillListLevel97(Wanted, L);
    if (!SameListType(Level.ListType, Type) || Level.MarkerAlignment != Wanted.MarkerAlignment)
        return false;
    if (Level.LeftIndent != Wanted.LeftIndent || Level.MarkerIndent != Wanted.MarkerIndent ||
        Level.FirstIndent != Wanted.FirstIndent)
        return false;
    // Start value and options matter only for numbered types. Font and text matter only when the
    // level draws with its font. The picture is compared only for picture lists.
    if (RDListTypeHasNumbering(Level.ListType) &&
        (Level.StartFrom != Wanted.StartFrom || !(Level.Options == Wanted.Options)))
        return false;
    if (Level.UsesFont()) {
        if (!(Level.Font.Style == Wanted.Font.Style) || Level.Font.Color != Wanted.Font.Color ||
            Level.Font.Size != Wanted.Font.Size || !RDSameTextAscii(Level.Font.Name, FontName))
            return false;
        if (!SameLevelText(Level, F1, F2))
            return false;
    }
    return Type != rdlstPicture || RDSamePicture(Level.Picture.Get(), L.FGraphic.get());
}

bool TRDRTFListBuilder::SameList97(const TRDListInfo& Style, TRDRTFList97& List)
{
    // A style with more levels than the RTF list keeps can still match; its extra levels are not
    // looked at.
    if (Style.LevelCount() < List.KeptCount())
        return false;
    for (int J = 0; J < List.KeptCount(); ++J)
        if (!SameListLevel97(Style.Levels[static_cast<size_t>(J)], *List.Get(J)))
            return false;
    return true;
}

int TRDRTFListBuilder::FindReusableListStyle(TRDRTFList97& List, const std::vector<int>& Used)
{
    // Reuse happens only when styles may be added as needed. Styles already handed to another list
    // of this table are skipped, so two RTF lists never share one style within a read. The first
    // match wins.
    if (P.FParaStyleMode != rdrsAddIfNeeded)
        return -1;
    for (int I = 0; I < P.FRDStyle->ListStyles.Count(); ++I)
        if (std::find(Used.begin(), Used.end(), I) == Used.end() &&
            SameList97(*P.FRDStyle->ListStyles.GetItem(I), List))
            return I;
    return -1;
}

void TRDRTFListBuilder::CreateWord97ListStyles()
{
    // One map is kept per header/footer kind, so the list table is turned into styles once for
    // each kind during a read.
    std::unique_ptr<TRDIntegerList>& Map = ListTableMaps97[static_cast<size_t>(P.HFType)];
    if (Map)
        return;
    P.Reader->CreateListsFromOverrides();
    // A picture bullet whose picture is lost shows its text: the read keeps less than the file.
    if (!P.Reader->ListTable().ResolvePictures())
        P.Reader->NoteDroppedContent(rdrtfdcList);
    // Styles at or past this index are the ones this call may add. Only those are later extended
    // or restyled by AddMissingListLevels and UpdateWord97Marker.
    ListStylesCountBefore = P.FRDStyle->ListStyles.Count();
    Map = std::make_unique<TRDIntegerList>();
    std::vector<int> Used;
    TRDRTFListTable97& Table = P.Reader->ListTable();
    for (int I = 0; I < Table.Count(); ++I) {
        TRDRTFList97& List = Table[I];
        // Lists without numbering are always offered for reuse. Numbered lists are reused only
        // when both flags allow it, since sharing a style would also share their counters.
        int R = (P.FCanReuseNumberedLists && P.InsertFlag2) || !List.HasNumbering()
                    ? FindReusableListStyle(List, Used)
                    : -1;
        if (R < 0) {
            TRDListInfo* Style = P.FRDStyle->ListStyles.Add();
            Style->Standard = false;
            for (int J = 0; J < List.KeptCount(); ++J) {
                Style->Levels.emplace_back();
                FillListLevel97(Style->Levels.back(), *List.Get(J));
            }
            R = P.FRDStyle->ListStyles.Count() - 1;
            P.CurrentRDData->AfterAddStyle(Style);
        }
        Map->Add(R);
        Used.push_back(R);
    }
}

// Levels the RTF list has beyond those of its list style.
void TRDRTFListBuilder::AddMissingListLevels(int ListNo, int RTFListIndex)
{
    // Reused older styles are never given extra levels; only styles this read added, past
    // ListStylesCountBefore, grow. An out-of-range RTF index is ignored.
    TRDListInfo* Style = P.FRDStyle->ListStyles.GetItem(ListNo);
    if (!Style || ListNo < ListStylesCountBefore || RTFListIndex < 0 ||
        RTFListIndex >= P.Reader->ListTable().Count())
        return;
    TRDRTFList97& List = P.Reader->ListTable()[RTFListIndex];
    for (int J = Style->LevelCount(); J < List.KeptCount(); ++J) {
        Style->Levels.emplace_back();
        FillListLevel97(Style->Levels.back(), *List.Get(J));
    }
}

int32_t TRDRTFListBuilder::LeadingIndentTw() const
{
    const TRDRTFParaProperties& PP = P.Reader->CurParaProps();
    // In a right-to-left paragraph the leading side is the right, so its right indent is the one
    // the marker hangs from.
    return PP.FBiDiMode == rtf_bidi_RTL ? PP.FRightIndentTw : PP.FLeftIndentTw;
}

bool TRDRTFListBuilder::AddWord97Marker(int ParaNo)
{
    TRDRTFParaProperties& PP = P.Reader->CurParaProps();
    TRDRTFListOverrideTable97& Overrides = P.Reader->ListOverrideTable();
    if (PP.FListOverrideIndex < 0 || PP.FListOverrideIndex >= Overrides.Count())
        return false;
    TRDRTFListOverride97& O = Overrides[static_cast<int>(PP.FListOverrideIndex)];
    // An out-of-range \ilvl is clamped into the RTF list's level range rather than rejected.
    int Level = std::clamp(PP.FListLevel, 0, TRDRTFList97::KMaxLevels - 1);
    int Start = 1;
    bool UseStart = false;
    // An override level's start value applies only to the first paragraph that meets it. The Used
    // flag lets later paragraphs continue the count.
    if (Level < O.Count() && !O[Level].Used) {
        Start = O[Level].FStart;
        UseStart = O[Level].FUseStart;
        O[Level].Used = true;
    }
    const TRDIntegerList* Map = ListTableMaps97[static_cast<size_t>(P.HFType)].get();
    // The map's Get returns -1 for an RTF list that has no style, which drops the marker.
    const int ListNo = Map && O.FListIndex >= 0 ? Map->Get(static_cast<int>(O.FListIndex), -1) : -1;
    if (ListNo < 0)
        return false;
    // A marker shows a level of its list: levels past the list's last are completed from
    // it, a list that has no levels numbers nothing.
    if (O.FListIndex < P.Reader->ListTable().Count())
        P.Reader->ListTable()[static_cast<int>(O.FListIndex)].Get(Level);
    AddMissingListLevels(ListNo, static_cast<int>(O.FListIndex));
    const TRDListInfo* Style = P.FRDStyle->ListStyles.GetItem(ListNo);
    if (!Style || Style->LevelCount() == 0)
        return false;
    // The level is cut to the style's last level; for example, \ilvl 5 on a three-level style uses
    // level 2.
    Level = std::min(Level, Style->LevelCount() - 1);
    std::unique_ptr<TRDMarkerItemInfo> Marker =
        RDCreateMarkerItem(P.CurrentRDData, ListNo, Level, Start, UseStart);
    const TRDListLevel* L = Style->GetLevel(Level);
    P.LastMarkerFirstIndent = L ? L->FirstIndent : 0;
    Marker->ParaNo = ParaNo;
    Marker->BeforeLoading(P.FDocFormat);
    QString Empty;
    P.InsertItem(Empty, std::move(Marker), rtf_ts_NewPara);
    IsLastMarkerWord97 = true;
    return true;
}

// ---- old-style paragraph numbering

int TRDRTFListBuilder::GetListStyleForPNMarker(const TRDRTFMarkerProperties* M)
{
    // This returns -1 outside add-if-needed mode, for an invalid marker, or for a level above 11.
    // In those cases the caller makes no marker.
    if (P.FParaStyleMode != rdrsAddIfNeeded || !M || !P.Reader->IsMarkerValid(*M) || M->FLevel > 11)
        return -1;
    // Bullets (level 11) are matched every time: their text and font may change from paragraph
    // to paragraph.
    const int Cached = PNListStyleCacheSlot(M->FLevel);
    if (M->FLevel <= 10 && Cached >= 0)
        return Cached;
    QString Text, IndexedText;
    TRDListLevel Wanted = WantedPNListLevel(*M, Text, IndexedText);
    int Result = FindPNListStyle(Wanted, Text, IndexedText);
    if (Result < 0)
        Result = AddPNListStyle(std::move(Wanted), Text);
    PNListStyleCacheSlot(M->FLevel) = Result;
    return Result;
}

// \pn levels 1..11 -> list style, filled as the read meets them.
int& TRDRTFListBuilder::PNListStyleCacheSlot(int Level)
{
    // The cache is created lazily as 11 slots of -1. A Clear in CreateParagraphMarker empties it,
    // and the next use refills it with -1.
    if (!LevelToListNo)
        LevelToListNo = std::make_unique<TRDIntegerList>();
    if (LevelToListNo->Count() == 0)
        LevelToListNo->assign(11, -1);
    return (*LevelToListNo)[static_cast<size_t>(Level - 1)];
}

// The first level of the list style that M and the current paragraph's indents ask for. Text
// and IndexedText are the marker's text with the number as "%s" and as "%0:s".
TRDListLevel TRDRTFListBuilder::WantedPNListLevel(const TRDRTFMarkerProperties& M, QString& Text,
                                                  QString& IndexedText)
{
    TRDListLevel Wanted;
    QString FontName;
    TRDFontCharset Charset = DEFAULT_CHARSET;
    // Level 11 is always a bullet. Level 10 is a bullet only when it has no explicit number type.
    const bool Bullet = M.FLevel == 11 || (M.FLevel == 10 && M.FListType == rtf_pn_Default);
    if (Bullet) {
        Wanted.ListType = rdlstBullet;
        Text = IndexedText = M.FTextBefore;
    } else {
        Wanted.ListType = ListTypeOf(M.FListType);
        Text = M.FTextBefore + QStringLiteral("%s") + M.FTextAfter;
        IndexedText = M.FTextBefore + QStringLiteral("%0:s") + M.FTextAfter;
    }
    MarkerFont(M, FontName, Charset);
    ConvertMarkerSymbolFont(Text, IndexedText, FontName, Charset);

    const TRDRTFParaProperties& PP = P.Reader->CurParaProps();
    Wanted.MarkerAlignment = M.FLevel == 11 ? rdmaLeft : AlignmentOf(M.FAlignment);
    const TRDStyleLength Left = P.FRDStyle->TwipsToUnits(PP.FLeftIndentTw);
    const TRDStyleLength First = P.FRDStyle->TwipsToUnits(PP.FFirstIndentTw);
    const TRDStyleLength Indent = P.FRDStyle->TwipsToUnits(M.FIndentTw);
    const TRDStyleLength Space = P.FRDStyle->TwipsToUnits(M.FSpaceTw);
    Wanted.LeftIndent = Left;
    Wanted.MarkerIndent = Left + First;
    // Example in twips: first -360 and indent 360, hanging with space 360, give max(360, 0) = 360.
    // Not hanging, with space 180, gives max(0, -360 + 360) = 0.
    Wanted.FirstIndent =
        M.FHanging ? std::max(Space, First + Indent) : std::max(0, First + std::max(Space, Indent));
    // With left 720, first -360 and FirstIndent 360, a right-aligned marker moves to 1080, where
    // the text starts. A centred marker sits at (360 + 720 + 360) / 2 = 720, midway between 360
    // and 1080.
    if (Wanted.MarkerAlignment == rdmaRight)
        Wanted.MarkerIndent = Wanted.FirstIndent + Wanted.LeftIndent;
    else if (Wanted.MarkerAlignment == rdmaCenter)
        Wanted.MarkerIndent = (Wanted.FirstIndent + Wanted.LeftIndent + Wanted.MarkerIndent) / 2;
    Wanted.Font.Size = static_cast<float>(M.FFontSize);
    Wanted.Font.Style = M.FFontStyle;
    Wanted.Font.Color = M.FColor;
    Wanted.Font.Name = FontName;
    Wanted.Font.Charset = Charset;
    if (M.FDefinedProperties.Contains(rtfmp_Start))
        Wanted.StartFrom = M.FStart;
    return Wanted;
}

// An existing list style whose first level is Wanted, or -1.
int TRDRTFListBuilder::FindPNListStyle(const TRDListLevel& Wanted, const QString& Text,
                                       const QString& IndexedText) const
{
    // Only first levels are compared, and older styles are searched as well as new ones; the first
    // match is returned.
    for (int I = 0; I < P.FRDStyle->ListStyles.Count(); ++I) {
        const TRDListLevel* L = P.FRDStyle->ListStyles.GetItem(I)->GetLevel(0);
        if (L && SamePNListLevel(*L, Wanted, Text, IndexedText))
            return I;
    }
    return -1;
}

int TRDRTFListBuilder::AddPNListStyle(TRDListLevel Wanted, const QString& Text)
{
    // The new style has a single level. Its text is stored in the "%s" form, which FindPNListStyle
    // later accepts through SameLevelText.
    TRDListInfo* Style = P.FRDStyle->ListStyles.Add();
    Style->Standard = false;
    SetLevelText(Wanted, Text);
    Style->Levels.push_back(std::move(Wanted));
    const int Result = P.FRDStyle->ListStyles.Count() - 1;
    P.CurrentRDData->AfterAddStyle(Style);
    return Result;
}

// ---- markers

bool TRDRTFListBuilder::NumberedParagraph() const
{
    if (P.FParaStyleMode != rdrsAddIfNeeded)
        return false;
    TRDRTFParaProperties& PP = P.Reader->CurParaProps();
    // A Word 97 override counts only when its index lies inside the override table; otherwise \pn
    // numbering of level 1 or more decides.
    if (PP.FListOverrideIndex >= 0)
        return PP.FListOverrideIndex < P.Reader->ListOverrideTable().Count();
    return PP.HasMarker() && PP.MarkerProps().FLevel > 0;
}

bool TRDRTFListBuilder::CreateParagraphMarker(int ParaNo)
{
    if (P.FParaStyleMode != rdrsAddIfNeeded || !P.Reader)
        return false;
    TRDRTFParaProperties& PP = P.Reader->CurParaProps();
    // A paragraph without \pn numbering ends any run of numbered paragraphs. The emptied cache
    // makes the next \pn paragraph take its own start value.
    if (!PP.HasMarker() && LevelToListNo)
        LevelToListNo->Clear();
    // Word 97 numbering takes precedence over \pn numbering when a paragraph has both.
    if (PP.FListOverrideIndex >= 0) {
        CreateWord97ListStyles();
        return AddWord97Marker(ParaNo);
    }
    if (!PP.HasMarker() || PP.MarkerProps().FLevel <= 0)
        return false;
    if (!LevelToListNo)
        LevelToListNo = std::make_unique<TRDIntegerList>();
    if (LevelToListNo->Count() == 0)
        LevelToListNo->assign(11, -1);
    const int Level = PP.MarkerProps().FLevel;
    // This must be computed before GetListStyleForPNMarker fills the slot. An empty slot, or a
    // level above 11, means this paragraph begins its list and its start value is used.
    const bool UseStart = Level > 11 || (*LevelToListNo)[static_cast<size_t>(Level - 1)] < 0;
    // The list is chosen now, while the paragraph's numbering is known for sure: a
    // group that closes before the paragraph ends takes it away again, and a marker
    // without a list would show nothing and be written as nothing.
    const int ListNo = GetListStyleForPNMarker(&PP.MarkerProps());
    if (ListNo < 0)
        return false;
    std::unique_ptr<TRDMarkerItemInfo> Marker =
        RDCreateMarkerItem(P.CurrentRDData, ListNo, 0, PP.MarkerProps().FStart, UseStart);
    Marker->ParaNo = ParaNo;
    Marker->BeforeLoading(P.FDocFormat);
    // A \pn marker's indent is set later, by DoUpdateMarker, once the list style is known for
    // certain.
    P.LastMarkerFirstIndent = 0;
    QString Empty;
    P.InsertItem(Empty, std::move(Marker), rtf_ts_NewPara);
    IsLastMarkerWord97 = false;
    return true;
}

void TRDRTFListBuilder::UpdateMarkerFont(TRDListLevel& Level, TRDUpdateMarkerParts Parts)
{
    const TRDRTFCharProperties& C = P.Reader->CurCharProps();
    if (Parts.Contains(rtf_ump_FontSize))
        Level.Font.Size = static_cast<float>(static_cast<int>(C.SizeDouble()) / 2);
    const TFontStyles TextStyle = C.Style();
    constexpr std::pair<TRDUpdateMarkerPart, TFontStyle> KStyles[] = {{rtf_ump_Bold, fsBold},
                                                                      {rtf_ump_Italic, fsItalic},
                                                                      {rtf_ump_Underline, fsUnderline},
                                                                      {rtf_ump_StrikeOut, fsStrikeOut}};
    // Styles are only ever added to the marker font, never removed; colour, when asked for,
    // replaces the old one.
    for (auto [Part, Style] : KStyles)
        if (Parts.Contains(Part) && TextStyle.Contains(Style))
            Level.Font.Style.Include(Style);
    if (Parts.Contains(rtf_ump_Color))
        Level.Font.Color = C.FColor;
}

void TRDRTFListBuilder::UpdateWord97Marker(TRDMarkerItemInfo& Marker, TRDUpdateMarkerParts Parts)
{
    TRDRTFParaProperties& PP = P.Reader->CurParaProps();
    TRDRTFListOverrideTable97& Overrides = P.Reader->ListOverrideTable();
    if (PP.FListOverrideIndex < 0 || PP.FListOverrideIndex >= Overrides.Count())
        return;
    // The paragraph is finalized first, so the indents and marker tab read below are its complete
    // values.
    PP.Finalize();
    const int64_t ListIndex = Overrides[static_cast<int>(PP.FListOverrideIndex)].FListIndex;
    if (ListIndex < 0 || ListIndex >= P.Reader->ListTable().Count())
        return;
    TRDRTFListLevel97* RL = P.Reader->ListTable()[static_cast<int>(ListIndex)].Get(
        std::clamp(PP.FListLevel, 0, TRDRTFList97::KMaxLevels - 1));
    if (!RL)
        return;
    // Reused older styles are left unchanged; only styles this read made take the paragraph's
    // indents and font.
    const bool MayChange = Marker.ListNo >= ListStylesCountBefore;
    // Indents are taken once per RTF level, from the first paragraph that shows it.
    if (!RL->FIndentsUpdated) {
        AddMissingListLevels(Marker.ListNo, static_cast<int>(ListIndex));
        TRDListInfo* Style = P.FRDStyle->ListStyles.GetItem(Marker.ListNo);
        if (MayChange && Style && Marker.Level < Style->LevelCount() && Parts.Contains(rtf_ump_Indents)) {
            TRDListLevel& L = Style->Levels[static_cast<size_t>(Marker.Level)];
            const int32_t LI = LeadingIndentTw();
            // D is the old gap from marker to text start. It is kept when the paragraph gives no
            // marker tab. Taking units as twips: D = 360, LI = 1440 and first 0 give MarkerIndent
            // 1440 and FirstIndent 360.
            const TRDStyleLength D = L.LeftIndent + L.FirstIndent - L.MarkerIndent;
            L.MarkerIndent = P.FRDStyle->TwipsToUnits(static_cast<double>(LI) + PP.FFirstIndentTw);
            L.LeftIndent = P.FRDStyle->TwipsToUnits(LI);
            // A hanging paragraph with no tab puts its text at the leading indent; for example, LI
            // 1440 with first -360 gives FirstIndent 0.
            if (PP.FFirstIndentTw < 0 && PP.FMarkerTabTw == KNoTab)
                PP.FMarkerTabTw = LI;
            L.FirstIndent = PP.FMarkerTabTw == KNoTab
                                ? L.MarkerIndent + D - L.LeftIndent
                                : P.FRDStyle->TwipsToUnits(PP.FMarkerTabTw) - L.LeftIndent;
            P.LastMarkerFirstIndent = L.FirstIndent;
        }
        RL->FIndentsUpdated = true;
    }
    if (!RL->FFontSizeDefined) {
        AddMissingListLevels(Marker.ListNo, static_cast<int>(ListIndex));
        TRDListInfo* Style = P.FRDStyle->ListStyles.GetItem(Marker.ListNo);
        if (MayChange && Style && Marker.Level < Style->LevelCount())
            UpdateMarkerFont(Style->Levels[static_cast<size_t>(Marker.Level)], Parts);
        // The RTF level records the size in points even when the style itself is left unchanged.
        // The flag below stops later paragraphs from applying it again.
        if (Parts.Contains(rtf_ump_FontSize))
            RL->FFontSize = static_cast<int32_t>(P.Reader->CurCharProps().SizeDouble()) / 2;
        RL->FFontSizeDefined = true;
    }
}

void TRDRTFListBuilder::DoUpdateMarker(TCustomRDMSWordReader*, TRDUpdateMarkerParts CanUpdateParts)
{
    // Only a valid pending marker index is used. If the item there is not a marker, the pending
    // index is dropped.
    if (P.FParaStyleMode != rdrsAddIfNeeded || P.LastMarkerIndex < 0 ||
        P.LastMarkerIndex >= P.CurrentRDData->ItemCount())
        return;
    auto* Marker = dynamic_cast<TRDMarkerItemInfo*>(P.CurrentRDData->GetItem(P.LastMarkerIndex));
    if (!Marker) {
        P.LastMarkerIndex = -1;
        return;
    }
    if (IsLastMarkerWord97) {
        UpdateWord97Marker(*Marker, CanUpdateParts);
    } else {
        // The \pn list is looked up again with the paragraph's now-complete properties; the marker
        // always shows level 0.
        const int ListNo = GetListStyleForPNMarker(P.Reader->CurParaProps().MarkerPropsOrNull());
        if (ListNo >= 0) {
            Marker->ListNo = ListNo;
            Marker->Level = 0;
            // The paragraph is indented as the level says, so that the marker hangs.
            const TRDListLevel* L = P.FRDStyle->ListStyles.GetItem(ListNo)->GetLevel(0);
            P.LastMarkerFirstIndent = L ? L->FirstIndent : 0;
        }
    }
    P.ApplyParaStyleToParagraph(P.CurrentRDData, P.LastMarkerIndex);
    // Resetting the index makes each marker updated only once.
    P.LastMarkerIndex = -1;
}

// ---- after the read

namespace {

bool SameLevel(const TRDListLevel& A, const TRDListLevel& B)
{
    // Every field is compared, including both format fields and the picture, because a merged
    // style must be interchangeable with the one it replaces.
    return A.ListType == B.ListType && A.StartFrom == B.StartFrom && A.FormatString == B.FormatString &&
           A.FormatStringW == B.FormatStringW && A.LeftIndent == B.LeftIndent &&
           A.FirstIndent == B.FirstIndent && A.MarkerIndent == B.MarkerIndent &&
           A.MarkerAlignment == B.MarkerAlignment && A.Options == B.Options && A.Font == B.Font &&
           RDSamePicture(A.Picture.Get(), B.Picture.Get());
}

bool SameListStyle(const TRDListInfo& A, const TRDListInfo& B)
{
    // Styles with different level counts never match, unlike SameList97, which allows extra
    // levels.
    if (A.LevelCount() != B.LevelCount())
        return false;
    for (int I = 0; I < A.LevelCount(); ++I)
        if (!SameLevel(A.Levels[static_cast<size_t>(I)], B.Levels[static_cast<size_t>(I)]))
            return false;
    return true;
}

// The markers of Doc and of its notes' and text boxes' documents, in Out; false when a table
// holds some (they are not searched).
bool CollectMarkers(TCustomRDData& Doc, std::vector<TRDMarkerItemInfo*>& Out)
{
    // A table at any depth makes the whole search return false, since markers inside it are not
    // collected.
    for (int I = 0; I < Doc.ItemCount(); ++I) {
        TCustomRDItemInfo* Item = Doc.GetItem(I);
        if (Item->StyleNo == rdsoTable)
            return false;
        if (auto* Note = dynamic_cast<TCustomRDNoteItemInfo*>(Item)) {
            if (Note->Document && !CollectMarkers(*Note->Document, Out))
                return false;
        } else if (auto* M = dynamic_cast<TRDMarkerItemInfo*>(Item)) {
            Out.push_back(M);
        }
    }
    return true;
}

} // namespace

// The list styles a read made are final only once its paragraphs have
// completed them. A shared collection read again and again would grow by a
// copy of every list on every read: list styles made by this read that no
// marker uses are dropped, and those equal to an older style not used by
// this document are replaced by it. The main document and its notes and
// text boxes are searched for markers; when markers may sit elsewhere
// (tables, headers, footers) the styles are kept as they are.
void TRDRTFListBuilder::MergeReadListStyles()
{
    TRDListInfos& Lists = P.FRDStyle->ListStyles;
    const int Start = FListStylesAtReadStart;
    const int Count = Lists.Count();
    if (P.FParaStyleMode != rdrsAddIfNeeded || Start < 0 || Count <= Start)
        return;
    // Markers in a non-empty header or footer are not searched, so in that case the styles are
    // left as read.
    for (int Kind = rtf_hf_Header; Kind <= rtf_hf_FooterF; ++Kind)
        if (TCustomRDData* HF = P.GetHFRDData(static_cast<TRDRTFHeaderFooterType>(Kind));
            HF && !HF->IsEmpty())
            return;
    std::vector<TRDMarkerItemInfo*> AllMarkers;
    if (!CollectMarkers(*P.RDData, AllMarkers))
        return;
    std::vector<TRDMarkerItemInfo*> Ms;
    // Taken marks older styles already used by markers. An older style is used as a replacement at
    // most once, so two distinct new lists never fold into one style.
    std::vector<bool> Taken(static_cast<size_t>(Start), false);
    std::vector<bool> Referenced(static_cast<size_t>(Count - Start), false);
    for (TRDMarkerItemInfo* M : AllMarkers) {
        if (M->ListNo < 0 || M->ListNo >= Count)
            continue;
        Ms.push_back(M);
        if (M->ListNo < Start)
            Taken[static_cast<size_t>(M->ListNo)] = true;
        else
            Referenced[static_cast<size_t>(M->ListNo - Start)] = true;
    }
    // New index of each style this read made: an older style, a kept one, or -1.
    std::vector<int> Target(static_cast<size_t>(Count - Start), -1);
    int Kept = 0;
    // Example: Start 3, Count 6. Style 3 is unused, style 4 equals untaken style 1, and style 5 is
    // unique. Target becomes [-1, 1, 3], style 5 is copied into 3, and styles 5 and 4 are deleted.
    for (int N = Start; N < Count; ++N) {
        if (!Referenced[static_cast<size_t>(N - Start)])
            continue;
        int Found = -1;
        for (int E = 0; E < Start && Found < 0; ++E)
            if (!Taken[static_cast<size_t>(E)] && SameListStyle(*Lists.GetItem(E), *Lists.GetItem(N)))
                Found = E;
        if (Found >= 0) {
            Taken[static_cast<size_t>(Found)] = true;
            Target[static_cast<size_t>(N - Start)] = Found;
            continue;
        }
        const int NewIndex = Start + Kept++;
        // NewIndex never exceeds N, so compaction only copies downward and never overwrites a
        // style not yet visited.
        if (NewIndex != N)
            *Lists.GetItem(NewIndex) = *Lists.GetItem(N);
        Target[static_cast<size_t>(N - Start)] = NewIndex;
    }
    // Only referenced styles get a target, and only markers pointing at them are remapped, so no
    // marker is given -1.
    for (TRDMarkerItemInfo* M : Ms)
        if (M->ListNo >= Start)
            M->ListNo = Target[static_cast<size_t>(M->ListNo - Start)];
    // Deleting from the end keeps the indexes of the styles still to delete valid.
    for (int N = Count - 1; N >= Start + Kept; --N)
        Lists.Delete(N);
}
