/*
 * Joins a model's counts and its three sizes into one line. Triangles, vertices, materials and
 * sizes are shown even when zero; animations, bones and textures only when there are some. The
 * values are formatted as they come, without range checks.
 */
#include "preview_client/model_facts.h"

#include <cstdio>

namespace {

std::string Counted(std::uint64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Three significant digits: enough to tell a crate from a house.
std::string Length(double length) {
    // %g drops trailing zeros and turns to exponents from 1000 up: 2.0 gives "2", 12.345 gives
    // "12.3" and 1234 gives "1.23e+03".
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", length);
    return text;
}

}  // namespace

std::string ModelFactsLine(const ModelFacts& facts) {
    const std::string dot = " \u00B7 ", times = " \u00D7 ";
    std::string line = Counted(facts.triangles, "triangle", "triangles") + dot +
                       Counted(facts.vertices, "vertex", "vertices") + dot +
                       Counted(facts.materials, "material", "materials") + dot +
                       Length(facts.size[0]) + times + Length(facts.size[1]) + times +
                       Length(facts.size[2]);
    if (facts.animations > 0) line += dot + Counted(facts.animations, "animation", "animations");
    if (facts.bones > 0) line += dot + Counted(facts.bones, "bone", "bones");
    // The number named decides the plural, and finding none still shows, as "0 of 2 textures
    // found".
    if (facts.texturesNamed > 0) {
        line += dot + std::to_string(facts.texturesFound) + " of " +
                Counted(facts.texturesNamed, "texture", "textures") + " found";
    }
    if (facts.texturesByName > 0) {
        line += dot + Counted(facts.texturesByName, "texture", "textures") + " found by name";
    }
    return line;
}
