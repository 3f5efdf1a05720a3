/*
 * Decides which module maps a target gets and records them in the tool context. A public map is
 * taken from the file the settings name or, failing that, written around a header that shares the
 * module's name; with neither, no public map is recorded. The private map comes only from a named
 * file. An entry holds the contents, a path in the target's temporary folder and a path in the
 * product's Modules folder.
 */
#include <pbxbuild/Tool/ModuleMapResolver.h>

#include <libutil/FSUtil.h>
#include <pbxproj/PBX/BuildPhase.h>

#include <cctype>

using pbxbuild::Tool::ModuleMapResolver;
using pbxbuild::Tool::ModuleMapInfo;
using pbxbuild::Tool::AuxiliaryFile;
using libutil::FSUtil;

namespace {

std::string
Lowered(std::string text)
{
    // The cast to unsigned char matters: tolower is undefined for negative values, which a plain
    // char can hold for non-ASCII bytes.
    for (char &c : text) {
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

/* A string of the module-map language: a quote or backslash in a header's
 * name must not end the string early. */
std::string
Quoted(std::string const &text)
{
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

// Takes the first header, in phase and file order, whose base name equals the module name ignoring
// case, so module "MyKit" matches "Headers/mykit.h" and gives "mykit.h" in the file's own
// spelling. The extension itself must be a lower-case "h". Nothing is returned if no header
// matches.
ext::optional<std::string>
UmbrellaHeader(pbxsetting::Environment const &settings, pbxproj::PBX::Target const &target, std::string const &moduleName)
{
    std::string lowered = Lowered(moduleName);
    for (pbxproj::PBX::BuildPhase::shared_ptr const &phase : target.buildPhases()) {
        if (phase->type() != pbxproj::PBX::BuildPhase::Type::Headers) {
            continue;
        }
        for (pbxproj::PBX::BuildFile::shared_ptr const &file : phase->files()) {
            if (file->fileRef() == nullptr) {
                continue;
            }
            std::string path = settings.expand(file->fileRef()->resolve());
            if (FSUtil::GetFileExtension(path) == "h" && Lowered(FSUtil::GetBaseNameWithoutExtension(path)) == lowered) {
                return FSUtil::GetBaseName(path);
            }
        }
    }
    return ext::nullopt;
}

}

ModuleMapResolver::
ModuleMapResolver()
{
}

// The context must have its working directory set beforehand, since relative map paths are
// resolved against it. The target is read only when MODULEMAP_FILE is empty.
void ModuleMapResolver::
resolve(Context *toolContext, pbxsetting::Environment const &environment, pbxproj::PBX::Target::shared_ptr const &target) const
{
    std::string temporary = environment.resolve("TARGET_TEMP_DIR");
    /* A framework's Modules folder is in its contents folder. A product
     * that is not a bundle has none: its maps keep a folder of their own,
     * named after the product, so that the maps of two libraries in one
     * products folder never meet. */
    std::string contentsFolder = environment.resolve("CONTENTS_FOLDER_PATH");
    if (contentsFolder.empty()) {
        // With TARGET_BUILD_DIR "/b" and PRODUCT_NAME "foo", the public map's path becomes
        // "/b/foo/Modules/module.modulemap".
        contentsFolder = environment.resolve("PRODUCT_NAME");
    }
    std::string modules = environment.resolve("TARGET_BUILD_DIR") + "/" + contentsFolder + "/" + "Modules";

    ext::optional<AuxiliaryFile::Chunk> contents;
    std::string moduleMapFile = environment.resolve("MODULEMAP_FILE");
    // A named file wins outright: the headers are not searched.
    if (!moduleMapFile.empty()) {
        contents = AuxiliaryFile::Chunk::File(FSUtil::ResolveRelativePath(moduleMapFile, toolContext->workingDirectory));
    } else {
        std::string moduleName = environment.resolve("PRODUCT_MODULE_NAME");
        if (ext::optional<std::string> header = UmbrellaHeader(environment, *target, moduleName)) {
            // The header is given by base name because clang looks for a framework's umbrella
            // header in its Headers folder. The "module *" line makes clang infer a submodule for
            // each header the umbrella covers.
            std::string text =
                "framework module " + moduleName + " {\n"
                "  umbrella header " + Quoted(*header) + "\n"
                "  \n"
                "  export *\n"
                "  module * { export * }\n"
                "}\n";
            contents = AuxiliaryFile::Chunk::Data(std::vector<uint8_t>(text.begin(), text.end()));
        }
    }

    if (contents) {
        toolContext->moduleMapInfo.modulemap = ModuleMapInfo::Entry(*contents, temporary + "/module.modulemap", modules + "/module.modulemap");
    }

    // Handled apart from the public map, so a target can have either one without the other.
    std::string privateModuleMapFile = environment.resolve("MODULEMAP_PRIVATE_FILE");
    if (!privateModuleMapFile.empty()) {
        AuxiliaryFile::Chunk privateContents = AuxiliaryFile::Chunk::File(FSUtil::ResolveRelativePath(privateModuleMapFile, toolContext->workingDirectory));
        toolContext->moduleMapInfo.privateModulemap = ModuleMapInfo::Entry(privateContents, temporary + "/module.private.modulemap", modules + "/module.private.modulemap");
    }
}

std::unique_ptr<ModuleMapResolver> ModuleMapResolver::
Create()
{
    return std::unique_ptr<ModuleMapResolver>(new ModuleMapResolver());
}
