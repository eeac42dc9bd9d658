// The effect's sound through the module: the audio commands as the host sends
// them, the layer-audio callbacks, and WAV files written by kova-host audio.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>

#include "HostTestSupport.h"
#include "host/AudioRun.h"
#include "host/Session.h"
#include "host/Wav.h"

namespace kova::host {
namespace {

using test::BuiltModule;

constexpr float kSpeakerOfHalf = 0.6f;  // a steady 0.5 through the speaker: (0.125 + 0.25 + 0.125) * 1.2

// Every sound of the set off, volume 100, pitch 0 unless given.
std::vector<ParamSetting> QuietSet(const std::string& cents = "0") {
  return {{198, "100"}, {199, cents}, {200, "0"}, {201, "0"}, {202, "0"}, {204, "0"}};
}

Sound Steady(int64_t frames, int channels, double value, SampleKind kind = SampleKind::Float32) {
  Sound s(48000.0, channels, kind, frames);
  for (int64_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) s.SetSample(i, c, value);
  return s;
}

// A started session in one host.
struct AudioSession {
  explicit AudioSession(const std::vector<ParamSetting>& settings, Personality p = Personality::EffectHost)
      : session(BuiltModule(), HostOptions{p, 1}) {
    EXPECT_EQ(session.Start(settings), PF_Err_NONE);
  }
  ~AudioSession() { session.Finish(); }
  AudioRunResult Render(const std::optional<Sound>& layer, double seconds, int channels = 2) {
    AudioRunOptions o;
    o.seconds = seconds;
    o.channels = channels;
    return RenderSound(session, layer, o);
  }
  Session session;
};

TEST(AudioThroughModule, SetUpHandsBackTheChunkAndRenderAdvancesThroughIt) {
  AudioSession s(QuietSet());
  const AudioRunResult r = s.Render(Steady(4800, 2, 0.5), 0.1);
  EXPECT_EQ(r.err, PF_Err_NONE);
  EXPECT_EQ(r.chunks, 3);  // 1600 samples per frame of 30 fps at 48000 Hz
  ASSERT_EQ(r.sound.frames(), 4800);
  for (int64_t i = 0; i < 4800; ++i) ASSERT_FLOAT_EQ(float(r.sound.Sample(i, 1)), kSpeakerOfHalf) << i;
  EXPECT_TRUE(s.session.record().AllCommandsBalanced());
}

TEST(AudioThroughModule, SpeakerRingsOnWhereTheLayerEndsMidChunk) {
  // The layer ends at 4000, inside the third chunk (3200..4800), which gets 800
  // source frames: 0.6 up to 3999, then 0.3 (the sound is gone, both taps still
  // read 0.5), 0.18 (low tap at 0.1), and 0.15 (only the high tap) to the end.
  AudioSession s(QuietSet());
  const AudioRunResult r = s.Render(Steady(4000, 1, 0.5), 0.1, 1);
  ASSERT_EQ(r.sound.frames(), 4800);
  for (int64_t i = 0; i < 4800; ++i) {
    const double expected = i < 4000 ? 0.6 : i == 4000 ? 0.3 : i == 4001 ? 0.18 : 0.15;
    ASSERT_NEAR(r.sound.Sample(i, 0), expected, 1e-6) << i;
  }
}

TEST(AudioThroughModule, EightChannelsFromAStereoLayer) {
  // Channels beyond the layer's two read its channel 0.
  Sound layer = Steady(4800, 2, 0.5);
  for (int64_t i = 0; i < 4800; ++i) layer.SetSample(i, 1, 0.25);
  AudioSession s(QuietSet());
  const AudioRunResult r = s.Render(layer, 0.1, 8);
  ASSERT_EQ(r.sound.frames(), 4800);
  for (int64_t i = 0; i < 4800; ++i)
    for (int c = 0; c < 8; ++c) ASSERT_FLOAT_EQ(float(r.sound.Sample(i, c)), c == 1 ? 0.3f : kSpeakerOfHalf) << i;
}

TEST(AudioThroughModule, PitchedCheckoutGetsTheDerivedArguments) {
  AudioSession s(QuietSet("100"));
  const AudioRunResult r = s.Render(Steady(4800, 2, 0.5), 0.1);
  const std::vector<LayerAudioRequest> asked = s.session.layer_audio().requests();
  ASSERT_EQ(asked.size(), 3u);
  // pitch 2^(100/1200) = 1.0594630943592953; chunk k starts at 1000 k ticks of 30000 per second.
  const A_long starts[] = {0, 1059, 2118};  // int(1000 k * pitch)
  for (size_t k = 0; k < asked.size(); ++k) {
    EXPECT_EQ(asked[k].index, 0);
    EXPECT_EQ(asked[k].start_time, starts[k]);
    EXPECT_EQ(asked[k].duration, 1059);  // int(1600 * pitch * 30000 / 48000)
    EXPECT_EQ(asked[k].time_scale, 30000u);
    EXPECT_EQ(asked[k].rate, 3145728000u);  // 48000 in unsigned 16.16
    EXPECT_EQ(asked[k].bytes_per_sample, 4);
    EXPECT_EQ(asked[k].num_channels, 2);
    EXPECT_EQ(asked[k].format, PF_SIGNED_FLOAT);
  }
  EXPECT_EQ(s.session.layer_audio().checkins(), (std::vector<PF_LayerAudio>{1, 2, 3}));
  EXPECT_EQ(s.session.layer_audio().outstanding(), 0);
  // The fetched sound is the steady layer: the first 1000 frames of every chunk are inside it.
  for (int64_t i = 0; i < 4800; ++i)
    if (i % 1600 < 1000) {
      ASSERT_FLOAT_EQ(float(r.sound.Sample(i, 0)), kSpeakerOfHalf) << i;
    }
}

struct FaultCase {
  const char* name;
  LayerAudioFaults faults;
  size_t checkins;
};

class PitchedCheckoutFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(PitchedCheckoutFault, FallsBackToTheLayerSoundOfTheCall) {
  AudioSession s(QuietSet("100"));
  s.session.layer_audio().SetFaults(GetParam().faults);
  const AudioRunResult r = s.Render(Steady(4800, 2, 0.5), 0.1);
  EXPECT_EQ(r.err, PF_Err_NONE);
  EXPECT_EQ(s.session.layer_audio().requests().size(), 3u);
  EXPECT_EQ(s.session.layer_audio().checkins().size(), GetParam().checkins);
  EXPECT_EQ(s.session.layer_audio().outstanding(), 0);
  for (int64_t i = 0; i < 4800; ++i)
    if (i % 1600 < 1000) {
      ASSERT_FLOAT_EQ(float(r.sound.Sample(i, 0)), kSpeakerOfHalf) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PitchedCheckoutFault,
                         ::testing::Values(FaultCase{"checkout_error", {PF_Err_OUT_OF_MEMORY, false, PF_Err_NONE}, 0},
                                           FaultCase{"no_handle", {PF_Err_NONE, true, PF_Err_NONE}, 0},
                                           FaultCase{"data_error", {PF_Err_NONE, false, PF_Err_BAD_CALLBACK_PARAM}, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AudioThroughModule, EditingHostNeverReFetches) {
  AudioSession s(QuietSet("100"), Personality::EditingHost);
  const AudioRunResult r = s.Render(Steady(4800, 2, 0.5), 0.1);
  EXPECT_TRUE(s.session.layer_audio().requests().empty());
  for (int64_t i = 0; i < 4800; ++i) ASSERT_EQ(r.sound.Sample(i, 0), 0.0) << i;  // only the set's own sounds, all off
}

TEST(AudioThroughModule, FourSessionsAtOnceGiveTheSameSound) {
  const std::vector<ParamSetting> loud = {{200, "40"}, {201, "30"}, {202, "20"}, {204, "60"}, {199, "-30"}};
  const Sound layer = Steady(4800, 2, 0.25);
  // Set up one after the other; only the audio commands run at once.
  std::vector<std::unique_ptr<AudioSession>> sessions;
  for (int i = 0; i < 5; ++i) sessions.push_back(std::make_unique<AudioSession>(loud));
  std::vector<Sound> results(4);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < results.size(); ++i)
    threads.emplace_back([&, i] { results[i] = sessions[i]->Render(layer, 0.1).sound; });
  for (std::thread& t : threads) t.join();
  const Sound reference = sessions[4]->Render(layer, 0.1).sound;
  for (const Sound& r : results) EXPECT_EQ(r.bytes, reference.bytes);
}

// ---- kova-host audio and the WAV files it writes --------------------------------------

class AudioCli : public ::testing::Test {
 protected:
  Sound Run(std::vector<std::string> args) {
    const std::string out = dir.File("out.wav");
    args.insert(args.begin(), {"audio", "--out", out});
    const test::ExeResult r = test::RunHostExe(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return ReadWav(out);
  }
  std::string Input(const Sound& s) {
    const std::string path = dir.File("in.wav");
    WriteWav(path, s);
    return path;
  }
  test::TempDir dir;
};

// Power of channel 0 at `hz` over the whole sound (Goertzel).
double PowerAt(const Sound& s, double hz) {
  const double w = 2.0 * M_PI * hz / s.rate;
  const double k = 2.0 * std::cos(w);
  double a = 0.0, b = 0.0;
  for (int64_t i = 0; i < s.frames(); ++i) {
    const double c = s.Sample(i, 0) + k * a - b;
    b = a;
    a = c;
  }
  return a * a + b * b - k * a * b;
}

// The whole-hertz frequency from lo to hi with the most power.
int StrongestHz(const Sound& s, int lo, int hi) {
  int best = lo;
  double most = -1.0;
  for (int hz = lo; hz <= hi; ++hz) {
    const double p = PowerAt(s, hz);
    if (p > most) {
      most = p;
      best = hz;
    }
  }
  return best;
}

TEST_F(AudioCli, HumRunsAtTheMainsFrequencyOfTheRefreshRate) {
  struct Case {
    const char* item;
    int hz;
  } cases[] = {{"1", 60}, {"2", 60}, {"3", 50}, {"4", 50}};  // Auto, NTSC, PAL, SECAM
  for (const Case& c : cases) {
    const Sound wav = Run({"--seconds", "1", "--channels", "1", "--set", "200=100", "--set", "201=0", "--set",
                           std::string("74=") + c.item});
    ASSERT_EQ(wav.frames(), 48000);
    EXPECT_EQ(StrongestHz(wav, 20, 200), c.hz) << "refresh item " << c.item;
  }
}

TEST_F(AudioCli, WhineSitsBelowTheLineFrequencyBySignalTrouble) {
  // Signal Noise 30, Glitch Intensity 5 and Sync Tear 1 (their defaults):
  // (30 + 5 + 1) / 300 * 500 = 60 Hz below 15734 (NTSC) or 15625 (PAL).
  struct Case {
    const char* item;
    int hz;
  } cases[] = {{"2", 15674}, {"3", 15565}};
  for (const Case& c : cases) {
    const Sound wav = Run({"--seconds", "1", "--channels", "1", "--set", "200=0", "--set", "201=100", "--set",
                           "31=30", "--set", std::string("74=") + c.item});
    EXPECT_EQ(StrongestHz(wav, 15400, 15900), c.hz) << "refresh item " << c.item;
  }
}

TEST_F(AudioCli, EffectsOffPassTheLayerThroughByteForByte) {
  for (SampleKind kind : {SampleKind::Float32, SampleKind::Pcm16}) {
    Sound in(48000.0, 2, kind, 9600);
    for (int64_t i = 0; i < in.frames(); ++i) {
      in.SetSample(i, 0, 0.5 * std::sin(double(i) * 0.01));
      in.SetSample(i, 1, 0.25 * std::cos(double(i) * 0.003));
    }
    const Sound out = Run({"--in", Input(in), "--set", "196=0", "--format", kind == SampleKind::Pcm16 ? "s16" : "float"});
    EXPECT_EQ(out.kind, kind);
    EXPECT_EQ(out.bytes, in.bytes);
  }
}

TEST_F(AudioCli, MismatchedLayerFormatGivesSilence) {
  const Sound in = Steady(9600, 2, 0.5, SampleKind::Pcm16);
  const Sound out = Run({"--in", Input(in), "--set", "196=0", "--format", "float"});
  ASSERT_EQ(out.frames(), 9600);
  for (uint8_t b : out.bytes) ASSERT_EQ(b, 0);
}

TEST_F(AudioCli, ShorterLayerLeavesAZeroTail) {
  Sound in(48000.0, 2, SampleKind::Float32, 4000);
  for (int64_t i = 0; i < in.frames(); ++i) in.SetSample(i, i % 2, 0.001 * double(i % 500) + 0.1);
  const Sound out = Run({"--in", Input(in), "--set", "196=0", "--seconds", "0.2"});
  ASSERT_EQ(out.frames(), 9600);
  EXPECT_TRUE(std::equal(in.bytes.begin(), in.bytes.end(), out.bytes.begin()));
  for (size_t i = in.bytes.size(); i < out.bytes.size(); ++i) ASSERT_EQ(out.bytes[i], 0) << i;
}

// A layer file is held to what --channels and --rate accept: its channel count
// and rate size every buffer the run allocates.
TEST_F(AudioCli, LayerBeyondWhatTheHostPlaysIsBadInput) {
  struct Case {
    double rate;
    int channels;
    const char* named;
  } cases[] = {{48000.0, 65, "channels"}, {768001.0, 2, "rate"}};
  for (const Case& c : cases) {
    const Sound in(c.rate, c.channels, SampleKind::Pcm16, 10);
    const std::string out = dir.File("out.wav");
    const test::ExeResult r = test::RunHostExe({"audio", "--out", out, "--in", Input(in)});
    EXPECT_EQ(r.status, 2) << c.named;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
  }
}

// --project on audio: the first run saves its settings and the flattened block;
// a second run from the project alone plays the same hum and saves the same file.
TEST_F(AudioCli, ProjectKeepsTheSettingsBetweenRuns) {
  const std::string project = dir.File("set.kproj");
  const Sound first = Run({"--seconds", "0.1", "--set", "200=77", "--set", "201=0", "--project", project});
  const std::string stored = test::ReadFile(project);
  EXPECT_NE(stored.find("\nvalue 177 77\n"), std::string::npos);  // "Mains Hum", disk id 177
  EXPECT_NE(stored.find("\nvalue 178 0\n"), std::string::npos);   // "Flyback Whine", disk id 178
  const Sound again = Run({"--seconds", "0.1", "--project", project});
  EXPECT_EQ(again.bytes, first.bytes);
  EXPECT_EQ(test::ReadFile(project), stored);
  const Sound fresh = Run({"--seconds", "0.1"});  // the declared hum of 10 and whine of 10
  EXPECT_NE(fresh.bytes, first.bytes);
}

TEST_F(AudioCli, RejectsBadOptions) {
  for (std::vector<std::string> args : {std::vector<std::string>{"audio"},
                                        {"audio", "--out", dir.File("x.wav"), "--format", "s24"},
                                        {"audio", "--out", dir.File("x.wav"), "--seconds", "0"},
                                        {"audio", "--out", dir.File("x.wav"), "--rate", "768000", "--seconds", "2797"},
                                        {"audio", "--out", dir.File("x.wav"), "--channels", "64", "--seconds", "350"},
                                        {"audio", "--out", dir.File("x.wav"), "--in", dir.File("missing.wav")}}) {
    EXPECT_EQ(test::RunHostExe(args).status, 2) << args.back();
  }
}

}  // namespace
}  // namespace kova::host
