/*
 * Passes each transfer to the shared Direct3D 12 implementation and translates its outcome into
 * the editing host's two result words. The shared calls answer in different ways, a bool from the
 * execution and an effect-host error code from the copies, so both are reduced to a bool before
 * PrWord picks the word.
 */
#include "gpu/PrD3D12Transfers.h"

#include "gpu/D3D12Transfers.h"
#include "platform/ae/EffectAPI.h"

namespace kova {
namespace {

constexpr prSuiteError kPrTransferDone = prSuiteError(suiteError_NoError);
constexpr prSuiteError kPrTransferFailed = prSuiteError(suiteError_Fail);

prSuiteError PrWord(bool done) { return done ? kPrTransferDone : kPrTransferFailed; }

}  // namespace

prSuiteError PrExecuteAndWait(d3d12::Device* device, d3d12::CommandQueue* queue, d3d12::CommandList* list) {
  // Null arguments are refused here, before the list could be submitted.
  if (!device || !queue || !list) return kPrTransferFailed;
  return PrWord(ExecuteAndWait(device, queue, list));
}

prSuiteError PrReadBackD3D12Resource(d3d12::Device* device, d3d12::CommandQueue* queue, d3d12::Resource* source,
                                     void* destination, size_t bytes) {
  // Any code other than PF_Err_NONE becomes the same failure word, so the specific cause is lost
  // here.
  return PrWord(ReadBackD3D12Resource(device, queue, source, destination, bytes) == PF_Err_NONE);
}

prSuiteError PrUploadD3D12Resource(d3d12::Device* device, d3d12::CommandQueue* queue, d3d12::Resource* destination,
                                   const void* source, size_t bytes) {
  return PrWord(UploadD3D12Resource(device, queue, destination, source, bytes) == PF_Err_NONE);
}

}  // namespace kova
