#pragma once
// Colours in the platform's 32-bit form: 0x00BBGGRR for plain colours;
// system colours carry 0xFF in the high byte.

#include <cstdint>

using TColor = std::uint32_t;

inline constexpr TColor clWindow = 0xFF000005;
inline constexpr TColor clBtnFace = 0xFF00000F;
inline constexpr TColor clWindowText = 0xFF000008;
inline constexpr TColor clBlack = 0x00000000;

// The designed colours of the rows and of the word-level highlight: very
// light blue (added), very light orange (removed), light pink (changed) and
// yellow. A stored colour equal to one of them is taken as the default, and a
// dark theme draws it in its dark counterpart.
inline constexpr TColor DefaultColorAddedLines = 0x00FFF0E0;
inline constexpr TColor DefaultColorRemovedLines = 0x00E0F0FF;
inline constexpr TColor DefaultColorChangedLines = 0x00E0E0FF;
inline constexpr TColor DefaultColorDifferentTextInLine = 0x0000FFFF;

inline constexpr bool IsSystemColor(TColor C) { return (C & 0xFF000000u) == 0xFF000000u; }
inline constexpr int ColorRed(TColor C) { return int(C & 0xFF); }
inline constexpr int ColorGreen(TColor C) { return int((C >> 8) & 0xFF); }
inline constexpr int ColorBlue(TColor C) { return int((C >> 16) & 0xFF); }
