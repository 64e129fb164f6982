/*
 * Checks how TkoLangManager chooses among the TkoLang entries registered with it and hands out
 * their numbered phrases, then spot-checks the phrase tables that MainWindowPhrases supplies. A
 * language registers itself once it is given the manager. ChangeLanguage then picks a language by
 * code in any letter case, and OnLangChange is told the name exactly as it was passed. rLng reads
 * a phrase by zero-based index and returns an empty string for any index out of range or when
 * nothing is selected.
 */
#include "app/TkoLang.h"
#include "app/TkoLangManager.h"
#include "run/MainWindowPhrases.h"

#include <gtest/gtest.h>

namespace kindrel {
namespace {

// The window's three languages, registered in the window's order.
class LangManager : public testing::Test {
protected:
  void SetUp() override {
    // Records each change notification's name, in order, so tests can check both what was fired
    // and how often.
    manager.OnLangChange = [this](const std::string &name) { events.push_back(name); };
    // The order of registration is the order Languages() reports.
    for (TkoLang &language : languages)
      language.LangManager(&manager);
  }

  TkoLangManager manager;
  TkoLang languages[3] = {{"RU", "Русский", MainWindowPhrases("RU")},
                          {"EN", "English", MainWindowPhrases("EN")},
                          {"DE", "Deutsch", MainWindowPhrases("DE")}};
  std::vector<std::string> events;
};

TEST_F(LangManager, NothingIsSelectedUntilTheFirstChange) {
  // Before any change, every index reads as empty.
  EXPECT_EQ(manager.rLng(0), "");
  EXPECT_EQ(manager.rDefaultLanguage(), "");
  EXPECT_TRUE(manager.rLangPicture().isNull());
  ASSERT_EQ(manager.Languages().size(), 3u);
  EXPECT_EQ(manager.Languages()[0].first, "RU");
  EXPECT_EQ(manager.Languages()[2].first, "DE");
}

TEST_F(LangManager, ChangeLanguageSelectsWhateverTheCaseAndTellsTheNameAsPassed) {
  ASSERT_TRUE(manager.ChangeLanguage("en"));
  EXPECT_EQ(manager.rDefaultLanguage(), "EN");
  // Index 28 is the 29th and last line; 29 and -1 fall outside the table and give empty strings.
  EXPECT_EQ(manager.rLng(28), "Error!");
  EXPECT_EQ(manager.rLng(29), "");
  EXPECT_EQ(manager.rLng(-1), "");

  // An unknown code changes nothing and tells nobody.
  EXPECT_FALSE(manager.ChangeLanguage("FR"));
  EXPECT_EQ(manager.rDefaultLanguage(), "EN");
  EXPECT_EQ(manager.rLng(11), "Install");

  // The selected language once more fires again.
  ASSERT_TRUE(manager.ChangeLanguage("EN"));
  EXPECT_EQ(events, (std::vector<std::string>{"en", "EN"}));
}

TEST_F(LangManager, APhraseIsTheTextAfterTheLastEqualsSignWithLineFeeds) {
  // Each source line is split at its last '=', and each backslash-n pair becomes a line feed. So
  // "5=a\\nb", which holds a, two backslashes, n and b, keeps the first backslash and turns the
  // second with the n into a line feed. A line without '=' is kept whole.
  TkoLang odd{"XX", "Odd", {"1=a\\nb", "2=x=y", "no equals", "4=\\", "5=a\\\\nb"}};
  odd.LangManager(&manager);
  ASSERT_TRUE(manager.ChangeLanguage("xx"));
  EXPECT_EQ(manager.rLng(0), "a\nb");
  EXPECT_EQ(manager.rLng(1), "y");
  EXPECT_EQ(manager.rLng(2), "no equals");
  EXPECT_EQ(manager.rLng(3), "\\");
  EXPECT_EQ(manager.rLng(4), "a\\\nb");
}

TEST_F(LangManager, wDefaultLanguageOfAnUnknownCodeEmptiesTheCodeOnly) {
  // A known code is stored in capitals and also selects that language, firing with the name as
  // passed. An unknown code empties only the stored code and fires nothing.
  manager.wDefaultLanguage("de");
  EXPECT_EQ(manager.rDefaultLanguage(), "DE");
  manager.wDefaultLanguage("FR");
  EXPECT_EQ(manager.rDefaultLanguage(), "");
  EXPECT_EQ(manager.rLng(12), "Exit") << "the selection stays";
  EXPECT_EQ(events, (std::vector<std::string>{"de"}));
}

TEST_F(LangManager, TheFlagIsTheSelectedLanguagesPicture) {
  QImage flag(28, 20, QImage::Format_ARGB32);
  flag.fill(Qt::red);
  languages[2].LangImage = flag;
  manager.ChangeLanguage("DE");
  EXPECT_EQ(manager.rLangPicture(), flag);
  manager.ChangeLanguage("RU");
  // The Russian entry was given no picture, so switching to it yields a null image.
  EXPECT_TRUE(manager.rLangPicture().isNull());
}

// Spot checks of the table where a slip is easy to make: no-break spaces,
// doubled or leading blanks, and phrases shared between languages.
TEST(MainWindowPhrasesTable, EveryLanguageHas29NumberedLinesWrittenExactly) {
  for (const char *code : {"RU", "EN", "DE"}) {
    SCOPED_TRACE(code);
    const auto lines = MainWindowPhrases(code);
    ASSERT_EQ(lines.size(), 29u);
    for (size_t i = 0; i < lines.size(); ++i)
      EXPECT_EQ(lines[i].rfind(std::to_string(i + 1) + "=", 0), 0u) << lines[i];
  }
  // An unknown code yields an empty table rather than another language's.
  EXPECT_TRUE(MainWindowPhrases("FR").empty());
  const struct {
    const char *code;
    size_t n;
    std::string text;
  } cases[] = {
      {"EN", 4, "Installing, please wait\u2026"},
      {"DE", 4, "Bitte warten Sie, der\u00a0Mod\u00a0wird installiert\u2026"},
      {"RU", 8, "Добавить Fennwick  в Избранное"},
      {"DE", 17,
       " Diese Modifikation ist nicht von Moderatoren der Website Fennwick durchgepruft. "
       "Sicherheit und Leistungsfahigkeit der Modifikationen kann nicht garantiert werden!"},
      {"DE", 25, "Откат предыдущих действий..."},
      {"DE", 20, "Entfernung erfolgreich abgeschlossen! Geniessen Sie das Speil!"},
      {"RU", 12, "установить"},
      {"EN", 22, "The selected folder does not contain GTA San Andreas!"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.n));
    // c.n is the 1-based line number, so the line sits at index n-1, and its expected text is
    // prefixed with "n=".
    EXPECT_EQ(MainWindowPhrases(c.code)[c.n - 1], std::to_string(c.n) + "=" + c.text);
  }
}

} // namespace
} // namespace kindrel
