// kova-host describe: the registration entry's report and global set-up's
// answer as JSON.
#include "host/CliHost.h"
#include "host/CommandTable.h"
#include "host/Json.h"
#include "host/ModuleRegistration.h"
#include "platform/ae/FourCC.h"

namespace kova::host {

// Calls the module's registration entry, then runs global set-up in a session, and writes both
// answers as one JSON document. An error code from set-up is data here: it lands in the `result`
// field and the function still returns 0, so a caller has to read the JSON to notice it.
int RunDescribe(CommandLine& args, CliStreams& io) {
  CliHostOptions options = ReadHostOptions(args);
  args.Finish();
  CliHost host = OpenCliHost(options);
  Session& session = *host.session;

  const RegistrationInfo reg = RegisterModule(*host.module);
  Json registration = Json::Object();
  registration.Set("name", reg.name);
  registration.Set("match_name", reg.match_name);
  registration.Set("category", reg.category);
  registration.Set("entry", reg.entry);
  registration.Set("kind", HostCodeText(uint32_t(reg.kind)));
  registration.Set("api_major", reg.api_major);
  registration.Set("api_minor", reg.api_minor);
  registration.Set("reserved", reg.reserved);
  registration.Set("support_url", reg.support_url);
  registration.Set("result", reg.result);

  const CommandResult setup = session.Run(PF_Cmd_GLOBAL_SETUP);
  Json formats = Json::Array();
  // The formats come from the session's record, not from the command's result, so they are read
  // after set-up has run.
  for (uint32_t tag : session.record().pixel_formats()) formats.Push(PixelFormatTagText(tag));
  Json global = Json::Object();
  global.Set("result", setup.err);
  global.Set("my_version", setup.out.my_version);
  global.Set("out_flags", uint32_t(setup.out.out_flags));
  global.Set("out_flags2", uint32_t(setup.out.out_flags2));
  global.Set("pixel_formats", formats);
  global.Set("utility_suite_version", session.record().utility_suite_version());
  // Set-down is sent only after a successful set-up, and before ReportHost, so that what it
  // releases is not reported as leaked.
  if (setup.err == PF_Err_NONE) session.Run(PF_Cmd_GLOBAL_SETDOWN);

  Json doc = Json::Object();
  doc.Set("registration", registration);
  doc.Set("global_setup", global);
  io.out << doc.Dump() << "\n";
  ReportHost(session, host.verbose, io.err);
  return 0;
}

}  // namespace kova::host
