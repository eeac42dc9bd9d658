// kova-host change: one gesture on one parameter through the user-changed-
// parameter command, with the effect's dialogs answered from --file, and
// parameters named by their names.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "HostTestSupport.h"
#include "host/Json.h"

namespace kova::host {
namespace {

// Runs kova-host change and parses its one JSON line.
struct Change {
  test::ExeResult run;
  Json doc;
};
Change RunChange(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
  std::vector<std::string> all = {"change"};
  all.insert(all.end(), args.begin(), args.end());
  Change c{test::RunHostExe(all, env), Json()};
  if (!c.run.out.empty()) {  // printed also when the effect reports an error (status 2)
    EXPECT_EQ(std::count(c.run.out.begin(), c.run.out.end(), '\n'), 1) << c.run.out;
    c.doc = Json::Parse(c.run.out);
  }
  return c;
}

std::vector<std::string> Keys(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

std::vector<int> Ints(const Json& array) {
  std::vector<int> out;
  for (size_t i = 0; i < array.size(); ++i) out.push_back(int(array[i].AsInt()));
  return out;
}

constexpr int kRerenderUpdate = 0x400000 | 0x4000000;

TEST(ChangeCommand, ExportLoadIntoAFreshProjectExportAgainGivesTheSameBytes) {
  test::TempDir dir;
  const Change first = RunChange({"--param", "9", "--file", dir.File("look"), "--set", "14=33.25", "--set",
                                  "Mask Type=slot mask", "--project", dir.File("a.kproj")});
  ASSERT_EQ(first.run.status, 0) << first.run.err;
  // The save answer had no extension: the dialog's default one was added.
  const std::string exported = test::ReadFile(dir.File("look.kova"));
  EXPECT_EQ(exported.rfind("KOVA_PRESET_V1\r\nPARAM_COUNT 226\r\nP 14 10 33.25\r\nP 15 7 3\r\n", 0), 0u);
  EXPECT_EQ(first.doc["return_msg"].AsString(), "Exported .kova preset");
  EXPECT_EQ(first.doc["out_flags"].AsInt(), 0);
  EXPECT_EQ(first.doc["changed"].size(), 0u);

  const Change load =
      RunChange({"--param", "Load KOVA", "--file", dir.File("look.kova"), "--project", dir.File("b.kproj")});
  ASSERT_EQ(load.run.status, 0) << load.run.err;
  EXPECT_EQ(load.doc["return_msg"].AsString(), "Loaded .kova preset");
  EXPECT_EQ(load.doc["out_flags"].AsInt(), kRerenderUpdate);
  // Every line of the file (178) and the Preset popup set back to Custom.
  const std::vector<int> changed = Ints(load.doc["changed"]);
  EXPECT_EQ(changed.size(), 179u);
  EXPECT_TRUE(std::binary_search(changed.begin(), changed.end(), 11));
  EXPECT_TRUE(std::binary_search(changed.begin(), changed.end(), 14));

  const Change again = RunChange({"--param", "9", "--file", dir.File("again.kova"), "--project", dir.File("b.kproj")});
  ASSERT_EQ(again.run.status, 0) << again.run.err;
  EXPECT_EQ(test::ReadFile(dir.File("again.kova")), exported);
}

TEST(ChangeCommand, OutputKeysAndTheDialogsAsTheEffectShowsThem) {
  test::TempDir dir;
  const Change save = RunChange({"--param", "9"});  // no --file: the dialog is cancelled
  ASSERT_EQ(save.run.status, 0) << save.run.err;
  EXPECT_EQ(Keys(save.doc),
            (std::vector<std::string>{"param", "result", "out_flags", "return_msg", "changed", "dialog"}));
  EXPECT_EQ(save.doc["param"].AsInt(), 9);
  EXPECT_EQ(save.doc["result"].AsInt(), 0);
  EXPECT_EQ(save.doc["return_msg"].AsString(), "");
  const Json& d = save.doc["dialog"];
  EXPECT_EQ(Keys(d), (std::vector<std::string>{"kind", "flags", "default_extension", "filters"}));
  EXPECT_EQ(d["kind"].AsString(), "save");
  EXPECT_EQ(d["flags"].AsInt(), 0x80A);
  EXPECT_EQ(d["default_extension"].AsString(), "kova");
  ASSERT_EQ(d["filters"].size(), 2u);
  EXPECT_EQ(d["filters"][0][0].AsString(), "KOVA Preset (*.kova)");
  EXPECT_EQ(d["filters"][0][1].AsString(), "*.kova");
  EXPECT_EQ(d["filters"][1][0].AsString(), "All Files (*.*)");
  EXPECT_EQ(d["filters"][1][1].AsString(), "*.*");

  // A file that does not load: the effect's error message, status 2, the JSON line still printed.
  const Change open = RunChange({"--param", "10", "--file", dir.File("missing.kova")});
  ASSERT_EQ(open.run.status, 2) << open.run.err;
  EXPECT_NE(open.run.err.find("the effect reports: Failed to load .kova preset"), std::string::npos) << open.run.err;
  EXPECT_EQ(open.doc["dialog"]["kind"].AsString(), "open");
  EXPECT_EQ(open.doc["dialog"]["flags"].AsInt(), 0x1808);
  EXPECT_TRUE(open.doc["dialog"]["default_extension"].is_null());
  EXPECT_EQ(open.doc["return_msg"].AsString(), "Failed to load .kova preset");
  EXPECT_EQ(open.doc["out_flags"].AsInt(), 0x100);

  const Change none = RunChange({"--param", "14"});
  ASSERT_EQ(none.run.status, 0) << none.run.err;
  EXPECT_TRUE(none.doc["dialog"].is_null());
  EXPECT_EQ(none.doc["out_flags"].AsInt(), 0);

  // A dialog path holds 259 characters: a longer --file is refused, and so is
  // one that the added extension makes too long.
  EXPECT_EQ(RunChange({"--param", "9", "--file", "/tmp/" + std::string(255, 'a')}).run.status, 2);
  const Change too_long = RunChange({"--param", "9", "--file", "/tmp/" + std::string(250, 'a')});
  EXPECT_EQ(too_long.run.status, 2);
  EXPECT_NE(too_long.run.err.find("259"), std::string::npos) << too_long.run.err;
}

TEST(ChangeCommand, ALookPickedInThePopupLeavesItAtCustom) {
  test::TempDir dir;
  const Change pick = RunChange({"--param", "Preset", "--value", "5", "--project", dir.File("p.kproj")});
  ASSERT_EQ(pick.run.status, 0) << pick.run.err;
  EXPECT_EQ(pick.doc["return_msg"].AsString(), "Preset: Broadcast PVM (Neutral 6500K)");
  EXPECT_EQ(pick.doc["out_flags"].AsInt(), kRerenderUpdate);
  const std::vector<int> changed = Ints(pick.doc["changed"]);
  EXPECT_TRUE(std::binary_search(changed.begin(), changed.end(), 11));
  // The Preset popup is stored under disk id 0 and reads 1 again.
  EXPECT_NE(test::ReadFile(dir.File("p.kproj")).find("\nvalue 0 1\n"), std::string::npos);
  // Custom applies nothing but still asks for a re-render and a panel update.
  const Change custom = RunChange({"--param", "11", "--value", "1"});
  ASSERT_EQ(custom.run.status, 0) << custom.run.err;
  EXPECT_EQ(custom.doc["return_msg"].AsString(), "");
  EXPECT_EQ(custom.doc["out_flags"].AsInt(), kRerenderUpdate);
  EXPECT_EQ(custom.doc["changed"].size(), 0u);
}

TEST(ChangeCommand, AProjectKeepsAPopupValueOutsideItsItems) {
  test::TempDir dir;
  std::ofstream(dir.File("odd.kova")) << "KOVA_PRESET_V1\r\nPARAM_COUNT 226\r\nP 15 7 200\r\n";
  ASSERT_EQ(RunChange({"--param", "10", "--file", dir.File("odd.kova"), "--project", dir.File("p.kproj")}).run.status,
            0);
  // Mask Type (15) is stored under disk id 6.
  EXPECT_NE(test::ReadFile(dir.File("p.kproj")).find("\nvalue 6 200\n"), std::string::npos);
  const Change again = RunChange({"--param", "9", "--file", dir.File("out.kova"), "--project", dir.File("p.kproj")});
  ASSERT_EQ(again.run.status, 0) << again.run.err;
  EXPECT_NE(test::ReadFile(dir.File("out.kova")).find("\r\nP 15 7 200\r\n"), std::string::npos);
  // A person's entry still has to be one of the items.
  EXPECT_EQ(RunChange({"--param", "14", "--set", "15=200"}).run.status, 2);
}

TEST(ChangeCommand, LinkButtonStartsTheOpenerWithTheAddress) {
  test::TempDir dir;
  const std::string record = dir.File("opened");
  std::ofstream(dir.File("xdg-open")) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record << ".tmp'\n"
                                      << "/bin/mv '" << record << ".tmp' '" << record << "'\n";
  chmod(dir.File("xdg-open").c_str(), 0755);
  const Change link = RunChange({"--param", "Get Support"}, {"PATH=" + dir.path()});
  ASSERT_EQ(link.run.status, 0) << link.run.err;
  EXPECT_EQ(link.doc["return_msg"].AsString(), "");
  EXPECT_EQ(link.doc["out_flags"].AsInt(), 0);
  std::string opened;
  for (int i = 0; i < 1000 && opened.empty(); ++i) {  // the opener runs on its own
    opened = test::ReadFile(record);
    if (opened.empty()) usleep(10000);
  }
  EXPECT_EQ(opened, "https://ombrel.studio/support");
  // Without an opener program the click fails with the effect's message.
  const Change failed = RunChange({"--param", "2"}, {"PATH=" + dir.File("none")});
  ASSERT_EQ(failed.run.status, 2) << failed.run.err;
  EXPECT_EQ(failed.doc["return_msg"].AsString(), "Failed to open Product Page");
  EXPECT_EQ(failed.doc["out_flags"].AsInt(), 0x100);
}

TEST(ChangeCommand, ParametersByName) {
  test::TempDir dir;
  const Change named = RunChange({"--param", "crt CURVATURE", "--value", "12.5", "--set", "Tube Shape=flat",
                                  "--project", dir.File("p.kproj")});
  ASSERT_EQ(named.run.status, 0) << named.run.err;
  EXPECT_EQ(named.doc["param"].AsInt(), 14);
  const std::string project = test::ReadFile(dir.File("p.kproj"));
  EXPECT_NE(project.find("\nvalue 3 12.5\n"), std::string::npos) << project;  // 14 under disk id 3
  EXPECT_NE(project.find("\nvalue 43 4\n"), std::string::npos) << project;    // "Flat" is item 4 of 4
  // A shared name lists the parameters that share it; an unknown one is refused.
  const Change shared = RunChange({"--param", "Phosphor Persistence"});
  EXPECT_EQ(shared.run.status, 2);
  EXPECT_NE(shared.run.err.find("57, 59"), std::string::npos) << shared.run.err;
  EXPECT_EQ(RunChange({"--param", "14", "--set", "phosphor persistence=1"}).run.status, 2);
  EXPECT_EQ(RunChange({"--param", "No Such Parameter"}).run.status, 2);
  EXPECT_EQ(RunChange({"--param", "14", "--set", "Tube Shape=Oval"}).run.status, 2);
  // Render takes names too.
  EXPECT_EQ(test::RunHostExe({"render", "--size", "8x8", "--out", dir.File("x.png"), "--set", "Gain=20"}).status, 0);
}

TEST(ChangeCommand, BadInput) {
  EXPECT_EQ(RunChange({}).run.status, 2);                                      // no --param
  EXPECT_EQ(RunChange({"--param", "226"}).run.status, 2);                      // beyond the declared ones
  EXPECT_EQ(RunChange({"--param", "9", "--value", "1"}).run.status, 2);        // a button has no value
  EXPECT_EQ(RunChange({"--param", "14", "--value", "1000"}).run.status, 2);    // outside the slider
  EXPECT_EQ(RunChange({"--param", "11", "--value", "152"}).run.status, 2);     // outside the popup
}

}  // namespace
}  // namespace kova::host
