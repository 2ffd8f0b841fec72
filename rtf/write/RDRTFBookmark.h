// Bookmark names as RTF readers accept them: a letter-like first character,
// then letter-like characters, digits and underscores, at most 43 in all.
#pragma once

#include <QString>

bool IsBookmarkNameChar(char16_t C);
bool IsBookmarkNameStartChar(char16_t C);
QString MakeRTFBookmarkName(const QString& Name);
