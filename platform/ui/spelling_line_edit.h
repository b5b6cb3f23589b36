#pragma once

#include "platform/ui/spelling_dictionary.h"

#include <QObject>

#include <memory>

class QLineEdit;
class QMenu;
class QPoint;

namespace platform::ui {

// Spelling for a one-line box: underlines its unknown words and puts the
// spelling items into its context menu. A line edit has no document to
// highlight, so the underlines go in as the formats an input method may
// give a box's text; they are laid again after every change of the text.
class LineEditSpelling : public QObject {
    Q_OBJECT

public:
    // Made the box's child on the first dictionary given; none checks nothing.
    static void set(QLineEdit& box, std::shared_ptr<SpellingDictionary> dictionary);
    static LineEditSpelling* of(const QLineEdit& box);

    // The unknown words' places in the box's text, as last laid.
    const QList<QPair<int, int>>& underlined() const { return underlined_; }

private:
    explicit LineEditSpelling(QLineEdit& box);
    void underline();
    void showMenu(const QPoint& position);

    QLineEdit& box_;
    HeldDictionary dictionary_;
    QList<QPair<int, int>> underlined_;
};

} // namespace platform::ui
