#ifndef xcexecution_NormalOutputs_h
#define xcexecution_NormalOutputs_h

#include <string>
#include <vector>

namespace xcexecution {

/// What a step writes, as the build compares paths: each of `outputs` in
/// normal form, once, in the order first met. A step may name one file in
/// several ways ("d/g.txt", "d/./g.txt", a folder with its trailing slash);
/// they are one output. An empty path stays empty.
std::vector<std::string> NormalOutputs(std::vector<std::string> const &outputs);

}

#endif
