#pragma once

#include <optional>
#include <string>

#include "preview_shared/file_facts.h"

// The line shown under a previewed file (UTF-8), as
// "64 × 32 · PNG 8-bit RGBA · alpha", "0:01.5 · 22.05 kHz · mono · 16-bit ·
// PCM", "160 × 120 · 0:02.0 · 30 fps · Theora · no sound" or
// "DejaVu Sans Book · 6,253 glyphs"; empty for no facts. Nothing when the
// facts are of another kind than `expected` (FACTS_NONE: none may come) or
// cannot be true: the process that sent them is not to be believed.
std::optional<std::string> FileFactsLine(const FileFacts& facts, FactsKind expected);
