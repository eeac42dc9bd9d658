/*
 * Defines OpenCL functions under their own names, so that calls bound to them pass through here on
 * the way to the real loader. Each entry point uses its return address to tell whether a
 * registered module called it; only those calls can be failed on request, counted, tracked or
 * recorded, and the rest are just forwarded. One state behind one mutex holds the modules,
 * requested failures, reference balances and enqueue records, which the host sets up and reads
 * through the public functions. A module must be registered before its calls count, and recording
 * must be on before kernel arguments are set for them to appear in a record.
 */
#include "host/OpenCLLayer.h"

#ifndef CL_TARGET_OPENCL_VERSION
// At the 1.2 level the header declares clEnqueueFillBuffer and does not yet mark
// clCreateCommandQueue as deprecated.
#define CL_TARGET_OPENCL_VERSION 120
#endif
#include <CL/cl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace kova::host {
namespace {

// Kept in step by hand with the entry points defined further down: one added there without its
// name here still intercepts calls, but IsInterposedOpenCLCall denies it.
constexpr std::string_view kInterposedOpenCLCalls[] = {
    "clGetPlatformIDs", "clGetPlatformInfo", "clGetDeviceIDs", "clGetDeviceInfo",
    "clCreateContext", "clRetainContext", "clReleaseContext", "clGetContextInfo",
    "clCreateCommandQueue", "clRetainCommandQueue", "clReleaseCommandQueue", "clGetCommandQueueInfo",
    "clFlush", "clFinish",
    "clCreateProgramWithSource", "clBuildProgram", "clGetProgramBuildInfo", "clGetProgramInfo",
    "clRetainProgram", "clReleaseProgram",
    "clCreateKernel", "clRetainKernel", "clReleaseKernel", "clSetKernelArg", "clGetKernelWorkGroupInfo",
    "clCreateBuffer", "clRetainMemObject", "clReleaseMemObject",
    "clEnqueueNDRangeKernel", "clEnqueueReadBuffer", "clEnqueueWriteBuffer", "clEnqueueCopyBuffer",
    "clEnqueueCopyBufferRect", "clEnqueueReadBufferRect", "clEnqueueWriteBufferRect", "clEnqueueFillBuffer",
    "clWaitForEvents", "clReleaseEvent",
};

// One object's balance as the effect's own calls make it, not OpenCL's reference count. It goes
// below zero when the effect releases more than it made or retained; `made` only picks the wording
// of a leak line.
struct TrackedOpenCLObject {
  std::string kind;
  std::string name;
  long refs = 0;      // references the effect holds: made or retained, less released
  bool made = false;  // the effect made it
};

// A request to fail one function. Calls are counted from 1 after the request: with nth 3, calls 1
// and 2 go through, call 3 fails and call 4 goes through again.
struct FailingOpenCLCall {
  long nth = 0;  // 0: every call
  long calls = 0;
};

// Everything the layer remembers, read and written only with the mutex held. Objects and kernel
// arguments are keyed by handle address, which is never dereferenced.
struct OpenCLLayerData {
  std::mutex mutex;
  // Load addresses in the form dladdr reports them, since that is what they are compared with.
  std::set<const void*> modules;
  // std::less<> allows a lookup by string_view without building a string.
  std::map<std::string, FailingOpenCLCall, std::less<>> failing;
  std::map<const void*, TrackedOpenCLObject> objects;
  std::vector<std::string> kernels;
  int kernels_released = 0;
  int programs_released = 0;
  bool recording = false;
  // For each kernel the raw bytes of its arguments, by argument index.
  std::map<const void*, std::vector<std::vector<uint8_t>>> kernel_args;
  std::vector<OpenCLEnqueueRecord> enqueues;
};

// A function-local static is built on first use, so an entry point called during another file's
// static initialisation still finds a ready state.
OpenCLLayerData& TheOpenCLLayer() {
  static OpenCLLayerData state;
  return state;
}

// dladdr maps the return address to the load address of the object that contains it, which is then
// looked up among the registered modules. Only the immediate caller matters: a call the effect
// makes through another library counts as that library's. An address in no loaded object is not
// the effect.
bool IsEffectCaller(const void* return_address) {
  Dl_info info{};
  if (!dladdr(return_address, &info)) return false;
  OpenCLLayerData& s = TheOpenCLLayer();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.modules.count(info.dli_fbase) != 0;
}

// Counts one effect call of `name`; true when it is to fail.
bool EffectCallFails(std::string_view name) {
  OpenCLLayerData& s = TheOpenCLLayer();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Functions without a request are not counted at all.
  auto it = s.failing.find(name);
  if (it == s.failing.end()) return false;
  const long n = ++it->second.calls;
  return it->second.nth == 0 || it->second.nth == n;
}

// Starts the object at one reference and replaces whatever stood under the same address, since a
// freed handle's address can come back for a new object. Kernel names are also logged in creation
// order, duplicates included.
void OpenCLObjectMade(const void* object, const char* kind, const char* name) {
  OpenCLLayerData& s = TheOpenCLLayer();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.objects[object] = TrackedOpenCLObject{kind, name ? name : "", 1, true};
  if (std::string_view(kind) == "kernel") s.kernels.emplace_back(name ? name : "");
}

// An object the effect did not make gets its entry here, with `made` false and no references
// before the increment. A context of the host's that the effect retains goes to 1, and the
// matching release removes it again.
void OpenCLObjectRetained(const void* object, const char* kind) {
  OpenCLLayerData& s = TheOpenCLLayer();
  std::lock_guard<std::mutex> lock(s.mutex);
  TrackedOpenCLObject& o = s.objects[object];
  if (o.kind.empty()) o.kind = kind;
  ++o.refs;
}

// Takes one reference off the balance. The kernel and program counters count successful release
// calls, not destroyed objects: a kernel retained once and released twice adds 2.
void OpenCLObjectReleased(const void* object, const char* kind) {
  OpenCLLayerData& s = TheOpenCLLayer();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (std::string_view(kind) == "kernel") ++s.kernels_released;
  if (std::string_view(kind) == "program") ++s.programs_released;
  TrackedOpenCLObject& o = s.objects[object];
  if (o.kind.empty()) o.kind = kind;
  // A balanced object is forgotten, so its address starts afresh if it is reused. Releasing an
  // object not seen before leaves -1, which stays as evidence of the surplus.
  if (--o.refs == 0) s.objects.erase(object);
}

// Keeps a copy of the argument's bytes, because OpenCL lets the caller reuse its variable as soon
// as the call returns. For a buffer argument the bytes are those of the handle, not of the
// buffer's contents.
void KernelArgumentSet(const void* kernel, cl_uint index, size_t size, const void* value) {
  OpenCLLayerData& s = TheOpenCLLayer();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.recording) return;
  std::vector<std::vector<uint8_t>>& args = s.kernel_args[kernel];
  // Arguments may arrive in any order: setting index 2 first grows the list to 3 entries, with 0
  // and 1 left empty.
  if (args.size() <= index) args.resize(index + 1);
  const auto* bytes = static_cast<const uint8_t*>(value);
  // A null value, as used for local memory, is stored as no bytes, and its size is not kept.
  args[index] = bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>();
}

// Adds one record for an enqueue the loader accepted, joining the work sizes with the kernel's
// name and the arguments noted so far. A null local size, which leaves the choice to OpenCL, gives
// an empty list.
void KernelEnqueued(const void* kernel, cl_uint dims, const size_t* global, const size_t* local) {
  OpenCLLayerData& s = TheOpenCLLayer();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.recording) return;
  OpenCLEnqueueRecord r;
  // Looked up with find rather than [] so that no entry is created. A kernel the effect did not
  // make, or one made before a reset, has no name here.
  auto it = s.objects.find(kernel);
  r.kernel = it != s.objects.end() ? it->second.name : "";
  if (global) r.global.assign(global, global + dims);
  if (local) r.local.assign(local, local + dims);
  // Copied, not moved: arguments stay set between enqueues, so a kernel run twice with only one
  // argument changed still needs the others for its second record.
  r.args = s.kernel_args[kernel];
  s.enqueues.push_back(std::move(r));
}

// The loader's function: the next definition after the executable's, or, when
// the program was linked without the loader, the loader's own.
template <typename F>
F RealOpenCL(const char* name) {
  // RTLD_NEXT searches only the objects after this one. A plain lookup could find the function of
  // the same name defined below, which would then call itself without end.
  void* f = dlsym(RTLD_NEXT, name);
  if (!f) {
    // The handle is never closed, because the entry points keep the function pointers for the life
    // of the process.
    static void* const loader = dlopen("libOpenCL.so.1", RTLD_NOW | RTLD_LOCAL);
    if (loader) f = dlsym(loader, name);
  }
  return reinterpret_cast<F>(f);
}

}  // namespace

// The span views a constant array with static storage, so it never dangles.
std::span<const std::string_view> InterposedOpenCLCalls() { return kInterposedOpenCLCalls; }

bool IsInterposedOpenCLCall(std::string_view name) {
  return std::find(std::begin(kInterposedOpenCLCalls), std::end(kInterposedOpenCLCalls), name) !=
         std::end(kInterposedOpenCLCalls);
}

// The address must be the module's load address as dladdr gives it, or IsEffectCaller will not
// match it. This is a set: adding an address twice makes one entry, and one removal ends it.
void AddEffectModule(const void* base) {
  std::lock_guard<std::mutex> lock(TheOpenCLLayer().mutex);
  TheOpenCLLayer().modules.insert(base);
}

// From here on calls from that module are forwarded like anyone else's. Its tracked objects stay,
// so leaks can still be reported after the module is gone.
void RemoveEffectModule(const void* base) {
  std::lock_guard<std::mutex> lock(TheOpenCLLayer().mutex);
  TheOpenCLLayer().modules.erase(base);
}

// Replaces an earlier request for the same function and restarts its count at 0. The name is not
// checked against the interposed calls; one that is not among them simply never matches.
void FailOpenCLCall(std::string_view name, long nth) {
  std::lock_guard<std::mutex> lock(TheOpenCLLayer().mutex);
  TheOpenCLLayer().failing[std::string(name)] = FailingOpenCLCall{nth, 0};
}

// Switching off keeps the records already made, and TakeOpenCLEnqueues still hands them over.
void RecordOpenCLEnqueues(bool on) {
  std::lock_guard<std::mutex> lock(TheOpenCLLayer().mutex);
  TheOpenCLLayer().recording = on;
}

// Hands over the records and leaves an empty list, so the next call returns only newer enqueues.
// Recording stays on or off as it was.
std::vector<OpenCLEnqueueRecord> TakeOpenCLEnqueues() {
  std::lock_guard<std::mutex> lock(TheOpenCLLayer().mutex);
  return std::exchange(TheOpenCLLayer().enqueues, {});
}

// Clears the requested failures, balances, kernel names and counters, but leaves registered
// modules, the recording switch and the enqueue records alone. Call it when the effect holds
// nothing: an object made before the reset and released after it would count as a surplus release.
void ResetOpenCLLayer() {
  OpenCLLayerData& s = TheOpenCLLayer();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.failing.clear();
  s.objects.clear();
  s.kernels.clear();
  s.kernels_released = s.programs_released = 0;
}

// Copies the state under the lock, so the result is a consistent snapshot that later calls do not
// change. It clears nothing and can be taken repeatedly.
OpenCLLayerRecord OpenCLLayerState() {
  auto& s = TheOpenCLLayer();
  std::lock_guard<std::mutex> lock(s.mutex);
  OpenCLLayerRecord r;
  r.kernels_created = s.kernels;
  r.kernels_released = s.kernels_released;
  r.programs_released = s.programs_released;
  // The map is ordered by address, so leak lines do not follow creation order.
  for (const auto& [object, o] : s.objects) {
    char address[32];
    std::snprintf(address, sizeof address, "%p", object);
    const std::string what = "OpenCL " + o.kind + " " + address + (o.name.empty() ? "" : " (" + o.name + ")");
    // A kernel "blur" made and retained once gives "OpenCL kernel ADDRESS (blur) made by the
    // effect and not released (2 reference(s))". A balance of zero can remain when a retain
    // follows a surplus release; it fits neither branch and is not reported.
    if (o.refs > 0)
      r.leaks.push_back(what + (o.made ? " made" : " retained") + " by the effect and not released (" +
                        std::to_string(o.refs) + " reference(s))");
    else if (o.refs < 0)
      r.leaks.push_back(what + " released by the effect " + std::to_string(-o.refs) +
                        " time(s) more than it made or retained it");
  }
  return r;
}

}  // namespace kova::host

// ---- the entry points --------------------------------------------------------------
// Each resolves the loader's function once, tells whether its caller is the
// effect, fails the call when asked to, forwards it, and tracks what the effect
// made, retained and released.

using kova::host::EffectCallFails;
using kova::host::IsEffectCaller;
using kova::host::OpenCLObjectMade;
using kova::host::RealOpenCL;
using kova::host::OpenCLObjectReleased;
using kova::host::OpenCLObjectRetained;
using kova::host::KernelArgumentSet;
using kova::host::KernelEnqueued;

// Must open the entry point, as it declares the `real` and `effect` the rest of the body uses. It
// is a macro because __builtin_return_address(0) has to be evaluated in the entry point itself; in
// a helper function it would point back into this file. The real function is looked up on the
// first call only. A failure on request returns before the loader is reached, and calls from
// others never advance the count.
#define KOVA_CL_ENTER(name, error)                                         \
  static const auto real = RealOpenCL<decltype(&name)>(#name);            \
  const bool effect = IsEffectCaller(__builtin_return_address(0));        \
  if (effect && EffectCallFails(#name)) return error
// The same for functions that return a handle: failure is a null handle, with the code stored only
// if the caller passed a place for it.
#define KOVA_CL_ENTER_OBJECT(name, error, errcode)                         \
  static const auto real = RealOpenCL<decltype(&name)>(#name);            \
  const bool effect = IsEffectCaller(__builtin_return_address(0));        \
  if (effect && EffectCallFails(#name)) {                                 \
    if (errcode) *(errcode) = (error);                                    \
    return nullptr;                                                       \
  }
// Retain and release calls of one kind of object.
#define KOVA_CL_REFERENCES(type, retain, release, kind, error) \
  extern "C" cl_int retain(type object) {                      \
    KOVA_CL_ENTER(retain, error);                              \
    const cl_int r = real(object);                             \
    if (effect && r == CL_SUCCESS) OpenCLObjectRetained(object, kind);     \
    return r;                                                  \
  }                                                            \
  extern "C" cl_int release(type object) {                     \
    KOVA_CL_ENTER(release, error);                             \
    const cl_int r = real(object);                             \
    if (effect && r == CL_SUCCESS) OpenCLObjectReleased(object, kind);     \
    return r;                                                  \
  }

// Queries like this one create nothing the effect must release, so beyond a failure on request
// they only forward.
extern "C" cl_int clGetPlatformIDs(cl_uint num_entries, cl_platform_id* platforms, cl_uint* num_platforms) {
  KOVA_CL_ENTER(clGetPlatformIDs, CL_OUT_OF_HOST_MEMORY);
  return real(num_entries, platforms, num_platforms);
}

extern "C" cl_int clGetPlatformInfo(cl_platform_id platform, cl_platform_info name, size_t size, void* value,
                                    size_t* size_ret) {
  KOVA_CL_ENTER(clGetPlatformInfo, CL_INVALID_PLATFORM);
  return real(platform, name, size, value, size_ret);
}

extern "C" cl_int clGetDeviceIDs(cl_platform_id platform, cl_device_type type, cl_uint num_entries,
                                 cl_device_id* devices, cl_uint* num_devices) {
  // This is the code OpenCL gives when no device matches, so the effect sees a platform without a
  // fitting device.
  KOVA_CL_ENTER(clGetDeviceIDs, CL_DEVICE_NOT_FOUND);
  return real(platform, type, num_entries, devices, num_devices);
}

extern "C" cl_int clGetDeviceInfo(cl_device_id device, cl_device_info name, size_t size, void* value,
                                  size_t* size_ret) {
  KOVA_CL_ENTER(clGetDeviceInfo, CL_INVALID_DEVICE);
  return real(device, name, size, value, size_ret);
}

extern "C" cl_context clCreateContext(const cl_context_properties* properties, cl_uint num_devices,
                                      const cl_device_id* devices,
                                      void(CL_CALLBACK* notify)(const char*, const void*, size_t, void*),
                                      void* user_data, cl_int* errcode_ret) {
  KOVA_CL_ENTER_OBJECT(clCreateContext, CL_OUT_OF_HOST_MEMORY, errcode_ret);
  cl_context c = real(properties, num_devices, devices, notify, user_data, errcode_ret);
  // A null handle means creation failed and there is nothing to release, so it gets no entry.
  if (effect && c) OpenCLObjectMade(c, "context", nullptr);
  return c;
}

// Only a successful call moves the balance: after a refused release the effect still owes its
// reference.
KOVA_CL_REFERENCES(cl_context, clRetainContext, clReleaseContext, "context", CL_INVALID_CONTEXT)

extern "C" cl_int clGetContextInfo(cl_context context, cl_context_info name, size_t size, void* value,
                                   size_t* size_ret) {
  KOVA_CL_ENTER(clGetContextInfo, CL_INVALID_CONTEXT);
  return real(context, name, size, value, size_ret);
}

extern "C" cl_command_queue clCreateCommandQueue(cl_context context, cl_device_id device,
                                                 cl_command_queue_properties properties, cl_int* errcode_ret) {
  KOVA_CL_ENTER_OBJECT(clCreateCommandQueue, CL_OUT_OF_RESOURCES, errcode_ret);
  cl_command_queue q = real(context, device, properties, errcode_ret);
  if (effect && q) OpenCLObjectMade(q, "command queue", nullptr);
  return q;
}

// Queues the host made are covered too: if the effect retains one, it appears as "retained" until
// it is released.
KOVA_CL_REFERENCES(cl_command_queue, clRetainCommandQueue, clReleaseCommandQueue, "command queue",
                   CL_INVALID_COMMAND_QUEUE)

extern "C" cl_int clGetCommandQueueInfo(cl_command_queue queue, cl_command_queue_info name, size_t size, void* value,
                                        size_t* size_ret) {
  KOVA_CL_ENTER(clGetCommandQueueInfo, CL_INVALID_COMMAND_QUEUE);
  return real(queue, name, size, value, size_ret);
}

extern "C" cl_int clFlush(cl_command_queue queue) {
  KOVA_CL_ENTER(clFlush, CL_OUT_OF_RESOURCES);
  return real(queue);
}

extern "C" cl_int clFinish(cl_command_queue queue) {
  // A failure on request returns without waiting, so work enqueued earlier may still be running.
  KOVA_CL_ENTER(clFinish, CL_OUT_OF_RESOURCES);
  return real(queue);
}

extern "C" cl_program clCreateProgramWithSource(cl_context context, cl_uint count, const char** strings,
                                                const size_t* lengths, cl_int* errcode_ret) {
  KOVA_CL_ENTER_OBJECT(clCreateProgramWithSource, CL_OUT_OF_HOST_MEMORY, errcode_ret);
  cl_program p = real(context, count, strings, lengths, errcode_ret);
  if (effect && p) OpenCLObjectMade(p, "program", nullptr);
  return p;
}

extern "C" cl_int clBuildProgram(cl_program program, cl_uint num_devices, const cl_device_id* devices,
                                 const char* options, void(CL_CALLBACK* notify)(cl_program, void*), void* user_data) {
  // A failure on request leaves the program unbuilt in the loader, and clGetProgramBuildInfo still
  // asks the loader, so its log does not mention this failure.
  KOVA_CL_ENTER(clBuildProgram, CL_BUILD_PROGRAM_FAILURE);
  return real(program, num_devices, devices, options, notify, user_data);
}

extern "C" cl_int clGetProgramBuildInfo(cl_program program, cl_device_id device, cl_program_build_info name,
                                        size_t size, void* value, size_t* size_ret) {
  KOVA_CL_ENTER(clGetProgramBuildInfo, CL_INVALID_PROGRAM);
  return real(program, device, name, size, value, size_ret);
}

extern "C" cl_int clGetProgramInfo(cl_program program, cl_program_info name, size_t size, void* value,
                                   size_t* size_ret) {
  KOVA_CL_ENTER(clGetProgramInfo, CL_INVALID_PROGRAM);
  return real(program, name, size, value, size_ret);
}

// Releases through this pair also raise programs_released.
KOVA_CL_REFERENCES(cl_program, clRetainProgram, clReleaseProgram, "program", CL_INVALID_PROGRAM)

extern "C" cl_kernel clCreateKernel(cl_program program, const char* kernel_name, cl_int* errcode_ret) {
  KOVA_CL_ENTER_OBJECT(clCreateKernel, CL_INVALID_KERNEL_NAME, errcode_ret);
  cl_kernel k = real(program, kernel_name, errcode_ret);
  // The name is passed along because both the leak lines and the enqueue records show it.
  if (effect && k) OpenCLObjectMade(k, "kernel", kernel_name);
  return k;
}

KOVA_CL_REFERENCES(cl_kernel, clRetainKernel, clReleaseKernel, "kernel", CL_INVALID_KERNEL)

extern "C" cl_int clSetKernelArg(cl_kernel kernel, cl_uint index, size_t size, const void* value) {
  KOVA_CL_ENTER(clSetKernelArg, CL_INVALID_ARG_VALUE);
  const cl_int r = real(kernel, index, size, value);
  // Noted only once the loader has accepted it; a refused argument leaves the earlier bytes in the
  // record.
  if (effect && r == CL_SUCCESS) KernelArgumentSet(kernel, index, size, value);
  return r;
}

extern "C" cl_int clGetKernelWorkGroupInfo(cl_kernel kernel, cl_device_id device, cl_kernel_work_group_info name,
                                           size_t size, void* value, size_t* size_ret) {
  KOVA_CL_ENTER(clGetKernelWorkGroupInfo, CL_INVALID_KERNEL);
  return real(kernel, device, name, size, value, size_ret);
}

extern "C" cl_mem clCreateBuffer(cl_context context, cl_mem_flags flags, size_t size, void* host_ptr,
                                 cl_int* errcode_ret) {
  // Useful for playing out a shortage of memory: with nth 2 the first buffer is created, and the
  // second call returns null with this code.
  KOVA_CL_ENTER_OBJECT(clCreateBuffer, CL_MEM_OBJECT_ALLOCATION_FAILURE, errcode_ret);
  cl_mem m = real(context, flags, size, host_ptr, errcode_ret);
  if (effect && m) OpenCLObjectMade(m, "buffer", nullptr);
  return m;
}

// cl_mem is the type of images as well, so an image the effect retains would also be listed as a
// buffer.
KOVA_CL_REFERENCES(cl_mem, clRetainMemObject, clReleaseMemObject, "buffer", CL_INVALID_MEM_OBJECT)

// An enqueue that the effect asked an event of makes that event.
#define KOVA_CL_EVENT_MADE(result, event) \
  if (effect && (result) == CL_SUCCESS && (event) && *(event)) OpenCLObjectMade(*(event), "event", nullptr)

extern "C" cl_int clEnqueueNDRangeKernel(cl_command_queue queue, cl_kernel kernel, cl_uint work_dim,
                                         const size_t* global_offset, const size_t* global_size,
                                         const size_t* local_size, cl_uint num_events, const cl_event* wait_list,
                                         cl_event* event) {
  KOVA_CL_ENTER(clEnqueueNDRangeKernel, CL_OUT_OF_RESOURCES);
  const cl_int r = real(queue, kernel, work_dim, global_offset, global_size, local_size, num_events, wait_list, event);
  // Comes into play only if the effect passed a place for an event; that event then needs a
  // clReleaseEvent of its own.
  KOVA_CL_EVENT_MADE(r, event);
  // Enqueues the loader refused are left out of the records. The global offset is not recorded.
  if (effect && r == CL_SUCCESS) KernelEnqueued(kernel, work_dim, global_size, local_size);
  return r;
}

extern "C" cl_int clEnqueueReadBuffer(cl_command_queue queue, cl_mem buffer, cl_bool blocking, size_t offset,
                                      size_t size, void* ptr, cl_uint num_events, const cl_event* wait_list,
                                      cl_event* event) {
  // On a failure by request nothing is read, and the memory at ptr keeps its old contents.
  KOVA_CL_ENTER(clEnqueueReadBuffer, CL_OUT_OF_RESOURCES);
  const cl_int r = real(queue, buffer, blocking, offset, size, ptr, num_events, wait_list, event);
  KOVA_CL_EVENT_MADE(r, event);
  return r;
}

extern "C" cl_int clEnqueueWriteBuffer(cl_command_queue queue, cl_mem buffer, cl_bool blocking, size_t offset,
                                       size_t size, const void* ptr, cl_uint num_events, const cl_event* wait_list,
                                       cl_event* event) {
  // On a failure by request the buffer keeps its old contents.
  KOVA_CL_ENTER(clEnqueueWriteBuffer, CL_OUT_OF_RESOURCES);
  const cl_int r = real(queue, buffer, blocking, offset, size, ptr, num_events, wait_list, event);
  KOVA_CL_EVENT_MADE(r, event);
  return r;
}

extern "C" cl_int clEnqueueCopyBuffer(cl_command_queue queue, cl_mem src, cl_mem dst, size_t src_offset,
                                      size_t dst_offset, size_t size, cl_uint num_events, const cl_event* wait_list,
                                      cl_event* event) {
  KOVA_CL_ENTER(clEnqueueCopyBuffer, CL_OUT_OF_RESOURCES);
  const cl_int r = real(queue, src, dst, src_offset, dst_offset, size, num_events, wait_list, event);
  KOVA_CL_EVENT_MADE(r, event);
  return r;
}

extern "C" cl_int clEnqueueCopyBufferRect(cl_command_queue queue, cl_mem src, cl_mem dst, const size_t* src_origin,
                                          const size_t* dst_origin, const size_t* region, size_t src_row_pitch,
                                          size_t src_slice_pitch, size_t dst_row_pitch, size_t dst_slice_pitch,
                                          cl_uint num_events, const cl_event* wait_list, cl_event* event) {
  // Origins, region and pitches go to the loader unchecked; its verdict is returned as it is.
  KOVA_CL_ENTER(clEnqueueCopyBufferRect, CL_OUT_OF_RESOURCES);
  const cl_int r = real(queue, src, dst, src_origin, dst_origin, region, src_row_pitch, src_slice_pitch,
                        dst_row_pitch, dst_slice_pitch, num_events, wait_list, event);
  KOVA_CL_EVENT_MADE(r, event);
  return r;
}

extern "C" cl_int clEnqueueReadBufferRect(cl_command_queue queue, cl_mem buffer, cl_bool blocking,
                                          const size_t* buffer_origin, const size_t* host_origin,
                                          const size_t* region, size_t buffer_row_pitch, size_t buffer_slice_pitch,
                                          size_t host_row_pitch, size_t host_slice_pitch, void* ptr,
                                          cl_uint num_events, const cl_event* wait_list, cl_event* event) {
  KOVA_CL_ENTER(clEnqueueReadBufferRect, CL_OUT_OF_RESOURCES);
  const cl_int r = real(queue, buffer, blocking, buffer_origin, host_origin, region, buffer_row_pitch,
                        buffer_slice_pitch, host_row_pitch, host_slice_pitch, ptr, num_events, wait_list, event);
  KOVA_CL_EVENT_MADE(r, event);
  return r;
}

extern "C" cl_int clEnqueueWriteBufferRect(cl_command_queue queue, cl_mem buffer, cl_bool blocking,
                                           const size_t* buffer_origin, const size_t* host_origin,
                                           const size_t* region, size_t buffer_row_pitch, size_t buffer_slice_pitch,
                                           size_t host_row_pitch, size_t host_slice_pitch, const void* ptr,
                                           cl_uint num_events, const cl_event* wait_list, cl_event* event) {
  KOVA_CL_ENTER(clEnqueueWriteBufferRect, CL_OUT_OF_RESOURCES);
  const cl_int r = real(queue, buffer, blocking, buffer_origin, host_origin, region, buffer_row_pitch,
                        buffer_slice_pitch, host_row_pitch, host_slice_pitch, ptr, num_events, wait_list, event);
  KOVA_CL_EVENT_MADE(r, event);
  return r;
}

extern "C" cl_int clEnqueueFillBuffer(cl_command_queue queue, cl_mem buffer, const void* pattern,
                                      size_t pattern_size, size_t offset, size_t size, cl_uint num_events,
                                      const cl_event* wait_list, cl_event* event) {
  KOVA_CL_ENTER(clEnqueueFillBuffer, CL_OUT_OF_RESOURCES);
  const cl_int r = real(queue, buffer, pattern, pattern_size, offset, size, num_events, wait_list, event);
  // The fill itself leaves no enqueue record; only kernel runs do.
  KOVA_CL_EVENT_MADE(r, event);
  return r;
}

extern "C" cl_int clWaitForEvents(cl_uint num_events, const cl_event* events) {
  // Waiting does not give up a reference, so events stay in the balance until they are released.
  KOVA_CL_ENTER(clWaitForEvents, CL_OUT_OF_RESOURCES);
  return real(num_events, events);
}

// Written out because KOVA_CL_REFERENCES would define a retain function too. An event from an
// enqueue starts at one reference, and a single release clears it.
extern "C" cl_int clReleaseEvent(cl_event event) {
  KOVA_CL_ENTER(clReleaseEvent, CL_INVALID_EVENT);
  const cl_int r = real(event);
  // The event may already be gone by now, but its handle serves only as a key.
  if (effect && r == CL_SUCCESS) OpenCLObjectReleased(event, "event");
  return r;
}
