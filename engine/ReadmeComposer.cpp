/*
 * Appends the readme's lines to the manager's ReadmeLines in three calls (Prepare, AddSteps, then
 * Finalize) and writes them to disk in Finalize. AddText splits multi-line texts into separate
 * lines. Phrase looks up text in the manager's current language.
 */
#include "ReadmeComposer.h"

#include "TNbIniFile.h"
#include "TVxAction.h"
#include "TVxActionManager.h"

namespace kindrel {

std::string ReadmeComposer::Phrase(ManagerPhrase number) const {
  return manager_.rLangPhrase(number, manager_.CurrentLanguage());
}

void ReadmeComposer::AddText(const std::string &text) {
  // A text's own line breaks start new lines, as in a list's text.
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    manager_.ReadmeLines.push_back(text.substr(start, end - start));
    if (end == std::string::npos)
      break;
    // A CR LF pair counts as one break: "a\r\nb" gives "a" and "b", while "a\n\nb" keeps an empty
    // line between them. A break at the very end adds no empty line.
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
}

void ReadmeComposer::Prepare() {
  std::vector<std::string> &lines = manager_.ReadmeLines;
  TNbMemIniFile &config = manager_.DataConfig;
  lines.push_back(config.ReadString("MOD_DESCRIPTION", "MOD_NAME", ""));
  lines.push_back(manager_.Separator);
  TMemoryStream description;
  // The description is used only when the stream reads more than zero bytes and the text is not
  // empty; otherwise no description and no extra separator appear.
  if (config.ReadBinaryStream("MOD_DESCRIPTION", "DESCRIPTION", description) > 0) {
    const std::string text(description.Bytes().begin(), description.Bytes().end());
    if (!text.empty()) {
      AddText(text);
      lines.push_back(manager_.Separator);
    }
  }
  lines.push_back(Phrase(ManagerPhrase::Instructions));
  lines.push_back(manager_.Separator);
}

void ReadmeComposer::AddSteps() {
  std::vector<std::string> ids;
  manager_.ManualSteps.ReadSection("ALL", ids);
  // Every action whose ComponentID matches the k-th ID gets the number k + 1, so two such actions
  // share one number. IDs that no action matches keep their number slot but add no lines.
  for (size_t k = 0; k < ids.size(); ++k) {
    for (TVxAction *action : manager_.StepActions) {
      if (action->ComponentID() != ids[k])
        continue;
      AddText(std::to_string(k + 1) + ") " + action->GetDiscriptionAction());
      action->WriteToReadme();
      manager_.ReadmeLines.push_back(manager_.Separator);
    }
  }
}

void ReadmeComposer::Finalize() {
  std::vector<std::string> &lines = manager_.ReadmeLines;
  TNbMemIniFile &config = manager_.DataConfig;
  lines.push_back(manager_.Separator);
  const std::string author = config.ReadString("AUTOR_DESCRIPTION", "AUTOR_NAME", "");
  if (!author.empty())
    lines.push_back(Phrase(ManagerPhrase::Author) + author);
  const std::string web = config.ReadString("AUTOR_DESCRIPTION", "AUTOR_WEB", "");
  if (!web.empty())
    lines.push_back(Phrase(ManagerPhrase::AuthorSite) + web);
  const std::string uploader = config.ReadString("UPLOADER_DESCRIPTION", "UPLOADER_NAME", "");
  if (!uploader.empty())
    lines.push_back(Phrase(ManagerPhrase::AddedByUser) + uploader);
  lines.push_back(manager_.Separator);
  lines.push_back(Phrase(ManagerPhrase::DownloadedFrom));
  // Save's result is not used, so the shortcut is written even when the readme was not.
  Save();
  TNbIniFile shortcut(manager_.GamePath() + "Fennwick.url", manager_.Files());
  shortcut.WriteString("InternetShortcut", "URL", manager_.SiteUrl);
}

bool ReadmeComposer::Save() {
  std::string text = "\xEF\xBB\xBF";
  for (const std::string &line : manager_.ReadmeLines)
    text += line + "\r\n";
  auto file = manager_.Files().Create(manager_.GamePath() + "readme.txt", ShareMode::None);
  // True only when the whole text, byte-order mark included, was written.
  return file && file->Write(text.data(), text.size()) == text.size();
}

} // namespace kindrel
