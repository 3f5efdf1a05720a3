#ifndef xcexecution_SettingArgument_h
#define xcexecution_SettingArgument_h

#include <pbxsetting/Setting.h>
#include <pbxsetting/Value.h>

#include <string>

namespace xcexecution {

/// The text of `value` that the setting-value grammar parses back to the
/// same literal pieces and references. The grammar has no escape for a
/// literal "$", so a literal "$" that would start a reference is written as
/// "$$()": a lone "$" followed by a reference to the setting with the empty
/// name, which no level can define and which therefore expands to nothing.
/// A reference whose name holds ")" is written with braces.
std::string SettingValueText(pbxsetting::Value const &value);

/// The command-line assignment of `setting`: its name, its condition as one
/// bracket group of key=pattern pairs in key order, "=" and its value text.
std::string SettingArgument(pbxsetting::Setting const &setting);

}

#endif
