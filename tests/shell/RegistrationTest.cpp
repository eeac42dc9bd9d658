/*
 * Checks the two ways the plug-in describes itself: the PiPL property list and the RegisterEffect
 * callback. The first test pins each property by position. The second passes a recorder through
 * the opaque host pointer and compares what arrives. Version 13, 28 and the support text must
 * agree in both.
 */
#include <gtest/gtest.h>

#include "shell/Registration.h"

TEST(PiPL, PropertiesInOrderWithAfterEffectsFlags) {
  auto props = kova::PiPLProperties();
  // A wrong size has to end the test here, since the checks below index up to props[12].
  ASSERT_EQ(props.size(), 13u);
  const char* keys[] = {"kind", "name", "catg", "8664", "ePVR", "eSVR", "eVER",
                        "eINF", "eGLO", "eGL2", "eMNA", "aeFL", "eURL"};
  for (size_t i = 0; i < 13; ++i) EXPECT_EQ(kova::HostCodeText(props[i].key), keys[i]) << i;
  EXPECT_EQ(props[0].number, 0x65464B54u);  // 'eFKT'
  EXPECT_STREQ(props[1].text, "KOVA");
  EXPECT_STREQ(props[2].text, "Ombrel Studio");
  EXPECT_STREQ(props[3].text, "EffectMain");
  EXPECT_EQ(props[4].number, 2u);
  EXPECT_EQ(props[5].number, 13u);
  EXPECT_EQ(props[5].second, 28u);
  EXPECT_EQ(props[6].number, 0x00091601u);
  EXPECT_EQ(props[7].number, 0u);
  EXPECT_EQ(props[8].number, 0x6F188200u);
  EXPECT_EQ(props[9].number, 0x2A801410u);
  EXPECT_STREQ(props[10].text, "ADBE KOVA");
  EXPECT_EQ(props[11].number, 0u);
  // Building a std::string from a null pointer is undefined, so this check must stop the test
  // first.
  ASSERT_NE(props[12].text, nullptr);
  EXPECT_GT(std::string(props[12].text).size(), 0u);
}

namespace {

struct Registered {
  int calls = 0;
  std::string name, match_name, category, entry, support;
  A_long kind = 0, major = 0, minor = 0, reserved = 0;
};

// Copies the texts into strings, so the checks after the call don't depend on how long the
// caller's pointers live.
PF_Err Record(void* host, const char* name, const char* match_name, const char* category, const char* entry,
              A_long kind, A_long major, A_long minor, A_long reserved, const char* support) {
  auto* r = static_cast<Registered*>(host);
  ++r->calls;
  r->name = name, r->match_name = match_name, r->category = category, r->entry = entry, r->support = support;
  r->kind = kind, r->major = major, r->minor = minor, r->reserved = reserved;
  // An arbitrary value, neither 0 nor the 512 expected for a null callback, so the test can tell
  // that RegisterEffect hands back this very result.
  return 77;
}

}  // namespace

TEST(Registration, CallsBackOnceWithTheIdentityAndReturnsItsResult) {
  Registered r;
  EXPECT_EQ(kova::RegisterEffect(&r, Record), 77);
  EXPECT_EQ(r.calls, 1);
  EXPECT_EQ(r.name, "KOVA");
  EXPECT_EQ(r.match_name, "ADBE KOVA");
  EXPECT_EQ(r.category, "Ombrel Studio");
  EXPECT_EQ(r.entry, "EffectMain");
  EXPECT_EQ(uint32_t(r.kind), 0x65464B54u);  // 'eFKT'
  EXPECT_EQ(r.major, 13);
  EXPECT_EQ(r.minor, 28);
  EXPECT_EQ(r.reserved, 8);
  // One support address setting behind the registration and the PiPL's 'eURL'.
  EXPECT_EQ(r.support, kova::PiPLProperties()[12].text);
  EXPECT_EQ(kova::RegisterEffect(&r, nullptr), 512);
}
