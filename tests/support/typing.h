#pragma once

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

namespace test_support {

// Types `text` into `widget` the way a keyboard layout sends it: one key
// event a character, a surrogate pair as one; unlike QTest::keyClicks it is
// not limited to Latin-1. With no widget, each key goes to whatever has the
// focus when it comes (a grid opens a cell editor at the first key).
inline void typeKeys(QWidget* widget, const QString& text) {
    for (int i = 0; i < text.size(); ++i) {
        const int n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, widget ? widget : QApplication::focusWidget(),
                            Qt::Key_unknown, text.mid(i, n), Qt::NoModifier);
        i += n - 1;
    }
}

} // namespace test_support
