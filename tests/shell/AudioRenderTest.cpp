// The audio commands through their handlers: pass-through, the choice of
// source, the pitched re-fetch and its fallbacks, and whole-call properties.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "SparseParams.h"
#include "platform/ae/FourCC.h"
#include "shell/Handlers.h"
#include "shell/ParamIndex.h"

namespace {

constexpr float kSpeakerOfHalf = 0.6f;  // a steady 0.5 through the speaker: (0.125 + 0.25 + 0.125) * 1.2

// A sound buffer with its world.
struct Sound {
  // The 0xCD fill differs from silence, so a test can tell bytes the render set to zero from bytes
  // it never touched. The world only points into `bytes`, which must not be resized afterwards.
  Sound(int frames, int channels, A_short format = PF_SIGNED_FLOAT, A_short size = 4, double rate = 48000.0)
      : bytes(size_t(frames) * channels * size, 0xCD) {
    world.fi.rateF = rate;
    world.fi.num_channels = A_short(channels);
    world.fi.format = format;
    world.fi.sample_size = size;
    world.num_samples = frames;
    world.dataP = bytes.data();
  }
  // The copied world would still point at the other sound's buffer, so it is aimed at this
  // object's own bytes. Steady returns a reference, so `Sound src = Sound(64, 2).Steady(...)`
  // comes through here, and without this step src would point into the destroyed temporary.
  Sound(const Sound& other) : bytes(other.bytes), world(other.world) { world.dataP = bytes.data(); }
  // Every frame gets the same value per channel.
  Sound& Steady(std::vector<float> perChannel) {
    // Needs 4-byte float samples and one value for each channel, because the list's length is also
    // the stride from frame to frame.
    float* f = reinterpret_cast<float*>(bytes.data());
    for (int u = 0; u < world.num_samples; ++u)
      for (size_t c = 0; c < perChannel.size(); ++c) f[u * perChannel.size() + c] = perChannel[c];
    return *this;
  }
  // Steps 4 bytes a sample whatever the world's format says, so it gives meaningful values for
  // float sounds only.
  float At(int frame, int ch) const {
    float v;
    std::memcpy(&v, bytes.data() + (size_t(frame) * world.fi.num_channels + ch) * 4, 4);
    return v;
  }
  std::vector<uint8_t> bytes;
  PF_SoundWorld world{};
};

// What the host's layer-audio callbacks were asked, and what they answer.
struct LayerAudioHost {
  // The arguments of one checkout, kept as they arrived so that a test can check the pitched range
  // and rate afterwards.
  struct Checkout {
    PF_ParamIndex index;
    A_long start, duration;
    A_u_long timeScale;
    PF_UFixed rate;
    A_long bytes, channels, format;
  };
  std::vector<Checkout> checkouts;
  std::vector<PF_LayerAudio> checkins;
  PF_Err checkoutResult = PF_Err_NONE;
  // Any nonzero value serves, since tests only look for the same number among the check-ins. The
  // "no_handle" case sets it to 0.
  PF_LayerAudio handle = 77;
  PF_Err dataResult = PF_Err_NONE;
  // Not owned. It must point at a living sound before get_audio_data can succeed, because DataCb
  // reads through it without a null check.
  Sound* audio = nullptr;

  // The effect passes its effect_ref back to each callback, and AudioCall stores the address of
  // its host there.
  static LayerAudioHost* Of(PF_ProgPtr ref) { return reinterpret_cast<LayerAudioHost*>(ref); }
  static PF_Err CheckoutCb(PF_ProgPtr ref, PF_ParamIndex index, A_long start, A_long duration, A_u_long scale,
                           PF_UFixed rate, A_long bytes, A_long channels, A_long format, PF_LayerAudio* out) {
    LayerAudioHost* h = Of(ref);
    // Recorded before the result is looked at, so a refused checkout still counts as an attempt.
    h->checkouts.push_back({index, start, duration, scale, rate, bytes, channels, format});
    if (h->checkoutResult != PF_Err_NONE) return h->checkoutResult;
    *out = h->handle;
    return PF_Err_NONE;
  }
  static PF_Err CheckinCb(PF_ProgPtr ref, PF_LayerAudio audio) {
    Of(ref)->checkins.push_back(audio);
    return PF_Err_NONE;
  }
  // The handle is ignored: the answer is `audio` for whichever handle is asked. On failure the out
  // values stay unwritten.
  static PF_Err DataCb(PF_ProgPtr ref, PF_LayerAudio, void** data, A_long* frames, PF_FpLong* rate, A_long* bytes,
                       A_long* channels, A_long* format) {
    LayerAudioHost* h = Of(ref);
    if (h->dataResult != PF_Err_NONE) return h->dataResult;
    const PF_SoundWorld& w = h->audio->world;
    *data = w.dataP;
    *frames = w.num_samples;
    *rate = w.fi.rateF;
    *bytes = w.fi.sample_size;
    *channels = w.fi.num_channels;
    *format = w.fi.format;
    return PF_Err_NONE;
  }
};

// One audio render call: records, the parameter slots (absent unless set) and the host.
class AudioCall {
 public:
  // effect_ref points at this object's own host member, so a copied AudioCall would still report
  // to the host of the one it was copied from.
  AudioCall() {
    in.effect_ref = reinterpret_cast<PF_ProgPtr>(&host);
    in.inter.checkout_layer_audio = LayerAudioHost::CheckoutCb;
    in.inter.checkin_layer_audio = LayerAudioHost::CheckinCb;
    in.inter.get_audio_data = LayerAudioHost::DataCb;
    // At this scale one time unit is one sample of 48000 Hz sound, so a current_time of 96000
    // means 2 s.
    in.time_scale = 48000;
  }
  AudioCall& Float(int index, double v) {
    params.Float(index, v);
    return *this;
  }
  AudioCall& Popup(int index, int v) {
    params.Popup(index, v);
    return *this;
  }
  AudioCall& Checkbox(int index, bool on) {
    params.Checkbox(index, on);
    return *this;
  }
  // Every amount 0, volume 100, pitch given in cents.
  AudioCall& Quiet(double cents = 0.0) {
    // Sets the amounts outright instead of leaving them absent. Later calls in the chain can
    // override single values, as the volume test does.
    return Float(kova::kParamMasterVolume, 100).Float(kova::kParamMasterPitch, cents)
        .Float(kova::kParamMainsHum, 0).Float(kova::kParamFlybackWhine, 0).Float(kova::kParamDistortion, 0)
        .Float(kova::kParamStaticNoise, 0);
  }
  // Copies the world but not the samples, so the sound must outlive the render.
  AudioCall& Source(const Sound& s) {
    in.src_snd = s.world;
    return *this;
  }
  PF_Err Render(Sound& dest) {
    // The world is copied anew for each render, so changes a test makes to dest.world take effect
    // on the next call. The samples still land in dest.bytes through the shared pointer.
    out.dest_snd = dest.world;
    return kova::AudioRender(&in, &out, params.data());
  }

  PF_InData in{};
  PF_OutData out{};
  LayerAudioHost host;

 private:
  kova::test::SparseParams params;
};

// The list repeats over the channels, so {0.3f} means the same value in each one. The ASSERT
// leaves only this helper at the first mismatch, not the test that called it.
void ExpectEverySample(const Sound& s, const std::vector<float>& perChannel) {
  for (int u = 0; u < s.world.num_samples; ++u)
    for (int c = 0; c < s.world.fi.num_channels; ++c)
      ASSERT_FLOAT_EQ(s.At(u, c), perChannel[size_t(c) % perChannel.size()]) << "frame " << u << " channel " << c;
}

TEST(AudioSetupCommand, HandsBackTheRequestedSamples) {
  PF_InData in{};
  PF_OutData out{};
  in.start_sampL = 4800;
  in.dur_sampL = 1600;
  EXPECT_EQ(kova::AudioSetup(&in, &out), PF_Err_NONE);
  EXPECT_EQ(out.start_sampL, 4800);
  EXPECT_EQ(out.dur_sampL, 1600);
  EXPECT_EQ(kova::AudioSetup(nullptr, &out), PF_Err_INTERNAL_STRUCT_DAMAGED);
  EXPECT_EQ(kova::AudioSetup(&in, nullptr), PF_Err_INTERNAL_STRUCT_DAMAGED);
}

TEST(AudioRenderCommand, WritesNothingWithoutRecordsOrDestination) {
  Sound dest(8, 2);
  const std::vector<uint8_t> before = dest.bytes;
  PF_OutData out{};
  out.dest_snd = dest.world;
  EXPECT_EQ(kova::AudioRender(nullptr, &out, nullptr), PF_Err_NONE);
  EXPECT_EQ(kova::AudioRender(nullptr, nullptr, nullptr), PF_Err_NONE);
  AudioCall call;
  // With the hum at full amount there is sound to write, so the untouched bytes are due to the
  // frame count of 0 or -3 and not to a quiet set.
  call.Float(kova::kParamMainsHum, 100);
  for (A_long frames : {0, -3}) {
    dest.world.num_samples = frames;
    EXPECT_EQ(call.Render(dest), PF_Err_NONE);
  }
  EXPECT_EQ(dest.bytes, before);
}

// One pairing of source and destination layouts. Bytes are copied only where both format and
// sample size agree; otherwise copiedFrames is 0 and the whole destination must be silent.
struct PassCase {
  const char* name;
  int sourceFrames;
  A_short sourceFormat, sourceSize;
  A_short destFormat, destSize;
  bool effectsOn;
  int copiedFrames;  // frames of the source that arrive; the rest is silence
};

class AudioPassThrough : public ::testing::TestWithParam<PassCase> {};

TEST_P(AudioPassThrough, CopiesMatchingSoundAndSilencesTheRest) {
  const PassCase& p = GetParam();
  Sound src(p.sourceFrames, 2, p.sourceFormat, p.sourceSize);
  // A varying byte pattern, so a copy that starts at the wrong offset does not match.
  for (size_t i = 0; i < src.bytes.size(); ++i) src.bytes[i] = uint8_t(i * 7 + 1);
  Sound dest(16, 2, p.destFormat, p.destSize);
  AudioCall call;
  // The hum of 50 must leave no trace: either the effects are switched off or the destination is
  // PCM.
  call.Checkbox(kova::kParamAudioEffects, p.effectsOn).Float(kova::kParamMainsHum, 50).Source(src);
  EXPECT_EQ(call.Render(dest), PF_Err_NONE);
  // For "shorter_source" this is 10 * 2 * 4 = 80 of the 128 destination bytes, and the other 48
  // must have been overwritten with zeros.
  const size_t copied = size_t(p.copiedFrames) * 2 * size_t(p.destSize);
  ASSERT_EQ(dest.bytes.size(), size_t(16) * 2 * size_t(p.destSize));
  EXPECT_EQ(std::memcmp(dest.bytes.data(), src.bytes.data(), copied), 0);
  for (size_t i = copied; i < dest.bytes.size(); ++i) ASSERT_EQ(dest.bytes[i], 0) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AudioPassThrough,
    ::testing::Values(PassCase{"equal_float", 16, PF_SIGNED_FLOAT, 4, PF_SIGNED_FLOAT, 4, false, 16},
                      PassCase{"shorter_source", 10, PF_SIGNED_FLOAT, 4, PF_SIGNED_FLOAT, 4, false, 10},
                      PassCase{"longer_source", 40, PF_SIGNED_FLOAT, 4, PF_SIGNED_FLOAT, 4, false, 16},
                      PassCase{"other_format", 16, PF_SIGNED_PCM, 4, PF_SIGNED_FLOAT, 4, false, 0},
                      PassCase{"other_size", 16, PF_SIGNED_PCM, 2, PF_SIGNED_PCM, 4, false, 0},
                      PassCase{"pcm_destination_with_effects_on", 16, PF_SIGNED_PCM, 2, PF_SIGNED_PCM, 2, true, 16},
                      PassCase{"pcm_destination_other_source", 16, PF_SIGNED_FLOAT, 4, PF_SIGNED_PCM, 2, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AudioRenderCommand, QuietSetPlaysTheSourceThroughTheSpeaker) {
  Sound src = Sound(64, 2).Steady({0.5f, 0.5f});
  Sound dest(64, 2);
  AudioCall call;
  call.Quiet().Source(src).Render(dest);
  ExpectEverySample(dest, {kSpeakerOfHalf});
}

TEST(AudioRenderCommand, SpeakerRingsOnAfterAShortSourceEnds) {
  // Source of 16 frames of 0.5, destination of 22. Frame 16: the sound is 0, the
  // low tap still reads 0.5 and the high tap stays at the last sample:
  // (0.125 + 0 + 0.125) * 1.2 = 0.3. Frame 17: low tap at 15.8 reads 0.1 -> (0.025 + 0.125) * 1.2.
  // From frame 18 only the high tap: 0.125 * 1.2. Volume 50 halves all of it.
  Sound src = Sound(16, 1).Steady({0.5f});
  Sound dest(22, 1);
  AudioCall call;
  call.Quiet().Float(kova::kParamMasterVolume, 50).Source(src).Render(dest);
  // The first 16 frames are the steady 0.6 at half volume. The tail is halved in the same way: 0.3
  // becomes 0.15, 0.18 becomes 0.09 and 0.15 becomes 0.075.
  std::vector<float> expected(16, 0.3f);
  for (float v : {0.15f, 0.09f, 0.075f, 0.075f, 0.075f, 0.075f}) expected.push_back(v);
  for (int u = 0; u < 22; ++u) EXPECT_NEAR(dest.At(u, 0), expected[size_t(u)], 1e-6) << "frame " << u;
}

// Channel 1 has its own source, 0.25 * 1.2 = 0.3. Channels 2 to 7 have none and repeat channel 0.
TEST(AudioRenderCommand, ExtraChannelsReadChannelZeroWithoutLimit) {
  Sound src = Sound(32, 2).Steady({0.5f, 0.25f});
  Sound dest(32, 8);
  AudioCall call;
  call.Quiet().Source(src).Render(dest);
  ExpectEverySample(dest, {kSpeakerOfHalf, 0.3f, kSpeakerOfHalf, kSpeakerOfHalf, kSpeakerOfHalf, kSpeakerOfHalf,
                           kSpeakerOfHalf, kSpeakerOfHalf});
}

TEST(AudioRenderCommand, OnlyFloatSoundFeedsTheSynthesis) {
  // 4-byte PCM has the same sample size as float, so only the format field tells them apart. Its
  // 0xCD bytes read as floats would be huge values, not the expected 0.
  Sound src(32, 2, PF_SIGNED_PCM, 4);
  Sound dest(32, 2);
  AudioCall call;
  call.Quiet().Source(src).Render(dest);
  ExpectEverySample(dest, {0.0f});
}

// A pitched call in the effect host: 100 cents up, at 2 s of a 48000 time scale, 480 stereo frames.
class PitchedCall : public ::testing::Test {
 protected:
  // The two sources differ so that the output shows which one was played: 0.6 comes from src and
  // 0.3 from fetched. Their 600 frames cover the roughly 509 that 480 output frames span at this
  // pitch, so the end of the source is not reached.
  PitchedCall() : src(Sound(600, 2).Steady({0.5f, 0.5f})), fetched(Sound(600, 2).Steady({0.25f, 0.25f})), dest(480, 2) {
    call.Quiet(100.0).Source(src);
    call.in.current_time = 96000;
    call.host.audio = &fetched;
  }
  Sound src, fetched, dest;
  AudioCall call;
};

TEST_F(PitchedCall, ReFetchesTheLayerAtThePitchedRate) {
  for (double rate : {48000.0, 0.0}) {
    // Only the checkouts are cleared between passes. The check-ins pile up, which is why two
    // handles are expected after the loop.
    call.host.checkouts.clear();
    // A rate of 0 must ask for exactly what 48000 asks for.
    dest.world.fi.rateF = rate;
    call.Render(dest);
    ASSERT_EQ(call.host.checkouts.size(), 1u);
    const LayerAudioHost::Checkout& c = call.host.checkouts[0];
    EXPECT_EQ(c.index, 0);
    // pitch = 2^(100/1200) = 1.0594630943592953
    EXPECT_EQ(c.start, 101708);    // int(96000 * pitch)
    // 480 * 1.0594631 is 508.54, and the fraction is cut off, not rounded up.
    EXPECT_EQ(c.duration, 508);    // int(480 * pitch * 48000 / 48000)
    EXPECT_EQ(c.timeScale, 48000u);
    // 48000 * 65536 is above the largest signed 32-bit value, so the rate has to stay unsigned.
    EXPECT_EQ(c.rate, 3145728000u);  // 48000 in unsigned 16.16
    EXPECT_EQ(c.bytes, 4);
    EXPECT_EQ(c.channels, 2);
    EXPECT_EQ(c.format, PF_SIGNED_FLOAT);
  }
  EXPECT_EQ(call.host.checkins, (std::vector<PF_LayerAudio>{77, 77}));
  ExpectEverySample(dest, {0.3f});  // the fetched 0.25 through the speaker
}

// A successful fetch in the wrong format gives silence and does not fall back to src, which would
// give 0.6. The handle is still checked in.
TEST_F(PitchedCall, ReadsTheCheckedOutSoundAsFloatOnly) {
  Sound pcm(600, 2, PF_SIGNED_PCM, 4);
  call.host.audio = &pcm;
  call.Render(dest);
  ExpectEverySample(dest, {0.0f});
  EXPECT_EQ(call.host.checkins, (std::vector<PF_LayerAudio>{77}));
}

// A destination the set cannot synthesize into still gets the copy-or-silence,
// and the audio fetched for the pitch goes back to the host.
TEST_F(PitchedCall, OtherDestinationFormatIsSilencedAndTheFetchCheckedIn) {
  Sound pcm(480, 2, PF_SIGNED_PCM, 2);
  call.Render(pcm);
  ASSERT_EQ(call.host.checkouts.size(), 1u);
  EXPECT_EQ(call.host.checkins, (std::vector<PF_LayerAudio>{77}));
  for (size_t i = 0; i < pcm.bytes.size(); ++i) ASSERT_EQ(pcm.bytes[i], 0) << "byte " << i;  // float source, PCM out
}

// One way for the re-fetch to fail. `checkins` is 1 only when a checkout handed out a real handle,
// which must go back even though its data could not be read.
struct FailCase {
  const char* name;
  PF_Err checkout;
  PF_LayerAudio handle;
  PF_Err data;
  size_t checkins;
};

class PitchedFallback : public PitchedCall, public ::testing::WithParamInterface<FailCase> {};

// Each failure is tried once, without a second checkout, and src is played instead, giving 0.6 and
// not 0.3.
TEST_P(PitchedFallback, UsesTheLayerSoundThatCameWithTheCall) {
  const FailCase& f = GetParam();
  call.host.checkoutResult = f.checkout;
  call.host.handle = f.handle;
  call.host.dataResult = f.data;
  call.Render(dest);
  EXPECT_EQ(call.host.checkouts.size(), 1u);
  EXPECT_EQ(call.host.checkins.size(), f.checkins);
  ExpectEverySample(dest, {kSpeakerOfHalf});
}

INSTANTIATE_TEST_SUITE_P(Cases, PitchedFallback,
                         ::testing::Values(FailCase{"checkout_fails", PF_Err_OUT_OF_MEMORY, 77, PF_Err_NONE, 0},
                                           FailCase{"no_handle", PF_Err_NONE, 0, PF_Err_NONE, 0},
                                           FailCase{"data_fails", PF_Err_NONE, 77, PF_Err_BAD_CALLBACK_PARAM, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The pitch is still 100 cents here; the zero time scale alone keeps the call from reaching the
// host.
TEST_F(PitchedCall, NoReFetchWithoutATimeScale) {
  call.in.time_scale = 0;
  call.Render(dest);
  EXPECT_TRUE(call.host.checkouts.empty());
  ExpectEverySample(dest, {kSpeakerOfHalf});
}

// Here even the sound that came with the call is left out. With every amount at 0 the result is
// silence, not the 0.6 of src.
TEST_F(PitchedCall, EditingHostNeverReFetchesAndPlaysOnlyTheSet) {
  call.in.appl_id = A_long(kova::kApplIdPremiere);
  call.Render(dest);
  EXPECT_TRUE(call.host.checkouts.empty());
  ExpectEverySample(dest, {0.0f});
}

// Every sound of the set at once, on a stereo source.
class FullSet : public ::testing::Test {
 protected:
  // The channels differ, so mixing them up would change the samples. The pitch is left unset and
  // reads as 1.0; host.audio stays null, so these calls must not fetch layer audio.
  FullSet() : src(Sound(256, 2).Steady({0.3f, -0.2f})) {
    call.Float(kova::kParamMainsHum, 40).Float(kova::kParamFlybackWhine, 30).Float(kova::kParamStaticNoise, 60)
        .Float(kova::kParamDistortion, 20).Float(kova::kParamMasterVolume, 80).Source(src);
    call.in.current_time = 12345;
  }
  // Returns the raw bytes, so the tests below compare results bit for bit without a float
  // tolerance.
  std::vector<uint8_t> RenderOnce(AudioCall& c, double rate = 48000.0) {
    Sound dest(256, 2, PF_SIGNED_FLOAT, 4, rate);
    c.Render(dest);
    return dest.bytes;
  }
  Sound src;
  AudioCall call;
};

// Each thread builds its own AudioCall because Render writes to the call's out record. They share
// only src, which they read. `results` has its full size before the threads start, so each keeps a
// valid reference to its own element.
TEST_F(FullSet, SameCallSameSamplesAlsoOnFourThreads) {
  const std::vector<uint8_t> first = RenderOnce(call);
  EXPECT_EQ(RenderOnce(call), first);
  std::vector<std::vector<uint8_t>> results(4);
  std::vector<std::thread> threads;
  for (auto& r : results)
    threads.emplace_back([&r, this] {
      AudioCall own;
      own.Float(kova::kParamMainsHum, 40).Float(kova::kParamFlybackWhine, 30).Float(kova::kParamStaticNoise, 60)
          .Float(kova::kParamDistortion, 20).Float(kova::kParamMasterVolume, 80).Source(src);
      own.in.current_time = 12345;
      for (int i = 0; i < 8; ++i) r = RenderOnce(own);
    });
  // All threads must finish before the results are read, and before the locals they refer to go
  // away.
  for (auto& t : threads) t.join();
  for (const auto& r : results) EXPECT_EQ(r, first);
}

// The destination's rate of 0 must be replaced before it is used to turn frame numbers into time.
TEST_F(FullSet, RateZeroPlaysAt48000) { EXPECT_EQ(RenderOnce(call, 0.0), RenderOnce(call, 48000.0)); }

// The current time of 12345 would be about 0.257 s at a scale of 48000. With a scale of 0 it must
// be ignored, so the bytes equal those of a call at time 0.
TEST_F(FullSet, TimeScaleZeroStartsAtTimeZero) {
  call.in.time_scale = 0;
  const std::vector<uint8_t> unscaled = RenderOnce(call);
  call.in.time_scale = 48000;
  call.in.current_time = 0;
  EXPECT_EQ(unscaled, RenderOnce(call));
}

}  // namespace
