#pragma once

#include <string>

#include "preview_shared/preview_protocol.h"

// The line shown under a drawn model, as
// "12 triangles · 8 vertices · 1 material · 2 × 2 × 2", followed where the
// model has them by its animations, its bones and the textures its
// materials name, as "· 1 of 2 textures found", and those found by their
// name or the model's rather than where the model says (UTF-8).
std::string ModelFactsLine(const ModelFacts& facts);
