// The editing host's GPU video filter entry: the result words and the entry
// signature. The filter's instance table and suites are declared beside it as the
// filter grows.
#pragma once
#include <cstdint>

extern "C" {

typedef int32_t prSuiteError;
enum : uint32_t {
  suiteError_NoError = 0x00000000u,
  suiteError_Fail = 0x80000000u,
  suiteError_InvalidParms = 0x80000001u,
  suiteError_NotImplemented = 0x80000004u,
};

struct PrGPUFilter;
struct PrGPUFilterInfo;
struct SPBasicSuite;

typedef prSuiteError (*PrGPUFilterEntryFunc)(uint32_t inHostInterfaceVersion, int32_t* ioIndex,
                                             int32_t inStartup, SPBasicSuite* piSuites,
                                             PrGPUFilter* outFilter, PrGPUFilterInfo* outFilterInfo);
}
