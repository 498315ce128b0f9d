#pragma once
// A font for layout tests whose measures are round numbers, so that expected positions can be
// worked out by hand: every character from the space to U+024F is one em wide and draws nothing, the
// ascent is 3/4 em and the descent 1/4 em, no line gap, no kerning. At 16 pixels a text of n
// characters is 16 n pixels wide and 16 high.

#include <QString>

// Registers the font with the application (once) and returns its family name.
QString RoundMetricsFontFamily();
