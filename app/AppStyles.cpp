/*
 * Fills a style collection from a fixed table. The eight text styles are added in table order, so
 * each row's position is its style number. Then two paragraph styles follow: Normal first, then
 * Centered.
 */
#include "app/AppStyles.h"

#include "platform/richdoc/model/RDStyle.h"

namespace {

// One text style: its name, font, size in points, font styles, colour and whether it is a jump.
struct TTextStyleRow
{
    const char* Name;
    const char* FontName;
    float Points;
    TFontStyles Style;
    TAlphaColor Color;
    bool Jump;
};

// Liberation Sans stands in for Arial (same metrics); the colours print well
// in both colour and grey.
constexpr TTextStyleRow KTextStyleRows[] = {
    {"Normal text", "Liberation Sans", 11, {}, 0xFF000000, false},
    {"Heading", "Liberation Sans", 16, {fsBold}, 0xFF1F3864, false},
    {"Subheading", "Liberation Sans", 13, {fsBold}, 0xFF2F5496, false},
    {"Keywords", "Liberation Sans", 11, {fsBold, fsItalic}, 0xFF800000, false},
    {"Jump 1", "Liberation Sans", 11, {fsUnderline}, 0xFF0563C1, true},
    {"Jump 2", "Liberation Sans", 11, {fsUnderline}, 0xFF7030A0, true},
    {"Response", "Liberation Serif", 12, {fsBold, fsItalic}, 0xFF0B6E4F, false},
    {"Title", "Liberation Sans", 22, {fsBold}, 0xFF1F3864, false},
};

} // namespace

void SetupRDStyle1(TRDStyle& Style)
{
    Style.Units = rduPixels;
    Style.UnitsPixelsPerInch = 96;
    Style.SpacesInTab = 0;
    Style.DefCodePage = 1252;

    // Clearing first means a repeated call renumbers from 0 instead of appending after the old
    // styles.
    Style.TextStyles.Clear();
    for (const auto& Row : KTextStyleRows) {
        TFontInfo* F = Style.TextStyles.Add();
        F->StyleName = QString::fromLatin1(Row.Name);
        F->FontName = QString::fromLatin1(Row.FontName);
        F->SetFontSize(Row.Points);
        F->Style = Row.Style;
        F->Color = Row.Color;
        F->Jump = Row.Jump;
        // Every style gets charset 0, since the table has no column for it.
        F->Charset = 0;
    }

    Style.ParaStyles.Clear();
    // Normal keeps only its defaults; adding it here gives it paragraph number 0, and Centered
    // gets 1.
    Style.ParaStyles.Add()->StyleName = QStringLiteral("Normal");
    TParaInfo* Centered = Style.ParaStyles.Add();
    Centered->StyleName = QStringLiteral("Centered");
    Centered->Alignment = rdaCenter;
    // The styles were filled after Add: make the find-or-add index see them.
    Style.TextStyles.InvalidateIndex();
    Style.ParaStyles.InvalidateIndex();
}
