#ifndef xcscheme_XC_AnalyzeAction_h
#define xcscheme_XC_AnalyzeAction_h

#include <xcscheme/XC/Action.h>

namespace xcscheme {
namespace XC {

/// How a scheme analyzes its targets ("AnalyzeAction"); only the common
/// action fields.
class AnalyzeAction : public Action {
public:
    AnalyzeAction();
    ~AnalyzeAction() override;
};

}
}

#endif
