#include "rtf/read/parser/RDRTFControlWords.h"

#include <algorithm>

namespace {

using sv = std::string_view;

constexpr TRDRTFsymbol Chr(sv Keyword, int32_t Char)
{
    return {Keyword, 0, false, rtf_kwd_Char, Char, rtf_af_None};
}
constexpr TRDRTFsymbol Wide(sv Keyword, int32_t Unicode, int32_t AnsiFallback)
{
    return {Keyword, Unicode, false, rtf_kwd_WideChar, AnsiFallback, rtf_af_None};
}
constexpr TRDRTFsymbol Dest(sv Keyword, TRTFIDEST Dest, int32_t DefValue = 0)
{
    return {Keyword, DefValue, false, rtf_kwd_Dest, Dest, rtf_af_None};
}
constexpr TRDRTFsymbol Special(sv Keyword, TRTFIPFN Action)
{
    return {Keyword, 0, false, rtf_kwd_Spec, Action, rtf_af_None};
}
// A property word that takes its parameter, with a default when it has none.
constexpr TRDRTFsymbol Par(sv Keyword, TRTFIPROP Prop, int32_t DefValue, TRDRTFKeywordAffect Affect)
{
    return {Keyword, DefValue, false, rtf_kwd_Prop, Prop, Affect};
}
// A property word that always carries the same value, whatever its parameter.
constexpr TRDRTFsymbol Fix(sv Keyword, TRTFIPROP Prop, int32_t Value, TRDRTFKeywordAffect Affect)
{
    return {Keyword, Value, true, rtf_kwd_Prop, Prop, Affect};
}

constexpr auto N = rtf_af_None;
constexpr auto C = rtf_af_CharProp;
constexpr auto P = rtf_af_ParaProp;

constexpr TRDRTFsymbol Unsorted[] = {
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
    Par("u", ipropU, 0, N),
    Par("uc", ipropUC, 1, C),
    Par("ansicpg", ipropAnsiCodePage, 0, N),
    // character properties
    Fix("ltrch", ipropTextBiDi, 1, C),
    Fix("rtlch", ipropTextBiDi, 2, C),
    Par("protect", ipropProtect, 1, C),
    Fix("unprotect", ipropProtect, 0, C),
    Par("b", ipropBold, 1, C),
    Par("ulc", ipropUnderlineColor, 0, C),
    Par("ul", ipropUnderline, 1, C),
    Fix("ulnone", ipropUnderline, 0, C),
    Par("ulth", ipropUnderlineType, 1, C),
    Par("uldb", ipropUnderlineType, 2, C),
    Par("uld", ipropUnderlineType, 3, C),
    Par("ulthd", ipropUnderlineType, 4, C),
    Par("uldash", ipropUnderlineType, 5, C),
    Par("ulthdash", ipropUnderlineType, 6, C),
    Par("ulldash", ipropUnderlineType, 7, C),
    Par("ulthldash", ipropUnderlineType, 8, C),
    Par("uldashd", ipropUnderlineType, 9, C),
    Par("ulthdashd", ipropUnderlineType, 10, C),
    Par("uldashdd", ipropUnderlineType, 11, C),
    Par("ulthdashdd", ipropUnderlineType, 12, C),
    Par("i", ipropItalic, 1, C),
    Par("strike", ipropStrike, 1, C),
    Par("fs", ipropFontSize, 24, C),
    Par("lang", ipropLanguage, 0, C),
    Par("deflang", ipropDefLanguage, 0, N),
    Par("cf", ipropTextColor, 0, C),
    Par("chcbpat", ipropTextBackColor, 0, C),
    Par("plain", ipropPlain, 0, C),
    Par("charscalex", ipropCharScaleX, 100, C),
    Par("expndtw", ipropCharSpacing, 0, C),
    Par("caps", ipropAllCaps, 1, C),
    Fix("sub", ipropSScript, 1, C),
    Fix("super", ipropSScript, 2, C),
    Fix("nosupersub", ipropSScript, 0, C),
    Par("up", ipropVShiftUp, 6, C),
    Par("dn", ipropVShiftDown, 6, C),
    Par("f", ipropF, 0, C),
    Par("af", ipropAF, 0, C),
    Par("v", ipropHidden, 1, C),
    // A character style changes the formatting of the text that follows, so the
    // text before it must be delivered first.
    Par("cs", ipropCS, 0, C),
    Par("deff", ipropDefF, 0, N),
    Fix("chbrdr", ipropCharBorderSide, 0, N),
    Par("highlight", ipropHighlight, 0, C),
    // paragraph properties
    Par("cbpat", ipropParaColor, 0, P),
    Par("cfpat", ipropParaFColor, 0, P),
    Par("shading", ipropParaShading, 0, P),
    Par("li", ipropLeftInd, 0, P),
    Par("ri", ipropRightInd, 0, P),
    Par("fi", ipropFirstInd, 0, P),
    Fix("ql", ipropJust, 0, P),
    Fix("qr", ipropJust, 1, P),
    Fix("qc", ipropJust, 2, P),
    Fix("qj", ipropJust, 3, P),
    Fix("qd", ipropJust, 4, P),
    Fix("widctlpar", ipropParaWidowOrphanControl, 1, P),
    Fix("nowidctlpar", ipropParaWidowOrphanControl, 2, P),
    Fix("ltrpar", ipropParaBiDi, 1, P),
    Fix("rtlpar", ipropParaBiDi, 2, P),
    Par("outlinelevel", ipropOutLineLevel, -1, P),
    Par("pard", ipropParD, 0, P),
    Par("sb", ipropSpaceBefore, 0, P),
    Par("sa", ipropSpaceAfter, 0, P),
    Par("s", ipropS, 0, N),
    Par("sl", ipropSL, 240, P),
    Par("slmult", ipropSLMult, 1, P),
    Par("pagebb", ipropPageBreakBefore, 1, P),
    Fix("brdrnone", ipropParaBorderType, 0, P),
    Fix("brdrs", ipropParaBorderType, 1, P),
    Fix("brdrth", ipropParaBorderType, 2, P),
    Fix("brdrsh", ipropParaBorderType, 3, P),
    Fix("brdrdb", ipropParaBorderType, 4, P),
    Fix("brdrdot", ipropParaBorderType, 5, P),
    Fix("brdrdash", ipropParaBorderType, 6, P),
    Fix("brdrhair", ipropParaBorderType, 7, P),
    Fix("brdrdashsm", ipropParaBorderType, 8, P),
    Fix("brdrdashd", ipropParaBorderType, 9, P),
    Fix("brdrdashdd", ipropParaBorderType, 10, P),
    Fix("brdrtriple", ipropParaBorderType, 11, P),
    Fix("brdrthtnsg", ipropParaBorderType, 12, P),
    Fix("brdrtnthsg", ipropParaBorderType, 13, P),
    Fix("brdrtnthtnsg", ipropParaBorderType, 14, P),
    Fix("brdrthtnmg", ipropParaBorderType, 15, P),
    Fix("brdrtnthmg", ipropParaBorderType, 16, P),
    Fix("brdrtnthtnmg", ipropParaBorderType, 17, P),
    Fix("brdrthtnlg", ipropParaBorderType, 18, P),
    Fix("brdrtnthlg", ipropParaBorderType, 19, P),
    Fix("brdrtnthtnlg", ipropParaBorderType, 20, P),
    Fix("brdrwavy", ipropParaBorderType, 21, P),
    Fix("brdrwavydb", ipropParaBorderType, 22, P),
    Fix("brdrdashdotstr", ipropParaBorderType, 23, P),
    Fix("brdremboss", ipropParaBorderType, 24, P),
    Fix("brdrengrave", ipropParaBorderType, 25, P),
    Fix("brdrinset", ipropParaBorderType, 26, P),
    Fix("brdroutset", ipropParaBorderType, 27, P),
    Fix("brdrl", ipropParaBorderSide, 0, P),
    Fix("brdrt", ipropParaBorderSide, 1, P),
    Fix("brdrr", ipropParaBorderSide, 2, P),
    Fix("brdrb", ipropParaBorderSide, 3, P),
    Fix("box", ipropParaBorderSide, 4, P),
    Par("brdrw", ipropParaBorderWidth, 1, P),
    Par("brdrcf", ipropParaBorderColor, 0, P),
    Par("brsp", ipropParaBorderSpace, 0, P),
    Par("page", ipropPage, 0, N),
    Par("spltpgpar", ipropSpltPgPar, 0, N),
    Fix("keep", ipropKeepLinesTogether, 1, P),
    Fix("keepn", ipropKeepWithNext, 1, P),
    Par("tx", ipropTX, 0, P),
    Fix("tqr", ipropTabAlign, 1, P),
    Fix("tqc", ipropTabAlign, 2, P),
    Fix("tqdec", ipropTabAlign, 3, P),
    Fix("tldot", ipropTabLeader, 1, P),
    Fix("tlmdot", ipropTabLeader, 2, P),
    Fix("tlhyph", ipropTabLeader, 3, P),
    Fix("tlul", ipropTabLeader, 4, P),
    Fix("tlth", ipropTabLeader, 4, P),
    Fix("tleq", ipropTabLeader, 5, P),
    Par("jclisttab", ipropListTab, 0, P),
    // section, document and notes
    Par("cols", ipropCols, 1, N),
    Fix("sbknone", ipropSbk, 0, N),
    Fix("sbkcol", ipropSbk, 1, N),
    Fix("sbkeven", ipropSbk, 2, N),
    Fix("sbkodd", ipropSbk, 3, N),
    Fix("sbkpage", ipropSbk, 4, N),
    Par("pgnx", ipropPgnX, 0, N),
    Par("pgny", ipropPgnY, 0, N),
    Fix("pgndec", ipropPgnFormat, 1, N),
    Fix("pgnid", ipropPgnFormat, 2, N),
    Fix("pgnlcltr", ipropPgnFormat, 3, N),
    Fix("pgnucltr", ipropPgnFormat, 4, N),
    Fix("pgnlcrm", ipropPgnFormat, 5, N),
    Fix("pgnucrm", ipropPgnFormat, 6, N),
    Par("paperw", ipropXaPage, 12240, N),
    // 11 inches, the height of the letter page that the document defaults describe.
    Par("paperh", ipropYaPage, 15840, N),
    Par("margl", ipropXaLeft, 1800, N),
    Par("margr", ipropXaRight, 1800, N),
    Par("margt", ipropYaTop, 1440, N),
    Par("margb", ipropYaBottom, 1440, N),
    Par("headery", ipropHeaderY, 720, N),
    Par("footery", ipropFooterY, 720, N),
    Par("widowctrl", ipropDefWidowOrphanControl, 1, N),
    Par("titlepg", ipropTitlePg, 1, N),
    Par("pgnstart", ipropPgnStart, 1, N),
    Fix("facingp", ipropFacingp, 1, N),
    Fix("margmirror", ipropMirrorMargins, 1, N),
    Par("viewscale", ipropViewScale, 100, N),
    Par("viewzk", ipropViewZoomKind, 0, N),
    Fix("landscape", ipropLandscape, 1, N),
    Par("ftnalt", ipropThisIsEndnote, 0, N),
    Par("chftn", ipropNoteCharacter, 0, N),
    Fix("sftnrstcont", ipropFootNoteRestart, 0, N),
    Fix("sftnrestart", ipropFootNoteRestart, 0, N),
    Fix("sftnrstpg", ipropFootNoteRestart, 1, N),
    Fix("sftnnar", ipropFootnoteNumbering, 0, N),
    Fix("sftnnalc", ipropFootnoteNumbering, 1, N),
    Fix("sftnnauc", ipropFootnoteNumbering, 2, N),
    Fix("sftnnrlc", ipropFootnoteNumbering, 3, N),
    Fix("sftnnruc", ipropFootnoteNumbering, 4, N),
    Fix("saftnnar", ipropEndnoteNumbering, 0, N),
    Fix("saftnnalc", ipropEndnoteNumbering, 1, N),
    Fix("saftnnauc", ipropEndnoteNumbering, 2, N),
    Fix("saftnnrlc", ipropEndnoteNumbering, 3, N),
    Fix("saftnnruc", ipropEndnoteNumbering, 4, N),
    Par("sectd", ipropSectd, 0, N),
    // tables
    Fix("cell", ipropCellEnd, 0, N),
    Fix("row", ipropRowEnd, 0, N),
    Fix("nestcell", ipropCellEnd, 1, N),
    Fix("nestrow", ipropRowEnd, 1, N),
    Par("intbl", ipropInTbl, 0, N),
    Par("itap", ipropItap, 1, N),
    Fix("lastrow", ipropLastRow, 0, N),
    Par("trowd", ipropTRowD, 0, N),
    Fix("trql", ipropRowAlign, 0, N),
    Fix("trqr", ipropRowAlign, 1, N),
    Fix("trqc", ipropRowAlign, 2, N),
    Par("trhdr", ipropTRHeader, 1, N),
    Par("trgaph", ipropTRGapH, 0, N),
    Par("trleft", ipropTRLeft, 0, N),
    Par("trrh", ipropTRRowHeight, 0, N),
    Par("trpaddl", ipropTRPaddL, 0, N),
    Par("trpaddr", ipropTRPaddR, 0, N),
    Par("trpaddt", ipropTRPaddT, 0, N),
    Par("trpaddb", ipropTRPaddB, 0, N),
    Par("trpaddfl", ipropTRPaddFL, 0, N),
    Par("trpaddfr", ipropTRPaddFR, 0, N),
    Par("trpaddft", ipropTRPaddFT, 0, N),
    Par("trpaddfb", ipropTRPaddFB, 0, N),
    Par("trspdl", ipropTRSpdL, 0, N),
    Par("trspdr", ipropTRSpdR, 0, N),
    Par("trspdt", ipropTRSpdT, 0, N),
    Par("trspdb", ipropTRSpdB, 0, N),
    Par("trspdfl", ipropTRSpdFL, 0, N),
    Par("trspdfr", ipropTRSpdFR, 0, N),
    Par("trspdft", ipropTRSpdFT, 0, N),
    Par("trspdfb", ipropTRSpdFB, 0, N),
    Par("trwWidth", ipropTRwWidth, 0, N),
    Par("trftsWidth", ipropTRftsWidth, 0, N),
    Par("trautofit", ipropTRAutoFit, 0, N),
    Par("trkeep", ipropTRKeepTogether, 0, N),
    Fix("clvmgf", ipropCLVMerge, 1, N),
    Fix("clvmrg", ipropCLVMerge, 2, N),
    Fix("clmgf", ipropCLHMerge, 1, N),
    Fix("clmrg", ipropCLHMerge, 2, N),
    Fix("cltxtbrl", ipropCLTextFlow, 1, N),
    Fix("cltxbtlr", ipropCLTextFlow, 2, N),
    Par("clwWidth", ipropCLwWidth, 0, N),
    Par("clftsWidth", ipropCLftsWidth, 0, N),
    Par("clcbpat", ipropCLColor, 0, N),
    Par("clcbpatraw", ipropCLColor, 0, N),
    Par("clcfpat", ipropCLFColor, -16777216, N),
    Par("clshdng", ipropCLShading, 0, N),
    Fix("clvertalt", ipropCLVertAl, 0, N),
    Fix("clvertalb", ipropCLVertAl, 1, N),
    Fix("clvertalc", ipropCLVertAl, 2, N),
    Par("cellx", ipropCellX, 0, N),
    Fix("trbrdrh", ipropBorderSideUnknown, 0, P),
    Fix("trbrdrv", ipropBorderSideUnknown, 0, P),
    Fix("trbrdrl", ipropTRBorderSide, 0, P),
    Fix("trbrdrt", ipropTRBorderSide, 1, P),
    Fix("trbrdrr", ipropTRBorderSide, 2, P),
    Fix("trbrdrb", ipropTRBorderSide, 3, P),
    Fix("clbrdrl", ipropCLBorderSide, 0, P),
    Fix("clbrdrt", ipropCLBorderSide, 1, P),
    Fix("clbrdrr", ipropCLBorderSide, 2, P),
    Fix("clbrdrb", ipropCLBorderSide, 3, P),
    Par("absnoovrlp", ipropNoTableEv, 0, N),
    Par("richdoccbw", ipropRDCellBestWidth, 0, N),
    Par("richdoccbh", ipropRDCellBestHeight, 0, N),
    Par("richdoctbw", ipropRDTableBestWidth, 0, N),
    Par("richdoccbwtw", ipropRDCellBestWidthTw, 0, N),
    Par("richdoccbhtw", ipropRDCellBestHeightTw, 0, N),
    Par("richdoctbwtw", ipropRDTableBestWidthTw, 0, N),
    // font table, colour table, style sheet
    Par("red", ipropRed, 0, N),
    Par("green", ipropGreen, 0, N),
    Par("blue", ipropBlue, 0, N),
    Fix("fnil", ipropFontFamily, 0, N),
    Fix("froman", ipropFontFamily, 1, N),
    Fix("fswiss", ipropFontFamily, 2, N),
    Fix("fmodern", ipropFontFamily, 3, N),
    Fix("fscript", ipropFontFamily, 4, N),
    Fix("fdecor", ipropFontFamily, 5, N),
    Fix("ftech", ipropFontFamily, 6, N),
    Fix("fbidi", ipropFontFamily, 7, N),
    Par("fcharset", ipropFCharset, 0, C),
    Par("ts", ipropTS, 0, N),
    Par("ds", ipropDS, 0, N),
    Par("sqformat", ipropSQuickAccess, 0, N),
    Par("sbasedon", ipropSBasedOn, 0, N),
    Par("slink", ipropSLink, 0, N),
    Par("snext", ipropSNext, 0, N),
    Par("additive", ipropAdditive, 0, N),
    Par("shidden", ipropSHidden, 0, N),
    // pictures and objects
    Fix("objemb", ipropObjType, 0, N),
    Fix("objlink", ipropObjType, 1, N),
    Fix("objautlink", ipropObjType, 2, N),
    Fix("objsub", ipropObjType, 3, N),
    Fix("objpub", ipropObjType, 4, N),
    Fix("objicemb", ipropObjType, 5, N),
    Fix("objhtml", ipropObjType, 6, N),
    Fix("objocx", ipropObjType, 7, N),
    Par("objh", ipropObjHeight, 0, N),
    Par("objw", ipropObjWidth, 0, N),
    Par("picw", ipropPicW, 0, N),
    Par("pich", ipropPicH, 0, N),
    Par("picwgoal", ipropPicWGoal, 0, N),
    Par("pichgoal", ipropPicHGoal, 0, N),
    Par("picscalex", ipropPicScaleX, 100, N),
    Par("picscaley", ipropPicScaleY, 100, N),
    Par("wbmbitspixel", ipropWBMBitsPixel, 1, N),
    Par("wbmplanes", ipropWBMPlanes, 1, N),
    Par("wbmwidthbytes", ipropWBMWidthBytes, 0, N),
    Fix("emfblip", ipropPictureType, 0, N),
    Fix("pngblip", ipropPictureType, 1, N),
    Fix("jpegblip", ipropPictureType, 2, N),
    Fix("macpict", ipropPictureType, 3, N),
    Fix("pmmetafile", ipropPictureType, 4, N),
    Fix("dibitmap", ipropPictureType, 6, N),
    Fix("wbitmap", ipropPictureType, 7, N),
    Par("wmetafile", ipropMetafile, 1, N),
    Par("picbmp", ipropPicBmp, 1, N),
    // paragraph numbering and lists
    Par("pnseclvl", ipropPNSecLvl, 0, N),
    Par("pnlvl", ipropPNLevel, 1, N),
    Fix("pnlvlblt", ipropPNLevel, 11, N),
    Fix("pnlvlbody", ipropPNLevel, 10, N),
    Par("pnhang", ipropPNHanging, 1, N),
    Fix("pndec", ipropPNType, 1, N),
    Fix("pnucltr", ipropPNType, 4, N),
    Fix("pnucrm", ipropPNType, 6, N),
    Fix("pnlcltr", ipropPNType, 3, N),
    Fix("pnlcrm", ipropPNType, 5, N),
    Par("pnuldash", ipropPNUnderline, 1, N),
    Par("pnuldashd", ipropPNUnderline, 1, N),
    Par("pnuldashdd", ipropPNUnderline, 1, N),
    Par("pnulhair", ipropPNUnderline, 1, N),
    Par("pnulth", ipropPNUnderline, 1, N),
    Par("pnulwave", ipropPNUnderline, 1, N),
    Par("pnul", ipropPNUnderline, 1, N),
    Par("pnuld", ipropPNUnderline, 1, N),
    // Present twice with the same values, as in the table the reader was built to.
    Par("pnuld", ipropPNUnderline, 1, N),
    Par("pnuldb", ipropPNUnderline, 1, N),
    Par("pnulw", ipropPNUnderline, 1, N),
    Fix("pnulnone", ipropPNUnderline, 0, N),
    Par("pnb", ipropPNBold, 1, N),
    Par("pni", ipropPNItalic, 1, N),
    Par("pnstrike", ipropPNStrike, 1, N),
    Par("pncf", ipropPNColor, 0, N),
    Par("pnf", ipropPNF, 0, N),
    Par("pnfs", ipropPNFontSize, 0, N),
    Par("pnindent", ipropPNIndent, 0, N),
    Par("pnsp", ipropPNSp, 0, N),
    Fix("pnqc", ipropPNAlign, 2, N),
    Fix("pnql", ipropPNAlign, 0, N),
    Fix("pnqr", ipropPNAlign, 1, N),
    Par("pnstart", ipropPNStart, 1, N),
    Par("listid", ipropListId, 0, N),
    Par("listsimple", ipropListSimple, 1, N),
    Par("levelstartat", ipropLevelStartAt, 1, N),
    Par("levelnfc", ipropLevelNumberType, 0, N),
    Par("leveljc", ipropLevelJustify, 0, N),
    Par("levelold", ipropLevelOld, 1, N),
    Par("levelindent", ipropLevelIndent, 0, N),
    Par("levelspace", ipropLevelSpace, 0, N),
    Par("levelfollow", ipropLevelFollow, 0, N),
    Par("levellegal", ipropLevelLegal, 1, N),
    Par("levelnorestart", ipropLevelNoRestart, 1, N),
    Par("listoverridecount", ipropLOCount, 0, N),
    Par("listoverridestartat", ipropLOStart, 1, N),
    Fix("listoverrideformat", ipropLOFormat, 1, N),
    Par("ls", ipropLONumber, 1, P),
    Par("ilvl", ipropLevel, 1, P),
    // HTML de-encapsulation and attachments
    Par("fromhtml", ipropFromHTML, 0, N),
    Fix("fromtext", ipropFromText, 1, N),
    Par("htmlrtf", ipropHTML_RTF, 1, N),
    Par("objattph", ipropObjAttph, 0, N),
};

constexpr bool KeywordLess(const TRDRTFsymbol& A, const TRDRTFsymbol& B)
{
    return A.Keyword < B.Keyword;
}

constexpr std::array<TRDRTFsymbol, RDRTFSymbolCount> SortTable()
{
    std::array<TRDRTFsymbol, RDRTFSymbolCount> Table{};
    std::copy(std::begin(Unsorted), std::end(Unsorted), Table.begin());
    std::sort(Table.begin(), Table.end(), KeywordLess);
    return Table;
}

constexpr std::size_t CountKind(TRDRTFKeywordType Kind)
{
    std::size_t Count = 0;
    for (const TRDRTFsymbol& Symbol : Unsorted)
        if (Symbol.Kwd == Kind)
            ++Count;
    return Count;
}

constexpr auto Sorted = SortTable();

static_assert(std::size(Unsorted) == RDRTFSymbolCount, "the table holds 424 control words");
static_assert(CountKind(rtf_kwd_Char) == 9);
static_assert(CountKind(rtf_kwd_WideChar) == 17);
static_assert(CountKind(rtf_kwd_Dest) == 59);
static_assert(CountKind(rtf_kwd_Prop) == 336);
static_assert(CountKind(rtf_kwd_Spec) == 3);
static_assert(std::is_sorted(Sorted.begin(), Sorted.end(), KeywordLess), "sorted by keyword");
static_assert(Sorted.front().Keyword == "\n" && Sorted.back().Keyword == "~");

} // namespace

const std::array<TRDRTFsymbol, RDRTFSymbolCount>& RDRTFSymbols()
{
    return Sorted;
}

namespace {

// Byte order, a prefix first; written out because keywords are a few bytes
// long and a library comparison per step costs more than the bytes.
int CompareKeyword(std::string_view A, std::string_view B)
{
    const size_t Common = std::min(A.size(), B.size());
    for (size_t i = 0; i < Common; ++i)
        if (A[i] != B[i])
            return static_cast<unsigned char>(A[i]) - static_cast<unsigned char>(B[i]);
    return static_cast<int>(A.size()) - static_cast<int>(B.size());
}

} // namespace

int RDRTFFindKeyword(std::string_view Keyword)
{
    size_t Low = 0;
    size_t High = Sorted.size();
    while (Low < High) {
        const size_t Middle = (Low + High) / 2;
        const int Order = CompareKeyword(Sorted[Middle].Keyword, Keyword);
        if (Order == 0)
            return static_cast<int>(Middle);
        if (Order < 0)
            Low = Middle + 1;
        else
            High = Middle;
    }
    return -1;
}
