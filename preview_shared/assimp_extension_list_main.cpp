// A build tool: writes into the file it is given the file extensions that
// the installed assimp reads, lower case and without their period, as C++
// string literals, one a line, so that the program takes as models exactly
// what assimp can read.
#include <assimp/Importer.hpp>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) return 1;
    Assimp::Importer importer;
    std::string list;  // "*.3d;*.3ds;..."
    importer.GetExtensionList(list);
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        std::string extension = list.substr(start, end - start);
        if (extension.rfind("*.", 0) == 0) extension.erase(0, 2);
        for (char& c : extension) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        if (!extension.empty()) std::fprintf(out, "\"%s\",\n", extension.c_str());
        start = end + 1;
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
