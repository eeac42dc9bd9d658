/*
 * Turns a text script into checked steps, and each step into the input events that play it.
 * ParseLibraryScript goes through the text line by line and hands each line that holds a step to
 * ParseScriptLine, which throws on the first bad one with its line number. LibraryStepInput relies
 * on that checking and does none of its own. Steps are plain data, so parsing finishes before any
 * event is made.
 */
#include "host/LibraryScript.h"

#include <charconv>
#include <sstream>

#include "host/HostError.h"
#include "platform/text/Utf.h"

namespace kova::host {
namespace {

// A key's script name, its virtual key code and the character its press carries, 0 for none. Names
// are matched exactly, including case.
struct ScriptKeyName {
  const char* name;
  UINT key;
  char16_t typed;
};
constexpr ScriptKeyName kScriptKeys[] = {
    {"Enter", VK_RETURN, 0},  {"Escape", VK_ESCAPE, 0},   {"Left", VK_LEFT, 0},   {"Right", VK_RIGHT, 0},
    {"Up", VK_UP, 0},         {"Down", VK_DOWN, 0},       {"PageUp", VK_PRIOR, 0}, {"PageDown", VK_NEXT, 0},
    {"Home", VK_HOME, 0},     {"End", VK_END, 0},         {"Backspace", VK_BACK, 0x08}, {"Delete", VK_DELETE, 0},
};

[[noreturn]] void BadLine(int line, const std::string& why) {
  throw HostError(kExitBadInput, "--script line " + std::to_string(line) + ": " + why);
}

long ScriptNumber(int line, const std::string& word, const char* what, long lo, long hi) {
  long v = 0;
  const char* end = word.data() + word.size();
  const auto [p, ec] = std::from_chars(word.data(), end, v);
  // The number must fill the whole word, so "12px" is refused because p stops before the end. A
  // value too large for long sets ec, and both limits are themselves allowed.
  if (ec != std::errc() || p != end || v < lo || v > hi)
    BadLine(line, std::string(what) + " wants a whole number from " + std::to_string(lo) + " to " +
                      std::to_string(hi) + ", not '" + word + "'");
  return v;
}

// Client coordinates travel as signed 16-bit numbers.
int ScriptCoordinate(int line, const std::string& word) { return int(ScriptNumber(line, word, "a coordinate", -32768, 32767)); }

// Expects raw to begin with the verb, blanks before it already removed. Values are split at
// whitespace, so the file name of a 'shot' cannot contain any.
LibraryScriptStep ParseScriptLine(int line, const std::string& raw) {
  std::istringstream in(raw);
  std::string verb;
  in >> verb;
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  // Throws on a wrong count, so each branch must call it before indexing words.
  auto want = [&](size_t lo, size_t hi) {
    if (words.size() < lo || words.size() > hi)
      BadLine(line, "'" + verb + "' takes " + (lo == hi ? std::to_string(lo) : std::to_string(lo) + " or " +
                                                                                  std::to_string(hi)) +
                        " values, not " + std::to_string(words.size()));
  };
  using Kind = LibraryScriptStep::Kind;
  LibraryScriptStep s;
  s.line = line;
  if (verb == "move" || verb == "down" || verb == "up" || verb == "click" || verb == "dblclick" || verb == "wheel") {
    const bool button = verb == "down" || verb == "up";
    if (verb == "wheel") want(3, 3);
    else want(2, button ? 3 : 2);
    s.kind = verb == "move" ? Kind::Move : verb == "down" ? Kind::Down : verb == "up" ? Kind::Up
             : verb == "click" ? Kind::Click : verb == "dblclick" ? Kind::DoubleClick : Kind::Wheel;
    s.x = ScriptCoordinate(line, words[0]);
    s.y = ScriptCoordinate(line, words[1]);
    if (verb == "wheel") s.delta = int(ScriptNumber(line, words[2], "a wheel delta", -32768, 32767));
    // Only 'down' and 'up' can have a third word, and it must be 'right'; without it the step
    // means the left button.
    if (button && words.size() == 3) {
      if (words[2] != "right") BadLine(line, "'" + verb + "' ends with 'right' or nothing, not '" + words[2] + "'");
      s.right = true;
    }
    return s;
  }
  if (verb == "key") {
    want(1, 1);
    s.kind = Kind::Key;
    for (const ScriptKeyName& k : kScriptKeys)
      if (words[0] == k.name) {
        s.key = k.key;
        s.typed = k.typed;
        return s;
      }
    BadLine(line, "no key '" + words[0] +
                      "' (Enter, Escape, Left, Right, Up, Down, PageUp, PageDown, Home, End, Backspace, Delete)");
  }
  if (verb == "type") {
    // Text to type is cut from the raw line, since the split words have lost their spacing. The
    // verb comes first, so at is 4; one separator is skipped and the rest kept. "type  a b" with
    // two blanks after the verb types " a b", leading blank included.
    const size_t at = raw.find("type") + 4;
    std::string text = at < raw.size() ? raw.substr(at + 1) : std::string();
    if (text.empty()) BadLine(line, "'type' wants the text to type");
    s.kind = Kind::Type;
    s.text = Utf8ToUtf16(text);
    return s;
  }
  if (verb == "wait") {
    want(1, 1);
    s.kind = Kind::Wait;
    s.ms = DWORD(ScriptNumber(line, words[0], "'wait'", 0, long(kLongestScriptWaitMs)));
    return s;
  }
  if (verb == "resize") {
    want(2, 2);
    s.kind = Kind::Resize;
    s.width = int(ScriptNumber(line, words[0], "'resize'", 1, kLargestScriptClient));
    s.height = int(ScriptNumber(line, words[1], "'resize'", 1, kLargestScriptClient));
    return s;
  }
  if (verb == "close" || verb == "quit") {
    want(0, 0);
    s.kind = verb == "close" ? Kind::Close : Kind::Quit;
    return s;
  }
  if (verb == "shot") {
    want(1, 1);
    s.kind = Kind::Shot;
    s.file = words[0];
    return s;
  }
  // BadLine does not return, so no step has to be produced for an unknown verb.
  BadLine(line, "'" + verb + "' is no script event (move, down, up, click, dblclick, wheel, key, type, wait, "
                             "resize, close, quit, shot)");
}

}  // namespace

std::vector<LibraryScriptStep> ParseLibraryScript(const std::string& text) {
  std::vector<LibraryScriptStep> steps;
  std::istringstream in(text);
  int line = 0;
  for (std::string raw; std::getline(in, raw);) {
    // Counted before blank lines and comments are skipped, so error messages give the line's
    // position in the script text.
    ++line;
    // getline splits at \n only. Without this, a script with \r\n line ends would type a stray \r
    // at the end of each 'type' text.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const size_t start = raw.find_first_not_of(" \t");
    // A # starts a comment only as the first character after blanks; later in a line it is
    // ordinary text, so it can be typed.
    if (start == std::string::npos || raw[start] == '#') continue;
    steps.push_back(ParseScriptLine(line, raw.substr(start)));
  }
  return steps;
}

// Returns the events of one step in the order they must be delivered. Nothing is played here, and
// shoot is not called either: a 'shot' only wraps it in an event.
std::vector<winui::InputEvent> LibraryStepInput(const LibraryScriptStep& step,
                                                const std::function<void(const std::string&)>& shoot) {
  using winui::InputEvent;
  using Kind = LibraryScriptStep::Kind;
  using InputKind = InputEvent::Kind;
  std::vector<InputEvent> out;
  // Mouse events and resizes carry the activeClient mark; the other events are added to the list
  // without it.
  auto at = [&](InputEvent e) {
    e.activeClient = true;
    out.push_back(e);
  };
  auto press = [&](bool down) {
    at(InputEvent::Button(step.right ? (down ? InputKind::RightDown : InputKind::RightUp)
                                     : (down ? InputKind::LeftDown : InputKind::LeftUp),
                          step.x, step.y));
  };
  // A key is a press and a release, and only the press carries the typed character, so Backspace
  // delivers its 0x08 once.
  auto key = [&](UINT vk, char16_t typed) {
    out.push_back(InputEvent::Key(InputKind::KeyDown, vk, typed));
    out.push_back(InputEvent::Key(InputKind::KeyUp, vk));
  };
  switch (step.kind) {
    case Kind::Move: at(InputEvent::Move(step.x, step.y)); break;
    case Kind::Down: press(true); break;
    case Kind::Up: press(false); break;
    case Kind::DoubleClick:
      at(InputEvent::Move(step.x, step.y));
      press(true);
      press(false);
      // Falls through to add a second full click, so a double click is six events: move, down, up,
      // move, down, up, all at the same point.
      [[fallthrough]];
    case Kind::Click:
      at(InputEvent::Move(step.x, step.y));
      press(true);
      press(false);
      break;
    case Kind::Wheel: at(InputEvent::WheelAt(step.x, step.y, step.delta)); break;
    case Kind::Key: key(step.key, step.typed); break;
    case Kind::Type:
      for (const InputEvent& e : winui::TypingInput(step.text)) out.push_back(e);
      break;
    case Kind::Wait: out.push_back(InputEvent::IdleWait(step.ms)); break;
    case Kind::Resize: {
      InputEvent e = InputEvent::ResizeTo(nullptr, step.width, step.height);
      e.activeClient = true;
      out.push_back(e);
      break;
    }
    case Kind::Close: out.push_back(InputEvent::CloseWindow(nullptr)); break;
    case Kind::Quit: out.push_back(InputEvent::QuitWith(0)); break;
    case Kind::Shot: {
      const std::string file = step.file;
      // The callback runs after this function has returned, so it holds its own copies of shoot
      // and the file name. Capturing step by reference would tie it to the caller's object.
      out.push_back(InputEvent::CallAfterPaints([shoot, file] { shoot(file); }));
      break;
    }
  }
  return out;
}

}  // namespace kova::host
