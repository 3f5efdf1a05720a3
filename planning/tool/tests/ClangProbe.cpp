#include "ClangProbe.h"

#include <testsupport/Paths.h>
#include <testsupport/RunProgram.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <tuple>

namespace census {

namespace {

/* One probe, by its number N in the folder of the probes: its language in
 * N.language and its words in N.compile and N.link, one a line. It writes
 * 0 to N.result when the program was made and exited 0, 1 otherwise, and
 * what the tools said to N.log. A probe of no compile words links the
 * object made once for all of them (c.o, c++.o). The probes run in the
 * folder, and clang's own cache (of modules) is there too: paths in the
 * words are relative to it, and nothing is written elsewhere. */
char const *const ProbeScript = R"script(cd "$(dirname "$0")" || exit 1
XDG_CACHE_HOME="$PWD/cache"
export XDG_CACHE_HOME
n="$1"
if [ "$(cat "$n.language")" = c++ ]; then
    driver=clang++ language=c++ source=probe.cpp
else
    driver=clang language=c source=probe.c
fi
refused() {
    echo 1 >"$n.result"
    exit 0
}
set --
while IFS= read -r word; do set -- "$@" "$word"; done <"$n.compile"
object="$n.o"
if [ $# -eq 0 ]; then
    object="$language.o"
else
    "$driver" -x "$language" -Werror=unused-command-line-argument -Werror=unknown-warning-option "$@" -c "$source" -o "$object" >"$n.log" 2>&1 || refused
fi
set --
while IFS= read -r word; do set -- "$@" "$word"; done <"$n.link"
"$driver" -Werror=unused-command-line-argument "$object" "$@" -o "$n.program" >>"$n.log" 2>&1 || refused
"./$n.program" </dev/null >>"$n.log" 2>&1 || refused
echo 0 >"$n.result"
)script";

char const *const CSource = "#include <stdio.h>\nint main(void) { puts(\"probe\"); return 0; }\n";
char const *const CxxSource = "#include <cstdio>\n#include <new>\nint main() { int *n = new int(1); std::printf(\"probe %d\\n\", *n); delete n; return 0; }\n";

void WriteLines(std::string const &path, std::vector<std::string> const &lines)
{
    std::ofstream stream(path);
    for (std::string const &line : lines) {
        stream << line << "\n";
    }
}

std::string Quoted(std::string const &text)
{
    std::string quoted = "'";
    for (char c : text) {
        quoted += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

/* A probe as one line of the cache. */
std::string Key(Probe const &probe)
{
    std::string key = probe.cplusplus ? "c++" : "c";
    for (auto const *words : { &probe.compile, &probe.link }) {
        key += "\t";
        for (std::string const &word : *words) {
            key += word + "\x1f";
        }
    }
    return key;
}

/* Whether a probe is of warning switches on the compile alone, which one
 * run of clang answers for all of them: a switch it does not know is an
 * error that names it, and the others say nothing about the program. */
bool OnlyWarnings(Probe const &probe)
{
    return probe.link.empty() && !probe.compile.empty() && std::all_of(probe.compile.begin(), probe.compile.end(), [](std::string const &word) {
        return word.compare(0, 2, "-W") == 0 && word.compare(0, 4, "-Wl,") != 0 && word.find_first_of(" \t'") == std::string::npos;
    });
}

/* What identifies the host's clang and the way it is asked: the files of
 * clang and clang++ where PATH finds them, their sizes and times, and the
 * probing itself. A cache of another one is not read. */
std::string Identity()
{
    std::string identity = ProbeScript;
    identity += CSource;
    identity += CxxSource;
    for (char const *name : { "clang", "clang++" }) {
        std::error_code error;
        std::filesystem::path program = std::filesystem::canonical(testsupport::FindProgram(name), error);
        if (error) {
            return std::string();
        }
        auto size = std::filesystem::file_size(program, error);
        auto time = std::filesystem::last_write_time(program, error).time_since_epoch().count();
        identity += program.string() + " " + std::to_string(size) + " " + std::to_string(time) + "\n";
    }
    return std::to_string(std::hash<std::string>()(identity));
}

/* The answers of the cache at `path`: a line that identifies the host's
 * clang, then a key and 0 (taken) or 1 a line. */
std::map<std::string, bool> ReadAnswers(std::string const &path)
{
    std::map<std::string, bool> answers;
    std::ifstream stream(path);
    std::string line;
    if (!std::getline(stream, line) || line != Identity()) {
        return answers;
    }
    while (std::getline(stream, line)) {
        size_t at = line.rfind('\t');
        if (at != std::string::npos && at + 2 == line.size()) {
            answers[line.substr(0, at)] = (line[at + 1] == '0');
        }
    }
    return answers;
}

/* Writes the answers to a file beside `path`, then puts it in place, so
 * that a reader finds a whole cache or none. */
void WriteAnswers(std::string const &path, std::map<std::string, bool> const &answers)
{
    std::string identity = Identity();
    if (identity.empty()) {
        return;
    }
    std::string written = path + "." + std::to_string(::getpid());
    {
        std::ofstream stream(written);
        stream << identity << "\n";
        for (auto const &answer : answers) {
            stream << answer.first << "\t" << (answer.second ? "0" : "1") << "\n";
        }
        if (!stream) {
            std::remove(written.c_str());
            return;
        }
    }
    std::rename(written.c_str(), path.c_str());
}

/* One run of clang, or of clang++, for each language's warning probes. */
void AskAboutWarnings(std::string const &folder, std::vector<Probe> const &probes, std::map<std::string, bool> *answers)
{
    for (bool cplusplus : { false, true }) {
        std::vector<std::string> arguments = { "-x", cplusplus ? "c++" : "c", "-fsyntax-only", "-Werror=unknown-warning-option" };
        for (Probe const &probe : probes) {
            if (probe.cplusplus == cplusplus) {
                arguments.insert(arguments.end(), probe.compile.begin(), probe.compile.end());
            }
        }
        if (arguments.size() == 4) {
            continue;
        }
        arguments.push_back(folder + (cplusplus ? "/probe.cpp" : "/probe.c"));
        testsupport::ProgramResult result = testsupport::RunProgram(testsupport::FindProgram(cplusplus ? "clang++" : "clang"), arguments);
        for (Probe const &probe : probes) {
            if (probe.cplusplus != cplusplus) {
                continue;
            }
            bool known = std::none_of(probe.compile.begin(), probe.compile.end(), [&](std::string const &word) {
                return result.err.find("unknown warning option '" + word + "'") != std::string::npos;
            });
            (*answers)[Key(probe)] = known && result.status != -1;
        }
    }
}

/* Builds and runs each probe, a few at a time. */
void Build(std::string const &folder, std::vector<Probe> const &probes, std::map<std::string, bool> *answers)
{
    if (probes.empty()) {
        return;
    }
    std::ofstream(folder + "/probe.sh") << ProbeScript;
    std::string numbers;
    for (size_t n = 0; n < probes.size(); ++n) {
        std::string base = folder + "/" + std::to_string(n);
        WriteLines(base + ".language", { probes[n].cplusplus ? "c++" : "c" });
        WriteLines(base + ".compile", probes[n].compile);
        WriteLines(base + ".link", probes[n].link);
        numbers += std::to_string(n) + "\n";
    }
    std::ofstream(folder + "/numbers") << numbers;
    for (bool cplusplus : { false, true }) {
        std::string language = cplusplus ? "c++" : "c";
        testsupport::RunProgram(testsupport::FindProgram(cplusplus ? "clang++" : "clang"),
            { "-x", language, "-c", folder + (cplusplus ? "/probe.cpp" : "/probe.c"), "-o", folder + "/" + language + ".o" });
    }

    unsigned jobs = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::string command = "xargs -P " + std::to_string(jobs) + " -n 1 sh " + Quoted(folder + "/probe.sh") + " <" + Quoted(folder + "/numbers");
    int status = std::system(command.c_str());
    (void)status;
    for (size_t n = 0; n < probes.size(); ++n) {
        std::ifstream result(folder + "/" + std::to_string(n) + ".result");
        std::string word;
        (*answers)[Key(probes[n])] = (result >> word) && word == "0";
    }
}

}

bool Probe::operator<(Probe const &other) const
{
    return std::tie(cplusplus, compile, link) < std::tie(other.cplusplus, other.compile, other.link);
}

bool Probe::operator==(Probe const &other) const
{
    return cplusplus == other.cplusplus && compile == other.compile && link == other.link;
}

bool HostHasClang()
{
    return !testsupport::FindProgram("clang").empty() && !testsupport::FindProgram("clang++").empty();
}

std::string HostTriple()
{
    std::string clang = testsupport::FindProgram("clang");
    if (clang.empty()) {
        return std::string();
    }
    testsupport::ProgramResult result = testsupport::RunProgram(clang, { "-dumpmachine" });
    std::string triple = result.out.substr(0, result.out.find('\n'));
    return result.status == 0 ? triple : std::string();
}

std::vector<bool> ClangTakes(std::vector<Probe> const &probes)
{
    std::vector<Probe> distinct = probes;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());

    std::string const cache = testsupport::BinDir() + "/../clang-probes.txt";
    std::map<std::string, bool> answers = ReadAnswers(cache);
    std::vector<Probe> warnings;
    std::vector<Probe> builds;
    for (Probe const &probe : distinct) {
        if (answers.count(Key(probe)) != 0) {
            continue;
        }
        (OnlyWarnings(probe) ? warnings : builds).push_back(probe);
    }
    if (!warnings.empty() || !builds.empty()) {
        testsupport::TemporaryDirectory folder;
        std::ofstream(folder.path() + "/probe.c") << CSource;
        std::ofstream(folder.path() + "/probe.cpp") << CxxSource;
        AskAboutWarnings(folder.path(), warnings, &answers);
        Build(folder.path(), builds, &answers);
        WriteAnswers(cache, answers);
    }

    std::vector<bool> results;
    for (Probe const &probe : probes) {
        results.push_back(answers[Key(probe)]);
    }
    return results;
}

std::string Describe(Probe const &probe)
{
    std::string text = probe.cplusplus ? "C++" : "C";
    for (auto const &part : { std::make_pair("compile", &probe.compile), std::make_pair("link", &probe.link) }) {
        if (part.second->empty()) {
            continue;
        }
        text += std::string(", ") + part.first + ":";
        for (std::string const &word : *part.second) {
            text += " " + word;
        }
    }
    return text;
}

}
