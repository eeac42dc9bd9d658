// kova-host looks: every built-in look on one contact sheet. Each look gets a
// fresh instance (declared defaults, then the look picked in the "Preset" popup
// as --look picks it), renders one frame on the CPU at 8 bits at the tile size,
// and lands in number order, marked with its number. A text index beside the
// sheet lists number, name and category per tile.
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "host/CliHost.h"
#include "host/CommandTable.h"
#include "host/ContactSheet.h"
#include "host/DigitFont.h"
#include "host/HostError.h"
#include "host/ImageConvert.h"
#include "host/LookOption.h"
#include "host/OutputFile.h"
#include "host/Png.h"
#include "host/TestPicture.h"
#include "presets/PresetCategory.h"
#include "shell/ParamIndex.h"

namespace kova::host {
namespace {

struct TileSize {
  int width = 192;
  int height = 108;
};

TileSize ParseTile(const std::string& text) {
  const auto x = text.find('x');
  if (x == std::string::npos) throw HostError(kExitBadInput, "--tile wants WxH, not '" + text + "'");
  return {CommandLine::ToInt("tile", text.substr(0, x), 8, 4096),
          CommandLine::ToInt("tile", text.substr(x + 1), 8, 4096)};
}

// The picture scaled down (never up) to fit the tile with its aspect kept: the
// box average of the source pixels under each target pixel.
RgbaImage FitToTile(const RgbaImage& src, const TileSize& tile) {
  const double scale = std::min({1.0, double(tile.width) / src.width, double(tile.height) / src.height});
  const int w = std::max(1, int(src.width * scale)), h = std::max(1, int(src.height * scale));
  RgbaImage out(w, h, src.bits);
  for (int ty = 0; ty < h; ++ty)
    for (int tx = 0; tx < w; ++tx) {
      const int x0 = int(tx / scale), x1 = std::max(x0 + 1, std::min(src.width, int((tx + 1) / scale)));
      const int y0 = int(ty / scale), y1 = std::max(y0 + 1, std::min(src.height, int((ty + 1) / scale)));
      double sum[4] = {0, 0, 0, 0};
      int n = 0;
      for (int y = y0; y < y1 && y < src.height; ++y)
        for (int x = x0; x < x1 && x < src.width; ++x, ++n)
          for (int c = 0; c < 4; ++c) sum[c] += src.pixel(x, y)[c];
      for (int c = 0; c < 4; ++c) out.pixel(tx, ty)[c] = uint16_t(sum[c] / std::max(n, 1) + 0.5);
    }
  return out;
}

// The '|'-separated item list of the "Preset" popup, split.
std::vector<std::string> SplitItems(const char* items) {
  std::vector<std::string> names(1);
  for (const char* p = items ? items : ""; *p; ++p) {
    if (*p == '|') names.emplace_back();
    else names.back() += *p;
  }
  return names;
}

std::string IndexPathOf(const std::string& sheet) {
  const std::string png = ".png";
  if (sheet.size() > png.size() && sheet.compare(sheet.size() - png.size(), png.size(), png) == 0)
    return sheet.substr(0, sheet.size() - png.size()) + ".txt";
  return sheet + ".txt";
}

// Starts a fresh instance of the effect at `time`.
void StartInstance(CliHost& host, const HostTime& time, std::ostream& err) {
  Session& session = *host.session;
  session.SetTime(time);
  if (PF_Err e = session.Start()) {
    session.Finish();
    ReportHost(session, host.verbose, err);
    throw HostError(kExitFailure, "setting up the effect failed with error " + std::to_string(e));
  }
}

// The items of the "Preset" popup, as a fresh instance declares them.
std::vector<std::string> LookNames(const CliHostOptions& options, const HostTime& time, std::ostream& err) {
  CliHost host = OpenCliHost(options);
  StartInstance(host, time, err);
  std::vector<std::string> names;
  const PF_ParamDef preset = host.session->params().Get(kParamPreset);
  if (preset.param_type == PF_Param_POPUP) names = SplitItems(preset.u.pd.namesptr);
  host.session->Finish();
  ReportHost(*host.session, host.verbose, err);
  if (names.empty()) throw HostError(kExitFailure, "the effect declares no \"Preset\" popup items");
  return names;
}

// One fresh instance with look `look` picked, one frame at `time`.
RgbaImage RenderLook(const CliHostOptions& options, const HostTime& time, const RgbaImage& picture, int look,
                     std::ostream& err) {
  CliHost host = OpenCliHost(options);
  Session& session = *host.session;
  StartInstance(host, time, err);
  std::ostringstream messages;  // the effect's "Preset: ..." lines
  PickLooks(host, {look}, messages);
  const uint32_t format = WorldFormatFor(options.host.personality, 8);
  HostWorld input(picture.width, picture.height, format);
  HostWorld output(picture.width, picture.height, format);
  ImageToWorld(picture, input);
  const PF_Err e = session.RenderFrame(input, output).err;
  RgbaImage frame = WorldToImage(output, 8);
  session.Finish();
  ReportHost(session, host.verbose, err);
  if (e) throw HostError(kExitFailure, "the render command for look " + std::to_string(look) + " returned " +
                                           std::to_string(e));
  return frame;
}

}  // namespace

int RunLooks(CommandLine& args, CliStreams& io) {
  const auto out = args.Value("out");
  const auto in_path = args.Value("in");
  const auto tile_text = args.Value("tile");
  const double seconds = CommandLine::ToDouble("time", args.Value("time").value_or("1.5"));
  const auto columns_text = args.Value("columns");
  CliHostOptions options = ReadHostOptions(args);
  args.Finish();
  if (!out) throw HostError(kExitBadInput, "looks wants --out SHEET.png");
  const TileSize tile = tile_text ? ParseTile(*tile_text) : TileSize{};
  const int columns = columns_text ? CommandLine::ToInt("columns", *columns_text, 1, 64) : 10;
  const std::string index_path = IndexPathOf(*out);
  CheckOutputFile(*out, "PNG");
  CheckOutputTarget(index_path, "index");

  CheckDistinctOutputs({{"--out", *out}, {"the index beside it", index_path}});

  const RgbaImage picture = in_path ? FitToTile(ReadPng(*in_path), tile) : MakeTestPicture(tile.width, tile.height);
  const HostTime time = HostTime::At(seconds);
  const std::vector<std::string> names = LookNames(options, time, io.err);
  const int count = int(names.size());
  // The sheet's size is known before the first look renders: one too large is
  // refused at once, and each tile goes onto the sheet as soon as it is made.
  SheetLayout layout;
  layout.columns = columns;
  layout.cellWidth = picture.width;
  layout.cellHeight = picture.height;
  ContactSheet contact(size_t(count), layout);
  for (int look = 1; look <= count; ++look)
    contact.Place(size_t(look - 1), RenderLook(options, time, picture, look, io.err));

  RgbaImage& sheet = contact.picture();
  const int scale = std::max(1, tile.height / 54);
  for (int i = 0; i < count; ++i)
    DrawNumber(sheet, layout.gap + (i % columns) * (layout.cellWidth + layout.gap),
               layout.gap + (i / columns) * (layout.cellHeight + layout.gap), i + 1, scale);

  std::ostringstream index;
  for (int i = 0; i < count; ++i)
    index << (i + 1) << '\t' << names[size_t(i)] << '\t' << ClassifyPresetCategory(names[size_t(i)].c_str()) << '\n';
  WritePng(*out, sheet);
  const std::string text = index.str();
  WriteOutputFile(index_path, "index", [&](std::FILE* f) {
    return std::fwrite(text.data(), 1, text.size(), f) == text.size() ? std::string() : std::string("short write");
  });
  io.err << "wrote " << *out << " and " << index_path << " (" << count << " looks)\n";
  return 0;
}

}  // namespace kova::host
