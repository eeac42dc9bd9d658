// The suites the host offers, one file each (host/Suite*.cpp), and the table
// that lists them (host/SuiteTable.cpp). To add a suite: write its table in a new
// file, declare its accessor here, and add one line to StandardSuites().
#pragma once
#include <cstdint>
#include <span>

#include "platform/ae/EffectSuites.h"
#include "platform/os/FileDialogSuite.h"

namespace kova::host {

struct SuiteEntry {
  const char* name;
  int32_t version;
  const void* table;
};
// Every suite a new session offers.
std::span<const SuiteEntry> StandardSuites();

// The broker the effect sees as pica_basicP: it serves the session of the
// calling thread (see CurrentCall.h).
SPBasicSuite* BasicSuite();

const PF_ANSISuite1* AnsiSuite1();
const PF_ParamUtilsSuite2* ParamUtilsSuite2();
const PF_PixelFormatSuite1* PixelFormatSuite1();
const PF_UtilitySuite* UtilitySuite9();
const PF_UtilitySuite* UtilitySuite4();
const AEGP_UtilitySuite7* AegpUtilitySuite7();
const PF_WorldSuite1* WorldSuite1();
const PF_WorldSuite2* WorldSuite2();
const PF_WorldTransformSuite1* WorldTransformSuite1();
const PF_Iterate8Suite2* Iterate8Suite2();
const PF_Iterate16Suite2* Iterate16Suite2();
const PF_IterateFloatSuite1* IterateFloatSuite1();
// The effect's file dialogs, answered by the session's FileDialogAnswers.
const KOVA_FileDialogSuite1* FileDialogSuite1();
// Also the handle callbacks of in_data->utils.
const PF_HandleSuite1* HandleSuite1();
// The session's GPU device (host/GpuDevice.h).
const PF_GPUDeviceSuite1* GPUDeviceSuite1();

}  // namespace kova::host
