/*
 * Loading a project file: read and decode the property list, check its
 * header entries, then read the root object and everything reachable from
 * it through one parse context. The context's caches make every object once
 * and end reference cycles; the file's bytes are released as soon as they
 * are decoded so that a large project holds one copy of its data at a time.
 */
#include <pbxproj/PBX/Project.h>
#include <pbxproj/Context.h>
#include <libutil/FSUtil.h>
#include <libutil/Filesystem.h>
#include <plist/Format/Any.h>

#include "Read.h"

#include <cinttypes>
#include <cstdio>

namespace pbxproj {
namespace PBX {

namespace {

/* The decoded root value of the file, or null after an error line. */
std::unique_ptr<plist::Object> ReadPropertyList(libutil::Filesystem const *filesystem, std::string const &filePath, std::string const &resolvedPath)
{
    std::vector<uint8_t> contents;
    if (!filesystem->read(&contents, resolvedPath)) {
        fprintf(stderr, "error: project file %s is not readable\n", filePath.c_str());
        return nullptr;
    }

    std::unique_ptr<plist::Format::Any> format = plist::Format::Format<plist::Format::Any>::Identify(contents);
    if (format == nullptr) {
        fprintf(stderr, "error: project file %s is not parseable: %s\n", filePath.c_str(), "couldn't identify format");
        return nullptr;
    }
    /* The file's bytes are handed over: a large project's text goes as
     * its values are read, so the text and the whole tree are never held
     * at once. */
    auto result = plist::Format::DeserializeConsuming(std::move(contents), *format);
    if (result.first == nullptr) {
        fprintf(stderr, "error: project file %s is not parseable: %s\n", filePath.c_str(), result.second.c_str());
        return nullptr;
    }
    return std::move(result.first);
}

}

Project::shared_ptr Project::Open(libutil::Filesystem const *filesystem, std::string const &path)
{
    if (path.empty()) {
        fprintf(stderr, "error: project path is empty\n");
        return nullptr;
    }

    std::string filePath = path + "/project.pbxproj";
    if (!filesystem->isReadable(filePath)) {
        fprintf(stderr, "error: project file %s is not readable\n", filePath.c_str());
        return nullptr;
    }
    std::string resolvedPath = filesystem->resolvePath(filePath);
    if (resolvedPath.empty()) {
        fprintf(stderr, "error: project file %s is not resolvable\n", filePath.c_str());
        return nullptr;
    }

    std::unique_ptr<plist::Object> root = ReadPropertyList(filesystem, filePath, resolvedPath);
    if (root == nullptr) {
        return nullptr;
    }
    plist::Dictionary const *dictionary = plist::CastTo<plist::Dictionary>(root.get());
    if (dictionary == nullptr) {
        fprintf(stderr, "error: project file %s is not a dictionary\n", filePath.c_str());
        return nullptr;
    }

    plist::Keys::Seen seen;
    plist::Keys::Unpack unpack("Root", dictionary, &seen);
    std::unique_ptr<plist::Integer> archiveVersion = unpack.coerce<plist::Integer>("archiveVersion");
    std::unique_ptr<plist::Integer> objectVersion = unpack.coerce<plist::Integer>("objectVersion");
    plist::Dictionary const *objects = unpack.cast<plist::Dictionary>("objects");
    plist::Dictionary const *classes = unpack.cast<plist::Dictionary>("classes");

    if (archiveVersion == nullptr) {
        fprintf(stderr, "error: project file %s is not parseable (no archive version)\n", filePath.c_str());
        return nullptr;
    }
    uint32_t archive = static_cast<uint32_t>(archiveVersion->value());
    if (archive >= 2) {
        fprintf(stderr, "warning: archive version %" PRIu32 " may be unsupported\n", archive);
    }

    if (objectVersion == nullptr) {
        fprintf(stderr, "error: project file %s is not parseable (no object version)\n", filePath.c_str());
        return nullptr;
    }
    uint32_t object = static_cast<uint32_t>(objectVersion->value());
    if (object >= 47) {
        fprintf(stderr, "warning: object version %" PRIu32 " may be unsupported\n", object);
    }

    if (classes != nullptr && classes->count() > 0) {
        fprintf(stderr, "warning: non-empty classes may be unsupported\n");
    }

    /* Later readers (a referencing project, the build) rely on a failed
     * load having said why. */
    if (objects == nullptr) {
        fprintf(stderr, "error: project file %s is not parseable (no objects)\n", filePath.c_str());
        return nullptr;
    }

    Context context;
    context.objects = objects;
    /* The tree is this load's own and goes when it ends: give back each
     * object's part of it once the object is read, so that the whole tree
     * and the whole model never need memory at the same time. */
    context.releaseReadObjects(plist::CastTo<plist::Dictionary>(plist::CastTo<plist::Dictionary>(root.get())->value("objects")));

    std::string rootIdentifier;
    plist::Dictionary const *rootObject = context.indirect<Project>(&unpack, "rootObject", &rootIdentifier);
    if (rootObject == nullptr) {
        fprintf(stderr, "error: unable to parse project\n");
        return nullptr;
    }
    Read::Complete(context, &unpack, true);

    Project::shared_ptr project = context.parseObject(&context.projects, rootIdentifier, rootObject);
    if (project == nullptr) {
        fprintf(stderr, "error: unable to parse project\n");
        return nullptr;
    }

    project->_pbxprojPath = resolvedPath;
    project->_projectFilePath = libutil::FSUtil::GetDirectoryName(resolvedPath);
    project->_containerDirectory = libutil::FSUtil::GetDirectoryName(project->_projectFilePath);
    project->_name = libutil::FSUtil::GetBaseNameWithoutExtension(project->_projectFilePath);
    return project;
}

}
}
