/*
 * Holds the settings of one build rule as plain strings, a list of output files and a flag, with
 * no links to other project objects. Context makes the rule, caches it and then has it read;
 * callers see the result through const accessors.
 */
#ifndef pbxproj_PBX_BuildRule_h
#define pbxproj_PBX_BuildRule_h

#include <pbxproj/PBX/Object.h>

#include <vector>

namespace pbxproj {
namespace PBX {

/// A custom rule of a native target ("PBXBuildRule"): the files it applies
/// to and the compiler or script that processes them.
class BuildRule : public Object {
public:
    typedef std::shared_ptr<BuildRule> shared_ptr;
    typedef std::vector<shared_ptr> vector;

protected:
    std::string _compilerSpec;
    std::string _filePatterns;
    std::string _fileType;
    std::string _script;
    std::vector<std::string> _outputFiles;
    bool _isEditable;

public:
    // Takes no arguments because Context::parseObject calls make_shared before any of the
    // dictionary is read.
    BuildRule();
    static char const *IsaName();

public:
    std::string const &compilerSpec() const { return _compilerSpec; }
    std::string const &filePatterns() const { return _filePatterns; }
    std::string const &fileType() const { return _fileType; }
    std::string const &script() const { return _script; }
    // Refers to the rule's own list, so it must not be used after the rule is gone.
    std::vector<std::string> const &outputFiles() const { return _outputFiles; }
    bool isEditable() const { return _isEditable; }

public:
    bool parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check) override;
};

}
}

#endif
