#pragma once

#include <chrono>

// Lets pending events run once, as a long operation or a status text does to keep the window alive,
// except while a Hold is alive. A window being shown or a loop over widgets holds the pump: a nested
// event run there can delete objects (a deleteLater, Qt's own or ours) that the caller still walks.
class EventPump {
public:
    // Runs pending events once; does nothing while held.
    static void run();
    static bool held() { return s_holds > 0; }

    class Hold {
    public:
        Hold() { ++s_holds; }
        ~Hold() { --s_holds; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };

    // For a long loop: runs the pump at its first call, then only when 15 ms have passed since it last did.
    // A poll per step costs about as much as the step itself, and a Cancel is still answered long before 100 ms.
    class Throttle {
    public:
        void run();

    private:
        std::chrono::steady_clock::time_point m_last;
        bool m_ran = false;
    };

private:
    static inline int s_holds = 0;
};
