// The editing host's GPU filter entry: start-up fills the function table and the
// filter information; the table's functions create, dispose and render
// KOVAPrGPUFilter instances; shutdown releases the per-device programs.
#include "gpu/PrGPUFilterEntry.h"

#include <new>

#include "gpu/KOVAPrGPUFilter.h"
#include "gpu/PrGPUDevices.h"
#include "gpu/PrGPULog.h"

namespace kova {
namespace {

// On success the new filter belongs to the host's instance record through ioPrivatePluginData, and
// DisposeFilterInstance later deletes it. When Initialize returns a negative code, the filter is
// deleted here and the field is left as the host passed it.
prSuiteError CreateInstance_Wrapper(PrGPUFilterInstance* ioInstanceData) {
  WritePrGPULog("=== CreateInstance_Wrapper CALLED ===");
  if (!ioInstanceData) return prSuiteError(suiteError_Fail);
  WritePrGPULogf("  ioInstanceData=%p deviceIndex=%u nodeID=%d", static_cast<void*>(ioInstanceData),
                 ioInstanceData->inDeviceIndex, ioInstanceData->inNodeID);
  auto* filter = new (std::nothrow) KOVAPrGPUFilter();
  if (!filter) return prSuiteError(suiteError_Fail);
  const prSuiteError result = filter->Initialize(ioInstanceData);
  if (result >= 0) ioInstanceData->ioPrivatePluginData = filter;
  else delete filter;
  WritePrGPULogf("  CreateInstance result=%d", result);
  return result;
}

prSuiteError DisposeFilterInstance(PrGPUFilterInstance* ioInstanceData) {
  if (!ioInstanceData) return prSuiteError(suiteError_Fail);
  // Deleting a null pointer does nothing, so a record whose field is null can be disposed.
  // Clearing the field afterwards keeps a repeated dispose from deleting twice and makes a later
  // RenderEntry return suiteError_Fail.
  delete static_cast<KOVAPrGPUFilter*>(ioInstanceData->ioPrivatePluginData);
  ioInstanceData->ioPrivatePluginData = nullptr;
  return prSuiteError(suiteError_NoError);
}

prSuiteError FilterNotImplemented() { return prSuiteError(suiteError_NotImplemented); }

// Ignores its arguments and leaves the output parameters unwritten; the caller learns from the
// code alone that no dependencies are given.
prSuiteError GetFrameDependenciesEntry(PrGPUFilterInstance*, const PrGPUFilterRenderParams*, int32_t*, void*) {
  return FilterNotImplemented();
}

prSuiteError PrecomputeEntry(PrGPUFilterInstance*, const PrGPUFilterRenderParams*, int32_t, PPixHand) {
  return FilterNotImplemented();
}

prSuiteError RenderEntry(PrGPUFilterInstance* inInstanceData, const PrGPUFilterRenderParams* inParams,
                         const PPixHand* inFrames, size_t inFrameCount, PPixHand* outFrame) {
  if (!inInstanceData || !inInstanceData->ioPrivatePluginData) return prSuiteError(suiteError_Fail);
  return static_cast<KOVAPrGPUFilter*>(inInstanceData->ioPrivatePluginData)
      ->Render(inParams, inFrames, inFrameCount, outFrame);
}

}  // namespace

// The table is filled before the index is checked, so a call that ends in suiteError_InvalidParms
// has still received the function pointers. Either of outFilter and outFilterInfo may be null; the
// part that needs it is then skipped.
prSuiteError GPUFilterEntry(uint32_t inHostInterfaceVersion, int32_t* ioIndex, int32_t inStartup,
                            SPBasicSuite* /*piSuites*/, PrGPUFilter* outFilter, PrGPUFilterInfo* outFilterInfo) {
  WritePrGPULogf("=== xGPUFilterEntry called === hostVer=%u ioIndex=%d startup=%d outFilter=%p outFilterInfo=%p",
                 inHostInterfaceVersion, ioIndex ? *ioIndex : -999, inStartup, static_cast<void*>(outFilter),
                 static_cast<void*>(outFilterInfo));
  if (!inStartup) {
    WritePrGPULog("  Shutdown path");
    // Releases for an index of 0 or more; a null or negative index leaves the device entries in
    // place, and the shutdown still reports success.
    if (ioIndex && *ioIndex >= 0) ReleasePrGPUDevices();
    return prSuiteError(suiteError_NoError);
  }
  if (outFilter) {
    outFilter->CreateInstance = CreateInstance_Wrapper;
    outFilter->DisposeInstance = DisposeFilterInstance;
    outFilter->GetFrameDependencies = GetFrameDependenciesEntry;
    outFilter->Precompute = PrecomputeEntry;
    outFilter->Render = RenderEntry;
    WritePrGPULog("  Function pointers set on outFilter (with CreateInstance wrapper)");
  } else {
    WritePrGPULog("  WARNING: outFilter is NULL!");
  }
  if (!ioIndex || *ioIndex >= 1) return prSuiteError(suiteError_InvalidParms);
  // One filter is offered, at index 0: 1 and above were refused just before, 0 stays, and a
  // negative index moves up by one, so -1 becomes 0 and -3 becomes -2.
  if (*ioIndex < 0) *ioIndex += 1;
  WritePrGPULog("  MatchName returning default (empty) \xE2\x80\x94 Premiere uses PiPL match name");
  if (outFilterInfo) {
    outFilterInfo->outInterfaceVersion = PrGPUFilterInterfaceVersion;
    outFilterInfo->outMatchName = nullptr;
    outFilterInfo->outInterfaceName = nullptr;
  }
  WritePrGPULog("=== KOVAPrGPUFilter::Startup called ===");
  WritePrGPULogf("  inIndex=%d", *ioIndex);
  const prSuiteError result = prSuiteError(suiteError_NoError);
  if (outFilterInfo)
    WritePrGPULogf("  After Startup: interfaceVer=%u result=%d SDK_InterfaceVer=%d", outFilterInfo->outInterfaceVersion,
                   result, int(PrGPUFilterInterfaceVersion));
  return result;
}

}  // namespace kova
