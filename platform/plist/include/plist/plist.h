#ifndef plist_plist_h
#define plist_plist_h

#include <plist/Object.h>
#include <plist/Scalars.h>
#include <plist/Array.h>
#include <plist/Dictionary.h>

#endif
