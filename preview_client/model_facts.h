#pragma once

#include <string>

#include "preview_shared/preview_protocol.h"

// The line shown under a drawn model, as
// "12 triangles · 8 vertices · 1 material · 2 × 2 × 2" (UTF-8).
std::string ModelFactsLine(const ModelFacts& facts);
