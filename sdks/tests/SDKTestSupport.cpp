/*
 * Builds the XML property lists and folders that the SDK tests read from a MemoryFilesystem.
 * Callers join KeyString and KeyValue entries with + and pass them to an Add function, which wraps
 * them through Plist and writes the single file that its kind of folder needs. RawSettings serves
 * the checking side by flattening a level into comparable pairs.
 */
#include "SDKTestSupport.h"

namespace sdktest {

std::string Plist(std::string const &entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n" + entries + "</dict>\n</plist>\n";
}

// Key and value are inserted unescaped, so a caller must itself escape characters such as & or <.
std::string KeyString(std::string const &key, std::string const &value)
{
    return "<key>" + key + "</key><string>" + value + "</string>\n";
}

std::string KeyValue(std::string const &key, std::string const &value)
{
    return "<key>" + key + "</key>" + value + "\n";
}

void AddToolchain(libutil::MemoryFilesystem *filesystem, std::string const &folder, std::string const &entries)
{
    filesystem->addFile(folder + "/ToolchainInfo.plist", Plist(entries));
}

void AddPlatform(libutil::MemoryFilesystem *filesystem, std::string const &folder, std::string const &entries)
{
    filesystem->addFile(folder + "/Info.plist", Plist(entries));
}

void AddSDK(libutil::MemoryFilesystem *filesystem, std::string const &folder, std::string const &entries)
{
    filesystem->addFile(folder + "/SDKSettings.plist", Plist(entries));
}

std::vector<std::pair<std::string, std::string>> RawSettings(pbxsetting::Level const &level)
{
    std::vector<std::pair<std::string, std::string>> result;
    for (pbxsetting::Setting const &setting : level.settings()) {
        result.emplace_back(setting.name(), setting.value().raw());
    }
    return result;
}

}
