/*
 * Maps each RTF control word to how the reader treats it: as a plain character, a Unicode
 * character with an 8-bit fallback, a destination, a special action, or a property with a default
 * or fixed value and what it affects. The rows are written grouped by meaning, sorted by keyword
 * at compile time, and exposed through RDRTFSymbols(). RDRTFFindKeyword turns a keyword into an
 * index into that sorted table, or -1 when no row has it. The look-up goes through an
 * open-addressing hash table that is also built at compile time, and every table here is const, so
 * no state changes while parsing. Static asserts check the row count, the count of each kind, the
 * sort order and the longest probe, so an edit that breaks any of them fails to compile.
 */
#include "rtf/read/parser/RDRTFControlWords.h"

#include <algorithm>

namespace {

using sv = std::string_view;

// A word that stands for a single character: the character code goes in the index field and the
// value is 0. For example par, sect and both escaped line breaks all carry code 10, so after
// look-up the reader cannot tell the four apart.
constexpr TRDRTFsymbol Chr(sv Keyword, int32_t Char)
{
    // Every builder below fills the same six fields in this order: keyword, a value, a flag that
    // only Fix sets to true, the kind, an index whose meaning depends on the kind, and the affect.
    return {Keyword, 0, false, rtf_kwd_Char, Char, rtf_af_None};
}
// The fields are filled in reverse compared with Chr: the code point goes in the value field and
// the 8-bit fallback goes in the index field.
constexpr TRDRTFsymbol Wide(sv Keyword, int32_t Unicode, int32_t AnsiFallback)
{
    // A fallback of 0, as given for zwnj, zwj, zwbo and zwnbo, is stored like any other fallback
    // number.
    return {Keyword, Unicode, false, rtf_kwd_WideChar, AnsiFallback, rtf_af_None};
}
// The destination id goes in the index field. The value is 0 for every destination row except
// listname, the only row that passes 1.
constexpr TRDRTFsymbol Dest(sv Keyword, TRTFIDEST Dest, int32_t DefValue = 0)
{
    return {Keyword, DefValue, false, rtf_kwd_Dest, Dest, rtf_af_None};
}
// Only three rows use this builder: bin, the apostrophe that starts a hex escape, and the asterisk
// that marks a skippable destination. The action id goes in the index field.
constexpr TRDRTFsymbol Special(sv Keyword, TRTFIPFN Action)
{
    return {Keyword, 0, false, rtf_kwd_Spec, Action, rtf_af_None};
}
// A property word that takes its parameter, with a default when it has none.
constexpr TRDRTFsymbol Par(sv Keyword, TRTFIPROP Prop, int32_t DefValue, TRDRTFKeywordAffect Affect)
{
    // The property id goes in the index field and the default goes in the value field. Because the
    // flag is false, a number written after the word takes the default's place.
    return {Keyword, DefValue, false, rtf_kwd_Prop, Prop, Affect};
}
// A property word that always carries the same value, whatever its parameter.
constexpr TRDRTFsymbol Fix(sv Keyword, TRTFIPROP Prop, int32_t Value, TRDRTFKeywordAffect Affect)
{
    // Same fields as Par, but with the flag set. For example ql, qr, qc, qj and qd all set
    // ipropJust, to 0 through 4, so the row's own value has to win over any number that follows
    // the word.
    return {Keyword, Value, true, rtf_kwd_Prop, Prop, Affect};
}

// One letter for what a property word affects, so that each row of the table stays one line.
constexpr auto KN = rtf_af_None;
constexpr auto KC = rtf_af_CharProp;
constexpr auto KP = rtf_af_ParaProp;

// Rows may be written in any order, because SortTable sorts them. Each new row must also raise
// KRdrtfSymbolCount and the matching CountKind assert below, or the build fails. Some words share
// both property and value, so they cannot be told apart after look-up: tlul and tlth both give tab
// leader 4; loch, hich and dbch all give 1; sftnrstcont and sftnrestart both give 0. Matching is
// exact and case-sensitive, so trwWidth and clwWidth are found only with their capital W.
constexpr TRDRTFsymbol KUnsorted[] = {
    // characters
    Chr("par", 10),
    Chr("sect", 10),
    Chr("\n", 10),
    Chr("\r", 10),
    Chr("line", 13),
    Chr("tab", 9),
    Chr("{", 123),
    Chr("}", 125),
    Chr("\\", 92),
    // Unicode characters with their 8-bit fallback
    Wide("~", 160, 160),
    Wide("bullet", 8226, 149),
    Wide("ldblquote", 8220, 147),
    Wide("rdblquote", 8221, 148),
    Wide("lquote", 8216, 145),
    Wide("rquote", 8217, 146),
    Wide("endash", 8211, 150),
    Wide("emdash", 8212, 151),
    Wide("emspace", 8195, 32),
    Wide("enspace", 8194, 32),
    Wide("qmspace", 8197, 32),
    Wide("-", 173, 173),
    Wide("_", 8209, 45),
    Wide("zwnj", 8204, 0),
    Wide("zwj", 8205, 0),
    Wide("zwbo", 8204, 0),
    Wide("zwnbo", 8205, 0),
    // special actions
    Special("bin", ipfnBin),
    Special("'", ipfnHex),
    Special("*", ipfnSkipDest),
    // destinations
    Dest("upr", idestUpr),
    Dest("ud", idestUd),
    Dest("object", idestObject),
    Dest("objdata", idestObjData),
    Dest("result", idestObjResult),
    Dest("shppict", idestShpPict),
    Dest("nonshppict", idestNonShpPict),
    Dest("nesttableprops", idestNestedTableProps),
    Dest("nonesttables", idestSkip),
    Dest("author", idestAuthor),
    Dest("buptim", idestSkip),
    Dest("colortbl", idestColorTable),
    Dest("comment", idestSkip),
    Dest("creatim", idestSkip),
    Dest("doccomm", idestDocComm),
    Dest("fonttbl", idestFontTable),
    Dest("footer", idestFooter),
    Dest("footerf", idestFooterF),
    Dest("footerl", idestFooterL),
    Dest("footerr", idestFooterR),
    Dest("footnote", idestNote),
    Dest("ftncn", idestSkip),
    Dest("ftnsep", idestSkip),
    Dest("ftnsepc", idestSkip),
    Dest("header", idestHeader),
    Dest("headerf", idestHeaderF),
    Dest("headerl", idestHeaderL),
    Dest("headerr", idestHeaderR),
    Dest("info", idestInfo),
    Dest("keywords", idestSkip),
    Dest("operator", idestSkip),
    Dest("printim", idestSkip),
    Dest("private1", idestSkip),
    Dest("revtim", idestSkip),
    Dest("rxe", idestSkip),
    Dest("stylesheet", idestStyleSheet),
    Dest("subject", idestSkip),
    Dest("tc", idestSkip),
    Dest("title", idestTitle),
    Dest("pict", idestPict),
    Dest("bkmkstart", idestBmkStart),
    Dest("field", idestField),
    Dest("fldinst", idestFldInst),
    Dest("fldrslt", idestFldRslt),
    Dest("pntext", idestSkip),
    Dest("pn", idestPN),
    Dest("pntxta", idestPNTextAfter),
    Dest("pntxtb", idestPNTextBefore),
    Dest("listtext", idestSkip),
    Dest("listtable", idestListTable),
    Dest("listpicture", idestListPicture),
    Dest("list", idestList),
    Dest("listname", idestListName, 1),
    Dest("listlevel", idestListLevel),
    Dest("leveltext", idestLevelText),
    Dest("levelnumbers", idestLevelNumbers),
    Dest("listoverridetable", idestLOTable),
    Dest("listoverride", idestLO),
    Dest("lfolevel", idestLOLevel),
    Dest("htmltag", idestHTMLTag),
    // text and code pages
    Par("u", ipropU, 0, KN),
    Par("uc", ipropUC, 1, KC),
    Par("ansicpg", ipropAnsiCodePage, 0, KN),
    // character properties
    Fix("ltrch", ipropTextBiDi, 1, KC),
    Fix("rtlch", ipropTextBiDi, 2, KC),
    Par("protect", ipropProtect, 1, KC),
    Fix("unprotect", ipropProtect, 0, KC),
    Par("b", ipropBold, 1, KC),
    Par("ulc", ipropUnderlineColor, 0, KC),
    Par("ul", ipropUnderline, 1, KC),
    Fix("ulnone", ipropUnderline, 0, KC),
    Par("ulth", ipropUnderlineType, 1, KC),
    Par("uldb", ipropUnderlineType, 2, KC),
    Par("uld", ipropUnderlineType, 3, KC),
    Par("ulthd", ipropUnderlineType, 4, KC),
    Par("uldash", ipropUnderlineType, 5, KC),
    Par("ulthdash", ipropUnderlineType, 6, KC),
    Par("ulldash", ipropUnderlineType, 7, KC),
    Par("ulthldash", ipropUnderlineType, 8, KC),
    Par("uldashd", ipropUnderlineType, 9, KC),
    Par("ulthdashd", ipropUnderlineType, 10, KC),
    Par("uldashdd", ipropUnderlineType, 11, KC),
    Par("ulthdashdd", ipropUnderlineType, 12, KC),
    Par("i", ipropItalic, 1, KC),
    Par("strike", ipropStrike, 1, KC),
    Par("fs", ipropFontSize, 24, KC),
    Par("lang", ipropLanguage, 0, KC),
    Par("deflang", ipropDefLanguage, 0, KN),
    Par("cf", ipropTextColor, 0, KC),
    Par("chcbpat", ipropTextBackColor, 0, KC),
    Par("plain", ipropPlain, 0, KC),
    Par("charscalex", ipropCharScaleX, 100, KC),
    Par("expndtw", ipropCharSpacing, 0, KC),
    Par("caps", ipropAllCaps, 1, KC),
    Par("scaps", ipropSmallCaps, 1, KC),
    Par("striked", ipropDoubleStrike, 1, KC),
    // Effects the document has no place for: the text that has them is marked.
    Par("outl", ipropOutline, 1, KC),
    Par("shad", ipropShadow, 1, KC),
    Par("embo", ipropEmboss, 1, KC),
    Par("impr", ipropImprint, 1, KC),
    Par("ulw", ipropUnkeptUnderline, 1, KC),
    Par("ulwave", ipropUnkeptUnderline, 1, KC),
    Par("ulhwave", ipropUnkeptUnderline, 1, KC),
    Par("ululdbwave", ipropUnkeptUnderline, 1, KC),
    // The associated words: what right-to-left (complex-script) characters take.
    Par("ab", ipropBoldCS, 1, KC),
    Par("ai", ipropItalicCS, 1, KC),
    Par("afs", ipropFontSizeCS, 24, KC),
    Fix("loch", ipropAssocRange, 1, KC),
    Fix("hich", ipropAssocRange, 1, KC),
    Fix("dbch", ipropAssocRange, 1, KC),
    Fix("sub", ipropSScript, 1, KC),
    Fix("super", ipropSScript, 2, KC),
    Fix("nosupersub", ipropSScript, 0, KC),
    Par("up", ipropVShiftUp, 6, KC),
    Par("dn", ipropVShiftDown, 6, KC),
    Par("f", ipropF, 0, KC),
    Par("af", ipropAF, 0, KC),
    Par("v", ipropHidden, 1, KC),
    // A character style changes the formatting of the text that follows, so the
    // text before it must be delivered first.
    Par("cs", ipropCS, 0, KC),
    Par("deff", ipropDefF, 0, KN),
    Fix("chbrdr", ipropCharBorderSide, 0, KN),
    Par("highlight", ipropHighlight, 0, KC),
    // paragraph properties
    Par("cbpat", ipropParaColor, 0, KP),
    Par("cfpat", ipropParaFColor, 0, KP),
    Par("shading", ipropParaShading, 0, KP),
    Par("li", ipropLeftInd, 0, KP),
    Par("ri", ipropRightInd, 0, KP),
    Par("fi", ipropFirstInd, 0, KP),
    Fix("ql", ipropJust, 0, KP),
    Fix("qr", ipropJust, 1, KP),
    Fix("qc", ipropJust, 2, KP),
    Fix("qj", ipropJust, 3, KP),
    Fix("qd", ipropJust, 4, KP),
    Fix("widctlpar", ipropParaWidowOrphanControl, 1, KP),
    Fix("nowidctlpar", ipropParaWidowOrphanControl, 2, KP),
    Fix("ltrpar", ipropParaBiDi, 1, KP),
    Fix("rtlpar", ipropParaBiDi, 2, KP),
    Par("outlinelevel", ipropOutLineLevel, -1, KP),
    Par("pard", ipropParD, 0, KP),
    Par("sb", ipropSpaceBefore, 0, KP),
    Par("sa", ipropSpaceAfter, 0, KP),
    Par("s", ipropS, 0, KN),
    Par("sl", ipropSL, 240, KP),
    Par("slmult", ipropSLMult, 1, KP),
    Par("pagebb", ipropPageBreakBefore, 1, KP),
    Fix("brdrnone", ipropParaBorderType, 0, KP),
    Fix("brdrs", ipropParaBorderType, 1, KP),
    Fix("brdrth", ipropParaBorderType, 2, KP),
    Fix("brdrsh", ipropParaBorderType, 3, KP),
    Fix("brdrdb", ipropParaBorderType, 4, KP),
    Fix("brdrdot", ipropParaBorderType, 5, KP),
    Fix("brdrdash", ipropParaBorderType, 6, KP),
    Fix("brdrhair", ipropParaBorderType, 7, KP),
    Fix("brdrdashsm", ipropParaBorderType, 8, KP),
    Fix("brdrdashd", ipropParaBorderType, 9, KP),
    Fix("brdrdashdd", ipropParaBorderType, 10, KP),
    Fix("brdrtriple", ipropParaBorderType, 11, KP),
    Fix("brdrthtnsg", ipropParaBorderType, 12, KP),
    Fix("brdrtnthsg", ipropParaBorderType, 13, KP),
    Fix("brdrtnthtnsg", ipropParaBorderType, 14, KP),
    Fix("brdrthtnmg", ipropParaBorderType, 15, KP),
    Fix("brdrtnthmg", ipropParaBorderType, 16, KP),
    Fix("brdrtnthtnmg", ipropParaBorderType, 17, KP),
    Fix("brdrthtnlg", ipropParaBorderType, 18, KP),
    Fix("brdrtnthlg", ipropParaBorderType, 19, KP),
    Fix("brdrtnthtnlg", ipropParaBorderType, 20, KP),
    Fix("brdrwavy", ipropParaBorderType, 21, KP),
    Fix("brdrwavydb", ipropParaBorderType, 22, KP),
    Fix("brdrdashdotstr", ipropParaBorderType, 23, KP),
    Fix("brdremboss", ipropParaBorderType, 24, KP),
    Fix("brdrengrave", ipropParaBorderType, 25, KP),
    Fix("brdrinset", ipropParaBorderType, 26, KP),
    Fix("brdroutset", ipropParaBorderType, 27, KP),
    Fix("brdrl", ipropParaBorderSide, 0, KP),
    Fix("brdrt", ipropParaBorderSide, 1, KP),
    Fix("brdrr", ipropParaBorderSide, 2, KP),
    Fix("brdrb", ipropParaBorderSide, 3, KP),
    Fix("box", ipropParaBorderSide, 4, KP),
    Par("brdrw", ipropParaBorderWidth, 1, KP),
    Par("brdrcf", ipropParaBorderColor, 0, KP),
    Par("brsp", ipropParaBorderSpace, 0, KP),
    Par("page", ipropPage, 0, KN),
    Par("spltpgpar", ipropSpltPgPar, 0, KN),
    Fix("keep", ipropKeepLinesTogether, 1, KP),
    Fix("keepn", ipropKeepWithNext, 1, KP),
    Par("tx", ipropTX, 0, KP),
    Fix("tqr", ipropTabAlign, 1, KP),
    Fix("tqc", ipropTabAlign, 2, KP),
    Fix("tqdec", ipropTabAlign, 3, KP),
    Fix("tldot", ipropTabLeader, 1, KP),
    Fix("tlmdot", ipropTabLeader, 2, KP),
    Fix("tlhyph", ipropTabLeader, 3, KP),
    Fix("tlul", ipropTabLeader, 4, KP),
    Fix("tlth", ipropTabLeader, 4, KP),
    Fix("tleq", ipropTabLeader, 5, KP),
    Par("jclisttab", ipropListTab, 0, KP),
    // section, document and notes
    Par("cols", ipropCols, 1, KN),
    Fix("sbknone", ipropSbk, 0, KN),
    Fix("sbkcol", ipropSbk, 1, KN),
    Fix("sbkeven", ipropSbk, 2, KN),
    Fix("sbkodd", ipropSbk, 3, KN),
    Fix("sbkpage", ipropSbk, 4, KN),
    Par("pgnx", ipropPgnX, 0, KN),
    Par("pgny", ipropPgnY, 0, KN),
    Fix("pgndec", ipropPgnFormat, 1, KN),
    Fix("pgnid", ipropPgnFormat, 2, KN),
    Fix("pgnlcltr", ipropPgnFormat, 3, KN),
    Fix("pgnucltr", ipropPgnFormat, 4, KN),
    Fix("pgnlcrm", ipropPgnFormat, 5, KN),
    Fix("pgnucrm", ipropPgnFormat, 6, KN),
    Par("paperw", ipropXaPage, 12240, KN),
    // 11 inches, the height of the letter page that the document defaults describe.
    Par("paperh", ipropYaPage, 15840, KN),
    Par("margl", ipropXaLeft, 1800, KN),
    Par("margr", ipropXaRight, 1800, KN),
    Par("margt", ipropYaTop, 1440, KN),
    Par("margb", ipropYaBottom, 1440, KN),
    Par("headery", ipropHeaderY, 720, KN),
    Par("footery", ipropFooterY, 720, KN),
    Par("widowctrl", ipropDefWidowOrphanControl, 1, KN),
    Par("titlepg", ipropTitlePg, 1, KN),
    Par("pgnstart", ipropPgnStart, 1, KN),
    Fix("facingp", ipropFacingp, 1, KN),
    Fix("margmirror", ipropMirrorMargins, 1, KN),
    Par("viewscale", ipropViewScale, 100, KN),
    Par("viewzk", ipropViewZoomKind, 0, KN),
    Fix("landscape", ipropLandscape, 1, KN),
    Par("ftnalt", ipropThisIsEndnote, 0, KN),
    Par("chftn", ipropNoteCharacter, 0, KN),
    Fix("sftnrstcont", ipropFootNoteRestart, 0, KN),
    Fix("sftnrestart", ipropFootNoteRestart, 0, KN),
    Fix("sftnrstpg", ipropFootNoteRestart, 1, KN),
    Fix("sftnnar", ipropFootnoteNumbering, 0, KN),
    Fix("sftnnalc", ipropFootnoteNumbering, 1, KN),
    Fix("sftnnauc", ipropFootnoteNumbering, 2, KN),
    Fix("sftnnrlc", ipropFootnoteNumbering, 3, KN),
    Fix("sftnnruc", ipropFootnoteNumbering, 4, KN),
    Fix("saftnnar", ipropEndnoteNumbering, 0, KN),
    Fix("saftnnalc", ipropEndnoteNumbering, 1, KN),
    Fix("saftnnauc", ipropEndnoteNumbering, 2, KN),
    Fix("saftnnrlc", ipropEndnoteNumbering, 3, KN),
    Fix("saftnnruc", ipropEndnoteNumbering, 4, KN),
    // The document's note numbering, which a section's own words above override.
    Fix("ftnnar", ipropFootnoteNumbering, 0, KN),
    Fix("ftnnalc", ipropFootnoteNumbering, 1, KN),
    Fix("ftnnauc", ipropFootnoteNumbering, 2, KN),
    Fix("ftnnrlc", ipropFootnoteNumbering, 3, KN),
    Fix("ftnnruc", ipropFootnoteNumbering, 4, KN),
    Fix("aftnnar", ipropEndnoteNumbering, 0, KN),
    Fix("aftnnalc", ipropEndnoteNumbering, 1, KN),
    Fix("aftnnauc", ipropEndnoteNumbering, 2, KN),
    Fix("aftnnrlc", ipropEndnoteNumbering, 3, KN),
    Fix("aftnnruc", ipropEndnoteNumbering, 4, KN),
    Par("sectd", ipropSectd, 0, KN),
    // tables
    Fix("cell", ipropCellEnd, 0, KN),
    Fix("row", ipropRowEnd, 0, KN),
    Fix("nestcell", ipropCellEnd, 1, KN),
    Fix("nestrow", ipropRowEnd, 1, KN),
    Par("intbl", ipropInTbl, 0, KN),
    Par("itap", ipropItap, 1, KN),
    Fix("lastrow", ipropLastRow, 0, KN),
    Par("trowd", ipropTRowD, 0, KN),
    Fix("trql", ipropRowAlign, 0, KN),
    Fix("trqr", ipropRowAlign, 1, KN),
    Fix("trqc", ipropRowAlign, 2, KN),
    Par("trhdr", ipropTRHeader, 1, KN),
    Par("trgaph", ipropTRGapH, 0, KN),
    Par("trleft", ipropTRLeft, 0, KN),
    Par("trrh", ipropTRRowHeight, 0, KN),
    Par("trpaddl", ipropTRPaddL, 0, KN),
    Par("trpaddr", ipropTRPaddR, 0, KN),
    Par("trpaddt", ipropTRPaddT, 0, KN),
    Par("trpaddb", ipropTRPaddB, 0, KN),
    Par("trpaddfl", ipropTRPaddFL, 0, KN),
    Par("trpaddfr", ipropTRPaddFR, 0, KN),
    Par("trpaddft", ipropTRPaddFT, 0, KN),
    Par("trpaddfb", ipropTRPaddFB, 0, KN),
    Par("trspdl", ipropTRSpdL, 0, KN),
    Par("trspdr", ipropTRSpdR, 0, KN),
    Par("trspdt", ipropTRSpdT, 0, KN),
    Par("trspdb", ipropTRSpdB, 0, KN),
    Par("trspdfl", ipropTRSpdFL, 0, KN),
    Par("trspdfr", ipropTRSpdFR, 0, KN),
    Par("trspdft", ipropTRSpdFT, 0, KN),
    Par("trspdfb", ipropTRSpdFB, 0, KN),
    Par("trwWidth", ipropTRwWidth, 0, KN),
    Par("trftsWidth", ipropTRftsWidth, 0, KN),
    Par("trautofit", ipropTRAutoFit, 0, KN),
    Par("trkeep", ipropTRKeepTogether, 0, KN),
    Fix("clvmgf", ipropCLVMerge, 1, KN),
    Fix("clvmrg", ipropCLVMerge, 2, KN),
    Fix("clmgf", ipropCLHMerge, 1, KN),
    Fix("clmrg", ipropCLHMerge, 2, KN),
    Fix("cltxtbrl", ipropCLTextFlow, 1, KN),
    Fix("cltxbtlr", ipropCLTextFlow, 2, KN),
    Par("clwWidth", ipropCLwWidth, 0, KN),
    Par("clftsWidth", ipropCLftsWidth, 0, KN),
    Par("clcbpat", ipropCLColor, 0, KN),
    Par("clcbpatraw", ipropCLColor, 0, KN),
    Par("clcfpat", ipropCLFColor, -16777216, KN),
    Par("clshdng", ipropCLShading, 0, KN),
    Fix("clvertalt", ipropCLVertAl, 0, KN),
    Fix("clvertalb", ipropCLVertAl, 1, KN),
    Fix("clvertalc", ipropCLVertAl, 2, KN),
    Par("cellx", ipropCellX, 0, KN),
    Fix("trbrdrh", ipropBorderSideUnknown, 0, KP),
    Fix("trbrdrv", ipropBorderSideUnknown, 0, KP),
    Fix("trbrdrl", ipropTRBorderSide, 0, KP),
    Fix("trbrdrt", ipropTRBorderSide, 1, KP),
    Fix("trbrdrr", ipropTRBorderSide, 2, KP),
    Fix("trbrdrb", ipropTRBorderSide, 3, KP),
    Fix("clbrdrl", ipropCLBorderSide, 0, KP),
    Fix("clbrdrt", ipropCLBorderSide, 1, KP),
    Fix("clbrdrr", ipropCLBorderSide, 2, KP),
    Fix("clbrdrb", ipropCLBorderSide, 3, KP),
    Par("absnoovrlp", ipropNoTableEv, 0, KN),
    Par("richdoccbw", ipropRDCellBestWidth, 0, KN),
    Par("richdoccbh", ipropRDCellBestHeight, 0, KN),
    Par("richdoctbw", ipropRDTableBestWidth, 0, KN),
    Par("richdoccbwtw", ipropRDCellBestWidthTw, 0, KN),
    Par("richdoccbhtw", ipropRDCellBestHeightTw, 0, KN),
    Par("richdoctbwtw", ipropRDTableBestWidthTw, 0, KN),
    // font table, colour table, style sheet
    Par("red", ipropRed, 0, KN),
    Par("green", ipropGreen, 0, KN),
    Par("blue", ipropBlue, 0, KN),
    Fix("fnil", ipropFontFamily, 0, KN),
    Fix("froman", ipropFontFamily, 1, KN),
    Fix("fswiss", ipropFontFamily, 2, KN),
    Fix("fmodern", ipropFontFamily, 3, KN),
    Fix("fscript", ipropFontFamily, 4, KN),
    Fix("fdecor", ipropFontFamily, 5, KN),
    Fix("ftech", ipropFontFamily, 6, KN),
    Fix("fbidi", ipropFontFamily, 7, KN),
    Par("fcharset", ipropFCharset, 0, KC),
    Par("ts", ipropTS, 0, KN),
    Par("ds", ipropDS, 0, KN),
    Par("sqformat", ipropSQuickAccess, 0, KN),
    Par("sbasedon", ipropSBasedOn, 0, KN),
    Par("slink", ipropSLink, 0, KN),
    Par("snext", ipropSNext, 0, KN),
    Par("additive", ipropAdditive, 0, KN),
    Par("shidden", ipropSHidden, 0, KN),
    // pictures and objects
    Fix("objemb", ipropObjType, 0, KN),
    Fix("objlink", ipropObjType, 1, KN),
    Fix("objautlink", ipropObjType, 2, KN),
    Fix("objsub", ipropObjType, 3, KN),
    Fix("objpub", ipropObjType, 4, KN),
    Fix("objicemb", ipropObjType, 5, KN),
    Fix("objhtml", ipropObjType, 6, KN),
    Fix("objocx", ipropObjType, 7, KN),
    Par("objh", ipropObjHeight, 0, KN),
    Par("objw", ipropObjWidth, 0, KN),
    Par("picw", ipropPicW, 0, KN),
    Par("pich", ipropPicH, 0, KN),
    Par("picwgoal", ipropPicWGoal, 0, KN),
    Par("pichgoal", ipropPicHGoal, 0, KN),
    Par("picscalex", ipropPicScaleX, 100, KN),
    Par("picscaley", ipropPicScaleY, 100, KN),
    Par("wbmbitspixel", ipropWBMBitsPixel, 1, KN),
    Par("wbmplanes", ipropWBMPlanes, 1, KN),
    Par("wbmwidthbytes", ipropWBMWidthBytes, 0, KN),
    Fix("emfblip", ipropPictureType, 0, KN),
    Fix("pngblip", ipropPictureType, 1, KN),
    Fix("jpegblip", ipropPictureType, 2, KN),
    Fix("macpict", ipropPictureType, 3, KN),
    Fix("pmmetafile", ipropPictureType, 4, KN),
    Fix("dibitmap", ipropPictureType, 6, KN),
    Fix("wbitmap", ipropPictureType, 7, KN),
    Par("wmetafile", ipropMetafile, 1, KN),
    Par("picbmp", ipropPicBmp, 1, KN),
    // paragraph numbering and lists
    Par("pnseclvl", ipropPNSecLvl, 0, KN),
    Par("pnlvl", ipropPNLevel, 1, KN),
    Fix("pnlvlblt", ipropPNLevel, 11, KN),
    Fix("pnlvlbody", ipropPNLevel, 10, KN),
    Par("pnhang", ipropPNHanging, 1, KN),
    Fix("pndec", ipropPNType, 1, KN),
    Fix("pnucltr", ipropPNType, 4, KN),
    Fix("pnucrm", ipropPNType, 6, KN),
    Fix("pnlcltr", ipropPNType, 3, KN),
    Fix("pnlcrm", ipropPNType, 5, KN),
    Par("pnuldash", ipropPNUnderline, 1, KN),
    Par("pnuldashd", ipropPNUnderline, 1, KN),
    Par("pnuldashdd", ipropPNUnderline, 1, KN),
    Par("pnulhair", ipropPNUnderline, 1, KN),
    Par("pnulth", ipropPNUnderline, 1, KN),
    Par("pnulwave", ipropPNUnderline, 1, KN),
    Par("pnul", ipropPNUnderline, 1, KN),
    Par("pnuld", ipropPNUnderline, 1, KN),
    // Present twice with the same values, as in the table the reader was built to.
    Par("pnuld", ipropPNUnderline, 1, KN),
    Par("pnuldb", ipropPNUnderline, 1, KN),
    Par("pnulw", ipropPNUnderline, 1, KN),
    Fix("pnulnone", ipropPNUnderline, 0, KN),
    Par("pnb", ipropPNBold, 1, KN),
    Par("pni", ipropPNItalic, 1, KN),
    Par("pnstrike", ipropPNStrike, 1, KN),
    Par("pncf", ipropPNColor, 0, KN),
    Par("pnf", ipropPNF, 0, KN),
    Par("pnfs", ipropPNFontSize, 0, KN),
    Par("pnindent", ipropPNIndent, 0, KN),
    Par("pnsp", ipropPNSp, 0, KN),
    Fix("pnqc", ipropPNAlign, 2, KN),
    Fix("pnql", ipropPNAlign, 0, KN),
    Fix("pnqr", ipropPNAlign, 1, KN),
    Par("pnstart", ipropPNStart, 1, KN),
    Par("listid", ipropListId, 0, KN),
    Par("listsimple", ipropListSimple, 1, KN),
    Par("levelstartat", ipropLevelStartAt, 1, KN),
    Par("levelnfc", ipropLevelNumberType, 0, KN),
    Par("leveljc", ipropLevelJustify, 0, KN),
    Par("levelold", ipropLevelOld, 1, KN),
    Par("levelindent", ipropLevelIndent, 0, KN),
    Par("levelspace", ipropLevelSpace, 0, KN),
    Par("levelfollow", ipropLevelFollow, 0, KN),
    Par("levellegal", ipropLevelLegal, 1, KN),
    Par("levelnorestart", ipropLevelNoRestart, 1, KN),
    Par("levelpicture", ipropLevelPicture, 0, KN),
    Par("listoverridecount", ipropLOCount, 0, KN),
    Par("listoverridestartat", ipropLOStart, 1, KN),
    Fix("listoverrideformat", ipropLOFormat, 1, KN),
    Par("ls", ipropLONumber, 1, KP),
    Par("ilvl", ipropLevel, 1, KP),
    // HTML de-encapsulation and attachments
    Par("fromhtml", ipropFromHTML, 0, KN),
    Fix("fromtext", ipropFromText, 1, KN),
    Par("htmlrtf", ipropHTML_RTF, 1, KN),
    Par("objattph", ipropObjAttph, 0, KN),
};

// Compares bytes through string_view, so punctuation sorts by byte value: the line-feed word comes
// first and the tilde last. A capital letter sorts before any lower-case letter at the same
// position.
constexpr bool KeywordLess(const TRDRTFsymbol& A, const TRDRTFsymbol& B)
{
    return A.Keyword < B.Keyword;
}

// Called only to initialise KSorted. The rows are copied into a std::array because the constexpr
// built-in array cannot be sorted in place. std::sort is not stable, but that touches only the two
// identical pnuld rows, whose order cannot be seen.
constexpr std::array<TRDRTFsymbol, KRdrtfSymbolCount> SortTable()
{
    std::array<TRDRTFsymbol, KRdrtfSymbolCount> Table{};
    // If KUnsorted held more rows than KRdrtfSymbolCount, this copy would write past the array,
    // which constant evaluation rejects. If it held fewer, the size assert below stops the build.
    std::copy(std::begin(KUnsorted), std::end(KUnsorted), Table.begin());
    // After this step the table is in the byte order that KeywordLess defines, which the is_sorted
    // assert confirms.
    std::sort(Table.begin(), Table.end(), KeywordLess);
    return Table;
}

// Counts the rows of one kind in the written table. Only the asserts below use it, so a row added
// with the wrong builder shows up as a wrong count.
constexpr std::size_t CountKind(TRDRTFKeywordType Kind)
{
    std::size_t Count = 0;
    for (const TRDRTFsymbol& Symbol : KUnsorted)
        if (Symbol.Kwd == Kind)
            ++Count;
    return Count;
}

// Built during compilation, so RDRTFSymbols and the hash table below read a finished table with no
// start-up work.
constexpr auto KSorted = SortTable();

// 452 is the sum of the five kind counts that follow: 9 + 17 + 60 + 363 + 3.
static_assert(std::size(KUnsorted) == KRdrtfSymbolCount, "the table holds 452 control words");
static_assert(CountKind(rtf_kwd_Char) == 9);
static_assert(CountKind(rtf_kwd_WideChar) == 17);
static_assert(CountKind(rtf_kwd_Dest) == 60);
static_assert(CountKind(rtf_kwd_Prop) == 363);
static_assert(CountKind(rtf_kwd_Spec) == 3);
// Guards the order that RDRTFSymbols hands out. The hash table does not depend on it, but it does
// use this order to decide which copy of a duplicate keyword wins.
static_assert(std::is_sorted(KSorted.begin(), KSorted.end(), KeywordLess), "sorted by keyword");
// Checks both ends of the byte order: the line-feed word is the smallest keyword and the tilde the
// largest.
static_assert(KSorted.front().Keyword == "\n" && KSorted.back().Keyword == "~");

} // namespace

// Returns a reference to the single compile-time table. The indices that RDRTFFindKeyword returns
// are positions in this same array.
const std::array<TRDRTFsymbol, KRdrtfSymbolCount>& RDRTFSymbols()
{
    return KSorted;
}

namespace {

// The look-up runs once per control word, the commonest thing in RTF: an open-addressing hash
// table over the sorted table, built at compile time, finds a word in one or two probes.
constexpr int KHashBits = 11;
// 2048 slots, a power of two, so wrapping past the end is done with a mask instead of a division.
constexpr std::size_t KHashSlots = std::size_t(1) << KHashBits;
// At least four slots per word keeps the table under a quarter full (452 of 2048, about 22%). That
// keeps probe runs short and guarantees empty slots exist to end every failed search.
static_assert(KHashSlots >= 4 * KRdrtfSymbolCount);

// A few bytes of the word and its length, spread by a multiplication: no loop over the word.
constexpr std::size_t KeywordHash(std::string_view Keyword)
{
    // An empty word must not reach the byte reads below, because Size - 1 would wrap around and
    // index far past the end.
    if (Keyword.empty())
        return 0;
    const std::size_t Size = Keyword.size();
    // Reads one byte as unsigned and shifts it into its own 8-bit lane of Mix. The shifts used are
    // 0, 8, 16, 32, 40 and 48, plus the length at 24, so no two lanes overlap.
    const auto Byte = [&](std::size_t Index, int Shift) {
        return static_cast<uint64_t>(static_cast<uint8_t>(Keyword[Index])) << Shift;
    };
    // For ul, Size is 2: u goes to bits 0 to 7, l (at Size - 1) to bits 8 to 15, l again (at Size
    // / 2) to bits 16 to 23, and the length 2 to bits 24 to 31.
    uint64_t Mix =
        Byte(0, 0) | Byte(Size - 1, 8) | Byte(Size / 2, 16) | static_cast<uint64_t>(Size & 0xFF) << 24;
    // These reads need two bytes, so one-byte words such as b or i are hashed from their single
    // byte and their length alone.
    if (Size > 1)
        Mix |= Byte(1, 32) | Byte(Size - 2, 40);
    // Note numbering words differ in their third byte from the end only.
    if (Size > 2)
        Mix |= Byte(Size - 3, 48);
    // Multiplying by the 64-bit golden-ratio constant spreads every lane into the high bits.
    // Keeping the top KHashBits bits (11 here) of the product gives a slot that is always below
    // 2048.
    return static_cast<std::size_t>((Mix * 0x9E3779B97F4A7C15ull) >> (64 - KHashBits));
}

// Each slot holds an index into KSorted, or -1. A keyword present twice in the table keeps its
// first place, as the binary search it replaces found.
constexpr std::array<int16_t, KHashSlots> MakeHashTable()
{
    // Value-initialisation would leave every slot at 0, which is a valid index, so the loop below
    // marks all slots empty with -1 instead.
    std::array<int16_t, KHashSlots> Slots{};
    for (int16_t& Slot : Slots)
        Slot = -1;
    // Inserting in sorted order makes the first of two equal keywords take the slot. The second
    // one then finds it, so both pnuld rows resolve to the smaller index.
    for (std::size_t I = 0; I < KSorted.size(); ++I) {
        std::size_t Slot = KeywordHash(KSorted[I].Keyword);
        bool Known = false;
        // Linear probing: walk past filled slots until an empty one is found, stopping early once
        // a slot already holds this same keyword.
        while (Slots[Slot] >= 0 && !Known) {
            // The whole keyword is compared, so a different word that merely hashes to the same
            // slot is stepped over, never mistaken for a duplicate.
            Known = KSorted[static_cast<std::size_t>(Slots[Slot])].Keyword == KSorted[I].Keyword;
            // The mask wraps the walk from slot 2047 back to slot 0.
            Slot = (Slot + 1) & (KHashSlots - 1);
        }
        // On a match, Slot has already moved one step past the matching slot. Writing there would
        // store a second copy, so a duplicate leaves the table unchanged.
        if (!Known)
            Slots[Slot] = static_cast<int16_t>(I);
    }
    // Every slot now holds either -1 or the index of the first row with its keyword; int16_t
    // suffices because 452 is well within its range.
    return Slots;
}

// Fixed at compile time; RDRTFFindKeyword only reads it.
constexpr auto KHashTable = MakeHashTable();

// The most probes any word of the table needs: the hash must keep it small.
constexpr int LongestProbe()
{
    // Runs each keyword's search exactly as RDRTFFindKeyword does and counts the slots it reads.
    // Every keyword is in the table, so each walk ends at a slot holding that keyword, including
    // the second pnuld, which stops at the first copy's slot.
    int Longest = 0;
    for (const TRDRTFsymbol& Symbol : KSorted) {
        // A keyword found in its home slot counts as one probe; each step past a collision adds
        // one.
        int Probes = 1;
        for (std::size_t Slot = KeywordHash(Symbol.Keyword);
             KSorted[static_cast<std::size_t>(KHashTable[Slot])].Keyword != Symbol.Keyword;
             Slot = (Slot + 1) & (KHashSlots - 1))
            ++Probes;
        Longest = std::max(Longest, Probes);
    }
    return Longest;
}
// If a new row pushes any word past four probes, the build fails here. The bytes KeywordHash mixes
// and KHashBits are what decide the spread.
static_assert(LongestProbe() <= 4);

} // namespace

// Returns the index of Keyword in RDRTFSymbols(), or -1 when no row has it. The match is exact and
// case-sensitive, so b and B differ. The loop has no bound of its own: it relies on the table
// always keeping empty slots, which ends the walk for an unknown word.
int RDRTFFindKeyword(std::string_view Keyword)
{
    // Starts at the keyword's home slot and steps forward, wrapping with the mask, just as
    // MakeHashTable did when it placed the word.
    for (std::size_t Slot = KeywordHash(Keyword);; Slot = (Slot + 1) & (KHashSlots - 1)) {
        const int Index = KHashTable[Slot];
        // A collision costs only an extra probe: the full keyword is compared, so two words with
        // the same hash never receive each other's index.
        if (Index < 0 || KSorted[static_cast<std::size_t>(Index)].Keyword == Keyword)
            return Index;
    }
}
