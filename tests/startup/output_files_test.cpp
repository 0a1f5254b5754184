// Deletion of old outputs and the maintenance option texts.
#include "startup/output_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_binary.h"

namespace kovran {
namespace {

namespace fs = std::filesystem;

TEST(OldOutputs, DeletionModes) {
  struct Case {
    int32_t mode, modeAfter, count;
    bool proLeft, outLeft, t23Left;
  };
  const Case cases[] = {
      {0, 0, 7, false, false, false},  // all 38 extensions
      {1, 1, 6, true, false, false},   // all but .pro
      {2, 28, 2, true, true, false},   // the ten work files only
      {5, 28, 2, true, true, false},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    for (const char* f : {"t.out", "t.pro", "t.t23", "t.t63.Z", "t.inf.gz", "t.t30", "t.tim", "t.dat"})
      dir.write(f, "x");
    int32_t count = -1, mode = c.mode;
    ALTDEL((dir.path() / "t").string(), count, mode);
    EXPECT_EQ(mode, c.modeAfter);
    EXPECT_EQ(count, c.count) << c.mode;
    EXPECT_EQ(dir.has("t.pro"), c.proLeft);
    EXPECT_EQ(dir.has("t.out"), c.outLeft);
    EXPECT_EQ(dir.has("t.t23"), c.t23Left);
    EXPECT_FALSE(dir.has("t.t63.Z"));
    EXPECT_TRUE(dir.has("t.dat"));  // never an output
  }
}

TEST(OldOutputs, RestartFilesKeptWhenAsked) {
  test::TempDir dir;
  for (const char* f : {"t.t30", "t.t39", "t.t71", "t.t72.gz", "t.t73", "t.out"}) dir.write(f, "x");
  int32_t count = 0, mode = 1;
  ALTDEL((dir.path() / "t").string(), count, mode, true);
  EXPECT_EQ(count, 1);
  for (const char* f : {"t.t30", "t.t39", "t.t71", "t.t72.gz", "t.t73"}) EXPECT_TRUE(dir.has(f)) << f;
}

TEST(Maintenance, DeleteAllTexts) {
  test::TempDir dir;
  std::string out = (dir.path() / "t").string();
  dir.write("t.out", "x");
  dir.write("t.pro", "x");
  dir.write("t.erg/a.bin", "x");
  testing::internal::CaptureStdout();
  LOESCH(out, "ALL");
  std::string text = testing::internal::GetCapturedStdout();
  EXPECT_EQ(text, " DIE ALTEN AUSGABE-DATEIEN \"" + out + ".*\" WURDEN GELOESCHT !\n" +
                      " DIE ALTEN POST-DATEIEN IN \"" + out + ".erg\" WURDEN GELOESCHT !\n");
  EXPECT_TRUE(dir.files().empty());

  // An empty result directory: its own note, and it is removed.
  fs::create_directory(dir / "t.erg");
  testing::internal::CaptureStdout();
  LOESCH(out, "ALL");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " KEINE POST-DATEIEN IM VERZEICHNIS \"" + out + ".erg\" GEFUNDEN !\n");
  EXPECT_FALSE(dir.has("t.erg"));

  // No result directory: no directory note at all.
  testing::internal::CaptureStdout();
  LOESCH(out, "ALL");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(Maintenance, RemoveOnlyTheWorkFiles) {
  test::TempDir dir;
  std::string out = (dir.path() / "t").string();
  for (const char* f : {"t.t23", "t.t29.gz", "t.out", "t.erg/a.bin"}) dir.write(f, "x");
  testing::internal::CaptureStdout();
  LOESCH(out, "TMP");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " DIE TEMP. AUSGABE-DATEIEN \"" + out + ".*\" WURDEN GELOESCHT !\n");
  EXPECT_FALSE(dir.has("t.t23"));
  EXPECT_FALSE(dir.has("t.t29.gz"));
  EXPECT_TRUE(dir.has("t.out"));
  EXPECT_TRUE(dir.has("t.erg/a.bin"));
}

}  // namespace
}  // namespace kovran
