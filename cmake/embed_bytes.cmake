# Writes a C++ source that holds a file's bytes (cmake -P):
#   -DINPUT=file -DOUTPUT=file.cpp -DNAME=functionName
# The source defines std::span<const std::uint8_t> NAME() with them.
file(READ ${INPUT} hex HEX)
# 16 bytes a line
string(REGEX REPLACE "([0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f])"
       "\\1\n" hex "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
get_filename_component(name ${INPUT} NAME)
file(WRITE ${OUTPUT}
     "// Made at build time from ${name}; do not edit.\n"
     "#include <cstdint>\n#include <span>\n\n"
     "namespace {\nconst std::uint8_t kBytes[] = {\n${bytes}};\n}\n\n"
     "std::span<const std::uint8_t> ${NAME}() {\n    return kBytes;\n}\n")
