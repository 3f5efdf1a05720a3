#ifndef pbxbuild_Phase_CompilerDispatch_h
#define pbxbuild_Phase_CompilerDispatch_h

#include <pbxbuild/Phase/Context.h>
#include <pbxbuild/Phase/Environment.h>

#include <string>
#include <vector>

namespace pbxbuild {
namespace Phase {
namespace CompilerDispatch {

/* Each hands a group to the compiler resolver of the phase context; false
 * when that resolver cannot be had. */

bool AssetCatalog(Context *phaseContext, Environment const &phaseEnvironment, pbxsetting::Environment const &environment, std::vector<Tool::Input> const &inputs);

bool Clang(Context *phaseContext, Environment const &phaseEnvironment, pbxsetting::Environment const &environment, Tool::Input const &input, std::string const &outputDirectory);

/* Whether a build rule naming `tool` names the C-family compiler: under
 * the proxy's name "com.apple.compilers.gcc" or as clang itself, with or
 * without ".compiler" (or a compiler based on one of them). Such a rule
 * goes to `Clang` under the proxy's name. */
bool IsClang(pbxspec::PBX::Tool const &tool);

bool InterfaceBuilder(Context *phaseContext, Environment const &phaseEnvironment, pbxsetting::Environment const &environment, std::vector<Tool::Input> const &inputs, bool storyboard);

bool InfoPlist(Context *phaseContext, Environment const &phaseEnvironment, pbxsetting::Environment const &environment, Tool::Input const &input);

/* The copy of the Swift runtime into the product, by a Swift
 * standard-library resolver made for this one call; false when it cannot
 * be made. */
bool SwiftStandardLibrary(Context *phaseContext, Environment const &phaseEnvironment, pbxsetting::Environment const &environment, Tool::Input const &executable, std::vector<std::string> const &foldersToScan);

bool Swift(Context *phaseContext, Environment const &phaseEnvironment, pbxsetting::Environment const &environment, std::vector<Tool::Input> const &inputs, std::string const &outputDirectory);

}
}
}

#endif
