#include <gtest/gtest.h>

#include "shell/Registration.h"

TEST(PiPL, PropertiesInOrderWithAfterEffectsFlags) {
  auto props = kova::PiPLProperties();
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
  ASSERT_NE(props[12].text, nullptr);
  EXPECT_GT(std::string(props[12].text).size(), 0u);
}
