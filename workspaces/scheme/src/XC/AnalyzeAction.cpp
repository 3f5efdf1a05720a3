/*
 * Gives the analyze action its default construction and destruction, with no parsing here.
 */
#include <xcscheme/XC/AnalyzeAction.h>

namespace xcscheme {
namespace XC {

AnalyzeAction::AnalyzeAction() = default;

AnalyzeAction::~AnalyzeAction() = default;

}
}
