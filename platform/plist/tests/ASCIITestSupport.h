#ifndef plist_tests_ASCIITestSupport_h
#define plist_tests_ASCIITestSupport_h

/*
 * The names the ASCII and Any tests use. Only test files include this, so
 * the using-declarations reach nothing else.
 */

#include "Dump.h"
#include "FormatTestSupport.h"

#include <plist/Format/Any.h>
#include <plist/plist.h>

using namespace plist;
using plist::Format::Any;
using plist::Format::ASCII;
using plist::Format::Binary;
using plist::Format::Encoding;
using plist::Format::JSON;
using plist::Format::XML;
template<typename T>
using Fmt = plist::Format::Format<T>;
using plist::testing::ReadFile;
using plisttest::Bytes;
using plisttest::Dump;
using plisttest::Text;

#endif
