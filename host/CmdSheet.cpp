// kova-host sheet: PNG files laid out as one contact sheet.
#include "host/CommandTable.h"
#include "host/ContactSheet.h"
#include "host/HostError.h"
#include "host/Png.h"

namespace kova::host {

int RunSheet(CommandLine& args, CliStreams& io) {
  const std::vector<std::string> inputs = args.Values("in");
  const std::string out = args.Value("out").value_or("kova-sheet.png");
  SheetLayout layout;
  if (auto v = args.Value("columns")) layout.columns = CommandLine::ToInt("columns", *v, 1, 64);
  if (auto v = args.Value("cell")) {
    const auto x = v->find('x');
    if (x == std::string::npos) throw HostError(kExitBadInput, "--cell wants WxH, not '" + *v + "'");
    layout.cellWidth = CommandLine::ToInt("cell", v->substr(0, x), 1, kMaxPictureSide);
    layout.cellHeight = CommandLine::ToInt("cell", v->substr(x + 1), 1, kMaxPictureSide);
  }
  args.Finish();
  std::vector<RgbaImage> pictures;
  pictures.reserve(inputs.size());
  for (const std::string& path : inputs) pictures.push_back(ReadPng(path));
  WritePng(out, MakeContactSheet(pictures, layout));
  io.err << "wrote " << out << " (" << pictures.size() << " pictures)\n";
  return 0;
}

}  // namespace kova::host
