#include <gtest/gtest.h>

#include "platform/text/Utf.h"

namespace {

struct Conversion {
  std::u16string utf16;
  std::string utf8;
};

// Both directions of well-formed text: ASCII, two-, three- and four-byte
// sequences (the last from a surrogate pair).
TEST(Utf, ConvertsBothWays) {
  const Conversion cases[] = {
      {u"", ""},
      {u"GeForce RTX", "GeForce RTX"},
      {u"\u00e9", "\xC3\xA9"},
      {u"\u20ac", "\xE2\x82\xAC"},
      {u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
      {u"A\u00e9\u20ac\xD83D\xDE00Z", "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80Z"},
  };
  for (const Conversion& c : cases) {
    EXPECT_EQ(kova::Utf16ToUtf8(c.utf16), c.utf8);
    EXPECT_EQ(kova::Utf8ToUtf16(c.utf8), c.utf16);
  }
}

TEST(Utf, MalformedInputBecomesReplacementCharacters) {
  EXPECT_EQ(kova::Utf16ToUtf8(u"a\xD83D" u"b"), "a\xEF\xBF\xBD" "b");  // lone high surrogate
  EXPECT_EQ(kova::Utf16ToUtf8(u"\xDE00"), "\xEF\xBF\xBD");         // lone low surrogate
  EXPECT_EQ(kova::Utf8ToUtf16("a\xFF" "b"), u"a\xFFFD" u"b");       // byte that leads nothing
  EXPECT_EQ(kova::Utf8ToUtf16("\xE2\x82"), u"\xFFFD\xFFFD");        // cut sequence
  EXPECT_EQ(kova::Utf8ToUtf16("\xE0\x80\x80"), u"\xFFFD\xFFFD\xFFFD");  // overlong
  EXPECT_EQ(kova::Utf8ToUtf16("\xED\xA0\x80"), u"\xFFFD\xFFFD\xFFFD");  // encoded surrogate
}

struct Cut {
  std::string text;
  size_t maxBytes;
  std::string prefix;
};

TEST(Utf, PrefixNeverSplitsASequence) {
  const std::string a30(30, 'a');
  const Cut cases[] = {
      {"short", 31, "short"},
      {a30 + "b", 31, a30 + "b"},                       // exactly 31 bytes stays whole
      {a30 + "bc", 31, a30 + "b"},                      // ASCII cut at 31
      {a30 + "\xC3\xA9", 31, a30},                      // two-byte sequence over the cut
      {a30 + "b\xC3\xA9", 31, a30 + "b"},               // sequence starting right at the cut
      {"a\xF0\x9F\x98\x80", 4, "a"},                    // four-byte sequence over the cut
      {"a\xF0\x9F\x98\x80" "b", 5, "a\xF0\x9F\x98\x80"},  // sequence ending at the cut
  };
  for (const Cut& c : cases) EXPECT_EQ(kova::Utf8Prefix(c.text, c.maxBytes), c.prefix) << c.text;
}

}  // namespace
