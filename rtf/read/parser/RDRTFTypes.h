// Enumerations and small value types shared by the RTF parser, its property
// classes and the builder that listens to its events.
#pragma once

#include "platform/richdoc/model/RDTypes.h"

#include <cstdint>
#include <limits>
#include <string_view>

// Result of every step of the parser; the first code other than rtf_ec_OK ends
// the read.
enum TRDRTFErrorCode : uint8_t {
    rtf_ec_OK,
    rtf_ec_StackUnderflow,
    rtf_ec_StackOverflow,
    rtf_ec_UnmatchedBrace,
    rtf_ec_InvalidHex,
    rtf_ec_BadTable,
    rtf_ec_Assertion,
    rtf_ec_EndOfFile,
    rtf_ec_FileOpenError,
    rtf_ec_Exception,
    rtf_ec_InvalidPicture,
    rtf_ec_Aborted
};
// "rtf_ec_OK", "rtf_ec_StackUnderflow", ... for reports and logs.
std::string_view RDRTFErrorCodeName(TRDRTFErrorCode Code);

// Where a delivered text run, picture or object goes.
enum TRDRTFPosition : uint8_t { rtf_ts_ContinuePara, rtf_ts_NewLine, rtf_ts_NewPara };

enum TRDRTFTableEventKind : uint8_t {
    rdf_tbl_TableStart,
    rdf_tbl_TableEnd,
    rdf_tbl_TableForcedEnd,
    rdf_tbl_TableLastRowEnd,
    rdf_tbl_RowEnd,
    rdf_tbl_CellEnd
};

enum TRDRTFHeaderFooterType : uint8_t {
    rtf_hf_MainText,
    rtf_hf_Header,
    rtf_hf_Footer,
    rtf_hf_HeaderL,
    rtf_hf_FooterL,
    rtf_hf_HeaderF,
    rtf_hf_FooterF
};

enum TRDRTFNoteEventType : uint8_t { rtf_ne_Character, rtf_ne_Start, rtf_ne_EndNote, rtf_ne_End };
enum TRDRTFProgressStage : uint8_t { rdprtfprStarting, rdprtfprRunning, rdprtfprEnding };
enum TRDRTFFieldResultMode : uint8_t { rtf_frm_Skip, rtf_frm_Insert, rtf_frm_CollectText };
enum TRDRTFSeqType : uint8_t {
    rtf_seqDecimal,
    rtf_seqLowerAlpha,
    rtf_seqUpperAlpha,
    rtf_seqLowerRoman,
    rtf_seqUpperRoman
};
enum TRDRTFPageNumberType : uint8_t {
    rtf_pntDefault,
    rtf_pntDecimal,
    rtf_pntDecimalDash,
    rtf_pntLowerAlpha,
    rtf_pntUpperAlpha,
    rtf_pntLowerRoman,
    rtf_pntUpperRoman
};
enum TRDUpdateMarkerPart : uint8_t {
    rtf_ump_Indents,
    rtf_ump_FontName,
    rtf_ump_FontSize,
    rtf_ump_Color,
    rtf_ump_Bold,
    rtf_ump_Italic,
    rtf_ump_Underline,
    rtf_ump_StrikeOut
};
using TRDUpdateMarkerParts = TRDSet<TRDUpdateMarkerPart>;
enum TRDRTFHighlightConvert : uint8_t { rtf_hl_Ignore, rtf_hl_FixedColors, rtf_hl_ColorTable };
enum TRDRTFEncapsulationType : uint8_t { rtf_enc_None, rtf_enc_HTML };

// Which border the border control words change.
enum TRDRTFCurrentBorderType : uint8_t { rtf_bt_Char, rtf_bt_Para, rtf_bt_Row, rtf_bt_Cell, rtf_bt_Other };

// Destination state of a group.
enum TRTFrds : uint8_t {
    rdsNorm,
    rdsSkip,
    rdsFontTable,
    rdsStyleSheet,
    rdsColorTable,
    rdsStyleSheetEntry,
    rdsPict,
    rdsShpPict,
    rdsObject,
    rdsObjData,
    rdsBmkStart,
    rdsInfo,
    rdsAuthor,
    rdsTitle,
    rdsDocComm,
    rdsField,
    rdsFldInst,
    rdsFldTextFromResult,
    rdsPN,
    rdsPNTextAfter,
    rdsPNTextBefore,
    rdsPNSecLvl,
    rdsListTable,
    rdsList,
    rdsListLevel,
    rdsListName,
    // The pictures of picture bullets, which list levels name by number.
    rdsListPicture,
    rdsListLevelText,
    rdsListLevelNumbers,
    rdsLOTable,
    rdsLO,
    rdsLOLevel,
    rdsLOListLevel,
    rdsLOListLevelText,
    rdsLOListLevelNumbers,
    rdsUpr,
    rdsHTMLTag,
    // A drawing shape's instruction, one of its properties, and the property's name and value.
    rdsShpInst,
    rdsShpProp,
    rdsShpPropName,
    rdsShpPropValue
};

// Input state: ordinary text, binary data after \bin, or the two digits after \'.
enum TRTFris : uint8_t { risNorm, risBin, risHex };

// Kind of a control word.
enum TRDRTFKeywordType : uint8_t { rtf_kwd_Char, rtf_kwd_WideChar, rtf_kwd_Dest, rtf_kwd_Prop, rtf_kwd_Spec };
// What a property word changes; character changes flush the pending text first.
enum TRDRTFKeywordAffect : uint8_t { rtf_af_None, rtf_af_CharProp, rtf_af_ParaProp, rtf_af_BothProp };

// Special actions.
enum TRTFIPFN : uint8_t { ipfnBin, ipfnHex, ipfnSkipDest };

// Destination words.
enum TRTFIDEST : uint8_t {
    idestNormal,
    idestShpPict,
    idestNonShpPict,
    idestPict,
    idestSkip,
    idestFontTable,
    idestStyleSheet,
    idestColorTable,
    idestStyleSheetParaStyle,
    idestStyleSheetCharStyle,
    idestStyleSheetSectStyle,
    idestStyleSheetTableStyle,
    idestBmkStart,
    idestInfo,
    idestAuthor,
    idestTitle,
    idestDocComm,
    idestField,
    idestFldInst,
    idestFldRslt,
    idestNestedTableProps,
    idestHeader,
    idestFooter,
    idestHeaderL,
    idestFooterL,
    idestHeaderR,
    idestFooterR,
    idestHeaderF,
    idestFooterF,
    idestNote,
    idestPNTextAfter,
    idestPNTextBefore,
    idestPN,
    idestPNSecLvl,
    idestListTable,
    idestList,
    idestListName,
    idestListLevel,
    idestLevelText,
    idestLevelNumbers,
    idestLOTable,
    idestLO,
    idestLOLevel,
    idestObject,
    idestObjData,
    idestObjResult,
    idestUpr,
    idestUd,
    idestHTMLTag,
    idestListPicture
};

// Property words.
enum TRTFIPROP : uint16_t {
    // text and code pages
    ipropU,
    ipropUC,
    ipropAnsiCodePage,
    // character
    ipropTextBiDi,
    ipropProtect,
    ipropBold,
    ipropItalic,
    ipropStrike,
    ipropUnderline,
    ipropUnderlineType,
    ipropUnderlineColor,
    ipropAllCaps,
    ipropSmallCaps,
    ipropDoubleStrike,
    ipropOutline,
    ipropShadow,
    ipropEmboss,
    ipropImprint,
    ipropUnkeptUnderline,
    ipropBoldCS,
    ipropItalicCS,
    ipropFontSizeCS,
    ipropAssocRange,
    ipropCharScaleX,
    ipropCharSpacing,
    ipropSScript,
    ipropVShiftUp,
    ipropVShiftDown,
    ipropFontSize,
    ipropTextColor,
    ipropTextBackColor,
    ipropHighlight,
    ipropLanguage,
    ipropDefLanguage,
    ipropF,
    ipropAF,
    ipropDefF,
    ipropPlain,
    ipropHidden,
    ipropCS,
    ipropCharBorderSide,
    // paragraph
    ipropParD,
    ipropLeftInd,
    ipropRightInd,
    ipropFirstInd,
    ipropSpaceBefore,
    ipropSpaceAfter,
    ipropSL,
    ipropSLMult,
    ipropJust,
    ipropParaBiDi,
    ipropOutLineLevel,
    ipropPageBreakBefore,
    ipropKeepLinesTogether,
    ipropKeepWithNext,
    ipropParaWidowOrphanControl,
    ipropParaColor,
    ipropParaFColor,
    ipropParaShading,
    ipropS,
    ipropPage,
    ipropSpltPgPar,
    ipropParaBorderSide,
    ipropParaBorderType,
    ipropParaBorderWidth,
    ipropParaBorderColor,
    ipropParaBorderSpace,
    ipropTX,
    ipropTabAlign,
    ipropTabLeader,
    ipropListTab,
    // section, document, notes
    ipropSectd,
    ipropCols,
    ipropSbk,
    ipropPgnX,
    ipropPgnY,
    ipropPgnFormat,
    ipropHeaderY,
    ipropFooterY,
    ipropTitlePg,
    ipropXaPage,
    ipropYaPage,
    ipropXaLeft,
    ipropXaRight,
    ipropYaTop,
    ipropYaBottom,
    ipropPgnStart,
    ipropFacingp,
    ipropMirrorMargins,
    ipropLandscape,
    ipropViewScale,
    ipropViewZoomKind,
    ipropDefWidowOrphanControl,
    ipropFootNoteRestart,
    ipropFootnoteNumbering,
    ipropEndnoteNumbering,
    ipropThisIsEndnote,
    ipropNoteCharacter,
    // tables
    ipropInTbl,
    ipropItap,
    ipropCellEnd,
    ipropRowEnd,
    ipropTRowD,
    ipropLastRow,
    ipropRowAlign,
    ipropTRGapH,
    ipropTRLeft,
    ipropTRRowHeight,
    ipropTRHeader,
    ipropTRKeepTogether,
    ipropTRAutoFit,
    ipropTRPaddL,
    ipropTRPaddT,
    ipropTRPaddR,
    ipropTRPaddB,
    ipropTRPaddFL,
    ipropTRPaddFT,
    ipropTRPaddFR,
    ipropTRPaddFB,
    ipropTRSpdL,
    ipropTRSpdT,
    ipropTRSpdR,
    ipropTRSpdB,
    ipropTRSpdFL,
    ipropTRSpdFT,
    ipropTRSpdFR,
    ipropTRSpdFB,
    ipropTRwWidth,
    ipropTRftsWidth,
    ipropCellX,
    ipropCLHMerge,
    ipropCLVMerge,
    ipropCLTextFlow,
    ipropCLVertAl,
    ipropCLwWidth,
    ipropCLftsWidth,
    ipropCLColor,
    ipropCLFColor,
    ipropCLShading,
    ipropTRBorderSide,
    ipropCLBorderSide,
    ipropBorderSideUnknown,
    ipropNoTableEv,
    ipropNoResetLev,
    ipropRDCellBestWidth,
    ipropRDCellBestHeight,
    ipropRDTableBestWidth,
    ipropRDCellBestWidthTw,
    ipropRDCellBestHeightTw,
    ipropRDTableBestWidthTw,
    // font table, colour table, style sheet
    ipropRed,
    ipropGreen,
    ipropBlue,
    ipropFontFamily,
    ipropFCharset,
    ipropTS,
    ipropDS,
    ipropSQuickAccess,
    ipropSBasedOn,
    ipropSLink,
    ipropSNext,
    ipropAdditive,
    ipropSHidden,
    // pictures and objects
    ipropObjType,
    ipropObjWidth,
    ipropObjHeight,
    ipropPicW,
    ipropPicH,
    ipropPicWGoal,
    ipropPicHGoal,
    ipropPicScaleX,
    ipropPicScaleY,
    ipropWBMWidthBytes,
    ipropWBMBitsPixel,
    ipropWBMPlanes,
    ipropPictureType,
    ipropMetafile,
    ipropPicBmp,
    // paragraph numbering and lists
    ipropPNSecLvl,
    ipropPNLevel,
    ipropPNHanging,
    ipropPNType,
    ipropPNBold,
    ipropPNItalic,
    ipropPNStrike,
    ipropPNUnderline,
    ipropPNColor,
    ipropPNF,
    ipropPNFontSize,
    ipropPNIndent,
    ipropPNSp,
    ipropPNAlign,
    ipropPNStart,
    ipropListId,
    ipropListSimple,
    ipropLevelStartAt,
    ipropLevelNumberType,
    ipropLevelJustify,
    ipropLevelOld,
    ipropLevelIndent,
    ipropLevelSpace,
    ipropLevelFollow,
    ipropLevelLegal,
    ipropLevelNoRestart,
    ipropLevelPicture,
    ipropLOCount,
    ipropLOStart,
    ipropLOFormat,
    ipropLONumber,
    ipropLevel,
    // HTML de-encapsulation and attachments
    ipropFromHTML,
    ipropFromText,
    ipropHTML_RTF,
    ipropObjAttph,
    ipropMax
};

// Arithmetic on values read from the input: computed in 64 bits and clamped
// to the 32-bit range that every stored length and count uses.
constexpr int32_t RDRTFClamp32(int64_t Value)
{
    if (Value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (Value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(Value);
}

// -Value, saturated: the smallest 32-bit value has no negation of its own.
constexpr int32_t RDRTFNegate32(int32_t Value)
{
    return RDRTFClamp32(-int64_t{Value});
}

// The value of a hexadecimal digit; -1 for any other byte.
constexpr int RDRTFHexDigitValue(uint8_t Ch)
{
    if (Ch >= '0' && Ch <= '9')
        return Ch - '0';
    if (Ch >= 'a' && Ch <= 'f')
        return Ch - 'a' + 10;
    if (Ch >= 'A' && Ch <= 'F')
        return Ch - 'A' + 10;
    return -1;
}
