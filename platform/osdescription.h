#pragma once

#include <QString>

// One line describing the running system for the log, such as
// "Debian GNU/Linux 12 (bookworm) (kernel 6.1.0-18-amd64), 64-bit".
QString osDescription();
