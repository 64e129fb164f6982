/*
 * Turns libraryfolders.vdf text into library folders in two passes. Tokenize keeps only quoted
 * strings and braces. Parse then walks the tokens as key/value pairs and keeps the values that
 * name absolute folders.
 */
#include "SteamLibraryFolders.h"

#include "FoldCase.h"

#include <algorithm>
#include <cctype>

namespace kindrel {

namespace {

struct Token {
  bool quoted = false;
  std::string text;
};

// The file is Valve's KeyValues text: quoted strings with backslash escapes,
// braces, and "//" comments.
std::vector<Token> Tokenize(const std::string &text) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    // A comment runs to the end of its line; one with no newline after it ends the text.
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      i = text.find('\n', i);
      if (i == std::string::npos)
        break;
    } else if (c == '{' || c == '}') {
      tokens.push_back({false, std::string(1, c)});
      ++i;
    } else if (c == '"') {
      Token token{true, {}};
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\' && i + 1 < text.size())
          ++i;
        token.text += text[i];
      }
      // An unterminated string is damage: nothing after it is trusted.
      if (i >= text.size())
        break;
      ++i;
      tokens.push_back(token);
    } else {
      // Any other character, such as whitespace, is skipped.
      ++i;
    }
  }
  return tokens;
}

bool AllDigits(const std::string &text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

} // namespace

std::vector<std::string> SteamLibraryFolders::Parse(const std::string &text) {
  const std::vector<Token> tokens = Tokenize(text);
  std::vector<std::string> folders;
  // Only two quoted tokens in a row form a pair, and they are consumed together; a brace moves the
  // walk on by one. Example: "0" { "path" "/mnt/lib/" } keeps "/mnt/lib".
  for (size_t i = 0; i + 1 < tokens.size(); ++i) {
    const Token &key = tokens[i];
    const Token &value = tokens[i + 1];
    if (!key.quoted || !value.quoted)
      continue;
    // Values not starting with '/' are skipped. A folder already kept, compared after trailing
    // slashes are removed, is not added again.
    if ((FoldCase(key.text) == "path" || AllDigits(key.text)) && value.text.starts_with('/') &&
        std::find(folders.begin(), folders.end(), WithoutTrailingSlashes(value.text)) ==
            folders.end())
      folders.push_back(WithoutTrailingSlashes(value.text));
    ++i;
  }
  return folders;
}

} // namespace kindrel
