#pragma once

#include <string>

// Small media files of the tests' own making.
void WritePng(const std::string& path, int width, int height);
// A mono 16-bit PCM tone of `seconds` length.
void WriteWav(const std::string& path, double seconds);
