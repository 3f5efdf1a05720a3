/*
 * Defines the strings that name the kinds of object in a project file, each spelled exactly like
 * its constant. A class's constructor hands its string to the base class and its IsaName() returns
 * the same one, while code such as ParseTarget compares it with the isa looked up for an
 * identifier to choose how to read the object. String literals last as long as the process, so a
 * bare pointer to one never dangles.
 */
#include <pbxproj/ISA.h>

namespace pbxproj {
namespace ISA {

char const *const PBXAggregateTarget = "PBXAggregateTarget";
char const *const PBXAppleScriptBuildPhase = "PBXAppleScriptBuildPhase";
char const *const PBXBuildFile = "PBXBuildFile";
char const *const PBXBuildRule = "PBXBuildRule";
char const *const PBXContainerItemProxy = "PBXContainerItemProxy";
char const *const PBXCopyFilesBuildPhase = "PBXCopyFilesBuildPhase";
char const *const PBXFileReference = "PBXFileReference";
char const *const PBXFrameworksBuildPhase = "PBXFrameworksBuildPhase";
char const *const PBXGroup = "PBXGroup";
char const *const PBXHeadersBuildPhase = "PBXHeadersBuildPhase";
char const *const PBXLegacyTarget = "PBXLegacyTarget";
char const *const PBXNativeTarget = "PBXNativeTarget";
char const *const PBXProject = "PBXProject";
char const *const PBXReferenceProxy = "PBXReferenceProxy";
char const *const PBXResourcesBuildPhase = "PBXResourcesBuildPhase";
char const *const PBXRezBuildPhase = "PBXRezBuildPhase";
char const *const PBXShellScriptBuildPhase = "PBXShellScriptBuildPhase";
char const *const PBXSourcesBuildPhase = "PBXSourcesBuildPhase";
char const *const PBXTargetDependency = "PBXTargetDependency";
char const *const PBXVariantGroup = "PBXVariantGroup";
char const *const XCBuildConfiguration = "XCBuildConfiguration";
char const *const XCConfigurationList = "XCConfigurationList";
char const *const XCVersionGroup = "XCVersionGroup";

}
}
