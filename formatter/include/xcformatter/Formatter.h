#ifndef xcformatter_Formatter_h
#define xcformatter_Formatter_h

#include <memory>
#include <string>
#include <vector>

namespace pbxproj { namespace PBX { class Target; } }
namespace pbxbuild { namespace Build { class Context; } }
namespace pbxbuild { namespace Tool { class Invocation; } }

namespace xcformatter {

/// Turns each event of a build into the text the executor shows. A
/// formatter writes nothing itself and keeps no state about the build.
class Formatter {
public:
    Formatter();
    virtual ~Formatter();

public:
    virtual std::string begin(pbxbuild::Build::Context const &buildContext) = 0;
    virtual std::string success(pbxbuild::Build::Context const &buildContext) = 0;
    virtual std::string failure(pbxbuild::Build::Context const &buildContext, std::vector<pbxbuild::Tool::Invocation> const &failingInvocations) = 0;

public:
    virtual std::string beginTarget(pbxbuild::Build::Context const &buildContext, std::shared_ptr<pbxproj::PBX::Target> const &target) = 0;
    virtual std::string finishTarget(pbxbuild::Build::Context const &buildContext, std::shared_ptr<pbxproj::PBX::Target> const &target) = 0;

public:
    virtual std::string beginCheckDependencies(std::shared_ptr<pbxproj::PBX::Target> const &target) = 0;
    virtual std::string finishCheckDependencies(std::shared_ptr<pbxproj::PBX::Target> const &target) = 0;

public:
    virtual std::string beginWriteAuxiliaryFiles(std::shared_ptr<pbxproj::PBX::Target> const &target) = 0;
    virtual std::string createAuxiliaryDirectory(std::string const &directory) = 0;
    virtual std::string writeAuxiliaryFile(std::string const &file) = 0;
    virtual std::string setAuxiliaryExecutable(std::string const &file) = 0;
    virtual std::string finishWriteAuxiliaryFiles(std::shared_ptr<pbxproj::PBX::Target> const &target) = 0;

public:
    virtual std::string beginCreateProductStructure(std::shared_ptr<pbxproj::PBX::Target> const &target) = 0;
    virtual std::string finishCreateProductStructure(std::shared_ptr<pbxproj::PBX::Target> const &target) = 0;

public:
    /// `executable` is the program as the executor runs it (a path or a
    /// built-in tool name); `bare` asks for the command line alone.
    virtual std::string beginInvocation(pbxbuild::Tool::Invocation const &invocation, std::string const &executable, bool bare) = 0;
    virtual std::string finishInvocation(pbxbuild::Tool::Invocation const &invocation, std::string const &executable, bool bare) = 0;

public:
    /// Writes `text` to standard output as it is, at once.
    static void Print(std::string const &text);
};

}

#endif
