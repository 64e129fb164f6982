#include "FoldCase.h"

namespace kindrel {

std::string FoldCase(const std::string &text) {
  std::string folded = text;
  for (size_t i = 0; i < folded.size(); ++i) {
    const auto c = static_cast<unsigned char>(folded[i]);
    if (c >= 'A' && c <= 'Z') {
      folded[i] = static_cast<char>(c + ('a' - 'A'));
      continue;
    }
    if (i + 1 >= folded.size()) {
      break;
    }
    const auto next = static_cast<unsigned char>(folded[i + 1]);
    if (c == 0xC3 && next >= 0x80 && next <= 0x9E && next != 0x97) {
      // U+00C0..U+00DE except the multiplication sign: lower case is 0x20 above.
      folded[i + 1] = static_cast<char>(next + 0x20);
      ++i;
    } else if (c == 0xD0 && next >= 0x80 && next <= 0x8F) {
      // U+0400..U+040F -> U+0450..U+045F.
      folded[i] = static_cast<char>(0xD1);
      folded[i + 1] = static_cast<char>(next + 0x10);
      ++i;
    } else if (c == 0xD0 && next >= 0x90 && next <= 0x9F) {
      // U+0410..U+041F -> U+0430..U+043F.
      folded[i + 1] = static_cast<char>(next + 0x20);
      ++i;
    } else if (c == 0xD0 && next >= 0xA0 && next <= 0xAF) {
      // U+0420..U+042F -> U+0440..U+044F, which start with 0xD1.
      folded[i] = static_cast<char>(0xD1);
      folded[i + 1] = static_cast<char>(next - 0x20);
      ++i;
    } else if (c >= 0xC0 && next >= 0x80 && next <= 0xBF) {
      // Skip the continuation byte of any other sequence so it is never
      // taken for a lead byte.
      ++i;
    }
  }
  return folded;
}

} // namespace kindrel
