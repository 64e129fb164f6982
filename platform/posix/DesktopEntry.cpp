#include "DesktopEntry.h"

#include "platform/SystemError.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kindrel {

namespace {

constexpr std::string_view Reserved = " \t\n\"'\\><~|&;$*?#()`";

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

std::string DesktopEntry::Text() const {
  std::string exec;
  for (const std::string &argument : Exec)
    exec += (exec.empty() ? "" : " ") + ExecArgument(argument);
  std::string text = "[Desktop Entry]\n"
                     "Version=1.0\n"
                     "Type=Application\n"
                     "Name=" +
                     EscapeValue(Name) +
                     "\n"
                     "Exec=" +
                     EscapeValue(exec) + "\n";
  if (!TryExec.empty())
    text += "TryExec=" + EscapeValue(TryExec) + "\n";
  if (!Path.empty())
    text += "Path=" + EscapeValue(Path) + "\n";
  if (!Icon.empty())
    text += "Icon=" + EscapeValue(Icon) + "\n";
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
