// The lines written to the debugger output channel (the Windows-UI stand-in)
// while the sink lives.
#pragma once
#include <string>
#include <vector>

#include "platform/winui/WinUIStandIn.h"

namespace kova_test {

struct DebugLineSink {
  std::vector<std::string> lines;
  DebugLineSink() {
    kova::winui::SetDebugSink([this](const std::string& text) { lines.push_back(text); });
  }
  ~DebugLineSink() { kova::winui::SetDebugSink({}); }
  DebugLineSink(const DebugLineSink&) = delete;
  DebugLineSink& operator=(const DebugLineSink&) = delete;
  bool Has(const std::string& line) const {
    for (const std::string& l : lines)
      if (l == line) return true;
    return false;
  }
};

}  // namespace kova_test
