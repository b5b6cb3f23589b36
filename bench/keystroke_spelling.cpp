// What spelling adds to a keystroke in a 20 KB memo: types the same keys
// into the middle of the same text with and without the checker, the two
// in turn, and prints each one's median and 95th percentile in ms. A
// keystroke is the key's handling and the repaint that shows it.
//
//   keystroke_spelling [KEYS] [ROUNDS]    (default 200 keys, 5 rounds)

#include "platform/ui/spelling_dictionary.h"
#include "platform/ui/spelling_highlighter.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using platform::ui::SpellingDictionary;
using platform::ui::SpellingHighlighter;

namespace {

// Aims as keepers write them: Polish sentences with a typing error now and
// then, a course code and a number, in lines of `line` characters (0: one
// paragraph of the whole text).
QString aims(int bytes, int line) {
    const QStringList words =
        QString::fromUtf8(
            "celem przedmiotu jest zapoznanie studentów z podstawami projektowania relacyjnych "
            "baz danych oraz języka SQL student potrafi samodzielnie zaprojektować schemat "
            "bazy i napisać zapytania wykład obejmuje normalizację transakcje indeksy "
            "współbieżność i odtwarzanie po awarii ćwiczenia laboratoryjne prowadzone są "
            "w pracowni komputerowej pszedmiot jenzyk zaliczenie INF-101 2026/27 6,5")
            .split(' ');
    QString text;
    int sinceBreak = 0;
    for (int i = 0; text.toUtf8().size() < bytes; ++i) {
        const QString& w = words[(i * 7) % words.size()];
        if (line > 0 && sinceBreak + w.size() > line) {
            text += '\n';
            sinceBreak = 0;
        } else if (!text.isEmpty()) {
            text += ' ';
            ++sinceBreak;
        }
        text += w;
        sinceBreak += int(w.size());
    }
    return text;
}

double ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Figures {
    double median, p95;
};

Figures figures(std::vector<double> t) {
    std::sort(t.begin(), t.end());
    return {t[t.size() / 2], t[std::min(t.size() - 1, t.size() * 95 / 100)]};
}

// The times of `keys` keystrokes typed into the middle of `text`; `shown`
// gets the time the text took to be put into the memo and shown.
std::vector<double> type(const QString& text, std::shared_ptr<SpellingDictionary> dictionary,
                         int keys, double& shown) {
    QPlainTextEdit memo;
    memo.setLineWrapMode(QPlainTextEdit::NoWrap);
    memo.resize(380, 160);
    auto* spelling = new SpellingHighlighter(memo.document());
    spelling->setDictionary(dictionary);
    memo.show();
    QApplication::processEvents();
    const auto put = std::chrono::steady_clock::now();
    memo.setPlainText(text);
    memo.viewport()->repaint();
    shown = ms(std::chrono::steady_clock::now() - put);
    memo.setFocus();
    QTextCursor c = memo.textCursor();
    c.setPosition(int(text.size() / 2));
    memo.setTextCursor(c);
    QApplication::processEvents();
    const QString typed = QString::fromUtf8("zażółć gęślą jaźń bazy danyh ");
    std::vector<double> times;
    for (int i = 0; i < keys; ++i) {
        const QChar ch = typed[i % typed.size()];
        const auto start = std::chrono::steady_clock::now();
        QTest::sendKeyEvent(QTest::Click, &memo, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        memo.viewport()->repaint();
        times.push_back(ms(std::chrono::steady_clock::now() - start));
    }
    return times;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int keys = argc > 1 ? std::atoi(argv[1]) : 200;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    auto pl = std::make_shared<SpellingDictionary>("pl_PL", SpellingDictionary::systemFolders(),
                                                   QString());
    if (!pl->available()) {
        std::fprintf(stderr, "no pl_PL dictionary: run scripts/setup.sh\n");
        return 1;
    }
    std::printf("%-28s %10s %10s %10s %10s %8s\n", "20 KB memo", "off med", "on med", "off p95",
                "on p95", "added");
    struct Shown {
        QString what;
        double off, on;
    };
    std::vector<Shown> shown;
    for (int line : {100, 1000, 0}) {
        const QString text = aims(20 * 1024, line);
        std::vector<double> off, on, shownOff, shownOn;
        for (int r = 0; r < rounds; ++r) {
            double a0 = 0, b0 = 0;
            auto a = type(text, nullptr, keys, a0);
            // A new dictionary each round: its words not yet judged, as
            // when a description is first shown.
            pl = std::make_shared<SpellingDictionary>(
                pl->name(), SpellingDictionary::systemFolders(), QString());
            auto b = type(text, pl, keys, b0);
            shownOff.push_back(a0);
            shownOn.push_back(b0);
            off.insert(off.end(), a.begin(), a.end());
            on.insert(on.end(), b.begin(), b.end());
        }
        const Figures f0 = figures(off), f1 = figures(on);
        const QString what =
            line ? QString("lines of %1 characters").arg(line) : QString("one line");
        std::printf("%-28s %10.3f %10.3f %10.3f %10.3f %8.3f\n", what.toUtf8().constData(),
                    f0.median, f1.median, f0.p95, f1.p95, f1.median - f0.median);
        shown.push_back({what, figures(shownOff).median, figures(shownOn).median});
    }
    std::printf("\n%-28s %10s %10s\n", "20 KB shown (median)", "off", "on");
    for (const Shown& s : shown)
        std::printf("%-28s %10.3f %10.3f\n", s.what.toUtf8().constData(), s.off, s.on);
    return 0;
}
