cmake_minimum_required(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/HexLiteral.cmake)
# Writes one kernel source as a C++ string constant.
#   cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DSYMBOL=<name> -DHEADER=<generated header> -P EmbedKernelSource.cmake
# Quoted includes naming a file in INPUT's folder are replaced by that file's text
# (recursively), between #line markers; other includes stay as they are.

# Returns the text of `path` with its local includes inlined.
function(kova_inline_includes path depth out_var)
  if(depth GREATER 16)
    message(FATAL_ERROR "kernel includes nest deeper than 16 levels at ${path}")
  endif()
  get_filename_component(_dir ${path} DIRECTORY)
  get_filename_component(_name ${path} NAME)
  file(READ ${path} _text)
  # A leading newline lets every directive be matched as "\n#include ..."; the
  # n-th newline of _rest then starts line n of the file.
  set(_rest "\n${_text}")
  set(_result "")
  set(_line 0)
  while(TRUE)
    string(REGEX MATCH "\n[ \t]*#[ \t]*include[ \t]*\"([^\"\n]+)\"[^\n]*" _directive "${_rest}")
    if(NOT _directive)
      break()
    endif()
    set(_inc ${_dir}/${CMAKE_MATCH_1})
    set(_inc_name ${CMAKE_MATCH_1})
    string(FIND "${_rest}" "${_directive}" _pos)
    string(SUBSTRING "${_rest}" 0 ${_pos} _before)
    string(LENGTH "${_directive}" _len)
    math(EXPR _after_pos "${_pos} + ${_len}")
    string(SUBSTRING "${_rest}" ${_after_pos} -1 _rest)
    string(REGEX MATCHALL "\n" _newlines "${_before}")
    list(LENGTH _newlines _n)
    math(EXPR _line "${_line} + ${_n} + 1")  # the directive's own line
    if(EXISTS ${_inc} AND NOT IS_DIRECTORY ${_inc})
      math(EXPR _depth "${depth} + 1")
      kova_inline_includes(${_inc} ${_depth} _inc_text)
      math(EXPR _next "${_line} + 1")
      string(APPEND _result "${_before}\n#line 1 \"${_inc_name}\"\n${_inc_text}\n#line ${_next} \"${_name}\"")
    else()
      string(APPEND _result "${_before}${_directive}")
    endif()
  endwhile()
  string(APPEND _result "${_rest}")
  string(SUBSTRING "${_result}" 1 -1 _result)  # drop the leading newline
  set(${out_var} "${_result}" PARENT_SCOPE)
endfunction()

kova_inline_includes(${INPUT} 0 _text)

string(HEX "${_text}" _hex)
kova_hex_literal("${_hex}" _literal)

get_filename_component(_input_name ${INPUT} NAME)
file(WRITE ${OUTPUT}.tmp
"// Generated from ${_input_name} by cmake/EmbedKernelSource.cmake; do not edit.
#include \"${HEADER}\"

namespace kova::kernels {
namespace {
constexpr char kText[] =
${_literal};
}  // namespace
extern const std::string_view ${SYMBOL}{kText, sizeof(kText) - 1};
}  // namespace kova::kernels
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
