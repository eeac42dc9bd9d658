// kova-host's Video Segment answers: each parameter kind in its type, the
// colour at 16 bits a channel, and no answer for the kinds without a value.
#include <gtest/gtest.h>

#include "host/PremiereSegmentAnswer.h"

namespace kova::host {
namespace {

TEST(PremiereSegmentAnswer, EachKindInItsType) {
  PF_ParamDef slider{};
  slider.param_type = PF_Param_FLOAT_SLIDER;
  slider.u.fs_d.value = 0.1;  // kept as a 64-bit float
  PF_ParamDef popup{};
  popup.param_type = PF_Param_POPUP;
  popup.u.pd.value = 3;  // item 3 is 0-based 2
  PF_ParamDef checkbox{};
  checkbox.param_type = PF_Param_CHECKBOX;
  checkbox.u.bd.value = 7;
  PF_ParamDef colour{};
  colour.param_type = PF_Param_COLOR;
  colour.u.cd.value = PF_Pixel{255, 128, 255, 1};  // alpha, red, green, blue

  PrParam p{};
  ASSERT_TRUE(PremiereSegmentAnswer(slider, &p));
  EXPECT_EQ(p.mType, PrParamType_Float64);
  EXPECT_EQ(p.mFloat64, 0.1);
  ASSERT_TRUE(PremiereSegmentAnswer(popup, &p));
  EXPECT_EQ(p.mType, PrParamType_Int32);
  EXPECT_EQ(p.mInt32, 2);
  ASSERT_TRUE(PremiereSegmentAnswer(checkbox, &p));
  EXPECT_EQ(p.mType, PrParamType_Bool);
  EXPECT_EQ(p.mBool, 1);
  ASSERT_TRUE(PremiereSegmentAnswer(colour, &p));
  EXPECT_EQ(p.mType, PrParamType_Int64);
  // 128 x 257 = 0x8080, 255 x 257 = 0xFFFF, 1 x 257 = 0x0101.
  EXPECT_EQ(uint64_t(p.mInt64), 0x00008080FFFF0101ull);

  for (PF_ParamType kind : {PF_Param_LAYER, PF_Param_GROUP_START, PF_Param_GROUP_END, PF_Param_BUTTON}) {
    PF_ParamDef def{};
    def.param_type = kind;
    PrParam untouched{};
    untouched.mType = 99;
    EXPECT_FALSE(PremiereSegmentAnswer(def, &untouched)) << int(kind);
    EXPECT_EQ(untouched.mType, 99) << int(kind);
  }
  EXPECT_FALSE(PremiereSegmentAnswer(slider, nullptr));
}

}  // namespace
}  // namespace kova::host
