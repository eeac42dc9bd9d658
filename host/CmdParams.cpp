// kova-host params: the parameter definitions as the host recorded them from
// parameter set-up (index 0 is the input layer the host declares itself), as a
// JSON array with one object per parameter.
#include <string>

#include "host/CliHost.h"
#include "host/CommandTable.h"
#include "host/HostError.h"
#include "host/Json.h"

namespace kova::host {
namespace {

// A type with no case here leaves the switch and is reported as "unknown", so the parameter still
// gets its object in the array.
const char* TypeName(PF_ParamType type) {
  switch (type) {
    case PF_Param_LAYER: return "layer";
    case PF_Param_FLOAT_SLIDER: return "float";
    case PF_Param_POPUP: return "popup";
    case PF_Param_CHECKBOX: return "checkbox";
    case PF_Param_BUTTON: return "button";
    case PF_Param_COLOR: return "color";
    case PF_Param_GROUP_START: return "group_start";
    case PF_Param_GROUP_END: return "group_end";
  }
  return "unknown";
}

// The pointer is tested first so that a null one never reaches the text constructor; it becomes an
// empty Json value instead.
Json Text(const char* text) { return text ? Json(text) : Json(); }

// Alpha comes first, so opaque pure red gives [255, 255, 0, 0].
Json Argb(const PF_Pixel& p) {
  Json a = Json::Array();
  for (int c : {p.alpha, p.red, p.green, p.blue}) a.Push(c);
  return a;
}

// The keys set before the switch are common to all types; a layer, a group marker or an unknown
// type ends up with just those.
Json Describe(const PF_ParamDef& def, int index, A_long disk_id) {
  Json j = Json::Object();
  j.Set("index", index);
  j.Set("disk_id", disk_id);
  j.Set("type", TypeName(def.param_type));
  j.Set("name", std::string(def.name));
  j.Set("flags", def.flags);
  j.Set("ui_flags", def.ui_flags);
  // def.u is a union, so param_type decides which member may be read; a new type needs its own
  // case here before its values can appear.
  switch (def.param_type) {
    case PF_Param_FLOAT_SLIDER: {
      const PF_FloatSliderDef& fs = def.u.fs_d;
      j.Set("value", fs.value);
      j.Set("default", double(fs.dephault));
      j.Set("valid_min", double(fs.valid_min));
      j.Set("valid_max", double(fs.valid_max));
      j.Set("slider_min", double(fs.slider_min));
      j.Set("slider_max", double(fs.slider_max));
      j.Set("precision", int(fs.precision));
      break;
    }
    case PF_Param_POPUP:
      j.Set("value", def.u.pd.value);
      j.Set("default", int(def.u.pd.dephault));
      // The items stay one string with '|' between the names, as the effect declared them.
      j.Set("items", Text(def.u.pd.namesptr));
      break;
    case PF_Param_CHECKBOX:
      j.Set("value", def.u.bd.value);
      j.Set("default", def.u.bd.dephault);
      j.Set("label", Text(def.u.bd.nameptr));
      break;
    case PF_Param_BUTTON:
      j.Set("label", Text(def.u.button_d.namesptr));
      break;
    case PF_Param_COLOR:
      j.Set("color", Argb(def.u.cd.value));
      j.Set("default", Argb(def.u.cd.dephault));
      break;
    default:
      break;
  }
  return j;
}

}  // namespace

// Options are read and checked before the host opens, so a mistyped one fails without starting the
// effect. The array goes to io.out and the host's report to io.err, which keeps the output
// parseable as JSON.
int RunParams(CommandLine& args, CliStreams& io) {
  CliHostOptions options = ReadHostOptions(args);
  args.Finish();
  CliHost host = OpenCliHost(options);
  Session& session = *host.session;
  if (PF_Err err = session.GlobalSetup()) throw HostError(kExitFailure, "global set-up returned " + std::to_string(err));
  // Runs after global set-up has succeeded, and it must come before the loop below, which reads
  // the definitions recorded here.
  if (PF_Err err = session.ParamsSetup())
    throw HostError(kExitFailure, "parameter set-up returned " + std::to_string(err));

  const ParamStore& params = session.params();
  Json list = Json::Array();
  for (int i = 0; i < params.size(); ++i) list.Push(Describe(params.Get(i), i, params.disk_id(i)));
  session.Finish();
  io.out << list.Dump() << "\n";
  ReportHost(session, host.verbose, io.err);
  return 0;
}

}  // namespace kova::host
