// kova-host sheet: PNG files laid out as one contact sheet.
#include <cstdint>

#include "host/CommandTable.h"
#include "host/ContactSheet.h"
#include "host/HostError.h"
#include "host/OutputFile.h"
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
  CheckOutputFile(out, "PNG");
  // Each picture is scaled into its cell as its rows are read: only one row of
  // an input is held at a time, however many inputs there are.
  ContactSheet sheet(inputs.size(), layout);
  for (size_t i = 0; i < inputs.size(); ++i) {
    ReadPngRows(
        inputs[i], [&](const PngHeader& h) { sheet.Begin(i, h.width, h.height, h.bits); },
        [&](int y, const uint16_t* samples) { sheet.AddRow(y, samples); });
    sheet.End();
  }
  WritePng(out, sheet.picture());
  io.err << "wrote " << out << " (" << inputs.size() << " pictures)\n";
  return 0;
}

}  // namespace kova::host
