#ifndef process_User_h
#define process_User_h

#include <ext/optional.h>

#include <string>

namespace process {

/// The user a program runs as.
class User {
public:
    virtual ~User();

public:
    /// The numeric user id as decimal text.
    virtual std::string const &userID() const = 0;
    virtual std::string const &userName() const = 0;
    /// The numeric group id as decimal text.
    virtual std::string const &groupID() const = 0;
    virtual std::string const &groupName() const = 0;
    /// The home folder, when known.
    virtual ext::optional<std::string> const &homeDirectory() const = 0;
};

}

#endif
