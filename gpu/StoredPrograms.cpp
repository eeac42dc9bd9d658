/*
 * Both accessors return a view of the same embedded kernel source, copying nothing.
 */
#include "gpu/StoredPrograms.h"

#include "gpu/kernels/EmbeddedKernelSources.h"

namespace kova {

std::string_view StoredOpenCLSourceAE() { return kernels::KOVA_Kernel_h; }
std::string_view StoredOpenCLSourcePremiere() { return kernels::KOVA_Kernel_h; }

}  // namespace kova
