#pragma once

#include "engine/PackageWriter.h"
#include "engine/TVxActionManager.h"

#include "platform/posix/PosixFileSystem.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/TempDir.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <string>

namespace kindrel {

// A manager that loads installers written by the tests; the info actions
// under test are bound to it by each test.
class InfoFixture : public testing::Test {
protected:
  // Writes an installer holding the writer's records and loads it.
  bool Load(const PackageWriter &writer);
  // Loads raw package bytes as they are (for damaged records).
  bool LoadPackage(const std::string &package);

  // A picture file of one colour in the given Qt format ("PNG", "JPEG", ...).
  static std::string Picture(const char *format, const QColor &colour = Qt::red,
                             QSize size = QSize(190, 120));

  TempDir dir;
  PosixFileSystem files;
  FakeDialogs dialogs;
  TVxActionManager manager{files, dialogs};
};

} // namespace kindrel
