/*
 * Checks the text conversions used for files: UTF-8 byte strings to UTF-16 units and back,
 * upper-casing, byte order marks, file encoding and decoding, and line splitting. A byte that is
 * not part of valid UTF-8 becomes the unit 0xDC00 plus the byte, a low surrogate from 0xDC80 to
 * 0xDCFF, so any byte string survives the round trip. A lone surrogate with no byte behind it
 * becomes U+FFFD. The UTF-16 file encodings reuse those escapes, so text read from a file is
 * written back unit for unit.
 */
#include "engine/TextCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kindrel {
namespace {

// Each case must map both ways. A four-byte sequence yields a surrogate pair: F0 9F 98 80 is
// U+1F600, giving D83D DE00.
TEST(TextCodec, ValidUtf8MapsToUtf16Units) {
  struct Case {
    std::string utf8;
    std::u16string units;
  } cases[] = {
      {"", u""},
      {"abc", u"abc"},
      {"\xC3\xA4", u"\u00E4"},               // ä, two bytes
      {"\xD0\x96", u"\u0416"},               // Ж
      {"\xE2\x82\xAC", u"\u20AC"},           // €, three bytes
      {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"}, // U+1F600 becomes a surrogate pair
      {"\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"}, // U+10FFFF, the highest scalar
      {"\xED\x9F\xBF", u"\uD7FF"},           // just below the surrogates
  };
  for (const Case &c : cases) {
    EXPECT_EQ(TextCodec::Utf8ToUtf16(c.utf8), c.units) << c.utf8;
    EXPECT_EQ(TextCodec::Utf16ToUtf8(c.units), c.utf8) << c.utf8;
  }
}

// Invalid input is escaped one byte at a time. In E2 82 'x' the sequence breaks at 'x', so E2 and
// 82 become DCE2 and DC82 while 'x' stays. Overlong forms, encoded surrogates and values above
// U+10FFFF count as invalid too.
TEST(TextCodec, InvalidUtf8BytesSurviveTheRoundTrip) {
  struct Case {
    const char *what;
    std::string bytes;
    std::u16string units;
  } cases[] = {
      {"ANSI letter", "a\xC4z", u"a\xDCC4z"},
      {"truncated sequence at the end", "\xD0", u"\xDCD0"},
      {"truncated before ASCII", "\xE2\x82x", u"\xDCE2\xDC82x"},
      {"overlong slash", "\xC0\xAF", u"\xDCC0\xDCAF"},
      {"overlong three bytes", "\xE0\x80\x80", u"\xDCE0\xDC80\xDC80"},
      {"encoded surrogate", "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},
      {"stray continuation", "\x80", u"\xDC80"},
      {"cp1251 word", "\xCF\xF0\xE8", u"\xDCCF\xDCF0\xDCE8"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(TextCodec::Utf8ToUtf16(c.bytes), c.units) << c.what;
    EXPECT_EQ(TextCodec::Utf16ToUtf8(c.units), c.bytes) << c.what;
  }
}

// Only units DC80 to DCFF stand for bytes. D800 alone, D83D before 'x' and DC10 each become EF BF
// BD.
TEST(TextCodec, LoneSurrogatesWithoutAByteBecomeReplacement) {
  EXPECT_EQ(TextCodec::Utf16ToUtf8(u"\xD800"), "\xEF\xBF\xBD");
  EXPECT_EQ(TextCodec::Utf16ToUtf8(std::u16string{0xD83D, u'x'}), "\xEF\xBF\xBDx");
  EXPECT_EQ(TextCodec::Utf16ToUtf8(u"\xDC10"), "\xEF\xBF\xBD") << "below the byte escapes";
}

// Upper-casing works on UTF-8 text. ÿ maps to Ÿ, which lies outside Latin-1; letters with no
// single capital stay; bytes that are not valid UTF-8 pass through unchanged. The literal is split
// after \xFF because a hex escape would otherwise swallow the 'b' that follows.
TEST(TextCodec, UpperCaseCoversAsciiLatin1AndCyrillic) {
  struct Case {
    std::string text;
    std::string upper;
  } cases[] = {
      {"abc xyz 09_[]", "ABC XYZ 09_[]"},
      {"àéîõüýþ ÿ", "ÀÉÎÕÜÝÞ Ÿ"},
      {"÷ ß", "÷ ß"}, // division sign and sharp s have no single capital
      {"привет, ёжик", "ПРИВЕТ, ЁЖИК"},
      {"ђ ї ў џ", "Ђ Ї Ў Џ"},
      {"ѣ ґ ӂ ӏ ӑ ԁ", "Ѣ Ґ Ӂ Ӏ Ӑ Ԁ"},
      {"Ѣ Ґ Ӂ Ӑ", "Ѣ Ґ Ӂ Ӑ"}, // capitals stay
      {"a\xFF"
       "b\xE4",
       "A\xFF"
       "B\xE4"}, // raw bytes pass through
      {"ä\xFF", "Ä\xFF"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TextCodec::UpperCase(c.text), c.upper) << c.text;
}

// length starts at 99 so the None cases prove the call writes 0. Two bytes of the UTF-8 mark are
// not enough to match.
TEST(TextCodec, ByteOrderMarksAreDetected) {
  struct Case {
    std::vector<uint8_t> bytes;
    TextEncoding encoding;
    size_t length;
  } cases[] = {
      {{0xEF, 0xBB, 0xBF, 'a'}, TextEncoding::Utf8, 3},
      {{0xFF, 0xFE, 'a', 0}, TextEncoding::Utf16LE, 2},
      {{0xFE, 0xFF, 0, 'a'}, TextEncoding::Utf16BE, 2},
      {{0xEF, 0xBB}, TextEncoding::None, 0},
      {{'a', 'b'}, TextEncoding::None, 0},
      {{}, TextEncoding::None, 0},
  };
  for (const Case &c : cases) {
    size_t length = 99;
    EXPECT_EQ(TextCodec::DetectByteOrderMark(c.bytes.data(), c.bytes.size(), length), c.encoding);
    EXPECT_EQ(length, c.length);
    if (c.encoding != TextEncoding::None) {
      // ByteOrderMark gives back exactly the prefix that detection consumed.
      EXPECT_EQ(TextCodec::ByteOrderMark(c.encoding),
                std::vector<uint8_t>(c.bytes.begin(), c.bytes.begin() + c.length));
    }
  }
  EXPECT_TRUE(TextCodec::ByteOrderMark(TextEncoding::None).empty());
}

// "Жa" plus U+1F600 encodes little-endian as 16 04 61 00 3D D8 00 DE; big-endian swaps each pair.
TEST(TextCodec, Utf16EncodingsRoundTripAndDropAnOddByte) {
  const std::string text = "Жa\xF0\x9F\x98\x80";
  const std::vector<uint8_t> le{0x16, 0x04, 'a', 0, 0x3D, 0xD8, 0x00, 0xDE};
  const std::vector<uint8_t> be{0x04, 0x16, 0, 'a', 0xD8, 0x3D, 0xDE, 0x00};
  EXPECT_EQ(TextCodec::Encode(text, TextEncoding::Utf16LE), le);
  EXPECT_EQ(TextCodec::Encode(text, TextEncoding::Utf16BE), be);
  EXPECT_EQ(TextCodec::Decode(le.data(), le.size(), TextEncoding::Utf16LE), text);
  EXPECT_EQ(TextCodec::Decode(be.data(), be.size(), TextEncoding::Utf16BE), text);

  std::vector<uint8_t> odd = le;
  // A trailing odd byte cannot form a unit and is dropped on decoding.
  odd.push_back('x');
  EXPECT_EQ(TextCodec::Decode(odd.data(), odd.size(), TextEncoding::Utf16LE), text);

  const std::string ansi = "\xC4\xE4";
  // None and Utf8 write the bytes unchanged, even when they are not UTF-8.
  for (TextEncoding e : {TextEncoding::None, TextEncoding::Utf8}) {
    const std::vector<uint8_t> bytes = TextCodec::Encode(ansi, e);
    EXPECT_EQ(bytes, std::vector<uint8_t>({0xC4, 0xE4}));
    EXPECT_EQ(TextCodec::Decode(bytes.data(), bytes.size(), e), ansi);
  }
  // In UTF-16 the two bytes travel as the escape units DCC4 and DCE4.
  const std::vector<uint8_t> wide = TextCodec::Encode(ansi, TextEncoding::Utf16LE);
  EXPECT_EQ(TextCodec::Decode(wide.data(), wide.size(), TextEncoding::Utf16LE), ansi)
      << "raw bytes survive a trip through UTF-16";
}

TEST(TextCodec, Utf16FileTextComesBackUnitForUnit) {
  // Units that stress the way back: lone surrogates of every kind, the byte
  // escapes (some of which spell UTF-8 or a lone surrogate once written as
  // bytes), a pair's halves, and plain text. Every sequence of up to three
  // of them is decoded and encoded again.
  const std::u16string pool = {0xD800, 0xDBFF, 0xDC00, 0xDC7F, 0xDC80, 0xDCA9, 0xDCBF,
                               0xDCC3, 0xDCE2, 0xDCED, 0xDCF0, 0xDCFF, 0xDD00, 0xDFFF,
                               0xD83D, 0xDE00, u'a',   0x00E9, 0xFFFD, 0x0000};
  // Counts the sequences tried; the count is checked at the end against the number expected.
  size_t sequences = 0;
  for (size_t length = 1; length <= 3; ++length) {
    std::vector<size_t> pick(length, 0);
    for (;;) {
      std::u16string units;
      for (size_t k : pick)
        units += pool[k];
      for (TextEncoding e : {TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
        std::vector<uint8_t> bytes;
        // Builds the file bytes by hand from the units, high byte first for big-endian, so
        // Encode's output is compared against a layout made independently of the codec.
        for (char16_t u : units) {
          const uint8_t high = uint8_t(u >> 8), low = uint8_t(u);
          bytes.push_back(e == TextEncoding::Utf16BE ? high : low);
          bytes.push_back(e == TextEncoding::Utf16BE ? low : high);
        }
        const std::string text = TextCodec::Decode(bytes.data(), bytes.size(), e);
        ASSERT_EQ(TextCodec::Encode(text, e), bytes) << "units " << testing::PrintToString(pick);
      }
      ++sequences;
      size_t k = 0;
      // Advances pick like an odometer. A digit that reaches the pool size wraps to 0 and carries
      // into the next one, and a carry out of the last digit ends the loop.
      while (k < length && ++pick[k] == pool.size())
        pick[k++] = 0;
      if (k == length)
        break;
    }
  }
  // With 20 pool units this is 20 single units, 20 squared pairs and 20 cubed triples.
  EXPECT_EQ(sequences, 20u + 400u + 8000u);
}

// Encode writes bytes that are not UTF-8 as escape units, the byte then DC in little-endian, so
// Decode returns them. Text that Decode emits as ED A0 80 goes back to the unit D800.
TEST(TextCodec, Utf16FileTextKeepsTheBytesOfTextThatIsNotUtf8) {
  struct Case {
    const char *what;
    std::string text;
    std::vector<uint8_t> le; // what Encode writes
  } cases[] = {
      {"ANSI letters", "a\xC4\xE4", {'a', 0, 0xC4, 0xDC, 0xE4, 0xDC}},
      {"stray continuation", "\x80", {0x80, 0xDC}},
      {"overlong three bytes", "\xE0\x80\x80", {0xE0, 0xDC, 0x80, 0xDC, 0x80, 0xDC}},
      {"truncated before ASCII", "\xE2\x82x", {0xE2, 0xDC, 0x82, 0xDC, 'x', 0}},
      {"a lone surrogate as Decode writes it", "\xED\xA0\x80", {0x00, 0xD8}},
      {"valid text", "\xC3\xA9\xF0\x9F\x98\x80", {0xE9, 0x00, 0x3D, 0xD8, 0x00, 0xDE}},
  };
  for (const Case &c : cases) {
    const std::vector<uint8_t> bytes = TextCodec::Encode(c.text, TextEncoding::Utf16LE);
    EXPECT_EQ(bytes, c.le) << c.what;
    EXPECT_EQ(TextCodec::Decode(bytes.data(), bytes.size(), TextEncoding::Utf16LE), c.text)
        << c.what;
  }
  // Escapes that would read as one UTF-8 character once written as raw
  // bytes are written as lone surrogates instead, and so come back.
  const std::vector<uint8_t> spelled = {0xC3, 0xDC, 0xA9, 0xDC};
  // DCC3 then DCA9, written as raw bytes, would read C3 A9, which is é. So Decode writes DCC3 in
  // its three-byte form ED B3 83 and only A9 as a raw byte.
  EXPECT_EQ(TextCodec::Decode(spelled.data(), spelled.size(), TextEncoding::Utf16LE),
            "\xED\xB3\x83\xA9");
}

// CR LF, LF and CR each end a line. A final break adds no empty line and empty text gives none, so
// "\r\r\n\n" is three empty lines.
TEST(TextCodec, SplitLinesAndTrim) {
  using Lines = std::vector<std::string>;
  struct Case {
    std::string text;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a\r\n", {"a"}},
      {"a\n\nb", {"a", "", "b"}},
      {"\r\r\n\n", {"", "", ""}},
      {"a\n\r", {"a", ""}}, // LF CR is two breaks
  };
  for (const Case &c : cases)
    EXPECT_EQ(TextCodec::SplitLines(c.text), c.lines) << c.text;

  // Trim drops bytes up to 0x20, and 0x7F, from both ends and keeps the spaces inside.
  EXPECT_EQ(TextCodec::Trim(" \t\x01 a b \x7F\r\n"), "a b");
  EXPECT_EQ(TextCodec::Trim(" \t "), "");
  EXPECT_EQ(TextCodec::Trim("\xC2\xA0x"), "\xC2\xA0x") << "only bytes up to 0x20 and 0x7F";
}

} // namespace
} // namespace kindrel
