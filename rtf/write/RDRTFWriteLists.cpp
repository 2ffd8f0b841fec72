/*
 * Writes the RTF list table and list override table from the document's list styles, and supplies
 * a marker's paragraph indents. The list table starts with the bullet pictures, each once. Each
 * list style then gets a drawn template id, nine levels (or one for a single-level list) and a
 * drawn list id. The override table gives each list one plain override and, for lists counted more
 * than once, one per restarting marker in the header, footer and main documents. Offsets comes in
 * as those counts and leaves as each list's first \ls number.
 */
#include "rtf/write/RDRTFWriteLists.h"

#include "platform/richdoc/model/RDMarkerItem.h"
#include "platform/richdoc/model/RDNoteItem.h"
#include "platform/richdoc/model/RDTableItem.h"
#include "platform/richdoc/model/RDUtils.h"
#include "rtf/write/RDRTFFormat.h"
#include "rtf/write/RDRTFText.h"
#include "rtf/write/RDRTFWritePictures.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// The document whose markers the current write has numbered (main thread only).
const TCustomRDData* GNumberedData = nullptr;

std::mt19937& IdGenerator()
{
    // The generator is seeded from the clock once, on first use. RDSeedListIds reseeds it, so the
    // drawn ids repeat for a given seed.
    static std::mt19937 Generator(static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch()));
    return Generator;
}

// Redraws until the value is not in Avoid. Each template id avoids the list ids drawn so far, and
// each list id avoids all template ids, its own included.
int DrawId(const std::vector<int>& Avoid)
{
    std::uniform_int_distribution<int> Dist(0, 2147483646);
    int R = 0;
    do
        R = Dist(IdGenerator());
    while (std::find(Avoid.begin(), Avoid.end(), R) != Avoid.end());
    return R;
}

// Returns the \levelnfc code of a list type. Every bullet-like type shares 23, which SaveListLevel
// also uses to skip \levelstartat, and a type not listed gives 255.
int LevelNfc(TRDListType Type)
{
    switch (Type) {
        case rdlstBullet:
        case rdlstPicture:
        case rdlstImageList:
        case rdlstUnicodeBullet:
            return 23;
        case rdlstDecimal:
        case rdlstImageListCounter:
            return 0;
        case rdlstDecimalLeadingZero:
            return 22;
        case rdlstLowerAlpha:
            return 4;
        case rdlstUpperAlpha:
            return 3;
        case rdlstLowerRoman:
            return 2;
        case rdlstUpperRoman:
            return 1;
    }
    return 255;
}

// Gives \leveljc 0, 1 or 2, and -1 for an alignment not listed.
int LevelJc(TRDMarkerAlignment A)
{
    switch (A) {
        case rdmaLeft:
            return 0;
        case rdmaCenter:
            return 1;
        case rdmaRight:
            return 2;
    }
    return -1;
}

void AppendHexByte(TRDAnsiString& S, int Value)
{
    // Writes the low byte of Value as \'hh. Callers pass lengths capped at 255 and level numbers
    // 0..8.
    S.append("\\'");
    S.append(KHexDigitsLower[(Value >> 4) & 15]);
    S.append(KHexDigitsLower[Value & 15]);
}

// Level text "\'LL..." (LL: its length in characters) with each level
// placeholder as the byte of its level, and the level numbers: the positions
// of those bytes.
void MakeLevelText(const TRDListLevel& L, const TRDStyle& Style, bool DuplicateAnsi, TRDAnsiString& LevelText,
                   TRDAnsiString& LevelNumbers)
{
    LevelText.clear();
    LevelNumbers.clear();
    if (L.ListType == rdlstBullet || L.ListType == rdlstUnicodeBullet) {
        const QString Text = L.ListType == rdlstBullet ? QString::fromUtf8(L.FormatString) : L.FormatStringW;
        // The length byte is the character count of the bullet text, capped at 255.
        AppendHexByte(LevelText, static_cast<int>(std::min<qsizetype>(Text.size(), 255)));
        LevelText += MakeRTFText(Text, Style.DefCodePage, {.DuplicateAnsi = DuplicateAnsi});
        return;
    }
    if (!RDListTypeHasNumbering(L.ListType)) {
        // Picture bullets get an empty level text, \'00; other unnumbered types leave it empty.
        if (L.ListType == rdlstPicture || L.ListType == rdlstImageList)
            LevelText = "\\'00";
        return;
    }
    const QString Pattern = QString::fromUtf8(L.FormatString);
    TRDAnsiString Body;
    int Length = 0;
    // Tracing "%0:s.%1:s.", the placeholders become \'00 and \'01 at character positions 1 and 3.
    // So LevelNumbers is \'01\'03 and LevelText is \'04\'00.\'01.
    for (qsizetype I = 0; I < Pattern.size(); ++I) {
        const QChar C = Pattern.at(I);
        int Placeholder = -1;
        if (C == u'%' && I + 1 < Pattern.size()) {
            // %s stands for level 0.
            if (Pattern.at(I + 1) == u's') {
                Placeholder = 0;
                I += 1;
            } else if (Pattern.at(I + 1) == u'%') {
                ++I;
            } else if (I + 3 < Pattern.size() && Pattern.at(I + 1).isDigit() && Pattern.at(I + 2) == u':' &&
                       Pattern.at(I + 3) == u's') {
                // %d:s with a single digit names that level. A lone % or any other form falls
                // through as text.
                Placeholder = Pattern.at(I + 1).digitValue();
                I += 3;
            }
        }
        // Each placeholder or character counts as one position of the level text, whatever its
        // escaped length.
        ++Length;
        if (Placeholder >= 0 && Placeholder <= 8) {
            AppendHexByte(Body, Placeholder);
            AppendHexByte(LevelNumbers, Length);
        } else if (Placeholder > 8) {
            Body.append('?');
        } else {
            // A character outside the BMP is escaped whole; it counts as two units.
            const qsizetype Units =
                C.isHighSurrogate() && I + 1 < Pattern.size() && Pattern.at(I + 1).isLowSurrogate() ? 2 : 1;
            // HexSpecials writes braces and backslashes inside the level text as \'hh.
            Body += MakeRTFText(QStringView(Pattern).mid(I, Units), Style.DefCodePage,
                                {.DuplicateAnsi = DuplicateAnsi, .HexSpecials = true});
            Length += static_cast<int>(Units) - 1;
            I += Units - 1;
        }
    }
    // The length is capped at 255 so it fits the single byte.
    AppendHexByte(LevelText, std::min(Length, 255));
    LevelText += Body;
}

// PictureIndex: the level's picture among the list table's pictures, -1 for none.
void SaveListLevel(QByteArray& Stream, const TRDListLevel& L, const TRDStyle& Style,
                   TCustomRDRTFTables* RTFTables, bool DuplicateAnsi, int PictureIndex)
{
    const int Nfc = LevelNfc(L.ListType);
    RDAppendWordInt(Stream, "{\\listlevel\\levelnfc", Nfc);
    RDAppendWordInt(Stream, "\\leveljc", LevelJc(L.MarkerAlignment));
    RDAppendWordInt(Stream, "\\li", Style.GetAsTwips(L.LeftIndent));
    // \fi is the marker's offset from the left indent, so a marker indent of 360 twips with a left
    // indent of 720 gives \fi-360. The list tab sits at left plus first indent.
    RDAppendWordInt(Stream, "\\fi", Style.GetAsTwips(L.MarkerIndent - L.LeftIndent));
    RDAppendWordInt(Stream, "\\jclisttab\\tx", Style.GetAsTwips(L.LeftIndent + L.FirstIndent));
    // Bullet levels (23) have no counter to start.
    if (Nfc != 23)
        RDAppendWordInt(Stream, "\\levelstartat", L.StartFrom);
    if (L.Options.Contains(rdloLegalStyleNumbering))
        Stream.append("\\levellegal1");
    // Without rdloLevelReset the level keeps counting past higher levels.
    if (!L.Options.Contains(rdloLevelReset))
        Stream.append("\\levelnorestart1");
    TRDAnsiString LevelText, LevelNumbers;
    MakeLevelText(L, Style, DuplicateAnsi, LevelText, LevelNumbers);
    Stream.append("{\\leveltext");
    Stream.append(LevelText);
    Stream.append(";}{\\levelnumbers");
    Stream.append(LevelNumbers);
    Stream.append(";}");
    // Only levels whose UsesFont holds write a marker font.
    if (L.UsesFont())
        WriteMarkerFont(Stream, L.Font, RTFTables, &Style);
    if (PictureIndex >= 0) {
        // The size is what a picture bullet is shown at.
        RDAppendWordInt(Stream, "\\levelpicture", PictureIndex);
        // The font size is clamped to 1..1638 and doubled into half-points, so 10.5 becomes \fs21.
        RDAppendWordInt(Stream, "\\fs",
                        static_cast<int>(std::lround(std::clamp(L.Font.Size, 1.0f, 1638.0f) * 2)));
    }
    Stream.append("}\r\n");
}

// One override for each restarting marker of list N in Doc, its table cells,
// notes and boxes included, in the order the markers are written: each such
// marker takes the next \ls number of its list. The walk counts what the
// writer's table pass counts, so that the \ls numbers of later lists agree.
void SaveRestartOverrides(QByteArray& Stream, const TRDStyle& Style, int N, int ListId,
                          const TCustomRDData& Doc, int& LS)
{
    // Cells and note documents are walked where they stand, before the markers that follow the
    // table or note in Doc.
    for (int I = 0; I < Doc.ItemCount(); ++I) {
        const TCustomRDItemInfo* Item = Doc.GetItem(I);
        if (const auto* Table = dynamic_cast<const TRDTableItemInfo*>(Item)) {
            for (const TRDTableRow& Row : Table->Rows)
                for (const auto& Cell : Row.Cells)
                    if (Cell)
                        SaveRestartOverrides(Stream, Style, N, ListId, *Cell, LS);
            continue;
        }
        if (const auto* Note = dynamic_cast<const TCustomRDNoteItemInfo*>(Item)) {
            if (Note->Document)
                SaveRestartOverrides(Stream, Style, N, ListId, *Note->Document, LS);
            continue;
        }
        const auto* M = dynamic_cast<const TRDMarkerItemInfo*>(Item);
        // Only markers of list N that have a level and restart take an override.
        if (!M || M->ListNo != N || M->Level < 0 || !M->Reset)
            continue;
        const TRDListLevel* L = M->GetLevelInfo(&Style);
        if (!L || !RDListTypeHasNumbering(L->ListType) || L->ListType == rdlstImageListCounter)
            continue;
        RDAppendWordInt(Stream, "{\\listoverride\\listid", ListId);
        // The override names Level + 1 levels: empty \lfolevel groups for those above, then one
        // that restarts the marker's own level at StartFrom. A marker at level 2 starting from 5
        // gives two empty groups and \levelstartat5.
        RDAppendWordInt(Stream, "\\listoverridecount", M->Level + 1);
        for (int J = 0; J < M->Level; ++J)
            Stream.append("{\\lfolevel}");
        RDAppendWordInt(Stream, "{\\lfolevel\\listoverridestartat\\levelstartat", M->StartFrom);
        // LS is passed by reference through the whole walk, so each written override takes the
        // next number.
        RDAppendWordInt(Stream, "}\\ls", LS++);
        Stream.append("}\r\n");
    }
}

// One override per list, then one per restarting marker of lists counted
// more than once.
void SaveListOverrideTable(QByteArray& Stream, const TRDStyle& Style, const std::vector<int>& ListIds,
                           const TRDIntegerList& Counts, const std::array<TCustomRDData*, 7>& Docs)
{
    // \ls numbers start at 1. Each list's plain override comes first, then its restart overrides.
    // With counts 1, 3, 1 and two restarts found for the second list, the lists get \ls1, \ls2
    // (restarts \ls3 and \ls4), then \ls5.
    int LS = 1;
    for (int N = 0; N < Style.ListStyles.Count(); ++N) {
        const int ListId = ListIds[static_cast<size_t>(N)];
        RDAppendWordInt(Stream, "{\\listoverride\\listid", ListId);
        RDAppendWordInt(Stream, "\\listoverridecount0\\ls", LS++);
        Stream.append("}\r\n");
        // A list counted once gets no restart overrides, even if it has restarting markers.
        if (Counts.Get(N, 1) <= 1)
            continue;
        // Header and footer documents are walked before the main document, in the order the caller
        // passes them.
        for (TCustomRDData* Doc : Docs)
            if (Doc && !Doc->IsEmpty())
                SaveRestartOverrides(Stream, Style, N, ListId, *Doc, LS);
    }
}

// The different pictures of the picture bullets, each once, and for each list style and level
// the index of its picture (-1 for none).
struct TListPictures
{
    std::vector<const TRDGraphicFM*> Pictures;
    std::vector<std::vector<int>> Index;
};

TListPictures CollectListPictures(const TRDStyle& Style)
{
    TListPictures Result;
    for (int N = 0; N < Style.ListStyles.Count(); ++N) {
        std::vector<int>& Levels = Result.Index.emplace_back();
        for (const TRDListLevel& L : Style.ListStyles.GetItem(N)->Levels) {
            // Only rdlstPicture levels take part; image-list levels get -1.
            const TRDGraphicFM* Picture = L.ListType == rdlstPicture ? L.Picture.Get() : nullptr;
            if (!Picture) {
                Levels.push_back(-1);
                continue;
            }
            auto It = std::find_if(Result.Pictures.begin(), Result.Pictures.end(),
                                   [Picture](const TRDGraphicFM* P) { return RDSamePicture(P, Picture); });
            // Stores the found position, or the new picture's position when it is pushed below. So
            // two levels with the same picture share one index.
            Levels.push_back(static_cast<int>(It - Result.Pictures.begin()));
            if (It == Result.Pictures.end())
                Result.Pictures.push_back(Picture);
        }
    }
    return Result;
}

void SaveListPictures(QByteArray& Stream, const TListPictures& Pictures, const TRDStyle& Style,
                      TRDRTFOptions Options)
{
    if (Pictures.Pictures.empty())
        return;
    // Each picture as a shape's picture, the form word processors write and look for.
    Stream.append("{\\*\\listpicture");
    for (const TRDGraphicFM* Picture : Pictures.Pictures) {
        Stream.append("{\\shppict");
        // Each picture goes in its own \shppict group, in the order its index gives.
        WriteRTFPicture(Stream, Style, Picture, 0, 0, Options, 0, false);
        Stream.append('}');
    }
    Stream.append("}\r\n");
}

} // namespace

void RDSeedListIds(uint32_t Seed)
{
    IdGenerator().seed(Seed);
}

void RDSaveRTFListTable97(QByteArray& Stream, TCustomRDData& Data, TCustomRDRTFTables* RTFTables,
                          TRDIntegerList& Offsets, const std::array<TCustomRDData*, 6>& HeaderFooter)
{
    // The header numbered the main document's markers.
    GNumberedData = &Data;
    const TRDStyle& Style = *Data.GetRDStyle();
    // This return comes after GNumberedData is set, so a document without list styles is also
    // marked as numbered.
    if (Style.ListStyles.Count() == 0)
        return;
    const bool DuplicateAnsi = Data.GetRootProperties()->RTFOptions.Contains(rdrtfDuplicateUnicode);
    std::vector<int> ListIds, TemplateIds;
    Stream.append("{\\*\\listtable");
    const TListPictures Pictures = CollectListPictures(Style);
    SaveListPictures(Stream, Pictures, Style, Data.GetRootProperties()->RTFOptions);
    for (int N = 0; N < Style.ListStyles.Count(); ++N) {
        const TRDListInfo& List = *Style.ListStyles.GetItem(N);
        const int TemplateId = DrawId(ListIds);
        TemplateIds.push_back(TemplateId);
        RDAppendWordInt(Stream, "{\\list\\listtemplateid", TemplateId);
        // A single-level list is written as simple, with its one level.
        if (List.LevelCount() == 1)
            Stream.append("\\listsimple1");
        Stream.append("\r\n");
        const int LevelCount = List.LevelCount();
        // A multi-level list always writes nine levels, and levels past the last defined one
        // repeat it. So three levels write 0, 1, 2 and then level 2 six more times.
        const int Written = LevelCount > 1 ? 9 : LevelCount;
        for (int J = 0; J < Written; ++J) {
            const auto Level = static_cast<size_t>(std::min(J, LevelCount - 1));
            SaveListLevel(Stream, List.Levels[Level], Style, RTFTables, DuplicateAnsi,
                          Pictures.Index[static_cast<size_t>(N)][Level]);
        }
        const int ListId = DrawId(TemplateIds);
        ListIds.push_back(ListId);
        RDAppendWordInt(Stream, "\\listid", ListId);
        Stream.append("}\r\n");
    }
    Stream.append("}\r\n{\\*\\listoverridetable\r\n");
    // Lists without a count are counted once.
    while (Offsets.Count() < Style.ListStyles.Count())
        Offsets.Add(1);
    // Passes seven documents: the six header and footer slots, then the main document. Null or
    // empty ones are skipped.
    SaveListOverrideTable(Stream, Style, ListIds, Offsets,
                          {HeaderFooter[0], HeaderFooter[1], HeaderFooter[2], HeaderFooter[3],
                           HeaderFooter[4], HeaderFooter[5], &Data});
    Stream.append("}\r\n");
    // Counts into the \ls number of each list's first override.
    int Next = 1;
    // Counts 1, 3, 1 become 1, 2, 5: each list's first \ls number, as SaveListOverrideTable handed
    // them out.
    for (int N = 0; N < Offsets.Count(); ++N) {
        const int Count = Offsets[static_cast<size_t>(N)];
        Offsets[static_cast<size_t>(N)] = Next;
        Next += Count;
    }
}

void RDNumberMarkersOnce(TCustomRDData& Data)
{
    // Compares by address, so the same document is not numbered twice in a row.
    if (&Data == GNumberedData)
        return;
    RDCalcMarkers(Data);
    GNumberedData = &Data;
}

const TRDListLevel* RDMarkerParaIndents(const TCustomRDItemInfo* Marker, const TRDStyle* Style,
                                        TRDAnsiString& FILIText)
{
    FILIText.clear();
    const auto* M = dynamic_cast<const TRDMarkerItemInfo*>(Marker);
    const TRDListLevel* L = M ? M->GetLevelInfo(Style) : nullptr;
    // Returns null for a non-marker or a marker without level info, with FILIText left empty.
    if (!L)
        return nullptr;
    // Writes the same \fi, \li and list tab as SaveListLevel writes for the level, so the
    // paragraph matches its list level.
    RDAppendWordInt(FILIText, "\\fi", Style->GetAsTwips(L->MarkerIndent - L->LeftIndent));
    RDAppendWordInt(FILIText, "\\li", Style->GetAsTwips(L->LeftIndent));
    RDAppendWordInt(FILIText, "\\jclisttab\\tx", Style->GetAsTwips(L->LeftIndent + L->FirstIndent));
    return L;
}
