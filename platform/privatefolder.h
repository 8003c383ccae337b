#pragma once

#include <QString>

// Makes path a folder that only the current user can use: created with mode
// 0700 when missing (parents included), else checked to be a real folder (not
// a link) owned by this user, with group and other access removed. False when
// that cannot be ensured; nothing is logged, so the log itself may use it.
bool ensurePrivateFolder(const QString &path);
