/*
 * Ties each subcommand name to its usage text, summary line and run function in one static table.
 * Subcommands() hands that table out as a span, and FindSubcommand() searches the same span, so a
 * row added to the table is listed and found by name at once. Control leaves through the run
 * pointer of the row that was found, which takes the parsed options and the output streams and
 * gives back the exit status.
 */
#include "host/CommandTable.h"

namespace kova::host {

// These declarations must keep the exact signature of Subcommand::run. A definition with other
// parameters would count as a separate overload, and the table's reference to this one would then
// fail at link time.
int RunDescribe(CommandLine& args, CliStreams& io);
int RunAbout(CommandLine& args, CliStreams& io);
int RunRender(CommandLine& args, CliStreams& io);
int RunAudio(CommandLine& args, CliStreams& io);
int RunParams(CommandLine& args, CliStreams& io);
int RunSequence(CommandLine& args, CliStreams& io);
int RunSheet(CommandLine& args, CliStreams& io);
int RunChange(CommandLine& args, CliStreams& io);
int RunLibrary(CommandLine& args, CliStreams& io);
int RunLooks(CommandLine& args, CliStreams& io);
int RunPreRender(CommandLine& args, CliStreams& io);
int RunGpu(CommandLine& args, CliStreams& io);

// The span takes its length from the array, so a new row needs no count to be changed.
std::span<const Subcommand> Subcommands() {
  // Static storage keeps the rows alive until the program ends, which is what lets callers hold
  // the span or a row pointer. The initialisers are positional: name, usage, summary, run. The
  // first three are all plain strings, so swapping two of them would still compile.
  static const Subcommand kTable[] = {
      {"describe", "[--host ae|premiere]", "registration and global set-up as JSON", RunDescribe},
      {"about", "[--host ae|premiere]", "the about text, raw", RunAbout},
      {"params", "[--host ae|premiere]", "the parameter definitions from parameter set-up as JSON", RunParams},
      {"render",
       "[--in FILE.png] [--out FILE.png] [--host ae|premiere] [--depth 8|16|32] [--time SECONDS] [--fps N] "
       "[--format bgra|Bgra|BGra|BGaL|vuya|VUya] [--set INDEX=VALUE]... [--look N]... [--threads N] [--size WxH] "
       "[--project FILE] [--frames N] [--plain] [--layer INDEX|NAME=FILE.png]... [--inject POINT[@N]]... "
       "[--gpu opencl|cuda|d3d12 [--gpu-in FORMAT[@ROWBYTES]] [--gpu-out FORMAT[@ROWBYTES]] [--no-params] [--gpu-trace FILE]] "
       "[--host premiere --gpu opencl|cuda|d3d12|metal|off [--gpu-out float|half[@ROWBYTES]] "
       "[--gpu-in float|half[@ROWBYTES]] [--gpu-device N] [--tick-rate N]]",
       "one frame (or N numbered frames) through smart pre-render and smart render (--plain: the render "
       "command) into PNG files", RunRender},
      {"prerender",
       "[--in FILE.png] [--size WxH] [--depth 8|16|32] [--time SECONDS] [--fps N] [--request L,T,R,B] "
       "[--set INDEX=VALUE]... [--look N]... [--layer INDEX|NAME=FILE.png]... [--inject POINT[@N]]... "
       "[--host ae|premiere] [--project FILE]",
       "the smart pre-render command of one frame, as one JSON object", RunPreRender},
      {"gpu", "[--gpu opencl|cuda|d3d12|metal|off] [--host ae|premiere] [--inject POINT[@N]]...",
       "GPU device set-up and set-down of device 0, as one JSON line", RunGpu},
      {"audio",
       "--out FILE.wav [--in FILE.wav] [--seconds S] [--rate R] [--channels C] [--format float|s16] "
       "[--host ae|premiere] [--set INDEX=VALUE]... [--look N]... [--project FILE]",
       "the effect's sound, chunk by chunk through the audio commands, into a WAV file", RunAudio},
      {"change",
       "--param INDEX|NAME [--value VALUE] [--file PATH] [--set INDEX=VALUE]... [--host ae|premiere] "
       "[--project FILE]",
       "a click or pick on one parameter through the user-changed-parameter command, as one JSON line", RunChange},
      {"library",
       "[--script FILE] [--dpi N] [--in FILE.png] [--size WxH] [--time SECONDS] [--fps N] [--set INDEX=VALUE]... "
       "[--project FILE] [--inject POINT[@N]]... [--host ae|premiere] [--gpu opencl|cuda|d3d12|off]",
       "a person's session in the preset library window, played from a script, as one JSON line", RunLibrary},
      {"sequence", "[--host ae|premiere]",
       "sequence set-up, two panel updates, flatten and re-set-up on a fresh instance, as JSON", RunSequence},
      {"sheet", "--in FILE.png [--in FILE.png]... [--out FILE.png] [--columns N] [--cell WxH]",
       "PNG files laid out as one contact sheet", RunSheet},
      {"looks", "--out SHEET.png [--in PICTURE.png] [--tile WxH] [--time S] [--columns N]",
       "every built-in look on a fresh instance, one numbered tile each, and a text index beside", RunLooks},
  };
  return kTable;
}

// The match is exact and case-sensitive: "render" is found, while "Render", "rend" and an empty
// name give null. Callers must test for null before using the row.
const Subcommand* FindSubcommand(std::string_view name) {
  // The loop variable has to be a reference. With a copy, the returned address would point at a
  // local that is gone after the return.
  for (const Subcommand& s : Subcommands())
    if (name == s.name) return &s;
  return nullptr;
}

}  // namespace kova::host
