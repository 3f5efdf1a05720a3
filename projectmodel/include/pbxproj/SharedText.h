#ifndef pbxproj_SharedText_h
#define pbxproj_SharedText_h

#include <string>
#include <string_view>

namespace pbxproj {

/// A text that most objects of a project repeat (a source tree, a file
/// type): every object that names the same text points at one copy of it,
/// kept for the rest of the process, instead of holding its own.
class SharedText {
private:
    std::string const *_text;

public:
    SharedText();

public:
    std::string const &get() const { return *_text; }

    /// Points at the one copy of `text`, making it the first time.
    void set(std::string_view text);
};

}

#endif
