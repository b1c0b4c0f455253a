# Turns the PNG files of this folder into a C++ source file, so the pictures
# travel inside the binary. Called at build time with:
#   -DOUTPUT=<file.cpp> -DENTRIES="<NAME>=<file.png>;..."
set(arrays "")
set(table "")
set(index 0)
foreach(entry IN LISTS ENTRIES)
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 file)
    file(READ "${file}" hex HEX)
    string(LENGTH "${hex}" hexLength)
    math(EXPR size "${hexLength} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(APPEND arrays "const unsigned char data${index}[] = {${bytes}};\n")
    string(APPEND table "    {\"${name}\", data${index}, ${size}},\n")
    math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.tmp"
    "// Generated from the PNG files in resources/; do not edit.\n"
    "#include \"resources/embedded_resources.h\"\n\n"
    "namespace {\n${arrays}}  // namespace\n\n"
    "const EmbeddedResource EMBEDDED_RESOURCES[] = {\n${table}};\n"
    "const size_t EMBEDDED_RESOURCE_COUNT = ${index};\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
