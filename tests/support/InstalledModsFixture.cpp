/*
 * Builds the three-mod game folder. SetUp writes the base game; ModOf turns each mod letter into a
 * package, Installer writes it beside the game folder, and Run executes it unattended against that
 * folder. Every archive entry targets models\gta3.img and every retune targets data\handling.cfg,
 * so the mods overlap on the same files, entries and keys.
 */
#include "InstalledModsFixture.h"

#include "ImgBuilder.h"
#include "ImgTestBodies.h"
#include "TestBodies.h"

#include "platform/posix/PosixProcesses.h"
#include "run/UnattendedRun.h"

namespace kindrel {

namespace {

// N6: per record the file, the model link, the key and the new value.
PackageBody Retune(const std::vector<std::pair<std::string, std::string>> &lines) {
  PackageBody body;
  body.U32(uint32_t(lines.size()));
  for (const auto &[key, value] : lines)
    body.Text("data\\handling.cfg", 1024).U8(0).Text(key, 1024).Text(value, 1024);
  return body;
}

PackageBody Entries(const std::vector<std::pair<std::string, std::string>> &entries) {
  std::vector<ImgTestBodies::Item> items;
  for (const auto &[name, data] : entries)
    items.push_back({"models\\gta3.img", name, data});
  return ImgTestBodies::Install(items);
}

PackageWriter ModOf(const std::string &mod) {
  PackageWriter writer;
  // The title takes the first letter upper-cased, so "a" gives "Mod A". Any name other than a, b
  // or c gets mod D's steps.
  const std::string title = "Mod " + std::string(1, char(std::toupper(mod[0])));
  writer.AddInfoRecord(1, TestBodies::ModDescription(1, title));
  if (mod == "a") {
    writer.AddStepRecord(1,
                         TestBodies::Copy({{"data\\a.dat", "a of A"}, {"data\\only-a.txt", "A"}}));
    // 3000 bytes take two sectors, where the game's 2000-byte oceanic.dff has one.
    writer.AddStepRecord(3, Entries({{"oceanic.dff", std::string(3000, 'A')}}));
    writer.AddStepRecord(6, Retune({{"OCEANIC", "1100 A"}, {"LANDSTAL", "2100 A"}}));
  } else if (mod == "b") {
    writer.AddStepRecord(1, TestBodies::Copy({{"data\\a.dat", "a of B"}, {"data\\b.dat", "B"}}));
    writer.AddStepRecord(6, Retune({{"OCEANIC", "1200 B"}}));
  } else if (mod == "c") {
    writer.AddStepRecord(3, Entries({{"oceanic.dff", std::string(2500, 'C')},
                                     {"stretch2.dff", std::string(100, 'C')}}));
    writer.AddStepRecord(1, TestBodies::Copy({{"data\\b.dat", "b of C"}}));
    writer.AddStepRecord(6, Retune({{"LANDSTAL", "2300 C"}}));
  } else {
    writer.AddStepRecord(1, TestBodies::Copy({{"data\\a.dat", "a of D"}, {"data\\d.txt", "D"}}));
    writer.AddStepRecord(3, Entries({{"oceanic.dff", std::string(1000, 'D')}}));
    writer.AddStepRecord(6, Retune({{"OCEANIC", "1400 D"}}));
  }
  return writer;
}

} // namespace

void InstalledModsFixture::SetUp() {
  // The output of the runs is discarded; TearDown closes the stream.
  log = std::fopen("/dev/null", "w");
  // OCEANIC and LANDSTAL stand a line apart: edits of neighbouring lines
  // would make one hunk, which no single later edit matches.
  WriteGame({{"gta_sa.exe", "exe"},
             {"data\\a.dat", "a of the game"},
             {"data\\handling.cfg",
              "; handling\r\nOCEANIC 1000 0\r\nSTRETCH 3000 0\r\nLANDSTAL 2000 0\r\n"},
             {"models\\gta3.img", ImgBuilder::SA({{"oceanic.dff", std::string(2000, 'g')},
                                                  {"oceanic.txd", std::string(500, 'g')}})}});
  // The game archive has a 72-byte directory, so oceanic.dff sits at sector 1 and oceanic.txd at
  // sector 2. Mods go in as a, b, c; a failed ASSERT returns from SetUp, leaving the later mods
  // uninstalled.
  for (const std::string mod : {"a", "b", "c"})
    ASSERT_EQ(Run(Installer(mod)), 0) << "mod " << mod;
}

void InstalledModsFixture::TearDown() {
  std::fclose(log);
}

std::string InstalledModsFixture::Installer(const std::string &mod) {
  PackageBody image;
  image.Bytes("#!/bin/false\nprogram image stand-in\n");
  const std::string path = dir.PathOf("mod-" + mod + ".run");
  // EXPECT_EQ marks the test failed on a non-empty result, but the path is still returned.
  EXPECT_EQ(ModOf(mod).Write(path, image), "");
  return path;
}

int InstalledModsFixture::Run(const std::string &program) {
  PosixProcesses processes;
  UnattendedRun::Options options;
  // No trailing '/', unlike GamePath.
  options.gameDir = dir.PathOf("game");
  return UnattendedRun(files, dialogs, processes, Settings{}, log).Execute(program, options);
}

} // namespace kindrel
