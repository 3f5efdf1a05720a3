/*
 * Turns each usable icon image into a planned copy and groups the icon names by idiom, then writes
 * one plist entry per group. No file is touched here: copies and output paths are only appended to
 * the shared Compile::Output for later steps. A set whose images are all skipped leaves the plist
 * unchanged.
 */
#include <acdriver/Compile/AppIconSet.h>
#include <acdriver/Compile/Convert.h>
#include <acdriver/Compile/Output.h>
#include <acdriver/Result.h>

#include "StreamNumber.h"

#include <plist/Array.h>
#include <plist/Scalars.h>
#include <xcassets/Asset/AppIconSet.h>

#include <algorithm>
#include <unordered_map>

using acdriver::Result;
using acdriver::Compile::AppIconSet;
using acdriver::Compile::Convert;
using acdriver::Compile::Output;
using xcassets::Slot::Idiom;

bool AppIconSet::
Compile(xcassets::Asset::AppIconSet const *appIconSet, Output *compileOutput, Result *result)
{
    if (!appIconSet->images()) {
        return true;
    }
    std::string const &name = appIconSet->name().name;

    /* Icon names by idiom, each list in order of first use. */
    std::unordered_map<int32_t, std::vector<std::string>> names;
    for (xcassets::Asset::AppIconSet::Image const &image : *appIconSet->images()) {
        // A missing idiom is not a reason to skip; it falls back to Universal below.
        if (image.unassigned.value_or(false) || !image.filename || !image.size || !image.scale) {
            result->document(Result::Severity::Warning, appIconSet->path(), {Output::AssetReference(appIconSet)}, "Ambiguous Content", "an icon in \"" + name + "\" is unassigned");
            continue;
        }

        std::string size = StreamNumber(image.size->width) + "x" + StreamNumber(image.size->height);
        Idiom idiom = image.idiom.value_or(Idiom::Universal);
        std::string source = appIconSet->path() + "/" + *image.filename;
        // For example, set "AppIcon", size 60 by 60, scale 2 and the iPad idiom give
        // "AppIcon60x60@2x~ipad.png" under the root.
        std::string destination = compileOutput->root() + "/" + name + size + Convert::ScaleSuffix(*image.scale) + Convert::IdiomSuffix(idiom) + ".png";
        compileOutput->copies().emplace_back(source, destination);
        compileOutput->outputs().push_back(destination);

        std::vector<std::string> &list = names[static_cast<int32_t>(idiom)];
        std::string iconName = name + size;
        // The icon name leaves out the scale, so 2x and 3x images of one size share a single
        // entry, "AppIcon60x60".
        if (std::find(list.begin(), list.end(), iconName) == list.end()) {
            list.push_back(iconName);
        }
    }

    plist::Dictionary *info = compileOutput->additionalInfo();
    for (auto const &entry : names) {
        std::unique_ptr<plist::Dictionary> primary = plist::Dictionary::New();
        std::unique_ptr<plist::Array> files = plist::Array::New();
        for (std::string const &iconName : entry.second) {
            files->append(plist::String::New(iconName));
        }
        primary->set("CFBundleIconFiles", std::move(files));
        if (appIconSet->preRendered().value_or(false)) {
            primary->set("UIPrerenderedIcon", plist::Boolean::New(true));
        }

        std::string key = "CFBundleIcons" + Convert::IdiomSuffix(static_cast<Idiom>(entry.first));
        // An existing dictionary is reused, which keeps its other keys; only "CFBundlePrimaryIcon"
        // is replaced.
        plist::Dictionary *icons = plist::CastTo<plist::Dictionary>(info->value(key));
        if (icons == nullptr) {
            /* A new key goes to the end of the order, also when it replaces a value of another type. */
            info->remove(key);
            info->set(key, plist::Dictionary::New());
            // Ownership of the new dictionary went to the plist, so its pointer has to be fetched
            // back.
            icons = plist::CastTo<plist::Dictionary>(info->value(key));
        }
        icons->set("CFBundlePrimaryIcon", std::move(primary));
    }
    return true;
}
