#ifndef xcscheme_XC_TestableReference_h
#define xcscheme_XC_TestableReference_h

#include <xcscheme/XC/BuildableReference.h>

#include <memory>
#include <string>
#include <vector>

namespace xcscheme {
namespace XC {

/// One test named in a testable's skip list ("Test").
class Test {
private:
    std::string _identifier;

public:
    Test();

public:
    /// Always true.
    bool parse(plist::Dictionary const *dict);

public:
    std::string const &identifier() const { return _identifier; }
};

/// A test bundle of a test action ("TestableReference").
class TestableReference {
private:
    bool _skipped;
    std::shared_ptr<BuildableReference> _buildableReference;
    std::vector<std::shared_ptr<Test>> _skippedTests;

public:
    TestableReference();

public:
    bool parse(plist::Dictionary const *dict);

public:
    bool skipped() const { return _skipped; }
    /// May be null.
    std::shared_ptr<BuildableReference> const &buildableReference() const { return _buildableReference; }
    std::vector<std::shared_ptr<Test>> const &skippedTests() const { return _skippedTests; }
};

}
}

#endif
