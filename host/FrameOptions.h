// Options of the commands that send frames (render, prerender), read before any
// command goes out so that bad input ends the run with nothing sent:
//   --layer INDEX|NAME=FILE.png   a picture for a layer parameter (repeatable)
//   --inject POINT[@N]            refuse a host call on purpose (repeatable; host/FaultInjection.h)
//   --request L,T,R,B             the output request rectangle (prerender)
#pragma once
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/CliHost.h"
#include "host/CommandLine.h"
#include "host/FaultInjection.h"
#include "host/HostWorld.h"
#include "host/ParamStore.h"
#include "host/RgbaImage.h"

namespace kova::host {

struct LayerPicture {
  ParamSetting target;  // the parameter; `value` holds the file name
  RgbaImage picture;
};

// --layer: every file read now (an unreadable file throws HostError, bad input).
std::vector<LayerPicture> ReadLayerOption(CommandLine& args);
// --inject (an unknown point or N below 1 throws HostError, bad input).
std::vector<InjectedFault> ReadInjectOption(CommandLine& args);
// --request "L,T,R,B" with right >= left and bottom >= top, or nothing.
std::optional<PF_LRect> ReadRequestOption(CommandLine& args);

// The layer pictures in worlds of `format`, given to their parameters on the
// started instance, then the faults armed. A parameter that is no layer (or the
// input layer 0) throws HostError (bad input) after the session is finished
// and reported; no frame command has been sent then.
std::vector<std::unique_ptr<HostWorld>> GiveLayersAndArmFaults(CliHost& host, const std::vector<LayerPicture>& layers,
                                                               const std::vector<InjectedFault>& faults,
                                                               uint32_t format, std::ostream& err);

// The picture of a frame command: --in FILE.png, else the test picture of --size WxH (or its own size).
RgbaImage FramePicture(const std::optional<std::string>& in_path, const std::optional<std::string>& size);

}  // namespace kova::host
