// The effect host's API as KOVA uses it: commands, records, parameter
// definitions, worlds, sound worlds, handles, flags, error numbers, and the
// smart-render / GPU-device extra records. Plain C layout so a host written in
// any language can fill the records field by field after a zero fill.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/ae/FourCC.h"

extern "C" {

typedef int32_t PF_Err;
typedef int32_t A_long;
typedef uint32_t A_u_long;
typedef int16_t A_short;
typedef uint16_t A_u_short;
typedef uint8_t A_u_char;
typedef double PF_FpLong;
typedef float PF_FpShort;
typedef int32_t PF_ParamIndex;
// The memory behind a handle is reached by locking it: kova::HostHandles passes the handle to
// host_lock_handle for the address, then unlocks, sizes and disposes it through the same callback
// table. It belongs to the host's allocator, so free and delete must not be used on it.
typedef void** PF_Handle;
// The value is the number times 65536. A sound rate of 48000 becomes 3145728000, which fits in 32
// bits only because the type is unsigned; 65536 and above cannot be held.
typedef A_u_long PF_UFixed;  // unsigned 16.16 fixed point
typedef struct PF_ProgressInfo* PF_ProgPtr;  // opaque effect reference

// ---- error numbers -----------------------------------------------------------
enum : PF_Err {
  PF_Err_NONE = 0,
  PF_Err_OUT_OF_MEMORY = 4,
  PF_Err_INTERNAL_STRUCT_DAMAGED = 512,
  PF_Err_INVALID_INDEX = 513,
  PF_Err_UNRECOGNIZED_PARAM_TYPE = 514,
  PF_Err_INVALID_CALLBACK = 515,
  PF_Err_BAD_CALLBACK_PARAM = 516,
  // Shares the number range with the real errors, so an interrupted pass comes back non-zero just
  // as a failed one does. Code that treats a cancel differently has to compare with 517.
  PF_Interrupt_CANCEL = 517,
};

// ---- commands ------------------------------------------------------------------
enum PF_Cmd : int32_t {
  // The numbers are the contract with the host: entries must not be renumbered or closed up, and
  // the unused and reserved ones keep their places.
  PF_Cmd_ABOUT = 0,
  PF_Cmd_GLOBAL_SETUP = 1,
  PF_Cmd_UNUSED_0 = 2,
  PF_Cmd_GLOBAL_SETDOWN = 3,
  PF_Cmd_PARAMS_SETUP = 4,
  PF_Cmd_SEQUENCE_SETUP = 5,
  PF_Cmd_SEQUENCE_RESETUP = 6,
  PF_Cmd_SEQUENCE_FLATTEN = 7,
  PF_Cmd_SEQUENCE_SETDOWN = 8,
  PF_Cmd_DO_DIALOG = 9,
  PF_Cmd_FRAME_SETUP = 10,
  PF_Cmd_RENDER = 11,
  PF_Cmd_FRAME_SETDOWN = 12,
  PF_Cmd_USER_CHANGED_PARAM = 13,
  PF_Cmd_UPDATE_PARAMS_UI = 14,
  PF_Cmd_EVENT = 15,
  PF_Cmd_GET_EXTERNAL_DEPENDENCIES = 16,
  PF_Cmd_COMPLETELY_GENERAL = 17,
  PF_Cmd_QUERY_DYNAMIC_FLAGS = 18,
  PF_Cmd_AUDIO_RENDER = 19,
  PF_Cmd_AUDIO_SETUP = 20,
  PF_Cmd_AUDIO_SETDOWN = 21,
  PF_Cmd_ARBITRARY_CALLBACK = 22,
  PF_Cmd_SMART_PRE_RENDER = 23,
  PF_Cmd_SMART_RENDER = 24,
  PF_Cmd_RESERVED1 = 25,
  PF_Cmd_RESERVED2 = 26,
  PF_Cmd_RESERVED3 = 27,
  PF_Cmd_GET_FLATTENED_SEQUENCE_DATA = 28,
  PF_Cmd_TRANSLATE_PARAMS_TO_PREFS = 29,
  PF_Cmd_RESERVED4 = 30,
  PF_Cmd_SMART_RENDER_GPU = 31,
  PF_Cmd_GPU_DEVICE_SETUP = 32,
  PF_Cmd_GPU_DEVICE_SETDOWN = 33,
  // One past the highest command, 33, so it can bound a table indexed by command.
  PF_Cmd_NUM_CMDS = 34,
};

// ---- out flags -----------------------------------------------------------------
enum : int32_t {
  PF_OutFlag_USE_OUTPUT_EXTENT = 1 << 6,
  PF_OutFlag_DISPLAY_ERROR_MESSAGE = 0x100,
  PF_OutFlag_FORCE_RERENDER = 0x400000,
  PF_OutFlag_SEND_UPDATE_PARAMS_UI = 0x4000000,
};
// These bits go in PF_OutData::out_flags2, the ones above in out_flags. Both sets are plain
// integer constants, so the compiler accepts a flag put in the wrong word.
enum : int32_t {
  PF_OutFlag2_SUPPORTS_GPU_RENDER_F32 = 0x2000000,
};

// ---- pixels and worlds ---------------------------------------------------------
struct PF_Pixel { A_u_char alpha, red, green, blue; };
// Alpha comes first at all three depths, at 4, 8 and 16 bytes a pixel. The GPU frames tagged
// kFmtGPUFloatBGRA hold B, G, R, A instead, so reading them as PF_PixelFloat would swap blue with
// alpha and red with green.
struct PF_Pixel16 { A_u_short alpha, red, green, blue; };
struct PF_PixelFloat { PF_FpShort alpha, red, green, blue; };
typedef PF_Pixel PF_Pixel8;

struct PF_Rect { A_long left, top, right, bottom; };
// Has the fields of PF_Rect but is a separate type with no conversion between them, so edges are
// copied one by one. The smart-render records use this one; worlds and PF_InData use PF_Rect.
struct PF_LRect { A_long left, top, right, bottom; };
struct PF_Point { A_long h, v; };
// The numerator is signed and the denominator unsigned, so dividing them directly turns the
// numerator unsigned: -1 / 2 gives 2147483647. Convert both to double first.
struct PF_RationalScale { A_long num; A_u_long den; };

// Not interchangeable with the new_world flags below: "deep" is bit 0 here and bit 1 there.
// Passing a world's flags of 1 to new_world would ask for cleared pixels, not deep ones.
enum : A_long { PF_WorldFlag_DEEP = 1 << 0, PF_WorldFlag_WRITEABLE = 1 << 1 };
// Flags of the world suite's new_world.
enum : A_long { PF_NewWorldFlag_CLEAR_PIXELS = 1 << 0, PF_NewWorldFlag_DEEP_PIXELS = 1 << 1 };

// The effect world ("layer def"): a host image.
struct PF_LayerDef {
  A_long reserved0;
  A_long world_flags;  // bit 0: deep (16-bit)
  void* data;          // pixel pointer; null when the layer has no pixels
  // Row y starts y * rowbytes bytes after data, so step through a byte pointer. The pitch may be
  // larger than width times the pixel size, so rows must not be assumed to follow each other
  // without a gap.
  A_long rowbytes;     // row pitch in bytes
  A_long width;
  A_long height;
  PF_Rect extent_hint;
  A_long origin_x;  // layer position of pixel (0, 0)
  A_long origin_y;
  void* platform_ref;
  PF_RationalScale pix_aspect_ratio;
  void* host_private;  // owner data of the host; never touched by the effect
};
typedef PF_LayerDef PF_EffectWorld;

// ---- sound ---------------------------------------------------------------------
enum PF_SoundFormat : A_short { PF_SIGNED_PCM = 0, PF_UNSIGNED_PCM = 1, PF_SIGNED_FLOAT = 2 };
enum PF_SoundSampleSize : A_short { PF_SSS_1 = 1, PF_SSS_2 = 2, PF_SSS_4 = 4 };
enum PF_SoundChannels : A_short { PF_Channels_MONO = 1, PF_Channels_STEREO = 2 };

struct PF_SoundFormatInfo {
  PF_FpLong rateF;
  A_short num_channels;
  A_short format;       // PF_SoundFormat
  A_short sample_size;  // bytes per sample of one channel
};
struct PF_SoundWorld {
  PF_SoundFormatInfo fi;
  // Counts frames, not single values: the buffer holds num_samples * num_channels * sample_size
  // bytes, so 1000 stereo frames of 4-byte samples take 8000.
  A_long num_samples;  // sample frames
  void* dataP;         // interleaved
};

// ---- parameter definitions -----------------------------------------------------
enum PF_ParamType : A_long {
  PF_Param_LAYER = 0,
  PF_Param_CHECKBOX = 4,
  PF_Param_COLOR = 5,
  PF_Param_POPUP = 7,
  PF_Param_FLOAT_SLIDER = 10,
  PF_Param_GROUP_START = 13,
  PF_Param_GROUP_END = 14,
  PF_Param_BUTTON = 15,
};

// These go in PF_ParamDef::flags, while the PF_PUI values below go in ui_flags. The bits overlap:
// 0x20 means start collapsed in one field and disabled in the other, so a mix-up compiles and does
// the wrong thing.
enum : A_long {
  PF_ParamFlag_CANNOT_TIME_VARY = 0x02,
  PF_ParamFlag_START_COLLAPSED = 0x20,
  PF_ParamFlag_SUPERVISE = 0x40,
};
enum : A_long { PF_PUI_DISABLED = 0x20, PF_PUI_INVISIBLE = 0x200 };
enum : A_long { PF_ChangeFlag_CHANGED_VALUE = 1 };
// The value equals the number of decimals shown: 0, 1 or 2.
enum : A_long { PF_Precision_INTEGER = 0, PF_Precision_TENTHS = 1, PF_Precision_HUNDREDTHS = 2 };

struct PF_FloatSliderDef {
  PF_FpLong value;
  // The limits are floats but value is a double. A limit of 0.1 is stored as about 0.1000000015,
  // so a value of exactly 0.1 compares as below it; narrow the value to float before testing it
  // against an edge.
  PF_FpShort valid_min, valid_max;
  PF_FpShort slider_min, slider_max;
  // Spelt this way because "default" is a reserved word.
  PF_FpShort dephault;
  A_short precision;
  A_short display_flags;
  A_long fs_flags;
  PF_FpShort curve_tolerance;
  A_long useExponent;
  PF_FpShort exponent;
  const char* unit_text;
};
struct PF_PopupDef {
  A_long value;
  // Has to agree with namesptr, where the bars separate items: "A|B|C" has two bars and three
  // choices.
  A_short num_choices;
  A_short dephault;
  const char* namesptr;  // items separated by '|'
};
struct PF_CheckBoxDef {
  A_long value;
  A_long dephault;
  const char* nameptr;  // label beside the box
};
struct PF_ButtonDef {
  A_long value;
  const char* namesptr;  // label on the button
};
struct PF_ColorDef {
  PF_Pixel value;
  PF_Pixel dephault;
};

// The members overlap, so writing one destroys the others; PF_ParamDef::param_type says which one
// is live. All are plain data, which is what lets the whole definition be cleared with a zero
// fill.
union PF_ParamDefUnion {
  PF_LayerDef ld;
  PF_FloatSliderDef fs_d;
  PF_PopupDef pd;
  PF_CheckBoxDef bd;
  PF_ButtonDef button_d;
  PF_ColorDef cd;
};

struct PF_ParamDef {
  // One storage for two meanings: after set-up, reading id gives the change flags, so a parameter
  // cannot be identified by it then. Setting PF_ChangeFlag_CHANGED_VALUE would read back as id 1.
  union {
    A_long id;            // disk id, at declaration
    A_long change_flags;  // PF_ChangeFlag_*, on commands after set-up
  } uu;
  A_long ui_flags;
  A_short ui_width;
  A_short ui_height;
  PF_ParamType param_type;
  // Room for 31 characters and the terminating zero; longer names must be cut before they are
  // copied in.
  char name[32];
  A_long flags;
  A_long unused;
  PF_ParamDefUnion u;
};
typedef PF_ParamDef* PF_ParamList[];
typedef PF_ParamDef** PF_ParamListP;

// ---- suite broker --------------------------------------------------------------
typedef int32_t SPErr;
enum : SPErr { kSPNoError = 0, kSPSuiteNotFoundError = 0x21534E46 };
struct SPBasicSuite {
  // Release is by name and version, not by the pointer handed out, so the caller must remember
  // both and release once for each successful acquire. SuiteHandler and ScopedSuite keep that
  // count.
  SPErr (*AcquireSuite)(const char* name, int32_t version, const void** suite);
  SPErr (*ReleaseSuite)(const char* name, int32_t version);
};

// ---- input / output records ----------------------------------------------------
typedef A_long PF_LayerAudio;  // opaque layer-audio reference held by the host

struct PF_InteractCallbacks {
  // Fills a PF_ParamDef supplied by the caller, which is handed back through checkin_param once it
  // has been read, on error paths too. Times are counted in units of 1 / time_scale second:
  // what_time 48 at scale 24 is two seconds.
  PF_Err (*checkout_param)(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long what_time,
                           A_long time_step, A_u_long time_scale, PF_ParamDef* param);
  PF_Err (*checkin_param)(PF_ProgPtr effect_ref, PF_ParamDef* param);
  PF_Err (*add_param)(PF_ProgPtr effect_ref, PF_ParamIndex index, PF_ParamDef* def);
  PF_Err (*checkout_layer_audio)(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long start_time,
                                 A_long duration, A_u_long time_scale, PF_UFixed rate,
                                 A_long bytes_per_sample, A_long num_channels, A_long fmt_signed,
                                 PF_LayerAudio* audio);
  PF_Err (*checkin_layer_audio)(PF_ProgPtr effect_ref, PF_LayerAudio audio);
  PF_Err (*get_audio_data)(PF_ProgPtr effect_ref, PF_LayerAudio audio, void** data,
                           A_long* num_samples, PF_FpLong* rate, A_long* bytes_per_sample,
                           A_long* num_channels, A_long* fmt_signed);
};

struct PF_ANSICallbacks {
  // Takes no buffer size, so the caller has to bound the text itself, for example with a precision
  // in the format: "%.255s" fills return_msg exactly, with its terminating zero.
  int (*sprintf)(char* buffer, const char* format, ...);
  char* (*strcpy)(char* dest, const char* src);
};

struct PF_UtilCallbacks {
  PF_Handle (*host_new_handle)(uint64_t size);
  void* (*host_lock_handle)(PF_Handle h);
  void (*host_unlock_handle)(PF_Handle h);
  void (*host_dispose_handle)(PF_Handle h);
  uint64_t (*host_get_handle_size)(PF_Handle h);
  PF_ANSICallbacks ansi;
};

struct PF_InData {
  PF_InteractCallbacks inter;
  // Held by pointer, unlike inter, which is embedded. HostHandles accepts a null here and tests
  // the single callbacks in Usable().
  PF_UtilCallbacks* utils;
  PF_ProgPtr effect_ref;
  A_long version_major, version_minor;
  A_long serial_num;
  A_long appl_id;  // 'PrMr' (HostCode) in the editing host
  A_long num_params;
  A_long reserved;
  A_long what_cpu, what_fpu;
  A_long current_time;
  A_long time_step;
  A_long total_time;
  A_long local_time_step;
  A_u_long time_scale;
  A_long field;
  PF_FpLong shutter_angle;
  A_long width, height;  // layer size
  PF_Rect extent_hint;
  A_long output_origin_x, output_origin_y;
  PF_RationalScale downsample_x, downsample_y;
  PF_RationalScale pixel_aspect_ratio;
  A_long in_flags;
  // The effect stores its handles through the fields of the same names in PF_OutData, and the host
  // hands them back here on later commands.
  PF_Handle global_data;
  PF_Handle sequence_data;
  PF_Handle frame_data;
  A_long start_sampL;
  A_long dur_sampL;
  A_long total_sampL;
  PF_SoundWorld src_snd;
  SPBasicSuite* pica_basicP;
  A_long pre_effect_source_origin_x, pre_effect_source_origin_y;
  PF_FpShort shutter_phase;
};

struct PF_OutData {
  A_u_long my_version;
  char name[32];
  PF_Handle global_data;
  A_long num_params;
  PF_Handle sequence_data;
  A_long flat_sdata_size;
  PF_Handle frame_data;
  A_long width, height;
  PF_Point origin;
  A_long out_flags;
  char return_msg[256];
  A_long start_sampL;
  A_long dur_sampL;
  PF_SoundWorld dest_snd;
  A_long out_flags2;
};

// Extra record of the user-changed-parameter command.
struct PF_UserChangedParamExtra {
  PF_ParamIndex param_index;
};

// ---- smart render ----------------------------------------------------------------
enum PF_Field : A_long { PF_Field_FRAME = 0, PF_Field_UPPER = 1, PF_Field_LOWER = 2 };
enum : A_long { PF_RenderOutputFlag_RETURNS_EXTRA_PIXELS = 0x1, PF_RenderOutputFlag_GPU_RENDER_POSSIBLE = 0x2 };
enum PF_GPU_Framework : A_long {
  PF_GPU_Framework_NONE = 0,
  PF_GPU_Framework_OPENCL = 1,
  PF_GPU_Framework_METAL = 2,
  PF_GPU_Framework_CUDA = 3,
  PF_GPU_Framework_DIRECTX = 4,
};

struct PF_RenderRequest {
  PF_LRect rect;
  PF_Field field;
  A_long channel_mask;
  A_long preserve_rgb_of_zero_alpha;
  A_long unused[3];
  A_long reserved[4];
};
struct PF_CheckoutResult {
  PF_LRect result_rect;
  PF_LRect max_result_rect;
  PF_RationalScale par;
  A_long solid;
  A_long reserved;
  A_long ref_width;
  A_long ref_height;
};
typedef void (*PF_DeletePreRenderDataFunc)(void* pre_render_data);

struct PF_PreRenderInput {
  PF_RenderRequest output_request;
  A_short bitdepth;
  const void* gpu_data;
  PF_GPU_Framework what_gpu;
  A_u_long device_index;
};
struct PF_PreRenderOutput {
  PF_LRect result_rect;
  PF_LRect max_result_rect;
  A_long solid;
  A_long reserved;
  A_long flags;
  // Carries the effect's own data from pre-render to render: the host returns this pointer in
  // PF_SmartRenderInput::pre_render_data and frees it with delete_pre_render_data_func. It must
  // therefore outlive the pre-render call and cannot point at a local.
  void* pre_render_data;
  PF_DeletePreRenderDataFunc delete_pre_render_data_func;
};
struct PF_PreRenderCallbacks {
  // checkout_id is chosen by the effect and must be repeated in checkout_layer_pixels during the
  // render to get this layer's pixels, so each checkout in one pre-render needs its own number.
  PF_Err (*checkout_layer)(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long checkout_id,
                           const PF_RenderRequest* req, A_long what_time, A_long time_step,
                           A_u_long time_scale, PF_CheckoutResult* result);
};
struct PF_PreRenderExtra {
  PF_PreRenderInput* input;
  PF_PreRenderOutput* output;
  PF_PreRenderCallbacks* cb;
};

struct PF_SmartRenderInput {
  PF_RenderRequest output_request;
  A_short bitdepth;
  void* pre_render_data;
  const void* gpu_data;
  PF_GPU_Framework what_gpu;
  A_u_long device_index;
};
struct PF_SmartRenderCallbacks {
  PF_Err (*checkout_layer_pixels)(PF_ProgPtr effect_ref, A_long checkout_id, PF_EffectWorld** pixels);
  PF_Err (*checkin_layer_pixels)(PF_ProgPtr effect_ref, A_long checkout_id);
  PF_Err (*checkout_output)(PF_ProgPtr effect_ref, PF_EffectWorld** output);
};
struct PF_SmartRenderExtra {
  PF_SmartRenderInput* input;
  PF_SmartRenderCallbacks* cb;
};

// ---- GPU device set-up / set-down --------------------------------------------------
struct PF_GPUDeviceSetupInput {
  PF_GPU_Framework what_gpu;
  A_u_long device_index;
};
struct PF_GPUDeviceSetupOutput {
  // Comes back as gpu_data in the pre-render and render inputs, where it is const, and lastly in
  // PF_GPUDeviceSetdownInput, where it is not, since set-down is the place to dispose of it.
  void* gpu_data;  // the effect's per-device record (a host handle)
};
struct PF_GPUDeviceSetupExtra {
  PF_GPUDeviceSetupInput* input;
  PF_GPUDeviceSetupOutput* output;
};
struct PF_GPUDeviceSetdownInput {
  void* gpu_data;
  PF_GPU_Framework what_gpu;
  A_u_long device_index;
};
struct PF_GPUDeviceSetdownExtra {
  PF_GPUDeviceSetdownInput* input;
};

// ---- registration --------------------------------------------------------------
typedef PF_Err (*PF_PluginDataCB2)(void* inPtr, const char* inName, const char* inMatchName,
                                   const char* inCategory, const char* inEntryPointName,
                                   A_long inType, A_long inAEVersionMajor, A_long inAEVersionMinor,
                                   A_long inReservedInfo, const char* inSupportURL);

// ---- exported entry points -------------------------------------------------------
typedef PF_Err (*PF_EffectMainFunc)(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data,
                                    PF_ParamDef* params[], PF_LayerDef* output, void* extra);
typedef PF_Err (*PF_PluginDataEntryFunc2)(void* inPtr, PF_PluginDataCB2 inPluginDataCallBackPtr,
                                          void* inSPBasicSuitePtr, const char* inHostName,
                                          const char* inHostVersion);

}  // extern "C"

namespace kova {

// The editing host is told apart by its application id 'PrMr'; the comparison
// lives here only.
inline bool IsPremiere(const PF_InData* in_data) {
  // A null record counts as "not the editing host". The cast is there because appl_id is signed
  // and the constant is not.
  return in_data && uint32_t(in_data->appl_id) == kApplIdPremiere;
}

}  // namespace kova
