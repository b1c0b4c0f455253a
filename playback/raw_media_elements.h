#pragma once

// GStreamer in the window's process takes raw samples and frames only:
// every element that could read a file's bytes (sources, demuxers, parsers,
// decoders, type finders and the bins that plug them in) is taken out of
// its registry before any pipeline is built, and taken out again whenever a
// plug-in's loading registers it anew. What stays: app sources and sinks,
// the raw conversions, resampling, and the audio sinks.

// Starts GStreamer so; false when it cannot start. Once is enough.
bool StartRawMediaElements();

// True for the element factories the window's process keeps.
bool IsRawMediaElement(const char* factoryName, const char* klass);
