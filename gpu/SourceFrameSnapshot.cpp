/*
 * Takes a frame from CUDA, OpenCL or host memory and keeps it as one 8-bit picture for the
 * process. The publishers check the sizes first; the two device ones then read the pixels into a
 * tightly packed host copy, a step the host one skips. All three end in the same conversion, which
 * runs unlocked and swaps its result in under the snapshot's mutex. Reading and clearing take that
 * mutex too, so size and pixels stay matched.
 */
#include "gpu/SourceFrameSnapshot.h"

#include <limits>
#include <new>
#include <utility>

#include "gpu/PrFramePixels.h"
#include "gpu/PrFrameTransfers.h"
#include "platform/cuda/CudaRuntime.h"

namespace kova {
namespace {

// The byte counts of one publication, all in 64 bits.
struct SnapshotSizes {
  uint64_t packedRow = 0;   // bytes of a row's pixels in the frame
  uint64_t packedBytes = 0; // packedRow x height
  uint64_t pictureBytes = 0;
};

// Nothing for a side of 0, rows shorter than their pixels, or sizes beyond
// what memory can be asked for.
bool SizeSnapshot(int64_t rowBytes, uint32_t width, uint32_t height, bool half, SnapshotSizes& s) {
  // The sign test must come before the unsigned cast below, where a negative pitch would turn huge
  // and pass.
  if (width == 0 || height == 0 || rowBytes <= 0) return false;
  s.packedRow = PackedFrameRowBytes(width, half);
  if (uint64_t(rowBytes) < s.packedRow) return false;
  const uint64_t limit = std::numeric_limits<size_t>::max() / 2;
  // Dividing the limit keeps the check itself from overflowing. A half-float frame of 1920 x 1080
  // has rows of 15360 bytes, so 16588800 bytes packed and 8294400 as a picture.
  if (s.packedRow > limit / height) return false;
  s.packedBytes = s.packedRow * height;
  s.pictureBytes = uint64_t(width) * 4u * height;  // below packedBytes
  return true;
}

// Converts and swaps in; the previous pixels are freed after the lock is released.
bool Publish(const void* rows, uint64_t rowBytes, uint32_t width, uint32_t height, bool half,
             const SnapshotSizes& s) {
  std::vector<uint8_t> picture;
  try {
    picture.resize(size_t(s.pictureBytes));
  } catch (const std::bad_alloc&) {
    return false;
  }
  UnpackFrameToARGB8(rows, rowBytes, half, width, height, picture.data());
  SourceFrameSnapshot& snapshot = TheSourceFrameSnapshot();
  {
    std::lock_guard<std::mutex> hold(snapshot.lock);
    snapshot.width = width;
    snapshot.height = height;
    snapshot.stride = 4u * width;
    snapshot.pixels.swap(picture);
  }
  return true;
}

// A packed host copy of the frame, or nothing when memory cannot be had.
bool PackedCopy(const SnapshotSizes& s, std::vector<uint8_t>& copy) {
  try {
    copy.resize(size_t(s.packedBytes));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace

SourceFrameSnapshot& TheSourceFrameSnapshot() {
  // Built once, on the first call, even when several threads arrive together.
  static SourceFrameSnapshot snapshot;
  return snapshot;
}

bool PublishSnapshotCUDA(const void* source, int64_t rowBytes, uint32_t width, uint32_t height, bool half,
                         void* stream) {
  SnapshotSizes s;
  if (!source || !SizeSnapshot(rowBytes, width, height, half, s)) return false;
  std::vector<uint8_t> copy;
  if (!PackedCopy(s, copy)) return false;
  // Waiting first lets work already queued on the stream finish before the source is read; if the
  // wait fails, the read is not tried.
  const bool read = (!stream || cudaStreamSynchronize(static_cast<cudaStream_t>(stream)) == cudaSuccess) &&
                    ReadFrameCUDA(stream, source, uint64_t(rowBytes), copy.data(), s.packedRow, s.packedRow, height);
  if (!read) {
    cudaGetLastError();
    return false;
  }
  // The copy has no row padding, so its pitch is packedRow, not rowBytes.
  return Publish(copy.data(), s.packedRow, width, height, half, s);
}

bool PublishSnapshotOpenCL(cl_command_queue queue, cl_mem source, int64_t rowBytes, uint32_t width, uint32_t height,
                           bool half) {
  SnapshotSizes s;
  if (!queue || !source || !SizeSnapshot(rowBytes, width, height, half, s)) return false;
  std::vector<uint8_t> copy;
  if (!PackedCopy(s, copy)) return false;
  if (!ReadFrameOpenCL(queue, source, uint64_t(rowBytes), copy.data(), s.packedRow, s.packedRow, height)) return false;
  return Publish(copy.data(), s.packedRow, width, height, half, s);
}

void PublishSnapshotHost(const void* source, int64_t rowBytes, uint32_t width, uint32_t height, bool half) {
  SnapshotSizes s;
  if (!source || !SizeSnapshot(rowBytes, width, height, half, s)) return;
  // The rows keep the caller's pitch here, and source must stay readable until this returns; a
  // failed allocation is not reported.
  Publish(source, uint64_t(rowBytes), width, height, half, s);
}

bool ReadSourceFrameSnapshot(std::vector<uint8_t>& pixels, uint32_t& width, uint32_t& height, uint32_t& stride) {
  SourceFrameSnapshot& snapshot = TheSourceFrameSnapshot();
  std::lock_guard<std::mutex> hold(snapshot.lock);
  if (snapshot.width == 0 || snapshot.height == 0 || snapshot.pixels.empty()) return false;
  pixels = snapshot.pixels;
  width = snapshot.width;
  height = snapshot.height;
  stride = snapshot.stride;
  return true;
}

void ClearSourceFrameSnapshot() {
  // Declared before the guard and so destroyed after it: the old pixels are freed once the mutex
  // is released.
  std::vector<uint8_t> freed;
  SourceFrameSnapshot& snapshot = TheSourceFrameSnapshot();
  std::lock_guard<std::mutex> hold(snapshot.lock);
  snapshot.width = snapshot.height = snapshot.stride = 0;
  snapshot.pixels.swap(freed);
}

}  // namespace kova
