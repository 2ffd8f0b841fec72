// Tables and headers checked against an independent reader. Opt-in: they need LibreOffice
// (Debian libreoffice-writer-nogui) and run only when BRIVONE_LIBREOFFICE_TEST is set.
// LibreOffice's reading of a source is compared with ours, and with its reading of what we
// write from it.
#include "LibreOfficeConvert.h"
#include "RTFWriteTestUtil.h"
#include "ReadRtfAsEditors.h"

#include "platform/richdoc/edit/CustomRichDoc.h"
#include "platform/richdoc/model/RDTableItem.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// Succeeds only if the file opens and every byte is written. A short write counts as a failure, so
// callers can assert on it before they pass the path to LibreOffice.
bool WriteFile(const QString& Path, const QByteArray& Bytes)
{
    QFile F(Path);
    return F.open(QIODevice::WriteOnly) && F.write(Bytes) == Bytes.size();
}

// One border side as read from the export's CSS, with the width in points. Color keeps the hex
// text as written, such as "#ff0000", so it compares directly with the text that Hex() produces.
struct THtmlSide
{
    double WidthPt = 0; // 0: no border
    QString Color;
};

// A cell that starts in its row, as both HtmlTable and OurShape fill it. Width is the raw width
// attribute of the td. Only WidthShares uses it, and only as a share of the row's sum, so its unit
// never matters.
struct THtmlCell
{
    QString Text;
    int ColSpan = 1, RowSpan = 1;
    int Width = 0;
    THtmlSide Sides[4]; // left, top, right, bottom
};

// Takes the last two characters as the unit and converts px to points at 0.75 pt per px. Any other
// unit is read as points already, so "2px" gives 1.5 and "1.5pt" gives 1.5. The border regexes
// pass on only pt or px lengths.
double CssLengthPt(const QString& Length)
{
    const double V = Length.left(Length.size() - 2).toDouble();
    return Length.endsWith(QLatin1String("px")) ? V * 0.75 : V;
}

// The first table of LibreOffice's HTML export: rows of the cells that start in them.
std::vector<std::vector<THtmlCell>> HtmlTable(const QString& Html)
{
    std::vector<std::vector<THtmlCell>> Rows;
    // The slice runs from the first "<table" to the first "</table>". If either is missing, or the
    // close comes before the open, the result is no rows.
    const int Start = Html.indexOf(QLatin1String("<table")), End = Html.indexOf(QLatin1String("</table>"));
    if (Start < 0 || End < Start)
        return Rows;
    const QString Table = Html.mid(Start, End - Start);
    // The lazy ".*?" with DotMatchesEverythingOption stops each row and each cell at its own
    // closing tag, even when the content spans line breaks.
    static const QRegularExpression KRow(QStringLiteral("<tr[^>]*>(.*?)</tr>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression KCell(QStringLiteral("<td([^>]*)>(.*?)</td>"),
                                          QRegularExpression::DotMatchesEverythingOption);
    // Only quoted, all-digit values match. A value such as "50%" fails the closing quote check and
    // leaves the field at its default.
    static const QRegularExpression KAttr(QStringLiteral("(colspan|rowspan|width)=\"(\\d+)\""));
    // For "none", capture 3 stays empty and the loop below resets the side to no border. Otherwise
    // capture 3 is the length with its unit and capture 4 is the six-digit colour. The style word
    // between them is matched but not kept.
    static const QRegularExpression KBorder(
        QStringLiteral("border-(left|top|right|bottom): (none|([\\d.]+(?:pt|px)) \\w+ (#[0-9a-f]{6}))"));
    static const QRegularExpression KAllBorders(
        QStringLiteral("border: (none|([\\d.]+(?:pt|px)) \\w+ (#[0-9a-f]{6}))"));
    static const QRegularExpression KTag(QStringLiteral("<[^>]*>"));
    for (auto R = KRow.globalMatch(Table); R.hasNext();) {
        std::vector<THtmlCell>& Row = Rows.emplace_back();
        for (auto C = KCell.globalMatch(R.next().captured(1)); C.hasNext();) {
            const auto M = C.next();
            THtmlCell& Cell = Row.emplace_back();
            const QString Attrs = M.captured(1);
            for (auto A = KAttr.globalMatch(Attrs); A.hasNext();) {
                const auto AM = A.next();
                const int V = AM.captured(2).toInt();
                if (AM.captured(1) == QLatin1String("colspan"))
                    Cell.ColSpan = V;
                else if (AM.captured(1) == QLatin1String("rowspan"))
                    Cell.RowSpan = V;
                else
                    Cell.Width = V;
            }
            // The shorthand fills all four sides first, so any per-side declaration read
            // afterwards overrides it. For "border: none", capture 2 is empty and the sides keep
            // their default of no border.
            if (const auto All = KAllBorders.match(Attrs); All.hasMatch() && !All.captured(2).isEmpty())
                for (THtmlSide& Side : Cell.Sides)
                    Side = {CssLengthPt(All.captured(2)), All.captured(3)};
            for (auto B = KBorder.globalMatch(Attrs); B.hasNext();) {
                const auto BM = B.next();
                static const QStringList KNames = {QStringLiteral("left"), QStringLiteral("top"),
                                                   QStringLiteral("right"), QStringLiteral("bottom")};
                // KNames has the same order as Sides, and KBorder admits only these four names, so
                // indexOf always finds one.
                THtmlSide& Side = Cell.Sides[KNames.indexOf(BM.captured(1))];
                Side = BM.captured(3).isEmpty() ? THtmlSide()
                                                : THtmlSide{CssLengthPt(BM.captured(3)), BM.captured(4)};
            }
            // Markup inside the cell is removed and whitespace collapsed, so "<p>One</p>\n" reads
            // as "One".
            Cell.Text = QString(M.captured(2)).remove(KTag).simplified();
        }
    }
    return Rows;
}

// Cells as "text<cols x rows>" per row, sides as "colour width" with "-" for none.
std::string Shape(const std::vector<std::vector<THtmlCell>>& Rows)
{
    // Each row starts with "|". A row holding cells One and Two, both unspanned, reads "| One<1x1>
    // Two<1x1>".
    std::string Out;
    for (const auto& Row : Rows) {
        Out += "|";
        for (const THtmlCell& Cell : Row)
            Out +=
                QStringLiteral(" %1<%2x%3>").arg(Cell.Text).arg(Cell.ColSpan).arg(Cell.RowSpan).toStdString();
    }
    return Out;
}

// Each cell becomes "[" followed by its four sides in order, then "]", such as " [#ff0000 #ff0000
// - - ]". A side shows its colour only when WidthPt is above 0. Widths are not part of this
// string; the test compares them separately with a tolerance.
std::string SideColors(const std::vector<std::vector<THtmlCell>>& Rows)
{
    std::string Out;
    for (const auto& Row : Rows)
        for (const THtmlCell& Cell : Row) {
            Out += " [";
            for (const THtmlSide& Side : Cell.Sides)
                Out += Side.WidthPt > 0 ? Side.Color.toStdString() + " " : std::string("- ");
            Out += "]";
        }
    return Out;
}

// Masks off everything above the low 24 bits and prints six lowercase hex digits, zero-padded. So
// 0xFF0000FF gives "#0000ff", in the same form as the export's CSS colours.
QString Hex(TAlphaColor C)
{
    return QStringLiteral("#%1").arg(C & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

// Our table in the same terms: the cells that start in each row, and the colour each side of a
// cell is drawn in (its own, or the table's border on the table's edge).
std::string OurShape(const TRDTableItemInfo& T)
{
    // Only positions where Cells returns a cell are kept. The row list therefore matches the HTML,
    // which lists each cell only in the row where it starts.
    std::vector<std::vector<THtmlCell>> Rows(static_cast<size_t>(T.RowCount()));
    for (int R = 0; R < T.RowCount(); ++R)
        for (int C = 0; C < T.ColCount(); ++C)
            if (const TRDTableCellData* Cell = T.Cells(R, C)) {
                THtmlCell& H = Rows[static_cast<size_t>(R)].emplace_back();
                // Several items in one cell are joined with single spaces, matching the simplified
                // text of a multi-paragraph HTML cell.
                for (int I = 0; I < Cell->ItemCount(); ++I)
                    H.Text += (I > 0 ? QStringLiteral(" ") : QString()) + Cell->GetItemText(I);
                H.ColSpan = Cell->ColSpan;
                H.RowSpan = Cell->RowSpan;
            }
    return Shape(Rows);
}

std::string OurSideColors(const TRDTableItemInfo& T)
{
    std::vector<std::vector<THtmlCell>> Rows(static_cast<size_t>(T.RowCount()));
    for (int R = 0; R < T.RowCount(); ++R)
        for (int C = 0; C < T.ColCount(); ++C)
            if (const TRDTableCellData* Cell = T.Cells(R, C)) {
                THtmlCell& H = Rows[static_cast<size_t>(R)].emplace_back();
                // A cell colour of zero means the cell has none of its own, so the table's cell
                // border colour is used instead.
                const TAlphaColor Dark = Cell->BorderColor ? Cell->BorderColor : T.CellBorderColor;
                const TAlphaColor Light =
                    Cell->BorderLightColor ? Cell->BorderLightColor : T.CellBorderLightColor;
                // In the lowered style, right and bottom (S >= 2) use the light colour, and left
                // and top use the dark one.
                const bool Lowered = T.CellBorderStyle == rdtbLoweredColor;
                const bool On[4] = {Cell->VisibleBorders.Left, Cell->VisibleBorders.Top,
                                    Cell->VisibleBorders.Right, Cell->VisibleBorders.Bottom};
                // A side lies on the table's outer edge when the cell's span reaches the last
                // column or row. For example, in a 3-column table a cell at C = 1 with ColSpan 2
                // has 1 + 2 == 3, so its right side is an edge.
                const bool Edge[4] = {C == 0, R == 0, C + Cell->ColSpan == T.ColCount(),
                                      R + Cell->RowSpan == T.RowCount()};
                const bool TableOn[4] = {T.VisibleBorders.Left, T.VisibleBorders.Top, T.VisibleBorders.Right,
                                         T.VisibleBorders.Bottom};
                for (int S = 0; S < 4; ++S) {
                    // A visible cell border takes priority; the table border only fills in on
                    // outer edges. Width 1 is set just to make the side count as drawn, because
                    // SideColors compares colours only.
                    const bool CellSide = On[S] && T.CellBorderWidth > 0;
                    const bool TableSide = Edge[S] && TableOn[S] && T.BorderWidth > 0;
                    if (CellSide)
                        H.Sides[S] = {1, Hex(Lowered && S >= 2 ? Light : Dark)};
                    else if (TableSide)
                        H.Sides[S] = {1, Hex(S >= 2 && T.BorderStyle == rdtbLoweredColor ? T.BorderLightColor
                                                                                         : T.BorderColor)};
                }
            }
    return SideColors(Rows);
}

// Cell widths as shares of the row, to two places.
std::string WidthShares(const std::vector<std::vector<THtmlCell>>& Rows)
{
    // The Rows argument holds cells, not widths; each row is summed on its own. Widths 1500, 2500
    // and 2000 give "| 0.25 0.42 0.33". A row whose widths are all 0 prints 0.00 for every cell.
    std::string Out;
    for (const auto& Row : Rows) {
        double Sum = 0;
        for (const THtmlCell& Cell : Row)
            Sum += Cell.Width;
        Out += "|";
        for (const THtmlCell& Cell : Row)
            Out += QStringLiteral(" %1").arg(Sum > 0 ? Cell.Width / Sum : 0, 0, 'f', 2).toStdString();
    }
    return Out;
}

// Every cell red on its left and top, blue on its right and bottom; a point and a half on the
// table's edge, half a point inside; columns of uneven widths that differ between rows.
const QByteArray KColouredTable = [] {
    // Builds one cell's four single-line borders and then its \cellx right boundary in twips. Left
    // and top use colour-table entry 1, right and bottom entry 2. A true flag marks the side as a
    // table edge, which gets \brdrw30 instead of \brdrw10.
    auto Cell = [](bool L, bool T, bool R, bool B, int Right) {
        QByteArray Out;
        const std::tuple<const char*, bool, int> Sides[4] = {
            {"l", L, 1}, {"t", T, 1}, {"r", R, 2}, {"b", B, 2}};
        for (const auto& [Name, Edge, Cf] : Sides)
            Out += QByteArray("\\clbrdr") + Name + "\\brdrs\\brdrw" + (Edge ? "30" : "10") + "\\brdrcf" +
                   QByteArray::number(Cf);
        return Out + "\\cellx" + QByteArray::number(Right);
    };
    // Row one ends its cells at 1500, 4000 and 6000, and row two at 3000 and 6000. The two rows
    // line up only at their right end, so any width error shows in the shares.
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 "
           "Arial;}}{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
           "\\trowd\\trgaph108\\trleft0" +
           Cell(true, true, false, false, 1500) + Cell(false, true, false, false, 4000) +
           Cell(false, true, true, false, 6000) +
           "\\pard\\intbl One\\cell Two\\cell Three\\cell\\row"
           "\\trowd\\trgaph108\\trleft0" +
           Cell(true, false, false, true, 3000) + Cell(false, false, true, true, 6000) +
           "\\pard\\intbl Four\\cell Five\\cell\\row\\pard after\\par}";
}();

TEST(LibreOfficeTables, ColouredBordersAndUnevenWidths)
{
    REQUIRE_LIBREOFFICE();
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString Source = Dir.filePath(QStringLiteral("source.rtf"));
    ASSERT_TRUE(WriteFile(Source, KColouredTable));
    // LibreOffice's HTML of the source is the reference. Both our reading and LibreOffice's
    // reading of our written file are checked against it.
    const QString TheirsHtml =
        LibreOfficeConvert(Source, Dir.path(), QStringLiteral("html"), QStringLiteral("html"));
    ASSERT_FALSE(TheirsHtml.isNull()) << "LibreOffice could not convert the file";
    const auto Theirs = HtmlTable(TheirsHtml);
    // An empty result means no table was found. The HTML is printed so the cause is visible.
    ASSERT_FALSE(Theirs.empty()) << TheirsHtml.toStdString();

    TTestDoc Doc;
    // Our reader gets the same bytes. It must agree with the reference on which cells start in
    // each row, their spans, and the colour of every side.
    ASSERT_TRUE(ReadRtfAsEditors(KColouredTable, Doc));
    const auto* T = dynamic_cast<const TRDTableItemInfo*>(Doc.GetItem(0));
    ASSERT_NE(T, nullptr);
    EXPECT_EQ(OurShape(*T), Shape(Theirs));
    EXPECT_EQ(OurSideColors(*T), SideColors(Theirs));

    const QString Written = Dir.filePath(QStringLiteral("written.rtf"));
    // The document as our reader built it is written back to RTF and handed to LibreOffice again.
    // Shape, colours and width shares must survive that round.
    ASSERT_TRUE(Doc.SaveRTF(Written, false, TAlphaColorNull, nullptr));
    const QString OursHtml =
        LibreOfficeConvert(Written, Dir.path(), QStringLiteral("html"), QStringLiteral("html"));
    // The width loop below stops at the shorter of the two tables. A missing row or cell is
    // reported by the Shape check, and no index ever runs past the end.
    const auto Ours = HtmlTable(OursHtml);
    EXPECT_EQ(Shape(Ours), Shape(Theirs)) << OursHtml.toStdString();
    EXPECT_EQ(SideColors(Ours), SideColors(Theirs)) << OursHtml.toStdString();
    EXPECT_EQ(WidthShares(Ours), WidthShares(Theirs)) << OursHtml.toStdString();
    // Edges stay thicker than the lines inside.
    for (size_t R = 0; R < std::min(Ours.size(), Theirs.size()); ++R)
        for (size_t C = 0; C < std::min(Ours[R].size(), Theirs[R].size()); ++C)
            for (int S = 0; S < 4; ++S)
                EXPECT_NEAR(Ours[R][C].Sides[S].WidthPt, Theirs[R][C].Sides[S].WidthPt, 0.5)
                    << R << "," << C << " side " << S;
}

// The text of each header and footer of LibreOffice's flat document: "kind: text" lines, kinds
// named by the master page (first page or not) and the element (header, header-left, ...).
QString OdtHeadersAndFooters(const QString& Fodt)
{
    // Walks the XML once and tracks the current master page, the open header or footer element
    // (Kind), and its text so far. Kind is empty whenever no such element is open.
    QXmlStreamReader X(Fodt);
    QStringList Lines;
    QString Master, Kind, Text;
    while (!X.atEnd()) {
        X.readNext();
        const QString Name = X.name().toString();
        // The display name is preferred, with the internal name as a fallback. It stays in force
        // for every header and footer until the next master-page starts.
        if (X.isStartElement() && Name == QLatin1String("master-page")) {
            Master = X.attributes().value(QLatin1String("style:display-name")).toString();
            if (Master.isEmpty())
                Master = X.attributes().value(QLatin1String("style:name")).toString();
        } else if (X.isStartElement() &&
                   (Name.startsWith(QLatin1String("header")) || Name.startsWith(QLatin1String("footer")))) {
            // Only elements in the style namespace open a header or footer. A same-named element
            // in any other namespace is ignored.
            if (X.namespaceUri() == QLatin1String("urn:oasis:names:tc:opendocument:xmlns:style:1.0")) {
                Kind = Name;
                Text.clear();
            }
        } else if (X.isEndElement() && !Kind.isEmpty() && Name == Kind) {
            if (!Text.trimmed().isEmpty())
                Lines << (Master.contains(QLatin1String("First")) ? QStringLiteral("first ") : QString()) +
                             Kind + QStringLiteral(": ") + Text.trimmed();
            Kind.clear();
        } else if (X.isEndElement() && Name == QLatin1String("p") && !Kind.isEmpty()) {
            Text += u'/';
        } else if (X.isCharacters() && !Kind.isEmpty()) {
            Text += X.text();
        }
    }
    // Sorting makes the result independent of the order in which master pages and elements appear
    // in the file.
    Lines.sort();
    return Lines.join(u'\n');
}

TEST(LibreOfficeHeaders, WrittenHeadersAndFootersReadTheSame)
{
    REQUIRE_LIBREOFFICE();
    const QByteArray Rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\facingp\\titlepg"
                           "{\\header \\pard\\f0 Smith Inspections\\par}"
                           "{\\headerl \\pard\\f0 Even pages\\par Second line\\par}"
                           "{\\headerf \\pard\\f0 Cover\\par}"
                           "{\\footer \\pard\\f0 Plain foot\\par}"
                           "{\\footerl \\pard\\f0 Even foot\\par}"
                           "{\\footerf \\pard\\f0\\b Page one\\par}"
                           "\\pard\\f0 Roof leaks.\\par Gutters loose.}";
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString Source = Dir.filePath(QStringLiteral("source.rtf"));
    ASSERT_TRUE(WriteFile(Source, Rtf));
    const QString Theirs = OdtHeadersAndFooters(
        LibreOfficeConvert(Source, Dir.path(), QStringLiteral("fodt"), QStringLiteral("fodt")));
    ASSERT_FALSE(Theirs.isEmpty()) << "LibreOffice could not convert the file";

    TCustomRichDoc Control;
    // The source relies on \facingp and \titlepg, which are document-level settings. These options
    // make the control read and save document parameters along with headers and footers.
    Control.SetRTFOptions({rdrtfSaveHeaderFooter, rdrtfSaveDocParameters});
    RTFReaderPropertiesOf(Control)->SetReadDocParameters(true);
    QByteArray Data = Rtf;
    QBuffer In(&Data);
    In.open(QIODevice::ReadOnly);
    ASSERT_TRUE(Control.LoadRTFFromStream(In));
    QByteArray WrittenRtf;
    QBuffer Out(&WrittenRtf);
    Out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(Control.SaveRTFToStream(Out, false));
    const QString Written = Dir.filePath(QStringLiteral("written.rtf"));
    ASSERT_TRUE(WriteFile(Written, WrittenRtf));
    const QString Ours = OdtHeadersAndFooters(
        LibreOfficeConvert(Written, Dir.path(), QStringLiteral("fodt"), QStringLiteral("fodt")));
    // On a mismatch, the RTF that we wrote is printed next to the difference.
    EXPECT_EQ(Ours.toStdString(), Theirs.toStdString()) << WrittenRtf.constData();
    // Without this check, a reference that also lost the first-page header would match an equally
    // incomplete result from our file.
    EXPECT_TRUE(Theirs.contains(QLatin1String("first header: Cover"))) << Theirs.toStdString();
}

} // namespace
