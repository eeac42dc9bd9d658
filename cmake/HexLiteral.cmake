# kova_hex_literal(hex out_var): turns lowercase hex digits (as file(READ ... HEX)
# or string(HEX) give them) into adjacent C++ string literals, 32 bytes a line,
# every byte a \xNN escape (no byte can end an escape early or close the literal).
# An empty input gives one empty literal.
function(kova_hex_literal hex out_var)
  string(REPEAT "[0-9a-f]" 64 _chunk)
  string(REGEX REPLACE "(${_chunk})" "\\1\n" _hex "${hex}")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" _hex "${_hex}")
  string(REGEX REPLACE "([^\n]+)" "    \"\\1\"" _literal "${_hex}")
  if(_literal STREQUAL "")
    set(_literal "    \"\"")
  endif()
  set(${out_var} "${_literal}" PARENT_SCOPE)
endfunction()
