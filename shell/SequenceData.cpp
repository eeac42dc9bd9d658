// The five sequence-data commands: set-up, re-set-up, flatten, get-flattened and
// set-down, and the panel update's access to the UI-initialised flag.
#include "shell/SequenceData.h"

#include <cstring>

#include "platform/ae/HostHandles.h"
#include "shell/Handlers.h"
#include "shell/SequencePanelFlag.h"

namespace kova {

KOVASequenceData FreshSequenceData() {
  KOVASequenceData d;
  std::memset(&d, 0, sizeof d);
  d.reserved208 = -1;
  d.reserved224 = 1.0f;
  d.reserved232 = 1.0f;
  d.reserved244 = 1.0f;
  d.reserved248 = 1.0f;
  return d;
}

namespace {

// A stored block shorter than the layout is treated as absent: nothing is read
// from it or written into it.
bool HoldsFullBlock(const HostHandles& handles, PF_Handle h) { return handles.Size(h) >= kSequenceDataSize; }

// A new handle holding `content`; 4 when it cannot be created or locked (a
// handle created here is disposed again before returning).
PF_Err NewBlock(const HostHandles& handles, const KOVASequenceData& content, PF_Handle* result) {
  PF_Handle h = handles.New(kSequenceDataSize);
  if (!h) return PF_Err_OUT_OF_MEMORY;
  void* p = handles.Lock(h);
  if (!p) {
    handles.Dispose(h);
    return PF_Err_OUT_OF_MEMORY;
  }
  std::memcpy(p, &content, sizeof content);
  handles.Unlock(h);
  *result = h;
  return PF_Err_NONE;
}

// The flattened copy of the live block (steps shared by flatten and
// get-flattened); `*copy` stays null when the instance has no block.
PF_Err MakeFlattenedCopy(PF_InData* in_data, PF_OutData* out_data, PF_Handle* copy) {
  *copy = nullptr;
  if (!in_data || !out_data) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  HostHandles handles(in_data);
  if (!handles.Usable()) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  PF_Handle live = in_data->sequence_data;
  if (!live) return PF_Err_NONE;
  KOVASequenceData flat = FreshSequenceData();
  if (HoldsFullBlock(handles, live)) {
    const void* p = handles.Lock(live);
    if (!p) return PF_Err_BAD_CALLBACK_PARAM;
    std::memcpy(&flat, p, sizeof flat);
    handles.Unlock(live);
  }
  std::memset(&flat, 0, kFlattenClearBytes);
  return NewBlock(handles, flat, copy);
}

}  // namespace

PF_Err SequenceSetup(PF_InData* in_data, PF_OutData* out_data) {
  if (!in_data || !out_data) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  HostHandles handles(in_data);
  if (!handles.Usable()) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  PF_Handle h = nullptr;
  if (PF_Err err = NewBlock(handles, FreshSequenceData(), &h)) return err;
  out_data->sequence_data = h;
  return PF_Err_NONE;
}

PF_Err SequenceResetup(PF_InData* in_data, PF_OutData* out_data) {
  if (!in_data || !out_data) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  HostHandles handles(in_data);
  if (!handles.Usable()) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  PF_Handle h = in_data->sequence_data;
  if (!h) return SequenceSetup(in_data, out_data);
  if (!HoldsFullBlock(handles, h)) {
    // The fresh block replaces the short one, which the host handed over.
    PF_Err err = SequenceSetup(in_data, out_data);
    if (!err) handles.Dispose(h);
    return err;
  }
  void* p = handles.Lock(h);
  if (!p) return PF_Err_BAD_CALLBACK_PARAM;
  std::memset(p, 0, kResetupClearBytes);
  handles.Unlock(h);
  out_data->sequence_data = h;
  return PF_Err_NONE;
}

PF_Err SequenceFlatten(PF_InData* in_data, PF_OutData* out_data) {
  PF_Handle copy = nullptr;
  if (PF_Err err = MakeFlattenedCopy(in_data, out_data, &copy)) return err;
  if (in_data->sequence_data) HostHandles(in_data).Dispose(in_data->sequence_data);
  out_data->sequence_data = copy;
  return PF_Err_NONE;
}

PF_Err GetFlattenedSequenceData(PF_InData* in_data, PF_OutData* out_data) {
  PF_Handle copy = nullptr;
  if (PF_Err err = MakeFlattenedCopy(in_data, out_data, &copy)) return err;
  out_data->sequence_data = copy;
  return PF_Err_NONE;
}

PF_Err SequenceSetdown(PF_InData* in_data) {
  if (!in_data || !in_data->sequence_data) return PF_Err_NONE;
  HostHandles handles(in_data);
  if (handles.CanDispose()) handles.Dispose(in_data->sequence_data);
  return PF_Err_NONE;
}

bool ClaimFirstPanelUpdate(PF_InData* in_data, PF_OutData* out_data) {
  if (!in_data) return false;
  PF_Handle h = in_data->sequence_data ? in_data->sequence_data : out_data ? out_data->sequence_data : nullptr;
  HostHandles handles(in_data);
  if (!h || !handles.Usable() || !HoldsFullBlock(handles, h)) return false;
  auto* block = static_cast<KOVASequenceData*>(handles.Lock(h));
  if (!block) return false;
  const bool first = block->uiInitialized == 0;
  if (first) block->uiInitialized = 1;
  handles.Unlock(h);
  return first;
}

}  // namespace kova
