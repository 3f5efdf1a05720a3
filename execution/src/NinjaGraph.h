#ifndef xcexecution_NinjaGraph_h
#define xcexecution_NinjaGraph_h

#include <ninja/Writer.h>

#include <string>
#include <vector>

namespace libutil { class Filesystem; }

namespace xcexecution {

/*
 * What the statements of one generation of the Ninja files wait for.
 * Ninja adds to a statement's inputs what its report named in an earlier
 * build: kept in its deps log, or read from the depfile on every start.
 * After the project changed (a dependency between targets reversed, say),
 * such an input may be something the new files make only after the
 * statement, and Ninja stops every build at the cycle it closes. Those
 * remembered inputs are forgotten as the files are written: the statement
 * runs again and its report names what it reads now.
 */
class NinjaGraph {
public:
    struct Statement {
        std::vector<std::string> outputs;
        /// Its explicit, implicit and order-only inputs.
        std::vector<std::string> inputs;
        /// The depfile Ninja reads on every start; empty when there is
        /// none, or when what it names is kept in the deps log (`deps`).
        std::string depfile;
        bool deps = false;
    };

private:
    std::string _builddir;
    std::vector<Statement> _statements;

public:
    /// Starts the graph of a generation whose "$builddir" is `builddir`.
    void reset(std::string const &builddir);

    /// Writes a build statement, as `ninja::Writer::build` does, and adds
    /// it to the graph.
    void build(
        ninja::Writer *writer,
        std::vector<ninja::Value> const &outputs,
        std::string const &rule,
        std::vector<ninja::Value> const &inputs = {},
        std::vector<ninja::Writer::Binding> const &bindings = {},
        std::vector<ninja::Value> const &implicitInputs = {},
        std::vector<ninja::Value> const &orderOnlyInputs = {});

    std::vector<Statement> const &statements() const { return _statements; }

    /// Forgets what Ninja remembers of each statement's report (in the
    /// deps log of the build folder, or the depfile) that would close a
    /// cycle among the statements. False, after an "error: " line, when
    /// the deps log cannot be written.
    bool forgetCyclingReports(libutil::Filesystem *filesystem) const;

private:
    std::string path(ninja::Value const &value) const;
};

}

#endif
