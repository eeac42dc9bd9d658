/* The one vocabulary of the kernel source. The kernels are written once against
   the names below; this header (and the shader main beside it) are the only kernel
   files that spell a dialect's own words. Four dialects:
     OpenCL C  (__OPENCL_VERSION__)  the stored program text, built at run time;
     CUDA      (__CUDACC__)          the stored image, built by nvcc where it exists;
     HLSL      (__HLSL_VERSION)      the compute-shader form;
     C++       (anything else)       the stand-in compiled into the module.
   The C++ stand-in's translation unit includes <bit>, <cmath>, <cstdint> and
   engine/base/FloatToInt.h before this header; the CUDA build includes <cuda_fp16.h>.
   The kernel files include nothing with angle brackets, so the stored text holds
   no include at all.

   What the kernels may use:
     float2, float4, KovaFloat2(), KovaFloat4(), + - * on them (with a float too);
     KovaLoad4 / KovaStore4 (frames of float4), KovaStore1 (float arrays),
     KovaLoadHalf4 / KovaStoreHalf4 (half4 frames; CUDA and C++ only);
     KovaRead/WriteFloat4, Float2, Float (index reads with a half branch that
     exists only where GF_OPENCL_SUPPORTS_16F is non-zero);
     KovaFloor, KovaFract (x - floor x), KovaAbs, KovaMin, KovaMax (NaN loses),
     KovaRoundHalfAway, KovaSaturate, KovaIsNaN and KovaIsFinite (by bits), KovaFloatBits,
     KovaSin, KovaCos, KovaAtan2, KovaExp, KovaPow, KovaSqrt, KovaFmod (single precision,
     the library functions: for positions, hash inputs and anything that picks a branch),
     KovaColourSin, KovaColourCos, KovaColourExp, KovaColourPowr (a base at or above 0),
     KovaColourSqrt (for values that feed only a colour: OpenCL's native functions,
     the library ones in the other dialects),
     KovaHold (the value rounded to float as written: fast-math compilers may
     neither fuse it into a multiply-add nor reassociate across it),
     KovaTruncToInt and KovaFloorToInt (NaN 0, saturating at the int32 ends),
     KovaPixelIndex, KovaGroupCount, KovaBarrier, KovaFrameGiven (an optional frame);
     KOVA_TABLE for a constant table at file scope;
     KOVA_KERNEL / KOVA_SHADER to declare a kernel body with its entries. */
#ifndef KOVA_KERNEL_SUPPORT_H
#define KOVA_KERNEL_SUPPORT_H

#if defined(__OPENCL_VERSION__)
#define KOVA_OPENCL 1
#elif defined(__CUDACC__)
#define KOVA_CUDA 1
#elif defined(__HLSL_VERSION)
#define KOVA_HLSL 1
#else
#define KOVA_CPP 1
#endif

#ifndef GF_OPENCL_SUPPORTS_16F
#define GF_OPENCL_SUPPORTS_16F 0
#endif

/* The half-float kernels exist in CUDA and the C++ stand-in; the Direct3D 12
   shaders in HLSL and the stand-in. */
#if defined(KOVA_CUDA) || defined(KOVA_CPP)
#define KOVA_HAS_HALF_KERNELS 1
#else
#define KOVA_HAS_HALF_KERNELS 0
#endif
#if defined(KOVA_HLSL) || defined(KOVA_CPP)
#define KOVA_HAS_SHADERS 1
#else
#define KOVA_HAS_SHADERS 0
#endif

#define KOVA_COMMA ,
#define KOVA_NOTHING
#define KOVA_DECLARE(type, name) type name
#define KOVA_PASS(type, name) name
#define KOVA_GROUP_SIZE 16u

/* The colour maths' five functions through the dialect's functions given. */
#define KOVA_COLOUR_MATHS(sinF, cosF, expF, powrF, sqrtF)                        \
  KOVA_DEVICE float KovaColourSin(float v) { return sinF(v); }                   \
  KOVA_DEVICE float KovaColourCos(float v) { return cosF(v); }                   \
  KOVA_DEVICE float KovaColourExp(float v) { return expF(v); }                   \
  KOVA_DEVICE float KovaColourPowr(float a, float b) { return powrF(a, b); }     \
  KOVA_DEVICE float KovaColourSqrt(float v) { return sqrtF(v); }

/* KOVA_TABLE float name[N] = {...}; a constant table at file scope, read by index. */
#if defined(KOVA_OPENCL)
#define KOVA_TABLE __constant
#elif defined(KOVA_CUDA)
#define KOVA_TABLE static __constant__ const
#else
#define KOVA_TABLE static const
#endif

/* ------------------------------------------------------------------ OpenCL C */
#if defined(KOVA_OPENCL)
#if GF_OPENCL_SUPPORTS_16F
#pragma OPENCL EXTENSION cl_khr_fp16 : enable
#endif
#define KOVA_DEVICE static inline
#define KOVA_FRAME_IN __global const float4*
#define KOVA_FRAME_OUT __global float4*
#define KOVA_FLOATS_OUT __global float*
#define KOVA_BLOCK KOVAGPUParams
#define KovaFloat2(a, b) ((float2)((a), (b)))
#define KovaFloat4(a, b, c, d) ((float4)((a), (b), (c), (d)))
KOVA_DEVICE uint KovaFloatBits(float v) { return as_uint(v); }
KOVA_DEVICE float KovaFloor(float v) { return floor(v); }
KOVA_DEVICE float KovaAbs(float v) { return fabs(v); }
KOVA_DEVICE float KovaMin(float a, float b) { return fmin(a, b); }
KOVA_DEVICE float KovaMax(float a, float b) { return fmax(a, b); }
KOVA_DEVICE float KovaRoundHalfAway(float v) { return round(v); }
KOVA_DEVICE float KovaSin(float v) { return sin(v); }
KOVA_DEVICE float KovaCos(float v) { return cos(v); }
KOVA_DEVICE float KovaExp(float v) { return exp(v); }
KOVA_DEVICE float KovaPow(float a, float b) { return pow(a, b); }
KOVA_DEVICE float KovaSqrt(float v) { return sqrt(v); }
/* The colour maths through the device's native functions: a colour at most a
   level apart, far faster where the device evaluates them in hardware or in
   lanes. powr takes only the non-negative bases its callers hand it. A program
   built with KOVA_EXACT_COLOUR_MATHS keeps the library functions (the yardstick
   the native picture is held to). */
#if !defined(KOVA_EXACT_COLOUR_MATHS)
KOVA_COLOUR_MATHS(native_sin, native_cos, native_exp, native_powr, native_sqrt)
#endif
KOVA_DEVICE float KovaFmod(float a, float b) { return fmod(a, b); }
KOVA_DEVICE float KovaAtan2(float y, float x) { return atan2(y, x); }
KOVA_DEVICE float KovaHold(float v) {
  volatile float held = v;
  return held;
}
KOVA_DEVICE int KovaTruncRawToInt(float v) { return (int)v; }
KOVA_DEVICE uint KovaGlobalX(void) { return (uint)get_global_id(0); }
KOVA_DEVICE uint KovaGlobalY(void) { return (uint)get_global_id(1); }
KOVA_DEVICE uint KovaGroupX(void) { return (uint)get_group_id(0); }
KOVA_DEVICE uint KovaGroupY(void) { return (uint)get_group_id(1); }
KOVA_DEVICE uint KovaLocalX(void) { return (uint)get_local_id(0); }
KOVA_DEVICE uint KovaLocalY(void) { return (uint)get_local_id(1); }
KOVA_DEVICE void KovaBarrier(void) { barrier(CLK_LOCAL_MEM_FENCE | CLK_GLOBAL_MEM_FENCE); }
KOVA_DEVICE float4 KovaLoad4(KOVA_FRAME_IN f, uint i) { return f[i]; }
KOVA_DEVICE void KovaStore4(KOVA_FRAME_OUT f, uint i, float4 v) { f[i] = v; }
KOVA_DEVICE void KovaStore1(KOVA_FLOATS_OUT f, uint i, float v) { f[i] = v; }
KOVA_DEVICE float4 KovaReadFloat4(__global const float* f, int i, int is16f) {
#if GF_OPENCL_SUPPORTS_16F
  if (is16f) return vload_half4(i, (__global const half*)f);
#endif
  return vload4(i, f);
}
KOVA_DEVICE void KovaWriteFloat4(__global float* f, int i, float4 v, int is16f) {
#if GF_OPENCL_SUPPORTS_16F
  if (is16f) { vstore_half4_rte(v, i, (__global half*)f); return; }
#endif
  vstore4(v, i, f);
}
KOVA_DEVICE float2 KovaReadFloat2(__global const float* f, int i, int is16f) {
#if GF_OPENCL_SUPPORTS_16F
  if (is16f) return vload_half2(i, (__global const half*)f);
#endif
  return vload2(i, f);
}
KOVA_DEVICE void KovaWriteFloat2(__global float* f, int i, float2 v, int is16f) {
#if GF_OPENCL_SUPPORTS_16F
  if (is16f) { vstore_half2_rte(v, i, (__global half*)f); return; }
#endif
  vstore2(v, i, f);
}
KOVA_DEVICE float KovaReadFloat(__global const float* f, int i, int is16f) {
#if GF_OPENCL_SUPPORTS_16F
  if (is16f) return vload_half(i, (__global const half*)f);
#endif
  return f[i];
}
KOVA_DEVICE void KovaWriteFloat(__global float* f, int i, float v, int is16f) {
#if GF_OPENCL_SUPPORTS_16F
  if (is16f) { vstore_half_rte(v, i, (__global half*)f); return; }
#endif
  f[i] = v;
}
#define KOVA_ENTRY_HEAD(name) __kernel void name
#define KOVA_ENTRY_X KovaGlobalX()
#define KOVA_ENTRY_Y KovaGlobalY()

/* ---------------------------------------------------------------------- CUDA */
#elif defined(KOVA_CUDA)
typedef unsigned int uint;
#define KOVA_DEVICE static __device__ __forceinline__
#define KOVA_FRAME_IN const float4*
#define KOVA_FRAME_OUT float4*
#define KOVA_FLOATS_OUT float*
#define KOVA_HALF_IN const unsigned short*
#define KOVA_HALF_OUT unsigned short*
#define KOVA_BLOCK KOVAGPUParams
#define KovaFloat2(a, b) make_float2((a), (b))
#define KovaFloat4(a, b, c, d) make_float4((a), (b), (c), (d))
KOVA_DEVICE uint KovaFloatBits(float v) { return __float_as_uint(v); }
KOVA_DEVICE float KovaFloor(float v) { return floorf(v); }
KOVA_DEVICE float KovaAbs(float v) { return fabsf(v); }
KOVA_DEVICE float KovaMin(float a, float b) { return fminf(a, b); }
KOVA_DEVICE float KovaMax(float a, float b) { return fmaxf(a, b); }
KOVA_DEVICE float KovaRoundHalfAway(float v) { return roundf(v); }
KOVA_DEVICE float KovaSin(float v) { return sinf(v); }
KOVA_DEVICE float KovaCos(float v) { return cosf(v); }
KOVA_DEVICE float KovaExp(float v) { return expf(v); }
KOVA_DEVICE float KovaPow(float a, float b) { return powf(a, b); }
KOVA_DEVICE float KovaSqrt(float v) { return sqrtf(v); }
KOVA_DEVICE float KovaFmod(float a, float b) { return fmodf(a, b); }
KOVA_DEVICE float KovaAtan2(float y, float x) { return atan2f(y, x); }
KOVA_DEVICE float KovaHold(float v) {
  volatile float held = v;
  return held;
}
KOVA_DEVICE int KovaTruncRawToInt(float v) { return (int)v; }
KOVA_DEVICE uint KovaGlobalX(void) { return blockIdx.x * blockDim.x + threadIdx.x; }
KOVA_DEVICE uint KovaGlobalY(void) { return blockIdx.y * blockDim.y + threadIdx.y; }
KOVA_DEVICE uint KovaGroupX(void) { return blockIdx.x; }
KOVA_DEVICE uint KovaGroupY(void) { return blockIdx.y; }
KOVA_DEVICE uint KovaLocalX(void) { return threadIdx.x; }
KOVA_DEVICE uint KovaLocalY(void) { return threadIdx.y; }
KOVA_DEVICE void KovaBarrier(void) { __syncthreads(); }
KOVA_DEVICE float4 KovaLoad4(KOVA_FRAME_IN f, uint i) { return f[i]; }
KOVA_DEVICE void KovaStore4(KOVA_FRAME_OUT f, uint i, float4 v) { f[i] = v; }
KOVA_DEVICE void KovaStore1(KOVA_FLOATS_OUT f, uint i, float v) { f[i] = v; }
KOVA_DEVICE float KovaHalfBitsToFloat(unsigned short h) { return __half2float(__ushort_as_half(h)); }
KOVA_DEVICE unsigned short KovaFloatToHalfBits(float v) { return __half_as_ushort(__float2half_rn(v)); }
#define KOVA_ENTRY_HEAD(name) extern "C" __global__ void name
#define KOVA_ENTRY_X KovaGlobalX()
#define KOVA_ENTRY_Y KovaGlobalY()

/* ---------------------------------------------------------------------- HLSL */
#elif defined(KOVA_HLSL)
#define KOVA_DEVICE
#define KOVA_FRAME_IN ByteAddressBuffer
#define KOVA_FRAME_OUT RWByteAddressBuffer
#define KOVA_FLOATS_OUT RWByteAddressBuffer
#define KOVA_BLOCK KOVAGPUParams
#define KovaFloat2(a, b) float2((a), (b))
#define KovaFloat4(a, b, c, d) float4((a), (b), (c), (d))
KOVA_DEVICE uint KovaFloatBits(float v) { return asuint(v); }
KOVA_DEVICE float KovaFloor(float v) { return floor(v); }
KOVA_DEVICE float KovaAbs(float v) { return abs(v); }
KOVA_DEVICE float KovaMin(float a, float b) { return min(a, b); }
KOVA_DEVICE float KovaMax(float a, float b) { return max(a, b); }
/* HLSL's round() may break ties to even: round half away from the truncation. */
KOVA_DEVICE float KovaRoundHalfAway(float v) {
  float t = trunc(v);
  return (abs(v - t) >= 0.5f) ? t + ((v < 0.0f) ? -1.0f : 1.0f) : t;
}
KOVA_DEVICE float KovaSin(float v) { return sin(v); }
KOVA_DEVICE float KovaCos(float v) { return cos(v); }
KOVA_DEVICE float KovaExp(float v) { return exp(v); }
KOVA_DEVICE float KovaPow(float a, float b) { return pow(a, b); }
KOVA_DEVICE float KovaSqrt(float v) { return sqrt(v); }
KOVA_DEVICE float KovaFmod(float a, float b) { return fmod(a, b); }
KOVA_DEVICE float KovaAtan2(float y, float x) { return atan2(y, x); }
KOVA_DEVICE float KovaHold(float v) {
  precise float held = v;
  return held;
}
KOVA_DEVICE int KovaTruncRawToInt(float v) { return (int)v; }
KOVA_DEVICE void KovaBarrier() { AllMemoryBarrierWithGroupSync(); }
KOVA_DEVICE float4 KovaLoad4(KOVA_FRAME_IN f, uint i) { return asfloat(f.Load4(i * 16u)); }
KOVA_DEVICE void KovaStore4(KOVA_FRAME_OUT f, uint i, float4 v) { f.Store4(i * 16u, asuint(v)); }
KOVA_DEVICE void KovaStore1(KOVA_FLOATS_OUT f, uint i, float v) { f.Store(i * 4u, asuint(v)); }

/* ----------------------------------------------------------------------- C++ */
#else
typedef unsigned int uint;
#define KOVA_DEVICE static inline
#define KOVA_FRAME_IN const float*
#define KOVA_FRAME_OUT float*
#define KOVA_FLOATS_OUT float*
#define KOVA_HALF_IN const unsigned short*
#define KOVA_HALF_OUT unsigned short*
#define KOVA_BLOCK const KOVAGPUParams&
struct float2 {
  float x, y;
};
struct float4 {
  float x, y, z, w;
};
#define KovaFloat2(a, b) float2{(a), (b)}
#define KovaFloat4(a, b, c, d) float4{(a), (b), (c), (d)}
KOVA_DEVICE uint KovaFloatBits(float v) { return std::bit_cast<uint>(v); }
KOVA_DEVICE float KovaFloor(float v) { return std::floor(v); }
KOVA_DEVICE float KovaAbs(float v) { return std::fabs(v); }
KOVA_DEVICE float KovaMin(float a, float b) { return std::fmin(a, b); }
KOVA_DEVICE float KovaMax(float a, float b) { return std::fmax(a, b); }
KOVA_DEVICE float KovaRoundHalfAway(float v) { return std::round(v); }
KOVA_DEVICE float KovaSin(float v) { return std::sin(v); }
KOVA_DEVICE float KovaCos(float v) { return std::cos(v); }
KOVA_DEVICE float KovaExp(float v) { return std::exp(v); }
KOVA_DEVICE float KovaPow(float a, float b) { return std::pow(a, b); }
KOVA_DEVICE float KovaSqrt(float v) { return std::sqrt(v); }
KOVA_DEVICE float KovaFmod(float a, float b) { return std::fmod(a, b); }
KOVA_DEVICE float KovaAtan2(float y, float x) { return std::atan2(y, x); }
KOVA_DEVICE float KovaHold(float v) { return v; } /* strict arithmetic already rounds every step */
KOVA_DEVICE int KovaTruncRawToInt(float v) { return ::kova::TruncFloatToInt32(v); }
KOVA_DEVICE void KovaBarrier() {}
/* Frames are 4 floats per pixel; the values move as bit patterns. */
KOVA_DEVICE float4 KovaLoad4(KOVA_FRAME_IN f, uint i) {
  float4 v;
  std::memcpy(&v, f + 4u * size_t(i), sizeof v);
  return v;
}
KOVA_DEVICE void KovaStore4(KOVA_FRAME_OUT f, uint i, float4 v) { std::memcpy(f + 4u * size_t(i), &v, sizeof v); }
KOVA_DEVICE void KovaStore1(KOVA_FLOATS_OUT f, uint i, float v) { f[i] = v; }
/* IEEE binary16: exact widening, and narrowing rounded to nearest even. */
KOVA_DEVICE float KovaHalfBitsToFloat(unsigned short h) {
  const uint sign = uint(h & 0x8000u) << 16;
  const uint exponent = (h >> 10) & 0x1Fu;
  const uint mantissa = h & 0x3FFu;
  if (exponent == 0x1Fu) return std::bit_cast<float>(sign | 0x7F800000u | (mantissa << 13));
  if (exponent != 0) return std::bit_cast<float>(sign | ((exponent + 112u) << 23) | (mantissa << 13));
  /* zero and subnormals: mantissa x 2^-24, exact in float */
  const float magnitude = float(mantissa) * 5.9604644775390625e-8f;
  return std::bit_cast<float>(sign | std::bit_cast<uint>(magnitude));
}
KOVA_DEVICE unsigned short KovaFloatToHalfBits(float v) {
  const uint bits = std::bit_cast<uint>(v);
  const uint sign = (bits >> 16) & 0x8000u;
  const uint magnitude = bits & 0x7FFFFFFFu;
  if (magnitude > 0x7F800000u) return (unsigned short)(sign | 0x7E00u | ((magnitude >> 13) & 0x3FFu));
  if (magnitude >= 0x47800000u) return (unsigned short)(sign | 0x7C00u); /* 2^16 and beyond, infinity */
  uint exponent = magnitude >> 23;
  uint mantissa = magnitude & 0x7FFFFFu;
  uint shift;
  uint result;
  if (exponent >= 113u) { /* normal half: 2^-14 and above */
    shift = 13u;
    result = ((exponent - 112u) << 10) | (mantissa >> 13);
  } else { /* subnormal half or zero: the implicit bit joins the mantissa */
    if (exponent < 102u) return (unsigned short)sign; /* below 2^-25: rounds to zero */
    mantissa |= 0x800000u;
    shift = 126u - exponent;
    result = mantissa >> shift;
  }
  const uint rest = mantissa & ((1u << shift) - 1u);
  const uint half = 1u << (shift - 1u);
  if (rest > half || (rest == half && (result & 1u))) ++result; /* a carry may reach the next exponent or infinity */
  return (unsigned short)(sign | result);
}
KOVA_DEVICE float4 KovaLoadHalf4(KOVA_HALF_IN f, uint i) {
  KOVA_HALF_IN p = f + 4u * size_t(i);
  return float4{KovaHalfBitsToFloat(p[0]), KovaHalfBitsToFloat(p[1]), KovaHalfBitsToFloat(p[2]),
                KovaHalfBitsToFloat(p[3])};
}
KOVA_DEVICE void KovaStoreHalf4(KOVA_HALF_OUT f, uint i, float4 v) {
  KOVA_HALF_OUT p = f + 4u * size_t(i);
  p[0] = KovaFloatToHalfBits(v.x);
  p[1] = KovaFloatToHalfBits(v.y);
  p[2] = KovaFloatToHalfBits(v.z);
  p[3] = KovaFloatToHalfBits(v.w);
}
#endif

/* ------------------------------------------------------------- all dialects */
/* The colour maths (OpenCL's native forms above) are the library forms elsewhere. */
#if !defined(KOVA_OPENCL) || defined(KOVA_EXACT_COLOUR_MATHS)
KOVA_COLOUR_MATHS(KovaSin, KovaCos, KovaExp, KovaPow, KovaSqrt)
#endif
#if defined(KOVA_CUDA)
KOVA_DEVICE float4 KovaLoadHalf4(KOVA_HALF_IN f, uint i) {
  KOVA_HALF_IN p = f + 4u * i;
  return make_float4(KovaHalfBitsToFloat(p[0]), KovaHalfBitsToFloat(p[1]), KovaHalfBitsToFloat(p[2]),
                     KovaHalfBitsToFloat(p[3]));
}
KOVA_DEVICE void KovaStoreHalf4(KOVA_HALF_OUT f, uint i, float4 v) {
  KOVA_HALF_OUT p = f + 4u * i;
  p[0] = KovaFloatToHalfBits(v.x);
  p[1] = KovaFloatToHalfBits(v.y);
  p[2] = KovaFloatToHalfBits(v.z);
  p[3] = KovaFloatToHalfBits(v.w);
}
#endif

#if defined(KOVA_CUDA) || defined(KOVA_CPP)
/* float2 / float4 arithmetic, component-wise (OpenCL C and HLSL have it built in). */
#define KOVA_VECTOR_OPERATOR(op)                                                                          \
  KOVA_DEVICE float4 operator op(float4 a, float4 b) {                                                   \
    return KovaFloat4(a.x op b.x, a.y op b.y, a.z op b.z, a.w op b.w);                                   \
  }                                                                                                      \
  KOVA_DEVICE float4 operator op(float4 a, float s) { return KovaFloat4(a.x op s, a.y op s, a.z op s, a.w op s); } \
  KOVA_DEVICE float2 operator op(float2 a, float2 b) { return KovaFloat2(a.x op b.x, a.y op b.y); }     \
  KOVA_DEVICE float2 operator op(float2 a, float s) { return KovaFloat2(a.x op s, a.y op s); }
KOVA_VECTOR_OPERATOR(+)
KOVA_VECTOR_OPERATOR(-)
KOVA_VECTOR_OPERATOR(*)
KOVA_VECTOR_OPERATOR(/)
#undef KOVA_VECTOR_OPERATOR
KOVA_DEVICE float4 operator*(float s, float4 a) { return a * s; }
KOVA_DEVICE float2 operator*(float s, float2 a) { return a * s; }
#endif

/* Whether an optional source frame was given: the pointer tested where frames are
   pointers; the compute-shader form has no null view and tests the frame's size. */
#if defined(KOVA_HLSL)
KOVA_DEVICE int KovaFrameGiven(KOVA_FRAME_IN f) { return 1; }
#else
KOVA_DEVICE int KovaFrameGiven(KOVA_FRAME_IN f) { return f != 0; }
#endif

/* NaN tested by its bits: fast-math compilers fold v != v away. */
KOVA_DEVICE int KovaIsNaN(float v) { return (KovaFloatBits(v) & 0x7FFFFFFFu) > 0x7F800000u; }
/* Neither NaN nor infinite, by the bits. */
KOVA_DEVICE int KovaIsFinite(float v) { return (KovaFloatBits(v) & 0x7F800000u) != 0x7F800000u; }
/* x - floor(x), never the 1 - ulp cap of a library fract. */
KOVA_DEVICE float KovaFract(float v) { return v - KovaFloor(v); }
/* Clamp to 0..1 with NaN to 0. */
KOVA_DEVICE float KovaSaturate(float v) { return KovaIsNaN(v) ? 0.0f : KovaMin(KovaMax(v, 0.0f), 1.0f); }
/* Truncation toward zero; NaN gives 0, values beyond the int32 range its ends
   (the host's float-to-int rule). */
KOVA_DEVICE int KovaTruncToInt(float v) {
  if (KovaIsNaN(v)) return 0;
  if (v >= 2147483648.0f) return 2147483647;
  if (v <= -2147483648.0f) return -2147483647 - 1;
  return KovaTruncRawToInt(v);
}
KOVA_DEVICE int KovaFloorToInt(float v) { return KovaTruncToInt(KovaFloor(v)); }
/* Element index of pixel (x, y) in a frame with a pitch in pixels, in unsigned 32-bit. */
KOVA_DEVICE uint KovaPixelIndex(uint x, uint y, int pitch) { return x + y * (uint)pitch; }
/* i clamped into 0..n-1 (n at least 1). */
KOVA_DEVICE uint KovaClampIndex(int i, uint n) { return (i < 0) ? 0u : (((uint)i >= n) ? n - 1u : (uint)i); }
/* Work-groups of 16 needed to cover n items. */
KOVA_DEVICE uint KovaGroupCount(uint n) { return (n + KOVA_GROUP_SIZE - 1u) / KOVA_GROUP_SIZE; }

/* KOVA_KERNEL(name, rangeW, rangeH) { body } declares a kernel: its argument list is
   the macro KOVA_ARGS_<name>(A, S), a list A(type, name) S A(type, name) ...; the body
   sees the item position x, y and the arguments. The entries:
     OpenCL and CUDA: the kernel `name` taking the argument list, one item per global index;
     C++: Cpu<name>(arguments), walking 16 x 16 groups over rangeW x rangeH rounded up,
          Cpu<name>OnGroups(groupsX, groupsY, arguments) for a given launch grid, and
          Cpu<name>OnGroupRows(groupsX, firstRow, endRow, arguments) for the group rows
          firstRow .. endRow - 1 of one (a share of a launch for one thread);
     HLSL: none (the shaders below are its entries). */
#if defined(KOVA_OPENCL) || defined(KOVA_CUDA)
#define KOVA_KERNEL(name, rangeW, rangeH)                                                              \
  KOVA_DEVICE void name##Item(uint x, uint y, KOVA_ARGS_##name(KOVA_DECLARE, KOVA_COMMA));            \
  KOVA_ENTRY_HEAD(name)(KOVA_ARGS_##name(KOVA_DECLARE, KOVA_COMMA)) {                                 \
    name##Item(KOVA_ENTRY_X, KOVA_ENTRY_Y, KOVA_ARGS_##name(KOVA_PASS, KOVA_COMMA));                  \
  }                                                                                                    \
  KOVA_DEVICE void name##Item(uint x, uint y, KOVA_ARGS_##name(KOVA_DECLARE, KOVA_COMMA))
#elif defined(KOVA_HLSL)
#define KOVA_KERNEL(name, rangeW, rangeH) void name##Item(uint x, uint y, KOVA_ARGS_##name(KOVA_DECLARE, KOVA_COMMA))
#else
#define KOVA_WALK_GROUPS(groupsX, groupsY, call) KOVA_WALK_GROUP_ROWS(groupsX, 0u, groupsY, call)
#define KOVA_WALK_GROUP_ROWS(groupsX, firstRow, endRow, call)                           \
  for (uint kovaGy = (firstRow); kovaGy < (endRow); ++kovaGy)                           \
    for (uint kovaGx = 0; kovaGx < (groupsX); ++kovaGx)                                 \
      for (uint kovaLy = 0; kovaLy < KOVA_GROUP_SIZE; ++kovaLy)                          \
        for (uint kovaLx = 0; kovaLx < KOVA_GROUP_SIZE; ++kovaLx) {                      \
          const uint x = kovaGx * KOVA_GROUP_SIZE + kovaLx, y = kovaGy * KOVA_GROUP_SIZE + kovaLy; \
          call;                                                                         \
        }
#define KOVA_KERNEL(name, rangeW, rangeH)                                                                      \
  KOVA_DEVICE void name##Item(uint x, uint y, KOVA_ARGS_##name(KOVA_DECLARE, KOVA_COMMA));                    \
  void Cpu##name##OnGroupRows(uint groupsX, uint firstRow, uint endRow,                                       \
                              KOVA_ARGS_##name(KOVA_DECLARE, KOVA_COMMA)) {                                   \
    KOVA_WALK_GROUP_ROWS(groupsX, firstRow, endRow, name##Item(x, y, KOVA_ARGS_##name(KOVA_PASS, KOVA_COMMA))) \
  }                                                                                                            \
  void Cpu##name##OnGroups(uint groupsX, uint groupsY, KOVA_ARGS_##name(KOVA_DECLARE, KOVA_COMMA)) {          \
    Cpu##name##OnGroupRows(groupsX, 0u, groupsY, KOVA_ARGS_##name(KOVA_PASS, KOVA_COMMA));                    \
  }                                                                                                            \
  void Cpu##name(KOVA_ARGS_##name(KOVA_DECLARE, KOVA_COMMA)) {                                                \
    Cpu##name##OnGroups(KovaGroupCount(rangeW), KovaGroupCount(rangeH), KOVA_ARGS_##name(KOVA_PASS, KOVA_COMMA)); \
  }                                                                                                            \
  KOVA_DEVICE void name##Item(uint x, uint y, KOVA_ARGS_##name(KOVA_DECLARE, KOVA_COMMA))
#endif

/* KOVA_SHADER(name, Constants) { body } declares a compute shader's body over its
   constant record `cb`, source views t0 and t1 and destination view u0. HLSL: the
   shader named by KOVA_SHADER_NAME gets its numthreads(16, 16, 1) main in
   KOVA_KernelSupportShaderMain.h. C++: Cpu<name>Shader(groupsX, groupsY, cb, t0, t1, u0). */
#if defined(KOVA_HLSL)
#define KOVA_SHADER(name, Constants) \
  void name##Shader(uint x, uint y, Constants cb, ByteAddressBuffer t0, ByteAddressBuffer t1, RWByteAddressBuffer u0)
#elif defined(KOVA_CPP)
#define KOVA_SHADER(name, Constants)                                                                            \
  KOVA_DEVICE void name##Shader(uint x, uint y, const Constants& cb, KOVA_FRAME_IN t0, KOVA_FRAME_IN t1,       \
                                KOVA_FRAME_OUT u0);                                                             \
  void Cpu##name##Shader(uint groupsX, uint groupsY, const Constants& cb, KOVA_FRAME_IN t0, KOVA_FRAME_IN t1,  \
                         KOVA_FRAME_OUT u0) {                                                                   \
    KOVA_WALK_GROUPS(groupsX, groupsY, name##Shader(x, y, cb, t0, t1, u0))                                      \
  }                                                                                                             \
  KOVA_DEVICE void name##Shader(uint x, uint y, const Constants& cb, KOVA_FRAME_IN t0, KOVA_FRAME_IN t1,       \
                                KOVA_FRAME_OUT u0)
#endif

#endif /* KOVA_KERNEL_SUPPORT_H */
