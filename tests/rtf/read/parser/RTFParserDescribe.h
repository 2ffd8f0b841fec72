// Compact descriptions of the parser's property objects ("key=value" words),
// so that tests compare whole objects and tables of cases name the fields
// they expect.
#pragma once

#include "rtf/read/parser/RDRTFListProperties.h"
#include "rtf/read/parser/RDRTFProperties.h"

#include <string>

std::string Describe(const TRDRTFCharProperties& C);
std::string Describe(const TRDRTFBorderSide& S);
std::string Describe(const TRDRTFParaBorder& B);
std::string Describe(const TRDRTFParaProperties& P);
std::string Describe(const TRDRTFSectionProperties& S);
std::string Describe(const TRDRTFDocProperties& D);
std::string Describe(const TRDRTFCellProperties& C);
std::string Describe(const TRDRTFRowProperties& R);
std::string Describe(const TRDRTFMarkerProperties& M);
std::string Describe(const TRDRTFListLevel97& L);

// The words of Expected ("key=value ...") that Description lacks, or "" when
// it holds them all.
std::string MissingWords(const std::string& Description, const std::string& Expected);
