#pragma once

#include <QProcess>
#include <QString>

struct _XDisplay;

// An Xvfb of the test's own on a free display (-displayfd), with a connection
// for looking at it; or an Xephyr in a window on such a server, for a screen
// whose size can change (xrandr -s). Stopped, with everything left on it, when destroyed, and
// also when the test program dies without cleaning up.
class XvfbServer : private QProcess
{
public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;

    bool start(int width, int height, QString *error, const QStringList &extraArguments = QStringList());
    bool startNested(const QString &hostDisplay, int width, int height, QString *error);
    QString displayName() const;
    qint64 serverPid() const;
    _XDisplay *connection() const;

protected:
    void setupChildProcess() override;

private:
    bool launch(const QString &program, const QStringList &arguments, QString *error);

    QString name;
    _XDisplay *display = nullptr;
};
