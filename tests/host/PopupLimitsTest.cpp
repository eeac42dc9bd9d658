// A project may store any popup value (the effect itself may write one beyond
// the items): every popup at the integer limits and just beyond its items
// renders at 8, 16 and 32 bits. Built with the sanitizers this is where an
// item number that overflows in arithmetic would be reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "host/Json.h"

namespace kova::host {
namespace {

struct Popup {
  int64_t disk_id;
  int64_t items;
  bool preset;  // the "Preset" popup, which renders a stored look over the rest
};

std::vector<Popup> Popups() {
  const test::ExeResult r = test::RunHostExe({"params"});
  EXPECT_EQ(r.status, 0) << r.err;
  const Json params = Json::Parse(r.out);
  std::vector<Popup> popups;
  for (size_t i = 0; i < params.size(); ++i) {
    const Json& p = params[i];
    if (p["type"].AsString() != "popup") continue;
    const std::string items = p["items"].AsString();
    popups.push_back({p["disk_id"].AsInt(), int64_t(std::count(items.begin(), items.end(), '|') + 1),
                      p["name"].AsString() == "Preset"});
  }
  return popups;
}

TEST(PopupLimits, EveryPopupAtTheLimitsRendersAtEveryDepth) {
  const std::vector<Popup> popups = Popups();
  ASSERT_GE(popups.size(), 20u);
  // The values: INT_MIN, -1, 0, items + 1 and INT_MAX. Every popup takes the
  // value at once, once with the Preset popup at it and once at Custom (1), so
  // that a stored look does not cover the other popups.
  const auto value_for = [](const Popup& p, int which) -> int64_t {
    const int64_t values[] = {INT_MIN, -1, 0, p.items + 1, INT_MAX};
    return values[which];
  };
  test::TempDir dir;
  for (int which = 0; which < 5; ++which)
    for (bool preset_too : {true, false})
      for (const char* depth : {"8", "16", "32"}) {
        std::string body = "KOVA_HOST_PROJECT 2\nsequence_data -\n";
        for (const Popup& p : popups)
          body += "value " + std::to_string(p.disk_id) + " " +
                  std::to_string(p.preset && !preset_too ? 1 : value_for(p, which)) + "\n";
        std::ofstream(dir.File("p.kproj"), std::ios::binary) << body << "end\n";
        const std::string what = std::string("value ") + std::to_string(which) + (preset_too ? " with" : " without") +
                                 " the preset, depth " + depth;
        const test::ExeResult r = test::RunHostExe({"render", "--size", "24x18", "--depth", depth, "--out",
                                                    dir.File("o.png"), "--project", dir.File("p.kproj")});
        ASSERT_EQ(r.status, 0) << what << "\n" << r.err;
        // The stored values come back as stored.
        const std::string saved = test::ReadFile(dir.File("p.kproj"));
        for (const Popup& p : popups)
          if (!p.preset) {
            EXPECT_NE(saved.find("\nvalue " + std::to_string(p.disk_id) + " " + std::to_string(value_for(p, which)) +
                                 "\n"),
                      std::string::npos)
                << what << ", disk id " << p.disk_id;
          }
      }
}

}  // namespace
}  // namespace kova::host
