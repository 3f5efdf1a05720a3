#ifndef pbxsetting_pbxsetting_h
#define pbxsetting_pbxsetting_h

#include <pbxsetting/Condition.h>
#include <pbxsetting/DefaultSettings.h>
#include <pbxsetting/Environment.h>
#include <pbxsetting/Level.h>
#include <pbxsetting/Setting.h>
#include <pbxsetting/Type.h>
#include <pbxsetting/Value.h>
#include <pbxsetting/XC/Config.h>

#endif
