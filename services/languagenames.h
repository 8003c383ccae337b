#pragma once

#include <QString>

// The display name of a subtitle language code such as "en", "en-US" or
// "zh-Hans", translated in the context "TuBeMainWidget"; empty for a code
// shorter than two characters or a language the program does not offer.
QString getLanguageName(QString code);
