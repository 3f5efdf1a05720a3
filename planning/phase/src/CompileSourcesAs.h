#ifndef pbxbuild_Phase_CompileSourcesAs_h
#define pbxbuild_Phase_CompileSourcesAs_h

#include <pbxproj/PBX/FileReference.h>
#include <pbxsetting/Environment.h>
#include <pbxspec/Manager.h>
#include <pbxspec/PBX/FileType.h>

#include <ext/optional.h>
#include <string>
#include <vector>

namespace pbxbuild {
namespace Phase {
namespace CompileSourcesAs {

/* The type a file of the target is built as. GCC_INPUT_FILETYPE ("Compile
 * Sources As") gives every C, Objective-C, C++ and Objective-C++ source
 * the type it names, unless it is empty or "automatic", or names no type;
 * a type the project sets for the file itself wins, and other files
 * (headers, assembly) keep theirs. */
pbxspec::PBX::FileType::shared_ptr
Type(pbxspec::Manager const &manager, std::vector<std::string> const &domains, pbxsetting::Environment const &environment,
    pbxproj::PBX::FileReference const &fileReference, pbxspec::PBX::FileType::shared_ptr const &fileType);

/* The type GCC_INPUT_FILETYPE names for every compiled file; null when
 * it leaves each file its own type or names no type. */
pbxspec::PBX::FileType::shared_ptr
NamedType(pbxspec::Manager const &manager, std::vector<std::string> const &domains, pbxsetting::Environment const &environment);

/* The error line when GCC_INPUT_FILETYPE names a type that does not
 * exist; nothing when it is fine. */
ext::optional<std::string>
Problem(pbxspec::Manager const &manager, std::vector<std::string> const &domains, pbxsetting::Environment const &environment);

}
}
}

#endif
