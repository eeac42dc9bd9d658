// Layer pictures over time: what a check-out of a layer parameter at a given
// time gives (the input layer's earlier frames for phosphor persistence, an
// audio or reflection layer), and the log of every layer check-out with its
// time. Without a source for a layer the host's defaults apply (the input
// layer of the command for index 0, the declared layer for others).
#pragma once
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "platform/ae/EffectAPI.h"

namespace kova::host {

struct LayerCheckoutRecord {
  int index = 0;
  A_long time = 0;
  bool operator==(const LayerCheckoutRecord&) const = default;
};

class LayerFrames {
 public:
  // The world of layer `index` at a time; null gives a layer without pixels.
  using Source = std::function<const PF_LayerDef*(A_long time)>;

  void Set(int index, Source source);
  void Clear();
  // True when a source is set for `index`; *layer is its answer for `time`.
  bool Lookup(int index, A_long time, const PF_LayerDef** layer) const;

  void Note(int index, A_long time);
  std::vector<LayerCheckoutRecord> log() const;

 private:
  mutable std::mutex mutex_;
  std::map<int, Source> sources_;
  std::vector<LayerCheckoutRecord> log_;
};

}  // namespace kova::host
