/*
 * Loads specification files for pairs of domain and path, files them by domain, type and
 * identifier, and connects each one to the specification it is based on. A call to
 * registerDomains() collects everything from the new pairs first, then adds it to the registry,
 * and only then resolves the bases. Errors go to stderr and do not stop the run: a bad file or a
 * missing base costs only the specifications that depend on it.
 */
#include <pbxspec/Manager.h>
#include <libutil/Filesystem.h>
#include <libutil/FSUtil.h>

#include <algorithm>
#include <cstdio>

using pbxspec::Manager;
using pbxspec::PBX::Specification;

Manager::Manager()
{
}

Manager::~Manager()
{
}

Manager::shared_ptr Manager::Create()
{
    return shared_ptr(new Manager());
}

// Only gathers specifications in collected; the registry is left alone, which is why the method
// can be const. A path that does not resolve or has no type is passed over silently, while a file
// that fails to import gives a warning and the walk goes on.
void Manager::registerPair(libutil::Filesystem const *filesystem, std::string const &domain, std::string const &path, Specification::vector *collected) const
{
    Context context;
    context.domain = domain;

    std::string resolved = filesystem->resolvePath(path);
    if (resolved.empty()) {
        return;
    }

    ext::optional<libutil::FilesystemEntryType> type = filesystem->type(resolved);
    if (!type) {
        return;
    }

    auto import = [&](std::string const &file, ext::optional<SpecificationType> kind) {
        ext::optional<Specification::vector> specifications = Specification::Open(filesystem, &context, file, kind);
        if (specifications) {
            collected->insert(collected->end(), specifications->begin(), specifications->end());
        } else {
            fprintf(stderr, "warning: failed to import specification '%s'\n", file.c_str());
        }
    };

    switch (*type) {
        case libutil::FilesystemEntryType::File:
        case libutil::FilesystemEntryType::SymbolicLink:
            import(resolved, ext::nullopt);
            break;
        case libutil::FilesystemEntryType::Directory:
            /* The listing never descends into symbolically linked folders, so
             * a link back up the tree cannot make this walk loop. */
            filesystem->readDirectory(resolved, true, [&](std::string const &name) {
                std::string file = resolved + "/" + name;
                std::string extension = libutil::FSUtil::GetFileExtension(file);
                // The listing is recursive and returns all kinds of entries, so files are picked
                // by extension, and folders that happen to carry one of these extensions are
                // dropped below.
                if (extension != "xcspec" && extension != "pbfilespec") {
                    return;
                }
                ext::optional<libutil::FilesystemEntryType> entryType = filesystem->type(file);
                if (entryType && *entryType == libutil::FilesystemEntryType::Directory) {
                    return;
                }
                import(file, extension == "pbfilespec" ? ext::make_optional(SpecificationType::FileType) : ext::nullopt);
            });
            break;
    }
}

// Pairs seen in an earlier call are skipped, so repeated calls do not load the same files again. A
// pair is recorded even if its path gave nothing, so it is not tried again later.
void Manager::registerDomains(libutil::Filesystem const *filesystem, DomainPairs const &domains)
{
    Specification::vector collected;
    for (auto const &pair : domains) {
        if (_registeredPairs.find(pair) != _registeredPairs.end()) {
            continue;
        }
        registerPair(filesystem, pair.first, pair.second, &collected);
    }
    _registeredPairs.insert(domains.begin(), domains.end());

    /* Everything is registered before any base is looked up, so a base may
     * stand anywhere in this call or in an earlier one. */
    for (Specification::shared_ptr const &specification : collected) {
        addSpecification(specification);
    }
    // The result is not used: a specification whose base fails stays registered with just its own
    // values. Each chain starts with the specification itself, so a cycle leading back to it is
    // found.
    for (Specification::shared_ptr const &specification : collected) {
        inheritSpecification(specification, { specification });
    }
}

void Manager::addSpecification(Specification::shared_ptr const &specification)
{
    if (specification == nullptr) {
        fprintf(stderr, "error: registering null specification\n");
        return;
    }

    SpecificationType type = specification->type();
    // The first one registered wins. The same identifier may be used again in another domain or
    // for another type, since the lookup is limited to both.
    if (find({ specification->domain() }, specification->identifier(), type) != nullptr) {
        if (specification->identifier() != "PlatformStandardUniversal") {
            fprintf(stderr, "error: registering %s specification '%s' in domain %s twice\n",
                SpecificationTypes::Name(type).c_str(), specification->identifier().c_str(), specification->domain().c_str());
        }
        return;
    }

    Kind &kind = _registry[specification->domain()][static_cast<size_t>(type)];
    kind.specifications.push_back(specification);
    kind.byIdentifier.emplace(specification->identifier(), specification);
}

// With the chain C, A, B and A as the base of B, the cycle is A, B: it is printed as A -> B -> A,
// and C, which only leads into it, is not marked as cyclic.
void Manager::reportCycle(Specification::shared_ptr const &specification, Specification::vector const &chain, Specification::shared_ptr const &base)
{
    /* The cycle runs from the base's place in the chain to its end. */
    auto start = std::find(chain.begin(), chain.end(), base);
    Specification::vector cycle(start, chain.end());
    if (cycle.empty() || cycle.back() != specification) {
        cycle.push_back(specification);
    }

    std::string path;
    for (Specification::shared_ptr const &member : cycle) {
        path += "'" + member->domain() + ":" + member->identifier() + "' -> ";
        _cyclic.insert(member);
    }
    path += "'" + base->domain() + ":" + base->identifier() + "'";

    fprintf(stderr, "error: base %s specifications form a cycle: %s\n",
        SpecificationTypes::Name(specification->type()).c_str(), path.c_str());
}

// Resolves bases depth first. The chain lists the specifications being resolved, ending with the
// current one, and is passed by value, so each level extends its own copy. A specification that
// already has a base returns at once, so one shared by many is merged once.
bool Manager::inheritSpecification(Specification::shared_ptr const &specification, Specification::vector chain)
{
    if ((!specification->basedOnIdentifier() && !specification->basedOnDomain()) || specification->base() != nullptr) {
        return true;
    }
    if (_cyclic.find(specification) != _cyclic.end()) {
        /* Already reported as part of a cycle. */
        return false;
    }

    SpecificationType type = specification->type();
    std::string const &domain = specification->basedOnDomain().value_or(std::string());
    std::string const &identifier = specification->basedOnIdentifier().value_or(std::string());

    Specification::shared_ptr base = find({ domain }, identifier, type);
    if (base == nullptr) {
        fprintf(stderr, "error: cannot find base %s specification '%s:%s'\n",
            SpecificationTypes::Name(type).c_str(), domain.c_str(), identifier.c_str());
        return false;
    }

    // Tested before the recursion, which would otherwise never end on a cycle.
    if (base == specification || std::find(chain.begin(), chain.end(), base) != chain.end()) {
        reportCycle(specification, chain, base);
        return false;
    }

    chain.push_back(base);
    // The base must be complete before it is merged. If A is based on B and B on C, then B takes
    // over C's values first, and A receives them through B.
    if (!inheritSpecification(base, chain)) {
        return false;
    }
    chain.pop_back();

    if (!specification->inherit(base)) {
        fprintf(stderr, "error: could not inherit from base %s specification '%s:%s'\n",
            SpecificationTypes::Name(type).c_str(), domain.c_str(), identifier.c_str());
        return false;
    }
    return true;
}
