// Small text conversions between UTF-16 and UTF-8. Unpaired surrogates and
// malformed UTF-8 sequences become U+FFFD.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace kova {

std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

// The longest prefix of `text` of at most `maxBytes` bytes that does not split a
// UTF-8 sequence.
std::string_view Utf8Prefix(std::string_view text, size_t maxBytes);

}  // namespace kova
