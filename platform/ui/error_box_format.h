#pragma once

#include <QString>

namespace platform::ui {

// The text of the default error box: the message, with a full stop added when
// it ends in a character above '.'; an empty message stays empty.
QString errorBoxText(const QString& message);

// The application's title as derived from its program file: the name without
// folder and last extension, every letter after the first in lower case.
QString applicationTitle(const QString& programFilePath);

} // namespace platform::ui
