// The portable shortest-text and parsing of floating-point numbers (used where the standard library
// lacks them, as in the browser build) against the standard ones where they exist.
#include "platform/float_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace bg {
namespace {

using float_text_detail::PortableParse;
using float_text_detail::PortableShortest;

TEST(FloatText, PortableShortestTextOfKnownValues) {
  struct Case {
    double value;
    // Picks the overload, which matters for the digits: 0.4 as a float is "0.4", but that same
    // float widened to double would need "0.4000000059604645".
    bool asFloat;
    // The shorter of the plain and the exponent form wins, and a tie goes to the plain one:
    // "1e-04" beats "0.0001", while "0.001" is as long as "1e-03" and stays.
    const char* text;
  } cases[] = {
      {0.4, true, "0.4"},       {12, true, "12"},          {-3.5, true, "-3.5"},     {0.1, false, "0.1"},
      {1e6, true, "1e+06"},     {123456, true, "123456"},  {1e-4, true, "1e-04"},    {0.001, true, "0.001"},
      {1.5e-7, false, "1.5e-07"}, {1e21, false, "1e+21"},  {100, true, "100"},       {1234.5, true, "1234.5"},
      {1.0 / 3, false, "0.3333333333333333"}, {2.5e38, true, "2.5e+38"},
  };
  for (const Case& c : cases) {
    std::string got = c.asFloat ? PortableShortest(static_cast<float>(c.value)) : PortableShortest(c.value);
    EXPECT_EQ(got, c.text) << c.value;
  }
}

TEST(FloatText, PortableTextReadsBackAndMatchesTheStandardLibrary) {
  // The fixed seed gives the same numbers in each run, so a failure can be repeated.
  std::mt19937 rng(7);
  // With the factor of up to 10, sizes stay below about 1e31, within the range of float, so the
  // cast below gives no infinity.
  std::uniform_int_distribution<int> exp10(-30, 30);
  std::uniform_real_distribution<double> mant(-10, 10);
  for (int i = 0; i < 20000; ++i) {
    double d = mant(rng) * std::pow(10.0, exp10(rng));
    if (d == 0) continue;
    float f = static_cast<float>(d);
    std::string td = PortableShortest(d), tf = PortableShortest(f);
    double backD = 0;
    float backF = 0;
    ASSERT_TRUE(PortableParse(td, backD)) << td;
    ASSERT_TRUE(PortableParse(tf, backF)) << tf;
    // Reading back exactly proves there are enough digits; only the comparison with the standard
    // text below proves there are not too many.
    ASSERT_EQ(backD, d) << td;
    ASSERT_EQ(backF, f) << tf;
    if constexpr (kStdFloatCharconv) {
      ASSERT_EQ(td, ShortestText(d));
      ASSERT_EQ(tf, ShortestText(f));
    }
  }
}

TEST(FloatText, ParsingAcceptsWhatFromCharsAccepts) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"0.4", true}, {"-12", true}, {"1e3", true}, {".5", true}, {"5.", true}, {"inf", true}, {"nan", true},
      {"", false}, {" 1", false}, {"+1", false}, {"1 ", false}, {"0x10", false}, {"1e", false}, {"abc", false},
      {"-", false}, {"1e999", false}, {"--1", false},
  };
  for (const Case& c : cases) {
    double portable = 0, standard = 0;
    // The whole text must be used up. The standard from_chars would read the 1 of "1e" or the 0 of
    // "0x10" and stop there, which counts as a refusal here.
    EXPECT_EQ(PortableParse(c.text, portable), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(ParseFloat(c.text, standard), c.ok) << '"' << c.text << '"';
  }
}

TEST(FloatText, SpecialValues) {
  EXPECT_EQ(ShortestText(0.0), "0");
  // The sign of zero is dropped, while infinity keeps its sign.
  EXPECT_EQ(ShortestText(-0.0f), "0");
  EXPECT_EQ(ShortestText(std::numeric_limits<double>::infinity()), "inf");
  EXPECT_EQ(ShortestText(-std::numeric_limits<float>::infinity()), "-inf");
  EXPECT_EQ(ShortestText(std::nan("")), "nan");
}

}  // namespace
}  // namespace bg
