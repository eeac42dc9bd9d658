// The shared suite handler: a missing required suite raises the integer 516,
// a suite is held once per name and version, and everything acquired goes back
// when the scope ends, also when it ends by an exception.
#include <gtest/gtest.h>

#include "FakeBroker.h"
#include "platform/ae/SuiteHandler.h"

namespace kova {
namespace {

const int kSuiteA = 1, kSuiteB = 2;

TEST(SuiteHandler, MissingRequiredSuiteRaises516AndReleasesWhatWasTaken) {
  test::FakeBroker broker;
  broker.Offer("A", 1, &kSuiteA);
  broker.Offer("B", 2, &kSuiteB);
  PF_Err raised = 0;
  try {
    SuiteHandler suites(broker.basic());
    EXPECT_EQ(suites.Require<int>("A", 1), &kSuiteA);
    EXPECT_EQ(suites.TryAcquire<int>("B", 2), &kSuiteB);
    EXPECT_EQ(broker.Balance(), 2);
    suites.Require<int>("B", 3);  // offered only in version 2
    ADD_FAILURE() << "no exception";
  } catch (PF_Err err) {
    raised = err;
  }
  EXPECT_EQ(raised, 516);
  EXPECT_EQ(broker.Balance(), 0);
}

TEST(SuiteHandler, SameSuiteIsHeldOnceAndOptionalMissIsNull) {
  test::FakeBroker broker;
  broker.Offer("A", 1, &kSuiteA);
  {
    SuiteHandler suites(broker.basic());
    EXPECT_EQ(suites.TryAcquire<int>("A", 1), &kSuiteA);
    EXPECT_EQ(suites.Require<int>("A", 1), &kSuiteA);
    EXPECT_TRUE(suites.Has("A", 1));
    EXPECT_EQ(suites.TryAcquire<int>("C", 1), nullptr);
    EXPECT_FALSE(suites.Has("C", 1));
    EXPECT_EQ(broker.Acquired("A", 1), 1);
  }
  EXPECT_EQ(broker.Balance(), 0);

  SuiteHandler without(nullptr);
  EXPECT_EQ(without.TryAcquire<int>("A", 1), nullptr);
  EXPECT_THROW(without.Require<int>("A", 1), PF_Err);
}

TEST(ScopedSuite, ReleasesOnlyWhatItGot) {
  test::FakeBroker broker;
  broker.Offer("A", 1, &kSuiteA);
  {
    ScopedSuite<int> a(broker.basic(), "A", 1);
    ScopedSuite<int> missing(broker.basic(), "A", 2);
    EXPECT_EQ(a.get(), &kSuiteA);
    EXPECT_FALSE(missing);
    EXPECT_EQ(broker.Balance(), 1);
  }
  EXPECT_EQ(broker.Balance(), 0);
}

}  // namespace
}  // namespace kova
