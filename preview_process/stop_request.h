#pragma once

#include <functional>

// Asked by a decode between pieces of its work: true when the program has
// moved on and the decode should end early, without a picture.
using StopRequest = std::function<bool()>;
