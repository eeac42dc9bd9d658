// The last source frame that the editing host's GPU filter saw, as an 8-bit
// picture (A, R, G, B, 4 x width bytes a row): the preset library's preview
// shows the looks on it, having no layer of its own to check out. One per
// process; render threads replace it whole, the UI thread reads it.
#pragma once
#ifndef CL_TARGET_OPENCL_VERSION
#define CL_TARGET_OPENCL_VERSION 120
#endif
#include <CL/cl.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace kova {

struct SourceFrameSnapshot {
  uint32_t width = 0;   // 0 before the first publication
  uint32_t height = 0;
  uint32_t stride = 0;  // always 4 x width
  std::vector<uint8_t> pixels;
  std::mutex lock;      // guards the four fields above
};

// The process's snapshot.
SourceFrameSnapshot& TheSourceFrameSnapshot();

// Each publisher converts the frame (rows of four floats, or four halves when
// `half`, B, G, R, A, `rowBytes` apart; only the first 16 or 8 x width bytes of
// a row are read) outside the lock and swaps it in whole. Nothing is published,
// and the previous frame stays, when the source is missing, a side is 0, the
// rows are shorter than the pixels, the size cannot be held, or the read fails.

// A CUDA device buffer; a given stream is synchronised first and the copy runs
// on it. A failure clears the runtime's error state.
bool PublishSnapshotCUDA(const void* source, int64_t rowBytes, uint32_t width, uint32_t height, bool half,
                         void* stream);
// An OpenCL buffer, read with a blocking rectangular read on `queue`.
bool PublishSnapshotOpenCL(cl_command_queue queue, cl_mem source, int64_t rowBytes, uint32_t width, uint32_t height,
                           bool half);
// A host copy of the frame, read in place.
void PublishSnapshotHost(const void* source, int64_t rowBytes, uint32_t width, uint32_t height, bool half);

// A copy of the latest frame: false, and nothing written, before any publication.
bool ReadSourceFrameSnapshot(std::vector<uint8_t>& pixels, uint32_t& width, uint32_t& height, uint32_t& stride);

// Empties the snapshot, as the module's unload does.
void ClearSourceFrameSnapshot();

}  // namespace kova
