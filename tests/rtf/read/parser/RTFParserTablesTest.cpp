// The font table and the colour table as the parser reads them.
#include "RTFParserRecorder.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// Reads Rtf into Reader (no events wired).
void Read(TRDRTFReader& Reader, QByteArray Rtf)
{
    // The buffer wraps Rtf, a by-value copy local to this call. The failure message names the
    // reader's error code.
    QBuffer Buffer(&Rtf);
    Buffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(Reader.ReadFromStream(&Buffer)) << RDRTFErrorCodeName(Reader.ErrorCode());
}

// Each font as "number:name:family:charset", with family and charset as integers, joined by "|".
QString FontNames(TRDRTFReader& Reader)
{
    QStringList Names;
    for (int I = 0; I < Reader.FontTable().Count(); ++I) {
        const TRDRTFFont& F = Reader.FontTable()[I];
        Names
            << QStringLiteral("%1:%2:%3:%4").arg(F.Number).arg(F.Name).arg(int(F.Family)).arg(int(F.Charset));
    }
    return Names.join(QLatin1Char('|'));
}

TEST(RTFParserFontTable, GroupedAndPlainFormsAgree)
{
    TRDRTFReader Grouped;
    Read(Grouped, "{\\rtf1{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f5\\froman Times New Roman;}}}");
    TRDRTFReader Plain;
    Read(Plain, "{\\rtf1{\\fonttbl\\f0\\fswiss\\fcharset0 Arial;\\f5\\froman Times New Roman;}}");
    // \fswiss shows as family 2 and \froman as 1. Times New Roman has no \fcharset and gets
    // charset 1.
    EXPECT_EQ(FontNames(Grouped), QStringLiteral("0:Arial:2:0|5:Times New Roman:1:1"));
    EXPECT_EQ(FontNames(Plain), FontNames(Grouped));
}

TEST(RTFParserFontTable, CharsetSuffixes)
{
    TRDRTFReader Reader;
    Read(Reader,
         "{\\rtf1{\\fonttbl{\\f0\\fcharset204 Arial Cyr;}{\\f1\\fcharset0 Arial Cyr;}{\\f2\\fcharset204 cyr;}"
         "{\\f3\\fcharset238 Times New Roman CE;}{\\f4\\fcharset177 Arial (Hebrew);}{\\f5\\fcharset161 Arial "
         "greek;}}}");
    // The expected names lose the suffix under charsets 204, 238, 177 and 161, including a
    // lowercase "greek". Under charset 0 "Arial Cyr" is kept, and a name that is only "cyr" is
    // kept too.
    EXPECT_EQ(FontNames(Reader),
              QStringLiteral("0:Arial:0:204|1:Arial Cyr:0:0|2:cyr:0:204|3:Times New Roman:0:238|"
                             "4:Arial:0:177|5:Arial:0:161"));
}

TEST(RTFParserFontTable, CharsetAbove255IsMac)
{
    TRDRTFReader Reader;
    Read(Reader, "{\\rtf1{\\fonttbl{\\f0\\fcharset300 A;}{\\f1\\fcharset-1 B;}}}");
    // Both the charset above 255 and the negative one are recorded as 77.
    EXPECT_EQ(Reader.FontTable()[0].Charset, 77);
    EXPECT_EQ(Reader.FontTable()[1].Charset, 77);
}

TEST(RTFParserFontTable, NamesDecodedInTheirOwnCharset)
{
    TRDRTFReader Reader;
    Read(Reader,
         "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset128 \\'82\\'6c\\'82\\'72 \\'96\\'be\\'92\\'a9;}"
         "{\\f1\\fcharset204 \\'c0\\'f0\\'e8\\'e0\\'eb;}{\\f2 Caf\\u233?;}{\\f3 Caf\\'e9;}}}");
    EXPECT_EQ(Reader.FontTable()[0].Name, QStringLiteral("\uFF2D\uFF33 \u660E\u671D"));
    EXPECT_EQ(Reader.FontTable()[1].Name, QStringLiteral("\u0410\u0440\u0438\u0430\u043B"));
    EXPECT_EQ(Reader.FontTable()[2].Name, QStringLiteral("Caf\u00E9"));
    EXPECT_EQ(Reader.FontTable()[3].Name, QStringLiteral("Caf\u00E9"));
}

TEST(RTFParserFontTable, FamilyBeforeFirstFontIgnored)
{
    TRDRTFReader Reader;
    Read(Reader, "{\\rtf1{\\fonttbl\\froman\\fcharset204 {\\f0 A;}}}");
    // \froman and \fcharset204 come before any \f in the table and are not given to font 0, which
    // shows family 0 and charset 1.
    EXPECT_EQ(FontNames(Reader), QStringLiteral("0:A:0:1"));
}

TEST(RTFParserFontTable, GetFontIndex)
{
    TRDRTFFontList Fonts;
    // An empty list gives 0.
    EXPECT_EQ(Fonts.GetFontIndex(3, 0), 0);
    Fonts.Add(0);
    Fonts.Add(5);
    Fonts.Add(7);
    Fonts.Add(5);
    // The first of the two fonts numbered 5 is found.
    EXPECT_EQ(Fonts.GetFontIndex(5, 0), 1);
    // Number 9 is missing, so the second argument 7 is looked up and found at index 2. When that
    // is missing too (8), the result is 0.
    EXPECT_EQ(Fonts.GetFontIndex(9, 7), 2);
    EXPECT_EQ(Fonts.GetFontIndex(9, 8), 0);
    Fonts.Clear();
    Fonts.Add(4);
    EXPECT_EQ(Fonts.GetFontIndex(4, 0), 0);
}

TEST(RTFParserFontTable, FontReferencesInBody)
{
    TRDRTFReader Reader;
    std::vector<int64_t> Indexes;
    Reader.OnNewText = [&](TCustomRDMSWordReader*, const TRDAnsiString&, TRDRTFPosition) {
        Indexes.push_back(Reader.CurCharProps().FFontIndex);
    };
    // \f7 is unknown and \plain resets, and both resolve to the \deff font 5 at index 1. \f2 is
    // index 0.
    Read(Reader, "{\\rtf1\\deff5{\\fonttbl{\\f2 A;}{\\f5 B;}}\\f2 a\\f7 b\\plain c\\f2 d}");
    // \f7 does not exist: the \deff font; \plain gives the \deff font too.
    EXPECT_EQ(Indexes, (std::vector<int64_t>{0, 1, 1, 0}));
}

TEST(RTFParserFontTable, PlainBeforeFontTableFindsDefaultFontAfterIt)
{
    TRDRTFReader Reader;
    std::vector<int64_t> Indexes;
    Reader.OnNewText = [&](TCustomRDMSWordReader*, const TRDAnsiString&, TRDRTFPosition) {
        Indexes.push_back(Reader.CurCharProps().FFontIndex);
    };
    // The first \plain comes before the font table exists. The later one still finds \deff3, at
    // index 1.
    Read(Reader, "{\\rtf1\\deff3\\plain{\\fonttbl{\\f1 A;}{\\f3 B;}}\\plain x}");
    EXPECT_EQ(Indexes, (std::vector<int64_t>{1}));
}

TEST(RTFParserFontTable, FontFromCharProps)
{
    TRDRTFReader Reader;
    TRDRTFCharProperties Props;
    QString Name;
    TRDFontCharset Charset = 0;
    // No font of the table: no name, so that the document's default font applies.
    Reader.GetFontFromCharProps(Props, Name, Charset);
    EXPECT_EQ(Name, QString());
    // With no name, the charset is reported as 1.
    EXPECT_EQ(Charset, 1);
    Read(Reader, "{\\rtf1{\\fonttbl{\\f0\\fcharset204 Arial;}{\\f1 Courier;}}}");
    Props.Reset(0, -1);
    Reader.GetFontFromCharProps(Props, Name, Charset);
    EXPECT_EQ(Name, QStringLiteral("Arial"));
    EXPECT_EQ(Charset, 204);
    // A font name set on the properties replaces the table's name for index 1, and the charset
    // shown is 1.
    Props.FFontNameDef = QStringLiteral("Own");
    Props.FFontIndex = 1;
    Reader.GetFontFromCharProps(Props, Name, Charset);
    EXPECT_EQ(Name, QStringLiteral("Own"));
    EXPECT_EQ(Charset, 1);
}

TEST(RTFParserFontTable, MarkerFontsAndValidity)
{
    TRDRTFReader Reader;
    Read(Reader, "{\\rtf1{\\fonttbl{\\f0\\fcharset2 Symbol;}}}");
    TRDRTFMarkerProperties Marker;
    // A marker with its default level is not valid.
    EXPECT_FALSE(Reader.IsMarkerValid(Marker));
    Marker.FLevel = 1;
    EXPECT_TRUE(Reader.IsMarkerValid(Marker));
    EXPECT_EQ(Reader.GetMarkerFontName(Marker), QStringLiteral("Symbol"));
    EXPECT_EQ(Reader.GetMarkerCharset(Marker), 2);
    Marker.FFontIndex = 1;
    // Font index 1 is past the one-font table: the marker is invalid and asking for its font name
    // throws.
    EXPECT_FALSE(Reader.IsMarkerValid(Marker));
    EXPECT_THROW(Reader.GetMarkerFontName(Marker), ERichDocError);
}

TEST(RTFParserColorTable, EntriesAndComponents)
{
    TRDRTFReader Reader;
    Read(Reader,
         "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;\\red300\\green1\\blue2;}}");
    ASSERT_EQ(Reader.ColorTable().Count(), 4);
    // The first, empty entry reads as opaque black. The components are packed under an alpha of
    // FF.
    EXPECT_EQ(Reader.ColorTable().Get(0), 0xFF000000u);
    EXPECT_EQ(Reader.ColorTable().Get(1), 0xFFFF0000u);
    EXPECT_EQ(Reader.ColorTable().Get(2), 0xFF0000FFu);
    // \red300 keeps only its low byte: 300 − 256 = 44 = 0x2C.
    EXPECT_EQ(Reader.ColorTable().Get(3), 0xFF2C0102u);
}

TEST(RTFParserColorTable, UnfinishedEntryDroppedWhenTableCloses)
{
    // While the body is read, the table must already hold exactly its colours,
    // so that a reference to one past the last is out of range.
    TRDRTFReader Reader;
    int CountInBody = -1;
    Reader.OnNewText = [&](TCustomRDMSWordReader*, const TRDAnsiString&, TRDRTFPosition) {
        CountInBody = Reader.ColorTable().Count();
    };
    // "\red255;" closes the second entry. Only the ";"-ended entries, the empty first one and red,
    // count.
    Read(Reader, "{\\rtf1{\\colortbl;\\red255;}x}");
    EXPECT_EQ(CountInBody, 2);
    EXPECT_EQ(Reader.ColorTable().Count(), 2);
}

TEST(RTFParserColorTable, ComponentsWithoutSemicolonAreNoColour)
{
    TRDRTFReader Reader;
    // The components end at the brace with no ";" and add nothing. The group that follows is body,
    // not table.
    Read(Reader, "{\\rtf1{\\colortbl\\red255\\green0\\blue0}{\\red9 x}}");
    EXPECT_EQ(Reader.ColorTable().Count(), 0);
}

TEST(RTFParserColorTable, TruncatedInsideTable)
{
    TRDRTFReader Reader;
    QByteArray Rtf = "{\\rtf1{\\colortbl;\\red255;\\green7";
    QBuffer Buffer(&Rtf);
    Buffer.open(QIODevice::ReadOnly);
    // The read fails at the end of input, yet the two entries already ended by ";" stay. The
    // pending \green7 does not.
    EXPECT_FALSE(Reader.ReadFromStream(&Buffer));
    EXPECT_EQ(Reader.ColorTable().Count(), 2);
}

} // namespace
