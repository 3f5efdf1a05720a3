/*
 * Keeps the formatter and the dry-run and generate flags for an executor.
 */
#include <xcexecution/Executor.h>

namespace xcexecution {

Executor::Executor(std::shared_ptr<xcformatter::Formatter> const &formatter, bool dryRun, bool generate) :
    _formatter(formatter),
    _dryRun(dryRun),
    _generate(generate)
{
}

Executor::~Executor()
{
}

}
