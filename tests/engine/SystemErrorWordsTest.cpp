/*
 * SystemErrorWords turns a system error code into words in the player's language. The language
 * code is matched in any letter case, and English is used where a table has no words of its own.
 * Reason gives the bare words, or an empty string for a code it does not know. Cause joins the
 * words, the file and the table's code phrase into one message. WithFile adds a file to a table's
 * own phrase.
 */
#include "engine/SystemErrorWords.h"

#include "platform/SystemError.h"

#include <gtest/gtest.h>

namespace kindrel {
namespace {

TEST(SystemErrorWords, EachCodeTheBoxesMeetHasWordsInEachLanguage) {
  struct Case {
    uint32_t code;
    const char *en;
    const char *ru;
    const char *de;
  };
  const Case cases[] = {
      {SystemError::FileNotFound, "The file was not found", "Файл не найден",
       "Die Datei wurde nicht gefunden"},
      {SystemError::PathNotFound, "The folder was not found", "Папка не найдена",
       "Der Ordner wurde nicht gefunden"},
      {SystemError::AccessDenied, "Access is denied", "Отказано в доступе", "Zugriff verweigert"},
      {SystemError::HandleEof, "The file ends too early", "Файл обрывается раньше времени",
       "Die Datei endet zu früh"},
      {SystemError::DiskFull, "There is not enough space on the disk",
       "Недостаточно места на диске", "Nicht genügend Speicherplatz auf dem Datenträger"},
      {SystemError::InvalidName, "The file name is not valid", "Недопустимое имя файла",
       "Der Dateiname ist ungültig"},
      {SystemError::AlreadyExists, "A file or folder of this name already exists",
       "Файл или папка с таким именем уже существует",
       "Eine Datei oder ein Ordner dieses Namens existiert bereits"},
      {SystemError::FilenameTooLong, "The file name is too long", "Слишком длинное имя файла",
       "Der Dateiname ist zu lang"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(SystemErrorWords::Reason(c.code, "EN"), c.en) << c.code;
    EXPECT_EQ(SystemErrorWords::Reason(c.code, "ru"), c.ru) << c.code;
    // Language codes match in any letter case: EN, ru and De each find their table.
    EXPECT_EQ(SystemErrorWords::Reason(c.code, "De"), c.de) << c.code;
    // A table without its own words (French) reads English.
    EXPECT_EQ(SystemErrorWords::Reason(c.code, "FR"), c.en) << c.code;
  }
  // Every code the platform adapters report has words.
  for (const uint32_t code :
       {SystemError::InvalidHandle, SystemError::GeneralFailure, SystemError::SharingViolation,
        SystemError::LockViolation, SystemError::NotSupported, SystemError::FileExists,
        SystemError::InvalidParameter, SystemError::DirNotEmpty})
    for (const char *language : {"EN", "RU", "DE"})
      EXPECT_FALSE(SystemErrorWords::Reason(code, language).empty()) << code << language;
  // A code without words gives an empty string, which Cause then leaves out.
  EXPECT_EQ(SystemErrorWords::Reason(1392, "EN"), "") << "a code without words";
}

TEST(SystemErrorWords, TheCauseNamesReasonFileAndCode) {
  struct Case {
    uint32_t code;
    const char *file;
    const char *codePhrase;
    const char *language;
    const char *cause;
  };
  // A single space follows the period whether or not the phrase begins with one, and the code
  // follows the phrase after a space. Without a file, the words end with the period. Without
  // words, the file or the phrase comes first. An empty phrase puts the code in parentheses.
  const Case cases[] = {
      {5, "/game/data", "Error code -", "EN", "Access is denied: /game/data. Error code - 5"},
      // Shown with the separators of the system it runs on.
      {2, "/game/models\\gta3.img", "Error code -", "EN",
       "The file was not found: /game/models/gta3.img. Error code - 2"},
      {123, "..\\x.dff", " Код ошибки -", "RU",
       "Недопустимое имя файла: ../x.dff. Код ошибки - 123"},
      {206, "/game/a", "Fehlercode-", "DE", "Der Dateiname ist zu lang: /game/a. Fehlercode- 206"},
      {5, "", "Error code -", "EN", "Access is denied. Error code - 5"},
      {1392, "/game/x.img", "Error code -", "EN", "/game/x.img. Error code - 1392"},
      {1392, "", "Error code -", "EN", "Error code - 1392"},
      // A table with an empty code phrase still gives the code.
      {5, "/game/data", "", "FR", "Access is denied: /game/data. (5)"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(SystemErrorWords::Cause(c.code, c.file, c.codePhrase, c.language), c.cause)
        << c.code << " " << c.file;
}

TEST(SystemErrorWords, ATablesOwnPhraseGetsTheFile) {
  // The file goes in parentheses after the phrase, with its backslashes shown as slashes; an empty
  // file adds nothing.
  EXPECT_EQ(SystemErrorWords::WithFile("Out of disk space!", "/game/data\\a.dff"),
            "Out of disk space! (/game/data/a.dff)");
  EXPECT_EQ(SystemErrorWords::WithFile("Out of disk space!", ""), "Out of disk space!");
}

} // namespace
} // namespace kindrel
