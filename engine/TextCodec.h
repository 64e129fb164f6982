#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kindrel {

// How text is stored in a file. None is the single-byte "ANSI" code page,
// which Kindrel keeps byte-transparent: bytes are taken and written as they
// are.
enum class TextEncoding { None, Utf8, Utf16LE, Utf16BE };

// Text in the engine is UTF-8 in std::string. Text read from ANSI files may
// hold bytes that are not valid UTF-8; every function here passes such bytes
// through unchanged, so no input is ever lost.
namespace TextCodec {

// UTF-8 to UTF-16 code units. A byte that does not start a valid, shortest
// sequence becomes the lone surrogate 0xDC00 + byte, which Utf16ToUtf8 turns
// back into that byte.
std::u16string Utf8ToUtf16(std::string_view text);
// UTF-16 to UTF-8. Lone surrogates 0xDC80..0xDCFF become the raw byte
// (unit - 0xDC00); other lone surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view units);

// Upper case of one code unit: ASCII, Latin-1 and Cyrillic letters; every
// other unit is returned as it is.
char16_t UpperCaseUnit(char16_t unit);
std::u16string UpperCase(std::u16string_view units);
// Upper case of UTF-8 text; invalid bytes stay as they are.
std::string UpperCase(std::string_view text);

// The encoding announced by a byte-order mark at the start of data, or None
// when there is none; bomLength receives the mark's length (0 without one).
TextEncoding DetectByteOrderMark(const uint8_t *data, size_t size, size_t &bomLength);
// The byte-order mark of an encoding (empty for None).
std::vector<uint8_t> ByteOrderMark(TextEncoding encoding);

// Decodes file bytes to UTF-8 text in the given encoding. A byte-order mark
// is not skipped here. An odd last byte of UTF-16 data is dropped.
// UTF-16 loses nothing: a lone surrogate becomes the three bytes of its own
// value (ED A0..BF 80..BF), except that one of 0xDC80..0xDCFF becomes its
// raw byte wherever Encode reads that byte back as the same escape.
std::string Decode(const uint8_t *data, size_t size, TextEncoding encoding);
// Encodes UTF-8 text in the given encoding, without a byte-order mark. For
// UTF-16 it is the inverse of Decode: Encode(Decode(units)) gives the same
// units back; bytes that are not UTF-8 become the escapes 0xDC80..0xDCFF.
std::vector<uint8_t> Encode(std::string_view text, TextEncoding encoding);

// The text without white space and control characters (bytes up to 0x20,
// and 0x7F) at either end.
std::string_view Trim(std::string_view text);

// Splits text at CR LF, LF or CR. A break at the very end does not start an
// empty last line.
std::vector<std::string> SplitLines(std::string_view text);

} // namespace TextCodec
} // namespace kindrel
