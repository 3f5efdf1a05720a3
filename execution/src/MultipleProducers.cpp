#include "MultipleProducers.h"
#include "NormalOutputs.h"

#include <pbxproj/PBX/Project.h>
#include <libutil/Escape.h>
#include <libutil/FSUtil.h>

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

namespace xcexecution {

using pbxbuild::Tool::Invocation;

namespace {

std::string Quoted(std::string const &text)
{
    return "'" + text + "'";
}

/* How the messages name a target: "Target 'A' (project 'P')". */
std::string Owner(pbxproj::PBX::Target const &target)
{
    std::string owner = "Target " + Quoted(target.name());
    if (pbxproj::PBX::Project::shared_ptr project = target.project()) {
        owner += " (project " + Quoted(project->name()) + ")";
    }
    return owner;
}

bool OneOf(std::string const &word, std::initializer_list<char const *> words)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

/* What the step does, said of its output `output`; the kind of step is
 * the first word of its log line. */
std::string Describe(Invocation const &invocation, std::string const &output)
{
    if (invocation.scriptPhase) {
        return "script phase " + Quoted(invocation.scriptPhase->name);
    }
    std::string const &message = invocation.logMessage;
    std::string rule = message.substr(0, message.find(' '));
    if (!invocation.inputs.empty() && OneOf(rule, { "PBXCp", "CpHeader", "CpResource", "Ditto" })) {
        return "copy command from " + Quoted(invocation.inputs.front()) + " to " + Quoted(output);
    }
    if (!invocation.inputs.empty() && OneOf(rule, { "CompileC", "ProcessPCH", "ProcessPCH++" })) {
        return "compile command with input " + Quoted(invocation.inputs.front());
    }
    if (OneOf(rule, { "Ld", "Libtool" })) {
        return "link command with output " + Quoted(output);
    }
    return "command with output " + Quoted(output);
}

/* The writers of each path, and the paths in the order first met. */
class Writers {
private:
    std::vector<std::string> _order;
    std::unordered_map<std::string, std::vector<std::string>> _writers;

public:
    void add(std::string const &path, std::string const &writer)
    {
        std::vector<std::string> &writers = _writers[path];
        if (writers.empty()) {
            _order.push_back(path);
        }
        writers.push_back(writer);
    }

    std::vector<MultipleProducers> multiple() const
    {
        std::vector<MultipleProducers> found;
        for (std::string const &path : _order) {
            std::vector<std::string> const &writers = _writers.at(path);
            if (writers.size() > 1) {
                found.push_back({ path, writers });
            }
        }
        return found;
    }
};

}

std::vector<MultipleProducers> FindMultipleProducers(std::vector<PlannedTarget> const &planned)
{
    Writers writers;
    for (PlannedTarget const &entry : planned) {
        std::string owner = Owner(*entry.target);
        /* What the target's own earlier writes made, which a later step
         * may change in place; and of those, what a step made as a whole
         * (a file written, a folder copied), which a step changing it in
         * place would come after as a second writer: a copy onto the
         * target's own wrapper, which the wrapper's touch follows, would
         * replace the bundle the target just built. */
        std::unordered_set<std::string> made;
        std::unordered_set<std::string> created;

        for (pbxbuild::Tool::AuxiliaryFile const &file : entry.plan.auxiliaryFiles) {
            std::string path = libutil::FSUtil::NormalizePath(file.path);
            writers.add(path, owner + " has write command with output " + Quoted(path));
            made.insert(path);
            created.insert(path);
        }

        for (Invocation const &invocation : entry.plan.invocations) {
            if (!invocation.executable) {
                continue;
            }
            /* A path the step lists twice is still one writer. */
            std::vector<std::string> outputs = NormalOutputs(invocation.outputs);
            for (std::string const &path : outputs) {
                if (path.empty()) {
                    continue;
                }
                bool writes = invocation.outputWrite == Invocation::OutputWrite::Creates ||
                    (invocation.outputWrite == Invocation::OutputWrite::InPlace && (made.count(path) == 0 || created.count(path) != 0));
                if (writes) {
                    writers.add(path, owner + " has " + Describe(invocation, path));
                }
            }
            made.insert(outputs.begin(), outputs.end());
            if (invocation.outputWrite == Invocation::OutputWrite::Creates) {
                created.insert(outputs.begin(), outputs.end());
            }
        }
    }
    return writers.multiple();
}

std::string MultipleProducersMessage(MultipleProducers const &found)
{
    std::string message = "Multiple commands produce " + Quoted(found.path) + ":";
    for (size_t i = 0; i < found.producers.size(); ++i) {
        message += (i == 0 ? " " : "; ") + std::to_string(i + 1) + ") " + found.producers[i];
    }
    return "error: " + libutil::Escape::Printable(message) + "\n";
}

std::vector<Invocation> ReportMultipleProducers(std::vector<MultipleProducers> const &found)
{
    std::vector<Invocation> entries;
    for (MultipleProducers const &file : found) {
        fputs(MultipleProducersMessage(file).c_str(), stderr);
        Invocation entry;
        entry.logMessage = libutil::Escape::Printable("Multiple commands produce " + Quoted(file.path));
        entries.push_back(std::move(entry));
    }
    return entries;
}

}
