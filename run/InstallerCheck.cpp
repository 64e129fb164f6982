/*
 * Checks an installer file against the digest it carries and builds the messages shown when an
 * installer or uninstaller is damaged, in Russian, German or, for any other code, English. Run
 * returns Missing before reading anything when no digest was found, and treats an unreadable file
 * the same as a changed one.
 */
#include "InstallerCheck.h"

namespace kindrel {

InstallerCheck::Result InstallerCheck::Run(FileSystem &files, const TVxInstallerDigest &digest,
                                           const std::string &path) {
  if (!digest.Found())
    return Result::Missing;
  InstallerDigest::Value value;
  // A read that fails counts as Differs, not Missing, so a file that cannot be read to its end
  // never passes as unchanged.
  if (!InstallerDigest::OfFile(files, path, digest.ValueAt(), value))
    return Result::Differs;
  return value == digest.Value() ? Result::Holds : Result::Differs;
}

std::string InstallerCheck::DamagedText(const std::string &language, const std::string &path) {
  // English is set first, so any code other than "RU" or "DE", an empty one included, keeps it.
  std::string text = "The installer is damaged. Download it again.";
  if (language == "RU")
    text = "Установщик повреждён. Скачайте его заново.";
  else if (language == "DE")
    text = "Das Installationsprogramm ist beschädigt. Laden Sie es erneut herunter.";
  // The path leads, e.g. "C:\setup.exe: The installer is damaged. Download it again."
  return path + ": " + text;
}

std::string InstallerCheck::DamagedUninstallerText(const std::string &language,
                                                   const std::string &path) {
  std::string text = "The uninstaller is damaged; nothing was removed.";
  if (language == "RU")
    text = "Деинсталлятор повреждён; ничего не удалено.";
  else if (language == "DE")
    text = "Das Deinstallationsprogramm ist beschädigt; es wurde nichts entfernt.";
  return path + ": " + text;
}

} // namespace kindrel
