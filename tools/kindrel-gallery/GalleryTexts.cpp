/*
 * Builds the gallery's texts for one language. "ru" and "de" get their own translations, and any
 * other code, an unknown one included, gets English. Each branch fills the same fields; the names
 * shown in the mod's details are then set once after the branches, so they are the same in every
 * language. The gallery panels read several of these lists by position, so every branch must keep
 * their lengths and order.
 */
#include "GalleryTexts.h"

namespace kindrel::gallery {

GalleryTexts TextsFor(const QString &language) {
  GalleryTexts t;
  // Codes are compared exactly, so RU or ru-RU falls through to English.
  if (language == QStringLiteral("ru")) {
    // Language is the lower-case code that the panels pass to the picker grid; LanguageCode is its
    // upper-case form.
    t.Language = "ru";
    t.LanguageCode = "RU";
    t.ModName = "Banshee GT — уличная версия";
    // Paragraphs are separated by \n inside the one string.
    t.Description = "Полностью новая модель Banshee GT с детальным салоном, рабочими фарами и "
                    "тремя вариантами окраски. Подвеска и управление настроены заново: машина "
                    "уверенно держит дорогу на высокой скорости и не заваливается в поворотах.\n"
                    "Мод заменяет одну модель по вашему выбору и меняет её строки в handling.cfg, "
                    "vehicles.ide и carcols.dat. Всё изменённое возвращается деинсталлятором.\n"
                    "Благодарности: команде тестеров сайта и всем, кто присылал скриншоты.";
    t.AuthorCaption = "Автор:";
    t.WebCaption = "Сайт:";
    t.UploaderCaption = "Загрузил:";
    t.Replaces = "Заменяет:";
    t.Change = "Изменить";
    t.TypeCaption = "Тип установки";
    // Two captions, stepped through by the states panel's typing selector; its tick count is built
    // from the lengths of both.
    t.TypeCaptions = {"автоматическая", "ручная"};
    t.Remember = "Запомнить";
    t.SelectFolder = "Выберите папку с установленной игрой:";
    t.Browse = "обзор";
    t.Install = "установить";
    t.Exit = "Выход";
    t.Attention = "ВНИМАНИЕ!";
    t.Warning = "Данная модификация не проверена модераторами сайта Fennwick. Безопасность "
                "и работоспособность модификации не гарантируется!";
    t.Finish = "завершить";
    // The finish frame drops to a 10 point font for texts over 48 characters; this one has 42, so
    // it keeps 11.
    t.Success = "Установка успешно завершена! Удачной игры!";
    // Three offers, one per check box on the finish frame, read at indexes 0 to 2.
    t.Offers = {"Установить наш тулбар", "Добавить Fennwick  в Избранное",
                "Поместить ярлык Fennwick а рабочий стол"};
    // Five captions, one per picker page kind 1 to 5, each read at index kind - 1.
    t.PageCaptions = {"Все", "Легковые", "Грузовики и минивэны", "Внедорожники", "Другие"};
    t.SectionMain = "Главное окно";
    t.SectionStates = "Состояния элементов";
    t.SectionPicker = "Выбор заменяемой модели";
    t.SectionViewer = "Просмотр скриншотов и выбор языка";
    // The four state names, in the order in which the states panel indexes them: normal, mouse,
    // pressed, disabled.
    t.Normal = "обычная";
    t.Mouse = "под мышью";
    t.Pressed = "нажата";
    t.Disabled = "недоступна";
  } else if (language == QStringLiteral("de")) {
    // The same fields as the Russian branch; umlauts are spelt out in ASCII, e.g. Veraendern.
    t.Language = "de";
    t.LanguageCode = "DE";
    t.ModName = "Banshee GT — Strassenversion";
    t.Description =
        "Ein komplett neues Modell des Banshee GT mit detailliertem Innenraum, "
        "funktionierenden Scheinwerfern und drei Lackierungen. Fahrwerk und Lenkung "
        "wurden neu abgestimmt: Der Wagen liegt auch bei hoher Geschwindigkeit sicher "
        "auf der Strasse.\n"
        "Der Mod ersetzt ein Fahrzeug Ihrer Wahl und aendert dessen Zeilen in "
        "handling.cfg, vehicles.ide und carcols.dat. Der Uninstaller stellt alles wieder her.\n"
        "Dank an die Tester der Website und alle, die Screenshots geschickt haben.";
    t.AuthorCaption = "Autor:";
    t.WebCaption = "Web:";
    t.UploaderCaption = "Hochgeladen:";
    t.Replaces = "Ersetzt:";
    t.Change = "Veraendern";
    t.TypeCaption = "Art der Installation";
    // Two captions, like the Russian pair; the typing selector's tick count depends on their
    // lengths.
    t.TypeCaptions = {"Automatisch", "Manuell"};
    t.Remember = "Merken?";
    t.SelectFolder = "Waehlen Sie den Ordner mit dem installierten Spiel:";
    t.Browse = "browsen";
    t.Install = "Installieren";
    t.Exit = "Exit";
    t.Attention = "HINWEIS!";
    t.Warning = " Diese Modifikation ist nicht von Moderatoren der Website Fennwick "
                "durchgepruft. Sicherheit und Leistungsfahigkeit der Modifikationen kann "
                "nicht garantiert werden!";
    t.Finish = "Beenden";
    // Over 48 characters, so the finish frame shows it at 10 points.
    t.Success = "Installation erfolgreich abgeschlossen! Geniessen Sie das Spiel!";
    t.Offers = {"Unser toolbar installieren", "Fennwick zu Favoriten hinzufuegen",
                "Fennwick Verknuepfung auf dem desktop setzen"};
    // Five page captions in the same order as the other languages.
    t.PageCaptions = {"Alle", "Personenwagen", "Lastwagen und Minivans", "Gelaendewagen", "Andere"};
    t.SectionMain = "Hauptfenster";
    t.SectionStates = "Zustaende der Steuerelemente";
    t.SectionPicker = "Auswahl des Fahrzeugs";
    t.SectionViewer = "Screenshot-Ansicht und Sprachauswahl";
    t.Normal = "normal";
    t.Mouse = "Maus";
    t.Pressed = "gedrueckt";
    t.Disabled = "gesperrt";
  } else {
    // The fallback for every code other than ru and de.
    t.Language = "en";
    t.LanguageCode = "EN";
    t.ModName = "Banshee GT — Street Edition";
    t.Description =
        "A completely new Banshee GT model with a detailed interior, working lights and "
        "three paint jobs. Suspension and steering have been tuned again: the car holds "
        "the road at high speed and stays flat through the corners.\n"
        "The mod replaces one vehicle of your choice and changes its lines in handling.cfg, "
        "vehicles.ide and carcols.dat. The uninstaller puts everything back.\n"
        "Thanks to the site's testers and everyone who sent in screenshots.";
    t.AuthorCaption = "Author:";
    t.WebCaption = "Web:";
    t.UploaderCaption = "Uploaded by:";
    t.Replaces = "Replaces:";
    t.Change = "Change";
    t.TypeCaption = "Type of installation";
    t.TypeCaptions = {"automatic", "manual"};
    t.Remember = "Remember";
    t.SelectFolder = "Select folder with the installed game:";
    t.Browse = "Browse";
    t.Install = "Install";
    t.Exit = "Exit";
    t.Attention = "ATTENTION!";
    t.Warning = "This modification is not checked by Fennwick moderators. Usability and "
                "safety of the modification cannot be guaranteed!";
    t.Finish = "Finish";
    // 52 characters, over 48, so the finish frame uses 10 points.
    t.Success = "Installation successfully completed! Enjoy the game!";
    t.Offers = {"Install our toolbar", "Add Fennwick to Favorites",
                "Place a Fennwick shortcut on the desktop"};
    // The order must match the page kinds 1 to 5 used by the picker.
    t.PageCaptions = {"All", "Passenger cars", "Trucks and minivans", "Off-road", "Other"};
    t.SectionMain = "Main window";
    t.SectionStates = "Control states";
    t.SectionPicker = "Vehicle picker";
    t.SectionViewer = "Screenshot viewer and language picker";
    t.Normal = "normal";
    t.Mouse = "mouse over";
    t.Pressed = "pressed";
    t.Disabled = "disabled";
  }
  // Set after the branches, so every language shows the same author, site and uploader names.
  t.AuthorName = "Nikolai Vostrikov";
  t.WebText = "vostrikov-garage.net";
  t.UploaderName = "sa_collector";
  // The same name as the picker's first vehicle, id 411.
  t.ModelName = "Infernus";
  return t;
}

} // namespace kindrel::gallery
