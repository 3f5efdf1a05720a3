#ifndef plist_Format_Any_h
#define plist_Format_Any_h

#include <plist/Format/Formats.h>

#endif
