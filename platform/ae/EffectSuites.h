// The host suites KOVA acquires from the suite broker, by name and version.
// Each suite is a table of function pointers filled in by the host.
#pragma once
#include "platform/ae/EffectAPI.h"

extern "C" {

// Suite names and versions.
#define kPFANSISuite "PF ANSI Suite"
#define kPFANSISuiteVersion1 1
#define kPFParamUtilsSuite "PF Param Utils Suite"
#define kPFParamUtilsSuiteVersion2 2
#define kPFPixelFormatSuite "PF Pixel Format Suite"
#define kPFPixelFormatSuiteVersion1 1
#define kPFUtilitySuite "PF Utility Suite"
#define kPFUtilitySuiteVersion9 9
#define kPFUtilitySuiteVersion4 4
#define kAEGPUtilitySuite "AEGP Utility Suite"
#define kAEGPUtilitySuiteVersion7 7
#define kPFWorldSuite "PF World Suite"
#define kPFWorldSuiteVersion1 1
#define kPFWorldSuiteVersion2 2
#define kPFWorldTransformSuite "PF World Transform Suite"
#define kPFWorldTransformSuiteVersion1 1
#define kPFIterate8Suite "PF Iterate8 Suite"
#define kPFIterate8SuiteVersion2 2
#define kPFIterate16Suite "PF iterate16 Suite"
#define kPFIterate16SuiteVersion2 2
#define kPFIterateFloatSuite "PF iterateFloat Suite"
#define kPFIterateFloatSuiteVersion1 1
#define kPFHandleSuite "PF Handle Suite"
#define kPFHandleSuiteVersion1 1
#define kPFHandleSuiteVersion2 2
#define kPFGPUDeviceSuite "PF GPU Device Suite"
#define kPFGPUDeviceSuiteVersion1 1

typedef uint32_t PF_PixelFormat;  // a pixel-format tag (kova::PixelFormatTag)

struct PF_ANSISuite1 {
  int (*sprintf)(char* buffer, const char* format, ...);
  char* (*strcpy)(char* dest, const char* src);
};

struct PF_ParamUtilsSuite2 {
  PF_Err (*PF_UpdateParamUI)(PF_ProgPtr effect_ref, PF_ParamIndex param_index, const PF_ParamDef* defP);
};

struct PF_PixelFormatSuite1 {
  PF_Err (*ClearSupportedPixelFormats)(PF_ProgPtr effect_ref);
  PF_Err (*AddSupportedPixelFormat)(PF_ProgPtr effect_ref, PF_PixelFormat pixel_format);
  PF_Err (*GetPixelFormat)(const PF_EffectWorld* world, PF_PixelFormat* pixel_format);
};

// "PF Utility Suite": versions 4 and 9 share the call KOVA makes.
struct PF_UtilitySuite {
  PF_Err (*EffectWantsCheckedOutFramesToMatchRenderPixelFormat)(PF_ProgPtr effect_ref);
};

typedef A_long AEGP_PluginID;
struct AEGP_UtilitySuite7 {
  PF_Err (*AEGP_RegisterWithAEGP)(void* global_refcon, const char* plugin_name, AEGP_PluginID* plugin_id);
};

struct PF_WorldSuite1 {
  PF_Err (*new_world)(PF_ProgPtr effect_ref, A_long width, A_long height, A_long flags, PF_EffectWorld* world);
  PF_Err (*dispose_world)(PF_ProgPtr effect_ref, PF_EffectWorld* world);
};
struct PF_WorldSuite2 {
  PF_Err (*PF_NewWorld)(PF_ProgPtr effect_ref, A_long width, A_long height, A_long clear_pix,
                        PF_PixelFormat pixel_format, PF_EffectWorld* world);
  PF_Err (*PF_DisposeWorld)(PF_ProgPtr effect_ref, PF_EffectWorld* world);
  PF_Err (*PF_GetPixelFormat)(const PF_EffectWorld* world, PF_PixelFormat* pixel_format);
};

struct PF_WorldTransformSuite1 {
  PF_Err (*copy)(PF_ProgPtr effect_ref, PF_EffectWorld* src, PF_EffectWorld* dst, PF_Rect* src_r, PF_Rect* dst_r);
};

typedef PF_Err (*PF_IteratePixel8Func)(void* refcon, A_long x, A_long y, PF_Pixel8* in, PF_Pixel8* out);
typedef PF_Err (*PF_IteratePixel16Func)(void* refcon, A_long x, A_long y, PF_Pixel16* in, PF_Pixel16* out);
typedef PF_Err (*PF_IteratePixelFloatFunc)(void* refcon, A_long x, A_long y, PF_PixelFloat* in, PF_PixelFloat* out);

// The iterate suites call the pixel function once per pixel of `area` (the whole
// destination when null), possibly on several host threads, and report progress
// from progress_base to progress_final. A non-zero result of the pixel function,
// or a host interrupt (PF_Interrupt_CANCEL), ends the pass with that result.
struct PF_Iterate8Suite2 {
  PF_Err (*iterate)(PF_InData* in_data, A_long progress_base, A_long progress_final,
                    PF_EffectWorld* src, const PF_Rect* area, void* refcon,
                    PF_IteratePixel8Func pix_fn, PF_EffectWorld* dst);
};
struct PF_Iterate16Suite2 {
  PF_Err (*iterate)(PF_InData* in_data, A_long progress_base, A_long progress_final,
                    PF_EffectWorld* src, const PF_Rect* area, void* refcon,
                    PF_IteratePixel16Func pix_fn, PF_EffectWorld* dst);
};
struct PF_IterateFloatSuite1 {
  PF_Err (*iterate)(PF_InData* in_data, A_long progress_base, A_long progress_final,
                    PF_EffectWorld* src, const PF_Rect* area, void* refcon,
                    PF_IteratePixelFloatFunc pix_fn, PF_EffectWorld* dst);
};

struct PF_HandleSuite1 {
  PF_Handle (*host_new_handle)(uint64_t size);
  void* (*host_lock_handle)(PF_Handle h);
  void (*host_unlock_handle)(PF_Handle h);
  void (*host_dispose_handle)(PF_Handle h);
  uint64_t (*host_get_handle_size)(PF_Handle h);
};
typedef PF_HandleSuite1 PF_HandleSuite2;

// "PF GPU Device Suite" 1: the host's GPU devices and the frames ("GPU worlds")
// it keeps on them.
// What the host tells of one device. The handles by framework:
//   OpenCL: cl_device_id, cl_context, an in-order cl_command_queue;
//   CUDA: the device ordinal (as a pointer-sized number), no context, a cudaStream_t;
//   Direct3D 12: kova::d3d12::Device*, no context, kova::d3d12::CommandQueue*;
//   Metal: none (its worlds are plain memory).
struct PF_GPUDeviceInfo {
  PF_GPU_Framework device_framework;
  void* devicePV;
  void* contextPV;
  void* command_queuePV;
};
struct PF_GPUDeviceSuite1 {
  PF_Err (*GetDeviceInfo)(PF_ProgPtr effect_ref, A_u_long device_index, PF_GPUDeviceInfo* device_info);
  // A world of width x height pixels of `pixel_format` on the device (zero-filled
  // when clear_pix is non-zero); its device memory from GetGPUWorldData.
  PF_Err (*CreateGPUWorld)(PF_ProgPtr effect_ref, A_u_long device_index, A_long width, A_long height,
                           PF_RationalScale pixel_aspect_ratio, PF_Field field_type, PF_PixelFormat pixel_format,
                           A_long clear_pix, PF_EffectWorld** world);
  PF_Err (*DisposeGPUWorld)(PF_ProgPtr effect_ref, PF_EffectWorld* world);
  // The world's device memory: a cl_mem (OpenCL), a device pointer (CUDA), a
  // kova::d3d12::Resource* buffer of height x rowbytes bytes (Direct3D 12), or
  // host memory (Metal).
  PF_Err (*GetGPUWorldData)(PF_ProgPtr effect_ref, PF_EffectWorld* world, void** pixels);
  PF_Err (*GetGPUWorldSize)(PF_ProgPtr effect_ref, PF_EffectWorld* world, size_t* size_in_bytes);
};

}  // extern "C"
