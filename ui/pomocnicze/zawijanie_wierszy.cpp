/*
 * Restores the memo's wrapping, then stores each toggle. The memo needs its objectName()
 * beforehand, since the key is built from it.
 */
#include "ui/pomocnicze/zawijanie_wierszy.h"

#include "platform/ui/db_memo.h"
#include "ui/pomocnicze/ustawienia_uzytkownika.h"

#include <QSettings>
#include <QString>

namespace {

QString klucz(const platform::ui::DbMemo& memo) { return "zawijanie/" + memo.objectName(); }

} // namespace

void zawijanie_wierszy(platform::ui::DbMemo& memo, const QString& okno) {
    memo.setWrapLinesText("Zawijaj wiersze");
    memo.setWrapsLines(ustawienia_uzytkownika(okno)->value(klucz(memo), false).toBool());
    // okno is captured by copy because the lambda outlives this call.
    QObject::connect(
        &memo, &platform::ui::DbMemo::wrapsLinesToggled, &memo,
        [&memo, okno](bool tak) { ustawienia_uzytkownika(okno)->setValue(klucz(memo), tak); });
}
