// The effect's parameters as the host keeps them: params[0] is the input layer
// the host declares itself; the others are the definitions the effect adds
// during parameter set-up, each holding its current value. Commands get copies;
// values the effect flags as changed are taken back.
#pragma once
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ae/EffectAPI.h"

namespace kova::host {

// "INDEX=VALUE" or "NAME=VALUE" from the command line. A parameter given by
// its name is found when the setting is applied (ParamStore::FindByName).
struct ParamSetting {
  int index = 0;      // 0 when given by name
  std::string value;
  std::string name;   // empty when given by index
  std::string option; // the option a user's entry came from, in messages; "--set INDEX|NAME" when empty
  static ParamSetting Parse(const std::string& text);  // throws HostError (bad input)
};

struct ParamUIUpdate {
  int index;
  PF_ParamDef def;  // as the effect passed it
};

class ParamStore {
 public:
  ParamStore();

  // Parameter set-up starts again from the input layer alone.
  void BeginSetup();
  // add_param: index -1 or the next index appends; other indices give 513.
  PF_Err Add(PF_ParamIndex index, const PF_ParamDef& def);

  int size() const;  // the input layer included
  // The index of the parameter named `name` (any case, as the panel shows it);
  // throws HostError (bad input) when no parameter has that name, or when
  // several share it (naming their indices).
  int FindByName(const std::string& name) const;
  PF_ParamDef Get(int index) const;
  A_long disk_id(int index) const;  // the id given at declaration

  // Copies for one command, change flags cleared.
  std::vector<PF_ParamDef> Snapshot() const;
  // Takes back every value whose change flag the effect set; returns those indices.
  std::vector<int> TakeChanges(const std::vector<PF_ParamDef>& after);
  // Where a value comes from. A user's entry (--set) is held to a slider's
  // declared valid range, as a host's panel holds it; the host's saved state (a
  // project) keeps any finite value it stored, since what the effect itself set
  // may lie outside the slider's range.
  enum class ValueSource { kUserEntry, kSavedState };
  // A float slider, popup (item number, or item text in any case), checkbox or
  // colour ("A,R,G,B") value from text; throws HostError (bad input) naming the
  // valid values. A saved popup value outside the items is kept: the effect
  // itself may have written it.
  void Set(const ParamSetting& setting, ValueSource source = ValueSource::kUserEntry);

  // PF_UpdateParamUI: the host panel takes the new flags and name.
  PF_Err UpdateUI(int index, const PF_ParamDef& def);
  std::vector<ParamUIUpdate> ui_updates() const;

  // checkout_param / checkin_param. Index 0 gives the input layer `layer` (an
  // empty world when null); others give the definition with its current value.
  PF_Err Checkout(int index, const PF_LayerDef* layer, PF_ParamDef* out);
  PF_Err Checkin(const PF_ParamDef* def);
  int checkouts() const;     // all time
  int outstanding() const;   // checked out and not back in

 private:
  int FindByNameLocked(const std::string& name) const;
  const char* Keep(const char* text);  // the store's own copy of a text
  void KeepTexts(PF_ParamDef& def);

  mutable std::mutex mutex_;
  std::vector<PF_ParamDef> defs_;
  std::vector<A_long> disk_ids_;
  std::deque<std::string> texts_;
  std::vector<ParamUIUpdate> ui_updates_;
  int checkouts_ = 0;
  int checkins_ = 0;
};

}  // namespace kova::host
