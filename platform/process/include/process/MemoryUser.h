/*
 * Keeps a user's ids, names and optional home folder as given to the constructor and hands them
 * out by const reference, so a reference lasts only as long as the object.
 */
#ifndef process_MemoryUser_h
#define process_MemoryUser_h

#include <process/User.h>

namespace process {

/// A user made of plain values, for tests.
class MemoryUser : public User {
private:
    std::string _userID;
    std::string _userName;
    std::string _groupID;
    std::string _groupName;
    // An empty optional means the home folder is not known, which differs from one holding "".
    ext::optional<std::string> _homeDirectory;

public:
    MemoryUser(
        std::string const &userID,
        std::string const &userName,
        std::string const &groupID,
        std::string const &groupName,
        ext::optional<std::string> const &homeDirectory);
    ~MemoryUser() override;

public:
    std::string const &userID() const override { return _userID; }
    std::string const &userName() const override { return _userName; }
    std::string const &groupID() const override { return _groupID; }
    std::string const &groupName() const override { return _groupName; }
    ext::optional<std::string> const &homeDirectory() const override { return _homeDirectory; }
};

}

#endif
