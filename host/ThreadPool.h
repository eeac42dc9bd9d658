// A fixed set of worker threads that share out the indices of a loop. The
// calling thread works too; one loop runs at a time (others wait), and a loop
// started from inside a worker runs on that worker alone.
#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kova::host {

class ThreadPool {
 public:
  // threads: the number of threads a loop runs on (the caller included);
  // 0 means every core.
  explicit ThreadPool(int threads = 0);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  int threads() const { return int(workers_.size()) + 1; }

  // Calls fn(i) once for every i in [0, count), spread over the threads; returns
  // when all calls have returned.
  void ParallelFor(int count, const std::function<void(int)>& fn);

 private:
  void WorkerLoop();
  void Drain();

  std::vector<std::thread> workers_;
  std::mutex run_mutex_;  // one loop at a time
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  uint64_t generation_ = 0;
  bool stopping_ = false;
  int busy_ = 0;  // workers still inside the current loop
  const std::function<void(int)>* fn_ = nullptr;
  int count_ = 0;
  std::atomic<int> next_{0};
};

}  // namespace kova::host
