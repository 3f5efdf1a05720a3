#ifndef pbxproj_ISA_h
#define pbxproj_ISA_h

namespace pbxproj {

/// The object kinds the project model reads, each named as the "isa" text it
/// holds. Every lookup names the kinds it accepts through these constants;
/// an object of any other kind is never taken for one of them.
namespace ISA {

extern char const *const PBXAggregateTarget;
extern char const *const PBXAppleScriptBuildPhase;
extern char const *const PBXBuildFile;
extern char const *const PBXBuildRule;
extern char const *const PBXContainerItemProxy;
extern char const *const PBXCopyFilesBuildPhase;
extern char const *const PBXFileReference;
extern char const *const PBXFrameworksBuildPhase;
extern char const *const PBXGroup;
extern char const *const PBXHeadersBuildPhase;
extern char const *const PBXLegacyTarget;
extern char const *const PBXNativeTarget;
extern char const *const PBXProject;
extern char const *const PBXReferenceProxy;
extern char const *const PBXResourcesBuildPhase;
extern char const *const PBXRezBuildPhase;
extern char const *const PBXShellScriptBuildPhase;
extern char const *const PBXSourcesBuildPhase;
extern char const *const PBXTargetDependency;
extern char const *const PBXVariantGroup;
extern char const *const XCBuildConfiguration;
extern char const *const XCConfigurationList;
extern char const *const XCVersionGroup;

}
}

#endif
