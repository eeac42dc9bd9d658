/* The constant records `cb` of the compute shaders, 32-bit fields in order. A
   block inside a record starts on a 16-byte boundary, as constant buffers lay
   structs out. Plain C: the host code and every kernel dialect read it. */
#ifndef KOVA_KERNEL_CONSTANTS_H
#define KOVA_KERNEL_CONSTANTS_H

#include "KOVA_Shared.h"

typedef struct CopyKernelConstants {
  int inSrcPitch;
  int inDstPitch;
  unsigned int inWidth;
  unsigned int inHeight;
} CopyKernelConstants; /* 16 bytes */

typedef struct RenderKernelConstants {
  int inSrcPitch;
  int inDstPitch;
  unsigned int inWidth;
  unsigned int inHeight;
  KOVAGPUParams p; /* at byte 16 */
} RenderKernelConstants; /* 888 bytes */

typedef struct BloomKernelConstants {
  int inSrcPitch;
  int inDstPitch;
  unsigned int inWidth;
  unsigned int inHeight;
  int inRefPitch;
  unsigned int inRefWidth;
  unsigned int inRefHeight;
  unsigned int padding;
  KOVAGPUParams p; /* at byte 32 */
} BloomKernelConstants; /* 904 bytes */

typedef struct APLKernelConstants {
  int inSrcPitch;
  unsigned int inSrcW;
  unsigned int inSrcH;
  unsigned int inSampW;
  unsigned int inSampH;
} APLKernelConstants; /* 20 bytes */

#endif /* KOVA_KERNEL_CONSTANTS_H */
