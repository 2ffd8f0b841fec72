// Right-to-left text in the layout: embedding levels of a paragraph's text by
// the Unicode bidirectional algorithm's implicit rules, and the visual order
// of a line. Explicit embeddings and isolates are taken as neutral characters,
// so no nesting can grow without bound.
#pragma once

#include <QStringView>
#include <cstdint>
#include <vector>

// Levels of every UTF-16 unit of Text in a paragraph of BaseLevel (0: left to
// right, 1: right to left). A low surrogate takes its pair's level.
void RDBidiLevels(QStringView Text, int BaseLevel, std::vector<uint8_t>& Levels);

// The units From..To of a line in visual order, left to right. Levels are the
// paragraph's; spaces at the line's end take the base level.
void RDBidiVisualOrder(QStringView Text, const std::vector<uint8_t>& Levels, int BaseLevel, int From, int To,
                       std::vector<int>& Order, std::vector<uint8_t>& LineLevels);

// The level a paragraph of unspecified direction takes: that of its first
// strong character, left to right when it has none.
int RDBidiFirstStrongLevel(QStringView Text);
