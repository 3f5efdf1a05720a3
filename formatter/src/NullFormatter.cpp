#include <xcformatter/NullFormatter.h>

using xcformatter::NullFormatter;

NullFormatter::NullFormatter()
{
}

NullFormatter::~NullFormatter()
{
}

// The parameters are unnamed because no method here reads them. A null target is therefore
// harmless, whereas DefaultFormatter looks at the target's type in its step methods.
std::string NullFormatter::begin(pbxbuild::Build::Context const &) { return std::string(); }
std::string NullFormatter::success(pbxbuild::Build::Context const &) { return std::string(); }
std::string NullFormatter::failure(pbxbuild::Build::Context const &, std::vector<pbxbuild::Tool::Invocation> const &) { return std::string(); }
std::string NullFormatter::beginTarget(pbxbuild::Build::Context const &, std::shared_ptr<pbxproj::PBX::Target> const &) { return std::string(); }
std::string NullFormatter::finishTarget(pbxbuild::Build::Context const &, std::shared_ptr<pbxproj::PBX::Target> const &) { return std::string(); }
std::string NullFormatter::beginCheckDependencies(std::shared_ptr<pbxproj::PBX::Target> const &) { return std::string(); }
std::string NullFormatter::finishCheckDependencies(std::shared_ptr<pbxproj::PBX::Target> const &) { return std::string(); }
std::string NullFormatter::beginWriteAuxiliaryFiles(std::shared_ptr<pbxproj::PBX::Target> const &) { return std::string(); }
std::string NullFormatter::createAuxiliaryDirectory(std::string const &) { return std::string(); }
std::string NullFormatter::writeAuxiliaryFile(std::string const &) { return std::string(); }
std::string NullFormatter::setAuxiliaryExecutable(std::string const &) { return std::string(); }
std::string NullFormatter::finishWriteAuxiliaryFiles(std::shared_ptr<pbxproj::PBX::Target> const &) { return std::string(); }
std::string NullFormatter::beginCreateProductStructure(std::shared_ptr<pbxproj::PBX::Target> const &) { return std::string(); }
std::string NullFormatter::finishCreateProductStructure(std::shared_ptr<pbxproj::PBX::Target> const &) { return std::string(); }
// `bare` makes no difference here: the short form is as empty as the full one.
std::string NullFormatter::beginInvocation(pbxbuild::Tool::Invocation const &, std::string const &, bool) { return std::string(); }
std::string NullFormatter::finishInvocation(pbxbuild::Tool::Invocation const &, std::string const &, bool) { return std::string(); }

// Each call makes a new object owned by the returned pointer; there is no common instance.
std::shared_ptr<NullFormatter> NullFormatter::
Create()
{
    return std::make_shared<NullFormatter>();
}
