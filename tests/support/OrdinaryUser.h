#pragma once

#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

// While it lives, the test process acts as the user "nobody": root writes through any file mode and
// folder, an ordinary user is refused. Only root can switch; acting() tells whether it did.
class OrdinaryUser {
public:
    OrdinaryUser()
    {
        const passwd* user = account();
        if (::geteuid() != 0 || !user || ::setegid(user->pw_gid) != 0)
            return;
        if (::seteuid(user->pw_uid) != 0) {
            ::setegid(0);
            return;
        }
        m_acting = true;
    }
    ~OrdinaryUser()
    {
        if (m_acting && ::seteuid(0) == 0)
            ::setegid(0);
    }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

    bool acting() const { return m_acting; }

    // The account acted as: "nobody", which every system has; null where it is missing.
    static const passwd* account() { return ::getpwnam("nobody"); }

private:
    bool m_acting = false;
};
