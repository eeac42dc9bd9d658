/*
 * Holds one effect's parameter list behind a single mutex, with the host's own input layer at
 * index 0. BeginSetup resets the list and Add appends to it; after that only values, panel fields
 * and counters change. Values come in as text through Set, or as flagged changes through
 * TakeChanges. Readers get copies, so no reference into the list leaves the lock. Text pointers
 * inside those copies point into the store's own strings, so a copy's texts last only as long as
 * the store.
 */
#include "host/ParamStore.h"

#include <charconv>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "host/CommandLine.h"
#include "host/HostError.h"

namespace kova::host {
namespace {

// Zeroing the definition first keeps the name terminated, since strncpy may fill all but the last
// byte.
PF_ParamDef InputLayerDef() {
  PF_ParamDef def{};
  def.param_type = PF_Param_LAYER;
  std::strncpy(def.name, "Input", sizeof def.name - 1);
  return def;
}

// The value part of a definition, for the types that have one.
void CopyValue(const PF_ParamDef& from, PF_ParamDef& to) {
  // The type of `from` picks the member, so both definitions must describe the same parameter.
  // Types not listed leave `to` as it was.
  switch (from.param_type) {
    case PF_Param_FLOAT_SLIDER: to.u.fs_d.value = from.u.fs_d.value; break;
    case PF_Param_POPUP: to.u.pd.value = from.u.pd.value; break;
    case PF_Param_CHECKBOX: to.u.bd.value = from.u.bd.value; break;
    case PF_Param_BUTTON: to.u.button_d.value = from.u.button_d.value; break;
    case PF_Param_COLOR: to.u.cd.value = from.u.cd.value; break;
    default: break;
  }
}

// The shortest text that reads back as this float ("0.1", "-100").
std::string ShortestText(float v) {
  char text[32];
  // to_chars writes no terminating zero, so the string's end comes from r.ptr.
  const auto r = std::to_chars(text, text + sizeof text, v);
  return std::string(text, r.ptr);
}

// Builds messages such as "--set 3 wants 0 or 1, not 'x'".
[[noreturn]] void Refuse(const std::string& label, const std::string& wants, const std::string& text) {
  throw HostError(kExitBadInput, label + " wants " + wants + ", not '" + text + "'");
}

int WholeNumber(const std::string& label, const std::string& text, int lo, int hi) {
  int v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // Parsing must use up the whole text, so "12px", " 12" and an empty text are refused, as is a
  // number too large for int. Both limits are allowed values.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || v < lo || v > hi)
    Refuse(label, "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi), text);
  return v;
}

double FiniteNumber(const std::string& label, const std::string& text) {
  double v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars also reads "inf" and "nan", which is why a successful parse still needs the finite
  // test.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v)) Refuse(label, "a number", text);
  return v;
}

// The declared limits are single precision: a value is inside them when it is
// once rounded to single precision, so "0.1" meets a minimum declared as 0.1.
void CheckSliderRange(const PF_FloatSliderDef& fs, double v, const std::string& label, const std::string& text) {
  // The magnitude test must come first: converting a double beyond float's range, such as 1e39, is
  // undefined. The rounding matters because 0.1 as a float is about 0.1000000015, so the unrounded
  // double 0.1 would fall below that minimum.
  const bool inside = std::fabs(v) <= double(std::numeric_limits<float>::max()) && float(v) >= fs.valid_min &&
                      float(v) <= fs.valid_max;
  if (!inside) Refuse(label, "a number from " + ShortestText(fs.valid_min) + " to " + ShortestText(fs.valid_max), text);
}

// Digits only: "-3" and "+3" count as names or item texts, not numbers.
bool IsWholeNumberText(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

bool SameTextAnyCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string JoinIndices(const std::vector<int>& indices) {
  std::string out;
  for (int i : indices) out += (out.empty() ? "" : ", ") + std::to_string(i);
  return out;
}

// The 1-based number of a popup's item whose text is `text` (any case).
int PopupItemNumber(const PF_PopupDef& pd, const std::string& label, const std::string& text) {
  std::vector<int> found;
  if (pd.namesptr) {
    // Walks the '|'-separated items without copying them. With "Red|Green|Blue" and "green", item
    // 1 is "Red", the view then drops four characters, and item 2 matches, giving 2. The walk ends
    // at num_choices or at the last item, whichever comes first.
    std::string_view items(pd.namesptr);
    for (int n = 1; n <= pd.num_choices; ++n) {
      const size_t bar = items.find('|');
      if (SameTextAnyCase(items.substr(0, bar), text)) found.push_back(n);
      if (bar == std::string_view::npos) break;
      items.remove_prefix(bar + 1);
    }
  }
  // Items that share a text can still be chosen by number, because Set reads all-digit text as a
  // number before it comes here.
  if (found.size() == 1) return found[0];
  if (found.size() > 1)
    throw HostError(kExitBadInput, label + ": items " + JoinIndices(found) + " share the text '" + text + "'");
  Refuse(label, "an item number from 1 to " + std::to_string(pd.num_choices) + " or an item's text", text);
}

}  // namespace

// Splits at the first '=', so the value may be empty or contain further '=' signs: "Mode=a=b"
// gives the name "Mode" and the value "a=b".
ParamSetting ParamSetting::Parse(const std::string& text) {
  auto eq = text.find('=');
  if (eq == std::string::npos || eq == 0)
    throw HostError(kExitBadInput, "--set wants INDEX=VALUE or NAME=VALUE, not '" + text + "'");
  ParamSetting s;
  const std::string key = text.substr(0, eq);
  // An all-digit key is taken as an index, so a parameter whose name is all digits can be reached
  // only by its index. For a name, index stays 0.
  if (IsWholeNumberText(key)) s.index = CommandLine::ToInt("set", key, 1, 100000);
  else s.name = key;
  s.value = text.substr(eq + 1);
  return s;
}

ParamStore::ParamStore() { BeginSetup(); }

// Resets the definitions and their ids together, as both are indexed alike. Kept texts, panel
// updates and checkout counts stay, so pointers in copies handed out earlier remain valid.
void ParamStore::BeginSetup() {
  std::lock_guard<std::mutex> lock(mutex_);
  defs_.assign(1, InputLayerDef());
  disk_ids_.assign(1, 0);
}

// texts_ is a deque because appending to it never moves existing strings; in a growing vector,
// short strings would move and the returned pointers would dangle. The caller holds the lock.
const char* ParamStore::Keep(const char* text) {
  if (!text) return nullptr;
  texts_.emplace_back(text);
  return texts_.back().c_str();
}

// Swaps the caller's text pointers for the store's copies, so a kept definition doesn't depend on
// how long the effect's strings live.
void ParamStore::KeepTexts(PF_ParamDef& def) {
  switch (def.param_type) {
    case PF_Param_FLOAT_SLIDER: def.u.fs_d.unit_text = Keep(def.u.fs_d.unit_text); break;
    case PF_Param_POPUP: def.u.pd.namesptr = Keep(def.u.pd.namesptr); break;
    case PF_Param_CHECKBOX: def.u.bd.nameptr = Keep(def.u.bd.nameptr); break;
    case PF_Param_BUTTON: def.u.button_d.namesptr = Keep(def.u.button_d.namesptr); break;
    default: break;
  }
}

PF_Err ParamStore::Add(PF_ParamIndex index, const PF_ParamDef& def) {
  std::lock_guard<std::mutex> lock(mutex_);
  // With three definitions held, only -1 or 3 is accepted; a refused call changes nothing.
  if (index != -1 && index != PF_ParamIndex(defs_.size())) return PF_Err_INVALID_INDEX;
  PF_ParamDef kept = def;
  // Name lookups read this array as a C string, so it must end even if the caller filled it
  // completely.
  kept.name[sizeof kept.name - 1] = '\0';
  KeepTexts(kept);
  // In the After Effects API, id and change_flags share the union uu, so clearing the flags below
  // overwrites the id. It is kept here instead.
  disk_ids_.push_back(def.uu.id);
  kept.uu.change_flags = 0;
  defs_.push_back(kept);
  return PF_Err_NONE;
}

int ParamStore::size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return int(defs_.size());
}

// An index out of range gives a zeroed definition, not an error.
PF_ParamDef ParamStore::Get(int index) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return index >= 0 && index < int(defs_.size()) ? defs_[size_t(index)] : PF_ParamDef{};
}

A_long ParamStore::disk_id(int index) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return index >= 0 && index < int(disk_ids_.size()) ? disk_ids_[size_t(index)] : 0;
}

// The flags are already clear: Add stores them as zero, and neither TakeChanges nor UpdateUI
// copies them.
std::vector<PF_ParamDef> ParamStore::Snapshot() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return defs_;
}

// Entries are matched by position, so `after` should be a snapshot of this same list. Values are
// taken without a range check, and the input layer is skipped.
std::vector<int> ParamStore::TakeChanges(const std::vector<PF_ParamDef>& after) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<int> changed;
  for (size_t i = 1; i < after.size() && i < defs_.size(); ++i) {
    if (!(after[i].uu.change_flags & PF_ChangeFlag_CHANGED_VALUE)) continue;
    CopyValue(after[i], defs_[i]);
    changed.push_back(int(i));
  }
  return changed;
}

int ParamStore::FindByName(const std::string& name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return FindByNameLocked(name);
}

// Expects the lock to be held: Set calls it while holding the mutex, which can't be locked twice
// by one thread.
int ParamStore::FindByNameLocked(const std::string& name) const {
  std::vector<int> found;
  // Starting at 1 keeps the input layer's name out of the search, and an empty name matches
  // nothing.
  for (size_t i = 1; i < defs_.size(); ++i)
    if (!name.empty() && SameTextAnyCase(defs_[i].name, name)) found.push_back(int(i));
  if (found.empty()) throw HostError(kExitBadInput, "no parameter is named '" + name + "'");
  if (found.size() > 1)
    throw HostError(kExitBadInput, "parameters " + JoinIndices(found) + " share the name '" + name +
                                       "': give an index instead");
  return found[0];
}

void ParamStore::Set(const ParamSetting& setting, ValueSource source) {
  std::lock_guard<std::mutex> lock(mutex_);
  const int count = int(defs_.size());
  // Lookup and change happen under one lock, so the index found by name still fits when it is
  // used.
  const int index = setting.name.empty() ? setting.index : FindByNameLocked(setting.name);
  if (index < 1 || index >= count)
    throw HostError(kExitBadInput, "no parameter " + std::to_string(index) + " (the effect declared " +
                                       std::to_string(count - 1) + ")");
  PF_ParamDef& def = defs_[size_t(index)];
  const std::string& text = setting.value;
  const std::string label =
      source == ValueSource::kSavedState ? "the stored value of parameter " + std::to_string(index)
      : !setting.option.empty()          ? setting.option
                                         : "--set " + (setting.name.empty() ? std::to_string(index) : setting.name);
  switch (def.param_type) {
    case PF_Param_FLOAT_SLIDER: {
      // Each case checks the text before assigning, so a refused value leaves the old one in
      // place.
      const double v = FiniteNumber(label, text);
      if (source == ValueSource::kUserEntry) CheckSliderRange(def.u.fs_d, v, label, text);
      def.u.fs_d.value = v;
      break;
    }
    case PF_Param_POPUP:
      // Saved values may be any A_long. A user's digits must name an item from 1 up; other text,
      // even "-1", is looked up as an item's text.
      if (source == ValueSource::kSavedState)
        def.u.pd.value =
            WholeNumber(label, text, std::numeric_limits<A_long>::min(), std::numeric_limits<A_long>::max());
      else if (IsWholeNumberText(text))
        def.u.pd.value = WholeNumber(label, text, 1, def.u.pd.num_choices);
      else
        def.u.pd.value = PopupItemNumber(def.u.pd, label, text);
      break;
    case PF_Param_CHECKBOX:
      // These words are matched exactly, so "True" is refused.
      if (text == "1" || text == "true" || text == "on") def.u.bd.value = 1;
      else if (text == "0" || text == "false" || text == "off") def.u.bd.value = 0;
      else Refuse(label, "0 or 1", text);
      break;
    case PF_Param_COLOR: {
      // "A,R,G,B", each 0..255.
      int v[4];
      size_t at = 0;
      for (int k = 0; k < 4; ++k) {
        // The fourth field runs to the end of the text, so "1,2,3,4,5" leaves "4,5", which
        // WholeNumber refuses. With too few commas the find fails first.
        const size_t comma = k < 3 ? text.find(',', at) : text.size();
        if (comma == std::string::npos) Refuse(label, "A,R,G,B", text);
        v[k] = WholeNumber(label, text.substr(at, comma - at), 0, 255);
        at = comma + 1;
      }
      def.u.cd.value = PF_Pixel{A_u_char(v[0]), A_u_char(v[1]), A_u_char(v[2]), A_u_char(v[3])};
      break;
    }
    default:
      throw HostError(kExitBadInput, "parameter " + std::to_string(index) +
                                         " is not a slider, popup, checkbox or colour");
  }
}

PF_Err ParamStore::UpdateUI(int index, const PF_ParamDef& def) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (index < 0 || index >= int(defs_.size())) return PF_Err_INVALID_INDEX;
  // Logs the definition as passed, while the kept one takes only flags, size and name; its current
  // value is untouched.
  ui_updates_.push_back(ParamUIUpdate{index, def});
  PF_ParamDef& kept = defs_[size_t(index)];
  kept.ui_flags = def.ui_flags;
  kept.ui_width = def.ui_width;
  kept.ui_height = def.ui_height;
  kept.flags = def.flags;
  std::memcpy(kept.name, def.name, sizeof kept.name);
  kept.name[sizeof kept.name - 1] = '\0';
  return PF_Err_NONE;
}

std::vector<ParamUIUpdate> ParamStore::ui_updates() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return ui_updates_;
}

PF_Err ParamStore::Checkout(int index, const PF_LayerDef* layer, PF_ParamDef* out) {
  if (!out) return PF_Err_BAD_CALLBACK_PARAM;
  std::lock_guard<std::mutex> lock(mutex_);
  if (index < 0 || index >= int(defs_.size())) return PF_Err_INVALID_INDEX;
  *out = defs_[size_t(index)];
  out->uu.change_flags = 0;
  if (index == 0) out->u.ld = layer ? *layer : PF_LayerDef{};
  // Only successful checkouts are counted, so a refused call needs no checkin.
  ++checkouts_;
  return PF_Err_NONE;
}

// Counts without matching the definition to a checkout.
PF_Err ParamStore::Checkin(const PF_ParamDef* def) {
  if (!def) return PF_Err_BAD_CALLBACK_PARAM;
  std::lock_guard<std::mutex> lock(mutex_);
  ++checkins_;
  return PF_Err_NONE;
}

int ParamStore::checkouts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return checkouts_;
}

// Three checkouts and two checkins give 1; surplus checkins make it negative.
int ParamStore::outstanding() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return checkouts_ - checkins_;
}

}  // namespace kova::host
