# The CUDA image of the kernel source, carried in the module: built by nvcc where it
# is installed (SASS for sm_75 and the compute_75 PTX, uncompressed), empty
# otherwise. nvcc is never required.
find_program(KOVA_NVCC nvcc HINTS /usr/local/cuda/bin ENV CUDA_PATH PATH_SUFFIXES bin)
set(_dir ${CMAKE_BINARY_DIR}/generated/gpu)
set(_cpp ${_dir}/StoredCudaFatbinary.cpp)
set(_script ${CMAKE_SOURCE_DIR}/cmake/EmbedBinary.cmake)
# KOVA_CUDA_IMAGE names an image another build tree of the same sources has
# already made (the sanitizer trees take the plain tree's): it is embedded as it is.
set(KOVA_CUDA_IMAGE "" CACHE FILEPATH "A CUDA image of the kernel source built elsewhere, to embed as it is")
if(KOVA_NVCC AND KOVA_CUDA_IMAGE AND EXISTS "${KOVA_CUDA_IMAGE}")
  add_custom_command(OUTPUT ${_cpp}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${KOVA_CUDA_IMAGE} -DOUTPUT=${_cpp} -DSYMBOL=kCudaFatbinary -P ${_script}
    DEPENDS ${KOVA_CUDA_IMAGE} ${_script} ${CMAKE_SOURCE_DIR}/cmake/HexLiteral.cmake
    COMMENT "Embedding the CUDA image"
    VERBATIM)
elseif(KOVA_NVCC)
  set(_wrapper ${_dir}/KOVA_Kernel.cu)
  file(CONFIGURE OUTPUT ${_wrapper} CONTENT "#include <cuda_fp16.h>\n#include \"gpu/kernels/KOVA_Kernel.h\"\n")
  set(_fatbin ${_dir}/KOVA_Kernel.fatbin)
  file(GLOB _kernel_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/gpu/kernels/*)
  add_custom_command(OUTPUT ${_fatbin}
    COMMAND ${KOVA_NVCC} -fatbin -no-compress
            -gencode arch=compute_75,code=sm_75 -gencode arch=compute_75,code=compute_75
            -I${CMAKE_SOURCE_DIR} ${_wrapper} -o ${_fatbin}
    DEPENDS ${_wrapper} ${_kernel_files}
    COMMENT "Building the CUDA image of the kernel source"
    VERBATIM)
  add_custom_command(OUTPUT ${_cpp}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${_fatbin} -DOUTPUT=${_cpp} -DSYMBOL=kCudaFatbinary -P ${_script}
    DEPENDS ${_fatbin} ${_script} ${CMAKE_SOURCE_DIR}/cmake/HexLiteral.cmake
    COMMENT "Embedding the CUDA image"
    VERBATIM)
else()
  execute_process(COMMAND ${CMAKE_COMMAND} -DINPUT= -DOUTPUT=${_cpp} -DSYMBOL=kCudaFatbinary -P ${_script})
endif()
target_sources(kova_objects PRIVATE ${_cpp})
