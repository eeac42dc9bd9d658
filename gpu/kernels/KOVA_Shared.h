/* The per-frame GPU parameter block as the host code and every kernel see it.
   One declaration for three compilers: it compiles as C++ (host), CUDA and
   OpenCL C. The stored OpenCL program text carries it with the field list
   inlined. KOVA_FIELD must not be defined where this header is included. */
#ifndef KOVA_SHARED_H
#define KOVA_SHARED_H

#define KOVA_GPU_PARAMS_FIELD_COUNT 218
#define KOVA_GPU_PARAMS_SIZE 872

typedef struct KOVAGPUParams {
#define KOVA_FIELD(name) float name;
#include "KOVA_SharedFields.inc"
#undef KOVA_FIELD
} KOVAGPUParams;

/* The ranges the kernels honour for two fields; block builders hold the fields
   to them and the kernels hold them again. CRT Gamma: its slider's valid range.
   downsampleScale: the largest internal-resolution divisor (the Internal
   Resolution popup asks for at most 4, Dynamic Resolution Scaling at its 10 %
   floor for 10); it bounds the sampler's scale x scale box of taps. */
#define KOVA_CRT_GAMMA_MIN 0.1f
#define KOVA_CRT_GAMMA_MAX 5.0f
#define KOVA_DOWNSAMPLE_SCALE_MAX 10

/* Every compiler that sees the block checks its size (a negative array size fails the build). */
typedef char KOVAGPUParamsSizeCheck[(sizeof(KOVAGPUParams) == KOVA_GPU_PARAMS_SIZE) ? 1 : -1];

#endif /* KOVA_SHARED_H */
