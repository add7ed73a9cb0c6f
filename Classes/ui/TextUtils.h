// Small text helpers the scenes share: counts with thousands separators and
// splitting a separated list of integers. Pure functions, no state.
#pragma once

#include <string>
#include <vector>

/// `n` in decimal with "," between groups of three digits (12345 -> "12,345").
/// A negative number keeps its sign in front of the grouped digits.
std::string parseNumberToString(int n);

/// Inserts `t` into `s` so that exactly `k` characters of the old `s` follow
/// it (k = 0 appends). A `k` beyond the length of `s` inserts at the front.
void merge_string(std::string& s, const std::string& t, int k);

/// Splits `s` at every occurrence of the one-character `sep` and converts each
/// field like the C library's decimal conversion (leading digits, else 0).
/// An empty text gives an empty list; a trailing separator adds no field.
std::vector<int> parseStringToIntArrayWithSplash(std::string s, const std::string& sep);
