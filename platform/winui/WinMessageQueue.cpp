// The message queue of each thread: posted, sent and quit messages, the
// messages made from the input list, then paints and due timers while no
// input is pending. An idle wait in the input list lets the paints and the
// timers that fall due during it through, the clock stopping at each. With
// nothing left GetMessageW fails (-1): the stand-in never blocks.
#include "platform/winui/WinSystem.h"

using namespace kova::winui::detail;

namespace {

WNDPROC ProcOf(HWND window) {
  Hold hold(Sys().lock);
  WindowRecord* w = Find(window);
  return w != nullptr ? w->proc : nullptr;
}

// At an idle wait at the head of the input list: the clock moves to the
// first timer of `thread` due within the wait (its time taken off the wait).
// True when one is due.
bool ClockToTimerInIdleWait(std::thread::id thread) {
  System& s = Sys();
  Hold hold(s.lock);
  if (s.input.empty() || !s.input.front().idle) return false;
  kova::winui::InputEvent& wait = s.input.front();
  const TimerRecord* next = nullptr;
  for (const TimerRecord& t : s.timers)
    if (t.thread == thread && (next == nullptr || int32_t(t.due - next->due) < 0)) next = &t;
  if (next == nullptr) return false;
  const int32_t ahead = int32_t(next->due - s.clock);
  if (ahead > int32_t(wait.advanceMs)) return false;
  if (ahead > 0) {
    s.clock += DWORD(ahead);
    wait.advanceMs -= DWORD(ahead);
  }
  return true;
}

bool IdleWaitAtHead() {
  Hold hold(Sys().lock);
  return !Sys().input.empty() && Sys().input.front().idle;
}

}  // namespace

namespace kova::winui::detail {

bool NextTimerMessage(std::thread::id thread, MSG* msg) {
  System& s = Sys();
  Hold hold(s.lock);
  TimerRecord* next = nullptr;
  for (TimerRecord& t : s.timers)
    if (t.thread == thread && int32_t(s.clock - t.due) >= 0 && (next == nullptr || int32_t(t.due - next->due) < 0))
      next = &t;
  if (next == nullptr) return false;
  next->due = s.clock + next->elapse;
  *msg = MakeMessage(next->window, WM_TIMER, next->id, reinterpret_cast<LPARAM>(next->proc));
  return true;
}

}  // namespace kova::winui::detail

namespace kova::winui {

void AdvanceClock(DWORD ms) {
  Hold hold(Sys().lock);
  Sys().clock += ms;
}

}  // namespace kova::winui

extern "C" {

DWORD GetTickCount() {
  Hold hold(Sys().lock);
  return Sys().clock;
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Hold hold(Sys().lock);
  std::thread::id thread = std::this_thread::get_id();
  if (window != nullptr) {
    WindowRecord* w = Find(window);
    if (w == nullptr) return FALSE;
    thread = w->thread;
  }
  QueueOf(thread).posted.push_back(MakeMessage(window, message, wParam, lParam));
  return TRUE;
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = ProcOf(window);
  return proc != nullptr ? proc(window, message, wParam, lParam) : 0;
}

void PostQuitMessage(int exitCode) {
  Hold hold(Sys().lock);
  ThreadQueue& q = QueueOf(std::this_thread::get_id());
  q.quit = true;
  q.quitCode = exitCode;
}

BOOL GetMessageW(MSG* msg, HWND, UINT, UINT) {
  if (msg == nullptr) return -1;
  const std::thread::id thread = std::this_thread::get_id();
  for (;;) {
    bool useInput = false;
    {
      System& s = Sys();
      Hold hold(s.lock);
      ThreadQueue& q = QueueOf(thread);
      if (!q.posted.empty()) {
        *msg = q.posted.front();
        q.posted.pop_front();
        return TRUE;
      }
      if (q.quit) {
        q.quit = false;
        *msg = MakeMessage(nullptr, WM_QUIT, WPARAM(q.quitCode), 0);
        return FALSE;
      }
      if (!q.input.empty()) {
        *msg = q.input.front();
        q.input.pop_front();
        return TRUE;
      }
      useInput = !s.input.empty();
    }
    if (useInput && IdleWaitAtHead()) {
      if (NextPaintMessage(thread, msg)) return TRUE;
      if (ClockToTimerInIdleWait(thread) && NextTimerMessage(thread, msg)) return TRUE;
    }
    if (useInput) {
      UseOneInput();
      continue;
    }
    if (NextPaintMessage(thread, msg) || NextTimerMessage(thread, msg)) return TRUE;
    Hold hold(Sys().lock);
    *msg = MSG{};
    return -1;
  }
}

BOOL TranslateMessage(const MSG* msg) {
  if (msg == nullptr || msg->message != WM_KEYDOWN || msg->lPrivate == 0) return FALSE;
  return PostMessageW(msg->hwnd, WM_CHAR, WPARAM(msg->lPrivate), msg->lParam);
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (msg == nullptr) return 0;
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, UINT_PTR(msg->wParam), GetTickCount());
    return 0;
  }
  return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  System& s = Sys();
  Hold hold(s.lock);
  if (window != nullptr && Find(window) == nullptr) return 0;
  if (elapse < 10) elapse = 10;  // the system's shortest period
  for (TimerRecord& t : s.timers)
    if (t.window == window && t.id == id) {
      t.elapse = elapse;
      t.due = s.clock + elapse;
      t.proc = proc;
      return id != 0 ? id : 1;
    }
  TimerRecord t;
  t.window = window;
  t.id = id;
  t.elapse = elapse;
  t.due = s.clock + elapse;
  t.proc = proc;
  t.thread = std::this_thread::get_id();
  s.timers.push_back(t);
  return id != 0 ? id : 1;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  System& s = Sys();
  Hold hold(s.lock);
  for (auto it = s.timers.begin(); it != s.timers.end(); ++it)
    if (it->window == window && it->id == id) {
      s.timers.erase(it);
      return TRUE;
    }
  return FALSE;
}

}  // extern "C"
