/*
 * Holds the archive actions' phrase table as INI-style lines: a [language] header, then
 * number=text lines. It also builds the tool download paths that end two of the phrases.
 */
#include "ImgPhrases.h"

namespace kindrel {

// Built on the first call and shared by every later call.
const std::vector<std::string> &ImgPhrases::Lines() {
  // Phrases 4 and 5 end in a tool's address, which is added where they are
  // used: the site's address is a setting.
  static const std::vector<std::string> lines = {
      "[en]",
      "1=Import files from the folder  \"Import into IMG\" with the program IMGTool 2.0 or Crazy "
      "IMG Editor",
      "2=file(s)",
      "3=into the archive",
      "4=You can download IMGTool 2.0 here: ",
      "5=Crazy IMG Editor here:  ",
      "6=Import into IMG",
      "7=Importing files into the game archive:",
      "8=Error!",
      "9=One of the files is locked by another process!",
      "10=Error code -",
      "11=Unable to save the original of the replaceable file into the IMG archive!",
      "12=Unable to complete import in IMG archive!",
      "13=The previous actions will be rolled back",
      "14=[Game folder]",
      "15=Unable to decrypt IMG Archive!",
      "[ru]",
      "1=С помощью программы IMGTool 2.0 или Crazy IMG Editor импортируйте файлы из папки "
      "\"Импортировать в IMG\"",
      "2=файл(ы)",
      "3=в архив",
      "4=IMGTool 2.0 Вы можете скачать тут: ",
      "5=Crazy IMG Editor тут: ",
      "6=Импортировать в IMG",
      "7=Импорт файлов в игровой архив: ",
      "8=Ошибка!",
      "9=Один из файлов заблокирован другим процессом!",
      "10=Код ошибки -",
      "11=Не удается сохранить оригинал заменяемого файла в IMG архиве!  ",
      "12=Не удается завершить операцию импорта в IMG архив!",
      "13=Будет произведен откат предыдущих действий.",
      "14=[Папка с игрой]",
      "[de]",
      "1=Mit dem Programm IMGTool 2.0 oder Crazy IMG Editor importieren Sie von Dateien aus einem "
      "Ordner \"Import in IMG\" Datei(en)",
      "2=Datei(en)",
      "3=in das Archiv",
      "4=Die Download-Link fuer IMGTool 2.0 ist hier: ",
      "5=Crazy IMG Editor hier: ",
      "6=Import in IMG",
      "7=Importieren von Dateien in das Spiel-Archiv:",
      "8=Error!",
      "9=Eine\u00A0Datei wird von einem anderen Prozess gesperrt!",
      "10=Fehlercode -",
      "11=Das\u00A0Original\u00A0von der zu ersetzenden Datei Kann nicht in das IMG-Archiv "
      "gespeichert werden!",
      "12=Der Import in das IMG Archiv kann nicht vervollstandigt werden!",
      "13=Die vorangegangen Aktionen werden zuruckgesetzt.",
      "14=Kann IMG Archiv nicht entschlusseln!",
  };
  return lines;
}

// A '/' is added only when the site address is non-empty and lacks one, so "x" becomes "x/" before
// the tool path.
std::string ImgPhrases::ToolAddress(const std::string &siteUrl, Tool tool) {
  std::string address = siteUrl;
  if (!address.empty() && address.back() != '/')
    address += '/';
  // Any Tool other than ImgTool gets the second path.
  return address + (tool == Tool::ImgTool ? "tools/imgtool-2.0/" : "tools/crazy-img-editor/");
}

} // namespace kindrel
