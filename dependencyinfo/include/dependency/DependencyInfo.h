#ifndef dependency_DependencyInfo_h
#define dependency_DependencyInfo_h

#include <string>
#include <vector>

namespace dependency {

/// What one tool run read and wrote, each list in the order reported
/// (duplicates kept).
class DependencyInfo {
private:
    std::vector<std::string> _inputs;
    std::vector<std::string> _outputs;

public:
    DependencyInfo();
    DependencyInfo(std::vector<std::string> const &inputs, std::vector<std::string> const &outputs);

public:
    std::vector<std::string> const &inputs() const { return _inputs; }
    std::vector<std::string> &inputs() { return _inputs; }
    std::vector<std::string> const &outputs() const { return _outputs; }
    std::vector<std::string> &outputs() { return _outputs; }
};

}

#endif
