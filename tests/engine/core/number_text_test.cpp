// The portable number text must read and write exactly as the C++ library's charconv does here,
// so the browser build prints and accepts the same numbers as the desktop one.
#include "engine/core/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace recess {
namespace {

std::string library_text(float v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

TEST(NumberText, FloatsPrintAsTheLibraryPrintsThem) {
  for (const float v : {0.0f, -0.0f, 1.0f, 4.0f, 0.1f, 2.5f, -3.75f, 1e-4f, 1e-5f, 123456.0f, 1e7f,
                        1e10f, 1.17549435e-38f, 3.40282347e38f, 1e-45f, 0.3f, 16777216.0f, 7.123f})
    EXPECT_EQ(shortest_decimal(v), library_text(v)) << v;
  // Every kind of float: random bit patterns, non-finite ones aside.
  std::mt19937 bits(7);
  for (int i = 0; i < 20000; ++i) {
    const std::uint32_t b = bits();
    float v;
    std::memcpy(&v, &b, sizeof v);
    if (!std::isfinite(v)) continue;
    ASSERT_EQ(shortest_decimal(v), library_text(v)) << b;
  }
}

TEST(NumberText, ReadsWhatTheLibraryReadsAndRejectsTheRest) {
  struct Case {
    const char* text;
    bool ok;
  };
  for (const Case c : {Case{"0", true}, {"1.5", true}, {"-2", true}, {".5", true}, {"5.", true},
                       {"1e3", true}, {"1E-3", true}, {"-0.0", true}, {"inf", true}, {"nan", true},
                       {"", false}, {"+1", false}, {" 1", false}, {"1 ", false}, {"0x10", false},
                       {"1,5", false}, {"--1", false}, {"-", false}, {"1e", false}, {"abc", false},
                       {"1.2.3", false}, {"e5", false}}) {
    const std::string_view text = c.text;
    double lib = -99;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), lib);
    const bool lib_ok = r.ec == std::errc() && r.ptr == text.data() + text.size();
    double ours = -99;
    EXPECT_EQ(parse_double(text, ours), c.ok) << c.text;
    EXPECT_EQ(lib_ok, c.ok) << "the library itself, on " << c.text;
    if (c.ok && !std::isnan(lib)) { EXPECT_EQ(ours, lib) << c.text; }
  }
}

}  // namespace
}  // namespace recess
