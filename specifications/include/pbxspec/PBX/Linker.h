/*
 * Extends Tool with the values particular to linking, each optional so that an absent key can be
 * told from a written one. It can inherit at three levels, from a plain specification, a tool or
 * another linker, and the pointer type of the argument decides which overload runs.
 */
#ifndef pbxspec_PBX_Linker_h
#define pbxspec_PBX_Linker_h

#include <pbxspec/PBX/Tool.h>

namespace pbxspec {
namespace PBX {

/// A tool that links object files into a product.
class Linker : public Tool {
public:
    typedef std::shared_ptr<Linker> shared_ptr;
    typedef std::vector<shared_ptr> vector;

protected:
    ext::optional<std::vector<std::string>> _binaryFormats;
    // A setting value, not a plain string, so references to build settings can stay unexpanded
    // until the path is needed.
    ext::optional<pbxsetting::Value> _dependencyInfoFile;
    ext::optional<bool> _supportsInputFileList;

public:
    Linker();

public:
    static SpecificationType Type() { return SpecificationType::Linker; }
    SpecificationType type() const override { return Type(); }
    bool parse(Context const *context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check) override;
    bool inherit(Specification::shared_ptr const &base) override;
    ~Linker() override;
    // Overrides the overload that Tool introduces. Left out, it would be hidden by the other
    // inherit declarations here when called on a Linker.
    bool inherit(Tool::shared_ptr const &base) override;
    virtual bool inherit(shared_ptr const &base);

public:
    ext::optional<std::vector<std::string>> const &binaryFormats() const { return _binaryFormats; }
    ext::optional<pbxsetting::Value> const &dependencyInfoFile() const { return _dependencyInfoFile; }
    ext::optional<bool> const &supportsInputFileList() const { return _supportsInputFileList; }

public:
    /// A linker read from `dictionary`; empty when it names another kind.
    static shared_ptr Parse(Context const *context, plist::Dictionary const *dictionary);
};

}
}

#endif
