/*
 * Declares the formatter whose methods turn build events into the lines of a readable log.
 * Targets, steps and invocations each have a begin and a finish method, and showing the returned
 * strings in the order of the events gives the whole log. An empty string means that the event has
 * nothing to show. The colour choice is the one piece of state, fixed at construction.
 */
#ifndef xcformatter_DefaultFormatter_h
#define xcformatter_DefaultFormatter_h

#include <xcformatter/Formatter.h>

namespace xcformatter {

/// The build log, with ANSI colour and bold when `color` is set.
class DefaultFormatter : public Formatter {
private:
    // No method changes this after construction, so one formatter gives either styled or plain
    // text throughout.
    bool _color;

public:
    explicit DefaultFormatter(bool color);
    ~DefaultFormatter() override;

public:
    std::string begin(pbxbuild::Build::Context const &buildContext) override;
    std::string success(pbxbuild::Build::Context const &buildContext) override;
    std::string failure(pbxbuild::Build::Context const &buildContext, std::vector<pbxbuild::Tool::Invocation> const &failingInvocations) override;

public:
    std::string beginTarget(pbxbuild::Build::Context const &buildContext, std::shared_ptr<pbxproj::PBX::Target> const &target) override;
    std::string finishTarget(pbxbuild::Build::Context const &buildContext, std::shared_ptr<pbxproj::PBX::Target> const &target) override;

public:
    std::string beginCheckDependencies(std::shared_ptr<pbxproj::PBX::Target> const &target) override;
    std::string finishCheckDependencies(std::shared_ptr<pbxproj::PBX::Target> const &target) override;

public:
    std::string beginWriteAuxiliaryFiles(std::shared_ptr<pbxproj::PBX::Target> const &target) override;
    std::string createAuxiliaryDirectory(std::string const &directory) override;
    std::string writeAuxiliaryFile(std::string const &file) override;
    std::string setAuxiliaryExecutable(std::string const &file) override;
    std::string finishWriteAuxiliaryFiles(std::shared_ptr<pbxproj::PBX::Target> const &target) override;

public:
    std::string beginCreateProductStructure(std::shared_ptr<pbxproj::PBX::Target> const &target) override;
    std::string finishCreateProductStructure(std::shared_ptr<pbxproj::PBX::Target> const &target) override;

public:
    // Pass the same `bare` to both calls of a pair: the blank line that closes a full entry is
    // left out after a bare one.
    std::string beginInvocation(pbxbuild::Tool::Invocation const &invocation, std::string const &executable, bool bare) override;
    std::string finishInvocation(pbxbuild::Tool::Invocation const &invocation, std::string const &executable, bool bare) override;

public:
    static std::shared_ptr<DefaultFormatter> Create(bool color);
};

}

#endif
