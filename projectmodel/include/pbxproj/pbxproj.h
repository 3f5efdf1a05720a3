#ifndef pbxproj_pbxproj_h
#define pbxproj_pbxproj_h

#include <pbxproj/ISA.h>
#include <pbxproj/Context.h>

#include <pbxproj/PBX/Object.h>
#include <pbxproj/PBX/GroupItem.h>
#include <pbxproj/PBX/BaseGroup.h>
#include <pbxproj/PBX/Group.h>
#include <pbxproj/PBX/VariantGroup.h>
#include <pbxproj/PBX/FileReference.h>
#include <pbxproj/PBX/ContainerItemProxy.h>
#include <pbxproj/PBX/ReferenceProxy.h>
#include <pbxproj/XC/VersionGroup.h>

#include <pbxproj/XC/BuildConfiguration.h>
#include <pbxproj/XC/ConfigurationList.h>

#include <pbxproj/PBX/BuildFile.h>
#include <pbxproj/PBX/BuildPhase.h>
#include <pbxproj/PBX/HeadersBuildPhase.h>
#include <pbxproj/PBX/SourcesBuildPhase.h>
#include <pbxproj/PBX/ResourcesBuildPhase.h>
#include <pbxproj/PBX/FrameworksBuildPhase.h>
#include <pbxproj/PBX/CopyFilesBuildPhase.h>
#include <pbxproj/PBX/ShellScriptBuildPhase.h>
#include <pbxproj/PBX/AppleScriptBuildPhase.h>
#include <pbxproj/PBX/RezBuildPhase.h>

#include <pbxproj/PBX/BuildRule.h>
#include <pbxproj/PBX/Target.h>
#include <pbxproj/PBX/NativeTarget.h>
#include <pbxproj/PBX/LegacyTarget.h>
#include <pbxproj/PBX/AggregateTarget.h>
#include <pbxproj/PBX/TargetDependency.h>

#include <pbxproj/PBX/Project.h>

#endif
