#pragma once

#include <QString>
#include <QStringList>

// The rules of link intake, without the dialogs that ask the user.
namespace LinkRules {

// The lines of a multi-line paste worth adding: trimmed, not empty, first
// occurrence only, web links only.
QStringList linksOfPaste(const QString &text);

enum class AddressCheck { NotALink, UnsupportedSite, Supported };
// A link needs one of the known address prefixes; its site must be in the
// site tables unless anySite is set.
AddressCheck checkAddress(const QString &url, bool anySite);

// A YouTube link that names a playlist: its clip and whole-list forms, and
// whether the user is asked which one is wanted.
struct PlaylistForms
{
    bool namesList = false;     // false: the link stays as it is
    bool asks = false;          // false with namesList: listForm is taken
    QString clipForm;
    QString listForm;
};
PlaylistForms playlistForms(const QString &url);

// A bilibili link of a multi-part video or of an episode, where the user is
// asked whether the whole list is wanted.
bool isMultiPartLink(const QString &url);

} // namespace LinkRules
