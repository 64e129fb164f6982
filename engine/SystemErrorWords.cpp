/*
 * Turns system error codes into text for the player. Reason looks a code up in a fixed table of
 * sixteen codes and picks the Russian, German or English wording by the language tag. Cause builds
 * a full line from that reason, the file shown with forward slashes, and a code phrase the caller
 * passes in. WithFile adds only the file, in brackets. The table and Shown are private to this
 * file and hold no state.
 */
#include "SystemErrorWords.h"

#include "PhraseText.h"

#include "platform/SystemError.h"

#include <algorithm>
#include <array>

namespace kindrel {

namespace {

// One table row: a system code and its wording in each carried language, as string literals turned
// into std::string on return.
struct Words {
  uint32_t code;
  const char *en;
  const char *ru;
  const char *de;
};

constexpr std::array<Words, 16> Table = {{
    {SystemError::FileNotFound, "The file was not found", "Файл не найден",
     "Die Datei wurde nicht gefunden"},
    {SystemError::PathNotFound, "The folder was not found", "Папка не найдена",
     "Der Ordner wurde nicht gefunden"},
    {SystemError::AccessDenied, "Access is denied", "Отказано в доступе", "Zugriff verweigert"},
    {SystemError::InvalidHandle, "The file is not open", "Файл не открыт",
     "Die Datei ist nicht geöffnet"},
    {SystemError::GeneralFailure, "The system reported a failure", "Системный сбой",
     "Das System meldet einen Fehler"},
    {SystemError::SharingViolation, "The file is used by another process",
     "Файл используется другим процессом", "Die Datei wird von einem anderen Prozess verwendet"},
    {SystemError::LockViolation, "Part of the file is locked by another process",
     "Часть файла заблокирована другим процессом",
     "Ein Teil der Datei ist von einem anderen Prozess gesperrt"},
    {SystemError::HandleEof, "The file ends too early", "Файл обрывается раньше времени",
     "Die Datei endet zu früh"},
    {SystemError::NotSupported, "The operation is not supported", "Операция не поддерживается",
     "Der Vorgang wird nicht unterstützt"},
    {SystemError::FileExists, "The file already exists", "Файл уже существует",
     "Die Datei existiert bereits"},
    {SystemError::InvalidParameter, "A value is wrong", "Неверный параметр", "Ein Wert ist falsch"},
    {SystemError::DiskFull, "There is not enough space on the disk", "Недостаточно места на диске",
     "Nicht genügend Speicherplatz auf dem Datenträger"},
    {SystemError::InvalidName, "The file name is not valid", "Недопустимое имя файла",
     "Der Dateiname ist ungültig"},
    {SystemError::DirNotEmpty, "The folder is not empty", "Папка не пуста",
     "Der Ordner ist nicht leer"},
    {SystemError::AlreadyExists, "A file or folder of this name already exists",
     "Файл или папка с таким именем уже существует",
     "Eine Datei oder ein Ordner dieses Namens existiert bereits"},
    {SystemError::FilenameTooLong, "The file name is too long", "Слишком длинное имя файла",
     "Der Dateiname ist zu lang"},
}};

// Takes its argument by value, so the replacement works on a copy: "C:\game\x" is shown as
// "C:/game/x".
std::string Shown(std::string file) {
  std::replace(file.begin(), file.end(), '\\', '/');
  return file;
}

} // namespace

std::string SystemErrorWords::Reason(uint32_t code, const std::string &language) {
  for (const Words &words : Table) {
    if (words.code != code)
      continue;
    // Any tag other than RU or DE, including an empty one, falls through to English.
    if (SameAsciiLetters(language, "RU"))
      return words.ru;
    if (SameAsciiLetters(language, "DE"))
      return words.de;
    return words.en;
  }
  // A code not in the table gives an empty string, which Cause treats as having no reason.
  return {};
}

std::string SystemErrorWords::Cause(uint32_t code, const std::string &file,
                                    const std::string &codePhrase, const std::string &language) {
  std::string text = Reason(code, language);
  // The ": " separator appears only when a reason comes before the file, so an unknown code with a
  // file gives just "C:/x".
  if (!file.empty())
    text += (text.empty() ? "" : ": ") + Shown(file);
  // The ". " follows the reason and file only when there is one; with neither, the result starts
  // straight with the phrase or the bracketed code.
  if (!text.empty())
    text += ". ";
  // Some tables pad their code phrase with spaces.
  std::string phrase = codePhrase;
  while (!phrase.empty() && phrase.back() == ' ')
    phrase.pop_back();
  // An all-space phrase becomes empty: find_first_not_of gives npos, so the whole size is erased.
  phrase.erase(0, phrase.find_first_not_of(' ') == std::string::npos
                      ? phrase.size()
                      : phrase.find_first_not_of(' '));
  // Example: code 5, file "C:\game\data" and phrase " Error code - " give "Access is denied:
  // C:/game/data. Error code - 5"; with an empty phrase the result ends "C:/game/data. (5)".
  if (phrase.empty())
    return text + "(" + std::to_string(code) + ")";
  return text + phrase + " " + std::to_string(code);
}

std::string SystemErrorWords::WithFile(const std::string &phrase, const std::string &file) {
  return file.empty() ? phrase : phrase + " (" + Shown(file) + ")";
}

} // namespace kindrel
