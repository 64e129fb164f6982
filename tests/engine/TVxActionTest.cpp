/*
 * Checks how an action binds to its manager and what the manager then hands to its bound actions.
 * Binding files an action by the first letter of its id, 'V' into InfoActions and 'N' into
 * StepActions, and copies the manager's OnError onto it. Setting the game path or the language
 * afterwards reaches the registered info actions. The remaining tests cover the id split, the
 * default buffer size and the manager's own phrase table for each language.
 */
#include "engine/TVxAction.h"
#include "engine/TVxActionManager.h"

#include "platform/posix/PosixFileSystem.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/SizedInfoAction.h"

#include <gtest/gtest.h>

namespace kindrel {
namespace {

// Sets nothing but the component id, so where binding files the action depends on the id alone.
class NamedAction : public TVxAction {
public:
  explicit NamedAction(std::string id) { SetComponentID(std::move(id)); }
};

// Members are built in declaration order, so files and dialogs exist before the manager that is
// constructed from them.
class ActionBinding : public testing::Test {
protected:
  PosixFileSystem files;
  FakeDialogs dialogs;
  TVxActionManager manager{files, dialogs};
};

TEST_F(ActionBinding, RegistersByTheFirstLetterOfTheId) {
  // Only an upper-case 'V' or 'N' is filed. "X1", the lower-case "v1" and the empty id land in
  // neither list, and an empty id is accepted without error.
  NamedAction info("V3"), step("N6"), other("X1"), lower("v1"), empty("");
  for (TVxAction *action : {&info, &step, &other, &lower, &empty})
    action->ActionManager(&manager);
  EXPECT_EQ(manager.InfoActions, (std::vector<TVxAction *>{&info}));
  EXPECT_EQ(manager.StepActions, (std::vector<TVxAction *>{&step}));
  // The no-argument overload reads back the manager, even for an action filed in no list.
  EXPECT_EQ(other.ActionManager(), &manager) << "bound, though never called";
}

TEST_F(ActionBinding, BindingTwiceRegistersTwice) {
  NamedAction step("N1");
  step.ActionManager(&manager);
  step.ActionManager(&manager);
  // Binding does not look for an existing entry, so the same pointer is listed twice.
  EXPECT_EQ(manager.StepActions.size(), 2u);
}

TEST_F(ActionBinding, CopiesTheManagersErrorHandler) {
  std::vector<TVxLangSource *> senders;
  manager.OnError = [&](TVxLangSource *sender) { senders.push_back(sender); };
  NamedAction step("N2");
  // This handler would fail the test if it were still in place after binding.
  step.OnError = [](TVxLangSource *) { FAIL() << "replaced by binding"; };
  step.ActionManager(&manager);
  // Calling the action's handler runs the manager's lambda, with the action passed as sender.
  step.OnError(&step);
  EXPECT_EQ(senders, (std::vector<TVxLangSource *>{&step}));
}

TEST(TVxAction, SplitsItsIdAndStartsWithAOneMebibyteBuffer) {
  NamedAction action("N12");
  // "N12" splits into the letter 'N' and the number 12.
  EXPECT_EQ(action.IdSimbo(), 'N');
  EXPECT_EQ(action.IdNum(), 12u);
  EXPECT_EQ(action.BufferSize, 0x100000);
  action.BufferSize = 17;
  // The refresh restores 0x100000 whatever the current value is, here 17.
  action.RefreshBufferSize();
  EXPECT_EQ(action.BufferSize, 0x100000);
  EXPECT_EQ(action.GetDataSize(), 0u) << "an empty body leaves it out of the uninstaller";
}

TEST_F(ActionBinding, GamePathGetsATrailingSeparatorAndFiresTheAccountEvent) {
  SizedInfoAction info("V6");
  info.ActionManager(&manager);
  int fired = 0;
  // The handler writes into the two strings it gets by reference, and the info action records that
  // pair, as accounts[0] shows.
  manager.OnSetAccount = [&](TVxLangSource *, std::string &path, std::string &data) {
    ++fired;
    path = "key";
    data = "data";
  };

  // A path without a trailing separator gets a backslash. One that already ends in a slash is kept
  // as it is, yet both fire the event.
  manager.GamePath("C:\\Games\\GTA");
  EXPECT_EQ(manager.GamePath(), "C:\\Games\\GTA\\");
  manager.GamePath("/home/u/game/");
  EXPECT_EQ(manager.GamePath(), "/home/u/game/");
  EXPECT_EQ(fired, 2);
  ASSERT_EQ(info.accounts.size(), 2u);
  EXPECT_EQ(info.accounts[0], (std::pair<std::string, std::string>{"key", "data"}));

  // An empty path is stored empty, with no separator added.
  manager.GamePath("");
  EXPECT_EQ(manager.GamePath(), "");
  EXPECT_EQ(fired, 2) << "an empty folder fires nothing";
}

TEST_F(ActionBinding, OnlyAChangedLanguageReachesTheInfoActions) {
  SizedInfoAction info("V1");
  info.ActionManager(&manager);
  // Changes are compared case sensitively: the second "EN" is no change, while "en" is one, giving
  // 2.
  manager.CurrentLanguage("EN");
  manager.CurrentLanguage("EN");
  manager.CurrentLanguage("en");
  EXPECT_EQ(info.languageChanges, 2);
  EXPECT_EQ(manager.CurrentLanguage(), "en");
}

TEST_F(ActionBinding, ManagerPhrasesFollowTheLanguage) {
  struct Case {
    const char *language;
    int number;
    const char *text;
  };
  const Case cases[] = {
      {"EN", 1, "Installation instructions:"},
      {"EN", 9, "Error code -"},
      {"RU", 2, "Автор: "},
      {"RU", 9, " Код ошибки -"},
      {"FR", 7, ""},
      {"DE", 5, "Diese Modifikation wurde von der Website Fennwick heruntergeladen"},
      {"DE", 8, "Fehler beim Schreiben der Uninstall Datei!"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(manager.rLangPhrase(c.number, c.language), c.text) << c.language << c.number;
}

} // namespace
} // namespace kindrel
