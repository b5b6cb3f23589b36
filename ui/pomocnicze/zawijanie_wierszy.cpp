/*
 * Restores a memo's line-wrapping choice from the user's settings and writes later changes back.
 */
#include "ui/pomocnicze/zawijanie_wierszy.h"

#include "platform/ui/db_memo.h"

#include <QSettings>
#include <QString>

namespace {

// Where the windows keep what they remember for the user.
QString klucz(const platform::ui::DbMemo& memo, const QString& okno) {
    // Window "a" and memo "b" give "a/zawijanie/b", so the memo must have its object name by now.
    return okno + "/zawijanie/" + memo.objectName();
}

QSettings ustawienia() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, "dorv", "Dorv_www");
}

} // namespace

void zawijanie_wierszy(platform::ui::DbMemo& memo, const QString& okno) {
    memo.setWrapLinesText(QString::fromUtf8("Zawijaj wiersze"));
    memo.setWrapsLines(ustawienia().value(klucz(memo, okno), false).toBool());
    // Connected after the restore, so that is not written back; okno is copied because the signal
    // outlives this call.
    QObject::connect(&memo, &platform::ui::DbMemo::wrapsLinesToggled, &memo,
                     [&memo, okno](bool tak) { ustawienia().setValue(klucz(memo, okno), tak); });
}
