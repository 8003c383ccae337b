#pragma once

#include <csignal>

// Bounds the time halvery spends talking to the X server: a server that is
// stopped or hung accepts the connection and then never answers. When the
// deadline passes, halvery says so and ends at once (exit code 0).
class XDeadline
{
public:
    explicit XDeadline(unsigned seconds);
    ~XDeadline();
    XDeadline(const XDeadline &) = delete;
    XDeadline &operator=(const XDeadline &) = delete;

    static const unsigned defaultSeconds = 10;
    // Sets the deadline anew, seconds from now, for a step that may wait longer.
    static void extend(unsigned seconds);

    // Holds the deadline off while it lives: a deadline that passes meanwhile
    // ends halvery when the hold ends, never inside the step it covers.
    class Hold
    {
    public:
        Hold();
        ~Hold();
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;

    private:
        sigset_t previous;
    };
};
