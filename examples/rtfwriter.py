"""Writes finding texts as RTF the way common word processors do.

Two dialects: Microsoft Word (style sheet, list table, rsids, tables with repeated row
definitions) and the RichEdit control behind WordPad and many inspection programs (legacy
\\pn bullets, a small header). Inline markup in the source texts:
    [[b,i,u,red,blue,green,hl|text]]   a formatted run (any combination of the flags)
"""

import re

# Word's colour table: the 16 standard colours, then our own.
WORD_COLORS = [
    (0, 0, 0), (0, 0, 255), (0, 255, 255), (0, 255, 0), (255, 0, 255), (255, 0, 0), (255, 255, 0),
    (255, 255, 255), (0, 0, 128), (0, 128, 128), (0, 128, 0), (128, 0, 128), (128, 0, 0), (128, 128, 0),
    (128, 128, 128), (192, 192, 192), (192, 0, 0), (31, 78, 121), (0, 112, 192), (56, 118, 29),
    (217, 226, 243),
]
COLOR_INDEX = {"red": 17, "blue": 19, "green": 20, "heading": 18, "shade": 21}
HIGHLIGHT_YELLOW = 7

_RUN = re.compile(r"\[\[([a-z,]+)\|(.*?)\]\]")


def rtf_escape(text):
    out = []
    for ch in text:
        code = ord(ch)
        if ch in "\\{}":
            out.append("\\" + ch)
        elif ch == "\t":
            out.append("\\tab ")
        elif code < 128:
            out.append(ch)
        else:
            try:
                out.append("\\'%02x" % ch.encode("cp1252")[0])
            except UnicodeEncodeError:
                for unit in _utf16_units(code):
                    out.append("\\u%d?" % (unit - 65536 if unit > 32767 else unit))
    return "".join(out)


def _utf16_units(code):
    if code < 0x10000:
        return [code]
    code -= 0x10000
    return [0xD800 + (code >> 10), 0xDC00 + (code & 0x3FF)]


def parse_runs(text):
    """Splits marked-up text into (text, set of flags) runs."""
    runs = []
    position = 0
    for match in _RUN.finditer(text):
        if match.start() > position:
            runs.append((text[position:match.start()], set()))
        runs.append((match.group(2), set(match.group(1).split(","))))
        position = match.end()
    if position < len(text):
        runs.append((text[position:], set()))
    return runs


class WordDocument:
    """Paragraphs as Word 2016 writes them to RTF."""

    def __init__(self, rsid, title="", author="Marcus Ortega"):
        self.rsid = rsid
        self.title = title
        self.author = author
        self.body = []

    _PARA = ("\\ltrpar\\ql \\li0\\ri0\\sa160\\sl259\\slmult1\\widctlpar\\wrapdefault\\aspalpha\\aspnum\\faauto"
             "\\adjustright\\rin0\\lin0\\itap0 ")
    _CHAR = ("\\rtlch\\fcs1 \\af0\\afs22\\alang1025 \\ltrch\\fcs0 \\f37\\fs22\\lang1033\\langfe1033\\cgrid"
             "\\langnp1033\\langfenp1033 ")

    def _run(self, text, flags, extra=""):
        props = ""
        if "b" in flags:
            props += "\\b"
        if "i" in flags:
            props += "\\i"
        if "u" in flags:
            props += "\\ul"
        for name in ("red", "blue", "green", "heading"):
            if name in flags:
                props += "\\cf%d" % COLOR_INDEX[name]
        if "hl" in flags:
            props += "\\highlight%d" % HIGHLIGHT_YELLOW
        bidi = "\\ab" if "b" in flags else ""
        bidi += "\\ai" if "i" in flags else ""
        return "{\\rtlch\\fcs1 %s\\af0 \\ltrch\\fcs0 %s%s\\insrsid%d %s}" % (
            bidi, props, extra, self.rsid, rtf_escape(text))

    def _runs(self, text, extra=""):
        return "".join(self._run(t, f, extra) for t, f in parse_runs(text))

    def paragraph(self, text, align="ql", space_after=160):
        para = self._PARA.replace("\\ql", "\\" + align).replace("\\sa160", "\\sa%d" % space_after)
        self.body.append("\\pard\\plain %s%s%s{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid%d \\par }"
                         % (para, self._CHAR, self._runs(text), self.rsid))

    def heading(self, text, size=28, align="ql"):
        para = self._PARA.replace("\\ql", "\\" + align).replace("\\sa160", "\\sb120\\sa80")
        self.body.append("\\pard\\plain \\s1%s\\keepn%s%s{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid%d \\par }"
                         % (para, self._CHAR, self._runs(text, "\\f38\\fs%d\\cf%d" % (size, COLOR_INDEX["heading"])),
                            self.rsid))

    def bullet(self, text):
        self.body.append(
            "{\\listtext\\pard\\plain\\ltrpar \\rtlch\\fcs1 \\af0\\afs22 \\ltrch\\fcs0 \\f3\\fs22\\insrsid%d "
            "\\loch\\af3\\dbch\\af31506\\hich\\f3 \\'b7\\tab}\\pard\\plain \\ltrpar\\s34\\ql \\fi-360\\li720\\ri0"
            "\\sa160\\sl259\\slmult1\\widctlpar\\wrapdefault\\aspalpha\\aspnum\\faauto\\ls1\\adjustright\\rin0"
            "\\lin720\\itap0\\pararsid%d\\contextualspace %s%s{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid%d \\par }"
            % (self.rsid, self.rsid, self._CHAR, self._runs(text), self.rsid))

    def table(self, rows, widths, header=True):
        right = 0
        cells = []
        for width in widths:
            right += width
            cells.append("\\clvertalt\\clbrdrt\\brdrs\\brdrw10 \\clbrdrl\\brdrs\\brdrw10 \\clbrdrb\\brdrs\\brdrw10 "
                         "\\clbrdrr\\brdrs\\brdrw10 \\cltxlrtb\\clftsWidth3\\clwWidth%d\\clshdrawnil%%s \\cellx%d"
                         % (width, right - 108))
        for index, row in enumerate(rows):
            shade = "\\clcbpat%d" % COLOR_INDEX["shade"] if header and index == 0 else ""
            definition = ("\\trowd \\irow%d\\irowband%d\\ltrrow\\ts11\\trgaph108\\trleft-108\\trbrdrt\\brdrs\\brdrw10 "
                          "\\trbrdrl\\brdrs\\brdrw10 \\trbrdrb\\brdrs\\brdrw10 \\trbrdrr\\brdrs\\brdrw10 "
                          "\\trbrdrh\\brdrs\\brdrw10 \\trbrdrv\\brdrs\\brdrw10 \\trftsWidth1\\trftsWidthB3\\trautofit1"
                          "\\trpaddl108\\trpaddr108\\trpaddfl3\\trpaddft3\\trpaddfb3\\trpaddfr3\\tblrsid%d"
                          "\\tbllkhdrrows\\tbllkhdrcols\\tbllknocolband\\tblind0\\tblindtype3 %s"
                          % (index, index, self.rsid, "".join(c % shade for c in cells)))
            if index == len(rows) - 1:
                definition = definition.replace("\\ltrrow", "\\lastrow \\ltrrow")
            text = "".join(
                "%s{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid%d \\cell }"
                % (self._runs("[[b|%s]]" % cell if header and index == 0 else cell), self.rsid) for cell in row)
            self.body.append(
                "\\pard\\plain \\ltrpar\\ql \\li0\\ri0\\widctlpar\\intbl\\wrapdefault\\aspalpha\\aspnum\\faauto"
                "\\adjustright\\rin0\\lin0 %s%s\\pard\\plain \\ltrpar\\ql \\li0\\ri0\\sa160\\sl259\\slmult1"
                "\\widctlpar\\intbl\\wrapdefault\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0 %s"
                "{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid%d %s\\row }"
                % (self._CHAR, text, self._CHAR, self.rsid, definition))

    def rtf(self):
        colors = "".join("\\red%d\\green%d\\blue%d;" % c for c in WORD_COLORS)
        header = [
            "{\\rtf1\\adeflang1025\\ansi\\ansicpg1252\\uc1\\adeff31507\\deff0\\stshfdbch31505\\stshfloch31506"
            "\\stshfhich31506\\stshfbi31507\\deflang1033\\deflangfe1033\\themelang1033\\themelangfe0\\themelangcs0"
            "{\\fonttbl{\\f0\\fbidi \\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Times New Roman;}"
            "{\\f3\\fbidi \\froman\\fcharset2\\fprq2{\\*\\panose 05050102010706020507}Symbol;}",
            "{\\f37\\fbidi \\fswiss\\fcharset0\\fprq2{\\*\\panose 020f0502020204030204}Calibri;}"
            "{\\f38\\fbidi \\fswiss\\fcharset0\\fprq2{\\*\\panose 020f0302020204030204}Calibri Light;}"
            "{\\flomajor\\f31500\\fbidi \\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Times New Roman;}"
            "{\\fdbmajor\\f31501\\fbidi \\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Times New Roman;}"
            "{\\fbiminor\\f31507\\fbidi \\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Times New Roman;}}",
            "{\\colortbl;%s}" % colors,
            "{\\*\\defchp \\f31506\\fs22 }{\\*\\defpap \\ql \\li0\\ri0\\sa160\\sl259\\slmult1\\widctlpar\\wrapdefault"
            "\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 }\\noqfpromote {\\stylesheet{\\ql \\li0\\ri0"
            "\\sa160\\sl259\\slmult1\\widctlpar\\wrapdefault\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 "
            "\\rtlch\\fcs1 \\af0\\afs22\\alang1025 \\ltrch\\fcs0 \\f37\\fs22\\lang1033\\langfe1033\\cgrid\\langnp1033"
            "\\langfenp1033 \\snext0 \\sqformat \\spriority0 Normal;}",
            "{\\s1\\ql \\li0\\ri0\\sb240\\sl259\\slmult1\\keep\\keepn\\widctlpar\\wrapdefault\\aspalpha\\aspnum\\faauto"
            "\\outlinelevel0\\adjustright\\rin0\\lin0\\itap0 \\rtlch\\fcs1 \\af0\\afs32\\alang1025 \\ltrch\\fcs0 "
            "\\f38\\fs32\\cf18\\lang1033\\langfe1033\\cgrid\\langnp1033\\langfenp1033 \\sbasedon0 \\snext0 \\slink15 "
            "\\sqformat \\spriority9 \\styrsid%d heading 1;}{\\*\\cs10 \\additive \\ssemihidden \\sunhideused "
            "\\spriority1 Default Paragraph Font;}" % self.rsid,
            "{\\*\\ts11\\tsrowd\\trftsWidthB3\\trpaddl108\\trpaddr108\\trpaddfl3\\trpaddft3\\trpaddfb3\\trpaddfr3"
            "\\trcbpat1\\trcfpat1\\tblind0\\tblindtype3\\tsvertalt\\tsbrdrt\\tsbrdrl\\tsbrdrb\\tsbrdrr\\tsbrdrdgl"
            "\\tsbrdrdgr\\tsbrdrh\\tsbrdrv \\ql \\li0\\ri0\\sa160\\sl259\\slmult1\\widctlpar\\wrapdefault\\aspalpha"
            "\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 \\rtlch\\fcs1 \\af31507\\afs22\\alang1025 \\ltrch\\fcs0 "
            "\\f31506\\fs22\\lang1033\\langfe1033\\cgrid\\langnp1033\\langfenp1033 \\snext11 \\ssemihidden "
            "\\sunhideused Normal Table;}",
            "{\\s34\\ql \\li720\\ri0\\sa160\\sl259\\slmult1\\widctlpar\\wrapdefault\\aspalpha\\aspnum\\faauto"
            "\\adjustright\\rin0\\lin720\\itap0\\contextualspace \\rtlch\\fcs1 \\af0\\afs22\\alang1025 \\ltrch\\fcs0 "
            "\\f37\\fs22\\lang1033\\langfe1033\\cgrid\\langnp1033\\langfenp1033 \\sbasedon0 \\snext34 \\sqformat "
            "\\spriority34 \\styrsid%d List Paragraph;}}" % self.rsid,
            "{\\*\\listtable{\\list\\listtemplateid-1180716376\\listhybrid{\\listlevel\\levelnfc23\\levelnfcn23"
            "\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat1\\levelspace0\\levelindent0{\\leveltext"
            "\\leveltemplateid67698689\\'01\\u-3913 ?;}{\\levelnumbers;}\\f3\\fbias0 \\fi-360\\li720\\lin720 }"
            "{\\listlevel\\levelnfc23\\levelnfcn23\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat1\\lvltentative"
            "\\levelspace0\\levelindent0{\\leveltext\\leveltemplateid67698691\\'01o;}{\\levelnumbers;}\\f2\\fbias0 "
            "\\fi-360\\li1440\\lin1440 }{\\listname ;}\\listid1723094651}}",
            "{\\*\\listoverridetable{\\listoverride\\listid1723094651\\listoverridecount0\\ls1}}",
            "{\\*\\rsidtbl \\rsid%d}{\\mmathPr\\mmathFont34\\mbrkBin0\\mbrkBinSub0\\msmallFrac0\\mdispDef1\\mlMargin0"
            "\\mrMargin0\\mdefJc1\\mwrapIndent1440\\mintLim0\\mnaryLim1}" % self.rsid,
            "{\\info{\\title %s}{\\author %s}{\\operator %s}{\\creatim\\yr2024\\mo5\\dy14\\hr16\\min2}"
            "{\\revtim\\yr2024\\mo5\\dy14\\hr17\\min40}{\\version2}{\\edmins38}{\\nofpages1}{\\nofwords212}"
            "{\\nofchars1210}{\\nofcharsws1420}{\\vern49}}" % (rtf_escape(self.title), rtf_escape(self.author),
                                                              rtf_escape(self.author)),
            "{\\*\\xmlnstbl {\\xmlns1 http://schemas.microsoft.com/office/word/2003/wordml}}"
            "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\\gutter0\\ltrsect ",
            "\\widowctrl\\ftnbj\\aenddoc\\trackmoves0\\trackformatting1\\donotembedsysfont1\\relyonvml0"
            "\\donotembedlingdata0\\grfdocevents0\\validatexml1\\showplaceholdtext0\\ignoremixedcontent0"
            "\\saveinvalidxml0\\showxmlerrors1\\noxlattoyen\\expshrtn\\noultrlspc\\dntblnsbdb\\nospaceforul"
            "\\formshade\\horzdoc\\dgmargin\\dghspace180\\dgvspace180\\dghorigin1440\\dgvorigin1440\\dghshow1"
            "\\dgvshow1\\jexpand\\viewkind1\\viewscale100\\pgbrdrhead\\pgbrdrfoot\\splytwnine\\ftnlytwnine"
            "\\htmautsp\\nolnhtadjtbl\\useltbaln\\alntblind\\lytcalctblwd\\lyttblrtgr\\lnbrkrule\\nobrkwrptbl"
            "\\snaptogridincell\\allowfieldendsel\\wrppunct\\asianbrkrule\\rsidroot%d\\newtblstyruls\\nogrowautofit"
            "\\usenormstyforlist\\noindnmbrts\\felnbrelev\\nocxsptable\\indrlsweleven\\noafcnsttbl\\afelev"
            "\\utinl\\hwelev\\spltpgpar\\notcvasp\\notbrkcnstfrctbl\\notvatxbx\\krnprsnet\\cachedcolbal "
            "\\nouicompat \\fet0{\\*\\wgrffmtfilter 2450}\\nofeaturethrottle1\\ilfomacatclnup0\\ltrpar "
            "\\sectd \\ltrsect\\linex0\\endnhere\\sectlinegrid360\\sectdefaultcl\\sftnbj "
            "{\\*\\pnseclvl1\\pnucrm\\pnstart1\\pnindent720\\pnhang {\\pntxta .}}" % self.rsid,
        ]
        latent = ("{\\*\\latentstyles\\lsdstimax376\\lsdlockeddef0\\lsdsemihiddendef0\\lsdunhideuseddef0"
                  "\\lsdqformatdef0\\lsdprioritydef99{\\lsdlockedexcept \\lsdqformat1 \\lsdpriority0 \\lsdlocked0 "
                  "Normal;\\lsdqformat1 \\lsdpriority9 \\lsdlocked0 heading 1;}}")
        header.insert(header.index(next(h for h in header if h.startswith("{\\*\\listtable"))), latent)
        return "\r\n".join(header + self.body) + "}\r\n"


class RichEditDocument:
    """Paragraphs as the RichEdit control (WordPad, many report programs) writes them."""

    def __init__(self):
        self.body = []

    @staticmethod
    def _runs(text):
        out = []
        for run, flags in parse_runs(text):
            on = off = ""
            for flag, start, stop in (("b", "\\b", "\\b0"), ("i", "\\i", "\\i0"), ("u", "\\ul", "\\ulnone"),
                                      ("red", "\\cf1", "\\cf0"), ("blue", "\\cf2", "\\cf0"),
                                      ("hl", "\\highlight3", "\\highlight0")):
                if flag in flags:
                    on += start
                    off += stop
            escaped = rtf_escape(run)
            out.append("%s %s%s " % (on, escaped, off) if on else escaped)
        return "".join(out)

    def _font(self):
        return "" if self.body else "\\f0\\fs22\\lang9"

    def paragraph(self, text):
        self.body.append("\\pard\\sa200\\sl276\\slmult1%s %s\\par" % (self._font(), self._runs(text)))
        self.in_list = False

    def bullet(self, text):
        if getattr(self, "in_list", False):
            self.body.append("{\\pntext\\f1\\'B7\\tab}%s\\par" % self._runs(text))
            return
        self.body.append("\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
                         "\\fi-360\\li720\\sa200\\sl276\\slmult1%s %s\\par" % (self._font(), self._runs(text)))
        self.in_list = True

    def rtf(self):
        return ("{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}"
                "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n{\\colortbl ;\\red192\\green0\\blue0;\\red0\\green77\\blue187;"
                "\\red255\\green255\\blue0;}\r\n{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
                + "\r\n".join(self.body) + "\r\n}\r\n")
