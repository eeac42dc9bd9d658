// The editing host's side of the GPU filter: the function table the entry fills,
// the filter information, the instance record, the render parameters, the base
// class of a filter instance, and the suites the filter acquires through the
// basic suite (the same PICA basic suite the effect host hands out).
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/ae/EffectAPI.h"
#include "platform/premiere/PrGPUFilterAPI.h"

extern "C" {

typedef struct PPix* PPixHand;  // a frame of the host
typedef int64_t PrTime;         // ticks

struct prRect {
  int32_t left, top, right, bottom;
};

// What start-up writes: the interface version and two names (null: the host
// takes the match name of the module's registration).
inline constexpr uint32_t PrGPUFilterInterfaceVersion = 2;
struct PrGPUFilterInfo {
  uint32_t outInterfaceVersion;
  const char* outMatchName;
  const char* outInterfaceName;
};

// One filter instance on one device, as the host describes it.
struct PrGPUFilterInstance {
  SPBasicSuite* piSuites;
  uint32_t inDeviceIndex;
  int32_t inTimelineID;
  int32_t inNodeID;
  void* ioPrivatePluginData;  // the plug-in's slot
  int32_t outIsRealtime;
};

struct PrGPUFilterRenderParams {
  PrTime inClipTime;
  PrTime inNextClipTime;
  float inDownsampleFactorX;
  float inDownsampleFactorY;
  PrTime inRenderTicksPerFrame;
};

// The table the entry fills at start-up, in the host's order.
struct PrGPUFilter {
  prSuiteError (*CreateInstance)(PrGPUFilterInstance* ioInstanceData);
  prSuiteError (*DisposeInstance)(PrGPUFilterInstance* ioInstanceData);
  prSuiteError (*GetFrameDependencies)(PrGPUFilterInstance* inInstanceData, const PrGPUFilterRenderParams* inParams,
                                       int32_t* ioQueryIndex, void* outFrameRequirements);
  prSuiteError (*Precompute)(PrGPUFilterInstance* inInstanceData, const PrGPUFilterRenderParams* inParams,
                             int32_t inIndex, PPixHand inFrame);
  prSuiteError (*Render)(PrGPUFilterInstance* inInstanceData, const PrGPUFilterRenderParams* inParams,
                         const PPixHand* inFrames, size_t inFrameCount, PPixHand* outFrame);
};

// ---- suites -------------------------------------------------------------------
enum : int32_t {
  PrGPUDeviceFramework_CUDA = 0,
  PrGPUDeviceFramework_OpenCL = 1,
  PrGPUDeviceFramework_Metal = 2,
  PrGPUDeviceFramework_DirectX = 3,
};
inline constexpr uint32_t PrGPUDeviceInfoVersion = 2;

// The frame formats of GPU frames: BGRA of 32-bit or 16-bit floats.
inline constexpr uint32_t PrPixelFormat_GPU_BGRA_4444_32f = 0x41444340u;
inline constexpr uint32_t PrPixelFormat_GPU_BGRA_4444_16f = 0x61444340u;
// What a format query leaves when the host does not write it.
inline constexpr uint32_t PrPixelFormat_Invalid = 0x66646162u;

struct PrGPUDeviceInfo {
  uint32_t outDeviceInfoVersion;
  int32_t outDeviceFramework;
  void* outPlatformHandle;
  void* outDeviceHandle;       // Direct3D 12: the device
  void* outContextHandle;
  void* outCommandQueueHandle;  // CUDA: the stream; Direct3D 12: the command queue
  void* outOffscreenOpenGLContextHandle;
  void* outOffscreenOpenGLDeviceHandle;
};

#define kPrSDKGPUDeviceSuite "MediaCore GPU Device Suite"
inline constexpr int32_t kPrSDKGPUDeviceSuiteVersion = 2;
struct PrSDKGPUDeviceSuite {
  prSuiteError (*GetDeviceInfo)(uint32_t inSuiteVersion, uint32_t inDeviceIndex, PrGPUDeviceInfo* outDeviceInfo);
  prSuiteError (*AcquireExclusiveDeviceAccess)(uint32_t inDeviceIndex);
  prSuiteError (*ReleaseExclusiveDeviceAccess)(uint32_t inDeviceIndex);
  prSuiteError (*AllocateDeviceMemory)(uint32_t inDeviceIndex, size_t inSizeInBytes, void** outMemory);
  prSuiteError (*FreeDeviceMemory)(uint32_t inDeviceIndex, void* inMemory);
  prSuiteError (*GetGPUPPixData)(PPixHand inPPix, void** outData);
  prSuiteError (*GetGPUPPixDeviceIndex)(PPixHand inPPix, uint32_t* outDeviceIndex);
  prSuiteError (*GetGPUPPixSize)(PPixHand inPPix, size_t* outSizeInBytes);
};

#define kPrSDKPPixSuite "Premiere PPix Suite"
inline constexpr int32_t kPrSDKPPixSuiteVersion = 1;
struct PrSDKPPixSuite {
  prSuiteError (*GetPixelFormat)(PPixHand inPPixHand, uint32_t* outPixelFormat);
  prSuiteError (*GetBounds)(PPixHand inPPixHand, prRect* outBounds);
  prSuiteError (*GetRowBytes)(PPixHand inPPixHand, int32_t* outRowBytes);
};

#define kPrSDKTimeSuite "Premiere Time Suite"
inline constexpr int32_t kPrSDKTimeSuiteVersion = 1;
struct PrSDKTimeSuite {
  prSuiteError (*GetTicksPerSecond)(PrTime* outTicksPerSec);
};

// Acquired by every instance and not used: their tables stay opaque here.
#define kPrSDKGPUImageProcessingSuite "MediaCore GPU Image Processing Suite"
inline constexpr int32_t kPrSDKGPUImageProcessingSuiteVersion = 1;
#define kPrSDKMemoryManagerSuite "Premiere Memory Manager Suite"
inline constexpr int32_t kPrSDKMemoryManagerSuiteVersion = 4;
#define kPrSDKPPix2Suite "Premiere PPix 2 Suite"
inline constexpr int32_t kPrSDKPPix2SuiteVersion = 3;
#define kPrSDKTransitionSuite "PF Transition Suite"
inline constexpr int32_t kPrSDKTransitionSuiteVersion = 2;
#define kPrSDKVideoSegmentSuite "MediaCore Video Segment Suite"
inline constexpr int32_t kPrSDKVideoSegmentSuiteVersion = 9;

// A parameter value of a clip's effect as the Video Segment suite answers it:
// the type word says which member holds it. Any other type, or an answer the
// suite left unfilled (type 0), holds nothing.
enum : int32_t {
  PrParamType_Int8 = 1,
  PrParamType_Int16 = 2,
  PrParamType_Int32 = 3,
  PrParamType_Int64 = 4,
  PrParamType_Float32 = 5,
  PrParamType_Float64 = 6,
  PrParamType_Bool = 7,
  PrParamType_PrMemoryPtr = 10,
};
struct PrParam {
  int32_t mType;
  union {
    int8_t mInt8;
    int16_t mInt16;
    int32_t mInt32;
    int64_t mInt64;
    float mFloat32;
    double mFloat64;
    uint8_t mBool;
    void* mMemoryPtr;
  };
};

// Of the suite only the parameter read: the value of effect parameter `inIndex`
// (0-based, without the input layer) of node `inNodeID` at clip time `inTime`.
struct PrSDKVideoSegmentSuite {
  prSuiteError (*GetParam)(int32_t inNodeID, int32_t inIndex, PrTime inTime, PrParam* outParam);
};

}  // extern "C"

// The host SDK's base of a filter instance: the operations in slot order.
class PrGPUFilterBase {
 public:
  virtual ~PrGPUFilterBase() = default;
  virtual prSuiteError Initialize(PrGPUFilterInstance* ioInstanceData) = 0;
  virtual prSuiteError GetFrameDependencies(const PrGPUFilterRenderParams* inParams, int32_t* ioQueryIndex,
                                            void* outFrameRequirements) = 0;
  virtual prSuiteError Precompute(const PrGPUFilterRenderParams* inParams, int32_t inIndex, PPixHand inFrame) = 0;
  virtual prSuiteError Render(const PrGPUFilterRenderParams* inParams, const PPixHand* inFrames, size_t inFrameCount,
                              PPixHand* outFrame) = 0;
};
