// Drives the preset library window through the Windows-UI stand-in: a person's
// input in the window's client pixels, turned into screen positions.
#pragma once
#include <string>
#include <vector>

#include "platform/winui/WinUIStandIn.h"

namespace kova::test {

using LibraryInput = winui::InputEvent;
using LibraryInputKind = winui::InputEvent::Kind;

// The screen position of the library window's client origin, when the window
// is placed at its outer top-left corner (x, y): the frame's insets added.
inline POINT LibraryClientOrigin(int x, int y) {
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, FALSE, WS_EX_DLGMODALFRAME);
  return POINT{x - frame.left, y - frame.top};
}

// Input events built from client coordinates of a window whose client origin
// stands at `origin` on the screen.
class LibraryScript {
 public:
  explicit LibraryScript(POINT origin) : origin_(origin) {}
  LibraryScript& Move(int x, int y) { return Add(LibraryInput::Move(X(x), Y(y))); }
  LibraryScript& Down(int x, int y) { return Add(LibraryInput::Button(LibraryInputKind::LeftDown, X(x), Y(y))); }
  LibraryScript& Up(int x, int y) { return Add(LibraryInput::Button(LibraryInputKind::LeftUp, X(x), Y(y))); }
  LibraryScript& Click(int x, int y) { return Move(x, y).Down(x, y).Up(x, y); }
  LibraryScript& Wheel(int x, int y, int delta) { return Add(LibraryInput::WheelAt(X(x), Y(y), delta)); }
  LibraryScript& Key(UINT key, char16_t typed = 0) {
    Add(LibraryInput::Key(LibraryInputKind::KeyDown, key, typed));
    return Add(LibraryInput::Key(LibraryInputKind::KeyUp, key));
  }
  LibraryScript& Type(const std::u16string& text) {
    for (const LibraryInput& e : winui::TypingInput(text)) Add(e);
    return *this;
  }
  LibraryScript& Wait(DWORD ms) { return Add(LibraryInput::IdleWait(ms)); }
  LibraryScript& Close() { return Add(LibraryInput::CloseWindow(nullptr)); }
  // Hands the events to the stand-in's input list.
  void Supply() const { winui::SupplyInput(events_); }

 private:
  LibraryScript& Add(const LibraryInput& e) {
    events_.push_back(e);
    return *this;
  }
  int X(int x) const { return origin_.x + x; }
  int Y(int y) const { return origin_.y + y; }
  POINT origin_;
  std::vector<LibraryInput> events_;
};

}  // namespace kova::test
