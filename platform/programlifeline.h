#pragma once

// Ends a tool's process group with the program, however the program ends
// (a crash, SIGKILL, a logout). Before a tool runs, its child starts a small
// watcher beside it that holds the reading end of a pipe whose writing end
// only the program holds: once the program is gone the pipe reads its end
// and the watcher kills the tool's group, helpers (the downloader's ffmpeg
// and aria2c) and all. The pipe belongs to the process, not to a thread, so a
// tool started from any thread lives as long as the program does. The
// watcher ends with the tool.
class ProgramLifeline
{
public:
    // In the program, before a fork: makes the pipe once. False when it
    // cannot be made; a child then only gets the parent's death signal.
    static bool prepare();
    // In the child between fork and exec, once it leads its group: starts the
    // watcher. Only calls that are safe there.
    static void armInChild();
};
