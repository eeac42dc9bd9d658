/* HLSL only: the main of the one compute shader a compile selects with
   KOVA_SHADER_NAME (the kernel name) and KOVA_SHADER_CONSTANTS (its record). */
#ifndef KOVA_KERNEL_SUPPORT_SHADER_MAIN_H
#define KOVA_KERNEL_SUPPORT_SHADER_MAIN_H
#if defined(KOVA_HLSL) && defined(KOVA_SHADER_NAME)
#define KOVA_PASTE_INNER(a, b) a##b
#define KOVA_PASTE(a, b) KOVA_PASTE_INNER(a, b)
ConstantBuffer<KOVA_SHADER_CONSTANTS> cb : register(b0);
RWByteAddressBuffer u0 : register(u0);
ByteAddressBuffer t0 : register(t0);
ByteAddressBuffer t1 : register(t1);
[numthreads(16, 16, 1)] void KOVA_SHADER_NAME(uint3 id : SV_DispatchThreadID) {
  KOVA_PASTE(KOVA_SHADER_NAME, Shader)(id.x, id.y, cb, t0, t1, u0);
}
#endif
#endif /* KOVA_KERNEL_SUPPORT_SHADER_MAIN_H */
