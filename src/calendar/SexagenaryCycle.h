#pragma once

#include <array>
#include <string>
#include <string_view>

// The cycle of sixty that names Chinese years, months, days and hours: place p pairs heavenly stem p mod 10 with
// earthly branch p mod 12, place 0 being 甲子. Names in UTF-8.

inline constexpr std::array<std::string_view, 10> kStems
    = { "甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸" };
inline constexpr std::array<std::string_view, 12> kBranches
    = { "子", "丑", "寅", "卯", "辰", "巳", "午", "未", "申", "酉", "戌", "亥" };

// The remainder that is never negative, so that no name table is read before its start.
constexpr int Mod(int value, int divisor)
{
    const int rest = value % divisor;
    return rest < 0 ? rest + divisor : rest;
}

// Stem and branch of a place, such as "甲子"; any place is taken mod 60.
inline std::string CycleName(int place)
{
    return std::string(kStems[std::size_t(Mod(place, 10))]).append(kBranches[std::size_t(Mod(place, 12))]);
}
