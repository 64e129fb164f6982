#include "DesktopEntry.h"

#include "platform/SystemError.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kindrel {

namespace {

constexpr std::string_view Reserved = " \t\n\"'\\><~|&;$*?#()`";

// The length of the valid UTF-8 sequence at text[i], 0 when it is not one.
size_t Utf8Length(const std::string &text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80)
    return 1;
  size_t n = 0;
  uint32_t point = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
    point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    point = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    point = lead & 0x07;
  } else {
    return 0;
  }
  if (i + n > text.size())
    return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80)
      return 0;
    point = (point << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and points past Unicode are not UTF-8.
  const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (point < least[n] || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF)
    return 0;
  return n;
}

bool IsUtf8(const std::string &text) {
  for (size_t i = 0; i < text.size();) {
    const size_t n = Utf8Length(text, i);
    if (n == 0)
      return false;
    i += n;
  }
  return true;
}

// For a name shown to the player: each stray byte becomes U+FFFD.
std::string ShownUtf8(const std::string &text) {
  std::string shown;
  for (size_t i = 0; i < text.size();) {
    const size_t n = Utf8Length(text, i);
    shown += n == 0 ? "\xEF\xBF\xBD" : text.substr(i, n);
    i += n == 0 ? 1 : n;
  }
  return shown;
}

// An argument as printf's %b reads it back: backslashes doubled, every byte
// outside UTF-8 as an octal escape, so the entry stays UTF-8.
std::string PrintfEscaped(const std::string &text) {
  std::string escaped;
  for (size_t i = 0; i < text.size();) {
    const size_t n = Utf8Length(text, i);
    if (n == 0) {
      char octal[6];
      std::snprintf(octal, sizeof octal, "\\0%03o", static_cast<unsigned char>(text[i]));
      escaped += octal;
      ++i;
    } else if (text[i] == '\\') {
      escaped += "\\\\";
      ++i;
    } else {
      escaped += text.substr(i, n);
      i += n;
    }
  }
  return escaped;
}

// Decodes each argument with printf, goes to the first and runs the rest. A
// trailing 'x' keeps the command substitution from eating final newlines.
constexpr const char *Unwrapper =
    "for a; do d=$(printf '%bx' \"$a\"); set -- \"$@\" \"${d%x}\"; shift; done; "
    "cd \"$1\" || exit; shift; exec \"$@\"";

} // namespace

std::string DesktopEntry::EscapeValue(const std::string &value) {
  std::string escaped;
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\\')
      escaped += "\\\\";
    else if (c == '\n')
      escaped += "\\n";
    else if (c == '\t')
      escaped += "\\t";
    else if (c == '\r')
      escaped += "\\r";
    else if (c == ' ' && i == 0)
      escaped += "\\s";
    else
      escaped += c;
  }
  return escaped;
}

std::string DesktopEntry::ExecArgument(const std::string &argument) {
  const bool quoted = argument.empty() || argument.find_first_of(Reserved) != std::string::npos;
  std::string result = quoted ? "\"" : "";
  for (const char c : argument) {
    if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\'))
      result += '\\';
    result += c;
    if (c == '%')
      result += '%'; // a field code otherwise
  }
  if (quoted)
    result += '"';
  return result;
}

std::vector<std::string> DesktopEntry::Command(const std::vector<std::string> &exec,
                                               const std::string &folder) {
  // GLib looks the program up by its Exec text with "%%" still in it, and a
  // desktop entry is UTF-8 throughout: such a program and such arguments go
  // through the shell, in an escaped form that is both.
  bool plain = IsUtf8(folder);
  for (size_t i = 0; i < exec.size(); ++i)
    plain = plain && IsUtf8(exec[i]) && (i > 0 || exec[i].find('%') == std::string::npos);
  if (plain)
    return exec;
  std::vector<std::string> command = {"/bin/sh", "-c", Unwrapper, "kindrel",
                                      PrintfEscaped(folder.empty() ? "." : folder)};
  for (const std::string &argument : exec)
    command.push_back(PrintfEscaped(argument));
  return command;
}

std::string DesktopEntry::Text() const {
  const std::vector<std::string> command = Command(Exec, Path);
  const bool wrapped = command != Exec;
  std::string exec;
  for (const std::string &argument : command)
    exec += (exec.empty() ? "" : " ") + ExecArgument(argument);
  std::string text = "[Desktop Entry]\n"
                     "Version=1.0\n"
                     "Type=Application\n"
                     "Name=" +
                     EscapeValue(ShownUtf8(Name)) +
                     "\n"
                     "Exec=" +
                     EscapeValue(exec) + "\n";
  // What cannot be written as UTF-8 is left to the wrapper (the folder) or
  // left out (the check that the program is there, a picture).
  if (!TryExec.empty() && IsUtf8(TryExec))
    text += "TryExec=" + EscapeValue(TryExec) + "\n";
  if (!Path.empty() && !wrapped)
    text += "Path=" + EscapeValue(Path) + "\n";
  if (!Icon.empty())
    text += "Icon=" + EscapeValue(IsUtf8(Icon) ? Icon : "application-x-executable") + "\n";
  text += "Terminal=false\n";
  if (!Categories.empty())
    text += "Categories=" + Categories + "\n";
  return text;
}

bool DesktopEntry::WriteReplacing(const std::string &path, const std::string &text, mode_t mode) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Hidden and without the .desktop ending: no menu picks it up half-written.
  std::string temporary = folder + "." + name + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    SetLastSystemError(SystemErrorFromErrno(errno));
    return false;
  }
  bool ok = ::fchmod(fd, mode) == 0;
  for (size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    ok = n > 0;
    done += n > 0 ? size_t(n) : 0;
  }
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) {
    const int error = errno;
    ::unlink(temporary.c_str());
    SetLastSystemError(SystemErrorFromErrno(error));
  }
  return ok;
}

} // namespace kindrel
