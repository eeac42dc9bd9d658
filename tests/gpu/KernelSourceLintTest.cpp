// The kernel files speak only the kernel vocabulary: no dialect's own words (those
// live in the support headers), no built-ins that differ between dialects
// (smoothstep, fract, abs, round), no swizzles, and no float literal without its
// f suffix (a double constant in C++ and CUDA).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace kova {
namespace {

// Comments replaced by spaces, so nothing in them counts.
std::string WithoutComments(const std::string& text) {
  // Blanking in place keeps the length and the line breaks, so tokens on either side of a comment
  // do not join into one.
  std::string out = text;
  // Writing the bound as i + 1 < size keeps the look at the next character in range and also holds
  // for empty text, where size - 1 would wrap.
  for (size_t i = 0; i + 1 < out.size();) {
    if (out[i] == '/' && out[i + 1] == '*') {
      const size_t end = out.find("*/", i + 2);
      // An unclosed comment runs to the end of the text.
      const size_t stop = end == std::string::npos ? out.size() : end + 2;
      for (size_t k = i; k < stop; ++k)
        if (out[k] != '\n') out[k] = ' ';
      i = stop;
    } else if (out[i] == '/' && out[i + 1] == '/') {
      while (i < out.size() && out[i] != '\n') out[i++] = ' ';
    } else {
      ++i;
    }
  }
  return out;
}

// Every finding in one kernel file's text, "what: token".
std::vector<std::string> LintKernelText(const std::string& text) {
  static const std::regex dialect(
      R"(\b(__kernel|__global|__local|__constant|__private|__device__|__host__|__global__|__shared__|)"
      R"(__forceinline__|extern|get_global_id|get_local_id|get_group_id|blockIdx|threadIdx|blockDim|gridDim|)"
      R"(__syncthreads|barrier|numthreads|SV_DispatchThreadID|ByteAddressBuffer|RWByteAddressBuffer|cbuffer|)"
      R"(ConstantBuffer|register|as_uint|as_float|asuint|asfloat|__float_as_uint|__uint_as_float|make_float2|)"
      R"(make_float4|vload4|vstore4|half|namespace|std)\b)");
  // The opening parenthesis is required, so only calls count. The word boundary lets
  // crt_smoothstep( pass, because an underscore is a word character, and KovaAbs( passes on case.
  static const std::regex builtin(R"(\b(smoothstep|fract|abs|fabs|fabsf|round|roundf)\s*\()");
  // One letter is a plain member and passes; two to four from a single set are a swizzle. Names
  // such as .blue or .barrelPin pass because the closing word boundary fails inside them.
  static const std::regex swizzle(R"(\.([xyzw]{2,4}|[rgba]{2,4}|s[0-9a-fA-F]+|lo|hi|even|odd)\b)");
  static const std::regex angleInclude(R"(#\s*include\s*<)");
  // Takes a whole number token, with suffix letters and signed exponents: 1e-3f is one match, not
  // 1e and 3f. The optional leading dot catches .25.
  static const std::regex number(R"(\.?[0-9](?:[eEpP][+-]|[A-Za-z0-9_.])*)");
  const std::string code = WithoutComments(text);
  std::vector<std::string> findings;
  // Findings come out grouped by rule, not by their place in the file.
  auto scan = [&](const std::regex& re, const char* what) {
    for (auto it = std::sregex_iterator(code.begin(), code.end(), re); it != std::sregex_iterator(); ++it)
      findings.push_back(std::string(what) + ": " + it->str());
  };
  scan(dialect, "dialect word");
  scan(builtin, "built-in");
  scan(swizzle, "swizzle");
  scan(angleInclude, "include");
  for (auto it = std::sregex_iterator(code.begin(), code.end(), number); it != std::sregex_iterator(); ++it) {
    // The identifier check that follows matters for names like KOVA_Half4ToFloat4Kernel: the match
    // there is 4ToFloat4Kernel, which contains an e and does not end in f, so it would be reported
    // as a float.
    const std::string n = it->str();
    // A number token right after an identifier character is part of that identifier.
    if (it->position() > 0 && (std::isalnum(static_cast<unsigned char>(code[it->position() - 1])) ||
                               code[it->position() - 1] == '_'))
      continue;
    // Hex constants leave first, since E is one of their digits and 0x1E would otherwise look like
    // an exponent.
    if (n.size() > 1 && n[0] == '0' && (n[1] == 'x' || n[1] == 'X')) continue;
    // A dot or an exponent makes the number floating: 2e3 is reported, 1e6f passes on its suffix
    // and 10 is an integer.
    const bool floating = n.find('.') != std::string::npos || n.find_first_of("eE") != std::string::npos;
    if (floating && n.back() != 'f' && n.back() != 'F') findings.push_back("unsuffixed float: " + n);
  }
  return findings;
}

TEST(KernelSourceLint, CatchesEachKindOfSlip) {
  const char* bad[] = {
      "__kernel void K(void) {}",
      "uint i = get_global_id(0);",
      "x = smoothstep(0.0f, 1.0f, t);",
      "x = fract(t);",
      "x = abs(t);",
      "x = round(t);",
      "float3 c = v.xyz;",
      "float4 c = v.bgra;",
      "x = 0.5 * t;",
      "x = 1e6f + 2e3;",
      "x = .25;",
      "#include <cmath>",
      "x = asuint(t);",
  };
  for (const char* text : bad) EXPECT_FALSE(LintKernelText(text).empty()) << text;
  // Near misses for the rules above: banned words inside comments or longer names, single-letter
  // members, a hex constant, and both cases of the suffix.
  const char* clean =
      "/* abs(x) and 0.5 in a comment */ x = KovaAbs(t) * 0.5f + 1e-3f + 2.0F; i = 0x7F800000u + 1e6f;\n"
      "y = p.blue + p.red + p.barrelPin + v.x + v.w; // round(0.5)\n"
      "z = crt_smoothstep(0.45f, 0.40f, d); k = KOVA_Half4ToFloat4Kernel; q = a1.5f;\n";
  EXPECT_EQ(LintKernelText(clean), std::vector<std::string>{});
}

TEST(KernelSourceLint, KernelFilesSpeakOnlyTheVocabulary) {
  const std::filesystem::path dir = std::filesystem::path(KOVA_SOURCE_DIR) / "gpu" / "kernels";
  size_t checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    // rfind with position 0 tests for a prefix.
    if (name.rfind("KOVA_KernelSupport", 0) == 0) continue;  // the vocabulary itself
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    // ADD_FAILURE does not stop the test, so one run lists every finding in every file.
    for (const std::string& finding : LintKernelText(text.str())) ADD_FAILURE() << name << ": " << finding;
    ++checked;
  }
  // Without a lower bound, a directory holding no kernel files would pass with nothing checked.
  EXPECT_GE(checked, 5u);
}

}  // namespace
}  // namespace kova
