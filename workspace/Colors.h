#pragma once
// Colours in the platform's 32-bit form: 0x00BBGGRR for plain colours;
// system colours carry 0xFF in the high byte.

#include <cstdint>

using TColor = std::uint32_t;

inline constexpr TColor clWindow = 0xFF000005;
inline constexpr TColor clBtnFace = 0xFF00000F;
inline constexpr TColor clWindowText = 0xFF000008;
inline constexpr TColor clBlack = 0x00000000;

inline constexpr bool IsSystemColor(TColor C) { return (C & 0xFF000000u) == 0xFF000000u; }
inline constexpr int ColorRed(TColor C) { return int(C & 0xFF); }
inline constexpr int ColorGreen(TColor C) { return int((C >> 8) & 0xFF); }
inline constexpr int ColorBlue(TColor C) { return int((C >> 16) & 0xFF); }
