#ifndef xcscheme_XC_ActionContent_h
#define xcscheme_XC_ActionContent_h

#include <xcscheme/XC/BuildableReference.h>

#include <memory>
#include <string>

namespace xcscheme {
namespace XC {

/// What a pre- or post-action does: a script, or an e-mail.
class ActionContent {
private:
    std::string _title;
    std::string _scriptText;
    std::shared_ptr<BuildableReference> _environmentBuildable;
    std::string _emailRecipient;
    std::string _emailSubject;
    std::string _emailBody;
    bool _attachLogToEmail;

public:
    ActionContent();

public:
    bool parse(plist::Dictionary const *dict);

public:
    std::string const &title() const { return _title; }
    std::string const &scriptText() const { return _scriptText; }
    /// The target whose settings the script runs with; may be null.
    std::shared_ptr<BuildableReference> const &environmentBuildable() const { return _environmentBuildable; }
    std::string const &emailRecipient() const { return _emailRecipient; }
    std::string const &emailSubject() const { return _emailSubject; }
    std::string const &emailBody() const { return _emailBody; }
    bool attachLogToEmail() const { return _attachLogToEmail; }
};

}
}

#endif
