// The about command's message, in the library and on kova-host's stdout.
#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "host/Session.h"

namespace kova::host {
namespace {

// Compares the effect's about text with one shared string along two paths, a Session inside the
// test process and the kova-host executable, then takes a suite away on both paths to check the
// failure.
const std::string kAboutText =
    "Ombrel KOVA v1.2\r"
    "Authentic CRT television simulation with scanlines, phosphor glow, color bleed, curvature, analog noise, "
    "and motion artifacts. Optimized for real-time use.";

TEST(About, MessageIsTheProductLineThenTheDescription) {
  for (Personality p : {Personality::EffectHost, Personality::EditingHost}) {
    Session session(test::BuiltModule(), HostOptions{p, 1});
    // Starts nonzero so that the check for 0 passes only if About stores its result.
    PF_Err err = -1;
    EXPECT_EQ(session.About(&err), kAboutText) << PersonalityName(p);
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(session.suites().Balanced());
  }
}

TEST(About, CommandWritesExactlyTheMessageBytes) {
  for (const char* host : {"ae", "premiere"}) {
    const test::ExeResult r = test::RunHostExe({"about", "--host", host});
    EXPECT_EQ(r.status, 0) << r.err;
    // Compares the whole of stdout, so even an added trailing newline fails.
    EXPECT_EQ(r.out, kAboutText) << host;
  }
}

TEST(About, WithoutTheAnsiSuiteReports516) {
  Session session(test::BuiltModule(), HostOptions{Personality::EffectHost, 1});
  session.suites().Disable("PF ANSI Suite");
  // Starts at success, so the error seen below must come from the call.
  PF_Err err = 0;
  EXPECT_EQ(session.About(&err), "");
  EXPECT_EQ(err, PF_Err_BAD_CALLBACK_PARAM);
  EXPECT_TRUE(session.suites().Balanced());
  // A separate process doesn't share the session's disabled suite, so the option removes it again.
  const test::ExeResult r = test::RunHostExe({"about", "--without", "PF ANSI Suite"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("516"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace kova::host
