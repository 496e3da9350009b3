# Writes the source that embeds the compiled demo show:
#   cmake -DSHOW=<demo.show> -DOUT=<demo_show_data.cpp> -P embed_show.cmake
# The bytes are pulled in by the assembler (.incbin), which is fast for megabytes where a
# byte table would take the compiler long. The show's size and hash stand in the source, so
# a changed show changes the source: the object is rebuilt, and no compiler cache can hand
# back an object holding the old bytes. The file is rewritten only when it changes.
if(NOT EXISTS "${SHOW}")
  message(FATAL_ERROR "embed_show: no show at ${SHOW}")
endif()
file(SIZE "${SHOW}" size)
if(size EQUAL 0)
  message(FATAL_ERROR "embed_show: ${SHOW} is empty")
endif()
file(SHA256 "${SHOW}" hash)
string(REPLACE "\\" "\\\\" path "${SHOW}")
string(REPLACE "\"" "\\\"" path "${path}")
set(text "// Generated at build time from the compiled demo show; do not edit.
// ${size} bytes, SHA-256 ${hash}
#include \"demo/demo_show.h\"

__asm__(
    \".pushsection .rodata\\n\"
    \".balign 16\\n\"
    \".globl gw_demo_show_data\\n\"
    \".hidden gw_demo_show_data\\n\"
    \"gw_demo_show_data:\\n\"
    \".incbin \\\"${path}\\\"\\n\"
    \".popsection\\n\");

extern \"C\" const uint8_t gw_demo_show_data[];

namespace gw::demo {

std::span<const uint8_t> DemoShowBytes() { return {gw_demo_show_data, ${size}u}; }

}  // namespace gw::demo
")
set(old "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
