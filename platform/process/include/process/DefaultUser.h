#ifndef process_DefaultUser_h
#define process_DefaultUser_h

#include <process/User.h>

namespace process {

/// The user of the running process, from the user and group databases
/// (the home folder from HOME when set, else the user database).
class DefaultUser : public User {
private:
    std::string _userID;
    std::string _userName;
    std::string _groupID;
    std::string _groupName;
    ext::optional<std::string> _homeDirectory;

public:
    DefaultUser();
    ~DefaultUser() override;

public:
    std::string const &userID() const override { return _userID; }
    std::string const &userName() const override { return _userName; }
    std::string const &groupID() const override { return _groupID; }
    std::string const &groupName() const override { return _groupName; }
    ext::optional<std::string> const &homeDirectory() const override { return _homeDirectory; }
};

}

#endif
