// The script of `kova-host library`: what a person does in the library window,
// one event a line, `#` starting a comment, coordinates in the window's client
// pixels:
//   move X Y, down X Y [right], up X Y [right], click X Y, dblclick X Y,
//   wheel X Y DELTA, key NAME, type TEXT, wait MS, resize W H, close, quit,
//   shot FILE.png
// Key names: Enter, Escape, Left, Right, Up, Down, PageUp, PageDown, Home, End,
// Backspace, Delete.
#pragma once
#include <string>
#include <vector>

#include "platform/winui/WinUIStandIn.h"

namespace kova::host {

struct LibraryScriptStep {
  enum class Kind { Move, Down, Up, Click, DoubleClick, Wheel, Key, Type, Wait, Resize, Close, Quit, Shot };
  Kind kind = Kind::Wait;
  int line = 0;  // 1-based line of the script
  int x = 0;
  int y = 0;
  bool right = false;
  int delta = 0;
  UINT key = 0;
  char16_t typed = 0;  // what the key types
  std::u16string text;
  DWORD ms = 0;
  int width = 0;
  int height = 0;
  std::string file;
};

// The longest wait and the largest client a script may ask for.
inline constexpr DWORD kLongestScriptWaitMs = 3600000;
inline constexpr int kLargestScriptClient = 16384;

// Reads the whole script; a line not understood, or a value the window system
// cannot take, throws HostError (bad input) "--script line N: ..." before
// anything runs.
std::vector<LibraryScriptStep> ParseLibraryScript(const std::string& text);

// The stand-in's input items of one step (positions in the active window's
// client pixels); a shot becomes a call of `shoot` after the paints pending.
std::vector<winui::InputEvent> LibraryStepInput(const LibraryScriptStep& step,
                                                const std::function<void(const std::string&)>& shoot);

}  // namespace kova::host
