/*
 * Holds the main window's phrase tables for three languages as "n=text" lines and looks up one
 * phrase by its number. MainWindowPhrases returns a whole table for a language code, or an empty
 * vector for a code it does not know. MainPhraseText builds the "n=" prefix from the MainPhrase
 * value, scans the table for it and falls back to English when the code has no table.
 */
#include "MainWindowPhrases.h"

namespace kindrel {

// Codes are compared exactly, so "en" or "EN " match no table and get an empty vector.
std::vector<std::string> MainWindowPhrases(const std::string &code) {
  // Lookup goes by the number before '=', so each table must use the MainPhrase enum's numbers 1
  // to 29; a number missing from a table makes MainPhraseText return an empty text for that
  // phrase.
  if (code == "EN")
    return {
        "1=Select folder with the installed game:",
        "2=manual",
        "3=automatic",
        "4=Installing, please wait…",
        "5=Finish",
        "6=Install our toolbar",
        "7=(more info)",
        "8=Add Fennwick to Favorites",
        "9=Place a Fennwick shortcut on the desktop",
        "10=Installation successfully completed! Enjoy the game!",
        "11=Installation failed!",
        "12=Install",
        "13=Exit",
        "14=Browse",
        "15=Remember",
        "16=Type of installation",
        "17=This modification is not checked by Fennwick moderators. Usability and safety of the "
        "modification cannot be guaranteed!",
        "18=Click to change the language",
        "19=remove",
        "20=Removal successfully completed! Enjoy the game!",
        "21=Uninstalling failed!",
        "22=The selected folder does not contain GTA San Andreas!",
        "23=Attention! To install the modification You should finish the game!",
        "24=Attention! To delete the modification You should finish the game!",
        "25=The previous actions will be rolled back...",
        "26=Attention!",
        "27=Select a folder for the manual installation",
        "28=To install the toolbar active Internet connection is required...",
        "29=Error!",
    };
  if (code == "RU")
    return {
        "1=Выберите папку с установленной игрой:",
        "2=ручная",
        "3=автоматическая",
        "4=Пожалуйста подождите, идет установка...",
        "5=завершить",
        "6=Установить наш тулбар",
        "7=(подробнее)",
        "8=Добавить Fennwick  в Избранное",
        "9=Поместить ярлык Fennwick а рабочий стол",
        "10=Установка успешно завершена! Удачной игры!",
        "11=Установка не удалась!",
        "12=установить",
        "13=Выход",
        "14=обзор",
        "15=Запомнить",
        "16=Тип установки",
        "17=Данная модификация не проверена модераторами сайта Fennwick. Безопасность и "
        "работоспособность модификации не гарантируется!",
        "18=Нажмите, чтобы сменить язык",
        "19=удалить",
        "20=Удаление успешно завершено! Удачной игры!",
        "21=Удаление не удалось!",
        "22=Выбранная папка не содержит игру GTA San Andreas!",
        "23=Внимание! Для установки модификации необходимо завершить игру!",
        "24=Внимание! Для удаления модификации необходимо завершить игру!",
        "25=Откат предыдущих действий...",
        "26=Внимание!",
        "27=Выберите папку для ручной установки",
        "28=Для установки тулбара необходимо соединение с интернетом...",
        "29=Ошибка!",
    };
  if (code == "DE")
    return {
        "1=Waehlen Sie den Ordner mit dem installierten Spiel:",
        "2=Manuell",
        "3=Automatisch",
        "4=Bitte warten Sie, der\u00a0Mod\u00a0wird installiert…",
        "5=Beenden",
        "6=Unser toolbar installieren",
        "7=(mehr Infos)",
        "8=Fennwick zu Favoriten hinzufuegen",
        "9=Fennwick Verknuepfung auf dem desktop setzen",
        "10=Installation erfolgreich abgeschlossen! Geniessen Sie das Spiel!",
        "11=Die Installation ist fehlgeschlagen!",
        "12=Installieren",
        "13=Exit",
        "14=browsen",
        "15=Merken?",
        "16=Art der Installation",
        "17= Diese Modifikation ist nicht von Moderatoren der Website Fennwick durchgepruft. "
        "Sicherheit und Leistungsfahigkeit der Modifikationen kann nicht garantiert werden!",
        "18=Klicken Sie auf die Sprache zu aendern",
        "19=entfernen",
        "20=Entfernung erfolgreich abgeschlossen! Geniessen Sie das Speil!",
        "21=Entfernen ist fehlgeschlagen!",
        "22=Der ausgewaehlte Ordner enthaelt kein GTA San Andreas!",
        "23=Hinweis: Um die Modifikation zu installieren beenden Sie das Spiel!",
        "24=Hinweis: Um die Modifikation zu loschen beenden Sie das Spiel!",
        "25=Откат предыдущих действий...",
        "26=Hinweis!",
        "27=Waehlen Sie einen Ordner fuer die manuelle Installation",
        "28=Um die Toolbar zu installieren, brauchen Sie eine aktive Internetverbindung",
        "29=Error!",
    };
  // An empty table is what MainPhraseText takes as the sign to switch to English.
  return {};
}

std::string MainPhraseText(const std::string &code, MainPhrase phrase) {
  // The whole table is built anew on each call, so asking for many phrases builds the 29 lines
  // once per phrase.
  std::vector<std::string> lines = MainWindowPhrases(code);
  if (lines.empty())
    lines = MainWindowPhrases("EN");
  // The '=' keeps a one-digit number from matching two-digit lines: for SelectGameFolder the
  // prefix is "1=", which "10=Installation..." does not start with.
  const std::string prefix = std::to_string(int(phrase)) + "=";
  for (const std::string &line : lines)
    if (line.starts_with(prefix))
      return line.substr(prefix.size());
  // Reached only when no line carries the number, and the caller gets an empty text rather than an
  // error.
  return {};
}

} // namespace kindrel
