#include "platform/ui/error_box_format.h"

#include <QFileInfo>

namespace platform::ui {

QString errorBoxText(const QString& message) {
    // A character outside the BMP ends in a low surrogate, which is above '.'
    // as well, so one code unit decides.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

QString applicationTitle(const QString& programFilePath) {
    const QString name = QFileInfo(programFilePath).completeBaseName();
    if (name.isEmpty())
        return name;
    return name.first(1) + name.sliced(1).toLower();
}

} // namespace platform::ui
