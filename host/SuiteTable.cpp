/*
 * Gathers the host's suite tables into one list, each entry pairing a suite name and version with
 * the table that serves it. The same name can appear under several versions.
 */
#include "host/HostSuites.h"

namespace kova::host {

std::span<const SuiteEntry> StandardSuites() {
  // Built once, at the first call. Both handle suite versions share one table, but the two PF
  // utility versions need a table each, because their function records the version it was reached
  // through.
  static const SuiteEntry kSuites[] = {
      {kPFANSISuite, kPFANSISuiteVersion1, AnsiSuite1()},
      {kPFParamUtilsSuite, kPFParamUtilsSuiteVersion2, ParamUtilsSuite2()},
      {kPFPixelFormatSuite, kPFPixelFormatSuiteVersion1, PixelFormatSuite1()},
      {kPFUtilitySuite, kPFUtilitySuiteVersion9, UtilitySuite9()},
      {kPFUtilitySuite, kPFUtilitySuiteVersion4, UtilitySuite4()},
      {kAEGPUtilitySuite, kAEGPUtilitySuiteVersion7, AegpUtilitySuite7()},
      {kPFWorldSuite, kPFWorldSuiteVersion1, WorldSuite1()},
      {kPFWorldSuite, kPFWorldSuiteVersion2, WorldSuite2()},
      {kPFWorldTransformSuite, kPFWorldTransformSuiteVersion1, WorldTransformSuite1()},
      {kPFIterate8Suite, kPFIterate8SuiteVersion2, Iterate8Suite2()},
      {kPFIterate16Suite, kPFIterate16SuiteVersion2, Iterate16Suite2()},
      {kPFIterateFloatSuite, kPFIterateFloatSuiteVersion1, IterateFloatSuite1()},
      {kPFHandleSuite, kPFHandleSuiteVersion1, HandleSuite1()},
      {kPFHandleSuite, kPFHandleSuiteVersion2, HandleSuite1()},
      {kPFGPUDeviceSuite, kPFGPUDeviceSuiteVersion1, GPUDeviceSuite1()},
      {kKOVAFileDialogSuite, kKOVAFileDialogSuiteVersion1, FileDialogSuite1()},
  };
  // The span only points at the array, which is static and so outlives the call.
  return kSuites;
}

}  // namespace kova::host
