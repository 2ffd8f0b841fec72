// The window's style collection RDStyle1, shared by every editor and the print
// document. The composed report refers to its styles by number.
#pragma once

class TRDStyle;

// Text styles of RDStyle1.
constexpr int tsNormalText = 0;
constexpr int tsHeading = 1;
constexpr int tsSubheading = 2;
constexpr int tsKeywords = 3;
constexpr int tsJump1 = 4;
constexpr int tsJump2 = 5;
constexpr int tsResponse = 6;
constexpr int tsTitle = 7;
// Paragraph styles of RDStyle1.
constexpr int psNormal = 0;
constexpr int psCentered = 1;

// Replaces the styles of Style with the window's eight text styles and two
// paragraph styles (pixels at 96 per inch, no spaces for tabs, code page 1252).
// Called once, before any editor uses the collection.
void SetupRDStyle1(TRDStyle& Style);
