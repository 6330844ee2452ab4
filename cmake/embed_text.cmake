# Makes a C++ source that defines `const std::string_view NAME` in namespace korav holding the
# bytes of a file, so that a program carries the file's text in itself.
# korav_embed_text(OUTPUT_SOURCE INPUT_FILE NAME)
function(korav_embed_text output input name)
  file(READ ${input} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(REGEX REPLACE "(('\\\\x[0-9a-f][0-9a-f]',){16})" "\\1\n    " bytes "${bytes}")
  file(WRITE ${output}.new "// Made by cmake/embed_text.cmake from ${input}; do not edit.
#include <string_view>

namespace korav {

namespace {
const char bytes[] = {
    ${bytes}'\\0'};
}  // namespace

extern const std::string_view ${name};
const std::string_view ${name}(bytes, ${size});

}  // namespace korav
")
  # Written over the source only when the text changed, so that nothing is rebuilt otherwise.
  file(COPY_FILE ${output}.new ${output} ONLY_IF_DIFFERENT)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${input})
endfunction()
