# Writes OUTPUT, a C++ source defining NAMESPACE::NAME() over the bytes of INPUT.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE ${OUTPUT}
     "#include <string_view>\nnamespace ${NAMESPACE} {\n"
     "static const unsigned char kBytes[] = {${bytes} 0};\n"
     "std::string_view ${NAME}() { return {reinterpret_cast<const char*>(kBytes), ${size}}; }\n}\n")
