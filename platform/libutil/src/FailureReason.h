#ifndef libutil_FailureReason_h
#define libutil_FailureReason_h

#include <libutil/Filesystem.h>

#include <string>

namespace libutil {

/// Notes the first entry a copy failed on, with the system's words for
/// `error` (an input/output error when there is none).
void NoteCopyFailure(CopyFailure *failure, std::string const &from, std::string const &to, int error);

/// Puts the system's words for `error` into `reason`, where one is wanted.
/// Always false, for the failure it explains.
bool Explain(std::string *reason, int error);

}

#endif
