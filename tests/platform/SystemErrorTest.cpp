/*
 * Checks three platform helpers. Errno values map to fixed numeric codes, and several values
 * without a code of their own share 31. The last error recorded is kept separately for each
 * thread. FoldCase lowers ASCII, Latin-1 and Cyrillic capitals in UTF-8 text and leaves every
 * other byte as it is.
 */
#include "platform/SystemError.h"
#include "platform/posix/FoldCase.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <thread>

namespace kindrel {
namespace {

TEST(SystemErrorTest, ErrnoMapsToTheCodesTheErrorBoxesShow) {
  const struct {
    int err;
    uint32_t code;
  } cases[] = {
      {ENOENT, 2},  {ENOTDIR, 3},  {EACCES, 5},   {EPERM, 5},       {EROFS, 5},
      {EISDIR, 5},  {EBADF, 6},    {EBUSY, 32},   {ETXTBSY, 32},    {EEXIST, 80},
      {EINVAL, 87}, {ENOSPC, 112}, {EDQUOT, 112}, {ENOTEMPTY, 145}, {ENAMETOOLONG, 206},
      {EIO, 31},    {EAGAIN, 31},  {ELOOP, 31},   {0, 0},
  };
  for (const auto &c : cases) {
    // All rows share one assertion, so the streamed errno tells which row failed.
    EXPECT_EQ(SystemErrorFromErrno(c.err), c.code) << "errno " << c.err;
  }
}

TEST(SystemErrorTest, LastErrorBelongsToEachThread) {
  SetLastSystemError(112);
  // This starts at a value other than the expected 0, so the check fails if the thread never
  // assigns it.
  uint32_t seenByOther = 999;
  std::thread other([&] {
    // A fresh thread has no error of its own, so it reads 0 even though the main thread set 112
    // just before.
    seenByOther = LastSystemError();
    SetLastSystemError(32);
  });
  // The join orders the thread's write to seenByOther before the reads below.
  other.join();
  EXPECT_EQ(seenByOther, 0u);
  // The 32 set inside the other thread must not leak back here.
  EXPECT_EQ(LastSystemError(), 112u);
}

// Only letters with a case pair change. The multiplication sign among the Latin-1 capitals, CJK
// text and the bytes of a cut-off UTF-8 sequence all pass through unchanged.
TEST(FoldCaseTest, FoldsAsciiLatin1AndCyrillicLetters) {
  const struct {
    const char *text;
    const char *folded;
  } cases[] = {
      {"GTA_SA.EXE", "gta_sa.exe"},
      {"Models\\Gta3.IMG", "models\\gta3.img"},
      {"ÀÉÎÕÜÞ", "àéîõüþ"},
      {"×", "×"}, // the multiplication sign has no lower case
      {"ПРИВЕТ МИР", "привет мир"},
      {"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ", "абвгдежзийклмнопрстуфхцчшщъыьэюя"},
      {"ЁЂЏ", "ёђџ"},
      {"日本語.TXT", "日本語.txt"},
      {"\xC3", "\xC3"},   // a lead byte at the end is kept
      {"\xC3Z", "\xC3z"}, // so is one without its continuation byte
  };
  for (const auto &c : cases) {
    EXPECT_EQ(FoldCase(c.text), c.folded) << c.text;
  }
}

} // namespace
} // namespace kindrel
