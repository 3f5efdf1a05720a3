/*
 * Reports the tool's version as a dictionary and as matching text, both built from the same two
 * strings so that they can't differ. The build number is an int but goes into the dictionary as a
 * string.
 */
#include <acdriver/VersionAction.h>
#include <acdriver/Options.h>
#include <acdriver/Output.h>
#include <acdriver/Result.h>
#include <acdriver/Version.h>

#include <plist/Scalars.h>

using acdriver::Version;
using acdriver::VersionAction;

int Version::
BuildVersion()
{
    return 1;
}

std::string Version::
UserVersion()
{
    return "1";
}

VersionAction::
VersionAction()
{
}

void VersionAction::
run(Options const &options, Output *output, Result *result)
{
    std::string bundleVersion = std::to_string(Version::BuildVersion());
    std::string shortVersion = Version::UserVersion();

    std::unique_ptr<plist::Dictionary> dictionary = plist::Dictionary::New();
    dictionary->set("bundle-version", plist::String::New(bundleVersion));
    dictionary->set("short-bundle-version", plist::String::New(shortVersion));

    std::string text = "bundle-version: " + bundleVersion + "\n" + "short-bundle-version: " + shortVersion + "\n";
    output->add("com.apple.actool.version", std::move(dictionary), text);
}
