/*
 * Leans on strtod, strtof and snprintf, and narrows what they accept or print. parse_double
 * filters the text before converting it; shortest_decimal looks for the fewest digits that survive
 * a round trip, lays them out in both notations and keeps the shorter.
 */
#include "engine/core/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace recess {

bool parse_double(std::string_view text, double& out) {
  // On failure `out` is left untouched.
  if (text.empty() || text.size() > 512) return false;
  const char first = text.front();
  if (first != '-' && first != '.' && (first < '0' || first > '9') && first != 'i' && first != 'I' &&
      first != 'n' && first != 'N')
    return false;
  for (const char c : text)
    if (c == 'x' || c == 'X' || c == ' ' || c == '\t' || c == '\n' || c == '\r') return false;
  // A sign followed by another sign or a space is not a number either.
  if (first == '-' && (text.size() == 1 || text[1] == '-' || text[1] == '+')) return false;
  // strtod needs a terminating null, which a string_view does not promise.
  const std::string copy(text);
  char* end = nullptr;
  const double v = std::strtod(copy.c_str(), &end);
  // Requires the whole text to be consumed, so "1.5abc" fails.
  if (end != copy.c_str() + copy.size()) return false;
  out = v;
  return true;
}

std::string shortest_decimal(float value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  const std::string sign = std::signbit(value) ? "-" : "";
  if (value == 0) return sign + "0";
  // The fewest significant digits that read back to the same float.
  char buf[64];
  // Nine significant digits are enough for any float to read back, so the loop ends with a usable
  // buf even without an early break.
  int precision = 1;
  for (; precision <= 9; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, static_cast<double>(std::fabs(value)));
    if (std::strtof(buf, nullptr) == std::fabs(value)) break;
  }
  const std::string e_form = buf;
  const auto e_at = e_form.find('e');
  std::string digits;
  for (std::size_t i = 0; i < e_at; ++i)
    if (e_form[i] != '.') digits += e_form[i];
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int exponent = std::atoi(e_form.c_str() + e_at + 1);
  const int n = static_cast<int>(digits.size());

  std::string scientific = digits.substr(0, 1);
  if (n > 1) scientific += "." + digits.substr(1);
  const int magnitude = std::abs(exponent);
  scientific += exponent < 0 ? "e-" : "e+";
  if (magnitude < 10) scientific += "0";
  scientific += std::to_string(magnitude);

  std::string fixed;
  if (exponent >= 0) {
    // No digit falls after the point: 1e10 has one digit and exponent 10.
    if (n <= exponent + 1) {
      // A whole number prints with all of its exact digits, as printf's %.0f does.
      std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(std::fabs(value)));
      // The largest float has 39 digits here, which fits buf.
      fixed = buf;
    } else
      fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
              digits.substr(static_cast<std::size_t>(exponent + 1));
  } else {
    // Digits 125 with exponent -3 take two zeros: 0.00125.
    fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  // 0.001 and 1e-03 tie at five characters, so fixed wins; 100000 loses to 1e+05.
  return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

}  // namespace recess
