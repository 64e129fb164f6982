#include "TextCodec.h"

namespace kindrel::TextCodec {

namespace {

constexpr char16_t EscapeBase = 0xDC00;  // lone low surrogate carrying a raw byte
constexpr char16_t Replacement = 0xFFFD; // for lone surrogates that carry no byte

bool IsContinuation(uint8_t b) {
  return (b & 0xC0) == 0x80;
}

// Length and code point of the UTF-8 sequence at p, or 0 when the bytes there
// are not a valid, shortest encoding of a scalar value.
size_t DecodeSequence(const uint8_t *p, size_t available, uint32_t &codePoint) {
  const uint8_t b0 = p[0];
  if (b0 < 0x80) {
    codePoint = b0;
    return 1;
  }
  size_t length;
  uint8_t low = 0x80, high = 0xBF; // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    codePoint = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    codePoint = b0 & 0x0F;
    if (b0 == 0xE0)
      low = 0xA0; // overlong below U+0800
    else if (b0 == 0xED)
      high = 0x9F; // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    codePoint = b0 & 0x07;
    if (b0 == 0xF0)
      low = 0x90; // overlong below U+10000
    else if (b0 == 0xF4)
      high = 0x8F; // above U+10FFFF
  } else {
    return 0;
  }
  if (available < length || p[1] < low || p[1] > high)
    return 0;
  for (size_t i = 1; i < length; ++i) {
    if (!IsContinuation(p[i]))
      return 0;
    codePoint = (codePoint << 6) | (p[i] & 0x3F);
  }
  return length;
}

void AppendUtf8(std::string &out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// DecodeSequence, and also a surrogate written on its own as three bytes
// (ED A0..BF 80..BF): the form Decode gives a lone surrogate of a UTF-16
// file, so that Encode can give it back.
size_t DecodeFileSequence(const uint8_t *p, size_t available, uint32_t &codePoint) {
  if (available >= 3 && p[0] == 0xED && p[1] >= 0xA0 && p[1] <= 0xBF && IsContinuation(p[2])) {
    codePoint = 0xD000 | uint32_t(p[1] & 0x3F) << 6 | uint32_t(p[2] & 0x3F);
    return 3;
  }
  return DecodeSequence(p, available, codePoint);
}

bool IsByteEscape(char16_t u) {
  return u >= EscapeBase + 0x80 && u <= EscapeBase + 0xFF;
}

// Whether the byte carried by the escape at units[i] can be written as that
// byte: Encode must find it invalid where it stands, or it would read it,
// with the escaped bytes after it, as one character. Only continuation
// bytes can follow a starting byte, and those come from escapes too.
bool RawByteComesBack(std::u16string_view units, size_t i) {
  uint8_t bytes[4] = {uint8_t(units[i] - EscapeBase)};
  size_t n = 1;
  for (size_t j = i + 1;
       j < units.size() && n < 4 && units[j] >= EscapeBase + 0x80 && units[j] <= EscapeBase + 0xBF;
       ++j)
    bytes[n++] = uint8_t(units[j] - EscapeBase);
  uint32_t codePoint = 0;
  return DecodeFileSequence(bytes, n, codePoint) == 0;
}

// UTF-16 file text to UTF-8, losing nothing: see Decode.
std::string FileUnitsToUtf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((uint32_t(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else if (IsByteEscape(u) && RawByteComesBack(units, i)) {
      out += char(u - EscapeBase);
    } else {
      // A lone surrogate gets the three bytes of its own value.
      AppendUtf8(out, u);
    }
  }
  return out;
}

// UTF-8 to UTF-16 units, sequences read by decode; a byte that starts no
// sequence becomes its escape unit.
std::u16string ToUnits(std::string_view text,
                       size_t (*decode)(const uint8_t *, size_t, uint32_t &)) {
  std::u16string out;
  out.reserve(text.size());
  const auto *p = reinterpret_cast<const uint8_t *>(text.data());
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = 0;
    const size_t length = decode(p + i, text.size() - i, cp);
    if (length == 0) {
      out += char16_t(EscapeBase + p[i]);
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += char16_t(0xD800 + (cp >> 10));
      out += char16_t(0xDC00 + (cp & 0x3FF));
    } else {
      out += char16_t(cp);
    }
    i += length;
  }
  return out;
}

// UTF-8 to UTF-16 file text, the inverse of FileUnitsToUtf8.
std::u16string Utf8ToFileUnits(std::string_view text) {
  return ToUnits(text, DecodeFileSequence);
}

bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<uint8_t>(c) >= 0x80)
      return false;
  return true;
}

} // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
  return ToUnits(text, DecodeSequence);
}

std::string Utf16ToUtf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((uint32_t(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else if (u >= EscapeBase + 0x80 && u <= EscapeBase + 0xFF) {
      out += char(u - EscapeBase);
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      AppendUtf8(out, Replacement);
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

char16_t UpperCaseUnit(char16_t u) {
  if (u < 0x80)
    return (u >= 'a' && u <= 'z') ? char16_t(u - 0x20) : u;
  if (u < 0x100) {
    if (u == 0xB5)
      return 0x039C; // micro sign -> Greek capital mu
    if (u == 0xFF)
      return 0x0178; // y diaeresis
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7)
      return char16_t(u - 0x20);
    return u;
  }
  if (u >= 0x0430 && u <= 0x044F) // а..я
    return char16_t(u - 0x20);
  if (u >= 0x0450 && u <= 0x045F) // ѐ..џ
    return char16_t(u - 0x50);
  // The extended Cyrillic letters come in capital/small pairs.
  if ((u >= 0x0460 && u <= 0x0481) || (u >= 0x048A && u <= 0x04BF) || (u >= 0x04D0 && u <= 0x052F))
    return (u & 1) ? char16_t(u - 1) : u;
  if (u >= 0x04C1 && u <= 0x04CE)
    return (u & 1) ? u : char16_t(u - 1);
  if (u == 0x04CF)
    return 0x04C0;
  return u;
}

std::u16string UpperCase(std::u16string_view units) {
  std::u16string out(units);
  for (char16_t &u : out)
    u = UpperCaseUnit(u);
  return out;
}

std::string UpperCase(std::string_view text) {
  if (IsAscii(text)) {
    std::string out(text);
    for (char &c : out)
      if (c >= 'a' && c <= 'z')
        c = char(c - 0x20);
    return out;
  }
  return Utf16ToUtf8(UpperCase(Utf8ToUtf16(text)));
}

TextEncoding DetectByteOrderMark(const uint8_t *data, size_t size, size_t &bomLength) {
  if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
    bomLength = 3;
    return TextEncoding::Utf8;
  }
  if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
    bomLength = 2;
    return TextEncoding::Utf16LE;
  }
  if (size >= 2 && data[0] == 0xFE && data[1] == 0xFF) {
    bomLength = 2;
    return TextEncoding::Utf16BE;
  }
  bomLength = 0;
  return TextEncoding::None;
}

std::vector<uint8_t> ByteOrderMark(TextEncoding encoding) {
  switch (encoding) {
  case TextEncoding::Utf8:
    return {0xEF, 0xBB, 0xBF};
  case TextEncoding::Utf16LE:
    return {0xFF, 0xFE};
  case TextEncoding::Utf16BE:
    return {0xFE, 0xFF};
  case TextEncoding::None:
    break;
  }
  return {};
}

std::string Decode(const uint8_t *data, size_t size, TextEncoding encoding) {
  if (encoding == TextEncoding::None || encoding == TextEncoding::Utf8)
    return std::string(reinterpret_cast<const char *>(data), size);
  const bool bigEndian = encoding == TextEncoding::Utf16BE;
  std::u16string units;
  units.reserve(size / 2);
  for (size_t i = 0; i + 1 < size; i += 2)
    units +=
        bigEndian ? char16_t(data[i] << 8 | data[i + 1]) : char16_t(data[i + 1] << 8 | data[i]);
  return FileUnitsToUtf8(units);
}

std::vector<uint8_t> Encode(std::string_view text, TextEncoding encoding) {
  if (encoding == TextEncoding::None || encoding == TextEncoding::Utf8)
    return std::vector<uint8_t>(text.begin(), text.end());
  const bool bigEndian = encoding == TextEncoding::Utf16BE;
  const std::u16string units = Utf8ToFileUnits(text);
  std::vector<uint8_t> out;
  out.reserve(units.size() * 2);
  for (char16_t u : units) {
    const uint8_t high = uint8_t(u >> 8), low = uint8_t(u);
    out.push_back(bigEndian ? high : low);
    out.push_back(bigEndian ? low : high);
  }
  return out;
}

std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) {
    const auto b = static_cast<uint8_t>(c);
    return b <= 0x20 || b == 0x7F;
  };
  size_t begin = 0, end = text.size();
  while (begin < end && blank(text[begin]))
    ++begin;
  while (end > begin && blank(text[end - 1]))
    --end;
  return text.substr(begin, end - begin);
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n')
      continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
      ++i;
    start = i + 1;
  }
  if (start < text.size())
    lines.emplace_back(text.substr(start));
  return lines;
}

} // namespace kindrel::TextCodec
