#pragma once

#include <QString>

// Keeps the system and the display awake for the life of the object through
// org.freedesktop.ScreenSaver.Inhibit on the session bus. Without a session
// bus or the service it logs once and does nothing.
class KeepAwake
{
public:
    explicit KeepAwake(const QString &reason);
    ~KeepAwake();

    KeepAwake(const KeepAwake &) = delete;
    KeepAwake &operator=(const KeepAwake &) = delete;

    bool isActive() const;

private:
    quint32 m_cookie = 0;
    bool m_active = false;
};
