#pragma once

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

private:
    static inline int s_holds = 0;
};
