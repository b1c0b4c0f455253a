/*
 * Joins three counts and three side lengths into one line, each count choosing its own word: only
 * exactly 1 takes the singular, so 0 gives "0 triangles".
 */
#include "preview_client/model_facts.h"

#include <cstdio>

namespace {

std::string Counted(std::uint64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Three significant digits: enough to tell a crate from a house.
std::string Length(double length) {
    char text[32];
    // From 1000 up, %g changes to exponent form: 1234 becomes "1.23e+03".
    std::snprintf(text, sizeof text, "%.3g", length);
    return text;
}

}  // namespace

std::string ModelFactsLine(const ModelFacts& facts) {
    const std::string dot = " \u00B7 ", times = " \u00D7 ";
    return Counted(facts.triangles, "triangle", "triangles") + dot +
           Counted(facts.vertices, "vertex", "vertices") + dot +
           Counted(facts.materials, "material", "materials") + dot + Length(facts.size[0]) + times +
           Length(facts.size[1]) + times + Length(facts.size[2]);
}
