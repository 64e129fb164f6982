/*
 * Holds the manager's phrase table as plain lines. A "[XX]" line opens each language section, and
 * each line after it reads "n=text", where n matches the ManagerPhrase numbers. The table is built
 * once, on the first call, and then returned by reference.
 */
#include "ManagerPhrases.h"

namespace kindrel {

const std::vector<std::string> &ManagerPhrases::Lines() {
  // Some texts keep a leading or trailing space (RU 2, 3, 4 and 9), and the FR section leaves 7 to
  // 9 empty.
  static const std::vector<std::string> lines = {
      "[EN]",
      "1=Installation instructions:",
      "2=Author:",
      "3=author`s site:",
      "4=Was added to the site by user:",
      "5=This modification was downloaded from Fennwick website",
      "6=Installation error!",
      "7=Installation cannot be continued.",
      "8=Error creating uninstalling file!",
      "9=Error code -",
      "[RU]",
      "1=Инструкция по установке:",
      "2=Автор: ",
      "3=Сайт автора: ",
      "4=На сайт добавил пользователь: ",
      "5=Эта модификация была скачена с сайта Fennwick",
      "6=Ошибка установки!",
      "7=Невозможно продолжить установку.",
      "8=Ошибка создания файла деинсталляции!",
      "9= Код ошибки -",
      "[FR]",
      "1=Guide d’installation:",
      "2=Auteur:",
      "3=Site de l’auteur:",
      "4=Ajoute sur le site par l’utilisateur:",
      "5=Cette modification a ete telewchar_tge depuis le site Fennwick",
      "6=Installation Error!",
      "7=",
      "8=",
      "9=",
      "[DE]",
      "1=Installation Anleitung:",
      "2=Der Autor:",
      "3=Seite des Autors:",
      "4=Auf der Site vom Benutzer hinzugefuegt wurde:",
      "5=Diese Modifikation wurde von der Website Fennwick heruntergeladen",
      "6=Installation Error!",
      "7=Setup kann nicht fortgesetzt werden.",
      "8=Fehler beim Schreiben der Uninstall Datei!",
      "9=Fehlercode-",
  };
  return lines;
}

} // namespace kindrel
