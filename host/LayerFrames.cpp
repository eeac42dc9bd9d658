/*
 * Maps layer indices to picture sources and keeps a check-out log, both under one mutex. Lookup
 * does not write the log; that takes a separate call to Note.
 */
#include "host/LayerFrames.h"

namespace kova::host {

void LayerFrames::Set(int index, Source source) {
  std::lock_guard<std::mutex> lock(mutex_);
  sources_[index] = std::move(source);
}

void LayerFrames::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  sources_.clear();
}

bool LayerFrames::Lookup(int index, A_long time, const PF_LayerDef** layer) const {
  Source source;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = sources_.find(index);
    if (it == sources_.end()) return false;
    // Copied so that it can run after the lock is released; a source may then call back into this
    // object without deadlock.
    source = it->second;
  }
  *layer = source(time);
  return true;
}

void LayerFrames::Note(int index, A_long time) {
  std::lock_guard<std::mutex> lock(mutex_);
  log_.push_back(LayerCheckoutRecord{index, time});
}

std::vector<LayerCheckoutRecord> LayerFrames::log() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return log_;
}

}  // namespace kova::host
