// The window's style collection RDStyle1, shared by every editor and the print
// document. The composed report refers to its styles by number.
#pragma once

class TRDStyle;

// Text styles of RDStyle1.
constexpr int KTextStyleNormalText = 0;
constexpr int KTextStyleHeading = 1;
constexpr int KTextStyleSubheading = 2;
constexpr int KTextStyleKeywords = 3;
constexpr int KTextStyleJump1 = 4;
constexpr int KTextStyleJump2 = 5;
constexpr int KTextStyleResponse = 6;
constexpr int KTextStyleTitle = 7;
// Paragraph styles of RDStyle1.
constexpr int KParaStyleNormal = 0;
constexpr int KParaStyleCentered = 1;

// Replaces the styles of Style with the window's eight text styles and two
// paragraph styles (pixels at 96 per inch, no spaces for tabs, code page 1252).
// Called once, before any editor uses the collection.
void SetupRDStyle1(TRDStyle& Style);
