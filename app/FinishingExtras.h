#pragma once

#include "engine/Settings.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kindrel {

class FileSystem;
class Registry;
class RegistryRecords;
class Shell;
class TVxActionManager;

// What the finish screen's three offers and the remember box say.
struct FinishOffers {
  bool Shortcut = false; // chkShorcut
  bool Favorite = false; // chkFavorite
  bool Save = false;     // chkSave
  bool ToolBar = false;  // chkToolBar
};

// The small things the main window does around an install: the Start-menu
// shortcut to the uninstaller and its removal, the finish screen's offers,
// and the site's pages behind the window's links. None of them reports a
// failure: a shortcut that cannot be written or a page that cannot be
// opened is no failure of the install. UI thread only.
class FinishingExtras {
public:
  static constexpr const char *GameName = "GTA San Andreas";
  static constexpr const char *ToolbarKey = "SOFTWARE\\Microsoft\\Internet Explorer\\Toolbar";
  static constexpr int ShowNormal = 1;

  FinishingExtras(Shell &shell, FileSystem &files, Registry &registry, RegistryRecords &records,
                  TVxActionManager &manager, Settings settings);

  // Shows the toolbar's progress window modally; it ends the program.
  std::function<void()> ShowToolbarProgress;

  // The finish screen's actions. path is the path edit's text.
  void Finished(const FinishOffers &offers, const std::string &path);
  // After a successful automatic install; an existing shortcut is kept.
  void CreateShorcutToProgramms();
  // After a successful automatic uninstall: the shortcut of the running
  // uninstaller goes.
  void DeleteProgramsShortcut();
  // The Start-menu folder of the records' AccountNumber goes, with all in it.
  void DeleteProgramsFolder();
  // Whether the site's toolbar is registered with the browser.
  bool IsToolbarInstalled();

  // The window's links, in the manager's current language.
  void Label1Click();
  void lblToolBarAboutClick();
  void lblUploaderTextClick();
  void lblAutorNameClick();
  // Opens the author's own web site, when the package names one.
  void lblAutorWebClick();

  // Addresses --------------------------------------------------------
  std::string SiteAddress() const { return settings_.SiteUrl; }
  std::string ToolBarAboutAddress() const;
  // The uploader's and the author's pages, from the names as the package
  // gives them: a label shortened to fit would name nobody.
  std::string UploaderAddress() const;
  std::string AuthorAddress() const;
  // The author's site as a web address: "www.x" and "x.org/y" gain https://;
  // anything but a web address (another scheme, blanks) gives "": the text
  // comes from the package and is never opened as something else.
  static std::string WebAddress(const std::string &site);
  // Where the toolbar's installer is downloaded from for a language code.
  static std::string ToolbarDownloadAddress(const std::string &site, const std::string &language);

  // Helpers ----------------------------------------------------------
  // The account's folder in the Start menu, with a trailing separator.
  std::string StartMenuFolder(int account);
  bool WriteDesktopUrl(const std::string &url, const std::string &name);
  bool WriteFavoriteUrl(const std::string &url, const std::string &name);
  bool CreateShellLink(const std::string &link, const std::string &target,
                       const std::string &workingFolder, const std::vector<std::string> &arguments,
                       const std::string &iconPath, int iconIndex, uint16_t hotKey, int showState);
  bool IsToolbarInstalled(const std::string &identifier);
  // UTF-8 bytes outside A-Z a-z 0-9 ~ . _ - ( ) become %XX.
  static std::string UrlEncode(const std::string &text);
  // The file name with the first occurrence of its extension taken out.
  static std::string ShortcutName(const std::string &path);

private:
  // "ru", "en" or "de".
  std::string Language() const;
  std::string Config(const char *section, const char *name) const;

  Shell &shell_;
  FileSystem &files_;
  Registry &registry_;
  RegistryRecords &records_;
  TVxActionManager &manager_;
  Settings settings_;
};

} // namespace kindrel
