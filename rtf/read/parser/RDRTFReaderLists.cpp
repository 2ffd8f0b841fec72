// Paragraph numbering (\pn groups) and Word 97 list tables: their destinations,
// property words, texts and the end of their groups.
#include "rtf/read/parser/RDRTFReader.h"

#include "platform/richdoc/model/RDCodePages.h"

#include <algorithm>
#include <cmath>

namespace {

// Half-points to whole points, halves to even (21 -> 10, 23 -> 12).
int32_t HalfPointsToPoints(int32_t Val)
{
    return static_cast<int32_t>(std::nearbyint(static_cast<double>(Val) / 2.0));
}

TRDRTFParaListType ListTypeOfNfc(int32_t Val)
{
    switch (Val) {
        case 1:
            return rtf_pn_UpperRoman;
        case 2:
            return rtf_pn_LowerRoman;
        case 3:
            return rtf_pn_UpperLetter;
        case 4:
            return rtf_pn_LowerLetter;
        case 22:
            return rtf_pn_DecimalLeadingZero;
        case 23:
            return rtf_pn_Bullet;
        default:
            return rtf_pn_Decimal;
    }
}

// A level text or level numbers string keeps its length prefix and as many
// characters as the prefix counts.
template <typename S>
void CutToLengthPrefix(S& Text)
{
    if (Text.isEmpty())
        return;
    const auto Length = static_cast<qsizetype>(static_cast<uint8_t>(Text.at(0).unicode()));
    if (Text.size() > Length + 1)
        Text.truncate(Length + 1);
}

template <>
void CutToLengthPrefix(TRDAnsiString& Text)
{
    if (Text.isEmpty())
        return;
    const auto Length = static_cast<qsizetype>(static_cast<uint8_t>(Text.at(0)));
    if (Text.size() > Length + 1)
        Text.truncate(Length + 1);
}

} // namespace

bool TRDRTFReader::IsListRds(TRTFrds Rds)
{
    return Rds >= rdsPN && Rds <= rdsLOListLevelNumbers;
}

TRDRTFErrorCode TRDRTFReader::ChangeListDest(TRTFIDEST Dest)
{
    TRDRTFReaderState& S = *FRTFState;
    const TRTFrds Rds = S.rds;
    switch (Dest) {
        case idestPN:
            // Each \pn group starts with a fresh marker, which CurrentPNTarget prefers over any
            // section default level. EndListGroup later copies it into the enclosing group's
            // paragraph properties.
            FMarkerProps = std::make_unique<TRDRTFMarkerProperties>();
            S.rds = rdsPN;
            break;
        case idestPNTextAfter:
        case idestPNTextBefore:
            // The texts before and after a marker are taken only directly inside a \pn or
            // \pnseclvl group; anywhere else they are skipped. FTmpString is cleared so that bytes
            // left over from an earlier text do not run into this one.
            FTmpString.clear();
            S.rds = Rds == rdsPN || Rds == rdsPNSecLvl
                        ? (Dest == idestPNTextAfter ? rdsPNTextAfter : rdsPNTextBefore)
                        : rdsSkip;
            break;
        case idestListTable:
            // A new list table empties the lists read so far, so a second \listtable replaces the
            // first instead of adding to it.
            FListTable.Clear();
            S.rds = rdsListTable;
            break;
        case idestList:
            if (Rds == rdsListTable) {
                // Lists are appended in the order they are read. Later \listid words and levels
                // always go to the last list added.
                FListTable.AddNew();
                S.rds = rdsList;
            } else {
                S.rds = rdsSkip;
            }
            break;
        case idestListLevel:
            // A level belongs either to the last list of the list table or to the last level of
            // the last override. Without such a parent the group is skipped.
            if (Rds == rdsList && FListTable.Count() > 0) {
                FListTable.Last().AddNew(1);
                S.rds = rdsListLevel;
            } else if (Rds == rdsLOLevel && FListOverrideTable.Count() > 0 &&
                       FListOverrideTable.Last().GetLastLevel()) {
                FListOverrideTable.Last().GetLastLevel()->ListLevel();
                S.rds = rdsLOListLevel;
            } else {
                S.rds = rdsSkip;
            }
            break;
        case idestLevelText:
        case idestLevelNumbers: {
            TRDRTFListLevel97* Level = CurrentListLevel();
            // Level text and numbers need an existing level, and the group must sit directly in a
            // list level or an override's list level. For example, a \leveltext inside \listname
            // is skipped.
            if (!Level || (Rds != rdsListLevel && Rds != rdsLOListLevel)) {
                S.rds = rdsSkip;
                break;
            }
            FTmpString.clear();
            const bool IsText = Dest == idestLevelText;
            // Clearing first means that a repeated \leveltext replaces the earlier text rather
            // than adding to it. The defined flag below is set even if the text later ends empty.
            if (IsText)
                Level->FText.clear();
            else
                Level->FNumbers.clear();
            Level->FDefinedProperties97.Include(IsText ? rtfmp_Text : rtfmp_Numbers);
            // The state keeps apart list table levels and override levels, so that
            // CurrentListLevel and ListTextTarget look in the matching table.
            if (Rds == rdsListLevel)
                S.rds = IsText ? rdsListLevelText : rdsListLevelNumbers;
            else
                S.rds = IsText ? rdsLOListLevelText : rdsLOListLevelNumbers;
            break;
        }
        case idestLOTable:
            FListOverrideTable.Clear();
            S.rds = rdsLOTable;
            break;
        case idestLO:
            if (Rds == rdsLOTable) {
                FListOverrideTable.AddNew();
                S.rds = rdsLO;
            } else {
                S.rds = rdsSkip;
            }
            break;
        case idestLOLevel:
            if (Rds == rdsLO && FListOverrideTable.Count() > 0) {
                FListOverrideTable.Last().AddNew();
                S.rds = rdsLOLevel;
            } else {
                S.rds = rdsSkip;
            }
            break;
        case idestListName:
            // Outside a list, \listname leaves the group in its inherited state rather than
            // skipping it.
            if (Rds == rdsList)
                S.rds = rdsListName;
            break;
        case idestListPicture:
            // A picture bullet is accepted only in the list table or in body text.
            S.rds = Rds == rdsListTable || Rds == rdsNorm ? rdsListPicture : rdsSkip;
            break;
        default:
            S.rds = rdsSkip;
            break;
    }
    return rtf_ec_OK;
}

// The level that list-level words in the current group change.
TRDRTFListLevel97* TRDRTFReader::CurrentListLevel()
{
    // The level is found from the current state: for list table states it is the last level of the
    // last list, and for override states it is the list level held by the last override level. It
    // is null when the tables are still empty.
    switch (FRTFState->rds) {
        case rdsListLevel:
        case rdsListLevelText:
        case rdsListLevelNumbers:
            if (FListTable.Count() == 0 || FListTable.Last().Count() == 0)
                return nullptr;
            return &FListTable.Last().Last();
        case rdsLOListLevel:
        case rdsLOListLevelText:
        case rdsLOListLevelNumbers: {
            if (FListOverrideTable.Count() == 0)
                return nullptr;
            TRDRTFListOverrideLevel97* O = FListOverrideTable.Last().GetLastLevel();
            return O ? &O->ListLevel() : nullptr;
        }
        default:
            return nullptr;
    }
}

// The \pn marker or the section's default level that \pn words change.
TRDRTFMarkerProperties* TRDRTFReader::CurrentPNTarget()
{
    if (FMarkerProps)
        return FMarkerProps.get();
    // FCurPNSecLvl counts from 1; for example, \pnseclvl3 edits DefMarkerProps(2). Zero or an
    // out-of-range value gives null, and the \pn words are then ignored.
    if (FCurPNSecLvl >= 1 && FCurPNSecLvl <= TRDRTFSectionProperties::KDefMarkerLevels)
        return &FRTFState->SectProps().DefMarkerProps(FCurPNSecLvl - 1);
    return nullptr;
}

// Words of the body that refer to lists. Answers false for every other word.
bool TRDRTFReader::ApplyBodyListProp(TRTFIPROP Prop, int32_t Val)
{
    TRDRTFReaderState& S = *FRTFState;
    switch (Prop) {
        case ipropPNSecLvl:
            // Dropping any open \pn marker sends the words that follow to the section's default
            // level instead.
            FMarkerProps.reset();
            FCurPNSecLvl = Val;
            S.rds = rdsPNSecLvl;
            return true;
        case ipropLONumber:
            // Without a marker handler the list's paragraphs lose their markers.
            if (!OnUpdateMarker)
                NoteDroppedContent(rdrtfdcList);
            // The \ls number is looked up in the override table read so far, so that table must
            // come before the paragraphs that use it.
            S.ParaProps().FListOverrideIndex = FListOverrideTable.FindListOverride(Val);
            return true;
        case ipropLevel:
            // The paragraph's list level is stored as given, with no range check.
            S.ParaProps().FListLevel = Val;
            return true;
        default:
            return false;
    }
}

TRDRTFErrorCode TRDRTFReader::ApplyListProp(TRTFIPROP Prop, int32_t Val)
{
    // Words are routed by the group's state. Each word that does not belong to that state is
    // ignored, and the result is always OK.
    switch (FRTFState->rds) {
        case rdsPN:
        case rdsPNSecLvl:
            ApplyPNProp(Prop, Val);
            break;
        case rdsList:
            if (FListTable.Count() == 0)
                break;
            if (Prop == ipropListId)
                FListTable.Last().FId = Val;
            else if (Prop == ipropListSimple)
                FListTable.Last().FSimple = Val != 0;
            break;
        case rdsListLevel:
        case rdsLOListLevel:
            if (TRDRTFListLevel97* Level = CurrentListLevel())
                ApplyListLevelProp(*Level, Prop, Val);
            break;
        case rdsLO:
            if (FListOverrideTable.Count() == 0)
                break;
            if (Prop == ipropListId)
                FListOverrideTable.Last().FListIndex = FListTable.FindList(Val);
            else if (Prop == ipropLOCount)
                FListOverrideTable.Last().FOverrideCount = Val;
            else if (Prop == ipropLONumber)
                FListOverrideTable.Last().FNumber = Val;
            break;
        case rdsLOLevel: {
            // Override level words change only the last level of the last override; they are
            // ignored when there is none.
            TRDRTFListOverrideLevel97* O =
                FListOverrideTable.Count() > 0 ? FListOverrideTable.Last().GetLastLevel() : nullptr;
            if (!O)
                break;
            if (Prop == ipropLevelStartAt)
                O->FStart = Val;
            else if (Prop == ipropLOStart)
                O->FUseStart = true;
            else if (Prop == ipropLOFormat)
                O->FOverrideFormat = true;
            break;
        }
        default:
            break;
    }
    return rtf_ec_OK;
}

void TRDRTFReader::ApplyPNProp(TRTFIPROP Prop, int32_t Val)
{
    // With no \pn marker and no valid section level, every \pn word is ignored.
    TRDRTFMarkerProperties* M = CurrentPNTarget();
    if (!M)
        return;
    auto SetStyle = [M, Val](TFontStyle Style, TRDRTFMarkerProp Defined) {
        M->FFontStyle.Set(Style, Val != 0);
        M->FDefinedProperties.Include(Defined);
    };
    switch (Prop) {
        case ipropPNLevel: {
            // A \pnlvl outside 1..KDefMarkerLevels is ignored entirely, and the marker's level
            // stays unchanged.
            if (Val < 1 || Val > TRDRTFSectionProperties::KDefMarkerLevels)
                return;
            TRDRTFSectionProperties& Sect = FRTFState->SectProps();
            // Read through the shared definitions: only a change makes the section copy them.
            if (Sect.HasDefMarkerProps()) {
                const TRDRTFMarkerProperties& Level = *Sect.DefMarkerLevels()[static_cast<size_t>(Val - 1)];
                // When M is itself that section level, copying onto itself is skipped.
                if (M != &Level)
                    M->Assign(Level);
            }
            // The level is set after the copy, so Assign cannot overwrite it.
            M->FLevel = Val;
            return;
        }
        case ipropPNHanging:
            M->FHanging = true;
            return;
        case ipropPNType: {
            // \pntype values index this table; for example, 3 gives lower letters. Values below 0
            // or above 6 leave the type as it was.
            constexpr TRDRTFParaListType KTypes[] = {
                rtf_pn_Default,     rtf_pn_Decimal,    rtf_pn_DecimalLeadingZero, rtf_pn_LowerLetter,
                rtf_pn_UpperLetter, rtf_pn_LowerRoman, rtf_pn_UpperRoman};
            if (Val >= 0 && Val < static_cast<int32_t>(std::size(KTypes)))
                M->FListType = KTypes[Val];
            return;
        }
        case ipropPNBold:
            // Val 0 clears the style, as in \pnb0, but the style is still marked defined.
            return SetStyle(fsBold, rtfmp_Bold);
        case ipropPNItalic:
            return SetStyle(fsItalic, rtfmp_Italic);
        case ipropPNStrike:
            return SetStyle(fsStrikeOut, rtfmp_StrikeOut);
        case ipropPNUnderline:
            return SetStyle(fsUnderline, rtfmp_Underline);
        case ipropPNColor:
            ColorFromTable(Val, M->FColor);
            M->FDefinedProperties.Include(rtfmp_Color);
            return;
        case ipropPNF:
            M->FFontIndex = FFontTable.GetFontIndex(Val, FRTFState->DefFontNumber);
            M->FDefinedProperties.Include(rtfmp_FontIndex);
            return;
        case ipropPNFontSize:
            // Sizes come in half-points; for example, \pnfs21 gives 10 points and \pnfs23 gives
            // 12.
            M->FFontSize = HalfPointsToPoints(Val);
            M->FDefinedProperties.Include(rtfmp_Size);
            return;
        case ipropPNIndent:
            M->FIndentTw = Val;
            return;
        case ipropPNSp:
            M->FSpaceTw = Val;
            return;
        case ipropPNAlign:
            // 1 is right, 2 is center, and 0 or any other value is left.
            M->FAlignment = Val == 1 ? rtf_al_Right : Val == 2 ? rtf_al_Center : rtf_al_Left;
            return;
        case ipropPNStart:
            M->FStart = Val;
            M->FDefinedProperties.Include(rtfmp_Start);
            return;
        default:
            return;
    }
}

void TRDRTFReader::ApplyListLevelProp(TRDRTFListLevel97& L, TRTFIPROP Prop, int32_t Val)
{
    auto SetStyle = [&L, Val](TFontStyle Style, TRDRTFMarkerProp Defined) {
        L.FFontStyle.Set(Style, Val != 0);
        L.FDefinedProperties.Include(Defined);
    };
    switch (Prop) {
        case ipropLevelStartAt:
            L.FStart = Val;
            L.FDefinedProperties.Include(rtfmp_Start);
            return;
        case ipropLevelNumberType:
            // The number type goes through ListTypeOfNfc, so an unknown code becomes decimal but
            // is still marked defined.
            L.FListType = ListTypeOfNfc(Val);
            L.FDefinedProperties.Include(rtfmp_ListType);
            return;
        case ipropLevelJustify:
            // A value outside 0..2 keeps the earlier alignment but still marks alignment as
            // defined.
            if (Val == 0)
                L.FAlignment = rtf_al_Left;
            else if (Val == 1)
                L.FAlignment = rtf_al_Center;
            else if (Val == 2)
                L.FAlignment = rtf_al_Right;
            L.FDefinedProperties.Include(rtfmp_Alignment);
            return;
        case ipropLevelOld:
            L.FOldStyle = Val != 0;
            L.FDefinedProperties97.Include(rtfmp_OldStyle);
            return;
        case ipropLevelIndent:
            L.FIndentTw = Val;
            L.FDefinedProperties.Include(rtfmp_Indent);
            return;
        case ipropLevelSpace:
            L.FSpaceTw = Val;
            L.FDefinedProperties.Include(rtfmp_Space);
            return;
        case ipropLevelFollow:
            // 1 is a space, 2 is nothing, and 0 or any other value is a tab.
            L.FFollow = Val == 1 ? rtf_lf_Space : Val == 2 ? rtf_lf_None : rtf_lf_Tab;
            L.FDefinedProperties97.Include(rtfmp_Follow);
            return;
        case ipropLevelLegal:
            L.FLegal = Val != 0;
            L.FDefinedProperties97.Include(rtfmp_Legal);
            return;
        case ipropLevelNoRestart:
            L.FNoRestart = Val != 0;
            L.FDefinedProperties97.Include(rtfmp_NoRestart);
            return;
        case ipropLevelPicture:
            // Negative indexes all collapse to -1; for example, -5 is stored as -1.
            L.FPictureIndex = std::max(Val, -1);
            L.FDefinedProperties97.Include(rtfmp_Graphic);
            return;
        case ipropBold:
            return SetStyle(fsBold, rtfmp_Bold);
        case ipropItalic:
            return SetStyle(fsItalic, rtfmp_Italic);
        case ipropStrike:
            return SetStyle(fsStrikeOut, rtfmp_StrikeOut);
        case ipropUnderline:
            return SetStyle(fsUnderline, rtfmp_Underline);
        case ipropFontSize:
            L.FFontSize = HalfPointsToPoints(Val);
            L.FFontSizeDefined = true;
            L.FDefinedProperties.Include(rtfmp_Size);
            return;
        case ipropTextColor:
            // The colour is marked defined only when the colour table lookup succeeds.
            if (ColorFromTable(Val, L.FColor))
                L.FDefinedProperties.Include(rtfmp_Color);
            return;
        case ipropF:
            L.FFontIndex = FFontTable.GetFontIndex(Val, FRTFState->DefFontNumber);
            L.FDefinedProperties.Include(rtfmp_FontIndex);
            return;
        case ipropAF:
            // The associated font fills in only while no font is set (index below 0). A later \f
            // still replaces it.
            if (L.FFontIndex < 0)
                L.FFontIndex = FFontTable.GetFontIndex(Val, FRTFState->DefFontNumber);
            return;
        case ipropLeftInd:
            L.FLeftIndentTw = Val;
            L.FDefinedProperties97.Include(rtfmp_LeftIndent);
            return;
        case ipropFirstInd:
            L.FFirstIndentTw = Val;
            L.FDefinedProperties97.Include(rtfmp_FirstIndent);
            return;
        case ipropTX:
            L.FTabPosTw = Val;
            L.FDefinedProperties97.Include(rtfmp_TabPos);
            return;
        default:
            return;
    }
}

// Characters of the texts inside numbering groups.
void TRDRTFReader::ListChar(uint8_t Ch)
{
    // Text bytes are collected in FTmpString and converted later by FlushListText with the
    // marker's code page. Number bytes are stored raw, and a list name drops its ';' terminator.
    switch (FRTFState->rds) {
        case rdsPNTextAfter:
        case rdsPNTextBefore:
        case rdsListLevelText:
        case rdsLOListLevelText:
            FTmpString.append(static_cast<char>(Ch));
            return;
        case rdsListLevelNumbers:
        case rdsLOListLevelNumbers:
            if (TRDRTFListLevel97* Level = CurrentListLevel())
                Level->FNumbers.append(static_cast<char>(Ch));
            return;
        case rdsListName:
            if (FListTable.Count() > 0 && Ch != ';')
                FListTable.Last().FName.append(static_cast<char>(Ch));
            return;
        default:
            return;
    }
}

QString* TRDRTFReader::ListTextTarget()
{
    // The QString that converted text goes to is chosen from the state, as the marker's text
    // before or after, or the level's text. It is null when no marker or level exists, and the
    // collected bytes are then discarded.
    switch (FRTFState->rds) {
        case rdsPNTextAfter:
        case rdsPNTextBefore: {
            TRDRTFMarkerProperties* M = CurrentPNTarget();
            if (!M)
                return nullptr;
            return FRTFState->rds == rdsPNTextAfter ? &M->FTextAfter : &M->FTextBefore;
        }
        case rdsListLevelText:
        case rdsLOListLevelText: {
            TRDRTFListLevel97* Level = CurrentListLevel();
            return Level ? &Level->FText : nullptr;
        }
        default:
            return nullptr;
    }
}

// A marker's text is in the marker's own font (WordPad's bullet is a Symbol byte in a paragraph
// of any script); a marker without one is in the text's.
TRDCodePage TRDRTFReader::ListTextCodePage()
{
    const TRDRTFCustomMarkerProperties* Marker = nullptr;
    if (FRTFState->rds == rdsPNTextAfter || FRTFState->rds == rdsPNTextBefore)
        Marker = CurrentPNTarget();
    else
        Marker = CurrentListLevel();
    // Falls back to the running text's code page when there is no marker, its font was never set,
    // or the font index is outside the font table.
    if (!Marker || !Marker->FDefinedProperties.Contains(rtfmp_FontIndex) || Marker->FFontIndex < 0 ||
        Marker->FFontIndex >= FFontTable.Count())
        return GetCurrentCodePage();
    const TRDFontCharset Charset = FFontTable[Marker->FFontIndex].Charset;
    // A font with DEFAULT_CHARSET uses the default code page instead of being mapped from the
    // charset.
    return Charset == DEFAULT_CHARSET ? DefaultCharsetCodePage() : RDCharsetToCodePage(Charset);
}

// Moves the 8-bit characters collected so far into the text they belong to.
void TRDRTFReader::FlushListText()
{
    // An empty buffer is left alone, so flushing twice is harmless.
    if (FTmpString.isEmpty())
        return;
    if (QString* Target = ListTextTarget())
        *Target += AnsiToUnicode(FTmpString, ListTextCodePage());
    FTmpString.clear();
}

void TRDRTFReader::ListUnicodeChar(char16_t Ch)
{
    // Pending 8-bit bytes are converted first, so they stay ahead of this Unicode character in the
    // text.
    FlushListText();
    if (QString* Target = ListTextTarget())
        Target->append(QChar(Ch));
}

void TRDRTFReader::EndListGroup(TRTFrds Rds, TRDRTFReaderState& Saved)
{
    // Rds is the state of the group that is closing, FRTFState is still that group's state, and
    // Saved is the enclosing state about to be restored.
    switch (Rds) {
        case rdsPNTextAfter:
        case rdsPNTextBefore:
            FlushListText();
            return;
        case rdsListLevelText:
        case rdsLOListLevelText:
            // Bytes still pending are converted before the cut, so the length prefix counts
            // converted characters.
            FlushListText();
            if (TRDRTFListLevel97* Level = CurrentListLevel())
                CutToLengthPrefix(Level->FText);
            return;
        case rdsListLevelNumbers:
        case rdsLOListLevelNumbers:
            if (TRDRTFListLevel97* Level = CurrentListLevel())
                CutToLengthPrefix(Level->FNumbers);
            return;
        case rdsPN:
            // The marker moves only when the enclosing group is not itself a \pn group. It goes
            // into the enclosing paragraph properties, so it outlives the group.
            if (Saved.rds != rdsPN && FMarkerProps) {
                if (!OnUpdateMarker)
                    NoteDroppedContent(rdrtfdcList);
                Saved.ParaProps().MarkerProps().Assign(*FMarkerProps);
                FMarkerProps.reset();
            }
            return;
        case rdsPNSecLvl:
            // The section's default levels outlive the group that defined them.
            if (FCurPNSecLvl >= 1 && FCurPNSecLvl <= TRDRTFSectionProperties::KDefMarkerLevels)
                Saved.SectProps()
                    .DefMarkerProps(FCurPNSecLvl - 1)
                    .Assign(FRTFState->SectProps().DefMarkerProps(FCurPNSecLvl - 1));
            // Resetting the level makes later \pn words without a \pn marker target nothing.
            FCurPNSecLvl = 0;
            return;
        default:
            return;
    }
}
