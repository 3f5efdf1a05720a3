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

bool InterfaceBuilder(Context *phaseContext, Environment const &phaseEnvironment, pbxsetting::Environment const &environment, std::vector<Tool::Input> const &inputs, bool storyboard);

bool InfoPlist(Context *phaseContext, Environment const &phaseEnvironment, pbxsetting::Environment const &environment, Tool::Input const &input);

bool Swift(Context *phaseContext, Environment const &phaseEnvironment, pbxsetting::Environment const &environment, std::vector<Tool::Input> const &inputs, std::string const &outputDirectory);

}
}
}

#endif
